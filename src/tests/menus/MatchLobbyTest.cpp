// The match lobby: its answer and vote counts on the in-game menu movie and
// its natives, over a real synchroniser whose players sit in its slots (the
// match result is ranked from them) in a context that gives the transport
// role, the match settings and a rank table of twenty ranks, inside the
// level kit's in-game state with two multiplayer maps.

#include "contentkit/GameTableWriter.h"
#include "contentkit/LanguageWriter.h"
#include "contentkit/StoryWriter.h"
#include "characters/Character.h"
#include "hud/Hud.h"
#include "menus/ASEvents.h"
#include "menus/EndMatchAnswer.h"
#include "menus/MatchLobbyAnswer.h"
#include "menus/MatchLobbyNatives.h"
#include "menus/ScoreBoardNative.h"
#include "menus/ScoreboardAnswer.h"
#include "menus/MenuManager.h"
#include "multiplayer/Comms.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/MatchState.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "profile/PlayerProfileBase.h"
#include "progression/AchievementsManager.h"
#include "profile/RanksMP.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/CallLog.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/LevelKitCampaign.h"
#include "support/LevelKitCharacters.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "support/ProgressionTables.h"
#include "support/SyncRole.h"
#include "support/TrophyTable.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace match_lobby_test {

using vantle::ASValue;
using gametest::Shown;
using Call = gametest::PushedCall;

constexpr std::int32_t kQuarryWorld = 900;
constexpr std::int32_t kHarbourWorld = 901;
constexpr std::int32_t kRanks = 20;
constexpr std::int32_t kModes = 10;

// The current profile: its experience as given, its history as recorded.
class BoardProfile : public PlayerProfileBase
{
public:
    BoardProfile() { m_valid = true; }
    bool IsOnline() const override { return false; }
    void SetXp(std::int32_t xp) { m_currentXp = xp; }
};

// The context a match gives the synchroniser's callers: its transport (a
// server or a client, absent when the test says), its settings and ranks.
class LobbyContext : public SyncContext
{
public:
    Comms* GetComms() override { return transport ? &comms : nullptr; }
    bool IsOnline() override { return online; }
    WorldSynchronizer* GetSynchronizer() override { return withMatch ? &synchronizer : nullptr; }
    MultiplayerMatchSettings& GetMatchSettings() override { return match; }
    const RanksMP& GetRanks() override { return ranks; }
    PlayerProfileBase* GetProfile() override { return withProfile ? &profile : nullptr; }

    static std::vector<Structs::MPRank> RankTable()
    {
        std::vector<Structs::MPRank> table;
        for (std::int32_t rank = 0; rank < kRanks; ++rank)
            table.push_back({0, 100 * rank});
        return table;
    }

    Comms comms;
    bool transport = true;
    bool online = false;
    bool withMatch = true;
    bool withProfile = true;
    BoardProfile profile;
    MultiplayerMatchSettings match;
    RanksMP ranks{RankTable(), {}};
    WorldSynchronizer synchronizer;
};

// Every event of the listened types heard on a stage, with its "data".
struct Heard
{
    // A stage keeps one listener per type and handler: the last Heard of a
    // type on a stage hears it, until it goes.
    Heard(vantle::RenderFX& movie, const std::vector<std::string>& types)
        : m_movie(movie)
        , m_types(types)
    {
        for (const std::string& type : types)
            movie.getStageHandle().addEventListener(vantle::String(type.c_str()), &Heard::Listen, this, false, 0);
    }
    ~Heard()
    {
        for (const std::string& type : m_types)
            m_movie.getStageHandle().removeEventListener(vantle::String(type.c_str()), &Heard::Listen, false);
    }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    static void Listen(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<Heard*>(state.userData);
        ASValue data;
        ASValue success;
        state.event.getMember(vantle::String("data"), &data);
        state.event.getMember(vantle::String("success"), &success);
        self->events.push_back({state.type.c_str(), data});
        self->allSucceeded = self->allSucceeded && success.isBool() && success.toBool();
    }
    std::vector<std::string> Types() const
    {
        std::vector<std::string> types;
        for (const auto& event : events)
            types.push_back(event.first);
        return types;
    }
    std::vector<std::pair<std::string, ASValue>> events;
    bool allSucceeded = true;

private:
    vantle::RenderFX& m_movie;
    std::vector<std::string> m_types;
};

