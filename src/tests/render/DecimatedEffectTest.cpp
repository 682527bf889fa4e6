// The decimated screen effects on the OpenGL ES driver over Mesa: the shared
// half- and quarter-size targets and their reference counts, the stage quads,
// the materials and techniques chosen from the test "PostEffect.bsdb", the
// parameters each member writes, and the capture and the three stages drawn
// into the outer target, read back as pixels.

#include "render/DecimatedEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "random/GameRandom.h"
#include "render/BloomEffect.h"
#include "render/DepthEffect.h"
#include "render/EffectPixelFixture.h"
#include "render/InfraEffect.h"
#include "render/NukeEffect.h"
#include "render/SelectiveBlurEffect.h"
#include "zanith/core/SSharedString.h"
#include "zanith/os/Timer.h"
#include "zanith/video/C2DDriver.h"
#include "zanith/video/EAntialiasingSetting.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/SColor.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::core::recti;
using zanith::video::CMaterial;
using zanith::video::IRenderTarget;
using zanith::video::ITexture;

// Packed as 0xAABBGGRR, the order Probe returns, so red sits in the lowest byte. The same
// constants go into SColor for drawing and into the comparisons of pixels read back.
constexpr std::uint32_t kRed = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

// Helpers shared by the tests below. Made builds an effect against a screen of a chosen size,
// MakeTarget supplies capture targets, and the static readers look a material's parameters and
// techniques up by name, so that the tests check what the renderer would really be given.
class DecimatedEffectTest : public rendertest::EffectPixelTest
{
protected:
    struct Target
    {
        // Both references are held together, so the texture lives as long as the struct does and a
        // test can hand either one to an effect.
        boost::intrusive_ptr<IRenderTarget> target;
        boost::intrusive_ptr<ITexture> colour;
    };
    // A render target with a colour texture of that size; no texture for 0 × 0.
    Target MakeTarget(std::uint32_t width, std::uint32_t height)
    {
        Target t;
        t.target = driver->createRenderTarget(zanith::video::EAAS_NONE);
        if (width == 0 || height == 0)
            return t;
        zanith::video::STextureDesc desc;
        desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
        desc.Width = width;
        desc.Height = height;
        desc.IsRenderTarget = true;
        // The counter gives each texture of a test its own name, capture1, capture2 and so on,
        // because the manager files textures by name.
        t.colour = driver->getTextureManager()->addTexture(("capture" + std::to_string(++made)).c_str(), desc, false).first;
        static_cast<zanith::video::IMultipleRenderTarget&>(*t.target).setTarget(zanith::video::EAT_COLOR, t.colour);
        return t;
    }
    // The effect initialised while a target of that size is current.
    template <class Effect>
    std::unique_ptr<Effect> Made(std::uint32_t width = kSize, std::uint32_t height = kSize)
    {
        std::unique_ptr<Effect> effect(new Effect(&manager));
        // At the default size the driver's own 64 × 64 surface is already current, so no target
        // has to be pushed.
        if (width == kSize && height == kSize) {
            effect->Init();
            return effect;
        }
        // The target is a local, so it must outlive the pop below. The effect measures the screen
        // in Init and keeps that size afterwards, which is why a test can still check it once the
        // target is gone.
        const Target t = MakeTarget(width, height);
        // A non-fatal check, since the fatal kind returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(driver->pushRenderTarget(t.target));
        effect->Init();
        driver->popRenderTarget();
        return effect;
    }
    static std::uint16_t Parameter(const CMaterial& m, const char* name)
    {
        return m.getMaterialRenderer()->getParameterID(name);
    }
    static float Float(const CMaterial& m, const char* name)
    {
        // The start value is one no test expects. A parameter that could not be read therefore
        // shows up as -99 instead of passing for a written 0.
        float v = -99.0f;
        m.getParameter(Parameter(m, name), 0, v);
        return v;
    }
    static zanith::core::vector2df Float2(const CMaterial& m, const char* name)
    {
        zanith::core::vector2df v(-99.0f, -99.0f);
        m.getParameter(Parameter(m, name), 0, v);
        return v;
    }
    static ITexture* Texture(const CMaterial& m, const char* name)
    {
        ITexture* t = nullptr;
        m.getParameter(Parameter(m, name), 0, t);
        return t;
    }
    static std::uint8_t Technique(const CMaterial& m, const char* name)
    {
        return m.getMaterialRenderer()->getTechniqueID(zanith::core::SSharedString::acquire(name, false));
    }

