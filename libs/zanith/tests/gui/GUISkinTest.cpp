/*
 * Checks the gui skin through its public calls: the default settings, kinds past the end, colour
 * sums, the fills its drawing calls record, attribute round trips and the environment's Skin
 * attribute. The drawing tests run a skin's calls inside drawn and compare the returned quads by
 * index, so the order of the fills matters as much as their rectangles. Skins from make share the
 * rig's recording driver, which is where drawn reads its records. The icon and environment tests
 * take the environment's own skin instead, since they depend on what the environment has put into
 * it.
 */
#include "GuiRig.h"

#include "zanith/gui/CGUIFont.h"
#include "zanith/gui/CGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zanith {
namespace test {
namespace {

using gui::CGUISkin;
using Quad = GuiRecordingDriver::SQuad;

// A colour written as 0xAARRGGBB.
video::SColor argb(std::uint32_t value)
{
    // SColor takes red, green, blue and then alpha, so the leading byte is passed last. The alpha
    // shift needs no mask because the value has 32 unsigned bits. For example 0x65323232 gives 50
    // for red, green and blue and 101 for alpha.
    return video::SColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, value >> 24);
}

struct GUISkinTest : ::testing::Test
{
    boost::intrusive_ptr<CGUISkin> make(gui::EGUI_SKIN_TYPE type)
    {
        // The new skin goes straight into a counted pointer, so it is freed when the test's
        // pointer goes. It draws on the rig's driver, the one whose records drawn returns.
        return new CGUISkin(type, rig.driver.get());
    }
    template <class Draw>
    std::vector<Quad> drawn(const Draw& draw)
    {
        // Dropping earlier records makes index 0 the first fill of this draw. The result is a
        // copy, so a list kept by the caller survives the next call.
        rig.driver->quads.clear();
        draw();
        return rig.driver->quads;
    }
    // The colour at each corner of a recorded fill: upper-left, lower-left,
    // upper-right, lower-right (the record keeps the driver's order).
    static std::vector<video::SColor> corners(const Quad& quad)
    {
        // The driver runs around the rectangle, with lower-right at 2 and upper-right at 3.
        // Swapping these two gives left pair then right pair, so a left-to-right gradient reads as
        // a, a, b, b and a downward one as a, b, a, b.
        return {quad.colors[0], quad.colors[1], quad.colors[3], quad.colors[2]};
    }
    static std::vector<video::SColor> flat(video::SColor color) { return {color, color, color, color}; }

