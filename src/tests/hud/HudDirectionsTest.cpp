// Where damage, attackers and grenades are: the HUD's direction angle, the
// damage splatters and events, the direction indicators, and the dead and
// cutscene overlays.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/HudCombatFixture.h"
#include "profile/PerkSet.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptedDraws.h"

namespace huddirectionstest {

using gametest::Clip;
using gametest::HudCombatFixture;
using gametest::HudControlSpec;
using gametest::Named;

class HudDirections : public HudCombatFixture
{
protected:
    // A control of the layout with four children, one per event.
    static HudControlSpec Indicator(const char* name)
    {
        HudControlSpec indicator = Named(name);
        indicator.startVisible = 0;
        for (std::int32_t i = 0; i < 4; ++i)
            indicator.children.push_back(Named(std::string(name) + std::to_string(i)));
        return indicator;
    }
    HUDControl* Child(HUDControl* indicator, std::int32_t i) const { return indicator->GetChild(i); }
    // The states the clips were told to play since the last take (a new
    // state also shows its frame again, which is not counted here).
    static std::vector<std::string> TakeAnimations()
    {
        std::vector<std::string> out;
        for (const std::string& call : TakeClipCalls())
            if (call.find(" setAnim ") != std::string::npos)
                out.push_back(call);
        return out;
    }
};

// The indicators' arithmetic on exact angles: the splatter sector ((a + 23)
// / 45, wrapped), the indicator frame (a + 90, 361 and above less 360) and
// the grenade octant (rounded half up, turned by two octants).
TEST_F(HudDirections, AnglesBecomeSectorsFramesAndOctants)
{
    struct Sector
    {
        float angle;
        std::int32_t sector;
    };
    for (const Sector& c : {Sector{0.0f, 0}, Sector{21.9f, 0}, Sector{22.0f, 1}, Sector{23.0f, 1}, Sector{225.0f, 5},
                            Sector{336.9f, 7}, Sector{337.0f, 0}, Sector{360.0f, 0}})
        EXPECT_EQ(Hud::GetSplatterSector(c.angle), c.sector) << c.angle;
    struct Frame
    {
        float angle;
        std::int32_t frame;
    };
    for (const Frame& c : {Frame{0.0f, 90}, Frame{270.0f, 360}, Frame{270.9f, 360}, Frame{271.0f, 1},
                           Frame{359.5f, 89}})
        EXPECT_EQ(Hud::GetIndicatorFrame(c.angle), c.frame) << c.angle;
    struct Octant
    {
        float angle;
        std::int32_t octant;
    };
    for (const Octant& c : {Octant{0.0f, 90}, Octant{22.4f, 90}, Octant{22.5f, 135}, Octant{200.0f, 270},
                            Octant{247.5f, 0}, Octant{337.5f, 90}, Octant{360.0f, 90}})
        EXPECT_EQ(Hud::GetGrenadeOctant(c.angle), c.octant) << c.angle;
}

// The direction angle of a point as seen through the scene's destination
// camera from the player, clockwise in [0, 360], whichever way the camera
// is turned; no camera gives 0.
TEST_F(HudDirections, TheDirectionAngleFollowsTheCamerasYaw)
{
    for (const float yaw : {0.0f, 90.0f, -135.0f}) {
        Look(yaw);
        for (const float angle : {0.0f, 45.0f, 90.0f, 180.0f, 270.5f, 359.0f}) {
            SCOPED_TRACE(std::to_string(yaw) + " " + std::to_string(angle));
            const float seen = hud.GetDirectionAngle(At(angle));
            EXPECT_GE(seen, 0.0f);
            EXPECT_LE(seen, 360.0f);
            // Straight ahead may come out as 0 or as 360.
            EXPECT_NEAR(std::fmod(seen - angle + 360.5f, 360.0f), 0.5f, 0.01f) << seen;
        }
    }
    // Above and below the level view: the elevation, also in [0, 360].
    Look(0.0f);
    const zanith::core::vector3df up(0.0f, 1000.0f, 0.0f);
    EXPECT_NEAR(hud.GetElevationAngle(At(30.0f) + up), 45.0f, 0.01f);
    EXPECT_NEAR(hud.GetElevationAngle(At(0.0f) - up), 315.0f, 0.01f);
    level.rooms.scene.SetActiveCamera(nullptr);
    EXPECT_EQ(hud.GetDirectionAngle(At(90.0f)), 0.0f);
    EXPECT_EQ(hud.GetElevationAngle(At(90.0f)), 0.0f);
}

// A hit lights the splatter of its side: ahead the up splatter, just short
// of 22 degrees still up, past it up-right, 225 degrees down-left. A
// splatter that was out takes a random stage of its record first; one still
// lit keeps its stage, and a record without stages keeps the state.
TEST_F(HudDirections, HitsLightTheSplatterOfTheirSide)
{
    const auto splatter = [](const char* clip, const char* name, std::int32_t stages) {
        HudControlSpec spec = Clip(clip, 2);
        spec.name = name;
        spec.kindWords = {0, stages};
        return spec;
    };
    HudControlSpec root = Named("HUD");
    root.children = {splatter("icons", "damage_splatter_Up", 3), splatter("click", "damage_splatter_UpRight", 4),
                     splatter("fire", "damage_splatter_DownLeft", 0)};
    LoadKinds(root);
    hud.m_ctlDamageSplatter[0] = engine->FindControl("damage_splatter_Up");
    hud.m_ctlDamageSplatter[1] = engine->FindControl("damage_splatter_UpRight");
    hud.m_ctlDamageSplatter[5] = engine->FindControl("damage_splatter_DownLeft");
    for (std::int32_t sector : {0, 1, 5})
        hud.m_ctlDamageSplatter[sector]->SetAlpha(0);
    TakeClipCalls();

    gametest::ScriptedDraws draws({5, 6, 7});
    hud.ShowDamageSplatter(SourceAt(0.3f));
    EXPECT_EQ(hud.m_ctlDamageSplatter[0]->GetAlpha(), 255);
    EXPECT_EQ(TakeAnimations(), std::vector<std::string>{"icons setAnim stage3"});
    hud.ShowDamageSplatter(SourceAt(21.5f));
    EXPECT_TRUE(TakeAnimations().empty());
    EXPECT_EQ(draws.Remaining(), 2u);
    hud.ShowDamageSplatter(SourceAt(22.5f));
    EXPECT_EQ(hud.m_ctlDamageSplatter[1]->GetAlpha(), 255);
    EXPECT_EQ(TakeAnimations(), std::vector<std::string>{"click setAnim stage3"});
    hud.ShowDamageSplatter(SourceAt(225.5f));
    EXPECT_EQ(hud.m_ctlDamageSplatter[5]->GetAlpha(), 255);
    EXPECT_TRUE(TakeAnimations().empty());
    EXPECT_EQ(draws.Remaining(), 1u);
    // A side without its splatter shows nothing.
    hud.ShowDamageSplatter(SourceAt(90.5f));
    hud.ShowDamageSplatter(nullptr);
}

// Four attackers fill the four events; a fifth replaces the one with the
// least time left (the first of equals). Every frame lowers the times, not
// below 0.
TEST_F(HudDirections, AttackersFillTheFourEventsAndTheOldestMakesRoom)
{
    GameObject* sources[5];
    for (std::int32_t i = 0; i < 5; ++i)
        sources[i] = SourceAt(10.0f + 70.0f * static_cast<float>(i), "Attacker" + std::to_string(i));
    for (std::int32_t i = 0; i < 4; ++i)
        player->AddRecentAttacker(sources[i]);
    hud.RefreshDamageDirection(100);
    player->ClearRecentAttackers();
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hud.GetDamageEvent(i).source, sources[i]);
        EXPECT_EQ(hud.GetDamageEvent(i).timeLeft, 900);
    }
    hud.m_damageEvents[1].timeLeft = 300;
    hud.m_damageEvents[3].timeLeft = 300;
    player->AddRecentAttacker(sources[4]);
    hud.RefreshDamageDirection(400);
    EXPECT_EQ(hud.GetDamageEvent(1).source, sources[4]);
    EXPECT_EQ(hud.GetDamageEvent(1).timeLeft, 600);
    EXPECT_EQ(hud.GetDamageEvent(3).source, sources[3]);
    EXPECT_EQ(hud.GetDamageEvent(3).timeLeft, 0);
    EXPECT_EQ(hud.GetDamageEvent(0).timeLeft, 500);
}

