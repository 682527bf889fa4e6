// The custom games' screens: the list of the local network's and the
// lobby's custom rooms (asked for, and pushed when an online listing
// arrives), and the setup's lists of maps, game modes and one mode's rule
// options; raised on a component movie over the level kit's in-game state
// with five multiplayer maps (the fourth hidden), named game modes and a
// custom-match option table.

#include "contentkit/LanguageWriter.h"
#include "contentkit/StoryWriter.h"
#include "menus/ASEvents.h"
#include "menus/CustomGameRoom.h"
#include "menus/LocalRoom.h"
#include "menus/MenuManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "online/OnlineServicesManager.h"
#include "profile/PlayerProfileBase.h"
#include "progression/MatchHistory.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/EnvScope.h"
#include "support/FakeTimer.h"
#include "support/GameplayFixture.h"
#include "support/LanRooms.h"
#include "support/LanguagePacks.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/ScriptJson.h"
#include "support/UdpLink.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace custom_games_test {

using gametest::QuietTransport;

// Text ids are laid out around this count: maps take 0 to 4, mode names 10 to 19, descriptions 20
// to 29 and options 40 to 47. More than ten modes would make a mode's name share its id with a
// description.
constexpr std::int32_t kModes = 10;
constexpr std::int32_t kMenuMovie = 45;
constexpr std::int32_t kMaps = 5;
constexpr std::int32_t kHiddenMap = 3;
// Map i has world 900 + i, so a host in world 902 is shown on Map 2.
constexpr std::int32_t kFirstWorld = 900;
// Belongs to none of the maps, so its room shows an empty map name and no image.
constexpr std::int32_t kNoMapWorld = 4242;
// Hosts are dated against this time: one last heard at kNow - 10000 is still listed, one at kNow -
// 10001 is not. It is well above 10000, so a host dated 0 counts as stale wherever 0 is read as a
// time.
constexpr std::uint64_t kNow = 50000;

// Each answer of the listened types as "TYPE <data as compact JSON>".
struct Heard
{
    // Each listener carries this object's address as its user data, so the object must stay where
    // it is until the destructor has removed them.
    Heard(vantle::RenderFX& movie, const std::vector<std::string>& types) : m_movie(movie), m_types(types)
    {
        for (const std::string& type : types)
            movie.getStageHandle().addEventListener(vantle::String(type.c_str()), &Heard::Listen, this, false, 0);
    }
    ~Heard()
    {
        for (const std::string& type : m_types)
            m_movie.getStageHandle().removeEventListener(vantle::String(type.c_str()), &Heard::Listen, false);
    }
    // A copy would share the movie but not the listeners, and its destructor would remove those of
    // the first object.
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    // The event system calls a plain function, so the recorder is recovered from the user data
    // given at registration.
    static void Listen(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<Heard*>(state.userData);
        vantle::ASValue data;
        vantle::ASValue success;
        state.event.getMember(vantle::String("data"), &data);
        state.event.getMember(vantle::String("success"), &success);
        self->lines.push_back(std::string(state.type.c_str()) + " " +
                              gametest::CompactJson(gametest::ScriptJson(data)));
        // One failure sticks for the recorder's whole life. A missing or non-boolean success
        // member counts as a failure, since toBool is reached only after isBool has passed.
        self->allSucceeded = self->allSucceeded && success.isBool() && success.toBool();
    }
    // Hands over the lines and leaves the list empty, so each check sees only the answers since
    // the previous one. The success flag is not reset.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
    // Also true when nothing was heard, so it means something only together with a check of the
    // lines.
    bool allSucceeded = true;

private:
    // Must outlive the recorder, whose destructor still reaches the movie's stage.
    vantle::RenderFX& m_movie;
    std::vector<std::string> m_types;
};

std::string Id(std::int32_t lastByte)
{
    CommsDevice device;
    brum::platform::MakeSocketAddress(("10.0.0." + std::to_string(lastByte)).c_str(), 0, device.m_address);
    return LocalRoom::Id(device);
}