// A member by a dotted path ("mapInfos.map", "players.0.name").
ASValue Member(ASValue value, const std::string& path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('.', start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        vantle::ASObject* object = value.toObject();
        ASValue next;
        if (object != nullptr)
            object->getMember(vantle::String(name.c_str()), &next);
        value = next;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return value;
}

std::string Shown(const ASValue& value, const std::string& path) { return Shown(Member(value, path)); }

class MatchLobbyMenu : public ::testing::Test
{
protected:
    MatchLobbyMenu()
    {
        contentkit::ChapterSpec quarry;
        quarry.nameId = 0;
        quarry.worlds = {kQuarryWorld};
        contentkit::ChapterSpec harbour;
        harbour.nameId = 1;
        harbour.worlds = {kHarbourWorld};
        contentkit::ChapterSpec mission;
        mission.worlds = {100, 101};
        kit.resources.Set(Gameplay::kCampaignResource, contentkit::BuildStory({quarry, harbour}, {mission}));
        std::vector<std::pair<std::int32_t, std::string>> names = {{0, "Quarry"}, {1, "Harbour"}};
        for (std::int32_t mode = 0; mode < kModes; ++mode) {
            names.push_back({10 + mode, "Mode " + std::to_string(mode)});
            names.push_back({30 + mode, "About " + std::to_string(mode)});
        }
        kit.resources.SetNamed(9000, "text_en_lang",
                               contentkit::BuildLanguageFile(
                                   {gametest::SparseLanguagePack("names", 40, names),
                                    gametest::SparseLanguagePack("one", 1, {}),
                                    gametest::SparseLanguagePack("lobby", 0x531,
                                                                 {{0x202, "Rank %d"},
                                                                  {0x50D, "Time"},
                                                                  {0x50B, "Score"},
                                                                  {0x50E, "Aim"},
                                                                  {0x530, "Players"},
                                                                  {0x303, "Goals"},
                                                                  {0x4FC, "Kills"},
                                                                  {0x4FD, "Deaths"},
                                                                  {0x500, "Headshots"},
                                                                  {0x2EB, "XP"},
                                                                  {0x4B, "%s XP"},
                                                                  {0x4C, "%s goals"},
                                                                  {0x4D, "%s kills"}}),
                                    gametest::SparseLanguagePack("three", 1, {}),
                                    gametest::SparseLanguagePack("rules", 0x169, {{0x168, "No goal"}})}));
        WorldSynchronizer::s_mapWorldIds.clear();
        MatchSettingsRecord::Clear();
        kit.Start();
        kit.gameplay->SetCurrentWorld(100, false);
        kit.gameplay->LoadLevel();
        strings = std::make_unique<StringTable>();
        EXPECT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
        tables = std::make_unique<gametest::ProgressionTables>();
        std::vector<contentkit::GameModeSource> modes(kModes);
        for (std::int32_t mode = 0; mode < kModes; ++mode) {
            modes[static_cast<std::size_t>(mode)].name = 10 + mode;
            modes[static_cast<std::size_t>(mode)].description = 30 + mode;
        }
        tables->SetGameModes(modes);
        tables->SetRanks(LobbyContext::RankTable(), {});
        SyncContext::SetCurrent(&context);
        context.match.worldId = kQuarryWorld;
        context.match.timeLimit = 10;
        context.match.scoreLimit = 50;
        context.match.maxPlayers = 12;
        context.match.gameMode = 1;
        context.match.customGame = false;
        context.match.leadingValue = 1;
        context.synchronizer.m_localSlot = 0;
        SetRole(false, true);
        if (Hud* hud = kit.gameplay->m_hud)
            inGame.HandTo(*MenuManager::GetInstance(), hud->m_inGameMenuMovieIndex);
        ASEvents::AddStageListeners(asking.fx);
    }
    ~MatchLobbyMenu() override
    {
        if (Hud* hud = kit.gameplay->m_hud)
            MenuManager::GetInstance()->m_movies.erase(hud->m_inGameMenuMovieIndex);
        SyncContext::SetCurrent(nullptr);
        WorldSynchronizer::s_mapWorldIds.clear();
    }

    void SetRole(bool server, bool host)
    {
        context.comms.m_isServer = server;
        context.comms.m_connectionId = server || host ? 0 : 3;
    }

    // A player in a slot of the match, on a team (-1 none), ranked by its
    // kills within its team.
    void Add(std::int32_t slot, const std::string& name, std::int32_t team, std::int32_t kills = 0)
    {
        players.push_back(std::make_unique<GameObject>(0, nullptr, nullptr, nullptr));
        WorldSynchronizer& sync = context.synchronizer;
        gametest::PutInSlot(sync, slot, players.back().get(), team);
        sync.m_playerSlots[slot].info.SetName(name.c_str());
        sync.m_playerSlots[slot].info.SetRank(slot + 1);
        sync.m_playerSlots[slot].info.SetSignaturePicture(40 + slot);
        sync.m_matchState.players[slot].SetKills(kills);
        sync.m_matchResultDirty = true;
    }
    // Teams of a and b players, team 0 in slots from 0, team 1 after it.
    void Teams(std::int32_t a, std::int32_t b)
    {
        for (std::int32_t i = 0; i < a; ++i)
            Add(i, "A" + std::to_string(i), 0, 10 - i);
        for (std::int32_t i = 0; i < b; ++i)
            Add(a + i, "B" + std::to_string(i), 1, 10 - i);
    }
    void Votes(std::int32_t yes, std::int32_t no)
    {
        WorldSynchronizer::NextMapVote& vote = context.synchronizer.m_nextMatchVote;
        vote.votes = 0;
        for (std::int32_t slot = 0; slot < yes + no; ++slot)
            vote.Set(slot, slot < yes ? 2 : 1);
    }

    // The lobby's answer to a request of the asking movie.
    ASValue Ask()
    {
        Heard heard(asking.fx, {"MATCH_LOBBY_READY"});
        gametest::Raise(asking.fx, "ASK_FOR_MATCH_LOBBY", gametest::NewObject(asking.fx, {}));
        EXPECT_EQ(1u, heard.events.size());
        return heard.events.empty() ? ASValue() : heard.events[0].second;
    }

public:
    ASValue ScoreBoard(const std::vector<ASValue>& arguments) { return Native(NativeGetScoreBoard, arguments); }

protected:
    ASValue Native(void (*native)(const vantle::FunctionCall&), const std::vector<ASValue>& arguments = {})
    {
        Call call(env, arguments);
        native(call.fn);
        return call.result;
    }

    gametest::LogFilterScope filters{false, 0};
    gametest::GameplayKit kit;
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<gametest::ProgressionTables> tables;
    // Outlives the synchroniser, whose slots point at them.
    std::vector<std::unique_ptr<GameObject>> players;
    LobbyContext context;
    gametest::HeldMenuMovie inGame{gametest::MenuTestMovieSpec{{}, {"menu_report"}, {}, true}};
    gametest::HeldMenuMovie asking{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    vantle::ASEnvironment env{player.get()};
};

// The answer goes to the asking movie, the vote counts after it to the
// in-game menu movie; the synchroniser's refresh sends both there. Without
// a match nothing is sent at all.
TEST_F(MatchLobbyMenu, TheAnswerAndTheVoteCountsReachTheirMovies)
{
    ASSERT_NE(nullptr, kit.gameplay->m_hud);
    ASSERT_EQ(&inGame.fx, InGameMenuMovie());
    Votes(3, 2);
    Heard atAsking(asking.fx, {"MATCH_LOBBY_READY", "MATCH_LOBBY_REFRESH_VOTES"});
    Heard atInGame(inGame.fx, {"MATCH_LOBBY_READY", "MATCH_LOBBY_REFRESH_VOTES"});
    gametest::Raise(asking.fx, "ASK_FOR_MATCH_LOBBY", gametest::NewObject(asking.fx, {}));
    EXPECT_EQ((std::vector<std::string>{"MATCH_LOBBY_READY"}), atAsking.Types());
    EXPECT_EQ((std::vector<std::string>{"MATCH_LOBBY_REFRESH_VOTES"}), atInGame.Types());
    ASSERT_EQ(1u, atInGame.events.size());
    EXPECT_EQ("3", Shown(atInGame.events[0].second, "yes"));
    EXPECT_EQ("2", Shown(atInGame.events[0].second, "no"));

    // The synchroniser's refresh: both to the in-game menu movie, in order.
    atInGame.events.clear();
    context.RefreshLobbyMenus();
    EXPECT_EQ((std::vector<std::string>{"MATCH_LOBBY_READY", "MATCH_LOBBY_REFRESH_VOTES"}), atInGame.Types());
    EXPECT_TRUE(atInGame.allSucceeded);

    atInGame.events.clear();
    atAsking.events.clear();
    context.withMatch = false;
    gametest::Raise(asking.fx, "ASK_FOR_MATCH_LOBBY", gametest::NewObject(asking.fx, {}));
    context.RefreshLobbyMenus();
    context.RefreshVoteMenus();
    EXPECT_TRUE(atAsking.events.empty());
    EXPECT_TRUE(atInGame.events.empty());

    // The in-game menu movie not loaded: the refresh sends nothing.
    context.withMatch = true;
    MenuManager::GetInstance()->m_movies.erase(kit.gameplay->m_hud->m_inGameMenuMovieIndex);
    EXPECT_EQ(nullptr, InGameMenuMovie());
    context.RefreshLobbyMenus();
    EXPECT_TRUE(atInGame.events.empty());
}

// Which map the lobby shows and whether the vote is open: a custom match
// and the first ranked match take the settings' world, a later ranked match
// the vote's map, closed once more than five voted one way.
TEST_F(MatchLobbyMenu, TheMapAndTheVoteFollowTheKindOfMatch)
{
    struct Case
    {
        bool custom;
        std::int32_t matchNumber;
        std::int32_t yes, no;
        std::int32_t voteMap;
        const char* ranked;
        const char* noVote;
        const char* map;
        const char* image;
    };
    const Case cases[] = {
        {true, 3, 6, 0, 0, "false", "false", "Harbour", "1"},
        {false, 1, 0, 0, 0, "true", "true", "Harbour", "1"},
        {false, 2, 6, 0, 0, "true", "true", "Quarry", "0"},
        {false, 2, 0, 6, 1, "true", "true", "Harbour", "1"},
        {false, 2, 5, 5, 1, "true", "false", "Harbour", "1"},
    };
    context.match.worldId = kHarbourWorld;
    for (const Case& c : cases) {
        context.match.customGame = c.custom;
        context.match.leadingValue = static_cast<std::int16_t>(c.matchNumber);
        context.synchronizer.m_nextMatchVote.m_worldId = c.voteMap;
        Votes(c.yes, c.no);
        const ASValue answer = Ask();
        EXPECT_EQ(c.ranked, Shown(answer, "isRankedMatch")) << c.matchNumber;
        EXPECT_EQ(c.noVote, Shown(answer, "noVote")) << c.yes << "/" << c.no;
        EXPECT_EQ(c.map, Shown(answer, "mapInfos.map")) << c.matchNumber;
        EXPECT_EQ(c.image, Shown(answer, "mapInfos.image")) << c.matchNumber;
    }

    // A world that is no map shows map 0; the vote's map outside the table
    // is logged and reset by the synchroniser, and map 0 is shown.
    context.match.customGame = true;
    context.match.worldId = 4242;
    EXPECT_EQ("Quarry", Shown(Ask(), "mapInfos.map"));
    context.match.customGame = false;
    context.synchronizer.m_nextMatchVote.m_worldId = 7;
    ASValue answer;
    const std::string logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [&] { answer = Ask(); });
    EXPECT_NE(std::string::npos, logged.find("GetNextMatchMapIdFromVote - Problem with m_nextMatchVote.m_worldId"));
    EXPECT_EQ("Quarry", Shown(answer, "mapInfos.map"));
    EXPECT_EQ(0, context.synchronizer.m_nextMatchVote.m_worldId);

    // No maps at all: no name and picture 0.
    WorldSynchronizer::s_mapWorldIds.clear();
    context.match.customGame = true;
    answer = Ask();
    EXPECT_EQ("", Shown(answer, "mapInfos.map"));
    EXPECT_EQ("0", Shown(answer, "mapInfos.image"));
}

TEST_F(MatchLobbyMenu, TheRuleRowsShowTheScoreGoalAsTheModeHasOne)
{
    const ASValue answer = Ask();
    EXPECT_EQ("Mode 1", Shown(answer, "mapInfos.gameMode"));
    EXPECT_EQ("Time", Shown(answer, "mapInfos.optionName0"));
    EXPECT_EQ("10", Shown(answer, "mapInfos.optionVal0"));
    EXPECT_EQ("Score", Shown(answer, "mapInfos.optionName1"));
    EXPECT_EQ("50", Shown(answer, "mapInfos.optionVal1"));
    EXPECT_TRUE(Member(answer, "mapInfos.optionVal1").isString());
    EXPECT_EQ("Aim", Shown(answer, "mapInfos.optionName2"));
    EXPECT_EQ("false", Shown(answer, "mapInfos.optionVal2"));
    EXPECT_EQ("Players", Shown(answer, "mapInfos.optionName3"));
    EXPECT_EQ("12", Shown(answer, "mapInfos.optionVal3"));

    // The same goal rule gives the details native's "Goal".
    struct Case
    {
        std::int32_t limit;
        std::int32_t mode;
        const char* goal;
    };
    for (const Case& c : {Case{0, 1, "No goal"}, Case{1, 1, "No goal"}, Case{2, 1, "2"}, Case{50, 5, "No goal"},
                          Case{50, 6, "No goal"}, Case{50, 7, "50"}}) {
        context.match.scoreLimit = c.limit;
        context.match.gameMode = c.mode;
        EXPECT_EQ(c.goal, Shown(Ask(), "mapInfos.optionVal1")) << c.limit << " in mode " << c.mode;
        EXPECT_EQ(c.goal, Shown(Native(NativeGetMatchLobbyDetails), "Goal")) << c.limit << " in mode " << c.mode;
    }
}

TEST_F(MatchLobbyMenu, PlayersAreListedInRankingOrderWithTheirRanks)
{
    context.match.gameMode = 0;
    Add(4, "Ann", -1, 3);
    Add(2, "Bob", 0, 7);
    Add(9, "Cid", 1, 5);
    context.synchronizer.m_playerSlots[9].info.SetRank(7);
    context.synchronizer.m_playerSlots[9].info.SetVeteranRank(2);
    context.synchronizer.m_localSlot = 9;
    context.synchronizer.m_matchResultDirty = true;
    SetRole(false, false);
    const ASValue answer = Ask();
    EXPECT_EQ("false", Shown(answer, "isHost"));
    EXPECT_EQ("Bob,Cid,Ann", Shown(answer, "players.0.name") + "," + Shown(answer, "players.1.name") + "," +
                                 Shown(answer, "players.2.name"));
    EXPECT_EQ("-", Shown(answer, "players.3"));
    for (const std::string i : {"0", "1", "2"}) {
        EXPECT_EQ(std::to_string(std::stoi(i) + 1), Shown(answer, "players." + i + ".ID"));
        EXPECT_EQ(i == "1" ? "true" : "false", Shown(answer, "players." + i + ".isYou"));
        EXPECT_EQ("true", Shown(answer, "players." + i + ".isFriend"));
        EXPECT_EQ("false", Shown(answer, "players." + i + ".isMuted"));
    }
    EXPECT_EQ("1", Shown(answer, "players.0.team"));
    EXPECT_EQ("2", Shown(answer, "players.1.team"));
    EXPECT_EQ("-1", Shown(answer, "players.2.team"));
    EXPECT_EQ("7", Shown(answer, "players.1.rank"));
    EXPECT_EQ("22", Shown(answer, "players.1.rankIcon")) << "a veteran past the twenty ranks";
    EXPECT_EQ("Rank 7", Shown(answer, "players.1.rankString"));
    EXPECT_EQ("3", Shown(answer, "players.0.rankIcon"));
    EXPECT_EQ("42", Shown(answer, "players.0.image"));
    EXPECT_EQ("-1", Shown(answer, "changeTeam")) << "free-for-all has no teams to change";

    // A device without a player of its own hosts.
    context.synchronizer.m_localSlot = -1;
    EXPECT_EQ("true", Shown(Ask(), "isHost"));
}

// The team the local player may leave: its own while the team after the
// leader's (in the result's order) has room, never with auto-balance.
TEST_F(MatchLobbyMenu, ChangeTeamNeedsRoomOnTheOtherSide)
{
    struct Case
    {
        std::int32_t a, b;
        std::int32_t localSlot;
        bool autoBalance;
        const char* changeTeam;
        const char* canChange;
    };
    const Case cases[] = {
        {6, 6, 0, false, "-1", "false"},
        {6, 5, 0, false, "0", "true"},
        {6, 5, 6, false, "-1", "false"},
        {5, 1, 5, false, "1", "false"},
        {1, 0, 0, false, "0", "true"},
        {6, 5, 0, true, "-1", "false"},
        {3, 3, 4, false, "1", "true"},
    };
    for (const Case& c : cases) {
        players.clear();
        for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot)
            gametest::PutInSlot(context.synchronizer, slot, nullptr, -1);
        Teams(c.a, c.b);
        context.synchronizer.m_localSlot = c.localSlot;
        context.match.ruleFlag4 = c.autoBalance;
        EXPECT_EQ(c.changeTeam, Shown(Ask(), "changeTeam")) << c.a << " v " << c.b << " local " << c.localSlot;
        auto* names = new vantle::ASArray(player.get());
        ASValue list;
        list.setObject(names);
        EXPECT_EQ(c.canChange, Shown(Native(NativeGetMatchLobbyPlayers, {list}), "CanChangTeam"))
            << c.a << " v " << c.b << " local " << c.localSlot;
    }
}