    GuiRig rig;
};

TEST_F(GUISkinTest, DefaultsOfEachType)
{
    // Rows follow the numeric order of the colour kinds, as the loop casts its index to the enum.
    // Column 0 holds the values of both windows types and column 1 those of the burning type, so
    // inserting a kind into the enum shifts the rows after it.
    const std::uint32_t colours[21][2] = {
        {0x65323232, 0x60767982}, {0x65828282, 0x50E4E8F1}, {0x65D2D2D2, 0xC0CBD2D9}, {0x65FFFFFF, 0x40C7CCDC},
        {0x65D2D2D2, 0x802E313A}, {0x65100E73, 0x80404040}, {0xC8FFFFFF, 0xF0D0D0D0}, {0x65646464, 0xC0646464},
        {0xF00A0A0A, 0xD0161616}, {0xF0828282, 0x3C141414}, {0x6508246B, 0x6C606060}, {0xF0FFFFFF, 0xD0E0E0E0},
        {0x65A5A5A5, 0xF0A5A5A5}, {0x65D2D2D2, 0xF0D2D2D2}, {0xC8000000, 0xF00F2033}, {0xC8FFFFE1, 0xC0CBD2D9},
        {0x65E6E6E6, 0xF0E0E0E0}, {0x65FFFFFF, 0xF0F0F0F0}, {0xC80A0A0A, 0xD0161616}, {0xC8FFFFFF, 0xD0161616},
        {0xC808246B, 0xD0606060},
    };
    const std::int32_t sizes[10][2] = {{14, 14}, {30, 48}, {15, 15}, {18, 18}, {500, 500},
                                       {200, 200}, {80, 80}, {30, 30}, {2, 3}, {0, 2}};
    const wchar_t* const texts[8] = {L"OK", L"Cancel", L"Yes", L"No", L"Close", L"Maximize", L"Minimize", L"Restore"};
    // One list serves the three types. It is not a plain run of numbers: 242 stands at index 4,
    // and 232 appears twice, at 8 and 9, so two icon kinds share a sprite.
    const std::uint32_t icons[23] = {225, 226, 227, 228, 242, 229, 230, 231, 232, 232, 233, 234,
                                     235, 236, 237, 238, 239, 240, 241, 243, 244, 245, 246};
    const std::pair<gui::EGUI_SKIN_TYPE, int> types[] = {
        {gui::EGST_WINDOWS_CLASSIC, 0}, {gui::EGST_WINDOWS_METALLIC, 0}, {gui::EGST_BURNING_SKIN, 1}};
    for (const auto& [type, column] : types) {
        // Names the skin type in failure messages, which would otherwise give only the kind, the
        // same for the three passes.
        SCOPED_TRACE(gui::getSkinTypeNames()[type]);
        const boost::intrusive_ptr<CGUISkin> skin = make(type);
        EXPECT_EQ(skin->getType(), type);
        for (std::uint32_t i = 0; i < 21; ++i)
            EXPECT_EQ(skin->getColor(gui::EGUI_DEFAULT_COLOR(i)), argb(colours[i][column])) << gui::getSkinColorNames()[i];
        for (std::uint32_t i = 0; i < 10; ++i)
            EXPECT_EQ(skin->getSize(gui::EGUI_DEFAULT_SIZE(i)), sizes[i][column]) << gui::getSkinSizeNames()[i];
        for (std::uint32_t i = 0; i < 8; ++i)
            EXPECT_STREQ(skin->getDefaultText(gui::EGUI_DEFAULT_TEXT(i)), texts[i]);
        for (std::uint32_t i = 0; i < 23; ++i)
            EXPECT_EQ(skin->getIcon(gui::EGUI_DEFAULT_ICON(i)), icons[i]) << gui::getSkinIconNames()[i];
    }
    EXPECT_STREQ(gui::getSkinSizeNames()[1], "MenuHeight");
    EXPECT_STREQ(gui::getSkinIconNames()[9], "menuMore");
    // The colour names end with a null after the 21 real entries, so code that walks the list can
    // find its end.
    EXPECT_EQ(gui::getSkinColorNames()[21], nullptr);
}

TEST_F(GUISkinTest, KindsOutOfRange)
{
    const boost::intrusive_ptr<CGUISkin> skin = make(gui::EGST_WINDOWS_CLASSIC);
    // Each number here is one past the last valid kind, for example 21 where colours run from 0 to
    // 20. The setters must ignore them, and the getters below then return fallbacks, not the
    // values passed in.
    skin->setColor(gui::EGUI_DEFAULT_COLOR(21), video::SColor(0xFFFFFFFF));
    skin->setSize(gui::EGUI_DEFAULT_SIZE(10), 7);
    skin->setIcon(gui::EGUI_DEFAULT_ICON(23), 7);
    skin->setDefaultText(gui::EGUI_DEFAULT_TEXT(8), L"Never");
    EXPECT_EQ(skin->getColor(gui::EGUI_DEFAULT_COLOR(21)), video::SColor(0));
    EXPECT_EQ(skin->getSize(gui::EGUI_DEFAULT_SIZE(10)), 0);
    EXPECT_EQ(skin->getIcon(gui::EGUI_DEFAULT_ICON(23)), 0u);
    // Texts fall back to the first entry, "OK", where the other getters give zero, so a caller
    // still gets a readable string.
    EXPECT_STREQ(skin->getDefaultText(gui::EGUI_DEFAULT_TEXT(8)), L"OK");

    const boost::intrusive_ptr<gui::IGUIFont> standard = rig.environment->getBuiltInFont();
    ASSERT_NE(standard, nullptr);
    // With no default font set, asking for another kind gives null. Once the default is set, kinds
    // without a font of their own return it, and so does the number 7.
    EXPECT_EQ(skin->getFont(gui::EGDF_WINDOW), nullptr);
    skin->setFont(standard, gui::EGDF_DEFAULT);
    EXPECT_EQ(skin->getFont(gui::EGDF_WINDOW), standard);
    EXPECT_EQ(skin->getFont(gui::EGUI_DEFAULT_FONT(7)), standard);
    const boost::intrusive_ptr<gui::IGUIFont> other(new gui::CGUIFont(nullptr, "other"));
    skin->setFont(other, gui::EGUI_DEFAULT_FONT(7));
    // Setting font 7 must not land in the default slot, although reading font 7 returns the
    // default. A valid kind then takes its own font and stops falling back.
    EXPECT_EQ(skin->getFont(gui::EGDF_DEFAULT), standard);
    skin->setFont(other, gui::EGDF_MENU);
    EXPECT_EQ(skin->getFont(gui::EGDF_MENU), other);
}

// Channel values worked out by hand in single precision (each channel
// clamped and truncated), so that the factors' exact values show.
TEST_F(GUISkinTest, GradientColourArithmetic)
{
    const float small = CGUISkin::LightFactorSmall, large = CGUISkin::LightFactorLarge;
    std::uint32_t bits[2];
    // The bit patterns are compared because the factors differ from the nearest floats to 0.1 and
    // 0.2 by very little: 0x3DCCCCD0 is three steps above 0x3DCCCCCD, and 0x3E4CCCCC is one below
    // 0x3E4CCCCD. A tolerant float comparison would accept the rounded values too.
    std::memcpy(&bits[0], &small, 4);
    std::memcpy(&bits[1], &large, 4);
    EXPECT_EQ(bits[0], 0x3DCCCCD0u);
    EXPECT_EQ(bits[1], 0x3E4CCCCCu);

    struct Case
    {
        const char* what;
        video::SColor result;
        std::uint32_t expected;
    };
    // Lighten moves each channel, alpha included, toward 255 by the factor. Darken scales the
    // colours down but still raises alpha, and shade moves from the first colour toward the
    // second. With a factor of 4 the last case gives 16 + 224 x 4 = 912, which must clamp to 255
    // and not wrap.
    const Case cases[] = {
        // 240 + 15 x 0.10000002 = 241.5; 240 + 15 x 0.19999999 rounds to 243.
        {"lighten burning window a little", CGUISkin::lighten(argb(0xF0F0F0F0), small), 0xF1F1F1F1},
        {"lighten burning window more", CGUISkin::lighten(argb(0xF0F0F0F0), large), 0xF3F3F3F3},
        // 64 + 191 x 0.1 = 83.1; 128 + 127 x 0.1 = 140.7; 192 + 63 x 0.1 = 198.3.
        {"lighten a colour a little", CGUISkin::lighten(argb(0x4080C0FF), small), 0x538CC6FF},
        {"lighten a colour more", CGUISkin::lighten(argb(0x4080C0FF), large), 0x6699CCFF},
        // 255 - 255 x 0.8 = 51, alpha 200 + 55 x 0.8 = 244.
        {"darken a caption", CGUISkin::darken(argb(0xC8FFFFFF)), 0xF4333333},
        // 200 -> 40, 100 -> 20, 50 -> 10 (9.99... truncated), alpha 128 + 101.6.
        {"darken a colour", CGUISkin::darken(argb(0x80C86432)), 0xE528140A},
        // 210 + (50 - 210) x 0.6 = 114.
        {"shade the classic face", CGUISkin::shade(argb(0x65D2D2D2), argb(0x65323232), 0.6f), 0x65727272},
        // 203 - 85 x 0.6 = 152, 210 - 89 x 0.6 = 156.6, 217 - 87 x 0.6 = 164.8, alpha 192 - 57.6.
        {"shade the burning face", CGUISkin::shade(argb(0xC0CBD2D9), argb(0x60767982), 0.6f), 0x86989CA4},
        {"shades clamp", CGUISkin::shade(argb(0x10101010), argb(0xF0F0F0F0), 4.0f), 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, argb(c.expected)) << c.what;
}

TEST_F(GUISkinTest, ButtonPanes)
{
    const core::recti r(20, 20, 100, 50);
    const boost::intrusive_ptr<CGUISkin> classic = make(gui::EGST_WINDOWS_CLASSIC);
    auto quads = drawn([&] { classic->draw3DButtonPane(nullptr, r, nullptr); });
    ASSERT_EQ(quads.size(), 4u);
    // The pane is painted back to front, and each fill leaves a one pixel edge of those below it.
    // The second stops at 99, 49 and leaves dark shadow on the right and bottom; the third starts
    // at 21, 21 and leaves highlight on the left and top.
    const core::recti rects[4] = {{20, 20, 100, 50}, {20, 20, 99, 49}, {21, 21, 99, 49}, {21, 21, 98, 48}};
    const gui::EGUI_DEFAULT_COLOR kinds[4] = {gui::EGDC_3D_DARK_SHADOW, gui::EGDC_3D_HIGH_LIGHT, gui::EGDC_3D_SHADOW,
                                              gui::EGDC_3D_FACE};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quads[i].destination, rects[i]) << i;
        EXPECT_EQ(corners(quads[i]), flat(classic->getColor(kinds[i]))) << i;
        EXPECT_TRUE(quads[i].isFill());
    }

