#include "menus/MenuDisplayName.h"
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "hud/HudLayoutFixture.h"
#include "support/CallLog.h"
#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"
#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/Gameplay.h"
#include "support/ApplicationFixture.h"
#include "support/GameplayFixture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/RecordingRenderHandler.h"
#include "support/RecordingSoundManager.h"
#include "support/MenuTestMovie.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/RenderFX.h"
#include "vantle/render/TextureCache.h"
#include "vantle/vantle.h"
#include "world/World.h"
#include "support/HudStatesMovie.h"
#include "support/HandedMovie.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuMultiMessage.h"

namespace {

using namespace gametest;
using zanith::core::vector3df;

// The level's HUD with a movie host: the HUD movie 14212 and the in-game
// menu movie 14217 loaded.
class HudVisibilityTest : public HudLayoutFixture
{
protected:
    static constexpr std::int32_t kHudMovie = 14212;
    static constexpr std::int32_t kMenuMovie = 14217;

    void SetUp() override
    {
        HudLayoutFixture::SetUp();
        HostTexts(menus, kHudMovie);
        // The in-game menus' score board, hidden.
        inGameMenus.HandTo(menus, kMenuMovie);
        Board().setVisible(false);
        hud->m_hudMovieIndex = kHudMovie;
        hud->m_inGameMenuMovieIndex = kMenuMovie;
        hud->m_menuDisplayName = &names;
        CallLog::Clear();
    }
    void TearDown() override
    {
        Hud::s_playerInCutscene = false;
        menus.m_movies.clear();
        HudLayoutFixture::TearDown();
    }
    vantle::CharacterHandle Board() { return menus.FindClip(kMenuMovie, "menu_InGameScore"); }
    // The host's HUD movie also holds the in-game states these tests reach,
    // made the host's states.
    MenuTestMovieSpec HostedMovie() const override
    {
        MenuTestMovieSpec spec = HudLayoutFixture::HostedMovie();
        spec.states = {"menu_newHUD", "menu_pause", "menu_MissionStart", "menu_DeathInterface", "menu_InGameStats",
                       "menu_Other"};
        return spec;
    }
    MenuBase* State(const char* name) { return menus.FindState(name, kHudMovie); }