// Builds a complete in-game state for each test: story, option table, texts, mode table, a quiet
// transport with a fixed clock, and a movie whose stage carries the game's listeners. Tests raise
// a request on that stage and read the answers from heard.
struct CustomGames : testing::Test
{
    CustomGames()
    {
        std::vector<contentkit::ChapterSpec> maps;
        for (std::int32_t i = 0; i < kMaps; ++i) {
            contentkit::ChapterSpec map;
            map.nameId = i;
            // The flagged map stays in the story, so the maps after it keep their indices: Map 4
            // is still listed with id 4.
            map.flag = i == kHiddenMap;
            map.worlds = {kFirstWorld + i};
            maps.push_back(map);
        }
        contentkit::ChapterSpec mission;
        mission.worlds = {100, 101};
        kit.resources.Set(Gameplay::kCampaignResource, contentkit::BuildStory(maps, {mission}));
        // The option table: a label text and an enabled flag per option;
        // option 4 is not offered.
        gametest::RecordBytes options;
        // The table starts with its count, then holds two words per option: option 2 is written as
        // 42, 1 and option 4 as 44, 0.
        options.Word(8);
        for (std::int32_t i = 0; i < 8; ++i)
            options.Word(40 + i).Word(i == 4 ? 0 : 1);
        kit.resources.Set(Gameplay::kPresetsResource, options.Get());
        std::vector<std::pair<std::int32_t, std::string>> names;
        for (std::int32_t i = 0; i < kMaps; ++i)
            names.push_back({i, "Map " + std::to_string(i)});
        for (std::int32_t mode = 0; mode < kModes; ++mode) {
            names.push_back({10 + mode, "Mode " + std::to_string(mode)});
            names.push_back({20 + mode, "About " + std::to_string(mode)});
        }
        for (std::int32_t i = 0; i < 8; ++i)
            names.push_back({40 + i, "Option " + std::to_string(i)});
        // The pack has 48 entries, ids 0 to 47, so the label of option 7 (40 + 7) is the last that
        // fits. Ids without a name, such as 5 to 9, are left out of the sparse list.
        kit.resources.SetNamed(9000, "text_en_lang",
                               contentkit::BuildLanguageFile({gametest::SparseLanguagePack("names", 48, names)}));
        // This list is static and outlives a fixture, so it is emptied here before the start and
        // again in the destructor, to keep one test's worlds out of the next.
        WorldSynchronizer::s_mapWorldIds.clear();
        kit.Start();
        strings = std::make_unique<StringTable>();
        EXPECT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
        tables = std::make_unique<gametest::ProgressionTables>();
        std::vector<contentkit::GameModeSource> modes(kModes);
        for (std::int32_t mode = 0; mode < kModes; ++mode) {
            contentkit::GameModeSource& source = modes[static_cast<std::size_t>(mode)];
            source.name = 10 + mode;
            source.description = 20 + mode;
            // Mode 5 alone is unlisted; the mode list must skip it without renumbering modes 6 to
            // 9.
            source.isListed = mode == 5 ? 0 : 1;
        }
        // Mode 1's rules: an on/off choice, off alone, three values with
        // the middle one the default, a default the values lack, the
        // option that is not offered, no values, and the online two.
        modes[1].ruleDefaults = {1, 0, 10, 9, 0, 0, 1, 0};
        // The answer's selected is the default's position among the values. Option 2's default 10
        // is at position 1 of 5, 10, 15; option 3's default 9 is not in 7, 8, so position 0 is
        // selected; option 5 has no values and also reports 0.
        modes[1].ruleOptions = {{0, 1}, {0}, {5, 10, 15}, {7, 8}, {0, 1}, {}, {0, 1}, {3}};
        tables->SetGameModes(modes);
        // The application holds this transport and the fixture only keeps a second pointer to it,
        // which it does not delete. A test that destroys the application's transport must clear
        // this pointer as well.
        transport = new QuietTransport();
        kit.app->m_transport = transport;
        transport->clock.now = kNow;
        movie.HandTo(*MenuManager::GetInstance(), kMenuMovie);
        MenuManager::GetInstance()->m_currentMovie = kMenuMovie;
        // Connects the game's request handlers to this movie's stage; without them the raised
        // events would get no answer.
        ASEvents::AddStageListeners(movie.fx);
    }
    ~CustomGames() override
    {
        // A test may have pointed this at an object on its own stack, which is gone by now, so it
        // is cleared before the kit is torn down.
        kit.gameplay->m_synchronizer = nullptr;
        // The movie belongs to the fixture and is destroyed after this body, so the manager must
        // give up its entry first.
        MenuManager::GetInstance()->m_movies.erase(kMenuMovie);
        WorldSynchronizer::s_mapWorldIds.clear();
    }

