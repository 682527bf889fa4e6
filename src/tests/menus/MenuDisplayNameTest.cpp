// The names over allies and the geometry that places them and the markers:
// the screen-to-movie conversion on a 1280 x 720 viewport, the placement on
// screen, at a side and behind the camera, the fade with distance; then the
// names on a HUD movie built as the content tool builds the game's, over a
// level of characters seen through a real camera.

#include "menus/MenuDisplayName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "characters/Character.h"
#include "contentkit/LanguageWriter.h"
#include "contentkit/ObjectivesWriter.h"
#include "hud/HUDEngine.h"
#include "hud/Hud.h"
#include "hud/HUDControlBase.h"
#include "makecontent/HudMovieMaker.h"
#include "menus/MenuManager.h"
#include "records/ObjectivePure.h"
#include "records/RecordReader.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "settings/GameSettings.h"
#include "support/LevelKitCampaign.h"
#include "support/LevelKitCombat.h"
#include "support/LevelSceneFixture.h"
#include "support/LevelKitWeapons.h"
#include "support/MenuTestMovie.h"
#include "vantle/script/FunctionCall.h"
#include "weapons/Objective.h"
#include "zanith/video/CNullDriver.h"

namespace menudisplaynametest {

using zanith::core::vector3df;

// Drives MenuDisplayName in two ways. The placement tests call its geometry on a bare Hud and
// compare numbers. The later tests load a built movie, put characters before a projecting camera,
// call Refresh to bind the clips, then Update, and read the results back from the clips. Names
// need a selection pass, which runs on a timer inside Update, while markers are set, switched on
// and then placed at the next Update. The movie's script methods are replaced by recorders that
// write to static lists, so each fixture empties its list before a test.
constexpr std::int32_t kHudMovie = 5;

// The HUD movie's clips this state drives: the state's clip with the
// clickable label and the lock-on and objective markers below it, and the
// two families of name clips at the root, each with its health bar and
// mask, its name and its shadow.
contentkit::Bytes BuildNamesMovie(std::int32_t singleNames, std::int32_t matchNames)
{
    HudSpec hud;
    hud.movies.push_back({"hud", kHudMovie, 1024, 768});
    // The returned pointer is meant for use before the next add, since push_back may move the
    // stored clips. Each caller that keeps it fills in the text fields first and only then adds
    // the children.
    const auto add = [&hud](const std::string& id, const std::string& name, const std::string& parent) {
        HudSpec::Clip clip;
        clip.id = id;
        clip.name = name;
        clip.movie = "hud";
        clip.parent = parent;
        clip.rects.push_back({0, 0, 10, 10, {{255, 255, 255, 255}}});
        hud.clips.push_back(clip);
        return &hud.clips.back();
    };
    add("state", "ALLIESNAME", "");
    HudSpec::Clip* weapon = add("weaponName", "weaponName", "state");
    weapon->hasText = true;
    weapon->text = "Open";
    for (std::int32_t i = 0; i < 3; ++i)
        add("lock" + std::to_string(i), "lockOnTarget" + std::to_string(i), "state");
    for (std::int32_t i = 0; i < 5; ++i)
        add("target" + std::to_string(i), "displayTarget" + std::to_string(i), "state");
    // Clip ids have to differ across the whole movie, so the children's ids carry the prefix and
    // number, while their names repeat under each parent. The ninth match name thus has the id
    // "allyNameMulti9mask" for a clip reached as "allyNameMulti9.HealthBar.mask". These clips
    // count from 1, the lock-on and objective markers from 0.
    const auto family = [&](const std::string& prefix, std::int32_t count) {
        for (std::int32_t i = 1; i <= count; ++i) {
            const std::string id = prefix + std::to_string(i);
            HudSpec::Clip* name = add(id, id, "");
            name->hasText = true;
            name->textName = "text_name";
            name->textBox = {0, 0, 200, 20, {{255, 255, 255, 255}}};
            add(id + "bar", "HealthBar", id);
            add(id + "mask", "mask", id + "bar");
            HudSpec::Clip* shadow = add(id + "shadow", "shadow", id);
            shadow->hasText = true;
            shadow->text = "shade";
            shadow->textName = "text_name_shadow";
        }
    };
    family("allyName", singleNames);
    family("allyNameMulti", matchNames);
    return HudMovieMaker::BuildMovie(hud, "hud");
}

// The menu pack's clickable labels: the second is missing, the fourth is
// longer than the label holds.
std::string ClickableTexts()
{
    // Each character is two bytes in UTF-8, so this entry alone is 2000 bytes. A cut at an odd
    // place would split a character, which is what the label test looks for. The entry after it,
    // "late", shows whether anything is still added once the label is full.
    std::string long_;
    for (int i = 0; i < 1000; ++i)
        long_ += "\xc3\xa9";
    const contentkit::Bytes bytes = contentkit::BuildLanguageFile(
        {{"Menu", {{"Clickable_1", "Opens"}, {"Clickable_3", "Use"}, {"Clickable_4", long_}, {"Clickable_5", "late"}}}});
    return std::string(bytes.begin(), bytes.end());
}

// ---- Placement alone: a HUD of 1024 x 768 over a 1280 x 720 viewport.
class MarkerPlacementTest : public testing::Test
{
protected:
    // The design size and viewport give the factors the tests below rely on: 1024 / 1280 = 0.8
    // across and 768 / 720 = 1.0666667 down.
    void SetUp() override
    {
        hud.m_designWidth = 1024;
        hud.m_designHeight = 768;
        app.SetViewport(zanith::core::recti(0, 0, 1280, 720));
    }