    MenuManager menus;
    gametest::HeldMenuMovie inGameMenus{gametest::MenuTestMovieSpec{{}, {"menu_InGameScore"}, {}}};
    MenuDisplayName names{nullptr};
};

TEST_F(HudVisibilityTest, HidingTwiceChangesTheMovieHostOnceAndTheHostSaysIfAMenuMovieIsCurrent)
{
    menus.LoadMovie(14212, false, true, false, false);
    const MenuManager::Movie& movie = *menus.GetMovie(14212);
    // Hidden, the movie fades out; hiding it again does not start the fade
    // anew, and showing it ends the fade.
    hud->SetHidden(true);
    EXPECT_FALSE(movie.active);
    EXPECT_EQ(2000, movie.fadeDelay);
    menus.Update(500);
    hud->SetHidden(true);
    EXPECT_EQ(1500, movie.fadeDelay) << "changed once";
    hud->SetHidden(false);
    EXPECT_TRUE(movie.active);
    EXPECT_EQ(0, movie.fadeDelay);
    EXPECT_FALSE(hud->IsHidden());

    menus.m_currentMovie = -1;
    EXPECT_FALSE(HasCurrentMenuMovie());
    menus.m_currentMovie = kMenuMovie;
    EXPECT_TRUE(HasCurrentMenuMovie());
}

// The HUD is on top unless it is hidden or another state tops the current
// movie's stack.
TEST_F(HudVisibilityTest, TheHudIsOnTopWhenShownAndNoOtherStateTopsTheCurrentMovie)
{
    MenuBase* newHud = State("menu_newHUD");
    MenuBase* pause = State("menu_pause");
    ASSERT_NE(newHud, nullptr);
    ASSERT_NE(pause, nullptr);
    hud->m_menuNewHud = newHud;
    menus.m_currentMovie = kHudMovie;
    struct Case
    {
        const char* label;
        bool hidden;
        MenuBase* top;
        bool onTop;
    };
    const Case cases[] = {
        {"hidden", true, newHud, false},
        {"the HUD state on top", false, newHud, true},
        {"an empty stack", false, nullptr, true},
        {"another state on top", false, pause, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hud->SetHidden(c.hidden);
        menus.PopAllMenus(kHudMovie, false);
        menus.PushState(c.top, kHudMovie, false);
        ASSERT_EQ(menus.GetTopState(kHudMovie), c.top);
        EXPECT_EQ(hud->IsHudOnTop(), c.onTop);
    }
    menus.PopAllMenus(kHudMovie, false);
}

TEST_F(HudVisibilityTest, ACutsceneHidesThePlayControlsAndBringsBackOnlyWhatWasActive)
{
    // The real hint state, on a movie of its own.
    auto hint = std::make_unique<gametest::HudStatesMovie>(menus, 5, false);
    hud->m_menuHud = hint->hud;
    Control("iron_sight")->Release();
    hud->HideHudForCutscene(true);
    EXPECT_TRUE(Control("skip_cutscene_screen")->m_visible);
    EXPECT_TRUE(Control("skip_cutscene_screen")->m_active);
    for (const char* name : {"Fire", "crouch", "sprint", "grenade_sel", "PauseButton", "radar_control", "hit_success_x"})
        EXPECT_FALSE(Control(name)->m_visible) << name;
    EXPECT_FALSE(Control("weapon_selector")->m_touchable);
    EXPECT_FALSE(Control("military_shop")->m_active);
    // The hint state plays its hide and is gone once it has played.
    hint->Step(6);
    EXPECT_FALSE(hint->Visible("HUD"));

    hud->ShowHudAfterCutscene();
    for (const char* name : {"Fire", "crouch", "sprint", "grenade_sel", "PauseButton", "radar_control"})
        EXPECT_TRUE(Control(name)->m_visible) << name;
    EXPECT_TRUE(Control("weapon_selector")->m_touchable);
    EXPECT_TRUE(Control("military_shop")->m_active);
    EXPECT_FALSE(Control("skip_cutscene_screen")->m_visible);
    EXPECT_FALSE(Control("skip_cutscene_screen")->m_active);
    EXPECT_TRUE(hint->Visible("HUD"));
    // The iron sight was not active before: it stays away.
    EXPECT_FALSE(Control("iron_sight")->m_visible);
    EXPECT_EQ(hud->GetHideableState(5), Hud::kButtonHidden);
    hud->m_menuHud = nullptr;
}

TEST_F(HudVisibilityTest, ASecondCutsceneRestoresTheHudBeforeKeepingWhatWasShown)
{
    hud->HideHudForCutscene(false);
    Hud::s_playerInCutscene = true;
    gametest::MenuUpdateWitness updates(&menus);
    hud->HideHudForCutscene(false);
    EXPECT_EQ(updates.Elapsed(), 33) << "the menus stepped by one frame";
    Hud::s_playerInCutscene = false;
    hud->ShowHudAfterCutscene();
    // Kept from the normal HUD, not from the first cutscene's.
    EXPECT_TRUE(Control("grenade_sel")->m_visible);
    EXPECT_TRUE(Control("iron_sight")->m_visible);
    EXPECT_TRUE(Control("military_shop")->m_active);
}

TEST_F(HudVisibilityTest, ThePauseMenuHasTheFocusWhenEitherPauseClassSaysSo)
{
    struct Case
    {
        double single, multi;
        bool focused;
    };
    gametest::ScriptMenuMovie pauses({{"scriptsAKW.ingamemenu.singleplayer", "MenuPause", {"hasFocus"}},
                                      {"scriptsAKW.ingamemenu.multiplayer", "MenuPauseMP", {"hasFocus"}}});
    ASSERT_TRUE(pauses.Class("MenuPause").Bound() && pauses.Class("MenuPauseMP").Bound());
    pauses.HandTo(menus, kMenuMovie);
    menus.m_currentMovie = kMenuMovie;
    EXPECT_FALSE(hud->IsPauseMenuFocused()) << "classes that answer nothing";
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
        pauses.Class("MenuPause").Answer("hasFocus", c.single);
        pauses.Class("MenuPauseMP").Answer("hasFocus", c.multi);
        EXPECT_EQ(hud->IsPauseMenuFocused(), c.focused) << c.single << " " << c.multi;
    }
    gametest::TakeBackMovie(menus.m_movies[kMenuMovie]);
}

TEST_F(HudVisibilityTest, TheScoreBoardEventIsSentOnlyWhenBoardAndToggleDiffer)
{
    struct Case
    {
        bool toggle, shown;
        std::vector<std::string> sent;
    };
    // The in-game menu movie (a script movie with a stage), heard there.
    const std::string event = "ON_TOGGLE_INGAMESCORE ";
    gametest::HeldMenuMovie menuMovie(gametest::MenuTestMovieSpec{{}, {"menu_InGameScore"}, {}, true});
    menuMovie.HandTo(menus, kMenuMovie);
    menuMovie.fx.update(0, 0);
    ASSERT_TRUE(Board().isValid());
    gametest::AnswerRecorder heard(&menuMovie.fx, {"ON_TOGGLE_INGAMESCORE"});
    for (const Case& c : {Case{true, false, {event + "data=true success=true"}}, Case{true, true, {}},
                          Case{false, true, {event + "data=false success=true"}}, Case{false, false, {}}}) {
        SCOPED_TRACE(std::to_string(c.toggle) + std::to_string(c.shown));
        Board().setVisible(c.shown);
        hud->m_scoreToggle = c.toggle;
        heard.Clear();
        hud->SyncInGameScore();
        EXPECT_EQ(heard.Lines(), c.sent);
    }
    // Closing clears the toggle and closes a shown board.
    hud->m_scoreToggle = true;
    Board().setVisible(true);
    heard.Clear();
    hud->CloseInGameScore();
    EXPECT_FALSE(hud->m_scoreToggle);
    EXPECT_EQ(heard.Lines(), (std::vector<std::string>{event + "data=false success=true"}));
    // Without the menu movie no board is shown.
    menus.m_movies.erase(kMenuMovie);
    EXPECT_FALSE(hud->IsInGameScoreShown());
}

TEST_F(HudVisibilityTest, ANotificationReplacesTheAlertAndHidesOnlyItself)
{
    HUDControl* alert = Control("alertMessage");
    // A purchase-refusal alert is up: the notification takes its place.
    hud->m_alertState = 1;
    texts.find("menu_newHUD.alert.text").setHtmlText(vantle::String("refused"));
    TakeClipCalls();
    hud->ShowNotification(1, 153, 5000);
    EXPECT_EQ(hud->m_alertState, 3);
    EXPECT_EQ(hud->m_notificationTimeLeft, 5000);
    EXPECT_TRUE(alert->m_visible);
    EXPECT_EQ(HtmlAt("menu_newHUD.alert.text"), "") << "the refusal's text went";
    EXPECT_EQ(TakeClipCalls(), (std::vector<std::string>{"alert setAnim show"}));

    hud->ShowNotification(0, -1, -1);
    EXPECT_EQ(hud->m_alertState, 0);
    EXPECT_FALSE(alert->m_visible);
    EXPECT_EQ(TakeClipCalls(), (std::vector<std::string>{"alert setAnim hide"}));

    // Another operation's alert is left alone.
    hud->m_alertState = 2;
    alert->SetVisible(true);
    hud->ShowNotification(0, -1, -1);
    EXPECT_EQ(hud->m_alertState, 2);
    EXPECT_TRUE(alert->m_visible);
}

TEST_F(HudVisibilityTest, TheMatchTimerStartsShownAndHidesTheNukeIcon)
{
    vantle::CharacterHandle icon = fx.find("nukeIcon");
    ASSERT_TRUE(icon.isValid());
    hud->SetNukeIconVisible(true);
    EXPECT_TRUE(icon.isVisible());
    hud->m_matchTimerFlag = true;
    hud->SetMatchTimer(90000);
    EXPECT_EQ(hud->m_matchTimer, 90000);
    EXPECT_EQ(hud->m_matchTimerDuration, 90000);
    EXPECT_FALSE(hud->m_matchTimerFlag);
    EXPECT_TRUE(hud->matchTimerShown);
    EXPECT_FALSE(icon.isVisible());
    hud->ClearMatchTimer();
    EXPECT_EQ(hud->m_matchTimer, -1);
}

// Pauses in the campaign and in a match, after a mission's end and while the
// mission's intro card is up: what stops, and whether the pause menu comes.
class HudPauseTest : public HudVisibilityTest
{
protected:
    void SetUp() override
    {
        HudVisibilityTest::SetUp();
        RecordingSoundManager::Get().Reset();
        gameplay.m_world = &world;
        Gameplay::s_instance = &gameplay;
        player = MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
        hud->SetPlayer(player.get());
    }
    void TearDown() override
    {
        hud->SetPlayer(nullptr);
        Gameplay::s_instance = nullptr;
        gameplay.m_world = nullptr;
        HudVisibilityTest::TearDown();
    }