    void Raise(const char* type, const std::vector<std::pair<std::string, vantle::ASValue>>& data = {})
    {
        gametest::Raise(movie.fx, type, gametest::NewObject(movie.fx, data));
    }
    // The profile's newest match on a map in a mode.
    void PlayedLast(std::int32_t map, std::int32_t mode)
    {
        PlayerProfileBase* profile = GameSettings::GetInstance()->GetProfile();
        ASSERT_NE(nullptr, profile);
        // The profile is validated before its history is written. The match goes into record 2
        // rather than the first, so a lookup that simply took record 0 would miss it. The
        // assertion above ends only this helper when it fails, not the calling test.
        profile->ValidateProfile();
        MatchHistoryRecord* record = profile->GetMatchHistory()->GetRecord(2);
        record->header.date = 1700000000;
        record->header.mapIndex = static_cast<std::uint32_t>(map);
        record->header.gameMode = static_cast<std::uint32_t>(mode);
    }

    // Declared first, so the filter is in place before the kit is built and lasts until everything
    // below is destroyed.
    gametest::LogFilterScope filters{false, 0};
    gametest::GameplayKit kit;
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<gametest::ProgressionTables> tables;
    QuietTransport* transport = nullptr;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    // Declared after the movie because it registers on the movie's stage, and being destroyed
    // first it can still remove its listeners there.
    Heard heard{movie.fx, {"CUSTOM_GAMES_READY", "ALL_MPMAPS_READY", "ALL_GAME_MODES_READY",
                           "CUSTOMMATCH_PRESETS_READY"}};
};

// Expected JSON of one local room, with keys in alphabetical order as the compact text prints
// them. The closing brace is left to the caller, because requested rooms end with a voice member
// and pushed ones do not. A negative image leaves that member out.
std::string LocalRoomJson(const char* mode, int players, int max, const char* map, int image, const char* host,
                          bool support, const std::string& id)
{
    std::string text = std::string("{\"aim\":false,\"hostName\":\"") + host + "\",\"id\":\"" + id + "\"";
    if (image >= 0)
        text += ",\"image\":" + std::to_string(image);
    text += std::string(",\"map\":\"") + map + "\",\"maxPlayers\":" + std::to_string(max) +
            ",\"maxScore\":10,\"mode\":\"" + mode + "\",\"players\":" + std::to_string(players) +
            ",\"support\":" + (support ? "true" : "false") + ",\"timeLimit\":5";
    return text;
}