    // Counts the textures made by MakeTarget. Each test has a fixture of its own, so the numbering
    // starts again at 1.
    int made = 0;
};

TEST_F(DecimatedEffectTest, SharedTargetsFollowTheScreenSize)
{
    // Each target side is the whole-number division plus one: 1280 / 2 + 1 = 641 and 1280 / 4 + 1
    // = 321. The odd width shows the rounding: 1279 / 2 gives 639, so the texture is 640 wide and
    // the viewport 639. The quad is not rounded and keeps 639.5.
    const struct {
        std::uint32_t w, h;
        std::uint32_t half[2], quarter[2];
        recti viewports[3];
        float halfQuadWidth;
    } cases[] = {
        {1280, 720, {641, 361}, {321, 181}, {{0, 0, 640, 360}, {0, 0, 320, 180}, {0, 0, 1280, 720}}, 640.0f},
        {1279, 720, {640, 361}, {320, 181}, {{0, 0, 639, 360}, {0, 0, 319, 180}, {0, 0, 1279, 720}}, 639.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        // A recognisable time, looked for again below as the resident time of the new textures.
        zanith::os::Timer::TickCount = 77;
        const auto effect = Made<NukeEffect>(c.w, c.h);
        // The effect of the previous case was destroyed at the end of its pass, so the count is 1
        // again and the targets are made anew at this case's size.
        EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 1);
        EXPECT_EQ(effect->GetFullViewport(), recti(0, 0, std::int32_t(c.w), std::int32_t(c.h)));
        for (std::uint32_t level = 0; level < 2; ++level) {
            SCOPED_TRACE(level);
            ITexture* t = DecimatedEffect::GetResizedColorTexture(level);
            ASSERT_NE(t, nullptr);
            ASSERT_NE(DecimatedEffect::GetResizedTarget(level), nullptr);
            // Level 0 is the half-size target and level 1 the quarter-size one.
            const std::uint32_t* size = level == 0 ? c.half : c.quarter;
            EXPECT_EQ(t->getWidth(), size[0]);
            EXPECT_EQ(t->getHeight(), size[1]);
            EXPECT_EQ(DecimatedEffect::GetResizedTarget(level)->getWidth(), std::int32_t(size[0]));
            const std::string name = t->getName();
            // Searching backwards from position 0 can only match at the start, so this is a test
            // for the prefix. The last two characters are then the level, "-0" or "-1".
            EXPECT_EQ(name.rfind("PostEffectDecimatedRenderTarget", 0), 0u) << name;
            EXPECT_EQ(name.substr(name.size() - 2), "-" + std::to_string(level)) << name;
            EXPECT_EQ(t->getPixelFormat(), std::uint32_t(zanith::video::EPF_R8G8B8A8));
            EXPECT_EQ(t->getMinFilter(), std::uint32_t(zanith::video::ETF_LINEAR));
            EXPECT_EQ(t->getMagFilter(), std::uint32_t(zanith::video::ETF_LINEAR));
            EXPECT_EQ(t->getLevelCount(), 1u);
            EXPECT_TRUE(t->getFlags() & ITexture::ETF_RESIDENT);
            EXPECT_EQ(t->getState().ResidentTime, 77u);
            // Only the half-size colour texture gets anisotropic filtering; the quarter-size one
            // stays at 1.
            EXPECT_EQ(t->getState().Anisotropy, level == 0 ? 4.0f : 1.0f);
            const auto* texels = static_cast<const std::uint8_t*>(t->getLevelData(0));
            ASSERT_NE(texels, nullptr) << "written by the clear";
            // The result is gathered in one flag so that a failure is reported once. The half-size
            // texture of the first case alone has 641 × 361 × 4 = 925604 bytes.
            bool zero = true;
            for (std::uint32_t i = 0; i < t->getLevelSize(0); ++i)
                zero = zero && texels[i] == 0;
            EXPECT_TRUE(zero);
        }
        for (std::uint32_t s = 0; s < 3; ++s)
            EXPECT_EQ(effect->GetStageViewport(s), c.viewports[s]) << s;
        zanith::video::IBuffer& buffer = *effect->GetStageQuad(0)->streams[0].buffer;
        const auto* quad = static_cast<const float*>(buffer.map(zanith::video::EBU_READ, 0, buffer.getSize()));
        ASSERT_NE(quad, nullptr);
        // The first float of the buffer is the x of the first vertex, which lies on the right
        // edge, so it equals the width the stage draws.
        EXPECT_FLOAT_EQ(quad[0], c.halfQuadWidth);
        buffer.unmap();
    }
    EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 0);
    EXPECT_EQ(DecimatedEffect::GetResizedTarget(0), nullptr);
}

