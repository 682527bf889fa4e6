// The GUI drawn by the OpenGL ES driver into Mesa's pbuffer.

#include "ColorShader.h"
#include "DejaVuFonts.h"
#include "GuiFixedFont.h"
#include "GuiQuadMesh.h"
#include "GuiTestElement.h"
#include "InputScript.h"
#include "MaterialBuilders.h"
#include "PixelRig.h"
#include "QuietApp.h"
#include "brum/EventManager.h"

#include "zanith/gui/CGUIColorSelectDialog.h"
#include "zanith/gui/CGUIFont.h"
#include "zanith/gui/IGUIFontBitmap.h"
#include "zanith/gui/CGUISkin.h"
#include "zanith/gui/CGUITTFont.h"
#include "zanith/gui/CGUITable.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/os/Timer.h"
#include "zanith/video/texture/CTextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace zanith;

namespace {

// The skin's and fonts' pixels come from the 2D driver's effects.
struct GUIPixelTest : test::PixelRig
{
    GUIPixelTest() : PixelRig(ARKWARDEN_DATA_DIR) {}
};

TEST_F(GUIPixelTest, AnEmptyTreeLeavesTheFrameAsCleared)
{
    // The game's normal case: the GUI draws over every frame, and with nothing
    // to show it must change no pixel. Elements of no visible kind draw nothing.
    new test::GuiTestElement(environment.get(), environment.get(), core::recti(10, 10, 200, 200));
    ASSERT_TRUE(frame(0xFF204060u));
    EXPECT_EQ(environment->getAbsolutePosition(), core::recti(0, 0, Size, Size));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{255, 255}, std::pair{100, 100}, std::pair{3, 250}})
        EXPECT_EQ(probe(x, y), 0xFF204060u) << x << "," << y;
}

// 0xAABBGGRR of a skin colour given as 0xAARRGGBB.
std::uint32_t abgr(std::uint32_t argb)
{
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// The colour of the frame after src (0xAARRGGBB) is blended over dst
// (0xAABBGGRR) by src's alpha; dst's alpha stays.
std::uint32_t over(std::uint32_t dst, std::uint32_t srcArgb)
{
    const std::uint32_t src = abgr(srcArgb);
    const double a = (src >> 24) / 255.0;
    std::uint32_t out = dst & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(s * a + d * (1 - a) + 0.5) << shift;
    }
    return out;
}

// Each colour channel within tolerance.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GUIPixelTest, ClassicButtonPaneLayersItsColoursOverTheFrame)
{
    const std::uint32_t clear = 0xFF204060u;
    gui::CGUISkin skin(gui::EGST_WINDOWS_CLASSIC, driver.get());
    ASSERT_TRUE(frame(clear, [&] { skin.draw3DButtonPane(nullptr, core::recti(20, 20, 100, 50), nullptr); }));
    const std::uint32_t dark = 0x65323232, light = 0x65FFFFFF, shadow = 0x65828282, face = 0x65D2D2D2;
    // The dark shadow alone on the right column; the highlight over it on the
    // top row; all four layers on the face.
    EXPECT_TRUE(near(probe(99, 30), over(clear, dark), 1));
    EXPECT_TRUE(near(probe(50, 20), over(over(clear, dark), light), 2));
    EXPECT_TRUE(near(probe(50, 35), over(over(over(over(clear, dark), light), shadow), face), 3));
    EXPECT_EQ(probe(100, 30), clear);
    EXPECT_EQ(probe(50, 50), clear);
}

TEST_F(GUIPixelTest, FourColourFillsPutEachColourAtItsCorner)
{
    const std::uint32_t clear = 0xFF000000u;
    const video::SColor upperLeft(255, 0, 0, 255), lowerLeft(0, 255, 0, 255), upperRight(0, 0, 255, 255),
        lowerRight(255, 255, 255, 255);
    // The order in which the skin hands its gradients to the driver.
    ASSERT_TRUE(frame(clear, [&] {
        driver->draw2DRectangle(core::recti(40, 40, 200, 160), upperLeft, lowerLeft, upperRight, lowerRight);
    }));
    EXPECT_TRUE(near(probe(41, 41), 0xFF0000FFu, 8));
    EXPECT_TRUE(near(probe(41, 158), 0xFF00FF00u, 8));
    EXPECT_TRUE(near(probe(198, 41), 0xFFFF0000u, 8));
    EXPECT_TRUE(near(probe(198, 158), 0xFFFFFFFFu, 8));
}

