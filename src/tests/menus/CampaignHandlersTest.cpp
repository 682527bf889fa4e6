// The navigation, prompt, campaign and next-mission handlers, raised through
// the event table on a built component movie over the in-game state of the
// level kit: what each changes in the application, the settings and the
// in-game state, and the answers the movie hears.

#include "characters/Character.h"
#include "hud/Hud.h"
#include "menus/ASEvents.h"
#include "menus/ASEventsNavigation.h"
#include "menus/NextMissionOrMatch.h"
#include "progression/MatchPlayerStats.h"
#include "profile/PlayerProfileLocal.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "resources/StringTable.h"
#include "online/VersionUpdater.h"
#include "support/ComponentTestMovie.h"
#include "support/GameplayFixture.h"
#include "support/LevelKitCampaign.h"
#include "support/LevelKitCharacters.h"
#include "support/OnlineSessionAccess.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingTransport.h"
#include "support/RecordingUrlOpener.h"
#include "support/CallLog.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::NewObject;
using gametest::Number;

vantle::ASValue CampaignFlag(bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    return value;
}

// The level kit's in-game state over a campaign of three chapters (the last
// one's world has no name), with a built component movie whose stage hears
// the event table.
struct CampaignHandlers : testing::Test
{
    CampaignHandlers()
    {
        kit.resources.Set(Gameplay::kCampaignResource,
                          gametest::BuildCampaignStory({{{100, 101}}, {{200, 201}}, {{300}}}));
        gametest::WorldSpec nameless = gametest::GameplayKit::SinglePlayerWorld(300);
        nameless.words[38] = -1;
        kit.resources.Set(300, gametest::BuildWorldRecord(nameless));
        kit.Start();
        ASEvents::AddStageListeners(movie.fx);
        ResetMainMenuShowings();
    }
    ~CampaignHandlers() override { ResetMainMenuShowings(); }

    Gameplay& game() { return *kit.gameplay; }
    GameSettings& settings() { return *GameSettings::GetInstance(); }
    void Raise(const char* type, const std::vector<std::pair<std::string, vantle::ASValue>>& data = {})
    {
        gametest::Raise(movie.fx, type, NewObject(movie.fx, data));
    }
    void Load(std::int32_t world)
    {
        // A character goes before its world.
        if (player != nullptr && game().m_world != nullptr && game().m_world->m_mainCharacter == player.get())
            game().m_world->m_mainCharacter = nullptr;
        player.reset();
        game().SetCurrentWorld(world, false);
        game().LoadLevel();
        ASSERT_NE(nullptr, game().m_world);
    }
    // A player character made the loaded world's main character.
    Character* AddPlayer()
    {
        player = gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, game().m_world);
        player->characterFlags |= Character::kCharacterPlayer;
        game().m_world->m_mainCharacter = player.get();
        return player.get();
    }
    // The members of the answer's data array's one object, by name.
    std::vector<vantle::ASObject*> ArrayAnswer(const char* type, const char* request,
                                              const std::vector<std::pair<std::string, vantle::ASValue>>& data = {})
    {
        struct Heard
        {
            static void Listen(const vantle::ASNativeEventState& state)
            {
                auto* into = static_cast<std::vector<vantle::ASObject*>*>(state.userData);
                vantle::ASValue data;
                state.event.getMember(vantle::String("data"), &data);
                auto* list = dynamic_cast<vantle::ASArray*>(data.toObject());
                if (list == nullptr)
                    return;
                for (std::int32_t i = 0; i < list->size(); ++i) {
                    vantle::ASValue entry;
                    list->getAt(i, &entry);
                    into->push_back(entry.toObject());
                }
            }
        };
        heard.clear();
        movie.fx.getStageHandle().addEventListener(vantle::String(type), &Heard::Listen, &heard, false, 0);
        Raise(request, data);
        movie.fx.getStageHandle().removeEventListener(vantle::String(type), &Heard::Listen, false);
        return heard;
    }
    // What a script of the movie hears from one of the menus' natives called
    // without arguments (the lists the main menu installs).
    vantle::ASValue AskNative(const char* name)
    {
        FlashMenu::InstallSinglePlayerNatives();
        FlashMenu::InstallMultiplayerNatives();
        return movie.fx.getStageHandle().invokeMethod(vantle::String(name), nullptr, 0);
    }
    static std::string Member(vantle::ASObject* object, const char* name)
    {
        vantle::ASValue value;
        if (object == nullptr || !object->getMember(vantle::String(name), &value))
            return "(none)";
        if (value.isBool())
            return value.toBool() ? "true" : "false";
        if (value.isNumber())
            return std::to_string(static_cast<long long>(value.toNumber()));
        return value.toString().c_str();
    }

    gametest::GameplayKit kit;
    std::unique_ptr<Character> player;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    std::vector<vantle::ASObject*> heard;
};