// The change-team button moves the main character to the other team on the
// server while that team has room, and only asks the server from a client;
// without a main character or a match nothing moves.
TEST_F(MatchLobbyMenu, ChangeTeamMovesTheMainCharacterToTheOtherSide)
{
    World* world = kit.gameplay->m_world;
    ASSERT_NE(nullptr, world);
    std::unique_ptr<Character> me = gametest::MakeCharacter("Me", 1, 0, GameObject::kTypeCharacter, nullptr, world);
    ASSERT_NE(nullptr, me);
    WorldSynchronizer& sync = context.synchronizer;
    // The character's opponent team is asked of the in-game state's match.
    struct Restore
    {
        ~Restore()
        {
            gametest::PutInSlot(sync, 0, nullptr, -1);
            world->m_mainCharacter = nullptr;
            gameplay->m_synchronizer = synchronizer;
        }
        WorldSynchronizer& sync;
        World* world;
        Gameplay* gameplay;
        WorldSynchronizer* synchronizer;
    } restore{sync, world, kit.gameplay, kit.gameplay->m_synchronizer};
    kit.gameplay->m_synchronizer = &sync;
    world->m_mainCharacter = me.get();
    const auto Seat = [&](std::int32_t others) {
        players.clear();
        for (std::int32_t slot = 1; slot < WorldSynchronizer::kPlayerSlots; ++slot)
            gametest::PutInSlot(sync, slot, nullptr, -1);
        gametest::PutInSlot(sync, 0, me.get(), 0);
        me->m_team = 0;
        for (std::int32_t i = 0; i < others; ++i)
            Add(1 + i, "B" + std::to_string(i), 1);
    };

    SetRole(true, true);
    struct Case
    {
        std::int32_t others;
        std::int32_t team;
    };
    for (const Case& c : {Case{5, 1}, Case{0, 1}, Case{6, 0}}) {
        Seat(c.others);
        Native(NativeChangeTeam);
        EXPECT_EQ(c.team, sync.m_matchState.players[0].GetTeam()) << c.others << " on the other side";
        EXPECT_EQ(c.team, me->GetTeam()) << c.others << " on the other side";
    }

    // A client asks the server and moves nobody itself.
    Seat(1);
    SetRole(false, false);
    const std::string asked = gametest::LoggedLines(AKLP_MULTIPLAYER, 1, [this] { Native(NativeChangeTeam); });
    EXPECT_NE(std::string::npos, asked.find("Requesting change team to server")) << asked;
    EXPECT_EQ(0, sync.m_matchState.players[0].GetTeam());

    // No main character, or no match: nothing.
    SetRole(true, true);
    world->m_mainCharacter = nullptr;
    Native(NativeChangeTeam);
    EXPECT_EQ(0, sync.m_matchState.players[0].GetTeam());
    world->m_mainCharacter = me.get();
    context.withMatch = false;
    Native(NativeChangeTeam);
    EXPECT_EQ(0, sync.m_matchState.players[0].GetTeam());
}