TEST_F(GUIPixelTest, BitmapFontTextTakesTheTextColour)
{
    // A texture whose left 4 x 8 and right 4 x 8 blocks are opaque white,
    // glyphs "A" and "B"; "A" leaves two pixels free after it.
    boost::intrusive_ptr<video::CImage> image(new video::CImage(video::EPF_A8R8G8B8, video::CImage::Size(16, 16)));
    std::memset(image->getData(), 0, image->getDataSize());
    auto* texels = static_cast<std::uint8_t*>(image->getData());
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 11u})
            std::memset(texels + y * image->getPitch() + x * 4, 0xFF, 4);
    video::CTextureManager* textures = driver->getTextureManager();
    const boost::intrusive_ptr<video::ITexture> texture =
        textures->addTexture(textures->normalizeTextureName("glyphs.tex").c_str(), image, true, 0).first;
    ASSERT_NE(texture, nullptr);

    const std::string xml = "<font type=\"bitmap\"><Texture index=\"0\" filename=\"glyphs.tex\" />"
                            "<c c=\" \" r=\"12,0,16,8\" /><c c=\"A\" r=\"0,0,4,8\" o=\"2\" />"
                            "<c c=\"B\" r=\"8,0,12,8\" /></font>";
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, xml.data(), static_cast<std::int32_t>(xml.size()), "font.xml", false);
    gui::CGUIFont font(environment.get(), "font.xml");
    ASSERT_TRUE(font.load(io::createXMLReader(file)));

    const std::uint32_t clear = 0xFF204060u;
    ASSERT_TRUE(frame(clear, [&] {
        font.draw(L"AB", core::recti(30, 30, 200, 100), video::SColor(200, 10, 20, 255), false, false, nullptr);
    }));
    EXPECT_TRUE(near(probe(31, 33), 0xFF140AC8u, 1));
    EXPECT_TRUE(near(probe(37, 33), 0xFF140AC8u, 1));
    EXPECT_EQ(probe(34, 33), clear);
    EXPECT_EQ(probe(35, 36), clear);
    EXPECT_EQ(probe(31, 38), clear);
}

TEST_F(GUIPixelTest, TrueTypeGlyphsCoverTheirBoxesBelowTheTop)
{
    const auto font = environment->getTTFont(test::DejaVuSansPath, 24);
    ASSERT_TRUE(font);
    const std::uint32_t black = 0xFF000000u;
    // The brightest red channel inside and outside the text's band.
    const auto brightest = [this](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        std::uint32_t most = 0;
        for (std::int32_t y = y1; y < y2; ++y)
            for (std::int32_t x = x1; x < x2; ++x)
                most = std::max(most, probe(x, y) & 0xFFu);
        return most;
    };
    const std::int32_t width = static_cast<std::int32_t>(font->getDimension(L"Hg").Width);
    ASSERT_TRUE(frame(black, [&] {
        font->draw(L"Hg", core::recti(20, 20, 200, 100), video::SColor(255, 255, 255, 128), false, false, nullptr);
    }));
    // Opaque: transparency is off. Nothing above the top or left of the pen;
    // "H" stands on the baseline 24 pixels below the top, "g" hangs below it.
    EXPECT_EQ(brightest(20, 20, 20 + width, 44), 255u);
    EXPECT_EQ(brightest(0, 0, 256, 20), 0u);
    EXPECT_EQ(brightest(0, 20, 20, 100), 0u);
    EXPECT_GT(brightest(20 + width / 2, 46, 20 + width, 54), 0u);
    EXPECT_EQ(brightest(20, 46, 20 + width / 2 - 2, 60), 0u);

    font->setTransparency(true);
    ASSERT_TRUE(frame(black, [&] {
        font->draw(L"Hg", core::recti(20, 20, 200, 100), video::SColor(255, 255, 255, 128), false, false, nullptr);
    }));
    EXPECT_NEAR(static_cast<int>(brightest(20, 20, 20 + width, 44)), 128, 2);
}

