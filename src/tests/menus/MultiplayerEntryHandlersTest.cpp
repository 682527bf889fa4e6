// The way into multiplayer: the section's entry handlers, the online match
// search (the match settings it makes and the search it plans), the main
// menu's button pushes and the players-online answer, raised through the
// event table on built movies over the level kit's application, with a
// game-mode table of eighteen modes and fifty ranks.

#include "kolvane/RoomSearch.h"
#include "menus/ASEvents.h"
#include "menus/MatchmakingPlan.h"
#include "menus/MenuManager.h"
#include "menus/MultiplayerMenuPushes.h"
#include "multiplayer/Comms.h"
#include "multiplayer/CommsDevice.h"
#include "multiplayer/LocalMatchCode.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/RanksMP.h"
#include "records/StructsFlashMenu.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/iFPS.h"
#include "support/CallLog.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/GameplayFixture.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/RecordingTransport.h"
#include "support/VersionUpdaterAccess.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/script/ASArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mp_entry_test {

using gametest::NewObject;
using gametest::Number;

constexpr std::int32_t kModes = 18;
constexpr std::int32_t kRanks = 50;
constexpr std::int32_t kMainMovie = 101;
constexpr std::int32_t kOtherMovie = 102;

// Mode m's defaults: time limit 3 + m, score limit 20 + m, 4 players, aim
// assist on, balance off, rule 5 on, private on, rule 7 off; the same
// offered values for every mode.
std::vector<contentkit::GameModeSource> Modes()
{
    std::vector<contentkit::GameModeSource> modes(kModes);
    for (std::int32_t m = 0; m < kModes; ++m)
    {
        contentkit::GameModeSource& mode = modes[static_cast<std::size_t>(m)];
        mode.ruleDefaults = {3 + m, 20 + m, 4, 1, 0, 1, 1, 0};
        // Each option's offered values, some outside the settings' limits.
        mode.ruleOptions = {{0, 5, 32, 10}, {512, 100}, {1, 16, 8}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};
    }
    return modes;
}

std::vector<Structs::MPRank> Ranks()
{
    std::vector<Structs::MPRank> ranks;
    for (std::int32_t rank = 0; rank < kRanks; ++rank)
        ranks.push_back({0, 100 * rank});
    return ranks;
}

class MultiplayerEntry : public testing::Test
{
protected:
    MultiplayerEntry()
    {
        kit.Start();
        tables.SetGameModes(Modes());
        tables.SetRanks(Ranks(), {});
        ASEvents::AddStageListeners(movie.fx);
    }
    ~MultiplayerEntry() override
    {
        MenuManager* menus = MenuManager::GetInstance();
        menus->m_movies.erase(kMainMovie);
        menus->m_movies.erase(kOtherMovie);
    }

    Application& app() { return *Application::s_instance; }
    MultiplayerMatchSettings& match() { return GameSettings::GetInstance()->matchSettings; }
    void Raise(const char* event) { gametest::Raise(movie.fx, event); }
    void Raise(const char* event, const std::vector<std::pair<std::string, vantle::ASValue>>& data)
    {
        gametest::Raise(movie.fx, event, NewObject(movie.fx, data));
    }

    gametest::GameplayKit kit;
    gametest::VersionUpdaterScope updater;
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
};

TEST_F(MultiplayerEntry, EnteringTheSectionsSetsUpTheLinksAndDropsTheTransport)
{
    // Online: the link table made once, then the transport destroyed.
    app().m_transport = new gametest::RecordingTransport(false);
    CallLog::Clear();
    Raise("ON_ENTER_ONLINE");
    const SocialLinks* links = app().GetSocialLinks();
    EXPECT_NE(nullptr, links);
    EXPECT_EQ(nullptr, app().m_transport);
    const std::vector<std::string> calls = kit.Calls({"CWlanIPhone::"});
    EXPECT_TRUE(!calls.empty() && calls.back() == "CWlanIPhone::~CWlanIPhone");
    Raise("ON_ENTER_ONLINE");
    EXPECT_EQ(links, app().GetSocialLinks()) << "made once";

    // The local network: the transport destroyed, nothing else.
    app().m_transport = new gametest::RecordingTransport(false);
    Raise("ON_ENTER_WIFI");
    EXPECT_EQ(nullptr, app().m_transport);
}

