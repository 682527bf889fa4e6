// The in-game state's campaign, level loading, entry and exit, missions and
// restarts over the level kit's records, the stand-ins' call log and a
// scripted world.

#include "menus/InGameMessageStringGeneric.h"
#include "menus/MenuMultiMessage.h"

#include <gtest/gtest.h>

#include "progression/AchievementsManager.h"
#include "objects/GameObjectManager.h"
#include "shell/LoadingState.h"
#include "random/GameRandom.h"
#include "records/MPGamePreset.h"
#include "weapons/ObjectiveEngine.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/GlyphCacheProbe.h"
#include "support/ConsoleCapture.h"
#include "support/GameplayFixture.h"
#include "support/LevelKitObjects.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingTransport.h"
#include "support/HandedMovie.h"
#include "support/CallLog.h"
#include "support/RecordingKinds.h"
#include "vantle/core/String.h"
#include "vantle/script/BuiltinTables.h"

#include <filesystem>
#include <map>

namespace {

using gametest::GameplayKit;
using gametest::Logged;

TEST(Gameplay, ConstructionReadsThePresetsAndTheCampaign)
{
    {
        // Without the resources: one line each, an empty campaign.
        gametest::StandinScope standins;
        gametest::LogFilterScope filters(true, 3);
        gametest::ConsoleCapture console;
        Gameplay bare;
        const std::string out = console.Take();
        EXPECT_NE(std::string::npos, out.find("the multiplayer presets (resource 6336)")) << out;
        EXPECT_NE(std::string::npos, out.find("the campaign (resource 6357)")) << out;
        EXPECT_EQ(0, bare.GetCampaignChapterCount());
        std::int32_t chapter = 5;
        std::int32_t map = 5;
        EXPECT_FALSE(bare.FindWorldInCampaign(100, chapter, map));
        EXPECT_EQ(-1, chapter);
        EXPECT_EQ(4751, bare.GetRandomMultiplayerWorld());
    }
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    EXPECT_EQ(&gameplay, Gameplay::s_instance);
    ASSERT_EQ(2, gameplay.GetPresetCount());
    EXPECT_EQ(3, gameplay.m_presets[1].value1);
    EXPECT_EQ(2, gameplay.GetCampaignChapterCount());
    EXPECT_EQ(-2000, gameplay.m_multiplayerStartTimer);
    EXPECT_EQ(-1, gameplay.m_levelAction);
    EXPECT_EQ(-1, gameplay.m_currentWorldId);
    EXPECT_EQ(-1, gameplay.m_nextWorldAfterDebrief);
    EXPECT_EQ(-1, gameplay.m_loadingPictureId);
    EXPECT_FALSE(gameplay.IsMultiplayer());
}

TEST(Gameplay, CampaignQueries)
{
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    gameplay.SetCampaign(gametest::MakeStory({{{100, 101}}, {{201, 101}}}));
    struct Case
    {
        std::int32_t world;
        bool found;
        std::int32_t chapter;
        std::int32_t map;
    };
    for (const Case c : {Case{100, true, 0, 0}, Case{101, true, 0, 1}, Case{201, true, 1, 0}, Case{5, false, -1, -1}}) {
        std::int32_t chapter = 9;
        std::int32_t map = 9;
        EXPECT_EQ(c.found, gameplay.FindWorldInCampaign(c.world, chapter, map)) << c.world;
        EXPECT_EQ(c.chapter, chapter) << c.world << " the first match";
        EXPECT_EQ(c.map, map) << c.world;
    }

    GameplayKit other;
    Gameplay& full = other.Start();
    EXPECT_EQ(901, full.GetMultiplayerChapter(1));
    for (const std::int32_t index : {-1, 3}) {
        gametest::LogFilterScope filters(true, 3);
        gametest::ConsoleCapture console;
        EXPECT_EQ(0, full.GetMultiplayerChapter(index));
        EXPECT_NE(std::string::npos,
                  console.Take().find("Gameplay::GetMultiplayerChapter - Problem with index value : " +
                                      std::to_string(index)));
    }
    EXPECT_EQ(600, full.GetChapterLoadingTextId(1));
    EXPECT_EQ(202, full.GetWorldNameId(1, 1)) << "the record's name of world 201";
    EXPECT_EQ(101, full.GetChapterNameId(0));
    EXPECT_EQ(102, full.GetChapterDescriptionId(0));
}

// Maps 901 and 902 qualify (900 is hidden); the shuffle swaps entry 1 with
// entry r mod 2, so an even draw brings 902 to the front.
TEST(Gameplay, RandomMultiplayerWorldShufflesTheMapsThatAreNotHidden)
{
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    static std::int32_t draw = 0;
    GameRandom::Replace([] { return draw; });
    for (const auto& [r, expected] : std::map<std::int32_t, std::int32_t>{{0, 902}, {1, 901}, {32767, 901}, {2, 902}}) {
        draw = r;
        EXPECT_EQ(expected, gameplay.GetRandomMultiplayerWorld()) << r;
    }
    GameRandom::Replace(nullptr);
    gameplay.SetCampaign(gametest::MakeStory({}, {{{900}, -1, -1, true}, {{903}, -1, -1, true}}));
    EXPECT_EQ(4751, gameplay.GetRandomMultiplayerWorld()) << "every map hidden";
}

TEST(Gameplay, TheHostWritesTheWorldIntoTheMatchSettings)
{
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    MultiplayerMatchSettings& match = kit.app->m_gameSettings->matchSettings;
    match.worldId = 0x7F000005;
    gameplay.SetCurrentWorld(901, true);
    EXPECT_EQ(0x7F000005, match.worldId) << "not in a network session";
    EXPECT_TRUE(gameplay.m_resumeAtCheckpoint);

    auto* transport = new gametest::RecordingTransport();
    transport->m_isServer = true;
    kit.app->m_transport = transport;
    gametest::LogFilterScope filters(true, 1);
    gametest::ConsoleCapture console;
    gameplay.SetCurrentWorld(902, false);
    EXPECT_NE(std::string::npos, console.Take().find("GameSettings::SetWorldId - old world id 5 - new world id 902"));
    EXPECT_EQ(0x7F000000 | 902, match.worldId) << "the byte above the 24-bit id stays";
    EXPECT_EQ(902, gameplay.m_currentWorldId);

    gameplay.StartMission(1, 1, false);
    EXPECT_EQ(201, gameplay.m_currentWorldId);
    gameplay.m_menuRequest = 3;
    gameplay.RequestMainMenu();
    EXPECT_EQ(0, gameplay.m_levelAction);
    EXPECT_EQ(0, gameplay.m_menuRequest);
    gameplay.m_loadingStep = 4;
    gameplay.ResetLoading();
    EXPECT_EQ(0, gameplay.m_loadingStep);
    EXPECT_EQ(-1, gameplay.m_loadingPictureId);
}

// In a network game the match settings name the world to load; a
// multiplayer level loaded without a transport asks for a local host's and
// writes its world into the settings.
TEST(Gameplay, TheMatchSettingsChooseTheWorldOfANetworkGame)
{
    {
        GameplayKit kit;
        Gameplay& gameplay = kit.Start();
        auto* transport = new gametest::RecordingTransport();
        transport->m_isServer = true;
        kit.app->m_transport = transport;
        MultiplayerMatchSettings& match = kit.app->m_gameSettings->matchSettings;
        gameplay.SetCurrentWorld(100, false);
        match.leadingValue = 0;
        match.worldId = 902;
        gametest::LogFilterScope filters(true, 1);
        gametest::ConsoleCapture console;
        gameplay.LoadLevel();
        EXPECT_NE(std::string::npos, console.Take().find("Set world to laod :  902"));
        EXPECT_EQ(902, gameplay.m_currentWorldId);
        EXPECT_TRUE(gameplay.IsMultiplayer());
    }
    {
        GameplayKit kit;
        Gameplay& gameplay = kit.Start();
        MultiplayerMatchSettings& match = kit.app->m_gameSettings->matchSettings;
        gameplay.SetCurrentWorld(901, false);
        gameplay.LoadLevel();
        EXPECT_EQ(0, match.leadingValue);
        EXPECT_EQ(901, match.worldId & 0xFFFFFF);
    }
}

// The loading pump plays the loading loop on every single-player load but a
// section change's: the mark the last load left does not hold a restart's
// back.
TEST(Gameplay, EveryLoadButASectionChangePlaysTheLoadingLoop)
{
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    Gameplay::s_instance = &gameplay;
    LoadingState loading(nullptr, nullptr);
    loading.m_active = true;
    struct Case
    {
        const char* what;
        std::int32_t action;
        std::int32_t map;
        bool plays;
    };
    // After a first load (which leaves its mark), with the HUD kept for the
    // reload that the loading pump needs.
    gameplay.StartMission(0, 0, false);
    gameplay.LoadLevel();
    ASSERT_TRUE(Gameplay::s_isSectionLoading);
    const Case cases[] = {
        {"a restart", 3, 0, true}, {"the next section", 2, 1, false}, {"another restart", 3, 1, true}};
    std::uint32_t time = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameplay.m_levelAction = c.action;
        gameplay.UnloadLevel();
        gameplay.StartMission(0, c.map, false);
        gameplay.m_levelAction = c.action;
        time += 1000;
        gametest::StandinScope::SetTime(time);
        gameplay.LoadLevel();
        EXPECT_EQ(gameplay.m_loadingLoopStarted, c.plays);
    }
    Gameplay::s_instance = nullptr;
}