TEST_F(GUIPixelTest, TrueTypeTextDrawnIntoATextureKeepsItsImage)
{
    const auto font = environment->getTTFont(test::DejaVuSansPath, 24);
    ASSERT_TRUE(font);
    // A 64 x 64 opaque blue texture; the text goes over it, and the texture
    // is then shown 1:1 at (100, 100) on a black screen.
    boost::intrusive_ptr<video::CImage> image(new video::CImage(video::EPF_R8G8B8A8, video::CImage::Size(64, 64)));
    auto* texels = static_cast<std::uint8_t*>(image->getData());
    for (std::uint32_t i = 0; i < 64u * 64u; ++i) {
        const std::uint8_t blue[4] = {0, 0, 255, 255};
        std::memcpy(texels + i * 4, blue, 4);
    }
    video::CTextureManager* textures = driver->getTextureManager();
    const boost::intrusive_ptr<video::ITexture> texture =
        textures->addTexture(textures->normalizeTextureName("canvas.tex").c_str(), image, true, 0).first;
    ASSERT_NE(texture, nullptr);

    const std::uint32_t black = 0xFF000000u, blue = 0xFFFF0000u;
    ASSERT_TRUE(frame(black, [&] {
        font->drawToTexture(L"H", texture.get(), core::recti(4, 4, 64, 64), video::SColor(255, 255, 255, 255), false,
                            false);
        driver->draw2DImage(texture.get(), core::vector2di(100, 100), core::recti(0, 0, 64, 64), nullptr,
                            video::SColor(255, 255, 255, 255), false);
    }));
    // The old image stays where no glyph lies; the "H" stands in the top band
    // (baseline 24 pixels below y 4), upright, and never below it. Both
    // passes sample with filtering, so the stems come out a little soft.
    std::uint32_t brightestTop = 0, brightestBottom = 0;
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            const std::uint32_t red = probe(100 + x, 100 + y) & 0xFFu;
            std::uint32_t& brightest = y < 32 ? brightestTop : brightestBottom;
            brightest = std::max(brightest, red);
        }
    EXPECT_GT(brightestTop, 200u);
    EXPECT_EQ(brightestBottom, 0u);
    for (auto [x, y] : {std::pair{101, 101}, std::pair{162, 101}, std::pair{101, 162}, std::pair{162, 162},
                        std::pair{130, 150}})
        EXPECT_EQ(probe(x, y), blue) << x << "," << y;
    EXPECT_EQ(probe(99, 99), black);
}

TEST_F(GUIPixelTest, ImagesShowTheirTextureAtItsSizeOrStretched)
{
    // A 64 x 32 opaque green texture in a 100 x 100 image at (20, 30).
    boost::intrusive_ptr<video::CImage> picture(new video::CImage(video::EPF_R8G8B8A8, video::CImage::Size(64, 32)));
    const std::uint8_t green[4] = {0, 255, 0, 255};
    for (std::uint32_t i = 0; i < 64u * 32u; ++i)
        std::memcpy(static_cast<std::uint8_t*>(picture->getData()) + i * 4, green, 4);
    video::CTextureManager* textures = driver->getTextureManager();
    const boost::intrusive_ptr<video::ITexture> texture =
        textures->addTexture(textures->normalizeTextureName("picture.tex").c_str(), picture, true, 0).first;
    ASSERT_NE(texture, nullptr);
    const auto image = environment->addImage(core::recti(20, 30, 120, 130));
    image->setImage(texture);

    const std::uint32_t black = 0xFF000000u, lit = 0xFF00FF00u;
    ASSERT_TRUE(frame(black));
    for (auto [x, y] : {std::pair{20, 30}, std::pair{83, 30}, std::pair{20, 61}, std::pair{83, 61}})
        EXPECT_EQ(probe(x, y), lit) << x << "," << y;
    for (auto [x, y] : {std::pair{84, 30}, std::pair{20, 62}, std::pair{119, 129}, std::pair{19, 30}})
        EXPECT_EQ(probe(x, y), black) << x << "," << y;

    image->setScaleImage(true);
    ASSERT_TRUE(frame(black));
    for (auto [x, y] : {std::pair{20, 30}, std::pair{119, 30}, std::pair{20, 129}, std::pair{119, 129}})
        EXPECT_EQ(probe(x, y), lit) << x << "," << y;
    EXPECT_EQ(probe(120, 129), black);
    EXPECT_EQ(probe(119, 130), black);
}