TEST_F(MatchLobbyMenu, TheDetailsNativeAnswersTheMatchRules)
{
    context.match.gameMode = 8;
    context.match.worldId = kHarbourWorld;
    const ASValue details = Native(NativeGetMatchLobbyDetails);
    EXPECT_EQ("Harbour", Shown(details, "Map"));
    EXPECT_EQ("Mode 8", Shown(details, "Mode"));
    EXPECT_EQ("About 8", Shown(details, "ModeDescription"));
    EXPECT_EQ("50", Shown(details, "Goal"));
    EXPECT_EQ("10", Shown(details, "Time"));
    EXPECT_EQ("false", Shown(details, "AimAssist"));
    EXPECT_EQ("false", Shown(details, "MilitarySupport"));
    context.match.gameMode = 2;
    context.match.worldId = 4242;
    const ASValue other = Native(NativeGetMatchLobbyDetails);
    EXPECT_EQ("true", Shown(other, "MilitarySupport"));
    EXPECT_EQ("", Shown(other, "Map")) << "a world that is no map";
    EXPECT_EQ("2", Shown(Native(NativeGetGameMode)));
    EXPECT_EQ("true", Shown(Native(NativeCanHostStartNewMatch)));
}

// The twelve slots: the leading team from slot 0, the other from slot 6,
// empty names between; the answer's slot of the local player.
TEST_F(MatchLobbyMenu, ThePlayersNativeFillsTheSlotsByTeam)
{
    const auto Columns = [this](ASValue& answer) {
        std::vector<vantle::ASArray*> lists;
        std::vector<ASValue> arguments;
        for (int i = 0; i < 4; ++i) {
            lists.push_back(new vantle::ASArray(player.get()));
            arguments.push_back(ASValue());
            arguments.back().setObject(lists.back());
        }
        answer = Native(NativeGetMatchLobbyPlayers, arguments);
        std::vector<std::string> rows;
        for (std::int32_t k = 0; k < 12; ++k) {
            std::string row;
            for (std::size_t i = 0; i < lists.size(); ++i) {
                ASValue value;
                lists[i]->getAt(k, &value);
                row += (i == 0 ? "" : "/") + Shown(value);
            }
            rows.push_back(row);
        }
        return rows;
    };

    ASValue answer;
    // No players: twelve empty names, a team mode lets the player choose.
    std::vector<std::string> rows = Columns(answer);
    EXPECT_EQ(std::vector<std::string>(12, "/-/-/-"), rows);
    EXPECT_EQ("0", Shown(answer, "PlayerIndex"));
    EXPECT_EQ("-1", Shown(answer, "FirstTeam"));
    EXPECT_EQ("true", Shown(answer, "CanChangTeam"));
    context.match.gameMode = 0;
    Columns(answer);
    EXPECT_EQ("false", Shown(answer, "CanChangTeam"));
    context.match.gameMode = 1;

    // Four of team 1 (leading on score) and three of team 0.
    for (std::int32_t i = 0; i < 3; ++i)
        Add(i, "B" + std::to_string(i), 0, 10 - i);
    for (std::int32_t i = 0; i < 4; ++i)
        Add(3 + i, "A" + std::to_string(i), 1, 10 - i);
    context.synchronizer.m_matchState.teamScores[1] = 20;
    context.synchronizer.m_playerSlots[1].info.SetVeteranRank(2);
    context.synchronizer.m_localSlot = 1;
    context.synchronizer.m_matchState.state = MatchState::kPlaying;
    context.online = true;
    rows = Columns(answer);
    EXPECT_EQ((std::vector<std::string>{"A0/4/4/true", "A1/5/5/true", "A2/6/6/true", "A3/7/7/true", "/-/-/-",
                                        "/-/-/-", "B0/1/1/true", "B1/2/22/false", "B2/3/3/true", "/-/-/-", "/-/-/-",
                                        "/-/-/-"}),
              rows);
    EXPECT_EQ("7", Shown(answer, "PlayerIndex"));
    EXPECT_EQ("1", Shown(answer, "FirstTeam"));
    EXPECT_EQ("12", Shown(answer, "MaxPlayer"));
    EXPECT_EQ("true", Shown(answer, "CanJoin"));
    EXPECT_EQ("false", Shown(answer, "IsHost")) << "online, a player without the host mark";
    // Offline every flag is false.
    context.online = false;
    EXPECT_EQ("A0/4/4/false", Columns(answer)[0]);

    // Joining is closed only in the end phase to a client that did not
    // join between matches.
    context.synchronizer.m_matchState.state = MatchState::kBetweenMatches;
    Columns(answer);
    EXPECT_EQ("false", Shown(answer, "CanJoin"));
    context.synchronizer.m_clientPhase = 2;
    Columns(answer);
    EXPECT_EQ("true", Shown(answer, "CanJoin"));

    // Without a match: no answer, nothing written.
    context.withMatch = false;
    rows = Columns(answer);
    EXPECT_EQ("-", Shown(answer));
    EXPECT_EQ("-/-/-/-", rows[0]);
}

TEST_F(MatchLobbyMenu, TheCountDownIsThePreMatchTimeLeft)
{
    const std::int64_t limit = 10 * 60000;
    struct Case
    {
        std::int64_t clock;
        const char* value;
        double percent;
    };
    for (const Case& c : {Case{limit + 7250, "7", 0.25}, Case{limit + 10000, "10", 0.0},
                          Case{limit + 999, "0", 0.999}, Case{limit, "0", 0.0}, Case{limit - 5000, "0", 0.0}}) {
        context.synchronizer.m_matchState.clock = c.clock;
        const ASValue answer = Native(NativeGetCountDownValue);
        EXPECT_EQ(c.value, Shown(answer, "Value")) << c.clock - limit;
        EXPECT_NEAR(c.percent, Member(answer, "Percent").toNumber(), 1e-4) << c.clock - limit;
    }
    // No time limit: no countdown.
    context.match.timeLimit = 0;
    EXPECT_EQ("0", Shown(Native(NativeGetCountDownValue), "Value"));
    context.withMatch = false;
    EXPECT_EQ("-", Shown(Native(NativeGetCountDownValue)));
}

// A client's host asks the server to start once per lobby visit; any other
// client only logs; the server starts the next match after an ended one.
TEST_F(MatchLobbyMenu, StartNowAsksOnceOrStartsTheMatch)
{
    const auto Press = [this](int level) {
        return gametest::LoggedLines(AKLP_MULTIPLAYER, level, [this] { Native(NativeStartNow); });
    };
    kit.gameplay->m_lobbyFlag = false;
    EXPECT_NE(std::string::npos, Press(1).find("kStartMatch"));
    EXPECT_TRUE(kit.gameplay->m_lobbyFlag);
    EXPECT_EQ(std::string::npos, Press(1).find("kStartMatch")) << "a second press before the lobby shows again";
    kit.gameplay->OpenMatchLobby();
    EXPECT_FALSE(kit.gameplay->m_lobbyFlag);

    SetRole(false, false);
    const std::string notHost = Press(1);
    EXPECT_NE(std::string::npos, notHost.find("should not be here..."));
    EXPECT_EQ(std::string::npos, notHost.find("kStartMatch"));
    // Without a slot of its own the device asks.
    kit.gameplay->m_lobbyFlag = false;
    context.synchronizer.m_localSlot = -1;
    EXPECT_NE(std::string::npos, Press(1).find("kStartMatch"));

    // The server after an ended match counts the next one.
    SetRole(true, true);
    context.synchronizer.m_matchState.state = 4;
    context.match.leadingValue = 2;
    Native(NativeStartNow);
    EXPECT_EQ(3, context.match.leadingValue);
    EXPECT_EQ(0, context.synchronizer.GetMatchState());

    context.withMatch = false;
    EXPECT_NE(std::string::npos, Press(3).find("World synchronizer should exist here..."));
}