// A fresh start of a mission's first world: the load's steps in order, as
// the stand-ins saw them.
TEST(Gameplay, LoadingASinglePlayerMissionRunsItsStepsInOrder)
{
    // The host outlives the level's states.
    MenuManager menus;
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    gameplay.StartMission(0, 0, false);
    CallLog::Clear();
    vantle::clearBuiltinTables();
    // The HUD's display movie (resource 14212, which the level's HUD takes
    // up) with the mission card's state, its title holding a stale text,
    // laid out at 10 x 10.
    auto display = std::make_unique<gametest::HostedMenuStates>(
        menus, 14212, gametest::MenuTestMovieSpec{{"menu_MissionStart"}, {}, {"menu_MissionStart.txtTitle.lbl"}});
    display->fx.find("menu_MissionStart.txtTitle.lbl").setHtmlText(vantle::String("stale"));
    display->fx.setViewport(0, 0, 10, 10, 0);
    menus.ClearRedrawFlag();
    // The mission's unhurt flags, spoilt before, are cleared by its first map.
    AchievementsManager* achievements = AchievementsManager::singleton();
    achievements->SetMissionFlagE(false);
    achievements->SetMissionFlagF(false);
    EXPECT_TRUE(gameplay.LoadLevel());
    EXPECT_FALSE(achievements->GetMissionFlag(AchievementsManager::kFlagE));
    EXPECT_FALSE(achievements->GetMissionFlag(AchievementsManager::kFlagF));
    EXPECT_TRUE(menus.NeedsRedraw()) << "the display movie stepped while the level loaded";
    // The card took the level's title (none in the kit), and the movies were
    // laid out for the design size at the end.
    EXPECT_STREQ("", display->fx.find("menu_MissionStart.txtTitle.lbl").getHtmlText().c_str());
    EXPECT_EQ(MenuManager::kDesignWidth, display->fx.getViewportWidth());
    EXPECT_EQ(MenuManager::kDesignHeight, display->fx.getViewportHeight());
    EXPECT_TRUE(MenuManager::GetInstance()->m_clipsCollected) << "the second screen's clips";
    // The loading screen's resident movie came up first, over a fresh HUD.
    EXPECT_EQ(MenuManager::kResidentMovieId, MenuManager::GetInstance()->m_residentMovie);
    EXPECT_NE(nullptr, MenuManager::GetInstance()->GetMovie(MenuManager::kResidentMovieId));
    // The HUD took the level's objective labels and its player, hidden until
    // play begins.
    ASSERT_NE(gameplay.m_hud, nullptr);
    EXPECT_EQ(21, gameplay.m_hud->objectiveLabels[0]);
    EXPECT_EQ(22, gameplay.m_hud->objectiveLabels[1]);
    EXPECT_TRUE(gameplay.m_hud->IsHidden());
    EXPECT_FALSE(gameplay.m_hud->m_isMultiplayer);
    // The level names objectives resource 4400, which the kit does not hold:
    // the engine is there, without objectives.
    ASSERT_NE(gameplay.m_objectiveEngine, nullptr);
    EXPECT_FALSE(gameplay.m_objectiveEngine->HasObjectives());
    // The in-game natives, and not the multiplayer ones.
    EXPECT_TRUE(vantle::getBuiltinMember(vantle::BUILTIN_OBJECT, vantle::String("NativePlayOptionsMusic"), nullptr));
    EXPECT_FALSE(vantle::getBuiltinMember(vantle::BUILTIN_OBJECT, vantle::String("NativeShowInGameScore"), nullptr));
    EXPECT_EQ(display->State("menu_MissionStart"), gameplay.m_missionStartCard) << "the display movie's card";
    // The display movie goes with the player it was started on.
    menus.m_movies.erase(1);
    display.reset();
    vantle::clearBuiltinTables();
    EXPECT_TRUE(gameplay.IsLevelLoaded());
    EXPECT_NE(nullptr, gameplay.m_hud);
    EXPECT_EQ(nullptr, gameplay.m_levelDescriptor) << "alive only during the load";
    EXPECT_EQ(GameplayKit::kMusicCue, gameplay.m_loadingMusicCue);
    EXPECT_EQ(12, gameplay.m_loadingPictureId);
    EXPECT_EQ(GameplayKit::kCardTime, gameplay.m_cardDuration);
    EXPECT_TRUE(Gameplay::s_isSectionLoading);
    EXPECT_EQ(0, kit.app->m_gameSettings->continueChapter);
    EXPECT_EQ(0, kit.app->m_gameSettings->continueMap);
    EXPECT_EQ(nullptr, gameplay.m_synchronizer);

    // Resuming the same mission clears neither achievement flag; the second
    // section of a mission neither.
    for (const auto& [map, resume] : {std::pair{0, true}, std::pair{1, false}}) {
        gameplay.m_levelAction = 3;
        const Hud* kept = gameplay.m_hud;
        gameplay.UnloadLevel();
        gameplay.StartMission(0, map, resume);
        CallLog::Clear();
        AchievementsManager::singleton()->SetMissionFlagF(false);
        gameplay.LoadLevel();
        EXPECT_TRUE(AchievementsManager::singleton()->GetMissionFlag(AchievementsManager::kFlagF)) << map;
        EXPECT_EQ(kept, gameplay.m_hud) << "the HUD is kept for a restart";
        EXPECT_EQ(map, kit.app->m_gameSettings->continueMap);
        EXPECT_FALSE(gameplay.m_resumeAtCheckpoint) << "handed to the world and cleared";
    }
}