    gametest::TestApplication app;
    // Declared before the names, which hold its address: members are built in this order and
    // destroyed in reverse, so the HUD outlives its user.
    Hud hud;
    MenuDisplayName names{&hud};
};

// ScreenToMovie changes its two arguments in place. Both axes end up scaled by the larger of the
// two factors, which keeps the picture's proportions: 640 x 1.0666667 = 682.6667 and 360 x
// 1.0666667 = 384.
TEST_F(MarkerPlacementTest, ScreenPointsBecomeMovieUnitsByTheViewportOfTheirCall)
{
    // rW = 0.8 < rH = 1.0666667: the horizontal factor takes the aspect.
    float x = 640.0f, y = 360.0f;
    names.ScreenToMovie(x, y);
    EXPECT_NEAR(x, 682.6667f, 1e-3f);
    EXPECT_NEAR(y, 384.0f, 1e-3f);

    // A resized window: the factors follow the new viewport.
    app.SetViewport(zanith::core::recti(0, 0, 1024, 1024));
    // On a square viewport the factors are 1024 / 1024 = 1 across and 768 / 1024 = 0.75 down. The
    // larger is now 1, so 512 stays 512 on both axes; the expected 384 x 1.3333334 is that same
    // 512, written as the vertical factor corrected by 1 / 0.75.
    x = 512.0f;
    y = 512.0f;
    names.ScreenToMovie(x, y);
    EXPECT_NEAR(x, 512.0f, 1e-3f) << "rW = 1 > rH = 0.75: the vertical factor";
    EXPECT_NEAR(y, 384.0f * 1.3333334f, 1e-3f);

    // No viewport: nothing to convert for, and nothing poisoned.
    app.SetViewport(zanith::core::recti());
    // An empty viewport has a width and height of zero, which would be divisors in the factors.
    // The point has to come back exactly as it went in, hence the exact comparison.
    x = 10.0f;
    y = 20.0f;
    names.ScreenToMovie(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
    // With the viewport restored the first result must return, which shows that the empty one left
    // no stale factor behind.
    app.SetViewport(zanith::core::recti(0, 0, 1280, 720));
    x = 640.0f;
    y = 360.0f;
    names.ScreenToMovie(x, y);
    EXPECT_NEAR(x, 682.6667f, 1e-3f);
}

// PlaceOnScreen leaves x alone and blends y towards the middle, 360, inside a band at either side.
// At x = 25 the point is half way into the 50 pixel band, so y = (100 + 360) / 2 = 230 and the
// frame is 5. The left band's frames run from 0 up to 10 at the border; the right band's come down
// from 40 to 30, so 1255 gives 35. Outside the bands the frame is 0.
TEST_F(MarkerPlacementTest, OnScreenMarkersSlideToTheMiddleNearTheSides)
{
    struct Case
    {
        // The point handed in, then the screen position and arrow frame expected back.
        float px, py;
        float x, y;
        std::int32_t frame;
    };
    // No margins without a second screen: L = 50; the right band starts at
    // 1280 - 50.
    const Case cases[] = {
        {50.0f, 100.0f, 50.0f, 100.0f, 0},   // at L: no arrow, y kept
        {0.0f, 100.0f, 0.0f, 360.0f, 10},    // at mX: fully left, the middle
        {25.0f, 100.0f, 25.0f, 230.0f, 5},   // half way
        {1280.0f, 700.0f, 1280.0f, 360.0f, 30},
        {1255.0f, 700.0f, 1255.0f, 530.0f, 35},
        {1229.0f, 700.0f, 1229.0f, 700.0f, 0},
        {600.0f, 900.0f, 600.0f, 720.0f, 0},  // kept above the bottom
        {600.0f, -40.0f, 600.0f, 0.0f, 0},    // and below the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + " " + std::to_string(c.py));
        MenuDisplayName::MarkerPlacement placed;
        names.PlaceOnScreen(placed, c.px, c.py, 0, 0);
        EXPECT_FLOAT_EQ(placed.m_screenX, c.x);
        EXPECT_NEAR(placed.m_screenY, c.y, 1e-3f);
        EXPECT_EQ(placed.m_edgeFrame, c.frame);
        // Converts the screen position that was really placed, not the table's y, which is only
        // matched to a thousandth. The movie coordinates can then be compared to within float
        // rounding.
        float mx = c.x, my = placed.m_screenY;
        names.ScreenToMovie(mx, my);
        EXPECT_FLOAT_EQ(placed.m_movieX, mx);
        EXPECT_FLOAT_EQ(placed.m_movieY, my);
    }
    // The margin shifts the band: a carried objective (yMargin 7) is held
    // 7 pixels higher and its band grows by as much.
    MenuDisplayName::MarkerPlacement carried;
    // Both results fit a y that is first held to 0 to 720 and then raised by the margin: 719
    // becomes 712, and -20 becomes 0 and then -7. A carried marker may therefore sit above the top
    // edge by its margin.
    names.PlaceOnScreen(carried, 600.0f, 719.0f, 0, 7);
    EXPECT_FLOAT_EQ(carried.m_screenY, 712.0f);
    names.PlaceOnScreen(carried, 600.0f, -20.0f, 0, 7);
    EXPECT_FLOAT_EQ(carried.m_screenY, -7.0f);
}

TEST_F(MarkerPlacementTest, MarkersOffASideWaitAtItsMiddle)
{
    for (const float px : {-500.0f, -1.0f, 0.0f, 1280.0f, 5000.0f}) {
        MenuDisplayName::MarkerPlacement placed;
        names.PlaceAtSide(placed, px, 33.0f);
        // With no margin the side is chosen by the sign alone: 0 itself already counts as right.
        // The y handed in, 33, has no effect. Frames 10 and 30 are the ones PlaceOnScreen reaches
        // at the two borders, so the arrow does not jump when a marker slides off a side.
        const bool left = px < 0.0f;
        EXPECT_EQ(placed.m_screenX, left ? 0.0f : 1280.0f) << px;
        EXPECT_EQ(placed.m_screenY, 360.0f) << px;
        EXPECT_EQ(placed.m_edgeFrame, left ? 10 : 30) << px;
    }
}

// PlaceAtHeading turns an angle from the view direction into a point on the border. Positive
// angles go to the left, negative ones to the right. Up to 90 degrees the marker waits at the
// side's middle, from 90 to 135 it slides down to the corner, and from 135 to 180 it runs along
// the bottom to the centre.
TEST_F(MarkerPlacementTest, MarkersBehindTheCameraGoRoundTheBorder)
{
    struct Case
    {
        float diff;
        float x, y;
        std::int32_t frame;
    };
    // The factor 0.022222223 is 1 / 45, the share of a 45 degree stretch for each degree. At 100
    // degrees this gives 1 + 10 / 45 = 1.2222, so y = 440, a little below the middle. The -100
    // case reaches the same height by the mirrored formula, 2 - 35 / 45.
    const float k100 = 1.0f + (100.0f - 90.0f) * 0.022222223f;
    const Case cases[] = {
        {100.0f, 0.0f, k100 * 360.0f, 10},
        {60.0f, 0.0f, 360.0f, 10},
        {135.0f, 0.0f, 720.0f, 15},
        {180.0f, 640.0f, 720.0f, 20},
        {-100.0f, 1280.0f, (2.0f - 35.0f * 0.022222223f) * 360.0f, 30},
        {-30.0f, 1280.0f, 360.0f, 30},
        {-180.0f, 640.0f, 720.0f, 20},
        // Beyond half a turn the other way round.
        {200.0f, 1280.0f - (1.0f - 20.0f * 0.022222223f) * 640.0f, 720.0f, 20},
        {-200.0f, (160.0f - 135.0f) * 0.022222223f * 640.0f, 720.0f, 20},
    };
    // The two cases past half a turn must land where the shorter way round would: 200 degrees is
    // -160, in the right half at x = 924.4, and -200 is 160, in the left half at x = 355.6. No
    // wrapping by the caller is needed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diff);
        MenuDisplayName::MarkerPlacement placed;
        names.PlaceAtHeading(placed, c.diff);
        EXPECT_NEAR(placed.m_screenX, c.x, 1e-3f);
        EXPECT_NEAR(placed.m_screenY, c.y, 1e-3f);
        EXPECT_EQ(placed.m_edgeFrame, c.frame);
    }
    // The headings of the ground plane, in degrees.
    EXPECT_DOUBLE_EQ(MenuDisplayName::Heading(1.0f, 0.0f), 0.0);
    EXPECT_DOUBLE_EQ(MenuDisplayName::Heading(-1.0f, 0.0f), 180.0);
    // The second component counts backwards, so (0, -1) is a quarter turn and (0, 1) three
    // quarters. Results run from 0 up to 360 and are not negative: (1, 1) gives 315, not -45.
    EXPECT_DOUBLE_EQ(MenuDisplayName::Heading(0.0f, -1.0f), 90.0);
    EXPECT_DOUBLE_EQ(MenuDisplayName::Heading(0.0f, 1.0f), 270.0);
    EXPECT_NEAR(MenuDisplayName::Heading(1.0f, -1.0f), 45.0, 1e-9);
    EXPECT_NEAR(MenuDisplayName::Heading(-1.0f, -1.0f), 135.0, 1e-9);
    EXPECT_NEAR(MenuDisplayName::Heading(-1.0f, 1.0f), 225.0, 1e-9);
    EXPECT_NEAR(MenuDisplayName::Heading(1.0f, 1.0f), 315.0, 1e-9);
}

TEST_F(MarkerPlacementTest, EveryPlacementLiesInsideTheMarkerArea)
{
    // The sweep goes beyond a full turn both ways, so it also covers differences of two headings
    // that nobody has wrapped. The step of 7.25 is exact in binary, which keeps the loop free of
    // rounding drift.
    for (float diff = -400.0f; diff <= 400.0f; diff += 7.25f) {
        MenuDisplayName::MarkerPlacement placed;
        names.PlaceAtHeading(placed, diff);
        EXPECT_TRUE(placed.m_screenX >= 0.0f && placed.m_screenX <= 1280.0f) << diff;
        EXPECT_TRUE(placed.m_screenY >= 0.0f && placed.m_screenY <= 720.0f) << diff;
        EXPECT_TRUE(placed.m_edgeFrame >= 10 && placed.m_edgeFrame <= 30) << diff;
    }
    // Starts just inside the left border and takes heights far above and below the screen, so the
    // clamp is met at both ends. Frames may reach 40 here because the right band counts down from
    // 40, whereas the border placement above stays within 10 to 30.
    for (float px = 0.5f; px < 1280.0f; px += 13.0f)
        for (float py = -300.0f; py < 1000.0f; py += 97.0f) {
            MenuDisplayName::MarkerPlacement placed;
            names.PlaceOnScreen(placed, px, py, 0, 0);
            EXPECT_TRUE(placed.m_screenY >= 0.0f && placed.m_screenY <= 720.0f) << px << " " << py;
            EXPECT_TRUE(placed.m_edgeFrame >= 0 && placed.m_edgeFrame <= 40) << px;
        }
}

TEST_F(MarkerPlacementTest, ASecondScreenKeepsTwoPercentMargins)
{
    // The names are not given this manager; that it exists is enough for GetMarkerArea to read its
    // second-screen settings.
    MenuManager menus;
    boost::intrusive_ptr<zanith::video::CNullDriver> driver(
        new zanith::video::CNullDriver(static_cast<zanith::IDevice*>(nullptr)));
    // The driver is held by the local pointer while the application only gets its raw address, so
    // that address is taken away again before the test ends.
    app.m_driver = driver.get();
    driver->setSecondaryScreenSize(1920, 1080);
    menus.m_secondScreen = true;
    menus.m_secondScreenScale = 0.5f;
    // The area is the second screen's size times the scale: 1920 x 0.5 = 960 and 1080 x 0.5 = 540.
    // Two percent of those are 19.2 and 10.8, and the margins drop the fraction: 19 and 10.
    const MenuDisplayName::MarkerArea area = names.GetMarkerArea();
    EXPECT_EQ(area.width, 960);
    EXPECT_EQ(area.height, 540);
    EXPECT_EQ(area.marginX, 19);
    EXPECT_EQ(area.marginY, 10);
    MenuDisplayName::MarkerPlacement placed;
    // The side is judged against the margin, not against zero: x = 5 is on the screen but left of
    // 19, so the marker goes to the left and rests at 19. The bottom in the same way is 540 - 10 =
    // 530.
    names.PlaceAtSide(placed, 5.0f, 0.0f);
    EXPECT_EQ(placed.m_screenX, 19.0f);
    names.PlaceAtHeading(placed, 180.0f);
    EXPECT_EQ(placed.m_screenY, 530.0f) << "the bottom kept above its margin";
    app.m_driver = nullptr;
}

// Alpha runs from 1.0 near to 0.4 far and is linear in the squared distance. The half-way point is
// therefore about 1904 units, the root of 3,625,000, where alpha is (1.0 + 0.4) / 2 = 0.7. The
// tests count 100 units as a metre.
TEST_F(MarkerPlacementTest, MarkersFadeWithTheSquaredDistance)
{
    gametest::CombatLevel level;
    level.gameplay.m_world = &level.world;
    Character* player = level.AddPlayer({0, 0, 0});
    Character* other = level.AddCharacter("Other", 1, {0, 0, 0});
    struct Case
    {
        float distance;
        float alpha;
    };
    // 5 m, 30 m, and d² = 3,625,000 half way between the two bounds.
    for (const Case& c : {Case{500.0f, 1.0f}, Case{3000.0f, 0.4f}, Case{std::sqrt(3625000.0f), 0.7f}}) {
        other->m_position = player->m_position + vector3df(c.distance, 0, 0);
        EXPECT_FLOAT_EQ(names.GetDistanceAlpha(other), c.alpha) << c.distance;
    }
    // With equal bounds the width of the fade is zero, and the blend would divide by it. Such a
    // range has to act as a plain step that gives the far value.
    names.m_fadeFarSq = names.m_fadeNearSq;
    other->m_position = vector3df(1000.0f, 0, 0);
    EXPECT_FLOAT_EQ(names.GetDistanceAlpha(other), 0.4f) << "bounds that meet divide by nothing";
    level.gameplay.m_world = nullptr;
}

// ---- Names on the built HUD movie, over a level seen through a camera at
// the player's eyes looking along +z on a 1280 x 720 screen.
class NamesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        // The list is static and outlives a test, so calls recorded by an earlier test would
        // otherwise still be in it.
        s_icons.clear();
        level.hud.m_designWidth = 1024;
        level.hud.m_designHeight = 768;
        level.gameplay.m_world = &level.world;
        Application::s_screenOverride = true;
        Application::s_screenOverrideSize[0] = 1280;
        Application::s_screenOverrideSize[1] = 720;
        // The qualified name calls CustomSceneManager's own projection directly, without dispatch
        // to an override, so this hook cannot lead back into itself. The result is cut to whole
        // pixels, and out is read only after a successful projection, since it holds nothing
        // before.
        level.rooms.scene.m_projection = [this](const vector3df& p, std::int32_t& x, std::int32_t& y) {
            float out[2];
            if (!level.rooms.scene.CustomSceneManager::ProjectToScreen(p, out, true))
                return false;
            x = static_cast<std::int32_t>(out[0]);
            y = static_cast<std::int32_t>(out[1]);
            return true;
        };
        player = level.AddPlayer({0, 0, 0});
        // Turns the player to the direction the camera looks in, so that both agree on what lies
        // ahead.
        player->m_rotation.Y = Application::DirectionToAngles(vector3df(0, 0, 1)).Y;
        player->m_team = 0;
        camera = gametest::PlaceCamera(level.rooms.scene, {0, 0, 0});
        level.hud.SetPlayer(player);
        // The movie is loaded before the state is made and added under the same index, because the
        // state's clips are looked up in that movie.
        menus.LoadMovie(kHudMovie, false, true, false, false);
        level.hud.m_hudMovieIndex = kHudMovie;
        names = new MenuDisplayName(&level.hud);
        menus.AddState(static_cast<MenuBase*>(names), kHudMovie);
        // The served files run an application of their own: its viewport
        // is the screen.
        ASSERT_NE(Application::s_instance, nullptr);
        Application::s_instance->SetViewport(zanith::core::recti(0, 0, 1280, 720));
        // One loop serves both families. The single-player family has only five clips in the
        // movie, so its numbers 6 to 9 come back invalid and are skipped.
        for (const char* family : {"allyName%d", "allyNameMulti%d"})
            for (std::int32_t i = 1; i <= 9; ++i) {
                char name[32];
                std::snprintf(name, sizeof(name), family, i);
                vantle::CharacterHandle clip = Clip(name);
                if (!clip.isValid())
                    continue;
                vantle::ASValue recorder;
                // The recorder captures nothing and finds its clip through the call's this
                // pointer. That is why it writes to a static list. It notes the clip's name and
                // the first argument, or -1 when the movie method was called without one.
                recorder.setCppFunction([](const vantle::FunctionCall& fn) {
                    const auto* self = static_cast<vantle::Character*>(fn.thisPtr);
                    s_icons.push_back(std::string(self ? self->getName().c_str() : "?") + " " +
                                      std::to_string(fn.nargs > 0 ? static_cast<int>(fn.arg(0).toNumber()) : -1));
                });
                clip.setMember(vantle::String("setHUDPlayerIcon"), recorder);
            }
    }
    // The screen override and the cutscene mark are static and would reach the next test. The
    // descriptor is declared after the level and so is destroyed first; gameplay must let go of
    // its address before that.
    void TearDown() override
    {
        Application::s_screenOverride = false;
        level.gameplay.m_world = nullptr;
        level.gameplay.m_levelDescriptor = nullptr;
        level.gameplay.m_synchronizer = nullptr;
        level.hud.m_flashAlpha = 0.0f;
        Hud::s_playerInCutscene = false;
        gametest::RemoveCamera(level.rooms.scene);
    }

    // A level of the kind: the descriptor's multiplayer mark sizes the
    // pool and picks the clip family.
    void Level(bool match)
    {
        // Assigning frees the descriptor of an earlier call, so gameplay's pointer has to be
        // renewed straight away. The tests call Refresh afterwards, which is what makes the names
        // take up the new kind of level.
        descriptor = gametest::MakeWorldDescriptor({{96, match ? 1 : 0}});
        level.gameplay.m_levelDescriptor = descriptor.get();
    }
    // A character of the faction, its eyes at the point, the whole screen
    // its rectangle (the reticle is on it) unless the test says otherwise.
    gametest::TargetDouble* Add(const std::string& name, std::int32_t faction, const vector3df& at,
                                std::int32_t team = 0)
    {
        gametest::CharacterFields fields;
        fields.words[Structs::Character::kFaction] = faction;
        gametest::TargetDouble* c = level.AddZoneTarget(name, at, fields);
        c->screenRect = zanith::core::rect<std::int32_t>(-100000, -100000, 100000, 100000);
        // The character keeps only a raw pointer to its head, so the vector owns the node; growing
        // the vector moves the pointers, not the nodes. The head is set back by kEyeForward so
        // that the eyes land on the given point. The absolute position is updated by hand, as no
        // scene pass does it here. A test that moves a character must move this head as well.
        heads.push_back(zanith::scene::ISceneNode::Ptr(new zanith::scene::CEmptySceneNode(-1)));
        heads.back()->setPosition(at - vector3df(Character::kEyeForward, 0, 0));
        heads.back()->updateAbsolutePosition();
        c->headBone = heads.back().get();
        c->m_team = team;
        c->SetHealth(100.0f);
        return c;
    }
    // Frames of the given length; the first selection pass comes once 75
    // ms have gone by.
    void Frames(std::int32_t count, std::int32_t ms = 16)
    {
        for (std::int32_t i = 0; i < count; ++i)
            names->Update(ms);
    }
    // Puts the timer at its period so that the next Update runs a selection pass at once. That
    // Update's own 16 ms are counted afterwards, so a test continues with 16 on the clock, not 0.
    void Select()
    {
        names->m_selectTimer = names->m_selectPeriod;
        names->Update(16);
    }
    vantle::CharacterHandle Clip(const std::string& path) { return menus.GetMovie(kHudMovie)->Player()->find(path.c_str()); }
    // The names that show, by clip.
    std::vector<std::string> Shown(const char* family, std::int32_t count)
    {
        // Gives clip name and HTML text in clip order, so an expected list also pins down which
        // widget a name took. Match names appear here with their font tag.
        std::vector<std::string> shown;
        for (std::int32_t i = 1; i <= count; ++i) {
            const std::string clip = family + std::to_string(i);
            if (Clip(clip).isVisible())
                shown.push_back(clip + " " + Clip(clip + ".text_name").getHtmlText().c_str());
        }
        return shown;
    }
    // Where the camera projects a point, in movie units of the 1024 x 768
    // HUD on the 1280 x 720 viewport.
    std::pair<float, float> MovieAt(const vector3df& point)
    {
        // Repeats the conversion with fixed factors instead of calling ScreenToMovie, so a fault
        // there cannot hide itself. Across, 0.8 x (1.0666667 / 0.8) comes to the same factor as
        // down.
        float out[2] = {};
        EXPECT_TRUE(level.rooms.scene.CustomSceneManager::ProjectToScreen(point, out, true));
        return {out[0] * 0.8f * (1.0666667f / 0.8f), out[1] * 1.0666667f};
    }

    // The level's stand-in scope first: it resets the resources that the
    // files then serve.
    gametest::CombatLevel level;
    gametest::MenuTestFiles files{{{kHudMovie, BuildNamesMovie(5, 9)}}, {{"text_en_lang", ClickableTexts()}}};
    MenuManager menus{nullptr, true};
    std::unique_ptr<Structs::WorldDescriptor> descriptor;
    std::vector<zanith::scene::ISceneNode::Ptr> heads;
    Character* player = nullptr;
    zanith::scene::ICameraSceneNode* camera = nullptr;
    MenuDisplayName* names = nullptr;
    static inline std::vector<std::string> s_icons;
};

