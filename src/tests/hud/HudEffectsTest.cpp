#include "menus/MenuMultiMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/FPArms.h"
#include "hud/HUDControl.h"
#include "hud/HudEffectsFixture.h"
#include "hud/HudRandomIconsSWF.h"
#include "multiplayer/WorldSynchronizer.h"
#include "random/GameRandom.h"
#include "records/RecordReader.h"
#include "shell/ProgressBar.h"
#include "progression/MultiplayerManager.h"
#include "support/LevelKitObjectives.h"
#include "support/ProgressionTables.h"
#include "support/SyncRole.h"
#include "weapons/ObjectiveEngine.h"
#include "support/HudStatesMovie.h"
#include "support/CallLog.h"

namespace {

using namespace gametest;
using Calls = std::vector<std::string>;

class HudEffectsTest : public HudEffectsFixture
{
protected:
    void SetUp() override
    {
        HudEffectsFixture::SetUp();
        sounds.ResetEffects(0);
    }
    HUDControl* Overlay() const { return Control("damage_overlay1"); }
};

// The overlay deepens as health falls; the low-health alert shows below 35
// percent when hints are on or on the easiest difficulty, never over a
// notification, and goes at 35 percent or at death. A character without a
// maximum health counts as unhurt.
TEST_F(HudEffectsTest, HealthSetsTheOverlayTheWorldsStrengthAndTheLowHealthAlert)
{
    struct Case
    {
        const char* label;
        std::int32_t maxHealth;
        float health;
        bool hints;
        std::int32_t difficulty;
        std::int32_t alertBefore;
        std::int32_t alpha;
        float strength;
        std::int32_t alertAfter;
        bool muffled;
    };
    const Case cases[] = {
        {"30 of 100 with hints", 100, 30.0f, true, 2, 0, 178, 0.2f, 2, false},
        {"30 of 100 on the easiest difficulty", 100, 30.0f, false, 0, 0, 178, 0.2f, 2, false},
        {"30 of 100 without hints on a harder difficulty", 100, 30.0f, false, 1, 0, 178, 0.2f, 0, false},
        {"a notification is up", 100, 30.0f, true, 0, 3, 178, 0.2f, 3, false},
        {"35 of 100 hides the alert", 100, 35.0f, true, 0, 2, 165, 0.15f, 0, false},
        {"dead hides the alert and muffles the sound", 100, 0.0f, true, 0, 2, 255, 0.5f, 0, true},
        {"no maximum health", 0, 50.0f, true, 0, 2, 0, 0.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        player->maxHealthBase = c.maxHealth;
        player->health = c.health;
        settings.hints = c.hints;
        settings.currentDifficulty = c.difficulty;
        hud->m_alertState = c.alertBefore;
        texts.find("menu_newHUD.alert.text").setHtmlText(vantle::String(""));
        hud->UpdateHealthEffects(16);
        EXPECT_EQ(Overlay()->GetAlpha(), c.alpha);
        EXPECT_NEAR(world.m_lowHealthStrength, c.strength, 1e-3f);
        EXPECT_EQ(hud->m_alertState, c.alertAfter);
        EXPECT_EQ(sounds.m_effectUnits[0].enabled, c.muffled);
        const bool shown = c.alertBefore != 2 && c.alertAfter == 2;
        EXPECT_EQ(HtmlAt("menu_newHUD.alert.text"), shown ? "s150" : "");
        if (c.alertAfter == 2 || (c.alertBefore == 2 && c.alertAfter == 0)) {
            EXPECT_EQ(Control("alertMessage")->m_visible, c.alertAfter == 2);
        }
    }
}

// Without the live-health flag the HUD shows full health; a hidden second
// overlay stays hidden.
TEST_F(HudEffectsTest, AHealthThatIsNotLiveShowsAsFull)
{
    player->health = 10.0f;
    player->m_flags &= ~0x2u;
    Control("damage_overlay2")->SetVisible(true);
    hud->UpdateHealthEffects(16);
    EXPECT_EQ(Overlay()->GetAlpha(), 0);
    EXPECT_FALSE(Control("damage_overlay2")->m_visible);
}

// The dead state's value rises while dead (at most 255) and falls after; at
// 0 the overlay's next stage is drawn from the game's random source, and an
// overlay without stages keeps stage 0.
TEST_F(HudEffectsTest, TheDeadStateRisesFallsAndPicksTheNextStage)
{
    player->health = 0.0f;
    hud->UpdateHealthEffects(1000);
    EXPECT_FLOAT_EQ(hud->m_healthEffect2, 170.0f);
    hud->UpdateHealthEffects(1000);
    EXPECT_FLOAT_EQ(hud->m_healthEffect2, 255.0f);

    player->health = 100.0f;
    GameRandom::Seed(7);
    const std::int32_t draw = GameRandom::Next();
    GameRandom::Seed(7);
    hud->UpdateHealthEffects(1000);
    EXPECT_FLOAT_EQ(hud->m_healthEffect2, 85.0f);
    EXPECT_EQ(hud->m_damageOverlayState, 0);
    hud->UpdateHealthEffects(1000);
    EXPECT_FLOAT_EQ(hud->m_healthEffect2, 0.0f);
    EXPECT_EQ(hud->m_damageOverlayState, draw % kOverlayStages);

    static_cast<HudRandomIconsSWF*>(Overlay())->GetRecord()->stageCount = 0;
    hud->m_healthEffect2 = 1.0f;
    hud->UpdateHealthEffects(100);
    EXPECT_EQ(hud->m_damageOverlayState, 0);
}

// After a death in a match with the first-person arms, the overlay goes from
// 255 to 0 and the splatters vanish within 150 ms; arms that skip the fade,
// or single player, keep the slow five-second fade.
TEST_F(HudEffectsTest, ADeathInAMatchClearsTheOverlayAndSplattersIn150ms)
{
    world.m_isMultiplayer = true;
    FPArms arms(nullptr, nullptr, &world);
    player->fpArms = &arms;
    player->health = 0.0f;
    for (const char* name : kSplatters)
        Control(name)->SetAlpha(255);
    Control(kSplatters[0])->m_clipState = 2;

    std::vector<std::int32_t> overlay, splatter;
    for (std::int32_t frame = 0; frame < 4; ++frame) {
        hud->UpdateHealthEffects(50);
        overlay.push_back(Overlay()->GetAlpha());
        splatter.push_back(Control(kSplatters[0])->GetAlpha());
    }
    // (1 - 50 / 150) x 255 in single precision, truncated: 169.
    EXPECT_EQ(overlay, (std::vector<std::int32_t>{255, 169, 84, 0}));
    EXPECT_EQ(splatter, (std::vector<std::int32_t>{170, 85, 0, 0}));
    EXPECT_EQ(Control(kSplatters[0])->m_clipState, -1) << "a faded splatter shows no stage";
    for (const char* name : kSplatters)
        EXPECT_EQ(Control(name)->GetAlpha(), 0) << name;
    EXPECT_FALSE(sounds.m_effectUnits[0].enabled) << "a match never muffles the sound";

    // Alive again, then dead again: the fade starts over.
    player->health = 100.0f;
    hud->UpdateHealthEffects(50);
    player->health = 0.0f;
    hud->UpdateHealthEffects(50);
    EXPECT_EQ(Overlay()->GetAlpha(), 255);
    hud->UpdateHealthEffects(50);
    EXPECT_EQ(Overlay()->GetAlpha(), 169);

    arms.m_flags |= 0x40000;
    Control(kSplatters[1])->SetAlpha(255);
    hud->UpdateHealthEffects(50);
    EXPECT_EQ(Overlay()->GetAlpha(), 255);
    EXPECT_EQ(Control(kSplatters[1])->GetAlpha(), 252) << "50 ms of a five-second fade";
    player->fpArms = nullptr;
}

// A full flash fades by ten per frame-factor unit: 25.5 units, 850 ms at 30
// frames per second; then the ringing fades out over 3.5 s, once. While
// blinded the muffling follows the flash time.
TEST_F(HudEffectsTest, AFullFlashFadesIn850msAndThenTheRingingFadesOut)
{
    hud->SetFlashAlpha();
    hud->m_aimState.frameFactor = 1.0f;
    std::int32_t frames = 0;
    while (hud->m_flashAlpha > 0.0f && frames < 100) {
        hud->UpdateFlashEffect(33);
        ++frames;
        if (hud->m_flashAlpha > 0.0f) {
            EXPECT_TRUE(Logged("SoundManager::StopSound").empty()) << frames;
            EXPECT_NEAR(sounds.m_effectUnits[1].level, hud->m_flashAlpha / 510.0f, 1e-6f);
        }
    }
    EXPECT_EQ(frames, 26) << "255 falls below 0 after 25.5 units";
    EXPECT_EQ(Control("flash_overlay")->GetAlpha(), 0);
    hud->UpdateFlashEffect(33);
    EXPECT_EQ(Logged("SoundManager::StopSound"), Calls{"SoundManager::StopSound 905 3500"});
    EXPECT_FLOAT_EQ(sounds.m_effectUnits[0].level, 0.0f);

    hud->SetFlashAlpha();
    player->flashTime = 2000;
    hud->UpdateFlashEffect(33);
    EXPECT_FLOAT_EQ(hud->m_flashAlpha, 255.0f) << "no fade while blinded";
    EXPECT_FLOAT_EQ(sounds.m_effectUnits[0].level, 0.75f);
    EXPECT_FLOAT_EQ(sounds.m_effectUnits[1].level, 0.75f);
}

} // namespace

namespace {

// Restoring at objective n: every label hidden and reset, then each label of
// objectives 0 to n - 1 shown and each label they complete marked; 0 only
// hides and resets, and the loop ends at the first missing clip.
TEST_F(HudEffectsTest, RestoredLabelsAreWhatTheFirstObjectivesLeft)
{
    AddObjectiveLabels(4);
    hud->m_objectiveEntries.reset(new std::int32_t[5]{11, 12, 13, 14, 15});
    hud->m_objectiveEntryCount = 5;
    ObjectiveSpec list = ObjectiveListOf(3);
    list.children[0].labelId = 11;
    list.children[1].labelId = 12;
    list.children[1].subTextId = 11;
    list.children[2].labelId = 13;
    list.children[2].subTextId = 12;
    const contentkit::Bytes bytes = BuildObjectives(list);
    ObjectiveEngine objectives(&world);
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(objectives.Read(in));
    gameplay.m_objectiveEngine = &objectives;

    struct Case
    {
        std::int32_t n;
        Calls labels;
    };
    const Case cases[] = {
        {0, {"-incomplete", "-incomplete", "-incomplete", "-incomplete"}},
        {2, {"+complete", "+incomplete", "-incomplete", "-incomplete"}},
        {3, {"+complete", "+complete", "+incomplete", "-incomplete"}},
        {9, {"+complete", "+complete", "+incomplete", "-incomplete"}},
        // A checkpoint's count past the list ends with the list.
        {2147483647, {"+complete", "+complete", "+incomplete", "-incomplete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        AddObjectiveLabels(4);
        hud->RestoreObjectiveLabels(c.n);
        EXPECT_EQ(Labels(), c.labels);
    }
    gameplay.m_objectiveEngine = nullptr;
}

// The top health bar: the state shown, bar and label shown, the shadow
// label made visible, the bar started; both texts from the string id (an id
// without text gives both the empty text); hidden again as a whole.
TEST_F(HudEffectsTest, TheTopHealthBarStartsWithItsTextsAndHides)
{
    const MenuBase* bar = menus.FindState("menu_ProgressBar", kHudMovie);
    ASSERT_NE(bar, nullptr);
    hud->m_progressBar = std::make_unique<ProgressBar>();
    const std::string top = "menu_ProgressBar.topHealthBar";
    vantle::CharacterHandle shadow = texts.find((top + ".lbl_shadow").c_str());
    shadow.setVisible(false);

    hud->StartTopHealthBar(500);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(TransitionOf(texts.find("menu_ProgressBar")), "show");
    EXPECT_TRUE(hud->m_progressBar->IsVisible(ProgressBar::kBar | ProgressBar::kText));
    EXPECT_TRUE(hud->m_progressBar->IsRunning());
    EXPECT_TRUE(shadow.isVisible());

    for (const auto& [id, text] : {std::pair{7, "s7"}, std::pair{0x7FFF0000, ""}}) {
        hud->SetTopHealthBarText(id);
        EXPECT_EQ(TextAt((top + ".Text.lbl").c_str()), text);
        EXPECT_EQ(TextAt((top + ".Text.lbl_shadow").c_str()), text);
    }

    hud->ShowTopHealthBar(false);
    EXPECT_EQ(TransitionOf(texts.find("menu_ProgressBar")), "hide");
    EXPECT_FALSE(hud->m_progressBar->IsVisible(ProgressBar::kBar));
    EXPECT_FALSE(shadow.isVisible());
}

// The match's game mode, the tables' only one: named by string 5, its goal
// string 20 for team 0 and 21 for the other, announced by sounds 9100 and
// 9101.
void PlayOneGameMode(gametest::ProgressionTables& tables, GameSettings& settings)
{
    contentkit::GameModeSource mode;
    mode.name = 5;
    mode.objectiveTextTeam0 = 20;
    mode.objectiveTextOther = 21;
    mode.startSoundTeam0 = 9100;
    mode.startSoundOther = 9101;
    tables.SetGameModes({mode});
    settings.matchSettings.gameMode = 0;
}

// The match intro: nothing more over a decided match; the waiting hint and
// objective while waiting for players; otherwise the banner with the mode's
// name, the team and the team's intro text, and the team's announcement.
TEST_F(HudEffectsTest, TheMatchIntroShowsWaitingOrTheModeAndTeam)
{
    MenuMultiMessage messages;
    hud->m_menuMultiMessage = &messages;
    gametest::HudStatesMovie hints(menus, 5, false);
    hud->m_menuHud = hints.hud;
    gametest::ProgressionTables tables;
    PlayOneGameMode(tables, settings);
    WorldSynchronizer sync(&world);
    gameplay.m_synchronizer = &sync;
    SetSyncRole(true);

    struct Case
    {
        const char* label;
        std::uint8_t state;
        bool waiting;
        std::int32_t team;
        std::string hint, objective;
        Calls banner;
        Calls announcement;
    };
    const Case cases[] = {
        {"decided, not ended", MatchState::kDecided, false, 0, "", "", {}, {}},
        {"waiting for players", MatchState::kPlaying, true, 0, Text(131173), Text(131172), {}, {}},
        {"team 0", MatchState::kPlaying, false, 0, "", Text(20), {"introGameModeAndTeam(\"s5\", 0, \"s20\")"},
         {"SoundManager::PlayEvent 9100"}},
        {"team 1 after the match ended", MatchState::kBetweenMatches, false, 1, "", Text(21),
         {"introGameModeAndTeam(\"s5\", 1, \"s21\")"}, {"SoundManager::PlayEvent 9101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gametest::ClipCallRecorder banner;
        ASSERT_TRUE(banner.Install(texts.find(MenuMultiMessage::kStateName), {"introGameModeAndTeam"}));
        sync.m_matchState.state = c.state;
        sync.m_waitingForPlayers = c.waiting;
        player->m_team = c.team;
        hud->m_healthEffect1 = hud->m_healthEffect2 = 100.0f;
        for (const char* field : {"HUD.mc_hint.text_hint", "HUD.text_objective"})
            hints.Clip(field).setHtmlText(vantle::String(""));
        Control("damage_overlay1")->SetVisible(false);
        Control("damage_overlay2")->SetVisible(true);
        CallLog::Clear();
        hud->StartMatchIntro();
        EXPECT_TRUE(Control("damage_overlay1")->m_visible);
        EXPECT_FALSE(Control("damage_overlay2")->m_visible);
        EXPECT_EQ(hud->m_healthEffect1 + hud->m_healthEffect2, 0.0f);
        // The hint while waiting, and the objective: waiting, or the mode's
        // goal for the player's side.
        EXPECT_EQ(hints.Html("HUD.mc_hint.text_hint"), c.hint);
        EXPECT_EQ(hints.Html("HUD.text_objective"), c.objective);
        EXPECT_EQ(banner.Calls(), c.banner);
        EXPECT_EQ(Logged("SoundManager::PlayEvent"), c.announcement);
    }
    // The banner shown directly while waiting names the warm-up.
    gametest::ClipCallRecorder banner;
    ASSERT_TRUE(banner.Install(texts.find(MenuMultiMessage::kStateName), {"introGameModeAndTeam"}));
    sync.m_waitingForPlayers = true;
    hud->ShowMatchIntro(21);
    EXPECT_EQ(banner.Calls(), Calls{"introGameModeAndTeam(\"WarmUp\", 1, \"s21\")"});
    gameplay.m_synchronizer = nullptr;
    hud->m_menuHud = nullptr;
    hud->m_menuMultiMessage = nullptr;
}

// A local match's host, alone, waits in the level: from its deploy for the
// wait the HUD shows the waiting hint and objective; once play begins, the
// goal of the match's mode, and the hint goes at once (the hint panel past
// its "show" segment, frames 0 to 4), not when its time runs out.
TEST_F(HudEffectsTest, ALocalMatchsHostShowsTheWaitingNoticeUntilPlayBegins)
{
    gametest::HudStatesMovie hints(menus, 5, false);
    hud->m_menuHud = hints.hud;
    gametest::ProgressionTables tables;
    PlayOneGameMode(tables, settings);
    WorldSynchronizer sync(&world);
    gameplay.m_synchronizer = &sync;
    gameplay.m_hud = hud.get();
    gameplay.m_localMatch = true;
    player->m_team = 0;
    SetSyncRole(true);
    sync.m_waitingForPlayers = true;
    gameplay.UpdateMultiplayer(16);
    EXPECT_EQ(hints.Html("HUD.mc_hint.text_hint"), Text(131173));
    EXPECT_EQ(hints.Html("HUD.text_objective"), Text(131172));

    EXPECT_LT(hints.Frame("HUD.mc_hint"), 5);

    sync.m_waitingForPlayers = false;
    sync.m_matchState.state = MatchState::kPlaying;
    gameplay.UpdateMultiplayer(16);
    EXPECT_EQ(hints.Html("HUD.text_objective"), Text(20));
    EXPECT_GE(hints.Frame("HUD.mc_hint"), 5) << "the waiting hint still shows as play runs";
    gameplay.m_hud = nullptr;
    gameplay.m_synchronizer = nullptr;
    hud->m_menuHud = nullptr;
}

} // namespace