    // The same colours with a gradient face: the face toward its shade on
    // the right.
    const boost::intrusive_ptr<CGUISkin> metallic = make(gui::EGST_WINDOWS_METALLIC);
    quads = drawn([&] { metallic->draw3DButtonPane(nullptr, r, nullptr); });
    ASSERT_EQ(quads.size(), 4u);
    // The second value is the first moved 0.6 of the way toward 0x65323232: 210 - 160 x 0.6 = 114,
    // or 0x72. Alpha is 0x65 in both and does not change.
    const video::SColor face = argb(0x65D2D2D2), shaded = argb(0x65727272);
    EXPECT_EQ(corners(quads[3]), (std::vector<video::SColor>{face, face, shaded, shaded}));

    quads = drawn([&] { metallic->draw3DButtonPanePressed(nullptr, r, nullptr); });
    ASSERT_EQ(quads.size(), 4u);
    // Pressing puts the highlight in the outermost fill, where the raised pane has its dark
    // shadow. The face then starts at 22, 22 instead of 21, 21 and so sits one pixel further right
    // and down.
    EXPECT_EQ(corners(quads[0]), flat(metallic->getColor(gui::EGDC_3D_HIGH_LIGHT)));
    EXPECT_EQ(quads[3].destination, core::recti(22, 22, 99, 49));