// The clips are shown first so that their being hidden afterwards must be Refresh's work. Widgets
// count from 0 and clips from 1, so widget 8 holds clip 9. A character with an empty display name
// still gets a record.
TEST_F(NamesTest, RefreshBindsTheLevelsFamilyAndHidesTheRest)
{
    Level(true);
    Add("Rook", 1, {0, 0, 1000});
    Add("Nameless", 1, {0, 0, 1200})->SetDisplayName("");
    for (const char* clip : {"allyName1", "allyNameMulti1", "ALLIESNAME.weaponName", "ALLIESNAME.lockOnTarget2"})
        Clip(clip).setVisible(true);
    names->Refresh(&level.world);
    EXPECT_EQ(names->m_widgetCount, 9);
    EXPECT_FALSE(Clip("allyName1").isVisible()) << "the other family";
    EXPECT_FALSE(Clip("allyNameMulti1").isVisible());
    EXPECT_FALSE(Clip("ALLIESNAME.weaponName").isVisible());
    EXPECT_FALSE(Clip("ALLIESNAME.lockOnTarget2").isVisible());
    ASSERT_NE(names->GetWidgets(), nullptr);
    EXPECT_TRUE(names->GetWidgets()[8].m_clip == Clip("allyNameMulti9"));
    EXPECT_TRUE(names->GetWidgets()[8].m_healthMask == Clip("allyNameMulti9.HealthBar.mask"));
    // The player never gets a record.
    std::vector<std::string> records;
    for (const MenuDisplayName::AllyName& ally : names->GetAllies())
        records.push_back(ally.m_character->GetName());
    EXPECT_EQ(records, (std::vector<std::string>{"Rook", "Nameless"}));
}