// The section is marked; an optional or a required update is offered by
// the main menu's next update, no update or an unknown kind offers none.
TEST_F(MultiplayerEntry, EnteringMultiplayerOffersOnlyAPendingUpdate)
{
    Structs::FlashMenu record;
    record.movieIds[0] = kMainMovie;
    for (const std::int32_t update : {0, 1, 2, 3, 4}) {
        FlashMenu menu(nullptr, &record);
        app().SetInMenuSection(false);
        gametest::VersionUpdaterAccess::SetUpdateType(static_cast<std::uint32_t>(update));
        Raise("ON_ENTERING_MULTIPLAYER");
        EXPECT_TRUE(app().IsInMenuSection()) << update;
        EXPECT_EQ(update == 2 || update == 3, menu.m_checkUpdateInMultiplayer) << update;
    }
}

TEST_F(MultiplayerEntry, ThePlayersOnlineAreAFixedCountAlsoOffline)
{
    gametest::AnswerRecorder heard(&movie.fx, {"NUM_PLAYERS_ONLINE_READY"}, {"data", "success", "numPlayers"});
    for (const bool online : {false, true}) {
        app().m_onlineServices.online = online;
        Raise("ASK_FOR_NUM_PLAYERS_ONLINE");
    }
    app().m_onlineServices.online = false;
    EXPECT_EQ((std::vector<std::string>{"NUM_PLAYERS_ONLINE_READY data={numPlayers=99999999} success=true",
                                        "NUM_PLAYERS_ONLINE_READY data={numPlayers=99999999} success=true"}),
              heard.Lines());
}