TEST(Gameplay, ANextSectionOpensTheCheckpointMenuAndSavesTheCheckpoint)
{
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    gameplay.StartMission(0, 1, false);
    gameplay.m_levelAction = 2;
    gametest::LogFilterScope filters(true, 1);
    gametest::ConsoleCapture console;
    gametest::MenuPushWitness pushes(MenuManager::GetInstance(), {"menu_checkpoint"});
    CallLog::Clear();
    gameplay.LoadLevel();
    const std::string out = console.Take();
    EXPECT_NE(std::string::npos, out.find("New_Section_Loading")) << out;
    EXPECT_TRUE(pushes.Shown("menu_checkpoint"));
    // The checkpoint is saved at once (forced): the scripted level has no
    // player, so the world says it wrote nothing.
    EXPECT_NE(std::string::npos, out.find("SaveCheckPointFile - no main character")) << out;
}

// A world id without a record (a voted map, a stale setting): the way back
// to the main menu, and the loading state still leaves.
TEST(Gameplay, AWorldWithoutItsRecordGoesBackToTheMainMenu)
{
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    gameplay.SetCurrentWorld(4242, false);
    gametest::LogFilterScope filters(true, 3);
    gametest::ConsoleCapture console;
    CallLog::Clear();
    EXPECT_TRUE(gameplay.LoadLevel());
    EXPECT_NE(std::string::npos, console.Take().find("no world record for world 4242"));
    EXPECT_EQ(0, gameplay.m_levelAction);
    EXPECT_FALSE(gameplay.IsLevelLoaded());
    EXPECT_EQ(nullptr, gameplay.m_hud);
    EXPECT_EQ(nullptr, gameplay.m_levelDescriptor);
    gameplay.OnEnter();
    EXPECT_EQ(0, gameplay.m_levelAction) << "entered without a level, the way back stands";
}