    World world;
    Gameplay gameplay;
    std::unique_ptr<Character> player;
};

TEST_F(HudPauseTest, AFullPauseStopsTheCampaignsSoundsAndPutsUpThePauseMenu)
{
    struct Case
    {
        const char* label;
        bool match, missionOver, full, stopSounds, pushMenu;
        std::vector<std::string> calls;
    };
    // The pause menu's clip, in the in-game menu movie.
    const std::string push = "menu_pause";
    gametest::MenuPushWitness pushes(&menus, {push}, kMenuMovie);
    const std::vector<Case> cases = {
        {"the pause button", false, false, true, true, true,
         {"SoundManager::SetTimeScale 1.00", "SoundManager::PauseAll", "Hud::SetHidden true", push}},
        {"sounds kept, no menu", false, false, true, false, false,
         {"SoundManager::SetTimeScale 1.00", "Hud::SetHidden true"}},
        {"in a match the sounds go on", true, false, true, true, true,
         {"Hud::SetHidden true", push}},
        {"the mission is over: its own menu", false, true, true, false, true, {"SoundManager::SetTimeScale 1.00"}},
        {"not full", false, false, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.m_isMultiplayer = c.match;
        world.m_missionFailed = c.missionOver;
        gameplay.m_paused = false;
        hud->SetHidden(false);
        hud->m_pauseSoundCountdown = -1;
        hud->m_scoreToggle = true;
        player->desiredMove = vector3df(1.0f, 0.0f, 1.0f);
        texts.setControllerEnabled(0, false);
        CallLog::Clear();
        pushes.Reset();
        hud->Pause(c.full, c.stopSounds, c.pushMenu);
        // The HUD hides itself and shows the menu where the list says so;
        // the rest are calls.
        std::vector<std::string> calls = c.calls;
        const auto hiding = std::find(calls.begin(), calls.end(), "Hud::SetHidden true");
        const bool hides = hiding != calls.end();
        if (hides)
            calls.erase(hiding);
        const auto pushing = std::find(calls.begin(), calls.end(), push);
        EXPECT_EQ(pushes.Shown(push), pushing != calls.end());
        if (pushing != calls.end())
            calls.erase(pushing);
        EXPECT_EQ(GameplayKit::Calls({"SoundManager::SetTimeScale", "SoundManager::PauseAll"}), calls);
        EXPECT_EQ(hud->IsHidden(), hides);
        EXPECT_TRUE(gameplay.m_paused);
        EXPECT_FALSE(hud->m_scoreToggle);
        EXPECT_EQ(hud->m_pauseSoundCountdown, c.full && !c.match ? 0 : -1);
        EXPECT_EQ(player->desiredMove, c.match ? vector3df(0.0f, 0.0f, 0.0f) : vector3df(1.0f, 0.0f, 1.0f));
        EXPECT_TRUE(texts.isControllerEnabled(0)) << "the HUD movie's controller on";
    }
}

// A request for the options page opens page 4 of the pause menu in the
// campaign and 3 in a match, once.
TEST_F(HudPauseTest, AFullPauseOpensTheOptionsPageAskedFor)
{
    StandinScope standins;
    TestApplication app;
    Gameplay::s_instance = &gameplay;
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match);
        world.m_isMultiplayer = match;
        app.m_openIGMOptions = true;
        app.m_menuPage = 0;
        hud->Pause(true, true, true);
        EXPECT_EQ(app.m_menuPage, match ? 3 : 4);
        EXPECT_FALSE(app.m_openIGMOptions);
        // Without a request the page stays.
        hud->SetHidden(false);
        hud->Pause(true, true, true);
        EXPECT_EQ(app.m_menuPage, match ? 3 : 4);
    }
}