// Both characters are allies, and Bishop is the nearer one. Only Rook shows, since in single
// player the reticle must be on the character.
TEST_F(NamesTest, InSinglePlayerTheNameUnderTheReticleShowsBesideIt)
{
    Level(false);
    Add("Rook", 1, {0, 0, 3000});
    gametest::TargetDouble* aside = Add("Bishop", 1, {0, 0, 2000});
    aside->onScreen = false;
    names->Refresh(&level.world);
    EXPECT_EQ(names->m_widgetCount, 5);
    // The clock is tested before a frame's time is added. After four frames it stands at 64; the
    // fifth still sees 64 and leaves 80, and the sixth sees 80 and selects.
    Frames(4);
    EXPECT_TRUE(Shown("allyName", 5).empty()) << "no selection before 75 ms";
    Frames(2);
    EXPECT_EQ(Shown("allyName", 5), (std::vector<std::string>{"allyName1 Rook"}));
    EXPECT_TRUE(level.hud.m_reticleOnFriend);
    // The screen's middle in movie units, 20 right and 20 up.
    const vantle::Point at = Clip("allyName1").getPosition();
    // Rook's eyes are straight ahead, so they project to pixel 640, 360, which is 682.6667, 384 in
    // movie units. The name stands 20 units right of that and 20 higher.
    EXPECT_NEAR(at.x, 682.6667f + 20.0f, 0.01f);
    EXPECT_NEAR(at.y, 384.0f - 20.0f, 0.01f);
}

TEST_F(NamesTest, AimingDownTheSightsHidesNamesOnlyInSinglePlayer)
{
    auto rifle = std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    gametest::HandWeapon(player, rifle.get());
    Add("Rook", 1, {0, 0, 3000});
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "a match" : "single player");
        Level(match);
        names->Refresh(&level.world);
        const char* family = match ? "allyNameMulti" : "allyName";
        // The second round starts with the sight still set by the first, so it is taken away to
        // have the name showing before the player aims.
        rifle->m_aimCamera = nullptr;
        Select();
        ASSERT_EQ(Shown(family, 5).size(), 1u);
        // The scene's camera becomes the rifle's sight.
        rifle->m_world = &level.world;
        rifle->m_aimCamera = camera;
        level.rooms.scene.SetActiveCamera(CustomSceneManager::CameraPtr(camera));
        ASSERT_TRUE(player->IsAimingDownSights());
        Select();
        EXPECT_EQ(Shown(family, 5).size(), match ? 1u : 0u);
    }
    // The rifle belongs to this test and is destroyed at its end, before the player, so it has to
    // leave the player's hands first.
    rifle->m_aimCamera = nullptr;
    gametest::HandWeapon(player, nullptr);
}

TEST_F(NamesTest, FlashAndCutscenesHideEveryNameAtTheNextFrame)
{
    Level(false);
    Add("Rook", 1, {0, 0, 3000});
    names->Refresh(&level.world);
    Select();
    ASSERT_EQ(Shown("allyName", 5).size(), 1u);
    level.hud.m_flashAlpha = 255.0f;
    // One millisecond is too short for a selection pass, so the name can only go by the check made
    // at each frame. At 255 the flash hides the names; at 254 it no longer does, but a new
    // selection is needed to bring them back.
    names->Update(1);
    EXPECT_TRUE(Shown("allyName", 5).empty());
    EXPECT_FALSE(level.hud.m_reticleOnFriend);
    level.hud.m_flashAlpha = 254.0f;
    Select();
    ASSERT_EQ(Shown("allyName", 5).size(), 1u);
    Hud::s_playerInCutscene = true;
    names->Update(1);
    EXPECT_TRUE(Shown("allyName", 5).empty());
    EXPECT_FALSE(level.hud.m_reticleOnFriend);
}