// The buttons' states reach the main-menu movie only while it and the
// current movie are both loaded.
TEST_F(MultiplayerEntry, TheMainMenuButtonsAreSentOnlyWithBothMoviesLoaded)
{
    Structs::FlashMenu record;
    record.movieIds[0] = kMainMovie;
    FlashMenu menu(nullptr, &record);
    gametest::HeldMenuMovie main{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    gametest::HeldMenuMovie other{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    gametest::AnswerRecorder atMain(&main.fx, {"SET_MP_PLAY_BUTTON", "SET_MP_CUSTOM_BUTTON"});
    gametest::AnswerRecorder atOther(&other.fx, {"SET_MP_PLAY_BUTTON", "SET_MP_CUSTOM_BUTTON"});
    MenuManager* menus = MenuManager::GetInstance();
    const std::int32_t current = menus->m_currentMovie;

    // Neither loaded, then only the main menu's (the current one missing).
    sendMPPlayButtonState(true);
    main.HandTo(*menus, kMainMovie);
    menus->m_currentMovie = kOtherMovie;
    sendMPCustomButtonState(true);
    EXPECT_TRUE(atMain.Lines().empty());

    other.HandTo(*menus, kOtherMovie);
    sendMPPlayButtonState(true);
    sendMPCustomButtonState(false);
    EXPECT_EQ((std::vector<std::string>{"SET_MP_PLAY_BUTTON data=true success=true",
                                        "SET_MP_CUSTOM_BUTTON data=false success=true"}),
              atMain.Lines());
    EXPECT_TRUE(atOther.Lines().empty());

    // The main menu's movie gone: nothing.
    atMain.Clear();
    menus->m_movies.erase(kMainMovie);
    sendMPPlayButtonState(false);
    EXPECT_TRUE(atMain.Lines().empty());
    EXPECT_TRUE(atOther.Lines().empty());
    menus->m_currentMovie = current;
}

// Whole attributes of a filter as "name=value" in name order.
std::vector<std::string> Attributes(const kolvane::RoomFilter& filter)
{
    std::vector<std::string> lines;
    for (const auto& [name, value] : filter.attributes)
        lines.push_back(name + "=" + value.GetText());
    return lines;
}

// Three sets, the loosest first, each the one before with one more rule;
// the rank range is held to the rank table.
TEST(MatchmakingPlan, HoldsThreeCumulativeCriteriaSetsLoosestFirst)
{
    const struct
    {
        std::int32_t rank;
        std::int32_t count;
        const char* range;
    } cases[] = {{3, 50, "0-8"}, {50, 50, "45-50"}, {20, 50, "15-25"}, {1, 0, "0-0"}, {INT32_MAX, 50, "2147483642-50"}};
    for (const auto& c : cases) {
        kolvane::RoomSettings room;
        room.capacity = 12;
        const kolvane::RoomSearchPlan plan = MatchmakingPlan(17, c.rank, c.count, room);
        EXPECT_EQ(12, plan.settings.capacity.value);
        ASSERT_TRUE(plan.filters.isSet);
        const std::vector<kolvane::RoomFilter>& sets = plan.filters.value;
        ASSERT_EQ(3u, sets.size());
        for (const kolvane::RoomFilter& set : sets) {
            EXPECT_TRUE(set.game_started.isSet && set.game_started.value);
            EXPECT_TRUE(set.attributes["GameMode"].IsInt());
            EXPECT_TRUE(set.attributes["IsCustomMatch"].IsBool());
            EXPECT_TRUE(set.attributes["limit"].IsInt());
        }
        EXPECT_EQ((std::vector<std::string>{"GameMode=17", "IsCustomMatch=false", "limit=1"}), Attributes(sets[0]));
        EXPECT_EQ((std::vector<std::string>{"GameMode=17", "IsCustomMatch=false", "TimeRemaining=2-30", "limit=1"}),
                  Attributes(sets[1]));
        EXPECT_EQ((std::vector<std::string>{"GameMode=17", "IsCustomMatch=false", "Rank=" + std::string(c.range),
                                            "TimeRemaining=2-30", "limit=1"}),
                  Attributes(sets[2]))
            << c.rank << " of " << c.count;
    }
}

// A ranked search: the mode's defaults with the ranked rules over them, the
// mode kept whole for the search and in its 4 bits in the settings, the
// world logged with its old id sign-extended from 24 bits.
TEST_F(MultiplayerEntry, MatchmakingMakesTheModesRankedSettingsAndRemembersTheMode)
{
    match().worldId = 0xFFFFFF;
    match().customGame = true;
    match().ruleFlag3 = true;
    match().ruleFlag6 = true;
    match().ruleFlag4 = false;
    app().m_onlineServices.SetState(OnlineServicesManager::OSMS_IN_ROOM);
    const std::string logged = gametest::LoggedLines(
        AKLP_MULTIPLAYER, 1, [&] { Raise("USER_STARTS_MATCHMAKING_GAME", {{"id", Number(17)}}); });
    const std::string world = "GameSettings::SetWorldId - old world id -1 - new world id ";
    EXPECT_NE(std::string::npos, logged.find(world + std::to_string(match().worldId))) << logged;
    EXPECT_EQ(1, match().gameMode);
    EXPECT_EQ(4, match().timeLimit) << "mode 1's defaults";
    EXPECT_EQ(21, match().scoreLimit);
    EXPECT_TRUE(match().ruleFlag5);
    EXPECT_EQ(12, match().maxPlayers);
    EXPECT_FALSE(match().customGame);
    EXPECT_FALSE(match().ruleFlag3) << "AutoAim";
    EXPECT_FALSE(match().ruleFlag6) << "Private";
    EXPECT_TRUE(match().ruleFlag4) << "AutoBalance";
    EXPECT_EQ(17, app().m_onlineServices.m_quickMatchGameMode);
    // Not in a room: a search, no room made (the manager stays where it is).
    EXPECT_EQ(OnlineServicesManager::OSMS_IN_ROOM, app().m_onlineServices.GetState());

    // Asked to create one: a room of the settings, made from the lobby's
    // home state; the mode not stored.
    app().m_onlineServices.m_quickMatchGameMode = -1;
    startMatchmaking(2, true);
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGGED_IN, app().m_onlineServices.GetState());
    EXPECT_EQ(2, match().gameMode);
    EXPECT_EQ(5, match().timeLimit);
    EXPECT_EQ(-1, app().m_onlineServices.m_quickMatchGameMode);

    // Cancelled online: no mode, the join given up (back to the lobby).
    app().m_onlineServices.m_quickMatchGameMode = 17;
    app().m_onlineServices.online = true;
    app().m_onlineServices.SetState(OnlineServicesManager::OSMS_JOIN_ROOM);
    Raise("ON_CANCEL_MATCHMAKING");
    app().m_onlineServices.online = false;
    EXPECT_EQ(-1, app().m_onlineServices.m_quickMatchGameMode);
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGGED_IN, app().m_onlineServices.GetState());
}

