// A screen of N elements (captioned buttons, check boxes and images in the
// "windowsMetallic" skin) drawn by the environment, beside the same quads
// (every pane fill and gradient, every glyph, icon and image) issued straight
// through the driver's draw2DRectangle and draw2DImage in the same order:
// on the recording driver (the elements' own cost) and on the OpenGL ES
// pbuffer (a whole frame each).

#include "GuiPixelSurface.h"
#include "GuiRig.h"
#include "GuiTestElement.h"

#include "zanith/gui/IGUIFontBitmap.h"
#include "zanith/video/texture/ITexture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;

namespace {

video::ITexture* fontTexture(gui::IGUIEnvironment& environment)
{
    return static_cast<gui::IGUIFontBitmap&>(*environment.getBuiltInFont()).getSpriteBank()->getTexture(0).get();
}

// The screen under one container: a button, a ticked check box and an image
// in turn, on a grid that wraps over the 256 x 256 screen. The images show the
// built-in font's texture stretched over them: a texture that the driver has
// already taken in.
gui::IGUIElement* buildScreen(gui::IGUIEnvironment& environment, int count)
{
    const boost::intrusive_ptr<video::ITexture> picture(fontTexture(environment));
    auto* screen = new test::GuiTestElement(&environment, environment.getRootGUIElement().get(),
                                            core::recti(0, 0, 256, 256));
    for (int i = 0; i < count; ++i) {
        const std::int32_t x = (i % 8) * 32, y = ((i / 8) * 16) % 240;
        const core::recti r(x, y, x + 30, y + 14);
        switch (i % 3) {
        case 0:
            environment.addButton(r, screen, i, L"OK");
            break;
        case 1:
            environment.addCheckBox(true, r, screen, i, L"On");
            break;
        default: {
            const gui::IGUIImagePtr image = environment.addImage(r, screen, i);
            image->setImage(picture);
            image->setScaleImage(true);
            image->setUseAlphaChannel(true);
            break;
        }
        }
    }
    return screen;
}

// The quads of one draw of the screen, with the texture each one samples.
struct SQuad
{
    enum EKind
    {
        Fill,
        Picture,
        Font
    } kind;
    core::recti destination, source, clip;
    bool clipped;
    video::SColor colors[4];
};

// The recorded quads; false when one of them used a material of another kind
// (the raw issue would not be the same work).
bool recordQuads(test::GuiRig& rig, video::ITexture* picture, std::vector<SQuad>& out)
{
    video::IVideoDriver& driver = *rig.driver;
    const video::CMaterial* fill = driver.getMaterial(nullptr, false).get();
    const video::CMaterial* opaque = driver.getMaterial(picture, false).get();
    const video::CMaterial* alpha = driver.getMaterial(fontTexture(*rig.environment), true).get();
    rig.driver->quads.clear();
    rig.environment->drawAll();
    for (const test::GuiRecordingDriver::SQuad& q : rig.driver->quads) {
        SQuad quad{SQuad::Fill, q.destination, q.source, q.clip, q.clipped,
                   {q.colors[0], q.colors[1], q.colors[2], q.colors[3]}};
        if (q.material == fill && q.isFill())
            quad.kind = SQuad::Fill;
        else if (q.material == opaque)
            quad.kind = SQuad::Picture;
        else if (q.material == alpha)
            quad.kind = SQuad::Font;
        else
            return false;
        out.push_back(quad);
    }
    rig.driver->quads.clear();
    return !out.empty();
}

void issueRaw(video::IVideoDriver& driver, const std::vector<SQuad>& quads, video::ITexture* picture,
              video::ITexture* font)
{
    for (const SQuad& q : quads) {
        const core::recti* clip = q.clipped ? &q.clip : nullptr;
        if (q.kind == SQuad::Fill)
            // The driver's corner order: upper left, lower left, upper right, lower right.
            driver.draw2DRectangle(q.destination, q.colors[0], q.colors[1], q.colors[3], q.colors[2], clip);
        else
            driver.draw2DImage(q.kind == SQuad::Picture ? picture : font, q.destination, q.source, clip, q.colors,
                               q.kind == SQuad::Font);
    }
}

struct SRecording
{
    explicit SRecording(int count)
    {
        buildScreen(*rig.environment, count);
        picture = fontTexture(*rig.environment);
        recorded = recordQuads(rig, picture, quads);
    }
    test::GuiRig rig{256, 256};
    video::ITexture* picture = nullptr;
    std::vector<SQuad> quads;
    bool recorded = false;
};

void BM_ElementScreenRecording(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The quads issued straight leave out the elements' own work (skin, layout, clipping): less work, a
    // self-check.
    state.SetLabel("check=BM_RawScreenQuadsRecording/" + std::to_string(count));
    SRecording r(count);
    for (auto _ : state) {
        r.rig.environment->drawAll();
        r.rig.driver->quads.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ElementScreenRecording)->Arg(100)->Arg(1000);

void BM_RawScreenQuadsRecording(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SRecording r(count);
    if (!r.recorded) {
        state.SkipWithError("the screen drew through another material");
        return;
    }
    video::ITexture* font = fontTexture(*r.rig.environment);
    for (auto _ : state) {
        issueRaw(*r.rig.driver, r.quads, r.picture, font);
        r.rig.driver->quads.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RawScreenQuadsRecording)->Arg(100)->Arg(1000);

// The same screens on the pbuffer. The raw quads are the screen's own,
// recorded on a recording driver and issued with the pbuffer's textures.
// Made by each case that draws on it, as every draw case makes its own
// context: its context is then the current one while the case runs.
struct SPbuffer
{
    SPbuffer()
    {
        started = surface.start(ARKWARDEN_DATA_DIR, why);
        if (!started)
            return;
        for (const int count : {100, 1000}) {
            SScreen& screen = screens[count == 100 ? 0 : 1];
            screen.root = buildScreen(*surface.environment, count);
            screen.root->setVisible(false);
            test::GuiRig rig(256, 256);
            buildScreen(*rig.environment, count);
            screen.recorded = recordQuads(rig, fontTexture(*rig.environment), screen.quads);
        }
        font = fontTexture(*surface.environment);
    }
    ~SPbuffer()
    {
        if (started)
            surface.stop();
    }
    struct SScreen
    {
        gui::IGUIElement* root = nullptr;
        std::vector<SQuad> quads;
        bool recorded = false;
    };
    // The screen of count elements, the only one shown.
    SScreen& show(int count)
    {
        SScreen& shown = screens[count == 100 ? 0 : 1];
        for (SScreen& screen : screens)
            screen.root->setVisible(&screen == &shown);
        return shown;
    }
    test::GuiPixelSurface surface;
    std::string why;
    bool started = false;
    SScreen screens[2];
    video::ITexture* font = nullptr;
};

void BM_ElementScreenPbuffer(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The quads issued straight leave out the elements' own work (skin, layout, clipping): less work, a
    // self-check.
    state.SetLabel("check=BM_RawScreenQuadsPbuffer/" + std::to_string(count));
    SPbuffer p;
    if (!p.started) {
        state.SkipWithError(p.why.c_str());
        return;
    }
    p.show(count);
    for (auto _ : state)
        p.surface.frame(0xFF000000u);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ElementScreenPbuffer)->Arg(100)->Arg(1000);

void BM_RawScreenQuadsPbuffer(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SPbuffer p;
    if (!p.started) {
        state.SkipWithError(p.why.c_str());
        return;
    }
    SPbuffer::SScreen& screen = p.screens[count == 100 ? 0 : 1];
    if (!screen.recorded) {
        state.SkipWithError("the screen drew through another material");
        return;
    }
    // The environment draws nothing: every screen is hidden.
    for (const SPbuffer::SScreen& other : p.screens)
        other.root->setVisible(false);
    for (auto _ : state)
        p.surface.frame(0xFF000000u, [&] { issueRaw(*p.surface.driver, screen.quads, p.font, p.font); });
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RawScreenQuadsPbuffer)->Arg(100)->Arg(1000);

} // namespace