// Follows the static reference count through two different effect classes, a forced re-creation
// and the release of each holder, then does the same for the depth pair and for a profile without
// shared targets.
TEST_F(DecimatedEffectTest, SharedTargetsAreCountedAndReleasedByTheLastHolder)
{
    auto first = Made<InfraEffect>();
    ITexture* half = DecimatedEffect::GetResizedColorTexture(0);
    ASSERT_NE(half, nullptr);
    // The name is copied because Reinit releases this texture. Afterwards only the copy may be
    // used, not the pointer.
    const std::string halfName = half->getName();
    auto second = Made<SelectiveBlurEffect>();
    EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 2);
    EXPECT_EQ(DecimatedEffect::GetResizedColorTexture(0), half) << "the second Init creates nothing";

    // A forced re-creation makes new targets and keeps the count.
    first->Reinit();
    EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 2);
    ASSERT_NE(DecimatedEffect::GetResizedColorTexture(0), nullptr);
    // 0xFFFF is the id the manager gives for a name it does not know, so the old texture has left
    // it altogether and was not kept alive by the second effect.
    EXPECT_EQ(driver->getTextureManager()->getTextureId(halfName.c_str()), 0xFFFF) << "the old ones are released";

    first.reset();
    EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 1);
    // One holder is left, so the targets must survive the first effect's destruction.
    EXPECT_NE(DecimatedEffect::GetResizedTarget(1), nullptr);
    second.reset();
    EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 0);
    EXPECT_EQ(DecimatedEffect::GetResizedTarget(0), nullptr);
    EXPECT_EQ(DecimatedEffect::GetResizedColorTexture(1), nullptr);

    // The depth chain has a pair of its own.
    auto depth = Made<DepthEffect>();
    EXPECT_EQ(DecimatedEffect::GetDepthRefCount(), 1);
    ASSERT_NE(DecimatedEffect::GetResizedDepthTexture(1), nullptr);
    EXPECT_EQ(std::string(DecimatedEffect::GetResizedDepthTexture(1)->getName()).rfind(
                  "PostEffectDecimatedDepthRenderTarget", 0),
              0u);
    // Unlike the half-size colour texture, which has 4, the half-size depth texture has no
    // anisotropic filtering.
    EXPECT_EQ(DecimatedEffect::GetResizedDepthTexture(0)->getState().Anisotropy, 1.0f);
    EXPECT_NE(DecimatedEffect::GetResizedDepthTarget(0), nullptr);
    depth.reset();
    EXPECT_EQ(DecimatedEffect::GetDepthRefCount(), 0);
    EXPECT_EQ(DecimatedEffect::GetResizedDepthTarget(0), nullptr);

    // Without the profile's switch nothing is made or counted.
    SetSharedTargets(false);
    auto alone = Made<NukeEffect>();
    EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 0);
    EXPECT_EQ(DecimatedEffect::GetResizedTarget(0), nullptr);
    // The stage quads do not depend on the shared targets; the stages still have to be drawn.
    EXPECT_NE(alone->GetStageQuad(2), nullptr);
}