TEST_F(GUIPixelTest, AScrollBarsThumbCoversItsPartOfTheTray)
{
    // 130 x 10 with buttons of 10 at its ends: the value 50 of 100 puts the
    // thumb in the middle of the tray, from x 80 to 90.
    const auto bar = environment->addScrollBar(true, core::recti(20, 40, 150, 50));
    bar->setValue(50);
    ASSERT_TRUE(frame(0xFF000000u));
    const std::uint32_t tray = probe(60, 45);
    EXPECT_EQ(probe(79, 45), tray);
    EXPECT_EQ(probe(90, 45), tray);
    EXPECT_EQ(probe(100, 45), tray);
    for (const std::int32_t x : {80, 85, 89})
        EXPECT_NE(probe(x, 45), tray) << x;
    EXPECT_EQ(probe(60, 50), 0xFF000000u);
}

TEST_F(GUIPixelTest, AnImageFirstDrawnWhileTheApplicationHasNoContextShowsOnceItHasOne)
{
    // An application that has no graphics context (as while the game's is
    // away) makes the driver queue texture binds instead of making them. The
    // first draw of a new texture then must neither loop through the forced
    // commit of its bind nor lose the texture.
    boost::intrusive_ptr<video::CImage> picture(new video::CImage(video::EPF_R8G8B8A8, video::CImage::Size(64, 32)));
    std::memset(picture->getData(), 0xFF, 64 * 32 * 4);
    video::CTextureManager* textures = driver->getTextureManager();
    const auto image = environment->addImage(core::recti(20, 30, 120, 130));
    const std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
    {
        brum::EventManager events;
        test::QuietApp contextless(&events);
        image->setImage(textures->addTexture(textures->normalizeTextureName("late.tex").c_str(), picture, true, 0).first);
        ASSERT_TRUE(frame(black));
        EXPECT_EQ(probe(30, 40), black) << "nothing is made without a context";
    }
    ASSERT_TRUE(frame(black));
    EXPECT_EQ(probe(30, 40), white);
    EXPECT_EQ(probe(83, 61), white);
    EXPECT_EQ(probe(84, 61), black);
}

TEST_F(GUIPixelTest, TheEditBoxCursorShowsForTheFirstHalfOfEachPeriodFromTheLastEdit)
{
    const boost::intrusive_ptr<gui::IGUIFont> font = test::makeFixedWidthFont(*environment);
    ASSERT_NE(font, nullptr);
    const gui::IGUIEditBoxPtr box = environment->addEditBox(L"", core::recti(20, 20, 120, 40), false);
    box->setOverrideFont(font);
    box->setOverrideColor(video::SColor(0xFFFFFFFFu));
    environment->setFocus(box);
    os::Timer::stop();
    const std::uint32_t clear = 0xFF204060u, white = 0xFFFFFFFFu;
    // The 8 x 10 cursor of an empty box: columns 20 to 27, rows 25 to 34 of
    // the 20-px line it is centred on.
    const struct
    {
        std::uint32_t time;
        bool shown;
    } times[] = {{100, true}, {400, false}, {1049, true}, {1050, false}};
    for (const auto& t : times) {
        os::Timer::setTime(t.time);
        ASSERT_TRUE(frame(clear));
        EXPECT_TRUE(near(probe(23, 30), t.shown ? white : clear, 1)) << t.time;
        EXPECT_EQ(probe(23, 36), clear) << t.time;
    }
    // Typing restarts the period: the cursor after the "a" shows at once.
    environment->OnEvent(test::keyRecord(brum::IET_KEY_PRESSED, 10, 0, L'a'));
    ASSERT_TRUE(frame(clear));
    EXPECT_TRUE(near(probe(23, 30), white, 1));
    EXPECT_TRUE(near(probe(31, 30), white, 1));
    os::Timer::setTime(1050 + 350);
    ASSERT_TRUE(frame(clear));
    EXPECT_EQ(probe(31, 30), clear);
    os::Timer::start();
}

