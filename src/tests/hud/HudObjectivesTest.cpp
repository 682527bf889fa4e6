#include "menus/MenuDisplayName.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud/HUDControl.h"
#include "hud/HudEffectsFixture.h"
#include "multiplayer/WorldSynchronizer.h"
#include "records/ObjectivePure.h"
#include "support/ProgressionTables.h"
#include "support/ProgressionTables.h"
#include "support/LocalProfileKit.h"
#include "profile/PlayerProfileBase.h"
#include "weapons/Objective.h"
#include "support/HudStatesMovie.h"
#include "support/CallLog.h"
#include "menus/MenuDialog.h"

namespace {

using namespace gametest;
using Calls = std::vector<std::string>;

class HudObjectivesTest : public HudEffectsFixture
{
protected:
    // An objective of the world whose record has these ids.
    static std::unique_ptr<Objective> MakeObjective(std::int32_t labelId, std::int32_t completesId,
                                                    std::int32_t textId = 0, std::int32_t soundId = -1)
    {
        auto* record = new Structs::ObjectivePure();
        record->labelId = labelId;
        record->subTextId = completesId;
        record->textId = textId;
        record->startSoundId = soundId;
        return std::make_unique<Objective>(nullptr, nullptr, record);
    }
    // The resume calls of the log, in order.
    static Calls GameplayCalls()
    {
        Calls out;
        for (const std::string& call : CallLog::Calls())
            for (const char* prefix : {"Hud::ResumeGame", "Hud::CloseInGameMenus"})
                if (call.rfind(prefix, 0) == 0)
                    out.push_back(call);
        return out;
    }
    // The calls of the death menu's clip.
    void RecordDeathMenu(const std::vector<std::string>& methods)
    {
        ASSERT_TRUE(deathCalls.Install(texts.find("menu_deathInterface"), methods));
    }
    gametest::ClipCallRecorder deathCalls;
};

// Three objectives and five label clips: all five hidden, only the first
// three reset and given their texts; a kept Hud given a new list lets go of
// the old one, and a negative count is no objectives.
TEST_F(HudObjectivesTest, TheObjectiveListHidesEveryLabelAndFillsOnlyItsOwn)
{
    AddObjectiveLabels(5);
    const std::int32_t ids[] = {21, 22, 23};
    hud->InitObjectives(ids, 3);
    EXPECT_EQ(Labels(), (Calls{"-incomplete", "-incomplete", "-incomplete", "-complete", "-complete"}));
    EXPECT_EQ(HtmlAt("menu_objectives.labels1.lblObjective"), "s21");
    EXPECT_EQ(HtmlAt("menu_objectives.labels2.lblObjective"), "s22");
    EXPECT_EQ(HtmlAt("menu_objectives.labels3.lblObjective"), "s23");
    ASSERT_EQ(hud->m_objectiveEntryCount, 3);
    EXPECT_EQ(hud->m_objectiveEntries[2], 23);

    hud->InitObjectives(ids, -4);
    EXPECT_EQ(hud->m_objectiveEntryCount, 0);
    EXPECT_EQ(hud->m_objectiveEntries, nullptr);
    hud->m_menuObjectives = nullptr;
    hud->InitObjectives(ids, 2);
    EXPECT_EQ(hud->m_objectiveEntryCount, 2) << "the ids are kept without the state";
}

// A new objective shows the last label of its own id and completes the last
// label of the id it completes, each without the other; the hint box gets
// its texts and its sound plays.
TEST_F(HudObjectivesTest, ANewObjectiveShowsItsLabelAndCompletesAnother)
{
    AddObjectiveLabels(4);
    const std::int32_t ids[] = {11, 12, 11, 13};
    hud->InitObjectives(ids, 4);
    struct Case
    {
        const char* label;
        std::int32_t own, completes;
        Calls labels;
    };
    const Case cases[] = {
        {"an id twice: its last position", 11, -1, {"-incomplete", "-incomplete", "+incomplete", "-incomplete"}},
        {"completes without a label of its own", 99, 12, {"-incomplete", "-complete", "-incomplete", "-incomplete"}},
        {"both", 13, 11, {"-incomplete", "-incomplete", "-complete", "+incomplete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hud->InitObjectives(ids, 4);
        const std::unique_ptr<Objective> objective = MakeObjective(c.own, c.completes);
        hud->UpdateObjectives(objective.get());
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(hud->m_currentObjective, objective.get());
        hud->m_currentObjective = nullptr;
    }

    gametest::HudStatesMovie hint(menus, 5, false);
    hud->m_menuHud = hint.hud;
    const std::unique_ptr<Objective> spoken = MakeObjective(12, -1, 40, 7700);
    hud->UpdateObjectives(spoken.get());
    // The objective's text on the banner, whose animation plays.
    EXPECT_EQ(hint.Html("HUD.text_objective"), Text(40));
    EXPECT_TRUE(hint.Visible("HUD"));
    EXPECT_EQ(hint.Frame("HUD.mc_objective"), 1);
    EXPECT_EQ(PlaysOf(7700), 1u);
    hud->m_menuHud = nullptr;
}

// The kill signature: refused while paused and for a bad index, a missing
// killer or picture; shown with "<killer>\n<text>" and six arguments; its
// sound only with the flag, unmuted, and an entry that has one.
TEST_F(HudObjectivesTest, AKillSignatureShowsOnlyForAValidEntryWhilePlaying)
{
    gametest::ProgressionTables tables;
    std::vector<contentkit::KillSignatureSource> texts(2);
    texts[0].text = 30;
    texts[1].text = 31;
    std::vector<contentkit::KillSignatureSource> signatureSounds(2);
    signatureSounds[1].soundId = 8800;
    tables.SetKillSignatures(texts, {}, {}, signatureSounds);
    MenuBase* death = menus.FindState("menu_deathInterface", kHudMovie);
    ASSERT_NE(death, nullptr);
    hud->m_menuDeathInterface = death;
    WorldSynchronizer sync(&world);
    gameplay.m_synchronizer = &sync;
    std::unique_ptr<Character> killer = MakeCharacter("Enemy", 2, 0, GameObject::kTypeCharacter, nullptr, &world);
    sync.m_playerSlots[1].player = killer.get();
    sync.m_playerSlotCount = 2;
    sync.m_playerSlots[1].info.SetName("Killer");

    struct Case
    {
        const char* label;
        std::int32_t text, background, sound, picture;
        bool killer, playSound, paused, muted;
        bool shown;
        std::size_t plays;
    };
    const Case cases[] = {
        {"shown with its sound", 1, 1, 1, 2, true, true, false, false, true, 1},
        {"the text index equals the count", 2, 1, 1, 2, true, true, false, false, false, 0},
        {"a negative text index", -1, 1, 1, 2, true, true, false, false, false, 0},
        {"a negative background", 1, -1, 1, 2, true, true, false, false, false, 0},
        {"a negative picture", 1, 1, 1, -1, true, true, false, false, false, 0},
        {"no killer", 1, 1, 1, 2, false, true, false, false, false, 0},
        {"paused", 1, 1, 1, 2, true, true, true, false, false, 0},
        {"muted", 1, 1, 1, 2, true, true, false, true, true, 0},
        {"without the sound flag", 1, 1, 1, 2, true, false, false, false, true, 0},
        {"an entry without a sound", 1, 1, 0, 2, true, true, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordDeathMenu({"StartKillSignature"});
        deathCalls.Clear();
        gameplay.m_paused = c.paused;
        settings.muteKillSignAudio = c.muted;
        sounds.Reset();
        hud->StartKillSignature(c.text, c.background, c.sound, c.picture, c.killer ? killer.get() : nullptr,
                                c.playSound);
        const std::string flag = c.playSound ? "true" : "false";
        EXPECT_EQ(deathCalls.Calls(),
                  c.shown ? Calls{"StartKillSignature(\"Killer\ns31\", 1, 2, 0, 0, " + flag + ")"} : Calls{});
        EXPECT_EQ(PlaysOf(8800), c.plays);
    }
    gameplay.m_paused = false;
    gameplay.m_synchronizer = nullptr;
}

// The death menu opens in a running match unless the player is missing or
// blocks it, the score board may not show or the match is over; a paused
// game resumes first. In every case the frame time is kept for the aim.
TEST_F(HudObjectivesTest, TheDeathMenuOpensInARunningMatchAndAlwaysKeepsTheFrameTime)
{
    MenuBase* death = menus.FindState("menu_deathInterface", kHudMovie);
    ASSERT_NE(death, nullptr);
    hud->m_menuDeathInterface = death;
    hud->m_inGameMenuMovieIndex = 14217;
    menus.m_movies[14217];
    MenuManager::Movie& hudMovie = menus.m_movies[kHudMovie];
    WorldSynchronizer sync(&world);
    struct Case
    {
        const char* label;
        bool player, blocked, paused;
        std::uint8_t matchState;
        bool opens;
    };
    const Case cases[] = {
        {"a running match", true, false, false, MatchState::kPlaying, true},
        {"no player", false, false, false, MatchState::kPlaying, false},
        {"the player blocks it", true, true, false, MatchState::kPlaying, false},
        {"the match is over", true, false, false, MatchState::kDecided, false},
        {"paused over the score board", true, false, true, MatchState::kPlaying, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gameplay.m_synchronizer = &sync;
        sync.m_matchState.state = c.matchState;
        world.m_mainCharacter = c.player ? player.get() : nullptr;
        player->deathMenuBlock = c.blocked ? 1 : 0;
        gameplay.m_paused = gameplay.m_secondPause = c.paused;
        hud->m_aimState.frameTime = 0;
        hudMovie.inputEnabled = false;
        texts.setControllerEnabled(0, false);
        // An open death menu does not open again: each case starts closed,
        // another menu open on the HUD movie.
        menus.PopAllMenus(kHudMovie, false);
        death->SetVisible(false);
        gametest::StackWitness open(&menus, kHudMovie);
        hud->ShowDeathMenu(40);
        EXPECT_EQ(GameplayCalls(), Calls{});
        EXPECT_EQ(c.paused, open.Popped()) << "paused, the current movie's menus are popped first";
        // The opened menu goes on the HUD movie's stack and takes its touches
        // and its controller.
        EXPECT_EQ(c.opens, menus.GetTopState(kHudMovie) == death);
        EXPECT_EQ(c.opens, hudMovie.inputEnabled);
        EXPECT_EQ(c.opens, texts.isControllerEnabled(0));
        EXPECT_EQ(hud->m_aimState.frameTime, 40);
        EXPECT_FLOAT_EQ(hud->m_aimState.frameFactor, 1.2f);
    }
    // With the in-game score up, the death menu shows its score board.
    RecordDeathMenu({"showScoreboard"});
    deathCalls.Clear();
    gametest::HeldMenuMovie inGameMenus({{}, {"menu_InGameScore"}, {}});
    inGameMenus.HandTo(menus, 14217);
    world.m_mainCharacter = player.get();
    player->deathMenuBlock = 0;
    gameplay.m_paused = gameplay.m_secondPause = false;
    menus.PopAllMenus(kHudMovie, false);
    death->SetVisible(false);
    hud->ShowDeathMenu(16);
    EXPECT_EQ(deathCalls.Calls(), Calls{"showScoreboard()"});
    menus.m_movies.erase(14217);
    gameplay.m_synchronizer = nullptr;
}

class HudResumeTest : public HudObjectivesTest
{
protected:
    void SetUp() override
    {
        HudObjectivesTest::SetUp();
        dialog = std::make_unique<gametest::HudStatesMovie>(menus);
        hud->m_menuDialog = dialog->dialog;
        hud->m_menuDisplayName = &names;
        sounds.SetPaused(true);
    }
    void TearDown() override
    {
        sounds.SetPaused(false);
        hud->m_menuDialog = nullptr;
        dialog.reset();
        HudObjectivesTest::TearDown();
    }
    // The real dialogue state on a movie of its own.
    std::unique_ptr<gametest::HudStatesMovie> dialog;
    MenuDisplayName names{nullptr};
};

// Resuming from the pause in single player resumes the sound and the
// dialogue; in a match, or not from the pause, the sound is left alone.
TEST_F(HudResumeTest, ResumingFromThePauseResumesTheSoundOnlyInSinglePlayer)
{
    struct Case
    {
        const char* label;
        bool match, fromPause;
        Calls calls;
        bool running;
        bool dialogueBack;
    };
    const Case cases[] = {
        {"single player from the pause", false, true, {"SoundManager::ResumeAll"}, true, true},
        {"single player from the death menu", false, false, {}, false, true},
        {"a match from the pause", true, true, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.m_isMultiplayer = c.match;
        sounds.SetPaused(true);
        gameplay.m_paused = true;
        // A line was up when the pause hid it.
        dialog->dialog->PlayLine(40, -1);
        dialog->dialog->Pause();
        names.Pause();
        CallLog::Clear();
        hud->ResumeGame(c.fromPause);
        EXPECT_EQ(dialog->Visible("DIALOG"), c.dialogueBack);
        EXPECT_FALSE(gameplay.m_paused);
        EXPECT_FALSE(names.IsPaused()) << "the names run again in every case";
        EXPECT_EQ(Logged("SoundManager::ResumeAll"), c.calls);
        EXPECT_EQ(sounds.m_running, c.running);
    }
    world.m_isMultiplayer = false;
}

// A HUD hidden by the pause comes back when play resumes from the pause.
TEST_F(HudResumeTest, AHiddenHudComesBackFromThePause)
{
    hud->SetHidden(true);
    CallLog::Clear();
    hud->ResumeGame(false);
    EXPECT_TRUE(hud->IsHidden()) << "not from the pause";
    hud->ResumeGame(true);
    EXPECT_FALSE(hud->IsHidden());
}

// In single player with the visor's upgrade owned, a visor in state 0
// becomes ready (state 1, shown at alpha 255); a match, a missing upgrade or
// another state leaves it.
TEST_F(HudResumeTest, ResumingMakesAnOwnedVisorReady)
{
    // The armour upgrades name store items 1000 + n.
    gametest::ProgressionTables tables;
    HUDControl* visor = Control("EnhancedVisor");
    struct Case
    {
        const char* label;
        bool multiplayer, owned;
        std::int32_t before, after;
    };
    const Case cases[] = {
        {"owned in single player", false, true, 0, 1},
        {"not owned", false, false, 0, 0},
        {"in a match", true, true, 0, 0},
        {"already active", false, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hud->m_isMultiplayer = c.multiplayer;
        gametest::FreshLocalProfile(*settings.GetLocalProfile());
        if (c.owned)
            settings.GetProfile()->SetItemBought(gametest::ArmorUpgradeItem(0));
        hud->m_visorState = c.before;
        visor->SetAlpha(10);
        visor->SetVisible(false);
        hud->ResumeGame(true);
        EXPECT_EQ(hud->m_visorState, c.after);
        const bool readied = c.before == 0 && c.after == 1;
        EXPECT_EQ(visor->GetAlpha(), readied ? 255 : 10);
        EXPECT_EQ(visor->m_visible, readied);
    }
    hud->m_isMultiplayer = false;
}

// Closing the pause menu resumes only while it is open; closing the
// in-game menus pops them only over the armory but always resumes.
TEST_F(HudResumeTest, ClosingMenusResumesAsTheirFlagsSay)
{
    // Play resuming gives the controls their touches back; the menus of the
    // live movies are popped.
    gametest::StackWitness open(&menus, kHudMovie);
    hud->SetControlsEnabled(false);
    hud->ClosePauseMenu();
    EXPECT_EQ(GameplayCalls(), Calls{});
    EXPECT_FALSE(open.Popped());
    EXPECT_FALSE(hud->AreControlsEnabled()) << "no pause menu, no resume";
    gameplay.m_menuOpen[2] = true;
    hud->ClosePauseMenu();
    EXPECT_EQ(GameplayCalls(), Calls{});
    EXPECT_TRUE(open.Popped());
    EXPECT_TRUE(hud->AreControlsEnabled());

    gameplay.m_menuOpen[2] = false;
    open.Push();
    hud->SetControlsEnabled(false);
    hud->CloseInGameMenus();
    EXPECT_EQ(GameplayCalls(), Calls{});
    EXPECT_FALSE(open.Popped());
    EXPECT_TRUE(hud->AreControlsEnabled());
    gameplay.m_menuOpen[0] = true;
    CallLog::Clear();
    hud->CloseInGameMenus();
    EXPECT_TRUE(open.Popped());
    gameplay.m_menuOpen[0] = false;
}

} // namespace