TEST_F(DecimatedEffectTest, AScreenWithoutSizeGetsNoTargetsAndRenderOnlyPops)
{
    // The holder keeps the count at 1 throughout. If the empty effect wrongly took or gave back a
    // reference, the count would read 2 or 0 instead.
    auto holder = Made<NukeEffect>();
    // A target without a colour texture has a size of 0 × 0, which is what Init then measures.
    auto empty = Made<NukeEffect>(0, 0);
    EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 1);
    for (std::uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(empty->GetStageQuad(s), nullptr) << s;
    // No texel size is written from a size of 0.
    ASSERT_NE(empty->GetStageMaterial(0), nullptr);
    empty->SetupStage(0);
    // The zeros are the defaults from the effect description. Writing 1 / 0 here would put
    // infinity into the shader.
    EXPECT_EQ(Float2(*empty->GetStageMaterial(0), "texelSize"), zanith::core::vector2df(0.0f, 0.0f));

    const Target capture = MakeTarget(kSize, kSize);
    // With the effect enabled BeginCapture pushes the target as usual, so Render still has to pop
    // it although it has no quads to draw.
    empty->m_enabled = true;
    const std::uint32_t depth = driver->getRenderTargetStackDepth();
    empty->BeginCapture(capture.target, capture.colour, nullptr);
    EXPECT_EQ(driver->getRenderTargetStackDepth(), depth + 1);
    empty->Render();
    EXPECT_EQ(driver->getRenderTargetStackDepth(), depth);
    empty.reset();
    EXPECT_EQ(DecimatedEffect::GetColorRefCount(), 1) << "the empty effect held nothing to give back";
}

// The clear writes rows of 32-bit zeros; a texture whose rows are narrower
// than that keeps its texels rather than being written past its rows.
TEST_F(DecimatedEffectTest, TheClearWritesOnlyRowsThatHoldThirtyTwoBitTexels)
{
    // A row of 6 texels takes 24 bytes in the first format but only 12 in the second. Six 32-bit
    // zeros would run 12 bytes past the narrower row, and past the texture's end on the last one.
    const struct {
        std::uint32_t format;
        bool cleared;
    } cases[] = {{zanith::video::EPF_R8G8B8A8, true}, {zanith::video::EPF_R5G6B5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        zanith::video::STextureDesc desc;
        desc.PixelFormat = c.format;
        desc.Width = 6;
        desc.Height = 3;
        boost::intrusive_ptr<ITexture> t =
            driver->getTextureManager()->addTexture(("clear" + std::to_string(c.format)).c_str(), desc, false).first;
        ASSERT_NE(t, nullptr);
        auto* texels = static_cast<std::uint8_t*>(t->map(1, 0, 0));
        ASSERT_NE(texels, nullptr);
        const std::uint32_t size = t->getLevelSize(0);
        // A pattern that is neither zero nor a likely leftover, so both outcomes can be told
        // apart: cleared bytes read 0 and untouched ones still read 0xAB.
        std::memset(texels, 0xAB, size);
        t->unmap();
        DecimatedEffect::ClearTexture(*t);
        const auto* after = static_cast<const std::uint8_t*>(t->getLevelData(0));
        ASSERT_NE(after, nullptr);
        // The fatal check stops at the first wrong byte instead of reporting each one.
        for (std::uint32_t i = 0; i < size; ++i)
            ASSERT_EQ(after[i], c.cleared ? 0 : 0xAB) << i;
    }
}

TEST_F(DecimatedEffectTest, StageQuadsAreStripsWithShiftedSecondCoordinates)
{
    const auto effect = Made<BloomEffect>();
    const float w = 64.0f, h = 64.0f;
    // W and H are the size the stage draws, U and V the far end of its second coordinates, du and
    // dv the shift taken off them. The shift halves with each stage. In the second stage the right
    // edge is at 1 - 0.5 / 64 - 0.125 / 64 = 0.990234375 and the left edge at -0.001953125.
    const struct {
        float W, H, U, V, du, dv;
    } stages[] = {{32, 32, 1, 1, 0.25f / w, 0.25f / h},
                  {16, 16, 1 - 0.5f / w, 1 - 0.5f / h, 0.125f / w, 0.125f / h},
                  {64, 64, 1 - 0.25f / w, 1 - 0.25f / h, 0.0625f / w, 0.0625f / h}};
    for (std::uint32_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const zanith::video::CVertexStreams* quad = effect->GetStageQuad(s);
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->vertexCount, 4u);
        zanith::video::IBuffer& buffer = *quad->streams[0].buffer;
        ASSERT_EQ(buffer.getSize(), DecimatedEffect::kQuadBytes);
        // One interleaved buffer serves three streams: a position of three floats, then two pairs
        // of texture coordinates. That puts the pairs at bytes 12 and 20 and makes a vertex 28
        // bytes long.
        const std::uint32_t offsets[3] = {0, 12, 20};
        for (std::uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(quad->streams[k].stride, DecimatedEffect::kQuadStride);
            EXPECT_EQ(quad->streams[k].offset, offsets[k]);
            EXPECT_EQ(quad->streams[k].buffer.get(), &buffer);
        }
        const auto& c = stages[s];
        // The order matters for a triangle strip: right edge before left, and on each edge y = 0
        // before y = H. Vertices 0 to 2 and 1 to 3 then form two triangles that cover the
        // rectangle.
        const float expected[4][7] = {{c.W, 0, 0, 1, 0, c.U - c.du, -c.dv},
                                      {c.W, c.H, 0, 1, 1, c.U - c.du, c.V - c.dv},
                                      {0, 0, 0, 0, 0, -c.du, -c.dv},
                                      {0, c.H, 0, 0, 1, -c.du, c.V - c.dv}};
        // Uploaded and bound: the client copy is gone, the buffer reads back.
        EXPECT_EQ(buffer.getClientData(), nullptr);
        const auto* v = static_cast<const float*>(buffer.map(zanith::video::EBU_READ, 0, buffer.getSize()));
        ASSERT_NE(v, nullptr);
        // Four vertices of seven floats. Index 19, for example, is vertex 2, value 5, the left
        // edge's shifted coordinate -du.
        for (int i = 0; i < 28; ++i)
            EXPECT_FLOAT_EQ(v[i], expected[i / 7][i % 7]) << "vertex " << i / 7 << " value " << i % 7;
        buffer.unmap();
    }
}