// Traced from Select, which leaves 16 on the clock: three frames make 64, the fourth sees 64 and
// leaves 80, and the fifth sees 80 and runs the pass. Until then Rook keeps its name, although the
// reticle has left it.
TEST_F(NamesTest, TheSelectionRunsAtMostEvery75Milliseconds)
{
    Level(false);
    gametest::TargetDouble* rook = Add("Rook", 1, {0, 0, 3000});
    names->Refresh(&level.world);
    Select();
    ASSERT_EQ(Shown("allyName", 5).size(), 1u);
    rook->onScreen = false;
    Frames(3);
    EXPECT_EQ(Shown("allyName", 5).size(), 1u) << "48 ms: still the last choice";
    Frames(1);
    EXPECT_EQ(Shown("allyName", 5).size(), 1u) << "64 ms; 80 on the clock, chosen at the next frame";
    Frames(1);
    EXPECT_TRUE(Shown("allyName", 5).empty());
}

// In a match an ally is named without the reticle, here at 30 metres. An enemy needs a reason: at
// 900 units nearness is enough, while at 1100 it takes the reticle or the far-name bit. The
// distance bound lies between those two.
TEST_F(NamesTest, InAMatchAlliesAndNearOrMarkedEnemiesAreNamed)
{
    Level(true);
    Add("Ally", 1, {-300, 0, 3000}, 0)->onScreen = false;
    gametest::TargetDouble* enemy = Add("Enemy", 2, {0, 0, 900}, 1);
    enemy->onScreen = false;
    names->Refresh(&level.world);
    Select();
    EXPECT_EQ(Shown("allyNameMulti", 9), (std::vector<std::string>{"allyNameMulti1 <font color=''>Ally</font>",
                                                                    "allyNameMulti2 <font color=''>Enemy</font>"}))
        << "no string table: the default colours are empty";

    struct Case
    {
        const char* what;
        std::function<void()> mark;
        bool named;
    };
    const Case cases[] = {
        {"11 m", [] {}, false},
        {"11 m, the reticle on it", [enemy] { enemy->onScreen = true; }, true},
        {"11 m, the far-name bit", [enemy] { enemy->m_flags |= GameObject::kFlagRemotePlayer; }, true},
    };
    // The eyes follow the head node, not the character's position, so both are moved to the same
    // place.
    enemy->m_position = {0, 0, 1100};
    enemy->headBone->setPosition(enemy->m_position - vector3df(Character::kEyeForward, 0, 0));
    enemy->headBone->updateAbsolutePosition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both marks before each case applies its own, so that no case is named because of
        // the one before.
        enemy->onScreen = false;
        enemy->m_flags &= ~GameObject::kFlagRemotePlayer;
        c.mark();
        Select();
        const std::vector<std::string> shown = Shown("allyNameMulti", 9);
        EXPECT_EQ(std::find_if(shown.begin(), shown.end(),
                               [](const std::string& s) { return s.find("Enemy") != std::string::npos; }) !=
                      shown.end(),
                  c.named);
    }
}

TEST_F(NamesTest, AMatchNameFloatsOverTheHeadWithItsColourAndRank)
{
    Level(true);
    gametest::TargetDouble* ally = Add("<b>Rook</b>", 1, {200, 0, 2000}, 0);
    ally->onScreen = false;
    ally->hasNameColour = true;
    // The lowest byte is the red one, so the bytes come out in reverse order in the tag:
    // 0x00336699 is written as #996633.
    ally->nameColour = 0x00336699;
    ally->SetMaxHealthBase(200);
    ally->SetHealth(50.0f);
    level.gameplay.m_synchronizer = &level.synchronizer;
    names->Refresh(&level.world);
    Select();
    ASSERT_TRUE(Clip("allyNameMulti1").isVisible());
    EXPECT_EQ(std::string(Clip("allyNameMulti1.text_name").getHtmlText().c_str()),
              "<font color='#996633'>&lt;b&gt;Rook&lt;/b&gt;</font>");
    EXPECT_EQ(std::string(Clip("allyNameMulti1.shadow.text_name_shadow").getHtmlText().c_str()),
              "&lt;b&gt;Rook&lt;/b&gt;")
        << "another player's name is shown, never read as markup";
    // The icon method is called once, with the rank plus one.
    EXPECT_EQ(s_icons, std::vector<std::string>{"allyNameMulti1 1"}) << "rank 0 shows as 1";
    EXPECT_FLOAT_EQ(Clip("allyNameMulti1.HealthBar.mask").getPosition().x, 500.0f);
    // A match name hangs 30 units above the eyes in the level, then 20 movie units to the right.
    // It has no upward shift on the screen, unlike the single-player name beside the reticle.
    const auto [x, y] = MovieAt(ally->GetEyePosition() + vector3df(0, 30, 0));
    EXPECT_NEAR(Clip("allyNameMulti1").getPosition().x, x + 20.0f, 0.01f);
    EXPECT_NEAR(Clip("allyNameMulti1").getPosition().y, y, 0.01f);
    EXPECT_FALSE(level.hud.m_reticleOnFriend) << "a match's friend needs the reticle on it";

    // Without a synchroniser there is no rank: no icon, the shadow as it was.
    level.gameplay.m_synchronizer = nullptr;
    // Puts a known text in the shadow, so that leaving it alone can be told from writing the same
    // name again. ResetNames drops the present names, and the following selection starts them
    // afresh.
    Clip("allyNameMulti1.shadow.text_name_shadow").setHtmlText(vantle::String("kept"));
    s_icons.clear();
    names->ResetNames();
    Select();
    EXPECT_TRUE(s_icons.empty());
    EXPECT_EQ(std::string(Clip("allyNameMulti1.shadow.text_name_shadow").getHtmlText().c_str()), "kept");
}

// Ten allies compete for the nine widgets of a match. The one left over keeps its record with no
// widget, so a null widget is a normal state for a record.
TEST_F(NamesTest, NamesWaitForAFreeWidgetAndLeaveBehindTheCamera)
{
    Level(true);
    std::vector<gametest::TargetDouble*> allies;
    for (std::int32_t i = 0; i < 10; ++i)
        allies.push_back(Add("Ally" + std::to_string(i), 1, {static_cast<float>(i * 40 - 200), 0, 2000}));
    names->Refresh(&level.world);
    Select();
    EXPECT_EQ(Shown("allyNameMulti", 9).size(), 9u);
    EXPECT_EQ(names->GetAllies()[9].m_widget, nullptr) << "the tenth waits";

    // The camera turns round: every name is behind it, hidden and its
    // widget returned in the same frame.
    camera->setTarget(vector3df(0, 0, -100));
    // No scene pass runs in the test, so the camera is told by hand to take up its new target
    // before the names are projected through it.
    camera->onRegisterSceneNode(0);
    // Too short a step for a selection pass: hiding a name and giving back its widget belong to
    // the work of each frame.
    names->Update(1);
    EXPECT_TRUE(Shown("allyNameMulti", 9).empty());
    for (std::int32_t i = 0; i < 9; ++i)
        EXPECT_FALSE(names->GetWidgets()[i].m_inUse) << i;
}

// At 50 units, half a metre, the ally still gets its widget and name. It does not count as the
// friend under the reticle, even though its rectangle covers the whole screen.
TEST_F(NamesTest, ACloseAllyIsNamedButNeverTheBest)
{
    Level(true);
    Add("Close", 1, {0, 0, 50});
    names->Refresh(&level.world);
    Select();
    EXPECT_EQ(Shown("allyNameMulti", 9), std::vector<std::string>{"allyNameMulti1 <font color=''>Close</font>"});
    EXPECT_FALSE(level.hud.m_reticleOnFriend);
}

TEST_F(NamesTest, ACharacterThatLeavesTheWorldLosesItsName)
{
    Level(true);
    gametest::TargetDouble* gone = Add("Gone", 1, {0, 0, 2000});
    names->Refresh(&level.world);
    Select();
    ASSERT_EQ(Shown("allyNameMulti", 9).size(), 1u);
    // Gone from the level and deleted before the next frame.
    level.world.m_objectManager->RemoveObject(gone);
    // Deleted after it has left the object manager, so from here on the record holds a dead
    // address. The next Update must drop the record and free the widget without reading the
    // character.
    delete gone;
    names->Update(1);
    EXPECT_TRUE(names->GetAllies().empty());
    EXPECT_TRUE(Shown("allyNameMulti", 9).empty());
    EXPECT_FALSE(names->GetWidgets()[0].m_inUse);
}