TEST_F(CampaignHandlers, SectionsMainMenuShowingsAndExit)
{
    Application& app = *Application::s_instance;
    for (const char* section : {"ON_ENTERING_CAMPAIGN", "ON_ENTERING_OPTIONS", "ON_ENTERING_INFO_SECTION"}) {
        app.SetInMenuSection(false);
        Raise(section);
        EXPECT_TRUE(app.IsInMenuSection()) << section;
    }
    // The first showing keeps a deep link's start option, the second clears it.
    app.m_pendingStartOption = "menu_shop";
    EXPECT_EQ("menu_shop", std::string(AskNative("NativeWSOption").toString().c_str()));
    Raise("ON_MM_SHOWN");
    EXPECT_EQ("menu_shop", app.m_pendingStartOption);
    Raise("ON_MM_SHOWN");
    EXPECT_EQ("", app.m_pendingStartOption);
    const vantle::ASValue option = AskNative("NativeWSOption");
    EXPECT_TRUE(option.isString());
    EXPECT_EQ("", std::string(option.toString().c_str()));
    EXPECT_EQ(2, GetMainMenuShowings());

    // Leaving: the frame loop's running flag drops, so the loop returns after
    // this frame.
    kit.app->SetRunning();
    Raise("EXIT_GAME");
    EXPECT_FALSE(app.IsRunning());
}

TEST_F(CampaignHandlers, ReturnToTheMainMenuFromSinglePlayerOnlineAndLocalPlay)
{
    Application& app = *Application::s_instance;
    gametest::AnswerRecorder answers(&movie.fx, {"ON_LOADING_START"}, {"data", "success", "type"});
    Load(100);
    game().m_armoryBlocked = true;
    Raise("RETURN_TO_MM_FROM_INGAME");
    EXPECT_EQ(0, game().m_levelAction) << "main menu requested";
    EXPECT_FALSE(game().m_armoryBlocked);
    EXPECT_TRUE(answers.Lines().empty());
    EXPECT_EQ(0, app.m_multiplayerReturnMode);
    EXPECT_EQ(0.0, AskNative("NativeShouldAutoLogin").toNumber());

    // An online match, logged in: the movie hears the loading screen's start
    // and the logout sends the game back.
    game().m_levelAction = -1;
    game().m_world->m_isMultiplayer = true;
    app.m_onlineServices.online = true;
    gametest::OnlineSessionAccess::LogIn(app.m_onlineServices);
    Raise("RETURN_TO_MM_FROM_INGAME");
    EXPECT_EQ((std::vector<std::string>{"ON_LOADING_START data={type=-1} success=true"}), answers.Lines());
    EXPECT_EQ(1, app.m_multiplayerReturnMode);
    EXPECT_EQ(1.0, AskNative("NativeShouldAutoLogin").toNumber());
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGOUT, app.m_onlineServices.GetState());
    // With no room to leave and no preset to save, the next frame completes
    // the logout.
    app.m_onlineServices.Update(0);
    EXPECT_FALSE(app.m_onlineServices.IsLoggedIn());
    EXPECT_EQ(0, game().m_levelAction) << "the logout's completion requests the main menu";

    // A local match joined by its code: no answer, the transport gone,
    // return mode 2, the main menu requested. The join is over with it: the
    // menus' next start, a campaign mission say, goes to its level, not to
    // the joining state's search (the machine's condition 398) where the
    // join's flags would send it.
    answers.Clear();
    app.m_onlineServices.online = false;
    game().m_levelAction = -1;
    app.m_transport = new gametest::RecordingTransport(false);
    kit.app->m_joinLocalMatch = true;
    kit.app->m_gameSettings->loopbackConnection = true;
    Raise("RETURN_TO_MM_FROM_INGAME");
    EXPECT_EQ(0, kit.app->GetConditionValue(nullptr, 398));
    EXPECT_FALSE(kit.app->m_joinLocalMatch);
    EXPECT_TRUE(answers.Lines().empty());
    EXPECT_EQ(2, app.m_multiplayerReturnMode);
    const vantle::ASValue local = AskNative("NativeShouldAutoLogin");
    EXPECT_TRUE(local.isNumber());
    EXPECT_EQ(2.0, local.toNumber());
    EXPECT_EQ(0, game().m_levelAction);
    EXPECT_EQ(nullptr, app.m_transport);
}