// With a controller in use or an external one connected, the pause menu
// comes up with its row's focus on the first button; with neither it keeps
// the focus it had.
TEST_F(HudPauseTest, AControllerPutsThePauseRowsFocusOnItsFirstButton)
{
    StandinScope standins;
    TestApplication app;
    Gameplay::s_instance = &gameplay;
    vantle::RenderFX pauseMenu;
    MenuManager* menus = MenuManager::GetInstance();
    gametest::HandMovie(menus->m_movies[kMenuMovie], pauseMenu);
    menus->m_movies[kMenuMovie].component = true;
    menus->m_currentMovie = kMenuMovie;
    const struct
    {
        bool inUse;
        std::int32_t external;
        std::int32_t focus;
    } cases[] = {{false, 0, 4}, {true, 0, 0}, {false, 1, 0}, {false, -1, 4}};
    for (const auto& c : cases) {
        app.m_gameKeysActive = c.inUse;
        app.m_mogaState = c.external;
        app.m_keyNavigation.m_pauseRowFocus = 4;
        hud->SetHidden(false);
        hud->Pause(true, true, true);
        EXPECT_EQ(c.focus, app.m_keyNavigation.m_pauseRowFocus) << c.inUse << " " << c.external;
    }
}

TEST_F(HudPauseTest, APauseUnderTheIntroCardOnlyReleasesTheTriggerAndPausesTheBar)
{
    MenuBase* card = State("menu_MissionStart");
    ASSERT_NE(card, nullptr);
    card->SetVisible(true);
    gameplay.m_cardShown = true;
    gameplay.m_missionStartCard = card;
    CallLog::Clear();
    hud->Pause(true, true, true);
    EXPECT_TRUE(GameplayKit::Calls({"SoundManager::", "MenuManager::", "RenderFX::"}).empty());
    EXPECT_FALSE(hud->IsHidden());
    EXPECT_FALSE(gameplay.m_paused);
    gameplay.m_missionStartCard = nullptr;
}