// The hosts cover one rule each: full, exactly at the age limit, one past it, unknown world with a
// long name, never heard, and not answering. Listed rooms close the gaps left by the omitted ones.
TEST_F(CustomGames, TheScreensRequestListsTheLocalRoomsThatAreNeitherFullNorStale)
{
    transport->AddHost("10.0.0.1", "full", 1, 4, 4, kFirstWorld, kNow);
    transport->AddHost("10.0.0.2", "edge", 1, 0, 8, kFirstWorld + 2, kNow - 10000);
    transport->AddHost("10.0.0.3", "stale", 1, 2, 8, kFirstWorld, kNow - 10001);
    transport->AddHost("10.0.0.4", "abcdefghijklmnop", 8, 3, 6, kNoMapWorld, kNow);
    transport->AddHost("10.0.0.5", "never", 2, 3, 6, kFirstWorld + 1, 0);
    const std::int32_t silent = transport->AddHost("10.0.0.6", "silent", 2, 3, 6, kFirstWorld + 1, kNow);
    transport->AllAnswered();
    // Done after AllAnswered so that this host alone counts as silent. It still appears in the
    // answer below, yet the same request has dropped it from the devices by the end.
    transport->m_seen[silent] = false;

    Raise("ASK_FOR_CUSTOM_GAMES", {{"id", gametest::Number(std::stod(Id(4)))}});
    const std::string voice = ",\"voice\":true}";
    EXPECT_EQ((std::vector<std::string>{
                  "CUSTOM_GAMES_READY {\"rooms\":[" +
                  LocalRoomJson("Mode 1", 1, 8, "Map 2", 2, "edge", true, Id(2)) + voice + "," +
                  LocalRoomJson("Mode 8", 3, 6, "", -1, "abcdefghijkl", false, Id(4)) + voice + "," +
                  LocalRoomJson("Mode 2", 3, 6, "Map 1", 1, "never", true, Id(5)) + voice + "," +
                  LocalRoomJson("Mode 2", 3, 6, "Map 1", 1, "silent", true, Id(6)) + voice +
                  "],\"selected\":1}"}),
              heard.Take());
    EXPECT_TRUE(heard.allSucceeded);
    ASSERT_FALSE(transport->sent.empty());
    EXPECT_EQ(CWlanIPhone::kDiscoveryRequestSize, transport->sent[0].bytes.size()) << "a discovery broadcast";
    EXPECT_EQ(4u, transport->GetDevicesCount()) << "the stale and the silent hosts are gone";

    // An id that is no number selects nothing.
    transport->AllAnswered();
    Raise("ASK_FOR_CUSTOM_GAMES", {{"id", gametest::Text("ten")}});
    const std::vector<std::string> lines = heard.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("\"selected\":-1")) << lines[0];
}

// Differs from the screen's request in two rules: the 4 of 4 room is kept, and a host dated 0 is
// 50000 old and dropped instead of listed. A push names no room, so nothing is selected. Map 0
// comes without an image member.
TEST_F(CustomGames, ThePushedLocalListKeepsFullRoomsAndTakesANeverHeardHostAsStale)
{
    transport->AddHost("10.0.0.1", "full", 1, 4, 4, kFirstWorld, kNow);
    transport->AddHost("10.0.0.2", "never", 1, 2, 8, kFirstWorld, 0);
    transport->AllAnswered();
    sendCustomGamesReady();
    EXPECT_EQ((std::vector<std::string>{"CUSTOM_GAMES_READY {\"rooms\":[" +
                                        LocalRoomJson("Mode 1", 4, 4, "Map 0", -1, "full", true, Id(1)) +
                                        "}],\"selected\":-1}"}),
              heard.Take());
    EXPECT_EQ(1u, transport->GetDevicesCount());
}

TEST_F(CustomGames, OnlineTheRequestWaitsForTheListingAndTheListIsPushedWhenItArrives)
{
    // The application's pointer and the fixture's are both cleared, since both referred to the
    // deleted transport. The null also lets the test see whether the request makes a new one.
    delete kit.app->m_transport;
    kit.app->m_transport = nullptr;
    transport = nullptr;
    OnlineServicesManager& online = kit.app->m_onlineServices;
    online.online = true;
    Raise("ASK_FOR_CUSTOM_GAMES", {{"id", gametest::Number(3)}});
    EXPECT_TRUE(heard.Take().empty()) << "the list follows the lobby's answer";
    EXPECT_EQ(OnlineServicesManager::OSMS_LIST_ROOMS, online.GetState());
    EXPECT_EQ(nullptr, kit.app->m_transport) << "online, no local transport is made";

    // This lobby has no listing to wait for: the list goes out empty.
    online.Update(16);
    // The requested id 3 matches no room in an empty list, so selected is -1.
    EXPECT_EQ((std::vector<std::string>{"CUSTOM_GAMES_READY {\"rooms\":[],\"selected\":-1}"}), heard.Take());
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGGED_IN, online.GetState());
}