// Starting from the lobby clears the last match's objective labels on the
// HUD: each hidden and stopped at "incomplete", with or without a match.
TEST_F(MatchLobbyMenu, StartNowClearsTheHudsObjectiveLabels)
{
    Hud* hud = kit.gameplay->m_hud;
    ASSERT_NE(nullptr, hud);
    struct Restore
    {
        ~Restore()
        {
            hud->m_menuObjectives = state;
            hud->m_objectiveEntryCount = count;
        }
        Hud* hud;
        MenuBase* state;
        std::int32_t count;
    } restore{hud, hud->m_menuObjectives, hud->m_objectiveEntryCount};
    // The HUD's objectives state and its labels in the current movie.
    MenuManager* menus = MenuManager::GetInstance();
    gametest::MenuTestMovieSpec spec;
    spec.states = {"menu_objectives"};
    gametest::AddObjectiveLabelClips(spec, 2);
    constexpr std::int32_t kLabelsMovie = 9990;
    const std::int32_t current = menus->m_currentMovie;
    gametest::HostedMenuStates labels(*menus, kLabelsMovie, spec);
    menus->m_currentMovie = kLabelsMovie;
    hud->m_menuObjectives = labels.State("menu_objectives");
    ASSERT_NE(nullptr, hud->m_menuObjectives);
    hud->m_objectiveEntryCount = 2;
    const auto Labels = [&labels] {
        std::string shown;
        for (const std::string& state : gametest::ObjectiveLabelStates(labels.fx, 2))
            shown += state + " ";
        return shown;
    };
    for (const bool withMatch : {true, false}) {
        gametest::ShowObjectiveLabels(labels.fx, 2);
        ASSERT_EQ("+complete +complete ", Labels());
        context.withMatch = withMatch;
        kit.gameplay->m_lobbyFlag = false;
        Native(NativeStartNow);
        EXPECT_EQ("-incomplete -incomplete ", Labels()) << (withMatch ? "in a match" : "without a match");
    }
    menus->m_currentMovie = current;
}

TEST_F(MatchLobbyMenu, TheVoteKeepsItsTwoBits)
{
    Add(0, "Me", 0);
    Add(1, "You", 1);
    context.synchronizer.m_nextMatchVote.Set(1, 1);
    Native(NativePlayerHasVoted, {ASValue(1.0)});
    EXPECT_EQ(2, context.synchronizer.m_nextMatchVote.Get(0));
    Native(NativePlayerHasVoted, {ASValue(0.0)});
    EXPECT_EQ(1, context.synchronizer.m_nextMatchVote.Get(0));
    // A choice the two bits cannot hold is refused: the neighbour's vote
    // stays.
    for (const double choice : {3.0, -1.0, 1e10}) {
        const std::string logged = gametest::LoggedLines(
            AKLP_MULTIPLAYER, 3, [&] { Native(NativePlayerHasVoted, {ASValue(choice)}); });
        EXPECT_NE(std::string::npos, logged.find("NativePlayerHasVoted")) << choice;
        EXPECT_EQ(1, context.synchronizer.m_nextMatchVote.Get(0)) << choice;
        EXPECT_EQ(1, context.synchronizer.m_nextMatchVote.Get(1)) << choice;
    }
    // The server does not vote through the menu.
    SetRole(true, true);
    Native(NativePlayerHasVoted, {ASValue(1.0)});
    EXPECT_EQ(1, context.synchronizer.m_nextMatchVote.Get(0));
}

TEST_F(MatchLobbyMenu, AllGameModesAreListedByIndex)
{
    auto* modes = new vantle::ASArray(player.get());
    ASValue list;
    list.setObject(modes);
    Native(NativeGetAllGameModes, {list});
    ASSERT_EQ(kModes, modes->size());
    for (std::int32_t i = 0; i < kModes; ++i) {
        ASValue mode;
        modes->getAt(i, &mode);
        EXPECT_EQ("Mode " + std::to_string(i), Shown(mode, "modeName"));
        EXPECT_EQ("About " + std::to_string(i), Shown(mode, "description"));
        EXPECT_EQ(std::to_string(i), Shown(mode, "ID"));
    }
    // An object that is no array is not written.
    auto* object = new vantle::ASObject(player.get());
    ASValue plain;
    plain.setObject(object);
    Native(NativeGetAllGameModes, {plain});
    EXPECT_EQ("-", Shown(plain, "0"));
}

// The scoreboard's eight columns by slot, a row "rank/icon/name/kills/
// deaths/xp/objectives/flag" ("-" for an element not written).
struct Board
{
    std::vector<std::string> rows;
    ASValue answer;
};

Board ReadBoard(MatchLobbyMenu& test, vantle::Player* player, double match, std::int32_t slots = 12)
{
    std::vector<vantle::ASArray*> lists;
    std::vector<ASValue> arguments = {ASValue(match), ASValue("")};
    for (int i = 0; i < 8; ++i) {
        lists.push_back(new vantle::ASArray(player));
        arguments.push_back(ASValue());
        arguments.back().setObject(lists.back());
    }
    Board board;
    board.answer = test.ScoreBoard(arguments);
    for (std::int32_t k = 0; k < slots; ++k) {
        std::string row;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            ASValue value;
            lists[i]->getAt(k, &value);
            row += (i == 0 ? "" : "/") + Shown(value);
        }
        board.rows.push_back(row);
    }
    return board;
}

const std::string kEmpty = "-/-//-/-/-/-/-";

TEST_F(MatchLobbyMenu, TheLiveScoreboardFillsTwoColumnsOfTeams)
{
    context.match.gameMode = 1;
    // Team 1 leads on score with two players; team 0 has three.
    for (std::int32_t i = 0; i < 3; ++i)
        Add(i, "B" + std::to_string(i), 0, 5 - i);
    Add(3, "A0", 1, 9);
    Add(4, "A1", 1, -2);
    context.synchronizer.m_matchState.teamScores[0] = 20;
    context.synchronizer.m_matchState.teamScores[1] = 30;
    context.synchronizer.m_matchState.players[3].SetDeaths(4);
    context.synchronizer.m_matchState.players[3].SetScore(700);
    context.synchronizer.m_matchState.players[3].SetObjectivePoints(2);
    context.synchronizer.m_playerSlots[2].info.SetVeteranRank(2);
    // The local player's record still holds rank 2; its profile has reached
    // rank 6.
    context.synchronizer.m_localSlot = 1;
    context.synchronizer.m_playerSlots[1].info.SetRank(2);
    context.profile.SetXp(550);
    context.online = true;
    Board board = ReadBoard(*this, player.get(), -1);
    EXPECT_EQ((std::vector<std::string>{"4/4/A0/9/4/700/2/true", "5/5/A1/0/0/0/0/true", kEmpty, kEmpty, kEmpty,
                                        kEmpty, "1/1/B0/5/0/0/0/true", "6/6/B1/4/0/0/0/false",
                                        "3/22/B2/3/0/0/0/true", kEmpty, kEmpty, kEmpty}),
              board.rows);
    EXPECT_EQ("20", Shown(board.answer, "ScoreTeam1"));
    EXPECT_EQ("30", Shown(board.answer, "ScoreTeam2"));
    EXPECT_EQ("1", Shown(board.answer, "FirstTeam"));
    EXPECT_EQ("7", Shown(board.answer, "PlayerIndex"));
    EXPECT_EQ("true", Shown(board.answer, "IsFinished"));
    EXPECT_EQ("-", Shown(board.answer, "Info")) << "no note while nobody is awaited";

    // Offline no flags; free-for-all fills from slot 0 without team scores.
    context.online = false;
    context.match.gameMode = 0;
    context.synchronizer.m_matchResultDirty = true;
    board = ReadBoard(*this, player.get(), -1);
    EXPECT_EQ("4/4/A0/9/4/700/2/false", board.rows[0]);
    EXPECT_EQ("3/22/B2/3/0/0/0/false", board.rows[3]);
    EXPECT_EQ("5/5/A1/0/0/0/0/false", board.rows[4]);
    EXPECT_EQ(kEmpty, board.rows[5]);
    EXPECT_EQ("-1", Shown(board.answer, "ScoreTeam1"));
    EXPECT_EQ("-1", Shown(board.answer, "ScoreTeam2"));
    EXPECT_EQ("-1", Shown(board.answer, "FirstTeam"));
}