    // "burning" draws a raised button as a sunken pane one pixel larger.
    const boost::intrusive_ptr<CGUISkin> burning = make(gui::EGST_BURNING_SKIN);
    quads = drawn([&] { burning->draw3DButtonPane(nullptr, r, nullptr); });
    ASSERT_EQ(quads.size(), 5u);
    // The rectangle grows by one on each side, from 20, 20, 100, 50 to 19, 19, 101, 51. The last
    // fill is one pixel inside the original, and its colour is 0xF0F0F0F0 lightened a little: 240
    // + 1.5, cut to 241.
    EXPECT_EQ(quads[0].destination, core::recti(19, 19, 101, 51));
    EXPECT_EQ(corners(quads[0]), flat(burning->getColor(gui::EGDC_3D_HIGH_LIGHT)));
    EXPECT_EQ(quads[4].destination, core::recti(21, 21, 99, 49));
    EXPECT_EQ(corners(quads[4]), flat(argb(0xF1F1F1F1)));
}

TEST_F(GUISkinTest, WindowsTabsAndBars)
{
    const boost::intrusive_ptr<CGUISkin> metallic = make(gui::EGST_WINDOWS_METALLIC);
    const video::SColor caption = argb(0xC8FFFFFF);
    core::recti title;
    // The lambda runs before drawn returns, so title is already set when the next line reads it.
    // Both results of one call are checked: the returned title rectangle and the recorded fills.
    auto quads = drawn([&] { title = metallic->draw3DWindowBackground(nullptr, true, caption, core::recti(0, 0, 200, 100), nullptr); });
    EXPECT_EQ(title, core::recti(2, 2, 198, 19));
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_EQ(quads[6].destination, core::recti(1, 1, 198, 98));
    const video::SColor face = metallic->getColor(gui::EGDC_3D_FACE);
    // Only the lower-right corner takes the shadow colour, so the background darkens along the
    // diagonal.
    EXPECT_EQ(corners(quads[6]), (std::vector<video::SColor>{face, face, face, metallic->getColor(gui::EGDC_3D_SHADOW)}));
    const video::SColor dark = argb(0xF4333333);
    EXPECT_EQ(quads[7].destination, title);
    // The title fades downward, from the caption colour to its darkened form: 255 - 255 x 0.8 =
    // 51, or 0x33, with alpha going from 200 to 244.
    EXPECT_EQ(corners(quads[7]), (std::vector<video::SColor>{caption, dark, caption, dark}));

    const boost::intrusive_ptr<CGUISkin> classic = make(gui::EGST_WINDOWS_CLASSIC);
    quads = drawn([&] { classic->draw3DTabBody(nullptr, true, true, core::recti(10, 10, 110, 90), nullptr, -1, 0); });
    ASSERT_EQ(quads.size(), 4u);
    // The body starts 32 below the top of the rectangle. In the next call a tab height of 5 takes
    // 5 + 2 = 7 off the bottom, 90 - 7 = 83, so by the same sum the height of -1 here stands for
    // 30.
    EXPECT_EQ(quads[0].destination, core::recti(10, 42, 11, 90));
    EXPECT_EQ(quads[3].destination, core::recti(11, 42, 109, 89));
    quads = drawn([&] { classic->draw3DTabBody(nullptr, true, false, core::recti(10, 10, 110, 90), nullptr, 5, 1); });
    // Without the background only the three border lines are left. The last argument, 1 instead of
    // 0, moves the strip left free for the tabs from the top to the bottom.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].destination, core::recti(10, 10, 11, 83));

    const boost::intrusive_ptr<CGUISkin> burning = make(gui::EGST_BURNING_SKIN);
    quads = drawn([&] { burning->draw3DToolBar(nullptr, core::recti(0, 0, 50, 20), nullptr); });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].destination, core::recti(0, 0, 50, 20));
    // The colour parts are those of the burning defaults 0xC0CBD2D9 and 0x50E4E8F1, but alpha is
    // forced to 0xF0 in both. Index 1 is the lower-left corner, so the fill changes from top to
    // bottom.
    EXPECT_EQ(quads[1].colors[0], argb(0xF0CBD2D9));
    EXPECT_EQ(quads[1].colors[1], argb(0xF0E4E8F1));
    quads = drawn([&] { burning->draw3DMenuPane(nullptr, core::recti(0, 10, 50, 20), nullptr); });
    ASSERT_EQ(quads.size(), 5u);
    // The top first moves up by 3 and the sunken pane then grows by one on each side, so 10
    // becomes 6 while the bottom goes from 20 to 21.
    EXPECT_EQ(quads[0].destination, core::recti(-1, 6, 51, 21));

    // Without a driver nothing is drawn and the window's rectangle comes back.
    CGUISkin detached(gui::EGST_WINDOWS_CLASSIC, nullptr);
    quads = drawn([&] {
        EXPECT_EQ(detached.draw3DWindowBackground(nullptr, true, caption, core::recti(0, 0, 9, 9), nullptr),
                  core::recti(0, 0, 9, 9));
        detached.draw3DButtonPane(nullptr, core::recti(0, 0, 9, 9), nullptr);
    });
    EXPECT_TRUE(quads.empty());
}