TEST_F(NamesTest, TheClickableLabelSavesItsTextForTheGlyphTexts)
{
    StringTable strings;
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    Level(false);
    names->Refresh(&level.world);
    auto store = std::make_unique<MenuBase::TextStore>();
    vantle::CharacterHandle label = Clip("ALLIESNAME.weaponName.lbl");
    ASSERT_TRUE(label.isValid());
    label.setHtmlText(vantle::String("<b>Open</b>"));
    names->SwapGlyphTexts(*store, true);
    EXPECT_EQ(store->fields, 1);
    // Every label's text, the missing one skipped, cut at the bound on a
    // character's first byte.
    const std::string glyphs = label.getHtmlText().c_str();
    // "Opens" and "Use" take 8 bytes, and 563 two-byte characters add 1126, which makes 1134. The
    // last two bytes form a whole character, and the entry after the long one is not added.
    EXPECT_EQ(glyphs.size(), 1134u);
    EXPECT_EQ(glyphs.substr(0, 10), "OpensUse\xc3\xa9");
    EXPECT_EQ(glyphs.substr(glyphs.size() - 2), "\xc3\xa9");
    // The store is read from its beginning, so it has to be rewound between saving the texts and
    // giving them back.
    store->Rewind();
    names->SwapGlyphTexts(*store, false);
    EXPECT_EQ(std::string(label.getHtmlText().c_str()), "<b>Open</b>");
}

// ---- Objective and lock-on markers on the same movie: the marker clips'
// methods record their arguments.
class MarkersTest : public NamesTest
{
protected:
    // The base runs first, because the marker clips exist only once it has loaded the movie. The
    // static list is emptied so that the test sees its own calls alone.
    void SetUp() override
    {
        NamesTest::SetUp();
        s_calls.clear();
        for (std::int32_t i = 0; i < MenuDisplayName::kObjectiveMarkers; ++i) {
            vantle::CharacterHandle clip = Clip("ALLIESNAME.displayTarget" + std::to_string(i));
            // Each method gets a function of its own that captures nothing and has the method's
            // name written into it. The clip is taken by reference and used straight away, within
            // the same round of the loop.
            const auto install = [&clip](const char* method, vantle::NativeFunction function) {
                vantle::ASValue recorder;
                recorder.setCppFunction(function);
                clip.setMember(vantle::String(method), recorder);
            };
            install("SetObjectiveString", [](const vantle::FunctionCall& fn) { Record(fn, "SetObjectiveString"); });
            install("SetObjectiveType", [](const vantle::FunctionCall& fn) { Record(fn, "SetObjectiveType"); });
            install("SetObjectiveFrame", [](const vantle::FunctionCall& fn) { Record(fn, "SetObjectiveFrame"); });
        }
        settings.objectiveArrow = true;
    }
    void TearDown() override
    {
        s_calls.clear();
        NamesTest::TearDown();
    }
    // Hands over the recorded calls and leaves the list empty, so what a test reads next covers
    // only the time since its last Take.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(s_calls);
        return calls;
    }
    vantle::CharacterHandle Marker(std::int32_t i) { return Clip("ALLIESNAME.displayTarget" + std::to_string(i)); }

    GameSettings settings;
    static inline std::vector<std::string> s_calls;

private:
    // Writes a call as clip, method and arguments, numbers cut to integers and other values in
    // quotes, as in: displayTarget0 SetObjectiveString "Flag" "12 m". The tests compare whole
    // lines, so this format is part of what they expect.
    static void Record(const vantle::FunctionCall& fn, const char* method)
    {
        std::string line = static_cast<vantle::Character*>(fn.thisPtr)->getName().c_str();
        line += std::string(" ") + method;
        for (int a = 0; a < fn.nargs; ++a)
            line += " " + (fn.arg(a).isNumber() ? std::to_string(static_cast<int>(fn.arg(a).toNumber()))
                                                : "\"" + std::string(fn.arg(a).toString().c_str()) + "\"");
        s_calls.push_back(line);
    }
};

TEST_F(MarkersTest, ObjectiveMarkersAreSetOffThenSwitchedOnAndOff)
{
    Level(false);
    names->Refresh(&level.world);
    GameObject* tower = Add("Tower", 3, {0, 0, 2000});
    names->SetTarget(1, tower, 5, "Reach", true);
    EXPECT_EQ(Take().size(), 2u) << "the label and the type";
    EXPECT_FALSE(names->GetMarker(1).m_shown);
    EXPECT_EQ(names->GetMarker(1).m_text, "Reach");
    struct Case
    {
        const char* what;
        std::function<void()> call;
        bool shown;
    };
    // The cases run in this order, each on the state the last one left. Clearing also drops the
    // target, and so the final ShowTarget has nothing to show and the marker stays off.
    const Case cases[] = {
        {"shown", [this] { names->ShowTarget(1); }, true},
        {"hidden", [this] { names->HideTarget(1); }, false},
        {"all shown", [this] { names->ShowAllTargets(); }, true},
        {"all hidden", [this] { names->HideAllTargets(); }, false},
        {"outside the five: ignored", [this] { names->ShowTarget(5); }, false},
        {"shown again, then cleared", [this] {
             names->ShowTarget(1);
             names->ClearTarget(1);
         }, false},
        {"no target: stays off", [this] { names->ShowTarget(1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(names->GetMarker(1).m_shown, c.shown);
        EXPECT_EQ(Marker(1).isVisible(), c.shown);
    }
    // Both numbers are outside 0 to 4 and must be ignored. Entry 5 is the first lock-on marker in
    // the same array and would be the first one hit by a write past the objectives.
    names->SetTarget(-1, tower, 0, "x", false);
    names->SetTarget(9, tower, 0, "x", false);
    EXPECT_EQ(names->GetMarker(5).m_target, nullptr) << "no write past the objective markers";
}

TEST_F(MarkersTest, MarkersFloatOverTheirAnchorsAndCountTheMetresOnce)
{
    Level(true);
    names->Refresh(&level.world);
    GameObject* flag = Add("Flag", 3, {0, 0, 1240});
    names->SetTarget(0, flag, 2, "Flag", true);
    names->ShowTarget(0);
    GameObject* bomb = Add("Bomb", 3, {300, 0, 3000});
    names->SetTarget(1, bomb, 0, "Bomb", false);
    names->ShowTarget(1);
    Take();
    names->Update(16);
    // The flag 300 units up, its distance from the camera with the height
    // taken 150 units less: sqrt(1240^2 + 150^2) = 1249 units, 12 m.
    float out[2] = {};
    ASSERT_TRUE(level.rooms.scene.CustomSceneManager::ProjectToScreen(vector3df(0, 300, 1240), out, true));
    MenuDisplayName::MarkerPlacement expected;
    // Objective markers that nobody carries are placed with a margin of -10, which sets them 10
    // pixels lower on the screen; a carried one takes 7 and sits higher.
    names->PlaceOnScreen(expected, out[0], out[1], 0, -10);
    EXPECT_NEAR(Marker(0).getPosition().x, expected.m_movieX, 0.01f);
    EXPECT_NEAR(Marker(0).getPosition().y, expected.m_movieY, 0.01f);
    ASSERT_TRUE(level.rooms.scene.CustomSceneManager::ProjectToScreen(vector3df(300, 100, 3000), out, true));
    names->PlaceOnScreen(expected, out[0], out[1], 0, -10);
    EXPECT_NEAR(Marker(1).getPosition().y, expected.m_movieY, 0.01f) << "a match's object 100 units up";
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "displayTarget0 SetObjectiveString \"Flag\" \"12 m\""), 1);
    names->Update(16);
    for (const std::string& call : Take())
        EXPECT_EQ(call.find("SetObjectiveString"), std::string::npos) << "the same metres: " << call;
    // The distance is now the root of 1320^2 + 150^2, about 1328 units. The fraction of a metre is
    // dropped, so this reads 13 m just as 1249 units read 12 m. The label is written again only
    // when that whole number changes.
    flag->m_position = {0, 0, 1320};
    names->Update(16);
    const std::vector<std::string> later = Take();
    EXPECT_EQ(std::count(later.begin(), later.end(), "displayTarget0 SetObjectiveString \"Flag\" \"13 m\""), 1);
}

TEST_F(MarkersTest, ACarriedObjectiveFollowsItsCarriersEyes)
{
    Level(true);
    names->Refresh(&level.world);
    gametest::TargetDouble* carrier = Add("Carrier", 1, {200, 0, 2000});
    GameObject* flag = Add("Flag", 3, {0, 0, 500});
    // The owner decides the anchor: the marker goes 30 units above the carrier's eyes, and the
    // flag's own position no longer counts.
    flag->m_owner = carrier;
    names->SetTarget(0, flag, 4, "", false);
    names->ShowTarget(0);
    EXPECT_EQ(names->GetMarker(0).m_carried, 1);
    names->Update(16);
    float out[2] = {};
    ASSERT_TRUE(level.rooms.scene.CustomSceneManager::ProjectToScreen(carrier->GetEyePosition() + vector3df(0, 30, 0),
                                                                       out, true));
    MenuDisplayName::MarkerPlacement expected;
    names->PlaceOnScreen(expected, out[0], out[1], 0, 7);
    EXPECT_NEAR(Marker(0).getPosition().x, expected.m_movieX, 0.01f);
    EXPECT_NEAR(Marker(0).getPosition().y, expected.m_movieY, 0.01f);
    // Both objects belong to the level, so the link between them is cut before they are destroyed.
    flag->m_owner = nullptr;
}

TEST_F(MarkersTest, TheOptionTheTurretAndTheOverlayHideOrDimTheMarkers)
{
    Level(false);
    names->Refresh(&level.world);
    GameObject* post = Add("Post", 3, {0, 0, 2000});
    names->SetTarget(0, post, 0, "Post", false);
    names->ShowTarget(0);
    struct Case
    {
        const char* what;
        bool option, turret, markersOnTurret, overlay;
        bool visible;
        float alpha;
    };
    const Case cases[] = {
        {"in play", true, false, false, false, true, 1.0f},
        {"the option off", false, false, false, false, false, 1.0f},
        {"on a turret", true, true, false, false, false, 1.0f},
        {"on a turret, kept by the level", true, true, true, false, true, 1.0f},
        {"under the overlay menu", true, false, false, true, true, 0.001f},
    };
    // SetDisplayNameFlag and ResetForRestart reach the names through this pointer. It is taken
    // back at the end, so that the HUD does not keep the address beyond the test.
    level.hud.m_menuDisplayName = names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.objectiveArrow = c.option;
        player->mountedOnTurret = c.turret ? 1 : 0;
        // The level scripts' flag, set through the HUD that owns the names.
        level.hud.SetDisplayNameFlag(c.markersOnTurret ? 1 : 0);
        level.gameplay.m_paused = c.overlay;
        names->Update(16);
        EXPECT_EQ(Marker(0).isVisible(), c.visible);
        // A hidden marker's alpha means nothing, so the value is compared only in the cases where
        // the marker shows.
        if (c.visible) {
            EXPECT_NEAR(Marker(0).getAlpha(), c.alpha, 1e-3f);
        }
    }
    player->mountedOnTurret = 0;
    level.gameplay.m_paused = false;
    // A restart of the mission clears the flag.
    level.hud.SetDisplayNameFlag(1);
    level.hud.ResetForRestart();
    EXPECT_FALSE(names->m_markersOnTurret);
    level.hud.m_menuDisplayName = nullptr;
}