// The score board may show in a running match while the death interface is
// there and hidden, the game neither paused nor over.
TEST_F(HudPauseTest, TheScoreBoardShowsOnlyInARunningMatchOverAHiddenDeathInterface)
{
    MenuBase* death = State("menu_DeathInterface");
    ASSERT_NE(death, nullptr);
    WorldSynchronizer sync(&world);
    struct Case
    {
        const char* label;
        bool synchroniser, deathInterface, deathShown, paused, secondPause, gameOver;
        std::uint8_t matchState;
        bool allowed;
    };
    const Case cases[] = {
        {"a running match", true, true, false, false, false, false, MatchState::kPlaying, true},
        {"the match is over", true, true, false, false, false, false, MatchState::kDecided, false},
        {"no match", false, true, false, false, false, false, MatchState::kPlaying, false},
        {"no death interface", true, false, false, false, false, false, MatchState::kPlaying, false},
        {"the death interface is up", true, true, true, false, false, false, MatchState::kPlaying, false},
        {"paused", true, true, false, true, false, false, MatchState::kPlaying, false},
        {"paused with the second condition", true, true, false, true, true, false, MatchState::kPlaying, true},
        {"the game is over", true, true, false, false, false, true, MatchState::kPlaying, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gameplay.m_synchronizer = c.synchroniser ? &sync : nullptr;
        hud->m_menuDeathInterface = c.deathInterface ? death : nullptr;
        death->SetVisible(c.deathShown);
        gameplay.m_paused = c.paused;
        gameplay.m_secondPause = c.secondPause;
        gameplay.gameOver = c.gameOver;
        sync.m_matchState.state = c.matchState;
        EXPECT_EQ(hud->CanShowInGameScore(), c.allowed);
    }
    gameplay.m_synchronizer = nullptr;
    gameplay.m_secondPause = false;
    hud->m_menuDeathInterface = nullptr;
}

// What a full pause lets go of besides play: the sound effect units (when
// it stops the sounds outside a match), the buttons held on a second
// screen's controller (when it pushes the pause menu while one is driven)
// and the second pause condition (unless the mission is over).
TEST_F(HudPauseTest, AFullPauseResetsTheEffectsTheSecondScreensButtonsAndTheSecondPause)
{
    StandinScope standins;
    TestApplication app;
    Gameplay::s_instance = &gameplay;
    SoundManager& sounds = RecordingSoundManager::Get();
    struct Case
    {
        const char* label;
        bool match, missionOver, full, stopSounds, pushMenu, screenByte;
        std::int32_t screenCount;
        bool effectsReset, buttonsReset, secondPauseCleared;
    };
    const Case cases[] = {
        {"the pause button, second screen byte", false, false, true, true, true, true, 0, true, true, true},
        {"the pause button, second screen counter", false, false, true, true, true, false, 2, true, true, true},
        {"no second screen", false, false, true, true, true, false, 0, true, false, true},
        {"sounds kept, no menu", false, false, true, false, false, true, 1, false, false, true},
        {"in a match", true, false, true, true, true, true, 0, false, true, true},
        {"the mission is over", false, true, true, true, true, true, 0, true, false, false},
        {"not full", false, false, false, true, true, true, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.m_isMultiplayer = c.match;
        world.m_missionFailed = c.missionOver;
        hud->SetHidden(false);
        for (SoundManager::EffectUnit& unit : sounds.m_effectUnits)
            unit = {0.5f, 0.25f, true};
        app.m_secondScreen = c.screenByte;
        app.m_secondScreenCount = c.screenCount;
        app.m_secondScreenButtons = 0x5;
        gameplay.m_secondPause = true;
        hud->Pause(c.full, c.stopSounds, c.pushMenu);
        for (const SoundManager::EffectUnit& unit : sounds.m_effectUnits) {
            EXPECT_EQ(unit.level, c.effectsReset ? 0.0f : 0.5f);
            EXPECT_EQ(unit.parameter, c.effectsReset ? 0.0f : 0.25f);
            EXPECT_EQ(unit.enabled, !c.effectsReset);
        }
        EXPECT_EQ(app.m_secondScreenButtons, c.buttonsReset ? 0u : 0x5u);
        EXPECT_EQ(gameplay.m_secondPause, !c.secondPauseCleared);
    }
    world.m_missionFailed = false;
    gameplay.m_secondPause = false;
}

// The scoreboard goes out once per change of the synchroniser's count, to the
// first of the score board, the death interface and the statistics that shows.
TEST_F(HudPauseTest, AScoreboardChangeReachesTheOnePlaceThatShowsTheScores)
{
    MenuBase* death = State("menu_DeathInterface");
    MenuBase* stats = State("menu_InGameStats");
    ASSERT_NE(death, nullptr);
    ASSERT_NE(stats, nullptr);
    WorldSynchronizer sync(&world);
    hud->m_menuDeathInterface = death;
    hud->m_menuInGameStats = stats;
    // The death interface's clip method, as its movie's script defines it.
    gametest::ClipCallRecorder clipCalls;
    ASSERT_TRUE(clipCalls.Install(texts.find("menu_DeathInterface"), {"scoreboardHasChanged"}));
    struct Case
    {
        const char* label;
        bool boardShown, deathShown, statsShown;
        std::vector<std::string> calls;
    };
    // The statistics take their command, which changes nothing of the death
    // interface.
    const std::vector<Case> cases = {
        // The board's own push (the menus' answer) leaves the other two
        // alone; its answer is read back by the scoreboard's tests.
        {"the score board", true, true, true, {}},
        {"the death interface", false, true, true, {"scoreboardHasChanged()"}},
        {"the statistics", false, false, true, {}},
        {"nothing shows the scores", false, false, false, {}},
    };
    // Without a match nothing is sent.
    hud->RefreshScoreboard();
    EXPECT_TRUE(clipCalls.Calls().empty());
    gameplay.m_synchronizer = &sync;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Board().setVisible(c.boardShown);
        death->SetVisible(c.deathShown);
        stats->SetVisible(c.statsShown);
        ++sync.m_scoreDisplayUpdates;
        clipCalls.Clear();
        hud->RefreshScoreboard();
        EXPECT_EQ(clipCalls.Calls(), c.calls);
        EXPECT_EQ(hud->m_scoreboardStamp, sync.GetScoreboardChangeCount());
        // No change since: nothing goes out again.
        clipCalls.Clear();
        hud->RefreshScoreboard();
        EXPECT_TRUE(clipCalls.Calls().empty());
    }
    gameplay.m_synchronizer = nullptr;
    hud->m_menuDeathInterface = nullptr;
    hud->m_menuInGameStats = nullptr;
}

// The death interface comes down only from the top of the HUD movie's stack;
// its focus counts only while the menu stack can be used; the end of loading
// reaches the movies.
TEST_F(HudVisibilityTest, TheDeathInterfaceComesDownFromTheTopAndHasTheFocusWhenItSaysSo)
{
    MenuBase* death = State("menu_DeathInterface");
    MenuBase* other = State("menu_Other");
    ASSERT_NE(death, nullptr);
    ASSERT_NE(other, nullptr);
    hud->m_menuDeathInterface = death;
    menus.PushState(other, kHudMovie, false);
    hud->PopDeathInterface();
    EXPECT_EQ(other, menus.GetTopState(kHudMovie)) << "another state on top stays";
    menus.PushState(death, kHudMovie, false);
    hud->PopDeathInterface();
    EXPECT_EQ(other, menus.GetTopState(kHudMovie));
    EXPECT_FALSE(menus.IsStateOnStack(death));
    EXPECT_EQ(TransitionOf(texts.find("menu_DeathInterface")), "hide");
    EXPECT_TRUE(other->IsVisible()) << "the state below shown again";
    EXPECT_EQ(TransitionOf(texts.find("menu_Other")), "show");

    {
        gametest::ScriptMenuMovie death({{"scriptsAKW.ingamemenu.singleplayer", "MenuDeath", {"hasFocus"}}});
        death.HandTo(menus, kMenuMovie);
        menus.m_currentMovie = kMenuMovie;
        death.Class("MenuDeath").Answer("hasFocus", 1.0);
        EXPECT_TRUE(hud->IsDeathMenuFocused());
        menus.m_currentMovie = -1;
        EXPECT_FALSE(hud->IsDeathMenuFocused()) << "no current movie";
        gametest::TakeBackMovie(menus.m_movies[kMenuMovie]);
    }

    // The loading screen's movie hears that loading is done.
    session.host.files["loading.swf"] = gametest::BuildMenuTestMovie({{}, {}, {}, true});
    vantle::RenderFX loading;
    loading.load("loading.swf", nullptr);
    gametest::HandMovie(menus.m_movies[MenuManager::kResidentMovieId], loading);
    menus.m_residentMovie = MenuManager::kResidentMovieId;
    // A movie that has run its first frame hears it at once.
    menus.m_movies[MenuManager::kResidentMovieId].ranFrame = true;
    gametest::AnswerRecorder heard(&loading, {"ON_LOADING_DONE"}, {"data", "success"});
    hud->NotifyLoadingDone();
    EXPECT_EQ(heard.Lines(), (std::vector<std::string>{"ON_LOADING_DONE data=true success=true"}));
    menus.m_movies.erase(MenuManager::kResidentMovieId);
    hud->m_menuDeathInterface = nullptr;
}

// A glyph-cache rebuild over a drawing driver: the movie player started
// with glyph caches in its default context, and the HUD movie and the
// in-game menu movie each playing in a context of its own, all made with
// bitmaps that count their unlocks.
class HudGlyphCacheTest : public ::testing::Test
{
protected:
    static constexpr std::int32_t kHudMovie = 14212;
    static constexpr std::int32_t kMenuMovie = 14218;

    static vantle::PlayerInitParams WithCaches()
    {
        vantle::PlayerInitParams params;
        params.alphaCacheWidth = params.alphaCacheHeight = 64;
        params.rgbaCacheWidth = params.rgbaCacheHeight = 32;
        return params;
    }
    // The movie player's lifetime, started with glyph caches.
    struct Started
    {
        Started()
        {
            const vantle::PlayerInitParams params = WithCaches();
            vantle::init(&params);
        }
        ~Started() { vantle::shutdown(); }
    };

    void SetUp() override
    {
        app.m_driver = &app.device->Driver();
        gameplay.m_world = &world;
        Gameplay::s_instance = &gameplay;
        hudFx.load(nullptr, hudContext.get());
        menuFx.load(nullptr, menuContext.get());
        gametest::HandMovie(menus.m_movies[kHudMovie], hudFx);
        gametest::HandMovie(menus.m_movies[kMenuMovie], menuFx);
        hud = std::make_unique<Hud>();
        hud->m_hudMovieIndex = kHudMovie;
        hud->m_inGameMenuMovieIndex = kMenuMovie;
        hud->m_menuHud = &hint;
        hud->m_menuDisplayName = &names;
        hud->m_menuNewHud = &newHud;
        hud->m_menuDialog = &dialog;
        hud->m_menuMultiMessage = &messages;
        hud->m_menuDeathInterface = &death;
        CallLog::Clear();
    }
    void TearDown() override
    {
        hud.reset();
        Gameplay::s_instance = nullptr;
        gameplay.m_world = nullptr;
    }

    // A glyph in the default context's cache, and the movies' alpha caches
    // mapped by their last glyphs (the HUD's bitmap cache uploaded before).
    void DrawGlyphs()
    {
        defaultAlpha()->addUsed(vantle::TextureCache::Key(), defaultAlpha()->allocate(16, 16));
        for (vantle::PlayerContext* context : {hudContext.get(), menuContext.get()}) {
            vantle::TextureCache* alpha = context->getAlphaGlyphCache();
            alpha->mappedPixels = alpha->getBitmap()->lock();
        }
        hudContext->getBitmapGlyphCache()->uploaded = 1;
    }
    static vantle::TextureCache* defaultAlpha() { return vantle::getDefaultPlayerContext()->getAlphaGlyphCache(); }
    static int Unlocks(const vantle::TextureCache* cache)
    {
        return dynamic_cast<const vantle_test::CountingBitmapInfo&>(*cache->getBitmap()).unlocks;
    }

    vantle_test::RecordingRenderHandler renderer;
    Started player;
    const vantle::PlayerInitParams params = WithCaches();
    vantle::SmartPtr<vantle::PlayerContext> hudContext{new vantle::PlayerContext(&params)};
    vantle::SmartPtr<vantle::PlayerContext> menuContext{new vantle::PlayerContext(&params)};
    vantle::RenderFX hudFx, menuFx;
    StandinScope standins;
    TestApplication app;
    MenuManager menus;
    World world;
    Gameplay gameplay;
    // The real hint, dialogue and name states, on no movie: they take part
    // in the rebuild without fields of their own.
    MenuHUD hint;
    MenuDialog dialog;
    MenuDisplayName names{nullptr};
    // The HUD's own two states, on no movie: nothing of theirs to swap.
    MenuBase newHud{"menu_newHUD"}, death{"menu_deathInterface"};
    // The real message state, whose texts are its movie's own.
    MenuMultiMessage messages;
    std::unique_ptr<Hud> hud;
};

// The states' texts go aside before the default context's caches empty
// and come back after (what the real states do with them is the texts'
// tests'), and the two movies' caches end unlocked with their uploaded marks
// cleared.
TEST_F(HudGlyphCacheTest, TheStatesKeepTheirTextsAcrossTheClearAndTheMoviesCachesEndUnlocked)
{
    struct Case
    {
        const char* label;
        bool match, withHint;
    };
    const std::vector<Case> cases = {
        {"the campaign", false, true},
        {"a match without the hint state", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.m_isMultiplayer = c.match;
        hud->m_menuHud = c.withHint ? &hint : nullptr;
        DrawGlyphs();
        const std::uint64_t clock = defaultAlpha()->clock;
        const int unlocks = Unlocks(hudContext->getAlphaGlyphCache());
        hud->RebuildGlyphCaches();

        // Cleared once: the glyph is gone.
        EXPECT_EQ(defaultAlpha()->clock, clock + 1);
        EXPECT_EQ(defaultAlpha()->getUsedRegions(), nullptr);
        for (vantle::PlayerContext* context : {hudContext.get(), menuContext.get()}) {
            const vantle::TextureCache* alpha = context->getAlphaGlyphCache();
            EXPECT_EQ(Unlocks(alpha), unlocks + 1);
            EXPECT_EQ(alpha->mappedPixels, nullptr);
            EXPECT_EQ(alpha->uploaded, 0);
            EXPECT_EQ(context->getBitmapGlyphCache()->uploaded, 0);
        }
    }
}

TEST_F(HudGlyphCacheTest, TheNullDriverSkipsTheRebuild)
{
    app.device->Driver().type = 0;
    DrawGlyphs();
    const std::uint64_t clock = defaultAlpha()->clock;
    hud->RebuildGlyphCaches();
    EXPECT_EQ(defaultAlpha()->clock, clock);
    EXPECT_NE(defaultAlpha()->getUsedRegions(), nullptr);
    const vantle::TextureCache* alpha = hudContext->getAlphaGlyphCache();
    EXPECT_EQ(Unlocks(alpha), 0);
    EXPECT_NE(alpha->mappedPixels, nullptr);
    EXPECT_EQ(hudContext->getBitmapGlyphCache()->uploaded, 1);
}

} // namespace