// Killstreak damage shows the direction of the killstreak's first living
// object of its types, unless its record forbids it; a record naming more
// than two types is logged with both counts and only its first two count.
TEST_F(HudDirections, KillstreakDamageComesFromTheKillstreaksObject)
{
    GameObject* caller = SourceAt(0.5f, "Caller");
    GameObject* dead = level.AddKind<GameObject>("Dead", GameObject::kTypeGrenade, 701, At(90.5f));
    GameObject* drone = level.AddKind<GameObject>("Drone", GameObject::kTypeGrenade, 701, At(180.5f));
    GameObject* third = level.AddKind<GameObject>("Third", GameObject::kTypeGrenade, 702, At(270.5f));
    dead->m_lifeTime = 0;
    drone->m_lifeTime = third->m_lifeTime = 1000;
    player->lastDamageKind = 2;
    player->lastDamageType = 1;
    struct Case
    {
        std::vector<std::int32_t> types;
        bool shows;
        GameObject* source;
        bool logged;
    };
    for (const Case& c : {Case{{700, 701}, true, drone, false}, Case{{700, 701}, false, caller, false},
                          Case{{700, 702}, true, third, false}, Case{{700, 703, 702}, true, caller, true},
                          Case{{700}, true, caller, false}}) {
        SCOPED_TRACE(std::to_string(c.types.size()) + (c.shows ? " shows" : " hides"));
        std::vector<contentkit::KillStreakSource> streaks(2);
        streaks[1].metatypes = c.types;
        streaks[1].isExplosive = !c.shows;
        tables.SetKillStreaks(streaks);
        hud.ClearDamageEffects();
        player->AddRecentAttacker(caller);
        const std::string log = gametest::LoggedLines(AKLP_MULTIPLAYER, 2, [&] { hud.RefreshDamageDirection(0); });
        player->ClearRecentAttackers();
        EXPECT_EQ(hud.GetDamageEvent(0).source, c.source);
        EXPECT_EQ(log.find("RefreshDamageDirection, too many metatypes (3 provided, but the max is 2)") !=
                      std::string::npos,
                  c.logged)
            << log;
    }
}