// A game created on the local network after the player has browsed the
// list (whose search made a client transport) is hosted: the creator's
// transport is a server that advertises the created game, and a second
// player's transport finds it, proves the match secret and joins.
TEST_F(CustomGames, AGameCreatedAfterBrowsingTheListIsHostedAndAPlayerJoinsIt)
{
    // The local network on loopback, a port of the system's choice, and the
    // secret that the joining player knows too.
    struct LocalNetwork
    {
        // The members below are initialised before this body runs, so probe already holds the
        // earlier function when the network is reported as up.
        LocalNetwork()
        {
            const std::string secret = gametest::kUdpTestSecret;
            Comms::SetLocalMatchSecret(std::vector<std::uint8_t>(secret.begin(), secret.end()));
            Application::s_networkProbe = [] { return true; };
        }
        // This body runs before the members are destroyed, so the host is gone while the clock it
        // points to and the port and broadcast variables still exist.
        ~LocalNetwork()
        {
            Application::s_instance->DestroyComms();
            Application::s_networkProbe = probe;
            Comms::SetLocalMatchSecret({});
        }
        bool (*probe)() = Application::s_networkProbe;
        gametest::EnvScope port{CWlanIPhone::kPortVariable, "0"};
        gametest::EnvScope broadcast{CWlanIPhone::kBroadcastVariable, "127.0.0.1"};
        // Both transports' clock, kept until the host is gone.
        gametest::FakeTimer clock;
    } network;
    // Removes the quiet transport so that the request has to make a real one under the loopback
    // settings.
    kit.app->DestroyComms();
    transport = nullptr;

    Raise("ASK_FOR_CUSTOM_GAMES", {{"id", gametest::Number(0)}});
    EXPECT_EQ((std::vector<std::string>{"CUSTOM_GAMES_READY {\"rooms\":[],\"selected\":-1}"}), heard.Take());
    ASSERT_NE(nullptr, kit.app->m_transport);
    EXPECT_FALSE(kit.app->m_transport->IsServer()) << "the list's search";

    MultiplayerMatchSettings& match = GameSettings::GetInstance()->matchSettings;
    // A value left from an earlier match; creating the game must set it back to 0, as checked
    // below.
    match.leadingValue = 7;
    Raise("CREATE_CUSTOM_GAME", {{"mapID", gametest::Number(1)}, {"modeID", gametest::Number(2)}});
    ASSERT_NE(nullptr, kit.app->m_transport);
    // Taken only after the creation, because the transport held now is the one that has to host.
    CWlanIPhone& host = *kit.app->m_transport;
    EXPECT_TRUE(host.IsServer());
    EXPECT_TRUE(host.m_connected);
    EXPECT_EQ(0, match.leadingValue);
    EXPECT_EQ(kFirstWorld + 1, kit.gameplay->m_currentWorldId);

    gametest::FakeTimer& clock = network.clock;
    clock.now = 10000;
    host.SetClock(&clock);
    gametest::UdpTransport joining;
    joining.SetClock(&clock);
    // The host's port was chosen by the system, so the joining side must learn it from the bound
    // socket before it starts.
    joining.m_port = host.GetBoundPort();
    joining.SetBroadcastAddress("127.0.0.1");
    joining.StartClient();
    joining.DiscoverServers();
    // Runs both ends in turn, moving the shared clock by 10 a round, until the condition holds. At
    // most 500 rounds, 5000 on the clock, so a failure ends the test instead of hanging it. The
    // last call also counts a success reached in the final round.
    const auto pump = [&](const auto& done) {
        for (int round = 0; round < 500 && !done(); ++round) {
            host.update();
            joining.update();
            clock.now += 10;
        }
        return done();
    };
    ASSERT_TRUE(pump([&] { return joining.GetDevicesCount() == 1; })) << "the host answers the search";
    // Only the low 24 bits of the advertised world id are compared; the masked-off top byte is not
    // part of this check.
    EXPECT_EQ(kFirstWorld + 1, joining.GetDevice(0)->m_matchSettings.worldId & 0xFFFFFF);
    EXPECT_EQ(2, joining.GetDevice(0)->m_matchSettings.gameMode);
    ASSERT_TRUE(joining.Connect(0));
    // The request is repeated on each check, as a datagram may be lost; -1 means that no id has
    // been given yet.
    EXPECT_TRUE(pump([&] {
        joining.RequestConnectionId();
        return joining.m_connectionId != -1;
    }));
    EXPECT_EQ(1u, host.GetConnectedDevicesCount());
}