// A leading team of seven pushes the second team to slot 12: the arrays
// grow past the twelve slots.
TEST_F(MatchLobbyMenu, ASeventhPlayerPushesTheSecondTeamPastTwelveSlots)
{
    for (std::int32_t i = 0; i < 7; ++i)
        Add(i, "A" + std::to_string(i), 0, 10 - i);
    Add(7, "B0", 1);
    const Board board = ReadBoard(*this, player.get(), -1, 14);
    EXPECT_EQ("7/7/A6/4/0/0/0/false", board.rows[6]);
    for (std::int32_t k = 7; k < 12; ++k)
        EXPECT_EQ(kEmpty, board.rows[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ("8/8/B0/0/0/0/0/false", board.rows[12]);
    EXPECT_EQ("-/-/-/-/-/-/-/-", board.rows[13]);
}

// A stored match of the profile's history: finished, no flags, an empty
// note; the rounds mode gives the first team 1 when it scored 4. Match ids
// outside the history, and boards without their source, answer nothing.
TEST_F(MatchLobbyMenu, AStoredScoreboardAndTheBoardsThatCannotBeRead)
{
    context.match.gameMode = kModes - 5;
    Teams(2, 1);
    context.synchronizer.m_matchState.teamScores[0] = 4;
    context.profile.AddMatchToHistory(context.synchronizer.GetMatchResult(), 0, 5, 2, -1);
    Board board = ReadBoard(*this, player.get(), 2);
    EXPECT_EQ("1/1/A0/10/0/0/0/false", board.rows[0]);
    EXPECT_EQ("3/3/B0/10/0/0/0/false", board.rows[6]);
    EXPECT_EQ("1", Shown(board.answer, "ScoreTeam1"));
    EXPECT_EQ("0", Shown(board.answer, "ScoreTeam2"));
    EXPECT_EQ("true", Shown(board.answer, "IsFinished"));
    EXPECT_EQ("", Shown(board.answer, "Info"));

    for (const double match : {5.0, -2.0, 1e12}) {
        std::string logged;
        logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [&] { board = ReadBoard(*this, player.get(), match); });
        EXPECT_EQ("-", Shown(board.answer)) << match;
        EXPECT_EQ("-/-/-/-/-/-/-/-", board.rows[0]) << match;
        EXPECT_NE(std::string::npos, logged.find("NativeGetScoreBoard")) << match;
    }
    context.withProfile = false;
    EXPECT_EQ("-", Shown(ReadBoard(*this, player.get(), 2).answer));
    context.withMatch = false;
    EXPECT_EQ("-", Shown(ReadBoard(*this, player.get(), -1).answer));
}

// The scoreboard's answer: the live match on request and pushed by the HUD
// while its score clip shows, a stored match by id, the empty board for ids
// that name no stored match.
ASValue AskBoard(gametest::HeldMenuMovie& movie, const std::vector<std::pair<std::string, ASValue>>& fields)
{
    Heard heard(movie.fx, {"SCOREBOARD_DATA_READY"});
    gametest::Raise(movie.fx, "ASK_FOR_SCOREBOARD_DATA", gametest::NewObject(movie.fx, fields));
    return heard.events.size() == 1 ? heard.events[0].second : ASValue();
}

TEST_F(MatchLobbyMenu, TheScoreboardAnswerShowsTheLiveOrAStoredMatch)
{
    context.match.gameMode = 1;
    for (std::int32_t i = 0; i < 2; ++i)
        Add(i, "B" + std::to_string(i), 0, 5 - i);
    Add(2, "A0", 1, -3);
    context.synchronizer.m_matchState.teamScores[0] = 20;
    context.synchronizer.m_matchState.teamScores[1] = 30;
    context.synchronizer.m_matchState.players[2].SetHeadshots(6);
    ASValue live = AskBoard(asking, {{"matchId", ASValue(-1.0)}});
    EXPECT_EQ("1", Shown(live, "FirstTeam"));
    EXPECT_EQ("20", Shown(live, "team1Score"));
    EXPECT_EQ("30", Shown(live, "team2Score"));
    EXPECT_EQ("A0/0/6/2", Shown(live, "players.0.name") + "/" + Shown(live, "players.0.stat1") + "/" +
                             Shown(live, "players.0.stat3") + "/" + Shown(live, "players.0.team"));
    EXPECT_EQ("", Shown(live, "players.0.stat0")) << "no objective column in mode 1";
    EXPECT_EQ("", Shown(live, "players.0.ID"));
    EXPECT_EQ("true", Shown(live, "players.1.isYou"));
    EXPECT_EQ("-", Shown(live, "players.0.isMuted"));
    EXPECT_EQ("-", Shown(live, "matchInfos"));
    EXPECT_EQ("true", Shown(live, "IsFinished"));

    // Stored as the profile's match 0 (a request without "matchId"), then
    // viewed while the settings are in mode 2: the objective column is on.
    context.profile.AddMatchToHistory(context.synchronizer.GetMatchResult(), 0, 1, 0, -1);
    context.match.gameMode = 2;
    const ASValue stored = AskBoard(asking, {{"id", ASValue(7.0)}});
    EXPECT_EQ("A0", Shown(stored, "players.0.name"));
    EXPECT_EQ("0", Shown(stored, "players.0.stat0"));
    EXPECT_EQ("", Shown(stored, "matchInfos"));
    EXPECT_EQ("true", Shown(stored, "IsFinished"));
    EXPECT_EQ("20", Shown(stored, "team1Score")) << "team 0's score, as live";
    EXPECT_EQ("30", Shown(stored, "team2Score"));

    // No stored match there, an id past the five, or a player whose profile
    // is not held: the empty board, with one line.
    for (const auto& fields : std::vector<std::vector<std::pair<std::string, ASValue>>>{
             {{"matchId", ASValue(9.0)}}, {{"matchId", ASValue(1.0)}, {"id", ASValue("stranger")}}}) {
        ASValue empty;
        const std::string logged =
            gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [&] { empty = AskBoard(asking, fields); });
        EXPECT_NE(std::string::npos, logged.find("sendScoreboardDataReady"));
        EXPECT_EQ("-1/-1/-1/true/-", Shown(empty, "team1Score") + "/" + Shown(empty, "team2Score") + "/" +
                                        Shown(empty, "FirstTeam") + "/" + Shown(empty, "IsFinished") + "/" +
                                        Shown(empty, "players.0"));
    }
    context.withMatch = false;
    EXPECT_EQ("-", Shown(AskBoard(asking, {{"matchId", ASValue(-1.0)}})));
}

// One push per change of the scores while the score clip shows; none while
// it is hidden.
TEST_F(MatchLobbyMenu, TheHudPushesTheLiveBoardWhileTheScoreClipShows)
{
    Hud& hud = *kit.gameplay->m_hud;
    // In-game menus with the score clip, in place of the lobby's.
    gametest::HeldMenuMovie scores{gametest::MenuTestMovieSpec{{}, {"menu_InGameScore"}, {}, true}};
    scores.HandTo(*MenuManager::GetInstance(), hud.m_inGameMenuMovieIndex);
    scores.fx.update(0, 0);
    vantle::CharacterHandle clip = scores.fx.find("menu_InGameScore");
    ASSERT_TRUE(clip.isValid());
    kit.gameplay->m_synchronizer = &context.synchronizer;
    Add(0, "Me", 0, 1);
    Heard heard(scores.fx, {"SCOREBOARD_DATA_READY"});
    for (const bool shown : {true, false}) {
        clip.setVisible(shown);
        heard.events.clear();
        ++context.synchronizer.m_scoreDisplayUpdates;
        hud.RefreshScoreboard();
        hud.RefreshScoreboard();
        EXPECT_EQ(shown ? 1u : 0u, heard.events.size());
    }
    kit.gameplay->m_synchronizer = nullptr;
    inGame.HandTo(*MenuManager::GetInstance(), hud.m_inGameMenuMovieIndex);
}