TEST_F(DecimatedEffectTest, TechniquesFollowTheQuality)
{
    // Quality 2 has no inverted technique of its own and so keeps "VeryLow" for both views. A
    // value outside the known range, such as 5, falls back to the default techniques.
    const struct {
        std::int32_t quality;
        const char* stage;     // technique of the stages that have it
        const char* inverted;  // the infra composition's inverted technique
    } cases[] = {{0, "default", "Default_Inverted"}, {1, "Low", "Low_Inverted"}, {2, "VeryLow", "VeryLow"},
                 {5, "default", "Default_Inverted"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        // The quality has to be in the profile before the effect is made: the techniques are
        // checked right after Init, with no stage set up in between.
        SetQuality(c.quality);
        const auto infra = Made<InfraEffect>();
        for (std::uint32_t s = 0; s < 3; ++s) {
            const CMaterial* m = infra->GetStageMaterial(s);
            ASSERT_NE(m, nullptr) << s;
            EXPECT_STREQ(m->getName().c_str(), infra->GetStageNames()[s]);
            // Only the composition has the low techniques.
            EXPECT_EQ(m->getBaseTechnique(), s == 2 ? Technique(*m, c.stage) : 0) << s;
        }
        const CMaterial& composition = *infra->GetStageMaterial(2);
        EXPECT_EQ(infra->GetNormalTechnique(), Technique(composition, c.stage));
        EXPECT_EQ(infra->GetInvertedTechnique(), Technique(composition, c.inverted));
        EXPECT_EQ(infra->GetDepthStageMaterial(0), nullptr);
    }
    const auto depth = Made<DepthEffect>();
    ASSERT_NE(depth->GetDepthStageMaterial(1), nullptr);
    // Stages are indexed from 0 but named from 1, so index 1 is "DepthStageDepth2".
    EXPECT_STREQ(depth->GetDepthStageMaterial(1)->getName().c_str(), "DepthStageDepth2");
}

TEST_F(DecimatedEffectTest, EachMemberWritesItsParameters)
{
    const Target capture = MakeTarget(kSize, kSize);
    const Target depthCapture = MakeTarget(kSize, kSize);
    // Only the texture is kept. The temporary render target goes at the end of the statement,
    // while the manager's reference keeps the colour texture alive.
    manager.m_lensDirtTexture = MakeTarget(8, 8).colour;
    // Twice 16777215, so that the third component of "depthInfo", expected below, comes out as
    // exactly 2. The first two components are these values unchanged.
    manager.m_depthValues[0] = 16777215.0f * 2.0f;
    manager.m_depthValues[1] = 3.5f;

    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        // Set before the effects are made, since Init decides then whether there are shared
        // targets. The effects of the previous pass are already destroyed, so nothing of the other
        // mode is left over.
        SetSharedTargets(shared);
        auto nuke = Made<NukeEffect>();
        auto blur = Made<SelectiveBlurEffect>();
        auto infra = Made<InfraEffect>();
        auto depth = Made<DepthEffect>();
        nuke->m_effectFactor = 0.75f;
        // The casts give the list a single element type; pointers to four different classes would
        // not let the compiler deduce one. BeginCapture must come before SetupStage, because it
        // hands over the colour and depth textures that the stages bind.
        for (DecimatedEffect* e : {static_cast<DecimatedEffect*>(nuke.get()), static_cast<DecimatedEffect*>(blur.get()),
                                   static_cast<DecimatedEffect*>(infra.get()), static_cast<DecimatedEffect*>(depth.get())})
            e->BeginCapture(capture.target, capture.colour, depthCapture.colour);
        for (std::uint32_t s = 0; s < 3; ++s) {
            SCOPED_TRACE(s);
            nuke->SetupStage(s);
            const CMaterial& m = *nuke->GetStageMaterial(s);
            // The description's default is 0, so a 1 proves that SetupStage wrote the parameter.
            EXPECT_EQ(Float(m, "bloomFactor"), 1.0f);
            EXPECT_EQ(Float2(m, "texelSize"), zanith::core::vector2df(1.0f / 64, 1.0f / 64));
            // The size of a quarter-size texel, 4 / 64 = 0.0625. Both texel sizes are the same in
            // all three stages.
            EXPECT_EQ(Float2(m, "decimatedTexelSize"), zanith::core::vector2df(4.0f / 64, 4.0f / 64));
            EXPECT_EQ(Texture(m, "texture0"), capture.colour.get());
            // With shared targets each later stage reads what the one before it wrote: stage 1
            // reads level 0 and stage 2 level 1. Without them the later stages read the captured
            // colour directly. The first stage has no previous image in either mode.
            ITexture* previous = shared && s > 0 ? DecimatedEffect::GetResizedColorTexture(s - 1) : capture.colour.get();
            EXPECT_EQ(Texture(m, "texture1"), s == 0 ? nullptr : previous);
            EXPECT_EQ(Float(m, "effectFactor"), 0.75f);
            // A depth texture was passed to BeginCapture, yet this effect does not bind it.
            EXPECT_EQ(Texture(m, "depth0"), nullptr) << "no depth without the flag";
            EXPECT_EQ(Float(m, "random"), 0.0f) << "only the infra view draws noise";

            blur->SetupStage(s);
            EXPECT_EQ(Texture(*blur->GetStageMaterial(s), "LensDirtSampler"), manager.m_lensDirtTexture.get());

            infra->SetupStage(s);
            // The description's default is -1, so the 0 was written and is not merely left over.
            EXPECT_EQ(Float(*infra->GetStageMaterial(s), "infraLinesFactor"), 0.0f) << "no second screen";

            depth->SetupStage(s);
            const CMaterial& d = *depth->GetStageMaterial(s);
            zanith::core::vector3df info;
            d.getParameter(Parameter(d, "depthInfo"), 0, info);
            EXPECT_EQ(info, zanith::core::vector3df(16777215.0f * 2.0f, 3.5f, 2.0f));
            EXPECT_EQ(Texture(d, "depth0"), depthCapture.colour.get());
            // The depth chain differs from the colour chain in its first stage: without shared
            // targets even stage 0 gets the captured depth as "depth1", while "texture1" stays
            // null there.
            ITexture* depthPrevious =
                shared ? (s > 0 ? DecimatedEffect::GetResizedDepthTexture(s - 1) : nullptr) : depthCapture.colour.get();
            EXPECT_EQ(Texture(d, "depth1"), depthPrevious);
        }
    }
    // The manager outlives TearDown, which lets go of the driver. The texture is released here,
    // while the driver still exists.
    manager.m_lensDirtTexture.reset();
}