// The second case mixes types: a number 1 for AutoAim shows true, the text "ten" for TimeLimit
// falls back to 0. Map index 1 gives an image, while 77 is out of range and leaves the room
// looking as if it had no WorldId at all.
TEST(CustomGameRoomOnline, AttributesWithoutValueShowTheirDefaultsAndAMapIndexIsChecked)
{
    gametest::GameplayKit kit;
    kit.Start();
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    struct Case
    {
        std::vector<std::pair<std::string, webmoor::CustomArgument>> attributes;
        std::string shown;
    } cases[] = {
        {{},
         "{\"aim\":false,\"hostName\":\"Ann\",\"id\":\"r1\",\"map\":\"\",\"maxPlayers\":8,\"maxScore\":0,"
         "\"mode\":\"\",\"players\":3,\"support\":false,\"timeLimit\":0,\"voice\":false}"},
        {{{"WorldId", webmoor::CustomArgument(1)},
          {"GameMode", webmoor::CustomArgument(99)},
          {"ScoreLimit", webmoor::CustomArgument(25)},
          {"TimeLimit", webmoor::CustomArgument(std::string("ten"))},
          {"VoiceChat", webmoor::CustomArgument(true)},
          {"AutoAim", webmoor::CustomArgument(1)},
          {"MilitarySupport", webmoor::CustomArgument(true)}},
         "{\"aim\":true,\"hostName\":\"Ann\",\"id\":\"r1\",\"image\":1,\"map\":\"\",\"maxPlayers\":8,"
         "\"maxScore\":25,\"mode\":\"ModeName\",\"players\":3,\"support\":true,\"timeLimit\":0,\"voice\":true}"},
        {{{"WorldId", webmoor::CustomArgument(77)}},
         "{\"aim\":false,\"hostName\":\"Ann\",\"id\":\"r1\",\"map\":\"\",\"maxPlayers\":8,\"maxScore\":0,"
         "\"mode\":\"\",\"players\":3,\"support\":false,\"timeLimit\":0,\"voice\":false}"},
    };
    for (const Case& c : cases) {
        CustomGameRoom::Online online;
        online.players = 3;
        online.capacity = 8;
        online.owner = "Ann";
        online.id = "r1";
        for (const auto& [name, value] : c.attributes)
            online.attributes.Add(name, value);
        auto* room = new vantle::ASObject(player.get());
        vantle::ASValue value;
        value.setObject(room);
        CustomGameRoom::FillOnline(*room, online);
        EXPECT_EQ(c.shown, gametest::CompactJson(gametest::ScriptJson(value)));
    }
}

// Unlike the local list, this one keeps every room's own index: the 2 of 2 room leaves a null at
// 1, and room2 stays at 2, which is also the returned selection.
TEST(CustomGameRoomOnline, AFullRoomLeavesItsIndexEmptyAndTheKeptIdIsSelected)
{
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    std::vector<CustomGameRoom::Online> rooms(3);
    for (std::size_t k = 0; k < rooms.size(); ++k) {
        rooms[k].players = 2;
        rooms[k].capacity = k == 1 ? 2 : 6;
        rooms[k].id = "room" + std::to_string(k);
    }
    vantle::ASArray* list = vantle::ASArray::create(player.get());
    vantle::ASValue value;
    value.setObject(list);
    EXPECT_EQ(2, CustomGameRoom::ListOnline(*list, player.get(), rooms, "room2"));
    const webmoor::Json::Value shown = gametest::ScriptJson(value);
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ("room0", shown[0]["id"].asString());
    EXPECT_TRUE(shown[1].isNull());
    EXPECT_EQ("room2", shown[2]["id"].asString());
    EXPECT_EQ(-1, CustomGameRoom::ListOnline(*list, player.get(), rooms, "room1")) << "a full room is not selected";
}