TEST_F(GUISkinTest, IconsAreTheBuiltInFontsSprites)
{
    const gui::IGUISkinPtr skin = rig.environment->getSkin();
    ASSERT_NE(skin->getSpriteBank(), nullptr);
    const core::recti clip(0, 0, 100, 100);
    auto quads = drawn([&] { skin->drawIcon(nullptr, gui::EGDI_CURSOR_UP, core::vector2di(50, 50), 0, 0, false, &clip); });
    ASSERT_EQ(quads.size(), 1u);
    // The sprite is 6 by 9 and is centred with whole-number halves: 50 - 3 = 47 and 50 - 4 = 46.
    // The odd height puts the extra row below the centre, ending at 55.
    EXPECT_EQ(quads[0].destination, core::recti(47, 46, 53, 55));
    EXPECT_EQ(quads[0].colors[0], video::SColor(0, 0, 0, 255));
    EXPECT_TRUE(quads[0].clipped);
    EXPECT_TRUE(drawn([&] { skin->drawIcon(nullptr, gui::EGUI_DEFAULT_ICON(23), core::vector2di(50, 50), 0, 0, false,
                                           nullptr); })
                    .empty());
    // The icon asked for next is a valid one, so only the missing sprite bank can stop it from
    // being drawn.
    skin->setSpriteBank(nullptr);
    EXPECT_TRUE(drawn([&] { skin->drawIcon(nullptr, gui::EGDI_FILE, core::vector2di(5, 5), 0, 0, false, nullptr); })
                    .empty());
}

