/*
 * Checks that player-arranged HUD controls survive a round trip through a binary file, that
 * unusable files give way to the designed layout, and that the drag editor accepts or refuses a
 * spot correctly. The file tests share a fixture whose save folder starts empty: they change
 * controls or write raw bytes, call save, reset, load or reload on the HUD, then compare both the
 * controls and the bytes on disk. The placement tests build a small layout of their own with known
 * sizes, so every overlap limit can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "hud/CustomLayoutFile.h"
#include "hud/HudLayoutFixture.h"

namespace {

using namespace gametest;

using HudCustomLayoutTest = HudLayoutFixture;

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes untranslated, so the sizes compared below are the true file
    // sizes. A file that cannot be opened gives an empty vector rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Opening for output truncates, so nothing of a longer earlier file remains. The temporary
    // stream is destroyed at the end of this statement, which flushes and closes the file before
    // the HUD reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST_F(HudCustomLayoutTest, EachLayoutIndexAndScreenModeHasItsOwnFileInTheSaveFolder)
{
    EXPECT_EQ(hud->GetCustomLayoutFileName(), (home.Path() / "CustomHud0.bin").string());
    // The name is worked out from the current screen mode and layout index on each call, so
    // changing either takes effect without binding the layout again.
    Menus().m_secondScreen = true;
    EXPECT_EQ(hud->GetCustomLayoutFileName(), (home.Path() / "CustomHudDualScreen0.bin").string());
    Menus().m_secondScreen = false;
    hud->m_layoutIndex = 3;
    EXPECT_EQ(hud->GetCustomLayoutFileName(), (home.Path() / "CustomHud3.bin").string());

    // Without a bound layout no file is named, read or written.
    hud->UnloadLayout();
    EXPECT_EQ(hud->GetLayoutIndex(), -1);
    EXPECT_EQ(hud->m_ctlFire, nullptr);
    EXPECT_EQ(hud->GetCustomLayoutFileName(), "");
    hud->SaveCustomLayout();
    hud->LoadCustomLayout();
    // An empty folder also shows that asking for the names above created no files.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

TEST_F(HudCustomLayoutTest, ASavedLayoutPutsEveryControlBackWhereItWasDragged)
{
    HUDControl* controls[Hud::kCustomControlCount];
    hud->GetCustomControls(controls);
    for (int k = 0; k < Hud::kCustomControlCount; ++k) {
        ASSERT_NE(controls[k], nullptr) << k;
        // Every control gets its own spot, for example k = 3 goes to (30, 297), so records
        // restored in the wrong order or with x and y swapped would be noticed.
        controls[k]->SetPosition(HUDControl::Vector(10.0f * static_cast<float>(k), 300.0f - static_cast<float>(k)));
    }
    float grow = 1.5f;
    hud->m_ctlFire->ScaleBy(grow, true, true);
    hud->SaveCustomLayout();
    const std::string path = hud->GetCustomLayoutFileName();
    const std::vector<std::uint8_t> saved = ReadFile(path);
    // This has to be an ASSERT: it leaves the test before saved[0] could index an empty vector.
    ASSERT_EQ(saved.size(), 224u);
    // The first byte is the format version; the same layout marked 5 is refused in the next test.
    EXPECT_EQ(saved[0], 6);

    // The reset puts them home and unscaled and leaves the file alone.
    hud->ResetCustomLayout();
    EXPECT_EQ(hud->m_ctlFire->m_position, hud->m_ctlFire->m_homePosition);
    EXPECT_FLOAT_EQ(hud->m_ctlFire->m_scale.X, hud->m_ctlFire->m_layoutScale.X);
    EXPECT_EQ(ReadFile(path), saved);

    // Loading only proves something after the reset, since until then the controls still stood
    // where they had been dragged.
    hud->LoadCustomLayout();
    for (int k = 0; k < Hud::kCustomControlCount; ++k)
        EXPECT_EQ(controls[k]->m_position,
                  HUDControl::Vector(10.0f * static_cast<float>(k), 300.0f - static_cast<float>(k)))
            << k;
    // The scale is compared as a ratio to the layout's own scale, so the check holds whatever size
    // the layout gives the button.
    EXPECT_FLOAT_EQ(hud->m_ctlFire->m_scale.X / hud->m_ctlFire->m_layoutScale.X, 1.5f);

    // A layout without the lottery and the shop stores two controls fewer.
    hud->m_ctlLottery = hud->m_ctlMilitaryShop = nullptr;
    hud->SaveCustomLayout();
    // 224 - 200 = 24 bytes for two controls, so each stored control takes 12 bytes and a null one
    // takes none.
    EXPECT_EQ(ReadFile(path).size(), 200u);
}

TEST_F(HudCustomLayoutTest, AFileThatDoesNotFitIsReplacedByTheDesignedPlaces)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> shortFile = CustomLayoutFile(6, 5.0f, 5.0f, 1.0f);
    // One missing float or one extra byte is enough for refusal: the length must match exactly.
    shortFile.resize(shortFile.size() - 4);
    std::vector<std::uint8_t> longFile = CustomLayoutFile(6, 5.0f, 5.0f, 1.0f);
    longFile.push_back(0);
    // NaN makes every ordered comparison false, so a test for "too small or too large" alone would
    // let it through; hence its own cases for position and scale.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"version 5", CustomLayoutFile(5, 5.0f, 5.0f, 1.0f)},
        {"short", shortFile},
        {"long", longFile},
        {"empty", {}},
        {"NaN position", CustomLayoutFile(6, nan, 5.0f, 1.0f)},
        {"infinite position", CustomLayoutFile(6, 5.0f, -inf, 1.0f)},
        {"NaN scale", CustomLayoutFile(6, 5.0f, 5.0f, nan)},
        {"scale above 2", CustomLayoutFile(6, 5.0f, 5.0f, 2.5f)},
        {"scale below a half", CustomLayoutFile(6, 5.0f, 5.0f, 0.25f)},
    };
    const std::string path = hud->GetCustomLayoutFileName();
    // Taken before any file is written, so this is the place the layout itself gives the button.
    const HUDControl::Vector designed = hud->m_ctlFire->m_position;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.bytes);
        // The reload must both refuse the bad file and write a good one over it; each round then
        // overwrites that with the next bad case.
        hud->ReloadLayout();
        EXPECT_EQ(hud->m_ctlFire->m_position, designed);
        EXPECT_FLOAT_EQ(hud->m_ctlFire->m_scale.X, hud->m_ctlFire->m_layoutScale.X);
        const std::vector<std::uint8_t> rewritten = ReadFile(path);
        ASSERT_EQ(rewritten.size(), 224u);
        EXPECT_EQ(rewritten[0], 6);
    }
    // The good file of the same shape is applied on the next bind.
    WriteFile(path, CustomLayoutFile(6, 5.0f, 7.0f, 1.0f));
    hud->ReloadLayout();
    EXPECT_EQ(hud->m_ctlFire->m_position, HUDControl::Vector(5.0f, 7.0f));
}

TEST_F(HudCustomLayoutTest, TheEditorMarksControlsEditableByTheControlScheme)
{
    struct Case
    {
        std::int32_t scheme;
        bool fire, move, camera;
    };
    hud->m_layoutCount = 3;
    // The flags are not cleared between schemes, so each call must also switch off what the
    // previous one set: the move stick is editable under 0, not under 1, and again under 2.
    for (const Case& c : {Case{0, true, true, false}, Case{1, true, false, false}, Case{2, false, true, true}}) {
        SCOPED_TRACE(c.scheme);
        hud->m_layoutIndex = c.scheme;
        hud->SetControlsEditable(true);
        EXPECT_EQ(hud->m_ctlFire->m_editable, c.fire);
        EXPECT_EQ(hud->m_ctlMoveStick->m_editable, c.move);
        EXPECT_EQ(hud->m_ctlCameraStick->m_editable, c.camera);
        EXPECT_TRUE(hud->m_ctlPause->m_editable);
    }
    hud->SetControlsEditable(false);
    EXPECT_FALSE(hud->m_ctlPause->m_editable);
    EXPECT_FALSE(hud->m_ctlMoveStick->m_editable);

    // Edit mode is a separate flag from editable: it reaches the root and its children even though
    // editing was just switched off.
    hud->SetCustomizeMode(true);
    for (const char* name : {"HUD", "Fire", "crouch", "plain", "armor"})
        EXPECT_TRUE(Control(name)->m_editMode) << name;
    EXPECT_TRUE(hud->m_customizeMode);
    hud->SetCustomizeMode(false);
    EXPECT_FALSE(Control("Fire")->m_editMode);
}

// The placement test on controls whose rectangles are their sizes centred
// on their positions.
class HudPlacementTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        HudControlSpec root = Named("root");
        // Appends to root by reference, so every child must be added before Load(root); x and y
        // are the centre of the control.
        const auto child = [&root](const char* name, int width, int height, int x, int y) {
            HudControlSpec spec = Named(name);
            spec.width = width;
            spec.height = height;
            spec.x = x;
            spec.y = y;
            root.children.push_back(spec);
        };
        child("pause", 100, 100, 500, 100);
        child("fire", 80, 40, 0, 0);
        child("crouch", 100, 100, 200, 400);
        child("clickable", 200, 40, 700, 400);
        child("move", 100, 100, 100, 500);
        Load(root);
        hud.m_ctlPause = Control("pause");
        hud.m_ctlFire = Control("fire");
        hud.m_ctlCrouch = Control("crouch");
        hud.m_ctlClickableObject = Control("clickable");
        hud.m_ctlMoveStick = Control("move");
    }
    // Asks about a spot without moving the control: x and y are the proposed centre, and the name
    // tells the HUD which control is being dragged.
    bool Free(HUDControl* dragged, float x, float y, const char* name)
    {
        return hud.IsPlacementFree(dragged->GetRect(), HUDControl::Vector(x, y), name);
    }

    Hud hud;
};

TEST_F(HudPlacementTest, BoxesThatTouchAtOneEdgeOverlap)
{
    // The fire box: 40 - 15 - 7.5 either side of x, 20 - 15 above and below.
    // The pause box starts at 500 - 50 + 30 = 480.
    EXPECT_FALSE(Free(hud.m_ctlFire, 462.5f, 100.0f, "btn_shoot"));
    // 462 + 17.5 = 479.5 stays half a unit short of 480, while 462.5 reaches it exactly and counts
    // as overlap.
    EXPECT_TRUE(Free(hud.m_ctlFire, 462.0f, 100.0f, "btn_shoot"));
    // Vertically: the pause box ends at 150 - 30 = 120, the fire box starts 5 above y.
    EXPECT_FALSE(Free(hud.m_ctlFire, 500.0f, 125.0f, "btn_shoot"));
    // 125.5 - 5 = 120.5 clears the lower edge at 120.
    EXPECT_TRUE(Free(hud.m_ctlFire, 500.0f, 125.5f, "btn_shoot"));
    // A control never blocks itself.
    EXPECT_TRUE(Free(hud.m_ctlPause, 500.0f, 100.0f, "btn_pause"));
}

TEST_F(HudPlacementTest, AHiddenCrouchButtonIsPassedOverButAHiddenClickableButtonIsNot)
{
    // With the crouch button visible the spot is blocked, which shows that hiding it is what frees
    // the same spot below.
    EXPECT_FALSE(Free(hud.m_ctlFire, 200.0f, 400.0f, "btn_shoot"));
    hud.m_ctlCrouch->SetVisible(false);
    EXPECT_TRUE(Free(hud.m_ctlFire, 200.0f, 400.0f, "btn_shoot"));
    hud.m_ctlClickableObject->SetVisible(false);
    EXPECT_FALSE(Free(hud.m_ctlFire, 700.0f, 400.0f, "btn_shoot"));
}

TEST_F(HudPlacementTest, AStickBoxGrowsByAQuarterOfTheStick)
{
    // The crouch box spans 200 +- 35; the dragged stick's box x +- 60, so at
    // 295 the stick touches it where a plain 100-wide control (x +- 35)
    // would not.
    EXPECT_FALSE(Free(hud.m_ctlMoveStick, 295.0f, 400.0f, "thumbStick_left"));
    // 295.5 - 60 = 235.5, just past the crouch box's edge at 235. The 60 is 50 - 15 plus a quarter
    // of 100.
    EXPECT_TRUE(Free(hud.m_ctlMoveStick, 295.5f, 400.0f, "thumbStick_left"));
    // A plain control may come closer: 271 - 35 = 236 is still clear of 235.
    EXPECT_TRUE(Free(hud.m_ctlCrouch, 271.0f, 400.0f, "btn_sprint"));
    // The stick as an obstacle grows too: its box spans 100 +- 60.
    EXPECT_FALSE(Free(hud.m_ctlCrouch, 195.0f, 500.0f, "btn_sprint"));
    // 195.5 - 35 = 160.5 clears the stick's edge at 160; without the growth that edge would lie at
    // 135.
    EXPECT_TRUE(Free(hud.m_ctlCrouch, 195.5f, 500.0f, "btn_sprint"));
}

} // namespace