TEST_F(DecimatedEffectTest, TheInfraViewDrawsNoiseAndSwitchesToItsInvertedTechnique)
{
    // The draw is reduced modulo 5000, scaled by 0.0008 and shifted by -2, so the noise runs from
    // -2 to 1.9992. For example 2500 gives 2 - 2 = 0, 5000 wraps round to -2, and 32767 leaves
    // 2767, which gives 0.2136.
    const struct {
        std::int32_t draw;
        float random;
    } draws[] = {{0, -2.0f}, {2500, 0.0f}, {4999, 1.9992f}, {5000, -2.0f}, {32767, -2.0f + 2767 * 0.0008f}};
    // Static, so that the lambda below can read it without a capture. The value does not advance
    // by itself, so DrawRandom and SetupStage see the same draw.
    static std::int32_t next = 0;
    GameRandom::Replace([] { return next; });
    auto infra = Made<InfraEffect>();
    CMaterial& composition = *infra->GetStageMaterial(2);
    for (const auto& d : draws) {
        next = d.draw;
        EXPECT_FLOAT_EQ(InfraEffect::DrawRandom(), d.random) << d.draw;
        infra->SetupStage(2);
        EXPECT_FLOAT_EQ(Float(composition, "random"), d.random) << d.draw;
    }
    // The replacement is static state that would outlast this test, so it is taken back before the
    // rest runs.
    GameRandom::Replace(nullptr);

    infra->m_inverted = true;
    infra->SetupStage(2);
    EXPECT_EQ(composition.getBaseTechnique(), Technique(composition, "Default_Inverted"));
    infra->SetupStage(1);
    EXPECT_EQ(infra->GetStageMaterial(1)->getBaseTechnique(), 0) << "only the composition switches";
    // SetupStage chooses the technique afresh on each call, so clearing the flag is enough to
    // return to the normal one.
    infra->m_inverted = false;
    infra->SetupStage(2);
    EXPECT_EQ(composition.getBaseTechnique(), Technique(composition, "default"));

    // A secondary screen with a size is what turns the lines on.
    driver->setSecondaryScreenSize(32, 16);
    infra->SetupStage(2);
    EXPECT_EQ(Float(composition, "infraLinesFactor"), 1.0f);
    driver->setSecondaryScreenSize(0, 0);
}