TEST_F(GUISkinTest, AttributesCarryEverySettingButTheLook)
{
    const boost::intrusive_ptr<CGUISkin> burning = make(gui::EGST_BURNING_SKIN);
    // The default texts and icons are the same in every type tested here, so one of each is
    // changed; otherwise the copy below would match even if they were not carried over.
    burning->setDefaultText(gui::EGDT_WINDOW_CLOSE, L"Shut");
    burning->setIcon(gui::EGDI_FILE, 7);
    io::IAttributesPtr attributes = new io::CAttributes(nullptr);
    burning->serializeAttributes(attributes.get(), nullptr);
    // 21 colours, 10 sizes, 8 texts and 23 icons make 62, which leaves no entry for the type.
    EXPECT_EQ(attributes->getAttributeCount(), 62);

    const boost::intrusive_ptr<CGUISkin> classic = make(gui::EGST_WINDOWS_CLASSIC);
    classic->deserializeAttributes(attributes.get(), nullptr);
    for (std::uint32_t i = 0; i < gui::EGDC_COUNT; ++i)
        EXPECT_EQ(classic->getColor(gui::EGUI_DEFAULT_COLOR(i)), burning->getColor(gui::EGUI_DEFAULT_COLOR(i))) << i;
    for (std::uint32_t i = 0; i < gui::EGDS_COUNT; ++i)
        EXPECT_EQ(classic->getSize(gui::EGUI_DEFAULT_SIZE(i)), burning->getSize(gui::EGUI_DEFAULT_SIZE(i))) << i;
    EXPECT_STREQ(classic->getDefaultText(gui::EGDT_WINDOW_CLOSE), L"Shut");
    EXPECT_EQ(classic->getIcon(gui::EGDI_FILE), 7u);
    // Its type and its flat look stay.
    EXPECT_EQ(classic->getType(), gui::EGST_WINDOWS_CLASSIC);
    const auto quads = drawn([&] { classic->draw3DButtonPane(nullptr, core::recti(0, 0, 30, 20), nullptr); });
    ASSERT_EQ(quads.size(), 4u);
    // A burning pane would have five fills and a metallic one a shaded right side. Four fills with
    // a flat face show that the drawing style was not taken from the attributes.
    EXPECT_EQ(corners(quads[3]), flat(classic->getColor(gui::EGDC_3D_FACE)));

    // A partial set resets what it does not hold.
    io::IAttributesPtr partial = new io::CAttributes(nullptr);
    // Only one entry is present. Numbers and colours that are absent become zero and texts become
    // empty, so a caller who wants to change one setting must pass the full set.
    partial->addInt("MenuHeight", 40, false);
    classic->deserializeAttributes(partial.get(), nullptr);
    EXPECT_EQ(classic->getSize(gui::EGDS_MENU_HEIGHT), 40);
    EXPECT_EQ(classic->getSize(gui::EGDS_BUTTON_HEIGHT), 0);
    EXPECT_EQ(classic->getColor(gui::EGDC_3D_FACE), video::SColor(0));
    EXPECT_STREQ(classic->getDefaultText(gui::EGDT_MSG_BOX_OK), L"");
    EXPECT_EQ(classic->getIcon(gui::EGDI_FILE), 0u);
}