// A multiplayer level: the loading screen is the only root clip shown, the
// synchroniser starts, the match sounds load and play pauses behind the
// match menus; on a client the host's objects (type 6) go, the host keeps
// them.
TEST(Gameplay, LoadingAMultiplayerLevel)
{
    for (const bool host : {true, false}) {
        // The host outlives the level's states; the HUD's display movie, which
        // the level's HUD takes up where it stands (its resource 14212),
        // holds the loading clip among others.
        constexpr std::int32_t kHudMovie = 14212;
        MenuManager menus;
        GameplayKit kit;
        auto display = std::make_unique<gametest::HeldMenuMovie>(
            gametest::MenuTestMovieSpec{{"menu_LOADING", "menu_newHUD"}, {"shared"}, {}});
        display->HandTo(menus, kHudMovie);
        Gameplay& gameplay = kit.Start();
        auto* transport = new gametest::RecordingTransport();
        transport->m_isServer = host;
        kit.app->m_transport = transport;
        Gameplay::s_worldFactory = [] {
            auto* world = new gametest::ScriptedWorld();
            world->m_objectManager = new GameObjectManager(world);
            for (const std::int32_t type : {6, 3, 6})
                world->m_objectManager->Add(new GameObject(
                    type, gametest::ReadObjectRecord(gametest::BuildKindRecord(0)).release(), nullptr, world));
            return static_cast<World*>(world);
        };
        gameplay.SetCurrentWorld(901, false);
        CallLog::Clear();
        gameplay.LoadLevel();
        const std::string what = host ? "host" : "client";
        EXPECT_TRUE(gameplay.IsMultiplayer()) << what;
        EXPECT_EQ((std::vector<std::string>{"SoundManager::LoadSound 59 0", "SoundManager::LoadSound 6805 0",
                                            "SoundManager::LoadSound 6804 0"}),
                  GameplayKit::Calls({"SoundManager::LoadSound"}))
            << what;
        // The display movie shows the loading clip alone.
        EXPECT_TRUE(display->fx.find("menu_LOADING").isVisible()) << what;
        EXPECT_FALSE(display->fx.find("menu_newHUD").isVisible()) << what;
        EXPECT_FALSE(display->fx.find("shared").isVisible()) << what;
        ASSERT_NE(gameplay.m_hud, nullptr);
        EXPECT_TRUE(gameplay.m_hud->m_isMultiplayer) << what << ": the match's HUD movies";
        EXPECT_NE(gameplay.m_hud->m_menuMultiMessage, nullptr) << what << ": the players' messages";
        EXPECT_TRUE(vantle::getBuiltinMember(vantle::BUILTIN_OBJECT, vantle::String("NativeShowInGameScore"), nullptr))
            << "the multiplayer natives";
        // The display movie goes with the player it was started on.
        menus.m_movies.erase(kHudMovie);
        display.reset();
        vantle::clearBuiltinTables();
        EXPECT_NE(nullptr, gameplay.m_synchronizer);
        EXPECT_NE(nullptr, gameplay.m_synchronizer->m_stats) << "the match is set up";
        EXPECT_EQ(nullptr, gameplay.m_missionStartCard) << "no card in multiplayer";
        std::int32_t left = 0;
        for (GameObject* object = gameplay.m_world->m_objectManager->GetHead(); object; object = object->m_next)
            ++left;
        EXPECT_EQ(host ? 3 : 1, left) << what;
    }
}