TEST_F(GUIPixelTest, AListBoxRowColourOverrideChangesOnlyTheSelectedRowsText)
{
    const boost::intrusive_ptr<gui::IGUIFont> font = test::makeFixedWidthFont(*environment);
    ASSERT_NE(font, nullptr);
    const gui::IGUISkinPtr skin = environment->getSkin();
    skin->setFont(font);
    const gui::IGUIListBoxPtr list = environment->addListBox(core::recti(20, 20, 140, 90));
    for (const wchar_t* row : {L"MMM", L"MMM", L"MMM"})
        list->addItem(row);
    // Every row overrides its selected-text colour with an opaque one; only
    // the selected row uses it.
    const std::uint32_t override = 0xFFFF0000u;
    for (std::uint32_t row = 0; row < 3; ++row)
        list->setItemColor(row, gui::EGUI_LBC_TEXT_HIGHLIGHT, video::SColor(override));
    list->setSelected(1);
    const std::uint32_t clear = 0xFF204060u;
    ASSERT_TRUE(frame(clear));
    // Rows are 14 pixels high from y 20; a glyph starts 7 pixels in and 2 down.
    // Colours are kept in the frame's byte order: blended as they are.
    const std::uint32_t text = over(clear, abgr(skin->getColor(gui::EGDC_BUTTON_TEXT).color));
    EXPECT_TRUE(near(probe(30, 27), text, 1));
    EXPECT_EQ(probe(30, 41), override);
    EXPECT_TRUE(near(probe(30, 55), text, 1));
    // Beside the text the selected row shows the highlight.
    EXPECT_TRUE(near(probe(100, 41), over(clear, abgr(skin->getColor(gui::EGDC_HIGH_LIGHT).color)), 1));
}

} // namespace

TEST_F(GUIPixelTest, ATableHighlightsItsSelectedRowAndDrawsItsLinesInsideItsClientArea)
{
    const std::uint32_t black = 0xFF000000u;
    const auto t = boost::static_pointer_cast<gui::CGUITable>(
        environment->addTable(core::recti(10, 10, 200, 120), nullptr, -1, true));
    t->addColumn(L"Name");
    for (std::uint32_t i = 0; i < 20; ++i)
        t->addRow(i);
    const std::int32_t h = t->getItemHeight(), width = t->getColumnWidth(0);
    ASSERT_GT(h, 4);
    const std::int32_t header = 11 + h;
    // Row i spans header + 1 + i h to header + 1 + (i + 1) h, its line the last pixel.
    const auto rowMiddle = [&](std::int32_t i) { return header + 1 + i * h + h / 2; };
    const std::int32_t x = 11 + width - 3;
    ASSERT_TRUE(frame(black));
    const std::uint32_t plain = probe(x, rowMiddle(1));
    const std::uint32_t headerPixel = probe(x, header - 2);
    EXPECT_NE(probe(x, header + h), plain) << "row line";
    EXPECT_NE(probe(11, rowMiddle(1)), plain) << "column line";

    // A press and a release on row 1 select it.
    t->OnEvent(test::mouseRecord(brum::IET_MOUSE_BTN_DOWN, x, rowMiddle(1), 0));
    t->OnEvent(test::mouseRecord(brum::IET_MOUSE_BTN_UP, x, rowMiddle(1), 0));
    ASSERT_EQ(t->getSelected(), 1);
    ASSERT_TRUE(frame(black));
    const std::uint32_t selected = probe(x, rowMiddle(1));
    EXPECT_NE(selected, plain);
    EXPECT_EQ(probe(x, rowMiddle(2)), plain);

    // Scrolled half a row up, the highlight stops below the header.
    t->setDrawFlags(4);
    ASSERT_TRUE(t->getVerticalScrollBar()->isVisible());
    t->getVerticalScrollBar()->setValue(h + h / 2);
    ASSERT_TRUE(frame(black));
    EXPECT_EQ(probe(x, header + 2), selected);
    EXPECT_EQ(probe(x, header - 2), headerPixel);
}