TEST_F(GUISkinTest, TheEnvironmentsSkinAttribute)
{
    gui::CGUIEnvironment& env = *rig.environment;
    const gui::IGUISkinPtr first = env.getSkin();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), gui::EGST_WINDOWS_METALLIC);

    io::IAttributesPtr attributes = new io::CAttributes(nullptr);
    env.serializeAttributes(attributes.get(), nullptr);
    EXPECT_STREQ(attributes->getEnum("Skin"), "windowsMetallic");

    io::IAttributesPtr burning = new io::CAttributes(nullptr);
    burning->addEnum("Skin", "burning", gui::getSkinTypeNames(), false);
    burning->addInt("MenuHeight", 41, false);
    // Moves the root away first, so that the 800 by 600 rectangle checked below proves a reset and
    // not just an untouched position.
    env.setRelativePosition(core::recti(5, 5, 50, 50));
    env.deserializeAttributes(burning.get(), nullptr);
    const gui::IGUISkinPtr replaced = env.getSkin();
    ASSERT_NE(replaced, first);
    EXPECT_EQ(replaced->getType(), gui::EGST_BURNING_SKIN);
    // The same attributes choose the type and fill the new skin. The burning default for this size
    // is 48, so 41 must have come from them.
    EXPECT_EQ(replaced->getSize(gui::EGDS_MENU_HEIGHT), 41);
    // The replacement must receive the built-in font from the environment, since a skin made on
    // its own has none.
    EXPECT_EQ(replaced->getFont(), env.getBuiltInFont());
    EXPECT_EQ(env.getRelativePosition(), core::recti(0, 0, 800, 600));
    EXPECT_EQ(env.getAbsolutePosition(), core::recti(0, 0, 800, 600));

    // The same type keeps the skin; a literal of no skin type keeps it too.
    env.deserializeAttributes(burning.get(), nullptr);
    EXPECT_EQ(env.getSkin(), replaced);
    io::IAttributesPtr unknown = new io::CAttributes(nullptr);
    // Added as a plain string because the name is not in the list of skin types.
    unknown->addString("Skin", "chrome", false);
    env.deserializeAttributes(unknown.get(), nullptr);
    EXPECT_EQ(env.getSkin(), replaced);
}

} // namespace
} // namespace test
} // namespace zanith