// The capture and the three stages: a scene of a red and a green bar drawn
// into the capture target comes out at the outer target, through the shared
// targets or straight from the scene colour.
TEST_F(DecimatedEffectTest, TheCapturedSceneComesOutAtTheOuterTarget)
{
    const boost::intrusive_ptr<zanith::video::C2DDriver> flat(new zanith::video::C2DDriver(driver));
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        SetSharedTargets(shared);
        auto effect = Made<SelectiveBlurEffect>();
        effect->m_enabled = true;
        const Target capture = MakeTarget(kSize, kSize);
        // Remembered before the capture, to check that Render ends with this same target current
        // again.
        IRenderTarget* outer = driver->getCurrentRenderTarget();
        driver->setClearColor(0xFF000000u);
        // The outer target starts out black, so the colours probed below can only have come
        // through the effect.
        driver->clearBuffers(zanith::video::ECF_COLOR | zanith::video::ECF_DEPTH);
        const std::uint32_t depth = driver->getRenderTargetStackDepth();

        ASSERT_TRUE(driver->beginScene(0));
        effect->BeginCapture(capture.target, capture.colour, nullptr);
        EXPECT_TRUE(effect->IsCapturePending());
        ASSERT_EQ(driver->getRenderTargetStackDepth(), depth + 1);
        EXPECT_EQ(driver->getCurrentRenderTarget(), capture.target.get());
        EXPECT_EQ(capture.target->getViewPort(), recti(0, 0, kSize, kSize));
        ASSERT_TRUE(driver->begin2D());
        flat->draw2DRectangle(zanith::video::SColor(kRed), recti(0, 0, kSize / 2, kSize));
        flat->draw2DRectangle(zanith::video::SColor(kGreen), recti(kSize / 2, 0, kSize, kSize));
        driver->end2D();
        // Set to a value Render has to change: the captured colour must be sampled without
        // anisotropic filtering, and the check below expects 1.
        capture.colour->setAnisotropy(8.0f);

        effect->Render();
        ASSERT_TRUE(driver->endScene());
        EXPECT_FALSE(effect->IsCapturePending());
        EXPECT_EQ(driver->getRenderTargetStackDepth(), depth);
        EXPECT_EQ(driver->getCurrentRenderTarget(), outer);
        EXPECT_EQ(outer->getViewPort(), recti(0, 0, kSize, kSize));
        EXPECT_EQ(capture.colour->getState().Anisotropy, 1.0f);
        EXPECT_EQ(capture.colour->getMinFilter(), std::uint32_t(zanith::video::ETF_LINEAR));
        // Both probes are 20 pixels from the border between the bars at x = 32, so neither
        // filtering nor the small coordinate shifts can mix the colours there.
        EXPECT_EQ(Probe(12, 32), kRed);
        EXPECT_EQ(Probe(52, 32), kGreen);

        // The next capture clears only the depth: with nothing drawn the
        // same bars come out again over a cleared screen.
        ASSERT_TRUE(driver->beginScene(0));
        // This clears the outer target, so it has to come before BeginCapture makes the capture
        // target current.
        driver->clearBuffers(zanith::video::ECF_COLOR | zanith::video::ECF_DEPTH);
        effect->BeginCapture(capture.target, capture.colour, nullptr);
        effect->Render();
        ASSERT_TRUE(driver->endScene());
        EXPECT_EQ(Probe(12, 32), kRed);
        EXPECT_EQ(Probe(52, 32), kGreen);
        if (shared) {
            // Stage 2 wrote the quarter-size target: its texels hold the bars too.
            const auto* level = static_cast<const zanith::video::CCommonGLDriver::CTexture*>(
                DecimatedEffect::GetResizedColorTexture(1));
            // The stage draws 16 × 16 texels, with the bars meeting at x = 8. Texels 3 and 13 lie
            // well inside the red and the green bar, and as the bars are vertical the direction of
            // the rows does not matter.
            EXPECT_EQ(zanith::test::readTextureTexel(level->getGLName(), GL_TEXTURE_2D, 3, 8, 0), kRed);
            EXPECT_EQ(zanith::test::readTextureTexel(level->getGLName(), GL_TEXTURE_2D, 13, 8, 0), kGreen);
        }
    }
}

