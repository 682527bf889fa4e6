/*
 * Checks the HUD's radar by drawing single frames over a small match level and reading back the
 * markers, clips and character outlines they leave. A test first calls Start, which makes a new
 * level and HUD, then sets positions, perks, timers or flags on the characters, and then calls
 * Frame, which stores the elapsed milliseconds and draws the radar. Marker and timer state stays
 * in the HUD from one frame to the next, so the fade, jam and exposure tests depend on the order
 * and length of their frames. The jam range and recent attacker tests ask the HUD directly and
 * draw nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/Hud.h"
#include "hud/HudMovieFixture.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitWeapons.h"
#include "vantle/display/Character.h"

namespace {

using namespace gametest;

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// Game units per metre.
constexpr float kUnitsPerMetre = 100.0f;

// The order is the slot order of the HUD's markers, and the tests below rely on its numbers: 0 to
// 5 allies, 6 to 11 enemies, 12 to 17 friendly devices, 18 to 23 enemy devices, 24 the allied VIP
// and 25 the enemy VIP. Moving a name breaks both the binding test and the slot ranges.
const char* const kRadarSlotClips[Hud::kObjectMarkerCount] = {
    "allies_0",          "allies_1",          "allies_2",          "allies_3",         "allies_4",
    "allies_5",          "enemy_0",           "enemy_1",           "enemy_2",          "enemy_3",
    "enemy_4",           "enemy_5",           "device_friendly_0", "device_friendly_1", "device_friendly_2",
    "device_friendly_3", "device_friendly_4", "device_friendly_5", "device_enemy_0",   "device_enemy_1",
    "device_enemy_2",    "device_enemy_3",    "device_enemy_4",    "device_enemy_5",   "alliesVip_0",
    "enemyVip_0"};

// A match level (the player A0 at the origin, team mates A1 and A2, enemies
// B0 to B2) whose HUD layout holds "radar_control" on the HUD movie's
// "radar" clip: its 26 marker clips, "stroke", a "contour" of 361 frames
// and a "dotsContainer".
class HudRadarTest : public HudMovieFixture
{
protected:
    static constexpr std::int32_t kLayoutId = 101;

    void SetUp() override
    {
        HudMovieFixture::SetUp();
        HudControlSpec radar = Clip("radar");
        radar.name = "radar_control";
        HudControlSpec root = Named("HUD");
        root.children = {radar};
        // The list and the layout it names are served before Mount, with the same layout id given
        // for both of the list's arguments.
        Serve(Hud::kHudListSD, BuildHudList({kLayoutId}, {kLayoutId}));
        Serve(kLayoutId, BuildHudLayout(root));
        Mount();
    }
    // The HUD keeps plain pointers to the player and to the objects on its markers, so it has to
    // go before the level. Left to the destructors the order would be reversed, because the level
    // is a member of this class and the HUD is inherited.
    void TearDown() override
    {
        hud.reset();
        level.reset();
        HudMovieFixture::TearDown();
    }
    // The radar's clips: its stroke, dots container, 361-frame contour and
    // the marker slots.
    std::vector<HudClip> MovieClips() const override
    {
        std::vector<HudClip> clips = {{"radar", "", 105, 105, 0, 0},
                                      {"stroke", "radar", 105, 105, 0, 0},
                                      {"dotsContainer", "radar", 105, 105, 0, 0}};
        HudClip contour{"contour", "radar", 105, 105, 0, 0};
        // Whole degrees from 0 to 359 each need a frame of their own, which the contour test reads
        // back as the current frame.
        contour.frames = 361;
        clips.push_back(contour);
        for (const char* name : kRadarSlotClips)
            clips.push_back({name, "radar", 6, 6, 0, 0});
        return clips;
    }

    // The level in the game mode with the HUD bound; the player and the
    // characters stand enabled, shown and alive.
    Hud& Start(std::int32_t mode, bool multiplayer)
    {
        // The old HUD is dropped before the level it points into. Tests that loop over cases call
        // Start once per case, so that markers, timers and perks of one case can't reach the next.
        hud.reset();
        level.reset();
        level = std::make_unique<MatchLevel>(mode);
        NewHud();
        hud->InitForLevel(nullptr);
        hud->m_isMultiplayer = multiplayer;
        hud->SetPlayer(level->main);
        hud->m_aimState.frameTime = 16;
        for (auto& team : level->players)
            for (Character* character : team)
                Ready(character);
        // The characters are collected once they have been readied; AddEnemy does the same again
        // for a late arrival.
        level->world.CollectCharacters();
        return *hud;
    }
    // Replaces the whole perk set, so perks must be added after this call or they are lost.
    static void Ready(Character* character)
    {
        character->m_flags |= GameObject::kFlagEnabled | GameObject::kFlagVisible;
        character->perks = PerkSet(40);
    }
    // One more enemy of the player at the place.
    Character* AddEnemy(const std::string& name, float x, float z)
    {
        Character* enemy = AddToLevel(level->world, MakeCharacter(name, 2, 0, GameObject::kTypeCharacter, nullptr,
                                                                  &level->world));
        Ready(enemy);
        enemy->m_position = {x, 0.0f, z};
        level->world.CollectCharacters();
        return enemy;
    }
    // DrawRadar takes its elapsed time from the aim state, which is why the time is stored first.
    // A time of 0 lets the radar react to a change without using up fades or countdowns.
    void Frame(std::int32_t ms = 16)
    {
        hud->m_aimState.frameTime = ms;
        hud->DrawRadar();
    }
    // The reference points into the current HUD and ends with it, so it must not be kept across a
    // call of Start.
    Hud::ObjectMarker& Marker(std::int32_t slot) { return hud->m_objectMarkers[slot]; }
    // The slot that shows the object, -1 for none.
    std::int32_t SlotOf(const GameObject* object) const
    {
        // Both conditions count: a slot that is no longer used doesn't show the object, whatever
        // its pointer holds.
        for (std::int32_t i = 0; i < Hud::kObjectMarkerCount; ++i)
            if (hud->m_objectMarkers[i].used && hud->m_objectMarkers[i].object == object)
                return i;
        return -1;
    }
    // Marker coordinates are fractions of the dot area with the player at (0.5, 0.5), so a radius
    // of 0.5 is the edge. The tests' figures give a scale of 50 metres to the full width: 10
    // metres is 10 / 50 = 0.2.
    static float Radius(const Hud::ObjectMarker& marker) { return std::hypot(marker.x - 0.5f, marker.y - 0.5f); }
    Character* Enemy(std::int32_t i) const { return level->players[1][i]; }
    Character* Ally(std::int32_t i) const { return level->players[0][i]; }
    // The character is handed a plain pointer while the caller owns the weapon, so the result must
    // be kept for as long as frames are drawn with it.
    std::unique_ptr<Weapon> Arm(Character* character)
    {
        std::unique_ptr<Weapon> weapon = MakeWeapon("rifle", {}, character);
        HandWeapon(character, weapon.get());
        return weapon;
    }

    std::unique_ptr<MatchLevel> level;
};

// Binding happens while drawing: after one frame each slot holds its named clip, and the enemy's
// marker has been carried over to its clip as a position in pixels.
TEST_F(HudRadarTest, TheMarkersBindToTheirSlotClipsAndSitOnTheDotArea)
{
    Hud& h = Start(1, true);
    // A sweep of type 1 puts every enemy on the radar.
    level->main->radarSatelliteTimes[1] = 5000;
    Enemy(0)->m_position = {0.0f, 0.0f, 10.0f * kUnitsPerMetre};
    Frame();
    ASSERT_TRUE(h.m_radarBound);
    for (std::int32_t i = 0; i < Hud::kObjectMarkerCount; ++i)
        EXPECT_EQ(Marker(i).clip, fx.find((std::string("menu_newHUD.radar.") + kRadarSlotClips[i]).c_str())) << i;
    EXPECT_FLOAT_EQ(h.m_radarDotsWidth, 105.0f);
    // The radar clip's frame tells its mode: 2 in a match, 3 in single player and 1 while jammed,
    // as the tests below also check.
    EXPECT_EQ(h.m_ctlRadar->GetFrame(), 2);

    const std::int32_t slot = SlotOf(Enemy(0));
    ASSERT_GE(slot, 6);
    ASSERT_LE(slot, 11);
    const Hud::ObjectMarker& marker = Marker(slot);
    // The enemy is 10 metres away, and 10 / 50 = 0.2 from the centre.
    EXPECT_NEAR(Radius(marker), 0.2f, 1e-4f);
    const vantle::Point at = marker.clip.getPosition();
    EXPECT_NEAR(at.x, marker.x * 105.0f, 0.05f);
    EXPECT_NEAR(at.y, marker.y * 105.0f, 0.05f);
    // The marker counts its alpha from 0 to 100 and the clip from 0 to 1, so a full marker of 100
    // reads as 1.0 here.
    EXPECT_NEAR(marker.clip.getAlpha(), 1.0f, 1e-3f);
    // Free slots show nothing.
    EXPECT_FLOAT_EQ(Marker(12).clip.getAlpha(), 0.0f);
}

// At 50 metres to the full width, 30 metres would be 0.6, past the edge at 0.5. The enemy is held
// at the edge, while an ally that far out gets no slot in the campaign. The second ally at 20
// metres is inside, at 20 / 50 = 0.4.
TEST_F(HudRadarTest, ThirtyMetresAwayAnEnemySitsOnTheEdgeAndACampaignAllyIsNotDrawn)
{
    Hud& h = Start(1, false);
    Enemy(0)->m_position = {30.0f * kUnitsPerMetre, 0.0f, 0.0f};
    Enemy(0)->radarVisible = 1;
    Ally(1)->m_position = {0.0f, 0.0f, 30.0f * kUnitsPerMetre};
    Ally(2)->m_position = {0.0f, 0.0f, 20.0f * kUnitsPerMetre};
    Frame();
    EXPECT_EQ(h.m_ctlRadar->GetFrame(), 3);
    ASSERT_NE(SlotOf(Enemy(0)), -1);
    EXPECT_NEAR(Radius(Marker(SlotOf(Enemy(0)))), 0.5f, 1e-4f);
    EXPECT_EQ(SlotOf(Ally(1)), -1);
    ASSERT_NE(SlotOf(Ally(2)), -1);
    EXPECT_NEAR(Radius(Marker(SlotOf(Ally(2)))), 0.4f, 1e-4f);
    // Campaign enemies show only while their radar mark is set.
    EXPECT_EQ(SlotOf(Enemy(1)), -1);
}

// The radar time counts in steps of 10 ms, and its last 100 steps are the fade. A time of 300
// therefore lasts 3000 ms: full for 2000 ms, 50 at 2500 ms and 0 at 3000 ms. A time of 100 has no
// full part, so it is at 50 after 500 ms and gone after 1000 ms.
TEST_F(HudRadarTest, ALostMarkerStaysFullForItsExtraTimeThenFadesOverOneSecond)
{
    struct Case
    {
        float radarTime;
        // Alpha after each further 500 ms since the enemy was lost.
        std::vector<float> alphas;
    };
    for (const Case& c : {Case{100.0f, {50.0f, 0.0f}}, Case{300.0f, {100.0f, 100.0f, 100.0f, 100.0f, 50.0f, 0.0f}},
                          Case{0.0f, {0.0f}}}) {
        SCOPED_TRACE(c.radarTime);
        Start(1, false);
        Character* enemy = Enemy(0);
        enemy->m_position = {5.0f * kUnitsPerMetre, 0.0f, 0.0f};
        enemy->radarVisible = 1;
        // A weapon switch shows the enemy for its weapon's radar time, that
        // of a plain sighting; the case's time is the marker's own.
        std::unique_ptr<Weapon> weapon = Arm(enemy);
        enemy->pendingAction = 1;
        Frame();
        const std::int32_t slot = SlotOf(enemy);
        ASSERT_NE(slot, -1);
        EXPECT_FLOAT_EQ(Marker(slot).alpha, 100.0f);
        EXPECT_FLOAT_EQ(Marker(slot).timeTotal, Weapon::kPlainSightingRadarTime);
        // Total and remaining time are set together, so that the marker begins its loss with the
        // case's whole time still to run.
        Marker(slot).timeTotal = Marker(slot).timeLeft = c.radarTime;
        enemy->radarVisible = 0;
        enemy->pendingAction = 0;
        // A frame of 0 ms lets the radar notice the loss while the full time remains, which keeps
        // the alphas below on exact 500 ms steps.
        Frame(0);
        // Without radar time the marker has nothing left to show.
        EXPECT_EQ(Marker(slot).fading, c.radarTime > 0.0f);
        if (c.radarTime > 0.0f) {
            // A lost marker stays where its object was last seen as the
            // player moves.
            level->main->m_position = {-10.0f * kUnitsPerMetre, 0.0f, 0.0f};
            // The two moves tell the last seen place from the live one. From the player at -10
            // metres the last seen place at 5 metres is 15 metres off, 15 / 50 = 0.3; following
            // the enemy to 40 metres would put the marker on the edge at 0.5.
            enemy->m_position = {40.0f * kUnitsPerMetre, 0.0f, 0.0f};
            Frame(0);
            EXPECT_NEAR(Radius(Marker(slot)), 0.3f, 1e-4f);
        }
        for (float alpha : c.alphas) {
            // Five frames of 100 ms make up the 500 ms between two listed alphas.
            for (std::int32_t t = 0; t < 5; ++t)
                Frame(100);
            EXPECT_NEAR(Marker(slot).alpha, alpha, 1e-3f);
            EXPECT_NEAR(Marker(slot).clip.getAlpha(), alpha * 0.01f, 1e-3f);
        }
        // A marker that has run out frees its slot completely: the object pointer is cleared and
        // the clip is hidden as well as transparent.
        EXPECT_FALSE(Marker(slot).used);
        EXPECT_EQ(Marker(slot).object, nullptr);
        EXPECT_FALSE(Marker(slot).clip.isVisible());
        hud.reset();
    }
}

// Slots are limited per kind, and an object that finds its range full is simply left out until a
// slot there becomes free.
TEST_F(HudRadarTest, ADeadObjectLeavesItsMarkerAtOnceAndASeventhEnemyFindsNoSlot)
{
    Start(1, true);
    level->main->radarSatelliteTimes[1] = 5000;
    // The level's three enemies and the four added here make seven for the six slots 6 to 11, so
    // the last one, at index 6, is left over.
    std::vector<Character*> enemies = {Enemy(0), Enemy(1), Enemy(2)};
    for (std::int32_t i = 0; i < 4; ++i)
        enemies.push_back(AddEnemy("C" + std::to_string(i), 100.0f * static_cast<float>(i), 0.0f));
    Frame();
    std::int32_t shown = 0;
    for (std::int32_t slot = 6; slot < 12; ++slot)
        shown += Marker(slot).used ? 1 : 0;
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(SlotOf(enemies[6]), -1);

    // The dead enemy is no longer listed; its lost marker ends, and the
    // seventh takes its slot on the next frame.
    const std::int32_t slot = SlotOf(enemies[0]);
    level->Kill(enemies[0]);
    Frame();
    EXPECT_FALSE(Marker(slot).used);
    Frame();
    EXPECT_EQ(SlotOf(enemies[6]), slot);
}

// Becoming a VIP moves an object that already has a marker. The old slot has to be given up in the
// same frame, without the fade of a lost marker, or the object would show twice.
TEST_F(HudRadarTest, AVipMovesToItsSideSlotAndLeavesTheOrdinaryOnes)
{
    Start(7, true);
    level->main->radarSatelliteTimes[1] = 5000;
    Frame();
    const std::int32_t ordinary = SlotOf(Enemy(0));
    ASSERT_GE(ordinary, 6);
    ASSERT_LE(ordinary, 11);
    ASSERT_NE(SlotOf(Ally(1)), -1);

    // The first argument is the team, 0 for the player's side and 1 for the enemy's; it decides
    // between slots 24 and 25.
    level->sync.SetVIP(1, Enemy(0));
    level->sync.SetVIP(0, Ally(1));
    Frame();
    EXPECT_EQ(SlotOf(Enemy(0)), 25);
    EXPECT_EQ(SlotOf(Ally(1)), 24);
    EXPECT_FALSE(Marker(ordinary).used);
    EXPECT_FLOAT_EQ(Marker(ordinary).clip.getAlpha(), 0.0f);
    // Looks through the ordinary ally and enemy slots, so that a second marker left in either
    // range would be found.
    for (std::int32_t slot = 0; slot < 12; ++slot)
        EXPECT_NE(Marker(slot).object, Enemy(0)) << slot;
}

// The jam empties the slots when it begins and then only keeps new markers out. After it ends
// nothing is restored: an object returns only if it still qualifies on the next frame.
TEST_F(HudRadarTest, AJamEmptiesTheRadarOnceAndOnlyObjectsAddedAgainReturn)
{
    Hud& h = Start(1, true);
    // Enemy 0 is exposed, enemy 1 shows only by the sweep.
    Enemy(0)->radarExposed = 1;
    level->main->radarSatelliteTimes[0] = 5000;
    Enemy(1)->perks.AddPerk(7);
    // This timer is what keeps enemy 1 on the radar. The test sets it to 0 before the jam ends,
    // and enemy 1 then stays away although the sweep time set above is left as it was.
    Enemy(1)->tagTimer = 3000;
    Frame();
    ASSERT_NE(SlotOf(Enemy(0)), -1);
    ASSERT_NE(SlotOf(Enemy(1)), -1);

    level->main->radarJamTime = 1000;
    Frame();
    EXPECT_EQ(h.m_ctlRadar->GetFrame(), 1);
    for (std::int32_t i = 0; i < Hud::kObjectMarkerCount; ++i)
        EXPECT_FALSE(Marker(i).used) << i;
    // While jammed nothing is added, and the radar is not emptied again.
    Marker(3).used = true;
    // Slot 3 was marked used by hand during the jam. If every jammed frame emptied the radar, this
    // one would clear the mark.
    Frame();
    EXPECT_TRUE(Marker(3).used);
    EXPECT_EQ(SlotOf(Enemy(0)), -1);
    // The hand-set mark has no object behind it, so it is taken back before normal drawing
    // resumes.
    Marker(3).used = false;

    level->main->radarJamTime = 0;
    Enemy(1)->tagTimer = 0;
    Frame();
    EXPECT_EQ(h.m_ctlRadar->GetFrame(), 2);
    EXPECT_NE(SlotOf(Enemy(0)), -1);
    EXPECT_EQ(SlotOf(Enemy(1)), -1);
}

TEST_F(HudRadarTest, AnEnemyWithTheJammingPerkJamsOnlyWithinItsRange)
{
    struct Case
    {
        float distance;
        bool enemy;
        bool jammed;
    };
    for (const Case& c : {Case{900.0f, true, true}, Case{1100.0f, true, false}, Case{900.0f, false, false}}) {
        SCOPED_TRACE(c.distance);
        Hud& h = Start(1, true);
        Character* jammer = c.enemy ? Enemy(0) : Ally(1);
        jammer->perks.AddPerk(31);
        // The first value of perk 31 is its range in metres: 10 * 100 = 1000 units, so an enemy at
        // 900 jams and one at 1100 does not. A team mate with the perk at 900 does not jam either.
        level->tables.SetPerkValues({{31, {10, 0, 0}}});
        jammer->m_position = {c.distance, 0.0f, 0.0f};
        EXPECT_EQ(h.IsPerkEnemyNear(), c.jammed);
        EXPECT_EQ(h.IsRadarJammed(), c.jammed);
    }
}

// A recent attacker is the source of a threat event with time left; it is a
// threat on the radar only to a player holding the perk that reveals them.
TEST_F(HudRadarTest, ARecentAttackerIsAThreatOnlyWithThePerk)
{
    struct Case
    {
        std::int32_t timeLeft;
        bool perk;
        bool recent;
    };
    for (const Case& c : {Case{500, false, true}, Case{500, true, true}, Case{0, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.timeLeft << (c.perk ? " with the perk" : ""));
        Hud& h = Start(1, true);
        if (c.perk)
            h.m_player->perks.AddPerk(35);
        // The event goes into entry 2, so a lookup that read only the first entry would fail.
        h.m_threatEvents[2] = {c.timeLeft, Enemy(0)};
        EXPECT_EQ(h.IsRecentAttacker(Enemy(0)), c.recent);
        EXPECT_FALSE(h.IsRecentAttacker(Enemy(1)));
        EXPECT_FALSE(h.IsRecentAttacker(nullptr));
        EXPECT_EQ(h.IsThreat(Enemy(0)), c.recent && c.perk);
    }
}

// The owner decides the side. Friendly devices show even at 40 metres, while hostile ones need a
// sweep, or perk 29 and a short enough distance. The sensor of metatype 944 is the exception:
// without the perk it shows among the ordinary enemies in slots 6 to 11, and with it among the
// enemy devices from 18.
TEST_F(HudRadarTest, DevicesShowByOwnerPerkAndSweep)
{
    struct Case
    {
        const char* name;
        bool network;
        std::int32_t metatype;
        bool hostile;
        bool perk29;
        bool sweep;
        float distance;
        // False gives the device a life time of 0, and a spent device has no marker even when it
        // is friendly and near.
        bool alive;
        // The first slot of the range that shows it, -1 for none.
        std::int32_t slots;
    };
    for (const Case& c : {Case{"friendly", false, 0, false, false, false, 4000.0f, true, 12},
                          Case{"hostile", false, 0, true, false, false, 500.0f, true, -1},
                          Case{"hostile under a sweep", false, 0, true, false, true, 500.0f, true, 18},
                          Case{"hostile with perk 29", false, 0, true, true, false, 500.0f, true, 18},
                          Case{"hostile out of range", false, 0, true, true, false, 4000.0f, true, -1},
                          Case{"hostile sensor", false, 944, true, false, false, 500.0f, true, 6},
                          Case{"hostile sensor with perk 29", false, 944, true, true, false, 500.0f, true, 18},
                          Case{"friendly explosive", true, 1324, false, false, false, 4000.0f, true, 12},
                          Case{"spent explosive", true, 1375, false, false, false, 500.0f, false, -1},
                          Case{"hostile explosive unseen", true, 1324, true, false, false, 500.0f, true, -1}}) {
        SCOPED_TRACE(c.name);
        Start(1, true);
        GameObject* device = level->Add("Device", c.metatype);
        device->m_flags |= GameObject::kFlagEnabled;
        device->m_owner = c.hostile ? Enemy(1) : Ally(1);
        device->m_position = {c.distance, 0.0f, 0.0f};
        // Life time and owner are set before the device joins one of the synchronizer's two lists,
        // the network objects or the deployed ones, which are both searched by the radar.
        device->m_lifeTime = c.alive ? 1 : 0;
        (c.network ? level->sync.m_networkObjects : level->sync.m_deployedObjects).push_back(device);
        if (c.perk29)
            level->main->perks.AddPerk(29);
        if (c.sweep)
            level->main->radarSatelliteTimes[1] = 5000;
        Frame();
        const std::int32_t slot = SlotOf(device);
        if (c.slots < 0) {
            EXPECT_EQ(slot, -1);
        } else {
            EXPECT_GE(slot, c.slots);
            // Each range is six slots wide, so 12 accepts 12 to 17 and 18 accepts 18 to 23.
            EXPECT_LT(slot, c.slots + 6);
        }
        // The lists hold plain pointers, so they are emptied before the next case replaces the
        // level and its device.
        level->sync.m_networkObjects.clear();
        level->sync.m_deployedObjects.clear();
    }
}

// With the option off the frame ends before the clips are even bound, so the outlines that go with
// the markers are not touched either. Turning it on again needs no new setup: the next frame
// binds, marks and highlights.
TEST_F(HudRadarTest, WithTheRadarOptionOffNeitherMarkersNorHighlightsChange)
{
    Hud& h = Start(1, true);
    level->main->radarSatelliteTimes[1] = 5000;
    h.m_visorState = 2;
    Enemy(0)->m_position = {10.0f * kUnitsPerMetre, 0.0f, 0.0f};
    level->settings.radar = false;
    // Shown by hand first, so that the hidden control below is the frame's own doing.
    h.m_ctlRadar->SetVisible(true);
    Frame();
    EXPECT_FALSE(h.m_ctlRadar->m_visible);
    EXPECT_FALSE(h.m_radarBound);
    EXPECT_EQ(SlotOf(Enemy(0)), -1);
    EXPECT_FALSE(Enemy(0)->m_outlineOn);

    level->settings.radar = true;
    Frame();
    EXPECT_TRUE(h.m_ctlRadar->m_visible);
    EXPECT_NE(SlotOf(Enemy(0)), -1);
    EXPECT_TRUE(Enemy(0)->m_outlineOn);
    // The control set can hide the radar while its markers go on.
    h.radarShown = false;
    Frame();
    EXPECT_FALSE(h.m_ctlRadar->m_visible);
    EXPECT_NE(SlotOf(Enemy(0)), -1);
}

// Each reason to glow has its own reach, and the distances lie just inside and just outside it.
// Perk 20 reaches its value in metres, 10 * 100 = 1000 units, so 990 glows and 1010 does not; the
// visor's limit lies between 3990 and 4010. A firing enemy under the visor lights up at once, with
// a fade time of 0, where the others take 1.5 seconds.
TEST_F(HudRadarTest, HighlightRangesSwitchTheGlowOnAndOff)
{
    struct Case
    {
        const char* rule;
        float distance;
        bool on;
        float fadeSeconds;
    };
    for (const Case& c : {Case{"always", 36000.0f, true, 1.5f}, Case{"always", 36500.0f, false, 0.0f},
                          Case{"perk20", 990.0f, true, 1.5f}, Case{"perk20", 1010.0f, false, 0.0f},
                          Case{"attacker", 990.0f, true, 1.5f}, Case{"visor", 3990.0f, true, 1.5f},
                          Case{"visor", 4010.0f, false, 0.0f}, Case{"firing", 3990.0f, true, 0.0f},
                          Case{"none", 10.0f, false, 0.0f}}) {
        const std::string rule = c.rule;
        SCOPED_TRACE(rule + " " + std::to_string(c.distance));
        Hud& h = Start(1, true);
        // The sweep keeps the enemy on the radar in every case. Without it the glow would be
        // dropped for that reason, and the distances would prove nothing.
        level->main->radarSatelliteTimes[1] = 5000;
        level->tables.SetPerkValues({{20, {10, 0, 0}}});
        Character* enemy = Enemy(0);
        enemy->m_position = {c.distance, 0.0f, 0.0f};
        // Declared outside the branches so that the weapon outlives both frames drawn below.
        std::unique_ptr<Weapon> weapon;
        if (rule == "always")
            enemy->m_alwaysHighlighted = 1;
        else if (rule == "perk20")
            level->main->perks.AddPerk(20);
        else if (rule == "attacker") {
            level->main->lastAttacker = enemy;
            // The attacker counts only while time is left, so the pointer and the time are set
            // together.
            level->main->lastAttackerTime = 500;
        } else if (rule == "visor" || rule == "firing")
            h.m_visorState = 2;
        if (rule == "firing") {
            weapon = Arm(enemy);
            enemy->pendingAction = 1;
        }
        Frame();
        EXPECT_EQ(enemy->m_outlineOn != 0, c.on);
        if (c.on) {
            EXPECT_FLOAT_EQ(enemy->m_outlineFadeTime, c.fadeSeconds);
            // Without colour words in its record an enemy glows red.
            EXPECT_EQ(enemy->m_outlineColor[0], 255);
            EXPECT_EQ(enemy->m_outlineColor[1], 0);
            EXPECT_FLOAT_EQ(enemy->m_outlineTargetAlpha, 255.0f);
            // Out of range, the glow goes over 1500 ms to alpha 0.
            enemy->m_position = {40000.0f, 0.0f, 0.0f};
            Frame();
            EXPECT_FALSE(enemy->m_outlineOn);
            EXPECT_FLOAT_EQ(enemy->m_outlineFadeTime, 1.5f);
            EXPECT_FLOAT_EQ(enemy->m_outlineTargetAlpha, 0.0f);
        }
    }
}

// An ally 30 metres away glows only while the visor is active and loses the glow on the first
// frame after it, whereas the always highlighted one glows at 300 metres without the visor.
TEST_F(HudRadarTest, AlliesGlowGreenOnlyUnderTheVisorOrWhenAlwaysHighlighted)
{
    Hud& h = Start(1, true);
    Ally(1)->m_position = {3000.0f, 0.0f, 0.0f};
    Ally(2)->m_position = {30000.0f, 0.0f, 0.0f};
    Ally(2)->m_alwaysHighlighted = 1;
    Frame();
    EXPECT_FALSE(Ally(1)->m_outlineOn);
    EXPECT_TRUE(Ally(2)->m_outlineOn);
    EXPECT_EQ(Ally(2)->m_outlineColor[1], 255);
    h.m_visorState = 2;
    Frame();
    EXPECT_TRUE(Ally(1)->m_outlineOn);
    h.m_visorState = 0;
    Frame();
    EXPECT_FALSE(Ally(1)->m_outlineOn);
    // An enemy the radar does not show loses its glow.
    Enemy(0)->SetOutline(true, Enemy(0)->m_outlineColor, 0);
    // No sweep was set in this test, so in a match enemy 0 has no marker and the frame takes away
    // the glow given by hand.
    Frame();
    EXPECT_FALSE(Enemy(0)->m_outlineOn);
}

// The record's words are alpha, red, green and blue. An alpha of 0 beside a colour means opaque,
// so {0, 10, 20, 30} glows at 255, while 128 is kept as it is. With all four at 0 there is no
// colour, and the enemy's red is used.
TEST_F(HudRadarTest, TheGlowTakesTheRecordsColourAndAnOpaqueAlphaForNone)
{
    struct Case
    {
        std::vector<std::int32_t> words;
        std::uint8_t colour[3];
        float alpha;
    };
    for (const Case& c : {Case{{0, 10, 20, 30}, {10, 20, 30}, 255.0f}, Case{{128, 10, 20, 30}, {10, 20, 30}, 128.0f},
                          Case{{0, 0, 0, 0}, {255, 0, 0}, 255.0f}}) {
        SCOPED_TRACE(c.words[0]);
        Hud& h = Start(1, true);
        h.m_visorState = 2;
        level->main->radarSatelliteTimes[1] = 5000;
        // The colour belongs to the record the character is constructed from, so this enemy is
        // built from its own fields instead of through AddEnemy.
        CharacterFields fields;
        fields.words[Structs::Character::kFaction] = 2;
        fields.outlineColor = c.words;
        Character* enemy = AddToLevel(level->world, ConstructCharacter<Character>("Painted", fields, 0,
                                                                                 GameObject::kTypeCharacter, nullptr,
                                                                                 &level->world, ""));
        PrepareCharacter(enemy);
        Ready(enemy);
        level->world.CollectCharacters();
        Frame();
        ASSERT_TRUE(enemy->m_outlineOn);
        for (std::int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(enemy->m_outlineColor[i], c.colour[i]) << i;
        EXPECT_FLOAT_EQ(enemy->m_outlineTargetAlpha, c.alpha);
    }
}

// Exposure starts a countdown that later frames run down by their own time, and the stroke is
// visible exactly while it is above 0. A frame in which the player is still exposed sets the
// countdown to its full length again.
TEST_F(HudRadarTest, TheExposureStrokeShowsWhileTheCountdownRuns)
{
    Hud& h = Start(1, true);
    std::unique_ptr<Weapon> weapon = Arm(level->main);
    ASSERT_TRUE(h.m_radarStrokeClip.isValid());
    // Hidden by hand first, so that its showing below must come from the frame.
    h.m_radarStrokeClip.setVisible(false);
    level->main->radarExposed = 1;
    Frame();
    // The weapon's radar time (a plain sighting's) in milliseconds.
    EXPECT_EQ(h.m_radarExposureTimer, 1000);
    EXPECT_TRUE(h.m_radarStrokeClip.isVisible());
    // Perk 7 keeps the player off the sweeps and the exposure.
    level->main->perks.AddPerk(7);
    // The exposed mark is still set, and it is the perk that stops the countdown from being
    // renewed. It can therefore run from 1000 to 700 here and to 0 after 700 ms more.
    Frame(300);
    EXPECT_EQ(h.m_radarExposureTimer, 700);
    EXPECT_TRUE(h.m_radarStrokeClip.isVisible());
    Frame(700);
    EXPECT_EQ(h.m_radarExposureTimer, 0);
    EXPECT_FALSE(h.m_radarStrokeClip.isVisible());
    // An enemy's type-1 sweep exposes even with the perk; without a weapon
    // the exposure lasts one second.
    level->main->weaponCount = 0;
    // The count and the index are cleared together, so that the player has no current weapon to
    // take a radar time from.
    level->main->currentWeaponIndex = -1;
    Enemy(2)->radarSatelliteTimes[1] = 100;
    Frame();
    EXPECT_EQ(h.m_radarExposureTimer, 1000);
    EXPECT_TRUE(h.m_radarStrokeClip.isVisible());
}

// The yaw is stored in radians and wrapped into 0 to 360 degrees, and the fraction is cut off:
// 90.5 gives frame 90, 359.5 gives 359 rather than 360, and -30 becomes -30 + 360 = 330.
TEST_F(HudRadarTest, TheContourTurnsToThePlayersYawInDegrees)
{
    struct Case
    {
        float yawDegrees;
        std::int32_t frame;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{90.5f, 90}, Case{-30.0f, 330}, Case{359.5f, 359}}) {
        SCOPED_TRACE(c.yawDegrees);
        Hud& h = Start(1, true);
        level->main->m_rotation.Y = c.yawDegrees * kRadiansPerDegree;
        Frame();
        ASSERT_TRUE(h.m_radarContourClip.isValid());
        EXPECT_EQ(h.m_radarContourClip.getCharacter()->getCurrentFrame(), c.frame);
    }
}

} // namespace