// Ids that no record of the table is kept as change nothing.
TEST_F(MultiplayerEntry, MatchmakingRefusesModesOutsideTheTable)
{
    std::vector<contentkit::GameModeSource> four = Modes();
    four.resize(4);
    tables.SetGameModes(four);
    match().gameMode = 3;
    match().timeLimit = 9;
    app().m_onlineServices.SetState(OnlineServicesManager::OSMS_IN_ROOM);
    for (const double id : {-1.0, 4.0, 31.0, 1e30, -1e30}) {
        const std::string logged = gametest::LoggedLines(
            AKLP_MENU, 2, [&] { Raise("USER_STARTS_MATCHMAKING_GAME", {{"id", Number(id)}}); });
        EXPECT_NE(std::string::npos, logged.find("ASEvents/startMatchmaking: refused game mode")) << id;
        EXPECT_EQ(3, match().gameMode) << id;
        EXPECT_EQ(9, match().timeLimit) << id;
        EXPECT_EQ(-1, app().m_onlineServices.m_quickMatchGameMode) << id;
        EXPECT_EQ(OnlineServicesManager::OSMS_IN_ROOM, app().m_onlineServices.GetState()) << id;
    }
}

// Only online does giving up a join or a creation return to the lobby.
TEST_F(MultiplayerEntry, CancellingAJoinOrACreationReachesTheOnlineServices)
{
    OnlineServicesManager& online = app().m_onlineServices;
    for (const char* event : {"ON_CANCEL_JOIN", "ON_CANCEL_CREATE"}) {
        for (const bool on : {false, true}) {
            online.online = on;
            online.SetState(OnlineServicesManager::OSMS_JOIN_ROOM);
            Raise(event);
            EXPECT_EQ(on ? OnlineServicesManager::OSMS_LOGGED_IN : OnlineServicesManager::OSMS_JOIN_ROOM,
                      online.GetState())
                << event << " " << on;
        }
    }
    online.online = false;
}

// A transport that records the devices it is asked to connect.
class JoiningTransport : public gametest::RecordingTransport
{
public:
    bool Connect(std::uint32_t device) override
    {
        connected.push_back(GetDevice(device) != nullptr ? GetDevice(device)->m_id : -1);
        return true;
    }
    std::vector<std::int32_t> connected;
};

// Online, the room of the id is joined; on the local network a listed
// server, found by its id, is moved to the front and connected.
TEST_F(MultiplayerEntry, AJoinedGameIsTheRoomOrTheListedServerOfItsId)
{
    gametest::AnswerRecorder heard(&movie.fx, {"ON_LOADING_START", "ON_CANCEL_JOIN"}, {"data", "success", "type"});
    app().m_onlineServices.online = true;
    app().m_onlineServices.SetState(OnlineServicesManager::OSMS_LOGGED_IN);
    Raise("JOIN_CUSTOM_GAME", {{"id", gametest::Text("room-42")}});
    app().m_onlineServices.online = false;
    // Without a lobby no listed room has the id: the manager stays put.
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGGED_IN, app().m_onlineServices.GetState());
    EXPECT_EQ(std::vector<std::string>{"ON_LOADING_START data={type=1} success=true"}, heard.Lines());

    // No transport: no server to join, and no answer.
    heard.Clear();
    Raise("JOIN_CUSTOM_GAME", {{"id", gametest::Text("12")}});
    EXPECT_TRUE(heard.Lines().empty());

    auto* transport = new JoiningTransport();
    app().m_transport = transport;
    for (const std::int32_t id : {7, 12, 300}) {
        auto* server = new CommsDevice();
        server->m_id = id;
        ASSERT_TRUE(transport->AddDevice(server, -1, false, false));
    }
    const std::string logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 0, [&] {
        Raise("JOIN_CUSTOM_GAME", {{"id", gametest::Text("12")}});
    });
    EXPECT_NE(std::string::npos, logged.find("ASEvents/onJoinCustomGame - local - roomIndex 1")) << logged;
    EXPECT_EQ(std::vector<std::int32_t>{12}, transport->connected);
    EXPECT_EQ(12, transport->GetDevice(0)->m_id);
    EXPECT_EQ(std::vector<std::string>{"ON_LOADING_START data={type=1} success=true"}, heard.Lines());

    // An id that no listed server has, or that only starts like one.
    for (const char* id : {"8", "-7", "3000"}) {
        heard.Clear();
        const std::string missing = gametest::LoggedLines(
            AKLP_MULTIPLAYER, 0, [&] { Raise("JOIN_CUSTOM_GAME", {{"id", gametest::Text(id)}}); });
        EXPECT_NE(std::string::npos, missing.find("roomIndex -1")) << id;
        EXPECT_EQ(std::vector<std::string>{"ON_CANCEL_JOIN"}, heard.Lines()) << id;
    }
    EXPECT_EQ(std::vector<std::int32_t>{12}, transport->connected);
    app().DestroyComms();
}