TEST_F(CampaignHandlers, RatePromptAndUpdatePromptAnswers)
{
    struct Case
    {
        double response;
        bool reminder;
    };
    for (const Case c : {Case{2, true}, Case{0, false}, Case{1, false}, Case{1e30, false}}) {
        settings().ratePrompt = !c.reminder;
        Raise("RATEGAME_USER_RESPONSE", {{"response", Number(c.response)}});
        EXPECT_EQ(c.reminder, settings().ratePrompt) << c.response;
    }
    Raise("RATEGAME_USER_RESPONSE");
    EXPECT_FALSE(settings().ratePrompt) << "a missing response counts as 0";

    gametest::RecordingUrlOpener browser;
    bool (*const probe)() = Application::s_networkProbe;
    Application::s_networkProbe = [] { return true; };
    Raise("ON_UPDATE_PROMPT_RESPONSE", {{"value", Number(1)}});
    Raise("ON_UPDATE_PROMPT_RESPONSE", {{"value", Number(0)}});
    Raise("ON_UPDATE_PROMPT_RESPONSE");
    Application::s_networkProbe = probe;
    EXPECT_EQ(std::vector<std::string>{VersionUpdater::GetStoreLink()}, browser.Take())
        << "only an answer of 1 opens the store link";
}

TEST_F(CampaignHandlers, CampaignMapsSaveAndUnlocks)
{
    GameSettings& s = settings();
    s.highestDifficulty[0] = 0;
    s.currentDifficulty = 0;
    ASSERT_TRUE(s.RecordBestResult(0, 5));
    ASSERT_EQ(1, s.GetUnlockedMissionCount(0));
    const std::vector<vantle::ASObject*> maps = ArrayAnswer("CAMPAIGN_MAPS_READY", "ASK_FOR_CAMPAIGN_MAPS");
    ASSERT_EQ(3u, maps.size());
    EXPECT_EQ("1", Member(maps[0], "rating"));
    EXPECT_EQ("false", Member(maps[1], "locked"));
    EXPECT_EQ("2", Member(maps[2], "id"));
    EXPECT_EQ("true", Member(maps[2], "locked"));
    EXPECT_EQ("0", Member(maps[2], "rating"));
    EXPECT_EQ("1", Member(maps[2], "lastDiff"));
    EXPECT_EQ("Mission3", Member(maps[2], "name"));
    EXPECT_EQ(" ", Member(maps[2], "desc"));

    gametest::AnswerRecorder answers(&movie.fx, {"SAVE_EXISTS_READY", "SP_DIFF_UNLOCKS_READY"},
                                     {"data", "success", "hasSave"});
    s.continueChapter = 1;
    s.continueMap = 0;
    s.currentDifficulty = -1;
    Raise("ASK_IF_SAVE_EXISTS");
    s.currentDifficulty = 2;
    Raise("ASK_IF_SAVE_EXISTS");
    s.unlockAll = false;
    s.campaignCompleted = false;
    Raise("ASK_FOR_SP_DIFF_UNLOCKS");
    s.campaignCompleted = true;
    Raise("ASK_FOR_SP_DIFF_UNLOCKS");
    EXPECT_EQ((std::vector<std::string>{"SAVE_EXISTS_READY data={hasSave=false} success=true",
                                        "SAVE_EXISTS_READY data={hasSave=true} success=true",
                                        "SP_DIFF_UNLOCKS_READY data=false success=true",
                                        "SP_DIFF_UNLOCKS_READY data=true success=true"}),
              answers.Lines());
}