TEST(Gameplay, EnteringStartsPlayAndLeavingUnloads)
{
    GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    gameplay.StartMission(1, 0, false);
    gameplay.LoadLevel();
    gameplay.m_levelAction = 2;
    gameplay.m_touchClearFrames = 0;
    gameplay.m_multiplayerStartTimer = 500;
    gameplay.m_menuOpen[2] = true;
    gameplay.m_speedSamples[3].value = 9;
    // The HUD's menu movie, whose script stack dispatches its changes from
    // the clip "stack".
    MenuManager* menus = MenuManager::GetInstance();
    gametest::HeldMenuMovie movie(gametest::MenuTestMovieSpec{{}, {"stack"}, {}, true},
                                  {{"quorin.components.menus", "MenusStack", {"getEventDispatcher"}}});
    const bool loaded = menus->GetMovie(gameplay.m_hud->m_inGameMenuMovieIndex) != nullptr;
    movie.HandTo(*menus, gameplay.m_hud->m_inGameMenuMovieIndex);
    gametest::ScriptClassAnswers stack(movie.fx, {"quorin.components.menus", "MenusStack", {"getEventDispatcher"}});
    stack.Answer("getEventDispatcher", gametest::ClipValue(movie.fx, "stack"));
    CallLog::Clear();
    gameplay.OnEnter();
    EXPECT_EQ((std::vector<std::string>{"SoundManager::StopSound 77 0", "SoundManager::StopSound 6806 500"}),
              CallLog::Calls());
    // The stack's changes reach the game from then on: its watcher sets the
    // open-menu flags again, all false outside a multiplayer match.
    gameplay.m_menuOpen[2] = true;
    movie.fx.find("stack").dispatchEvent(vantle::String("stack_changed"), nullptr, 0);
    EXPECT_FALSE(gameplay.IsPauseMenuOpen());
    if (loaded)
        gametest::TakeBackMovie(menus->m_movies[gameplay.m_hud->m_inGameMenuMovieIndex]);
    else
        menus->m_movies.erase(gameplay.m_hud->m_inGameMenuMovieIndex);
    EXPECT_EQ(-1, gameplay.m_levelAction);
    EXPECT_EQ(2, gameplay.m_touchClearFrames);
    EXPECT_EQ(-2000, gameplay.m_multiplayerStartTimer);
    EXPECT_FALSE(gameplay.IsPauseMenuOpen());
    EXPECT_EQ(0, gameplay.m_speedSamples[3].value);
    EXPECT_EQ(-1, gameplay.m_debriefingId);

    CallLog::Clear();
    gameplay.OnExit();
    EXPECT_TRUE(kit.app->IsLoadingMode());
    EXPECT_FALSE(gameplay.IsLevelLoaded());
    EXPECT_EQ(nullptr, gameplay.m_hud) << "no action pending: the HUD goes too";
    EXPECT_EQ(nullptr, gameplay.m_objectiveEngine);
}