TEST_F(MarkersTest, AMarkerBehindTheCameraWaitsOnTheBorder)
{
    Level(false);
    names->Refresh(&level.world);
    struct Case
    {
        vector3df at;
        std::int32_t frame;
    };
    // The camera looks along +z, which has +x on its left (a point at -x
    // in front projects right of the middle).
    const Case cases[] = {{{2000, 0, -500}, 10}, {{0, 0, -2000}, 20}, {{-2000, 0, -500}, 30}};
    std::int32_t i = 0;
    for (const Case& c : cases) {
        GameObject* object = Add("Behind" + std::to_string(i), 3, c.at);
        names->SetTarget(i, object, 1, "", false);
        names->ShowTarget(i);
        ++i;
    }
    Take();
    names->Update(16);
    const std::vector<std::string> calls = Take();
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::string frame = "displayTarget" + std::to_string(k) + " SetObjectiveFrame 1 " +
                                  std::to_string(cases[k].frame);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), frame), 1) << frame;
    }
}

TEST_F(MarkersTest, LockOnMarkersTakeThreeEntriesAndKeepTheirLastPlace)
{
    Level(false);
    names->Refresh(&level.world);
    std::vector<GameObject*> targets;
    for (std::int32_t i = 0; i < 4; ++i)
        targets.push_back(Add("Lock" + std::to_string(i), 2, {static_cast<float>(i * 100), 0, 2000}));
    // Four targets are offered for three entries: the fourth finds none free and is dropped.
    // Entries 5 to 7 belong to lock-ons, after the five objective markers, and go with clips 0 to
    // 2. After a clear, filling starts again at entry 5.
    for (GameObject* target : targets)
        names->AddLockOnTarget(target);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(names->GetMarker(5 + i).m_target, targets[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(Clip("ALLIESNAME.lockOnTarget" + std::to_string(i)).isVisible());
    }
    names->ClearLockOnTargets();
    for (std::int32_t i = 5; i < 8; ++i)
        EXPECT_FALSE(names->GetMarker(i).m_shown);
    names->AddLockOnTarget(targets[3]);
    EXPECT_EQ(names->GetMarker(5).m_target, targets[3]);

    names->Update(16);
    const vantle::Point seen = Clip("ALLIESNAME.lockOnTarget0").getPosition();
    // Sends the target far off to one side. A lock-on marker does not wait at the border as an
    // objective does; it stays where it was last drawn.
    targets[3]->m_position = {100000, 0, 2000};
    names->Update(16);
    const vantle::Point kept = Clip("ALLIESNAME.lockOnTarget0").getPosition();
    EXPECT_EQ(kept.x, seen.x) << "off the screen's width the marker stays";
    EXPECT_EQ(kept.y, seen.y);
}

// An objective of the level whose record asks for the distance, the fade
// and a linked object, as the objectives file gives them.
std::unique_ptr<Objective> MadeObjective(GameObject* target, const char* linkName)
{
    contentkit::ObjectiveSpec spec;
    spec.targetName = "Site";
    spec.showDistance = 1;
    spec.fadeWithDistance = 1;
    spec.markerLinkName = linkName;
    // The record is written by the content tool's writer and read back by the game's reader, so
    // the fields pass through the real file format. The reader works on these bytes, which stay
    // alive until it is done.
    const contentkit::Bytes bytes = contentkit::BuildObjectives(spec);
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    auto* record = new Structs::ObjectivePure;
    EXPECT_TRUE(record->Read(in));
    auto objective = std::make_unique<Objective>(nullptr, nullptr, record);
    objective->m_target = target;
    return objective;
}

// The HUD's first action control, shown, with a button for action 0.
HUDControl* GiveActionButton(Hud& hud)
{
    hud.m_hudEngine = std::make_unique<HUDEngine>();
    auto* rootRecord = new Structs::HUDControlBase;
    auto* root = new gametest::TestControl(1, rootRecord, hud.m_hudEngine.get(), nullptr);
    auto* record = new Structs::HUDControlBase;
    record->visibilityEnabled = 1;
    // The name and its closing zero fill the 8 bytes exactly.
    record->name = static_cast<char*>(CustomAlloc(8));
    std::snprintf(record->name, 8, "Action0");
    auto* action = new gametest::TestControl(3, record, hud.m_hudEngine.get(), root);
    root->AddChild(action);
    hud.m_hudEngine->PushLayout(root);
    // Shown from the start, so that the later release of the button is a visible change. The line
    // after it gives control 0 to action 0.
    action->m_visible = true;
    hud.m_actionButtons[0] = 0;
    return action;
}

TEST_F(MarkersTest, AnObjectivesRecordGivesItsMarkerTheDistanceTheFadeAndTheActionButton)
{
    Level(false);
    names->Refresh(&level.world);
    GameObject* site = Add("Site", 3, {0, 0, 1240});
    GameObject* door = Add("Door", 3, {0, 0, 1200});
    door->m_flags |= GameObject::kFlagEnabled;

    // The record's values, and its linked object found by name.
    const std::unique_ptr<Objective> lost = MadeObjective(site, "Nowhere");
    names->SetTargetFromObjective(0, 0, "Site", lost.get());
    EXPECT_TRUE(names->GetMarker(0).m_showDistance);
    EXPECT_TRUE(names->GetMarker(0).m_fadeWithDistance);
    EXPECT_EQ(names->GetMarker(0).m_linkObject, nullptr) << "no object of that name";
    EXPECT_EQ(names->GetMarker(0).m_target, site);
    // Entry 7 exists but is a lock-on marker, so an objective must not be written there.
    names->SetTargetFromObjective(7, 0, "Site", lost.get());
    EXPECT_EQ(names->GetMarker(7).m_target, nullptr) << "outside the five: ignored";
    const std::unique_ptr<Objective> objective = MadeObjective(site, "Door");
    names->SetTargetFromObjective(0, 0, "Site", objective.get());
    EXPECT_EQ(names->GetMarker(0).m_linkObject, door);
    names->ShowTarget(0);

    // Without the HUD's action control the marker counts its metres; it
    // fades with the distance.
    Take();
    names->Update(16);
    std::vector<std::string> calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "displayTarget0 SetObjectiveString \"Site\" \"12 m\""), 1);
    EXPECT_NEAR(Marker(0).getAlpha(), names->GetDistanceAlpha(site), 1e-3f);

    // The action button beside the marker: moved to its screen point in
    // the layout's units, shown, the label without distance, frame 44.
    HUDControl* action = GiveActionButton(level.hud);
    // The button takes each axis by its own factor, without the aspect correction of the markers:
    // screen x = 640 would be 512 in the layout but 682.6667 in the movie.
    level.hud.m_uiScaleX = 0.8f;
    level.hud.m_uiScaleY = 1.0666667f;
    names->Update(16);
    calls = Take();
    // A reference, so the checks after the later Update read the new placement through it as well.
    const MenuDisplayName::MarkerEntry& entry = names->GetMarker(0);
    EXPECT_TRUE(entry.m_actionShown);
    EXPECT_TRUE(action->m_visible);
    EXPECT_NEAR(action->m_position.X, 0.8f * entry.m_placement.m_screenX, 0.01f);
    EXPECT_NEAR(action->m_position.Y, 1.0666667f * entry.m_placement.m_screenY, 0.01f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "displayTarget0 SetObjectiveString \"Site\" \"\""), 1);
    const std::string actionFrame =
        "displayTarget0 SetObjectiveFrame 44 " + std::to_string(entry.m_placement.m_edgeFrame);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), actionFrame), 1);

    // The linked object gone inactive: the button released (state 5, not
    // shown) and the distance written again, though the metres are the same.
    door->m_flags &= ~GameObject::kFlagEnabled;
    // Throws away the calls the button has recorded so far, so that the state change found below
    // comes from its release.
    static_cast<gametest::TestControl*>(action)->Take();
    names->Update(16);
    calls = Take();
    EXPECT_FALSE(names->GetMarker(0).m_actionShown);
    EXPECT_FALSE(action->m_visible);
    const std::vector<std::string> released = static_cast<gametest::TestControl*>(action)->Take();
    EXPECT_NE(std::find(released.begin(), released.end(), "SetClipState 5 0"), released.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "displayTarget0 SetObjectiveString \"Site\" \"12 m\""), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "displayTarget0 SetObjectiveFrame 0 " + std::to_string(entry.m_placement.m_edgeFrame)),
              1);
    level.hud.m_hudEngine.reset();
    level.hud.m_actionButtons[0] = -1;
}