// Each damage indicator child shows its event: transparent without a
// source, else alpha time x 0.255 at frame a + 90 (270 gives 360, 271
// gives 1).
TEST_F(HudDirections, TheDamageDirectionShowsEachEventAtItsSide)
{
    HudControlSpec root = Named("HUD");
    root.children = {Indicator("damage_direction")};
    Load(root);
    hud.m_ctlDamageDirection = Control("damage_direction");
    hud.m_damageEvents[0] = {1000, SourceAt(270.5f)};
    hud.m_damageEvents[1] = {0, SourceAt(271.5f)};
    hud.m_damageEvents[2] = {500, nullptr};
    hud.m_damageEvents[3] = {400, SourceAt(0.5f)};
    hud.DrawDamageDirection();
    EXPECT_TRUE(hud.m_ctlDamageDirection->m_visible);
    struct Expected
    {
        std::int32_t alpha, frame;
    };
    const Expected expected[] = {{255, 360}, {0, 1}, {0, -1}, {102, 90}};
    for (std::int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        HUDControl* child = Child(hud.m_ctlDamageDirection, i);
        EXPECT_EQ(child->GetAlpha(), expected[i].alpha);
        if (expected[i].frame >= 0) {
            EXPECT_EQ(child->GetFrame(), expected[i].frame);
        }
    }
    // The entry without a source keeps the frame it had.
    for (const std::string& call : Control("damage_direction2")->calls)
        EXPECT_NE(call.rfind("SetFrame", 0), 0u) << call;
}

// The attackers' directions show only with perk 35; without it every child
// is transparent and the control keeps its visibility.
TEST_F(HudDirections, AttackerDirectionsNeedPerk35)
{
    HudControlSpec root = Named("HUD");
    root.children = {Indicator("aim_direction")};
    Load(root);
    hud.m_ctlAimDirection = Control("aim_direction");
    for (std::int32_t i = 0; i < 4; ++i)
        hud.m_threatEvents[i] = {1000, SourceAt(90.0f * static_cast<float>(i) + 0.5f)};
    PerkSet perks(64);
    player->SetPerks(perks);
    hud.DrawAimDirection();
    EXPECT_FALSE(hud.m_ctlAimDirection->m_visible);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Child(hud.m_ctlAimDirection, i)->GetAlpha(), 0);

    perks.AddPerk(35);
    player->SetPerks(perks);
    hud.DrawAimDirection();
    EXPECT_TRUE(hud.m_ctlAimDirection->m_visible);
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Child(hud.m_ctlAimDirection, i)->GetAlpha(), 255);
        EXPECT_EQ(Child(hud.m_ctlAimDirection, i)->GetFrame(), 90 + 90 * i);
    }
}