// The end-of-match results and awards of the live match.
ASValue AskOnce(gametest::HeldMenuMovie& movie, const char* request, const char* answer)
{
    Heard heard(movie.fx, {answer});
    gametest::Raise(movie.fx, request, gametest::NewObject(movie.fx, {}));
    return heard.events.size() == 1 ? heard.events[0].second : ASValue();
}

TEST_F(MatchLobbyMenu, TheResultsListTheRankingWithTheModesColumns)
{
    context.match.gameMode = 2;
    // Team 1 leads 3 to 1: its players are the first rows.
    Add(0, "B0", 0, 4);
    Add(1, "A0", 1, -1);
    Add(2, "A1", 1, -1);
    context.synchronizer.m_matchState.teamScores[0] = 1;
    context.synchronizer.m_matchState.teamScores[1] = 3;
    context.synchronizer.m_matchState.players[2].SetObjectivePoints(2);
    context.synchronizer.m_matchState.players[0].SetHeadshots(3);
    context.synchronizer.m_localSlot = 0;
    ASValue results = AskOnce(asking, "ASK_FOR_END_MATCH_RESULTS", "END_MATCH_RESULTS_READY");
    EXPECT_EQ("1", Shown(results, "team1Score"));
    EXPECT_EQ("3", Shown(results, "team2Score"));
    EXPECT_EQ("Goals/Kills/Deaths/Headshots/XP",
              Shown(results, "stat0Name") + "/" + Shown(results, "stat1Name") + "/" + Shown(results, "stat2Name") +
                  "/" + Shown(results, "stat3Name") + "/" + Shown(results, "stat4Name"));
    EXPECT_EQ("A1/2/0", Shown(results, "players.0.name") + "/" + Shown(results, "players.0.stat0") + "/" +
                            Shown(results, "players.0.stat1"))
        << "flags rank first in mode 2; a kill count of -1 shows 0";
    EXPECT_EQ("B0/2/3/true", Shown(results, "players.2.name") + "/" + Shown(results, "players.2.ID") + "/" +
                                 Shown(results, "players.2.stat3") + "/" + Shown(results, "players.2.isYou"));
    EXPECT_EQ("false", Shown(results, "players.0.isMuted"));
    EXPECT_EQ("true", Shown(results, "isRankedMatch"));
    EXPECT_EQ("false", Shown(results, "isCustomMatch"));
    EXPECT_EQ("false", Shown(results, "hasWon"));

    // Free-for-all: no team scores, no objective column.
    context.match.gameMode = 0;
    context.synchronizer.m_matchResultDirty = true;
    results = AskOnce(asking, "ASK_FOR_END_MATCH_RESULTS", "END_MATCH_RESULTS_READY");
    EXPECT_EQ("-/-/", Shown(results, "team1Score") + "/" + Shown(results, "team2Score") + "/" +
                          Shown(results, "stat0Name"));
    EXPECT_EQ("", Shown(results, "players.0.stat0"));

    context.withMatch = false;
    EXPECT_EQ("-", Shown(AskOnce(asking, "ASK_FOR_END_MATCH_RESULTS", "END_MATCH_RESULTS_READY")));
}

// Every score display update pushes the results to the in-game menu movie
// while it shows its results page; the bomb mode's display does nothing, so
// it has no push.
TEST_F(MatchLobbyMenu, TheScoreDisplayPushesTheResults)
{
    Add(0, "Me", 0, 1);
    Heard heard(inGame.fx, {"END_MATCH_RESULTS_READY"});
    context.synchronizer.UpdateScoreDisplay();
    EXPECT_TRUE(heard.events.empty()) << "the results page closed";
    // A script movie places its clips as it runs its first frame.
    inGame.fx.update(0, 0);
    MenuManager::GetInstance()->PushMenu("menu_report", kit.gameplay->m_hud->m_inGameMenuMovieIndex);
    context.synchronizer.UpdateScoreDisplay();
    EXPECT_EQ(1u, heard.events.size());
    context.match.gameMode = 6;
    context.synchronizer.UpdateScoreDisplay();
    EXPECT_EQ(1u, heard.events.size());
    MenuManager::GetInstance()->PopMenu("menu_report");
}

TEST_F(MatchLobbyMenu, TheAwardsAreTheBestThreeInRankingOrderOnTies)
{
    context.match.gameMode = 1;
    // B leads alone on the leading team; A, C and D follow.
    Add(3, "B", 1, 5);
    Add(0, "A", 0, 9);
    Add(1, "C", 0, 9);
    Add(2, "D", 0, 2);
    context.synchronizer.m_matchState.teamScores[1] = 10;
    context.synchronizer.m_matchState.players[1].SetScore(1200);
    const auto Podium = [this] {
        const ASValue awards = AskOnce(asking, "ASK_FOR_END_MATCH_AWARDS", "END_MATCH_AWARDS_READY");
        std::string podium;
        for (const std::string i : {"0", "1", "2", "3"})
            podium += Shown(awards, "awards." + i + ".name") + ":" + Shown(awards, "awards." + i + ".score") + " ";
        return podium;
    };
    EXPECT_EQ("A:9 kills C:9 kills B:5 kills -:- ", Podium());
    context.online = true;
    EXPECT_EQ("A:0 XP C:1,200 XP B:0 XP -:- ", Podium());
    context.online = false;

    players.clear();
    for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot)
        gametest::PutInSlot(context.synchronizer, slot, nullptr, -1);
    Add(0, "A", 0, 1);
    Add(1, "C", 0, 3);
    EXPECT_EQ("C:3 kills A:1 kills -:- -:- ", Podium());
    players.clear();
    for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot)
        gametest::PutInSlot(context.synchronizer, slot, nullptr, -1);
    context.synchronizer.m_matchResultDirty = true;
    const ASValue none = AskOnce(asking, "ASK_FOR_END_MATCH_AWARDS", "END_MATCH_AWARDS_READY");
    EXPECT_TRUE(Member(none, "awards").isObject());
    EXPECT_EQ("-", Shown(none, "awards.0"));
}

// The local player's trophies from the results of an active match, in
// ranked online play only: first of ten (13), and headshots on at least
// half of the kills (1), never without kills.
TEST_F(MatchLobbyMenu, AnActiveMatchsResultsRunTheLocalPlayersTrophyChecks)
{
    struct Case
    {
        bool custom;
        std::int32_t kills, headshots;
        bool first, ratio;
    };
    const Case cases[] = {
        {false, 20, 12, true, true},
        {false, 20, 9, true, false},
        {false, 0, 0, true, false},
        {true, 20, 12, false, false},
    };
    kit.app->m_onlineServices.online = true;
    for (const Case& c : cases) {
        AchievementsManager::DestroyInstance();
        ASSERT_TRUE(gametest::LoadTrophies());
        players.clear();
        for (std::int32_t slot = 0; slot < 10; ++slot)
            Add(slot, "P" + std::to_string(slot), slot % 2, slot == 0 ? c.kills : -1);
        context.synchronizer.m_matchState.players[0].SetHeadshots(c.headshots);
        context.synchronizer.m_localSlot = 0;
        context.synchronizer.m_matchState.teamScores[0] = 5;
        context.synchronizer.m_matchState.state = 1;
        GameSettings::GetInstance()->matchSettings.customGame = c.custom;
        AskOnce(asking, "ASK_FOR_END_MATCH_RESULTS", "END_MATCH_RESULTS_READY");
        EXPECT_EQ(c.first, AchievementsManager::singleton()->IsTrophyUnlocked(13)) << c.kills << "/" << c.custom;
        EXPECT_EQ(c.ratio, AchievementsManager::singleton()->IsTrophyUnlocked(1)) << c.headshots << "/" << c.kills;
    }
    // Between matches nothing is checked.
    AchievementsManager::DestroyInstance();
    ASSERT_TRUE(gametest::LoadTrophies());
    GameSettings::GetInstance()->matchSettings.customGame = false;
    context.synchronizer.m_matchState.state = MatchState::kBetweenMatches;
    AskOnce(asking, "ASK_FOR_END_MATCH_RESULTS", "END_MATCH_RESULTS_READY");
    EXPECT_FALSE(AchievementsManager::singleton()->IsTrophyUnlocked(13));
    AchievementsManager::DestroyInstance();
    kit.app->m_onlineServices.online = false;
}