TEST_F(DecimatedEffectTest, TheStackStaysBalancedWhateverTheEnabledFlagDoes)
{
    auto effect = Made<NukeEffect>();
    const Target capture = MakeTarget(kSize, kSize);
    const std::uint32_t depth = driver->getRenderTargetStackDepth();
    // Render must go by what BeginCapture did and not by the flag's present value. If the effect
    // is switched off in between, the pushed target still has to be popped; if it is switched on,
    // nothing was pushed and a pop would take away the caller's target.
    const struct {
        bool atCapture, atRender;
        std::uint32_t depthWhileCapturing;
    } cases[] = {{false, false, 0}, {true, true, 1}, {true, false, 1}, {false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.atCapture) + " " + std::to_string(c.atRender));
        effect->m_enabled = c.atCapture;
        effect->BeginCapture(capture.target, capture.colour, nullptr);
        // The capture counts as pending even when the effect is disabled and no target was pushed;
        // Render ends that state in all four cases.
        EXPECT_TRUE(effect->IsCapturePending());
        EXPECT_EQ(driver->getRenderTargetStackDepth(), depth + c.depthWhileCapturing);
        effect->m_enabled = c.atRender;
        effect->Render();
        ASSERT_TRUE(driver->endScene());
        EXPECT_FALSE(effect->IsCapturePending());
        EXPECT_EQ(driver->getRenderTargetStackDepth(), depth);
    }
}

} // namespace