// Of two flash grenades only the first in slot order shows, on the flash
// control; a plain grenade beside them shows on the other. Each plays the
// state of its octant with the octant as its label; with no grenade left
// both controls hide.
TEST_F(HudDirections, TheFirstGrenadeOfEachKindShowsItsOctant)
{
    HudControlSpec grenades = Clip("icons");
    grenades.name = "grenade_direction";
    HudControlSpec flashes = Clip("click");
    flashes.name = "flash_grenade_direction";
    HudControlSpec root = Named("HUD");
    root.children = {grenades, flashes};
    LoadKinds(root);
    hud.m_ctlGrenadeDirection = engine->FindControl("grenade_direction");
    hud.m_ctlFlashGrenadeDirection = engine->FindControl("flash_grenade_direction");
    GameObject* first = SourceAt(22.6f, "Flash1");
    GameObject* second = SourceAt(100.0f, "Flash2");
    first->m_metatype = second->m_metatype = 1306;
    hud.m_throwbackGrenades[1] = first;
    hud.m_throwbackGrenades[2] = SourceAt(180.5f, "Frag");
    hud.m_throwbackGrenades[4] = second;
    TakeClipCalls();
    hud.DrawGrenadeDirection();
    const std::vector<std::string> calls = TakeAnimations();
    EXPECT_EQ(std::set<std::string>(calls.begin(), calls.end()),
              (std::set<std::string>{"click setAnim 135", "icons setAnim 270"}));
    EXPECT_TRUE(hud.m_ctlGrenadeDirection->m_visible);
    EXPECT_TRUE(hud.m_ctlFlashGrenadeDirection->m_visible);
    EXPECT_EQ(hud.m_ctlFlashGrenadeDirection->GetClipState(), 135);

    for (GameObject*& slot : hud.m_throwbackGrenades)
        slot = nullptr;
    hud.DrawGrenadeDirection();
    EXPECT_FALSE(hud.m_ctlGrenadeDirection->m_visible);
    EXPECT_FALSE(hud.m_ctlFlashGrenadeDirection->m_visible);
}

// The dead and the cutscene displays run the display step of their own
// controls only, the ones that must be active only when they are.
TEST_F(HudDirections, DeadAndCutsceneDisplaysRunOnlyTheirControls)
{
    const std::vector<std::string> splatters = {
        "damage_splatter_Up",   "damage_splatter_UpRight",  "damage_splatter_Right", "damage_splatter_DownRight",
        "damage_splatter_Down", "damage_splatter_DownLeft", "damage_splatter_Left",  "damage_splatter_UpLeft"};
    const std::vector<std::string> vignets = {"vignet_TopLeft", "vignet_TopRight", "vignet_BottomLeft",
                                              "vignet_BottomRight"};
    std::vector<std::string> names = {"damage_overlay1", "damage_overlay2", "show_mp_stats", "recording_hud",
                                      "ClickableQTE",    "DraggableQTE",    "skip_cutscene_screen", "Fire",
                                      "radar_control"};
    names.insert(names.end(), splatters.begin(), splatters.end());
    names.insert(names.end(), vignets.begin(), vignets.end());
    HudControlSpec root = Named("HUD");
    for (const std::string& name : names)
        root.children.push_back(Named(name));
    Load(root);
    hud.m_ctlDamageOverlay1 = Control("damage_overlay1");
    hud.m_ctlDamageOverlay2 = Control("damage_overlay2");
    hud.m_ctlShowMpStats = Control("show_mp_stats");
    hud.m_ctlRecordingHud = Control("recording_hud");
    hud.m_ctlClickableQte = Control("ClickableQTE");
    hud.m_ctlDraggableQte = Control("DraggableQTE");
    hud.m_ctlSkipCutscene = Control("skip_cutscene_screen");
    hud.m_ctlRadar = Control("radar_control");
    hud.m_ctlFire = Control("Fire");
    for (std::size_t i = 0; i < splatters.size(); ++i)
        hud.m_ctlDamageSplatter[i] = Control(splatters[i].c_str());
    for (std::size_t i = 0; i < vignets.size(); ++i)
        hud.m_ctlVignet[i] = Control(vignets[i].c_str());
    // The updated controls, in the order their display steps ran.
    const auto ran = [&](const std::function<void()>& display) {
        for (const std::string& name : names)
            Control(name.c_str())->Take();
        display();
        std::vector<std::string> out;
        for (const std::string& name : names)
            if (!Control(name.c_str())->Take().empty())
                out.push_back(name);
        return std::set<std::string>(out.begin(), out.end());
    };
    std::set<std::string> overlays = {"damage_overlay1", "damage_overlay2"};
    overlays.insert(splatters.begin(), splatters.end());
    overlays.insert(vignets.begin(), vignets.end());
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        for (const char* name : {"show_mp_stats", "ClickableQTE", "DraggableQTE", "skip_cutscene_screen"})
            Control(name)->m_active = active;
        std::set<std::string> dead = overlays;
        std::set<std::string> cutscene = overlays;
        cutscene.insert("recording_hud");
        if (active) {
            dead.insert("show_mp_stats");
            cutscene.insert({"ClickableQTE", "DraggableQTE", "skip_cutscene_screen"});
        }
        EXPECT_EQ(ran([&] { hud.DrawDeadDisplay(); }), dead);
        EXPECT_EQ(ran([&] { hud.DrawCutsceneDisplay(); }), cutscene);
    }
}

} // namespace huddirectionstest