TEST_F(CampaignHandlers, StartsRecordTheRequestAndRefuseWhatIndexesNothing)
{
    GameSettings& s = settings();
    // Each start also asks the main menu to leave for the level.
    FlashMenu mainMenu(nullptr, nullptr);
    Raise("ON_START_NEW_CAMPAIGN", {{"diff", Number(2)}, {"useGyro", CampaignFlag(true)}});
    EXPECT_TRUE(mainMenu.m_levelStartRequested);
    EXPECT_EQ(2, s.currentDifficulty);
    EXPECT_TRUE(s.gyroscopicAiming);
    EXPECT_EQ(100, game().m_currentWorldId) << "chapter 0, map 0";
    EXPECT_FALSE(game().m_resumeAtCheckpoint);
    EXPECT_FALSE(game().IsLevelLoaded()) << "loaded by the automaton's next update";

    s.continueChapter = 1;
    s.continueMap = 1;
    mainMenu.m_levelStartRequested = false;
    Raise("ON_CONTINUE_CAMPAIGN");
    EXPECT_EQ(201, game().m_currentWorldId);
    EXPECT_TRUE(game().m_resumeAtCheckpoint);
    EXPECT_TRUE(mainMenu.m_levelStartRequested);

    mainMenu.m_levelStartRequested = false;
    Raise("ON_START_SPECIFIC_MAP", {{"mapID", Number(1)}, {"diff", Number(3)}});
    EXPECT_EQ(200, game().m_currentWorldId);
    EXPECT_EQ(3, s.currentDifficulty);
    EXPECT_TRUE(mainMenu.m_levelStartRequested);
    mainMenu.m_levelStartRequested = false;

    // Refused: no saved place, a chapter outside the list, a difficulty
    // outside 0 to 3 (also huge numbers from the movie).
    const struct
    {
        const char* event;
        std::vector<std::pair<std::string, vantle::ASValue>> data;
    } refused[] = {
        {"ON_START_SPECIFIC_MAP", {{"mapID", Number(3)}, {"diff", Number(0)}}},
        {"ON_START_SPECIFIC_MAP", {{"mapID", Number(-1)}, {"diff", Number(0)}}},
        {"ON_START_SPECIFIC_MAP", {{"mapID", Number(0)}, {"diff", Number(4)}}},
        {"ON_START_SPECIFIC_MAP", {{"mapID", Number(1e30)}, {"diff", Number(-1e30)}}},
        {"ON_START_NEW_CAMPAIGN", {{"diff", Number(-1)}}},
        {"ON_START_NEW_CAMPAIGN", {{"diff", Number(1e30)}}},
    };
    for (const auto& r : refused) {
        Raise(r.event, r.data);
        EXPECT_EQ(200, game().m_currentWorldId) << r.event;
        EXPECT_EQ(3, s.currentDifficulty) << r.event;
    }
    s.continueMap = -1;
    Raise("ON_CONTINUE_CAMPAIGN");
    EXPECT_EQ(200, game().m_currentWorldId);
    EXPECT_FALSE(mainMenu.m_levelStartRequested) << "a refused start stays in the main menu";

    // Without a level, the in-level requests do nothing.
    for (const char* request : {"ON_START_GAME", "LOAD_LAST_CHECKPOINT", "RESTART_MISSION"})
        Raise(request);
    EXPECT_FALSE(game().m_reloadCheckpoint);
    EXPECT_EQ(-1, game().m_levelAction);
}