// The results of an active match start the report's countdown (the report
// showing), once: later builds (a request, the score display's push) leave
// the running countdown alone, and between matches none starts.
TEST_F(MatchLobbyMenu, AnActiveMatchsResultsStartTheReportCountdownOnce)
{
    Gameplay& game = *kit.gameplay;
    MenuManager* menus = MenuManager::GetInstance();
    // The report's clip shows in a movie of its own.
    static constexpr std::int32_t kReportMovie = 77;
    gametest::HeldMenuMovie report(gametest::MenuTestMovieSpec{{}, {"menu_report"}, {}});
    report.HandTo(*menus, kReportMovie);
    struct Restore
    {
        ~Restore()
        {
            menus->m_movies.erase(kReportMovie);
            game.m_world->m_isMultiplayer = false;
            game.m_reportCountdown = -1;
        }
        MenuManager* menus;
        Gameplay& game;
    } restore{menus, game};
    game.m_world->m_isMultiplayer = true;
    Add(0, "Me", 0, 3);
    Add(1, "You", 1, 2);
    context.synchronizer.m_matchState.state = 1;
    game.m_reportCountdown = -1;
    AskOnce(asking, "ASK_FOR_END_MATCH_RESULTS", "END_MATCH_RESULTS_READY");
    EXPECT_EQ(20000, game.m_reportCountdown);
    game.UpdateReportCountdown(5000);
    AskOnce(asking, "ASK_FOR_END_MATCH_RESULTS", "END_MATCH_RESULTS_READY");
    context.synchronizer.UpdateScoreDisplay();
    EXPECT_EQ(15000, game.m_reportCountdown) << "a later build restarted it";

    // Between matches: no countdown.
    game.m_reportCountdown = -1;
    context.synchronizer.m_matchState.state = MatchState::kBetweenMatches;
    AskOnce(asking, "ASK_FOR_END_MATCH_RESULTS", "END_MATCH_RESULTS_READY");
    EXPECT_EQ(-1, game.m_reportCountdown);
    AchievementsManager::DestroyInstance();
}

// The lobby's change-team request moves the local player, ranked in the
// result, to the opponent team; with automatic balance, or a local player
// the result does not rank, nothing moves.
TEST_F(MatchLobbyMenu, TheChangeTeamRequestMovesTheRankedLocalPlayer)
{
    World* world = kit.gameplay->m_world;
    ASSERT_NE(nullptr, world);
    std::unique_ptr<Character> me = gametest::MakeCharacter("Me", 1, 0, GameObject::kTypeCharacter, nullptr, world);
    WorldSynchronizer& sync = context.synchronizer;
    struct Restore
    {
        ~Restore()
        {
            gametest::PutInSlot(sync, 0, nullptr, -1);
            gameplay->m_synchronizer = synchronizer;
        }
        WorldSynchronizer& sync;
        Gameplay* gameplay;
        WorldSynchronizer* synchronizer;
    } restore{sync, kit.gameplay, kit.gameplay->m_synchronizer};
    kit.gameplay->m_synchronizer = &sync;
    SetRole(true, true);
    const struct
    {
        bool autoBalance;
        std::int32_t localSlot;
        std::int32_t team;
    } cases[] = {{false, 0, 1}, {true, 0, 0}, {false, 5, 0}, {false, -1, 0}};
    for (const auto& c : cases) {
        players.clear();
        for (std::int32_t slot = 1; slot < WorldSynchronizer::kPlayerSlots; ++slot)
            gametest::PutInSlot(sync, slot, nullptr, -1);
        gametest::PutInSlot(sync, 0, me.get(), 0);
        me->m_team = 0;
        Add(1, "B0", 1);
        sync.m_localSlot = c.localSlot;
        sync.m_matchResultDirty = true;
        context.match.ruleFlag4 = c.autoBalance;
        gametest::Raise(asking.fx, "ON_CHANGE_TEAM");
        EXPECT_EQ(c.team, sync.m_matchState.players[0].GetTeam())
            << "balance " << c.autoBalance << " local slot " << c.localSlot;
    }
}

// A reported row is the ranked player whose network id the client sends;
// a row outside the ranking sends nothing.
TEST_F(MatchLobbyMenu, AReportedRowSendsThatPlayersNetworkId)
{
    Teams(2, 2);
    WorldSynchronizer& sync = context.synchronizer;
    const MatchResult& result = sync.GetMatchResult();
    ASSERT_EQ(4, result.playerCount);
    SetRole(false, false);
    for (const double row : {0.0, 3.0}) {
        const std::string logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 1, [&] {
            gametest::Raise(asking.fx, "REPORT_PLAYER",
                            gametest::NewObject(asking.fx, {{"id", gametest::Number(row)}}));
        });
        ASSERT_NE(std::string::npos, logged.find("Sending Report player")) << row;
        BufferStream buffer(BufferStream::kRead, WorldSynchronizer::kMessageBufferSize,
                            WorldSynchronizer::s_messageBuffer);
        DataStream in(&buffer, 0);
        EXPECT_EQ(WorldSynchronizer::kReportPlayer, in.ReadU8());
        const GameObject* reported = sync.GetPlayer(result.entries[static_cast<std::int32_t>(row)].slot);
        EXPECT_EQ(sync.GetNetworkId(reported), in.ReadInt()) << row;
    }
    for (const double row : {-1.0, 4.0, 12.0, 1e30}) {
        const std::string logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 1, [&] {
            gametest::Raise(asking.fx, "REPORT_PLAYER",
                            gametest::NewObject(asking.fx, {{"id", gametest::Number(row)}}));
        });
        EXPECT_EQ(std::string::npos, logged.find("Sending Report player")) << row;
    }
}

// A custom match's saved options reach the match: the server starts a new
// one; a client sends the settings to the server and, online, publishes
// the room's settings when no slot holds the match's host.
TEST_F(MatchLobbyMenu, SavedCustomOptionsReachTheMatch)
{
    MultiplayerMatchSettings& stored = GameSettings::GetInstance()->matchSettings;
    stored.customGame = true;
    const auto save = [&] {
        gametest::Raise(asking.fx, "CUSTOMMATCH_PRESETS_SAVE_OPTION",
                        gametest::NewObject(asking.fx, {{"modeID", gametest::Number(stored.gameMode)},
                                                        {"mapId", gametest::Number(0)}}));
    };
    SetRole(true, true);
    const std::string started = gametest::LoggedLines(AKLP_MULTIPLAYER, 1, save);
    EXPECT_NE(std::string::npos, started.find("NEW MATCH")) << started;
    EXPECT_EQ(std::string::npos, started.find("Sending settings to client id")) << started;

    SetRole(false, false);
    Application& app = *Application::s_instance;
    for (const bool online : {false, true}) {
        app.m_onlineServices.online = online;
        CallLog::Clear();
        const std::string logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 1, save);
        EXPECT_NE(std::string::npos, logged.find("Sending settings to client id 0")) << logged;
    }
    // A ranked match's settings stay where they are.
    stored.customGame = false;
    CallLog::Clear();
    const std::string ranked = gametest::LoggedLines(AKLP_MULTIPLAYER, 1, save);
    app.m_onlineServices.online = false;
    EXPECT_EQ(std::string::npos, ranked.find("Sending settings to client id"));
}

} // namespace match_lobby_test