TEST_F(GUIPixelTest, TheColourRingShowsItsHuesAndLetsTheFrameThroughElsewhere)
{
    // The ring texture of a dialog, drawn alone at the origin.
    const auto dialog = boost::static_pointer_cast<gui::CGUIColorSelectDialog>(
        environment->addColorSelectDialog(L"Colour", false, nullptr, -1));
    const boost::intrusive_ptr<video::ITexture> ring = dialog->getColorRingTexture();
    ASSERT_NE(ring, nullptr);
    dialog->remove();
    // Sampled texel by texel: no neighbour bleeds into a probed pixel.
    ring->setMinFilter(0);
    ring->setMagFilter(0);
    environment->addImage(ring, core::vector2di(0, 0), true);
    const std::uint32_t clear = 0xFF402010u;
    ASSERT_TRUE(frame(clear));
    // 0xAABBGGRR: red above the centre, blue and red to its left, red and
    // green to its right.
    EXPECT_TRUE(near(probe(64, 14), 0xFF0000FFu, 1));
    EXPECT_TRUE(near(probe(14, 64), 0xFFFF007Fu, 1));
    EXPECT_TRUE(near(probe(114, 64), 0xFF00FF7Fu, 1));
    for (auto [x, y] : {std::pair{64, 64}, std::pair{94, 64}, std::pair{2, 2}, std::pair{125, 125}})
        EXPECT_EQ(probe(x, y), clear) << x << "," << y;
}

TEST_F(GUIPixelTest, AMeshViewerColoursOnlyTheInsideOfItsFrame)
{
    // A quad over every viewport, red by its own material and green by the
    // viewer's.
    const boost::intrusive_ptr<video::CGLSLShader> shader = test::makeColorShader(driver.get());
    ASSERT_TRUE(shader->isLinked());
    // Flat: no depth test and both faces, as the GUI's own quads.
    video::detail::renderpass::SRenderState flat;
    flat.set(video::detail::renderpass::SRenderState::DepthTestEnable, 0);
    flat.set(video::detail::renderpass::SRenderState::CullFaceEnable, 0);
    const auto renderer = materialtest::buildRenderer(
        driver.get(), "colour", {materialtest::param("DiffuseColor", 6, video::ESPVT_FLOAT4, 1)},
        {{"main", {materialtest::SPassSpec(shader, {0}, true, flat)}}});
    ASSERT_NE(renderer, nullptr);
    const auto colour = [&](float r, float g, float b) {
        boost::intrusive_ptr<video::CMaterial> m = video::CMaterial::allocate(renderer, "m", 0);
        m->setParameter(0, 0, core::vector4df(r, g, b, 1));
        return m;
    };
    const auto viewer = environment->addMeshViewer(core::recti(10, 10, 110, 60));
    viewer->setMesh(test::makeGuiQuadMesh(driver.get(), colour(1, 0, 0)));
    viewer->setMaterial(colour(0, 1, 0));

    const std::uint32_t black = 0xFF000000u, green = 0xFF00FF00u;
    ASSERT_TRUE(frame(black));
    for (auto [x, y] : {std::pair{11, 11}, std::pair{108, 11}, std::pair{11, 58}, std::pair{108, 58}, std::pair{60, 35}})
        EXPECT_EQ(probe(x, y), green) << x << "," << y;
    // The frame keeps its own colours and the screen beyond it stays clear.
    for (auto [x, y] : {std::pair{10, 30}, std::pair{60, 10}, std::pair{109, 30}, std::pair{60, 59}}) {
        EXPECT_NE(probe(x, y), green) << x << "," << y;
        EXPECT_NE(probe(x, y), black) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{5, 5}, std::pair{120, 30}, std::pair{60, 70}, std::pair{200, 200}})
        EXPECT_EQ(probe(x, y), black) << x << "," << y;
    viewer->setMesh(nullptr);
    viewer->setMaterial(nullptr);
}