TEST(Gameplay, UnloadKeepsTheHudOnlyForAPendingReload)
{
    for (std::int32_t action = -1; action <= 4; ++action) {
        GameplayKit kit;
        Gameplay& gameplay = kit.Start();
        gameplay.StartMission(0, 0, false);
        gameplay.LoadLevel();
        gameplay.m_levelAction = action;
        gameplay.m_hud->SetInputFlag(7);
        gameplay.m_hud->m_layoutIndex = 4;
        MenuManager::GetInstance()->LoadMovie(14212, false, true, false, false);
        CallLog::Clear();
        gameplay.UnloadLevel();
        EXPECT_FALSE(gameplay.IsLevelLoaded());
        const bool kept = action >= 1 && action <= 3;
        EXPECT_EQ(kept, gameplay.m_hud != nullptr) << action;
        // A kept HUD keeps its flags and layout; a destroyed one hands the
        // movies back.
        if (kept) {
            EXPECT_TRUE(gameplay.m_hud->TestInputFlag(7, false)) << action;
            EXPECT_EQ(gameplay.m_hud->GetLayoutIndex(), 4) << action;
        }
        EXPECT_EQ(!kept, MenuManager::GetInstance()->m_movies.empty()) << action;
    }
}

TEST(Gameplay, GoingOnToTheNextSectionMissionOrTheEndOfTheCampaign)
{
    struct Case
    {
        std::int32_t chapter;
        std::int32_t map;
        std::int32_t nextWorld;
        std::int32_t action;
        std::int32_t current;
        bool shownControls;
    };
    // Next section, next mission, the campaign's end, a given world.
    const Case cases[] = {
        {0, 0, 0, 2, 101, false},
        {0, 1, 0, 1, 200, true},
        {1, 1, 0, 4, 201, false},
        {0, 0, 201, 1, 201, true},
    };
    for (const Case& c : cases) {
        GameplayKit kit;
        Gameplay& gameplay = kit.Start();
        gameplay.StartMission(c.chapter, c.map, false);
        gameplay.LoadLevel();
        GameSettings& settings = *kit.app->m_gameSettings;
        settings.continueChapter = 7;
        settings.continueMap = 7;
        gameplay.m_hud->m_armourPopFlag = true;
        gameplay.m_hud->HideControl(14);
        gameplay.m_hud->SetObjectiveHintEnabled(false);
        CallLog::Clear();
        gametest::GlyphCacheProbe glyphs;
        gameplay.GoToNextMission(c.nextWorld, false);
        const std::string what = std::to_string(c.chapter) + "/" + std::to_string(c.map);
        EXPECT_EQ(c.action, gameplay.m_levelAction) << what;
        EXPECT_EQ(c.current, gameplay.m_currentWorldId) << what;
        EXPECT_EQ(c.shownControls, gameplay.m_hud->GetButtonState(14) == Hud::kButtonShown) << what;
        EXPECT_EQ(c.shownControls, gameplay.m_hud->objectiveHintEnabled) << what;
        EXPECT_TRUE(glyphs.Cleared()) << what;
        EXPECT_EQ(c.action == 2, gameplay.m_resumeAtCheckpoint) << what << " the same mission goes on";
        if (c.action == 4) {
            EXPECT_EQ(7, settings.continueChapter) << "only saved, the position unchanged";
            EXPECT_TRUE(gameplay.m_hud->m_armourPopFlag) << "the widgets as they were";
        }
        if (c.action == 2) {
            EXPECT_EQ(0, settings.continueChapter);
            EXPECT_EQ(0, settings.continueMap);
        }
    }
}