// A join by the code a host shows: a code that no secret gives stays on
// the multiplayer page and is cancelled; a good one starts the join, and
// its search's page shows in the multiplayer page's place.
TEST_F(MultiplayerEntry, AJoinByCodeShowsItsSearchInTheMultiplayerPagesPlace)
{
    gametest::HeldMenuMovie pages{gametest::MenuTestMovieSpec{{}, {"page_multiplayer", "page_join_search"}, {}, true}};
    ASEvents::AddStageListeners(pages.fx);
    pages.fx.update(0, 0);
    gametest::AnswerRecorder heard(&pages.fx, {"ON_LOADING_START", "ON_CANCEL_JOIN"}, {"data", "success", "type"});
    vantle::CharacterHandle multiplayer = pages.fx.find("page_multiplayer");
    vantle::CharacterHandle search = pages.fx.find("page_join_search");
    ASSERT_TRUE(multiplayer.isValid() && search.isValid());
    search.setVisible(false);
    auto& game = dynamic_cast<iFPS&>(app());
    const auto join = [&](const std::string& code) {
        gametest::Raise(pages.fx, "JOIN_CUSTOM_GAME", NewObject(pages.fx, {{"id", gametest::Text(code.c_str())}}));
    };

    join("not a code!");
    EXPECT_EQ(std::vector<std::string>{"ON_CANCEL_JOIN"}, heard.Lines());
    EXPECT_TRUE(multiplayer.isVisible());
    EXPECT_FALSE(search.isVisible());
    EXPECT_FALSE(game.m_joinLocalMatch);

    heard.Clear();
    join(LocalMatchCode::Encode({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(std::vector<std::string>{"ON_LOADING_START data={type=1} success=true"}, heard.Lines());
    EXPECT_FALSE(multiplayer.isVisible());
    EXPECT_TRUE(search.isVisible());
    EXPECT_TRUE(game.m_joinLocalMatch);
    EXPECT_TRUE(GameSettings::GetInstance()->loopbackConnection);
    Comms::SetLocalMatchSecret({});
}

using Options = std::vector<std::pair<double, double>>;

// The custom-match screen's options: each value an index into the mode's
// offered values, stored through the settings' limits.
class CustomMatchOptions : public MultiplayerEntry
{
protected:
    CustomMatchOptions() { WorldSynchronizer::s_mapWorldIds = {900, 901}; }
    ~CustomMatchOptions() override { WorldSynchronizer::s_mapWorldIds.clear(); }

    vantle::ASValue List(const Options& options)
    {
        auto* list = new vantle::ASArray(movie.fx.getPlayer());
        vantle::ASValue value;
        value.setObject(list);
        for (const auto& [id, index] : options)
            list->pushBack(NewObject(movie.fx, {{"optionID", Number(id)}, {"value", Number(index)}}));
        return value;
    }
    std::string Save(double mode, double map, const vantle::ASValue& options)
    {
        // Every category: the menus' refusals and the settings' limits.
        gametest::LogFilterScope all(true, 0);
        gametest::ConsoleCapture console;
        Raise("CUSTOMMATCH_PRESETS_SAVE_OPTION",
              {{"modeID", Number(mode)}, {"mapId", Number(map)}, {"options", options}});
        return console.Take();
    }
    std::string Save(double mode, const Options& options) { return Save(mode, 1, List(options)); }
};

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The same mode keeps its rules and takes only the listed options; another
// mode starts from its own defaults.
TEST_F(CustomMatchOptions, TheSameModeKeepsItsRulesAnotherStartsFromItsDefaults)
{
    match().gameMode = 1;
    match().timeLimit = 9;
    match().ruleFlag3 = false;
    const std::string logged = Save(1, {{3, 1}, {1, 1}});
    EXPECT_EQ(9, match().timeLimit);
    EXPECT_TRUE(match().ruleFlag3);
    EXPECT_EQ(100, match().scoreLimit);
    EXPECT_EQ(901, match().worldId);
    EXPECT_NE(std::string::npos, logged.find("GameSettings::SetWorldId - old world id")) << logged;

    Save(2, {{6, 0}});
    EXPECT_EQ(2, match().gameMode);
    EXPECT_EQ(5, match().timeLimit) << "mode 2's defaults";
    EXPECT_EQ(22, match().scoreLimit);
    EXPECT_TRUE(match().ruleFlag3);
    EXPECT_FALSE(match().ruleFlag6) << "the listed option over the defaults";
}

TEST_F(CustomMatchOptions, OfferedValuesOutsideTheLimitsStoreTheFallBacksWithOneLine)
{
    const struct
    {
        Options options;
        std::int32_t MultiplayerMatchSettings::*field;
        std::int32_t stored;
        const char* message;
    } cases[] = {
        {{{0, 0}}, &MultiplayerMatchSettings::timeLimit, 1,
         "GameSettings/SetTimeLimit - Problem with inTimeLimit value : 0. It should be > 0 and < "
         "kMaxTimeLimitSize (32)"},
        {{{0, 2}}, &MultiplayerMatchSettings::timeLimit, 1, "inTimeLimit value : 32."},
        {{{0, 3}}, &MultiplayerMatchSettings::timeLimit, 10, nullptr},
        {{{1, 0}}, &MultiplayerMatchSettings::scoreLimit, 1,
         "GameSettings/SetScoreLimit - Problem with inScoreLimit value : 512. It should be > 0 and < "
         "kMaxScoreLimitSize (512)"},
        {{{2, 0}}, &MultiplayerMatchSettings::maxPlayers, 2,
         "GameSettings/SetMaxPlayer - Problem with inMaxPlayer value : 1. It should be > 1 and < kMaxPlayerSize (16)"},
        {{{2, 1}}, &MultiplayerMatchSettings::maxPlayers, 2, "inMaxPlayer value : 16."},
        {{{2, 2}}, &MultiplayerMatchSettings::maxPlayers, 8, nullptr},
    };
    for (const auto& c : cases) {
        match().gameMode = 1;
        match().*c.field = 7;
        const std::string logged = Save(1, c.options);
        EXPECT_EQ(c.stored, match().*c.field) << c.stored;
        if (c.message != nullptr) {
            EXPECT_EQ(1u, Count(logged, c.message)) << logged;
        } else {
            EXPECT_EQ(std::string::npos, logged.find("Problem with")) << logged;
        }
    }
}

// Rule 7 only where the application allows it; option ids past 7, value
// indexes past the offered values, elements that are no objects and
// "options" that is no array change nothing.
TEST_F(CustomMatchOptions, OptionsThatNameNoOfferedValueChangeNothing)
{
    match().gameMode = 1;
    Save(1, {{7, 1}});
    EXPECT_FALSE(match().ruleFlag7);

    const MultiplayerMatchSettings before = match();
    std::string logged = Save(1, {{0, 4}, {0, -1}, {1, 1e30}, {8, 0}, {-1, 0}, {3, 2}});
    EXPECT_EQ(4u, Count(logged, "ASEvents/customMatchPresetsSaveOption: refused value")) << logged;
    logged += Save(1, 1, gametest::Text("not a list"));
    auto* mixed = new vantle::ASArray(movie.fx.getPlayer());
    vantle::ASValue mixedValue;
    mixedValue.setObject(mixed);
    mixed->pushBack(Number(3));
    mixed->pushBack(gametest::Text("x"));
    logged += Save(1, 1, mixedValue);
    EXPECT_EQ(before.timeLimit, match().timeLimit);
    EXPECT_EQ(before.scoreLimit, match().scoreLimit);
    EXPECT_EQ(before.ruleFlag3, match().ruleFlag3);
    EXPECT_EQ(before.gameMode, match().gameMode);

    // A map or a mode outside the tables: logged, the rest still applied.
    match().worldId = 900;
    logged = Save(-3, 5, List({{4, 1}}));
    EXPECT_NE(std::string::npos, logged.find("ASEvents/customMatchPresetsSaveOption: refused map 5 of 2")) << logged;
    EXPECT_NE(std::string::npos, logged.find("refused game mode -3 of 18")) << logged;
    EXPECT_EQ(900, match().worldId);
    EXPECT_EQ(1, match().gameMode);
    EXPECT_TRUE(match().ruleFlag4);
}

// The map and the mode of the setup page: the mode without its defaults.
TEST_F(CustomMatchOptions, ChangingTheMapOrTheTypeKeepsTheRules)
{
    match().gameMode = 1;
    match().timeLimit = 9;
    Raise("ON_CHANGE_MAP_OR_TYPE", {{"mapID", Number(0)}, {"modeID", Number(19)}});
    EXPECT_EQ(3, match().gameMode);
    EXPECT_EQ(9, match().timeLimit);
    EXPECT_EQ(900, match().worldId);
    Raise("ON_CHANGE_MAP_OR_TYPE", {{"mapID", Number(2)}, {"modeID", Number(-3)}});
    EXPECT_EQ(3, match().gameMode);
    EXPECT_EQ(900, match().worldId);
}

} // namespace mp_entry_test