// Selected is an id, not a position in the items. After a match on hidden map 3 it is 3, although
// the item at position 3 is Map 4; mode 7 is likewise reported as 7 while it is the item at
// position 6.
TEST_F(CustomGames, TheMapAndModeListsSkipHiddenOnesAndPreselectTheLastMatch)
{
    Raise("ASK_FOR_ALL_MPMAPS");
    Raise("ASK_FOR_ALL_GAME_MODES");
    std::string modes;
    for (std::int32_t mode = 0; mode < kModes; ++mode)
        if (mode != 5)
            modes += std::string(modes.empty() ? "" : ",") + "{\"ID\":" + std::to_string(mode) +
                     ",\"description\":\"About " + std::to_string(mode) + "\",\"modeName\":\"Mode " +
                     std::to_string(mode) + "\"}";
    const std::string maps = "{\"id\":0,\"name\":\"Map 0\"},{\"id\":1,\"name\":\"Map 1\"},"
                             "{\"id\":2,\"name\":\"Map 2\"},{\"id\":4,\"name\":\"Map 4\"}";
    EXPECT_EQ((std::vector<std::string>{"ALL_MPMAPS_READY {\"items\":[" + maps + "],\"selected\":2}",
                                        "ALL_GAME_MODES_READY {\"items\":[" + modes + "],\"selected\":1}"}),
              heard.Take());

    PlayedLast(kHiddenMap, 7);
    Raise("ASK_FOR_ALL_MPMAPS");
    Raise("ASK_FOR_ALL_GAME_MODES");
    const std::vector<std::string> lines = heard.Take();
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("],\"selected\":3}")) << "even a hidden map: " << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find("],\"selected\":7}")) << lines[1];
    EXPECT_TRUE(heard.allSucceeded);
}

TEST_F(CustomGames, AModesOptionsOfferItsValuesWithTheDefaultSelected)
{
    const auto option = [](int id, const char* values, int selected) {
        return "{\"id\":" + std::to_string(id) + ",\"label\":\"Option " + std::to_string(id) +
               "\",\"selected\":" + std::to_string(selected) + ",\"value\":" + values + "}";
    };
    // Options 0, 1 and 6 show their values 0 and 1 as false and true; the other options' values
    // stay numbers. Option 4 is in none of the pieces because it is not offered.
    const std::string head = option(0, "[false,true]", 1) + "," + option(1, "[false]", 0) + ",";
    // Kept apart because this option is missing from the answer while a multiplayer game runs.
    const std::string playerLimit = option(2, "[5,10,15]", 1) + ",";
    const std::string tail = option(3, "[7,8]", 0) + "," + option(5, "[]", 0);
    const std::string online = "," + option(6, "[false,true]", 1) + "," + option(7, "[3]", 0);

    Raise("ASK_FOR_CUSTOMMATCH_PRESETS", {{"gameModeID", gametest::Number(1)}});
    EXPECT_EQ((std::vector<std::string>{"CUSTOMMATCH_PRESETS_READY [" + head + playerLimit + tail + "]"}),
              heard.Take());

    // While a multiplayer game runs the player limit stays; online the
    // online options join.
    WorldSynchronizer running;
    kit.gameplay->m_synchronizer = &running;
    kit.app->m_transport->m_mode = Comms::COMMS_MODE_ONLINE;
    Raise("ASK_FOR_CUSTOMMATCH_PRESETS", {{"gameModeID", gametest::Number(1)}});
    EXPECT_EQ((std::vector<std::string>{"CUSTOMMATCH_PRESETS_READY [" + head + tail + online + "]"}), heard.Take());
    // The synchronizer is a local of this test, so the pointer is cleared before it goes out of
    // scope.
    kit.gameplay->m_synchronizer = nullptr;

    // One below the range, one past the ten modes, and one too large for a 32-bit integer. Each
    // still gets a successful answer with an empty list, so the screen is not left waiting.
    for (const double unknown : {-1.0, 16.0, 1e12})
        Raise("ASK_FOR_CUSTOMMATCH_PRESETS", {{"gameModeID", gametest::Number(unknown)}});
    EXPECT_EQ((std::vector<std::string>(3, "CUSTOMMATCH_PRESETS_READY []")), heard.Take());
    EXPECT_TRUE(heard.allSucceeded);
}

} // namespace custom_games_test