// Both clear what the last moments left: the HUD's quick-time event (its
// world event ended), the world's pass/fail outcome and the player's
// pending action; then the reload is raised or the mission restarts.
TEST_F(CampaignHandlers, CheckpointReloadAndRestart)
{
    Load(100);
    ASSERT_NE(nullptr, game().m_hud);
    Character* character = AddPlayer();
    const auto midEvent = [&] {
        game().m_hud->m_qteKind = 3;
        game().m_world->m_promptActive = true;
        game().m_world->m_promptResult = 1;
        character->pendingAction = 5;
    };
    const auto cleared = [&] {
        EXPECT_EQ(-1, game().m_hud->m_qteKind);
        EXPECT_FALSE(game().m_world->m_promptActive);
        EXPECT_EQ(-1, game().m_world->m_promptResult) << "undecided again";
        EXPECT_EQ(0, character->pendingAction);
    };
    midEvent();
    CallLog::Clear();
    Raise("LOAD_LAST_CHECKPOINT");
    EXPECT_TRUE(game().m_reloadCheckpoint);
    cleared();
    const std::vector<std::string> stops = gametest::GameplayKit::Calls({"SoundManager::StopSound"});
    for (const char* stop : {"SoundManager::StopSound 903 1000", "SoundManager::StopSound 904 1000"})
        EXPECT_NE(stops.end(), std::find(stops.begin(), stops.end(), stop)) << stop;

    midEvent();
    Raise("RESTART_MISSION");
    cleared();
    EXPECT_EQ(3, game().m_levelAction) << "the mission restarts";
    EXPECT_EQ(100, game().m_currentWorldId);
}

TEST_F(CampaignHandlers, DebriefComparesWithTheBestsBeforeUpdatingThem)
{
    Load(101);
    PlayerProfileLocal& profile = *settings().GetLocalProfile();
    MissionStats& cur = game().m_world->m_missionStats;
    cur.m_kills = 5;
    cur.m_headshots = 12;
    cur.m_shots = 0;
    cur.m_hits = 0;
    cur.m_totalTime = 3725.6f;
    cur.m_totalDeaths = 2;
    MissionStats best;
    best.m_kills = 10;
    best.m_headshots = 10;
    best.m_shots = 10;
    best.m_hits = 5;
    best.m_totalTime = 100.0f;
    profile.GetBestMissionStats(0) = best;

    std::vector<vantle::ASObject*> debrief =
        ArrayAnswer("MISSION_DEBRIEF_INFOS_READY", "ASK_FOR_MISSION_DEBRIEF_INFOS", {{"setNewStats", CampaignFlag(true)}});
    ASSERT_EQ(1u, debrief.size());
    vantle::ASObject* d = debrief[0];
    EXPECT_EQ("50", Member(d, "killsPercent"));
    EXPECT_EQ("100", Member(d, "bestKillsPercent"));
    EXPECT_EQ("100", Member(d, "headshotsPercent"));
    EXPECT_EQ("83", Member(d, "bestHeadshotsPercent"));
    EXPECT_EQ("--", Member(d, "accuracy"));
    EXPECT_EQ("50%", Member(d, "bestAccuracy"));
    EXPECT_EQ("0", Member(d, "accuracyPercent"));
    EXPECT_EQ("1:02:05", Member(d, "time"));
    EXPECT_EQ("0:01:40", Member(d, "bestTime"));
    EXPECT_EQ("10", Member(d, "bestKills")) << "the previous best";
    EXPECT_EQ("2", Member(d, "deaths"));
    EXPECT_EQ("102", Member(d, "sectionName"));
    EXPECT_EQ(10, profile.GetBestMissionStats(0).m_kills);
    EXPECT_EQ(12, profile.GetBestMissionStats(0).m_headshots) << "updated after the answer was built";
    EXPECT_FALSE(settings().campaignCompleted) << "not the last chapter";

    // A first debrief of the last chapter: cur is the best, every share 100,
    // the hardest difficulty unlocked; a hostile time is held in range.
    Load(300);
    game().m_world->m_missionStats.m_totalTime = -1e30f;
    debrief = ArrayAnswer("MISSION_DEBRIEF_INFOS_READY", "ASK_FOR_MISSION_DEBRIEF_INFOS", {{"setNewStats", CampaignFlag(true)}});
    ASSERT_EQ(1u, debrief.size());
    for (const char* share : {"killsPercent", "bestKillsPercent", "accuracyPercent", "bestAccuracyPercent"})
        EXPECT_EQ("100", Member(debrief[0], share)) << share;
    EXPECT_EQ("0", Member(debrief[0], "timePercent"));
    EXPECT_EQ("0:00:00", Member(debrief[0], "time"));
    EXPECT_TRUE(settings().campaignCompleted);
    game().m_world->m_missionStats.m_totalTime = 1e30f;
    debrief = ArrayAnswer("MISSION_DEBRIEF_INFOS_READY", "ASK_FOR_MISSION_DEBRIEF_INFOS");
    ASSERT_EQ(1u, debrief.size());
    EXPECT_EQ("596523:14:07", Member(debrief[0], "time"));

    // French writes a space before the percent sign.
    {
        StringTable french;
        french.LoadLanguage(StringTable::LANG_FR);
        game().m_world->m_missionStats.m_shots = 4;
        game().m_world->m_missionStats.m_hits = 1;
        debrief = ArrayAnswer("MISSION_DEBRIEF_INFOS_READY", "ASK_FOR_MISSION_DEBRIEF_INFOS");
        ASSERT_EQ(1u, debrief.size());
        EXPECT_EQ("25 %", Member(debrief[0], "accuracy"));
    }

    // A world outside the campaign gets no answer.
    Load(900);
    EXPECT_TRUE(ArrayAnswer("MISSION_DEBRIEF_INFOS_READY", "ASK_FOR_MISSION_DEBRIEF_INFOS").empty());
}