// A second screen: the projected point is scaled into the second screen's
// band before the marker is placed there.
TEST_F(MarkersTest, OnASecondScreenTheMarkersPointIsScaledByItsScale)
{
    Level(false);
    names->Refresh(&level.world);
    GameObject* post = Add("Post", 3, {200, 0, 2000});
    names->SetTarget(0, post, 0, "Post", false);
    names->ShowTarget(0);
    boost::intrusive_ptr<zanith::video::CNullDriver> driver(
        new zanith::video::CNullDriver(static_cast<zanith::IDevice*>(nullptr)));
    driver->setSecondaryScreenSize(1920, 1080);
    // The application's own driver is remembered and put back at the end, because the replacement
    // lives only as long as this test.
    zanith::video::IVideoDriver* const before = Application::s_instance->m_driver;
    Application::s_instance->m_driver = driver.get();
    menus.m_secondScreen = true;
    menus.m_secondScreenScale = 0.5f;
    names->Update(16);
    float out[2] = {};
    ASSERT_TRUE(level.rooms.scene.CustomSceneManager::ProjectToScreen(vector3df(200, 0, 2000), out, true));
    // In the second screen's pixels: half the projected point.
    MenuDisplayName::MarkerPlacement expected;
    names->PlaceOnScreen(expected, out[0] * 0.5f, out[1] * 0.5f, 0, -10);
    const MenuDisplayName::MarkerPlacement& placed = names->GetMarker(0).m_placement;
    EXPECT_NEAR(placed.m_screenX, expected.m_screenX, 0.01f);
    EXPECT_NEAR(placed.m_screenY, expected.m_screenY, 0.01f);
    EXPECT_NEAR(placed.m_screenX, out[0] * 0.5f, 0.01f) << "inside the band, unmoved";
    // The movie position is allowed an error in proportion to its size, a thousandth of it, while
    // the screen values above are held to a fixed hundredth of a pixel.
    EXPECT_NEAR(Marker(0).getPosition().x, expected.m_movieX, std::abs(expected.m_movieX) * 1e-3f);
    menus.m_secondScreen = false;
    Application::s_instance->m_driver = before;
}

// A character that asks for it is locked on at its marker node, whatever
// its scene node.
TEST_F(MarkersTest, ALockOnTargetWithTheMarkerFlagFollowsItsMarkerNode)
{
    Level(false);
    names->Refresh(&level.world);
    gametest::TargetDouble* soldier = Add("Soldier", 2, {0, 0, 2000});
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    node->setPosition(vector3df(400, 200, 2000));
    node->updateAbsolutePosition();
    // The node stands apart from the soldier, at (400, 200, 2000) against (0, 0, 2000), so the two
    // anchors cannot be mistaken for each other. The pointer is borrowed and is cleared before the
    // node goes out of scope.
    soldier->markerNode = node.get();
    soldier->m_flags |= Character::kFlagMeleeTargetable;
    names->AddLockOnTarget(soldier);
    names->Update(16);
    float out[2] = {};
    ASSERT_TRUE(level.rooms.scene.CustomSceneManager::ProjectToScreen(vector3df(400, 200, 2000), out, true));
    MenuDisplayName::MarkerPlacement expected;
    // Lock-on markers are placed without a vertical margin, unlike the objective markers.
    names->PlaceOnScreen(expected, out[0], out[1], 0, 0);
    EXPECT_NEAR(Clip("ALLIESNAME.lockOnTarget0").getPosition().x, expected.m_movieX, 0.01f);
    EXPECT_NEAR(Clip("ALLIESNAME.lockOnTarget0").getPosition().y, expected.m_movieY, 0.01f);
    soldier->markerNode = nullptr;
}

TEST_F(MarkersTest, AnObjectThatLeavesTheLevelFreesItsMarkers)
{
    Level(false);
    names->Refresh(&level.world);
    GameObject* post = Add("Post", 3, {0, 0, 2000});
    names->SetTarget(0, post, 0, "Post", false);
    names->ShowTarget(0);
    // The same object now stands in entries 0 and 5. Its removal must free both: the target is
    // cleared, the kind goes back to -1 and the clips are hidden.
    names->AddLockOnTarget(post);
    names->Update(16);
    ASSERT_TRUE(Marker(0).isVisible());
    // Gone and deleted before the next frame: nothing reads it.
    level.world.m_objectManager->RemoveObject(post);
    delete post;
    names->Update(16);
    EXPECT_EQ(names->GetMarker(0).m_target, nullptr);
    EXPECT_EQ(names->GetMarker(0).m_kind, -1);
    EXPECT_FALSE(Marker(0).isVisible());
    EXPECT_EQ(names->GetMarker(5).m_target, nullptr);
    EXPECT_FALSE(Clip("ALLIESNAME.lockOnTarget0").isVisible());
}

} // namespace menudisplaynametest