TEST(Gameplay, RestartingAMissionOrAMatch)
{
    {
        GameplayKit kit;
        Gameplay& gameplay = kit.Start();
        gameplay.StartMission(1, 1, true);
        gameplay.LoadLevel();
        gameplay.m_hud->m_armourPopFlag = true;
        gameplay.m_hud->HideControl(2);
        gameplay.m_hud->m_matchTimer = 5000;
        auto witness = std::make_unique<gametest::StackWitness>(MenuManager::GetInstance());
        gameplay.RestartMission();
        // Every menu popped, idle movies' too.
        EXPECT_TRUE(CallLog::Calls().empty()) << "nothing else recorded";
        EXPECT_TRUE(witness->Popped());
        witness.reset();
        EXPECT_FALSE(gameplay.m_hud->m_armourPopFlag);
        EXPECT_EQ(Hud::kButtonShown, gameplay.m_hud->GetButtonState(2));
        EXPECT_EQ(-1, gameplay.m_hud->m_matchTimer) << "a mission's timer goes with its reset";
        EXPECT_EQ(3, gameplay.m_levelAction);
        EXPECT_EQ(201, gameplay.m_currentWorldId);
        EXPECT_FALSE(gameplay.m_resumeAtCheckpoint);
        // A world outside the campaign is reloaded by its id.
        gameplay.SetCurrentWorld(4242, true);
        gameplay.RestartMission();
        EXPECT_EQ(4242, gameplay.m_currentWorldId);
        EXPECT_FALSE(gameplay.m_resumeAtCheckpoint);
    }
    {
        GameplayKit kit;
        Gameplay& gameplay = kit.Start();
        gameplay.SetCurrentWorld(901, false);
        gameplay.LoadLevel();
        gameplay.m_restart = true;
        gameplay.m_endOfMatchTimer = 300;
        gametest::StackWitness witness(MenuManager::GetInstance());
        MenuMultiMessage* messages = gameplay.m_hud->m_menuMultiMessage;
        ASSERT_NE(messages, nullptr);
        messages->AddMessage(std::make_unique<InGameMessageStringGeneric>(1, -1, 0, -1),
                             MenuMultiMessage::QUEUE_REWARDS, false);
        gameplay.RestartMission();
        EXPECT_TRUE(CallLog::Calls().empty()) << "nothing else recorded";
        EXPECT_EQ(0u, messages->GetPendingCount(MenuMultiMessage::QUEUE_REWARDS)) << "the messages cleared";
        EXPECT_TRUE(witness.Popped()) << "every menu popped, idle movies' too";
        EXPECT_EQ(-1, gameplay.m_hud->m_matchTimer);
        EXPECT_EQ(-1, gameplay.m_levelAction) << "the match restarts in place";
        EXPECT_FALSE(gameplay.m_restart);
        EXPECT_EQ(0, gameplay.m_endOfMatchTimer);
    }
}

} // namespace