TEST_F(CampaignHandlers, NextMissionInSinglePlayerGoesOnWithTheCampaign)
{
    // The player's loadout (here its grenade) goes on with the world's
    // carry-over mark, which the mission's end sets when the chapter has a
    // further map. The chapter's last map, so that no checkpoint of a next
    // section keeps it either way.
    for (const bool hasNextMap : {false, true}) {
        SCOPED_TRACE(hasNextMap);
        Load(101);
        AddPlayer()->selectedGrenadeType = 4;
        game().m_world->m_hasNextMap = hasNextMap;
        GameSettings::SetMainCharacterGrenadeId(-1);
        Raise("ON_NEXT_MISSION");
        EXPECT_EQ(hasNextMap ? 4 : -1, GameSettings::GetMainCharacterGrenadeId());
    }
    GameSettings::SetMainCharacterGrenadeId(-1);
    GameSettings::ClearMainCharacterWeaponAttachments();

    Load(100);
    game().m_endOfMatchTimer = 500;
    Raise("ON_NEXT_MISSION");
    EXPECT_EQ(-1, game().m_endOfMatchTimer);
    EXPECT_EQ(101, game().m_currentWorldId) << "the chapter's next map";
    Load(300);
    Raise("ON_NEXT_MISSION");
    EXPECT_EQ(4, game().m_levelAction) << "the campaign is finished";
}

TEST(EndMatchOrder, RanksByTheModesValueHighestFirst)
{
    gametest::GameplayKit kit;
    kit.Start();
    MultiplayerMatchSettings* match = Gameplay::MatchSettings();
    ASSERT_NE(nullptr, match);
    for (std::int32_t mode = 0; mode < 16; ++mode) {
        match->gameMode = mode;
        const bool kills = mode == 0 || mode == 1 || mode == 4 || mode == 8 || mode == 9;
        MatchPlayerStats low;
        MatchPlayerStats high;
        low.SetKills(kills ? 7 : 900);
        low.SetObjectivePoints(kills ? 900 : 7);
        high.SetKills(kills ? 12 : 1);
        high.SetObjectivePoints(kills ? 1 : 12);
        std::vector<MatchPlayerStats> players = {low, high};
        std::sort(players.begin(), players.end(), &CompareEndMatchPlayers);
        EXPECT_EQ(12, kills ? players[0].GetKills() : players[0].GetObjectivePoints()) << mode;
        EXPECT_FALSE(CompareEndMatchPlayers(low, low)) << "strict: " << mode;
    }
    match->gameMode = 0;
    MatchPlayerStats negative;
    negative.SetKills(-3);
    const MatchPlayerStats zero;
    EXPECT_FALSE(CompareEndMatchPlayers(negative, zero));
    EXPECT_FALSE(CompareEndMatchPlayers(zero, negative)) << "-3 ranks as 0";
}

} // namespace
