// The room browser's natives over the transport's device table: room ids
// from the hosts' addresses, the pages of ten with stale hosts dropped as
// the walk meets them, one room's settings, the join with its waiting menu,
// and the online matchmaking search; inside the level kit's in-game state
// with three multiplayer maps and named game modes.

#include "contentkit/LanguageWriter.h"
#include "contentkit/StoryWriter.h"
#include "menus/LocalRoom.h"
#include "menus/MenuManager.h"
#include "menus/RoomBrowserNatives.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/GameplayFixture.h"
#include "support/LanRooms.h"
#include "support/LanguagePacks.h"
#include "support/LogFilterScope.h"
#include "support/MemoryFilePlayer.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "support/ProgressionTables.h"
#include "support/HandedMovie.h"
#include "vantle/render/MenuFX.h"
#include "vantle/script/ASObject.h"

#include <cstring>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace room_browser_test {

using gametest::NativeCaller;
using gametest::Shown;
using gametest::QuietTransport;
using vantle::ASValue;

// Modes 0 to 9. Mode m takes its name from text 10 + m, so the highest text used is 19, the last
// entry of the twenty in the names pack.
constexpr std::int32_t kModes = 10;
constexpr std::int32_t kMenuMovie = 44;
// The worlds of the three multiplayer maps; a world no map has.
constexpr std::int32_t kWorlds[] = {900, 901, 902};
constexpr std::int32_t kNoMapWorld = 4242;
// The transport's clock in these tests. It is well above 10001, so the unsigned subtraction that
// makes a host stale cannot wrap below zero.
constexpr std::uint64_t kNow = 50000;

// Reads one member of a script object. A value that is no object, or a name the object lacks,
// leaves the returned value undefined instead of failing, so a missing member shows up in the
// comparison that follows.
ASValue Member(const ASValue& object, const std::string& name)
{
    ASValue value;
    if (vantle::ASObject* o = object.toObject())
        o->getMember(vantle::String(name.c_str()), &value);
    return value;
}

// The same for a numbered key of a list. A key that was not filled in comes back undefined, which
// Shown prints as "-"; the tests use that to find the end of a page.
ASValue At(const ASValue& list, std::int32_t k)
{
    ASValue value;
    if (vantle::ASObject* o = list.toObject())
        o->getMemberByKey(gametest::Number(k), &value);
    return value;
}

// Keys 0 to count - 1 of a list as shown values, joined with ",".
std::string Column(const ASValue& list, std::int32_t count)
{
    std::string text;
    for (std::int32_t k = 0; k < count; ++k)
        text += (k != 0 ? "," : "") + Shown(At(list, k));
    return text;
}

std::string Host(std::int32_t n) { return "10.0.0." + std::to_string(n); }

// The devices' addresses by slot, joined with ",".
std::string Slots(const QuietTransport& transport)
{
    std::string text;
    for (std::uint32_t i = 0; i < transport.GetDevicesCount(); ++i)
        text += (i != 0 ? "," : "") + transport.AddressOf(i);
    return text;
}

// The shared state of the room tests. Members are built in the order declared and destroyed in
// reverse, so the script caller goes before the kit, and the kit before the movie player whose
// runtime its objects use.
struct RoomBrowser : testing::Test
{
    // The story and language resources are put in place before the kit starts. The string table,
    // mode table and transport follow, because they need the running application or the resources.
    RoomBrowser()
    {
        std::vector<contentkit::ChapterSpec> maps;
        // Map i is named by text i and holds the single world 900 + i, so world 902 is map 2,
        // "Ridge".
        for (std::int32_t i = 0; i < 3; ++i) {
            contentkit::ChapterSpec map;
            map.nameId = i;
            map.worlds = {kWorlds[i]};
            maps.push_back(map);
        }
        // The single-player mission has worlds of its own, 100 and 101, which are neither a
        // multiplayer map's world nor kNoMapWorld.
        contentkit::ChapterSpec mission;
        mission.worlds = {100, 101};
        kit.resources.Set(Gameplay::kCampaignResource, contentkit::BuildStory(maps, {mission}));
        std::vector<std::pair<std::int32_t, std::string>> names = {{0, "Quarry"}, {1, "Harbour"}, {2, "Ridge"}};
        for (std::int32_t mode = 0; mode < kModes; ++mode)
            names.push_back({10 + mode, "Mode " + std::to_string(mode)});
        std::vector<contentkit::LanguagePack> packs = {gametest::SparseLanguagePack("names", 20, names)};
        // Packs are found by position. These three nearly empty ones fill places 1 to 3 so that P4
        // lands at 4, where the matchmaking error's text is looked up.
        for (int pack = 1; pack < 4; ++pack)
            packs.push_back(gametest::SparseLanguagePack(("P" + std::to_string(pack)).c_str(), 1, {}));
        // Entry 0xd5 is 213, so the pack is declared with 214 entries to make it the last valid
        // one.
        packs.push_back(gametest::SparseLanguagePack("P4", 0xd6, {{0xd5, "No network"}}));
        kit.resources.SetNamed(9000, "text_en_lang", contentkit::BuildLanguageFile(packs));
        // The map list is static and outlives a fixture. It is emptied here before the start and
        // again in the destructor, so worlds from one test do not carry over into another.
        WorldSynchronizer::s_mapWorldIds.clear();
        kit.Start();
        strings = std::make_unique<StringTable>();
        EXPECT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
        tables = std::make_unique<gametest::ProgressionTables>();
        std::vector<contentkit::GameModeSource> modes(kModes);
        for (std::int32_t mode = 0; mode < kModes; ++mode)
            modes[static_cast<std::size_t>(mode)].name = 10 + mode;
        tables->SetGameModes(modes);
        // The application's pointer is the one the natives use; the fixture keeps a second raw
        // pointer to the same object. Whoever deletes the transport must clear both, as the test
        // without a transport does.
        transport = new QuietTransport();
        kit.app->m_transport = transport;
        // With the clock at kNow, a host added with the time kNow has age zero and counts as
        // fresh.
        transport->clock.now = kNow;
    }
    ~RoomBrowser() override { WorldSynchronizer::s_mapWorldIds.clear(); }

    // Fresh hosts 10.0.0.1 to 10.0.0.count on map 0 in mode 1.
    void Hosts(std::int32_t count)
    {
        // After the address and name come the mode, the players present, the most players, the
        // world and the time the host was last heard.
        for (std::int32_t n = 1; n <= count; ++n)
            transport->AddHost(Host(n).c_str(), "host", 1, 2, 8, kWorlds[0], kNow);
    }
    static std::string Id(const char* dotted)
    {
        // Only the address is filled in, and the id comes from the code under test. The
        // LocalRoomId test checks the numbers themselves, so the other tests can compare ids
        // without spelling them out.
        CommsDevice device;
        brum::platform::MakeSocketAddress(dotted, 0, device.m_address);
        return LocalRoom::Id(device);
    }
    // A page: the answer, and the five lists.
    struct Page
    {
        ASValue answer;
        ASValue modes, players, maxPlayers, maps, ids;
    };
    // Every host still in the table answered in between.
    Page List(std::int64_t page, const std::string& selected = "")
    {
        // The pointer is null once a test has removed the transport. Otherwise each host is marked
        // as having answered, so that the listing does not drop it as silent.
        if (transport != nullptr)
            transport->AllAnswered();
        return ListAsIs(page, selected);
    }
    // Lists without marking the hosts first, for a test that sets the answered marks itself.
    Page ListAsIs(std::int64_t page, const std::string& selected)
    {
        // The native fills lists handed to it by the caller, so five empty script objects are made
        // first. The answer starts undefined and is replaced by what the call returns.
        Page p{ASValue(), caller.Object(), caller.Object(), caller.Object(), caller.Object(), caller.Object()};
        // The order of the arguments is the native's own: modes, players, most players, maps, ids,
        // then page and selected id. Swapping two lists would still run but put the columns under
        // the wrong names.
        p.answer = caller.Call(NativeGetRoomList, {p.modes, p.players, p.maxPlayers, p.maps, p.ids,
                                                   gametest::Number(static_cast<double>(page)),
                                                   gametest::Text(selected.c_str())});
        return p;
    }
    // Discovery broadcasts sent since the last look.
    // The discovery requests sent to the broadcast address (each search
    // also asks this machine).
    std::size_t Broadcasts()
    {
        CWlanIPhone::SocketAddress broadcast{};
        brum::platform::MakeSocketAddress(transport->GetBroadcastAddress(), transport->m_port, broadcast);
        std::size_t count = 0;
        // Both tests are needed: the request to this machine has the same size but another
        // address, and other messages differ in size.
        for (const QuietTransport::Sent& sent : transport->sent)
            count += sent.bytes.size() == CWlanIPhone::kDiscoveryRequestSize && sent.to == broadcast ? 1 : 0;
        // The whole record is emptied, not just the counted requests, so a later check of sent
        // messages starts from nothing.
        transport->sent.clear();
        return count;
    }

    // Declared first, so the filter is in force before the kit starts and is lifted after
    // everything else has been torn down.
    gametest::LogFilterScope filters{false, 0};
    // The movie player's runtime, before every script object of the test.
    gametest::MemoryFilePlayer files;
    gametest::GameplayKit kit;
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<gametest::ProgressionTables> tables;
    // Not owned through this pointer; the application holds the same transport.
    QuietTransport* transport = nullptr;
    NativeCaller caller;
};

TEST(LocalRoomId, IsTheAddressBytesReadAsALittleEndianSignedNumber)
{
    const struct
    {
        const char* address;
        const char* id;
    } cases[] = {
        {"192.168.1.10", "167880896"},
        {"10.0.0.200", "-939524086"},
        {"0.0.0.0", "0"},
        {"255.255.255.255", "-1"},
        {"127.0.0.1", "16777343"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.id, RoomBrowser::Id(c.address)) << c.address;
}

// The limit counts bytes, not characters. One "a" and six two-byte characters make 13 bytes; a cut
// at 12 would split the sixth, so five are kept and 11 bytes remain.
TEST(LocalRoomHostName, IsCutToTwelveBytesOnACharacterAndNeverReadPastItsField)
{
    const struct
    {
        std::string name;
        std::string shown;
    } cases[] = {
        {"abcdefghijklmnopqrst", "abcdefghijkl"},
        {"short", "short"},
        // Two-byte characters: six fit; one byte more would split the
        // seventh, which goes whole.
        {"\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85", "\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85"},
        {"a\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85", "a\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CommsDevice device;
        // The extra byte copies the terminator, so the name ends where the case says.
        std::memcpy(device.m_name, c.name.c_str(), c.name.size() + 1);
        EXPECT_EQ(c.shown, LocalRoom::HostName(device)) << c.name;
    }
    // A name field without its terminator.
    CommsDevice full;
    // With no zero anywhere in the field, a reader that looked for the terminator first would run
    // on into the next member. The expected answer is still twelve characters.
    std::memset(full.m_name, 'x', sizeof(full.m_name));
    EXPECT_EQ(std::string(12, 'x'), LocalRoom::HostName(full));
}

// Pages count from 0 and hold ten rooms, so eleven hosts fill page 0 and leave one for page 1.
// NativeGetMoreRooms answers the page to show next, and 0 when there is none after the given one.
TEST_F(RoomBrowser, ElevenRoomsMakeTwoPagesAndTheLastPageLeadsBackToTheFirst)
{
    Hosts(11);
    const Page first = List(0);
    EXPECT_EQ("true", Shown(Member(first.answer, "IsMoreRoomAvailable")));
    EXPECT_EQ(Id("10.0.0.10"), Shown(At(first.ids, 9)));
    // Key 10 would be an eleventh row; the room is reported through IsMoreRoomAvailable instead of
    // being listed.
    EXPECT_EQ("-", Shown(At(first.ids, 10)));
    EXPECT_EQ("1,1,1,1,1,1,1,1,1,1", Column(first.modes, 10));
    EXPECT_EQ("Quarry", Shown(At(first.maps, 0)));
    EXPECT_EQ("1", Shown(caller.Call(NativeGetMoreRooms, {gametest::Number(0)})));

    const Page second = List(1, Id("10.0.0.11"));
    EXPECT_EQ(Id("10.0.0.11"), Shown(At(second.ids, 0)));
    EXPECT_EQ("2,-", Column(second.players, 2)) << "the page's only room";
    EXPECT_EQ("0", Shown(Member(second.answer, "RoomIndex")));
    EXPECT_EQ("0", Shown(caller.Call(NativeGetMoreRooms, {gametest::Number(1)})));
    // Two lists were asked for so far. The calls to NativeGetMoreRooms in between add no
    // broadcast.
    EXPECT_EQ(2u, Broadcasts()) << "one discovery broadcast per list";

    // Slot 10 is the eleventh host. Exactly ten rooms fill the first page with nothing after it,
    // so this is the boundary where "more" must turn false.
    transport->RemoveDevice(10);
    const Page ten = List(0);
    EXPECT_EQ(Id("10.0.0.10"), Shown(At(ten.ids, 9)));
    EXPECT_EQ("false", Shown(Member(ten.answer, "IsMoreRoomAvailable")));
    EXPECT_EQ("0", Shown(caller.Call(NativeGetMoreRooms, {gametest::Number(0)})));
}

// An age of exactly 10000 is still fresh and 10001 is stale; a time ahead of the clock is treated
// as stale too. The rooms kept stay in table order, with no gaps in the page.
TEST_F(RoomBrowser, AStaleHostIsDroppedAndTheNextFreshOneTakesItsPlace)
{
    transport->AddHost("10.0.0.1", "edge", 1, 0, 8, kWorlds[1], kNow - 10000);
    transport->AddHost("10.0.0.2", "stale", 1, 3, 8, kWorlds[1], kNow - 10001);
    transport->AddHost("10.0.0.3", "next", 8, 3, 6, kNoMapWorld, kNow);
    transport->AddHost("10.0.0.4", "ahead", 1, 3, 8, kWorlds[2], kNow + 1);
    // A host that did not answer since the last pass goes in the compaction.
    const std::int32_t silent = transport->AddHost("10.0.0.5", "silent", 1, 3, 8, kWorlds[2], kNow);

    transport->AllAnswered();
    // Set after AllAnswered, which would mark this host again; for the same reason the page is
    // read with ListAsIs. The silent host is still listed this once but is gone from the table
    // afterwards.
    transport->m_seen[silent] = false;
    const Page page = ListAsIs(0, Id("10.0.0.3"));
    EXPECT_EQ(Id("10.0.0.1") + "," + Id("10.0.0.3") + "," + Id("10.0.0.5") + ",-", Column(page.ids, 4));
    EXPECT_EQ("1,3,3", Column(page.players, 3)) << "a host counting no player counts itself";
    EXPECT_EQ("8,6,8", Column(page.maxPlayers, 3));
    EXPECT_EQ("Harbour,,Ridge", Column(page.maps, 3)) << "a world no map has shows no name";
    EXPECT_EQ("1", Shown(Member(page.answer, "RoomIndex")));
    EXPECT_EQ("10.0.0.1,10.0.0.3", Slots(*transport)) << "stale, future and silent hosts are gone";

    EXPECT_EQ("0", Shown(Member(List(0, "12345").answer, "RoomIndex"))) << "no room has the id";
}

// The extreme pages matter because page times ten does not fit in 32 bits: INT32_MAX would need
// 21474836470. They must give an empty page, not wrap round to a valid slot.
TEST_F(RoomBrowser, PagesBeforeOrFarPastTheTableListNothing)
{
    Hosts(3);
    for (const std::int64_t page : {std::int64_t{-1}, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}}) {
        const Page p = List(page);
        EXPECT_EQ("-", Shown(At(p.ids, 0))) << page;
        EXPECT_EQ("false", Shown(Member(p.answer, "IsMoreRoomAvailable"))) << page;
    }
    EXPECT_EQ("0", Shown(caller.Call(NativeGetMoreRooms, {gametest::Number(INT32_MAX)})));
    EXPECT_EQ("0", Shown(caller.Call(NativeGetMoreRooms, {gametest::Number(-3)})));
    // The out-of-range pages left the fresh hosts in the table.
    EXPECT_EQ(3u, transport->GetDevicesCount());
}

// Three cases: a room on a known map, a room on an unknown world, which has an empty map name and
// index -1, and an id no host has, which has map index 0 and one player.
TEST_F(RoomBrowser, ARoomsDetailShowsItsHostAndRulesAndAnUnknownIdTheNeutralRoom)
{
    transport->AddHost("10.0.0.1", "abcdefghijklmnopqrst", 8, 0, 6, kWorlds[2], kNow);
    // Set on the first host alone. The expected details of the two hosts differ in both aimAssist
    // and militarySupport.
    transport->GetDevice(0)->m_matchSettings.ruleFlag3 = true;
    transport->AddHost("10.0.0.2", "lost", 3, 4, 12, kNoMapWorld, kNow);
    // Joins the members as "name=value " in a fixed order. The space after the last one is why the
    // expected strings end in a space.
    const auto detail = [&](const std::string& id) {
        const ASValue answer = caller.Call(NativeGetRoomDetail, {gametest::Text(id.c_str())});
        std::string text;
        for (const char* name :
             {"hostName", "mode", "map", "mapIndex", "numPlayers", "maxPlayers", "aimAssist", "militarySupport"})
            text += std::string(name) + "=" + Shown(Member(answer, name)) + " ";
        return text;
    };
    EXPECT_EQ("hostName=abcdefghijkl mode=Mode 8 map=Ridge mapIndex=2 numPlayers=1 maxPlayers=6 aimAssist=true "
              "militarySupport=false ",
              detail(Id("10.0.0.1")));
    EXPECT_EQ("hostName=lost mode=Mode 3 map= mapIndex=-1 numPlayers=4 maxPlayers=12 aimAssist=false "
              "militarySupport=true ",
              detail(Id("10.0.0.2")));
    EXPECT_EQ("hostName= mode= map= mapIndex=0 numPlayers=1 maxPlayers=12 aimAssist=true militarySupport=true ",
              detail("1"));
}

TEST_F(RoomBrowser, WithoutATransportTheListMakesAClientOneAndTheOthersAnswerNothing)
{
    // The application's pointer is cleared so the natives see no transport, and the fixture's so
    // that List does not touch the deleted object.
    delete kit.app->m_transport;
    kit.app->m_transport = nullptr;
    transport = nullptr;
    EXPECT_TRUE(caller.Call(NativeGetMoreRooms, {gametest::Number(0)}).isUndefined());
    EXPECT_TRUE(caller.Call(NativeGetRoomDetail, {gametest::Text("1")}).isUndefined());
    // Joining must not create a transport as a side effect; only the list does that, further down.
    caller.Call(NativeJoinRoom, {gametest::Text("1")});
    EXPECT_EQ(nullptr, kit.app->m_transport);

    // The new transport knows no hosts yet, so the page is empty and the selected row falls back
    // to 0.
    const Page page = List(0);
    ASSERT_NE(nullptr, kit.app->m_transport);
    EXPECT_FALSE(kit.app->m_transport->IsServer());
    EXPECT_EQ(Comms::COMMS_MODE_LOCAL, kit.app->m_transport->m_mode);
    EXPECT_EQ("false", Shown(Member(page.answer, "IsMoreRoomAvailable")));
    EXPECT_EQ("0", Shown(Member(page.answer, "RoomIndex")));
}

// The waiting menu's movie: a menu movie on a stack of its own, handed to
// the kit's menu host.
struct RoomJoin : RoomBrowser
{
    static gametest::MenuTestMovieSpec Spec()
    {
        // The waiting menu gets two labelled states, so the test can tell that joining chose
        // "ClientConnecting" and not "ServerFull".
        gametest::MenuTestMovieSpec spec{{"menu_main", "menu_multiplayerwaiting"}, {}, {}};
        spec.stateLabels["menu_multiplayerwaiting"] = {"ClientConnecting", "ServerFull"};
        return spec;
    }
    RoomJoin()
    {
        // The built movie must be in the player's file table before the load asks for it by name.
        files.Host().files["waiting.swf"] = gametest::BuildMenuTestMovie(Spec());
        fx.load("waiting.swf", nullptr);
        MenuManager& menus = *MenuManager::GetInstance();
        MenuManager::Movie& entry = menus.m_movies[kMenuMovie];
        gametest::HandMovie(entry, fx);
        entry.menuMovie = &fx;
        // Each menu of the movie needs a state under the same name and movie key, so that a push
        // can be matched to it.
        for (const char* name : {"menu_main", "menu_multiplayerwaiting"})
            menus.AddState(new MenuBase(name), kMenuMovie);
        fx.pushMenu("menu_main");
    }
    ~RoomJoin() override
    {
        // The manager's entry points at fx, a member that is destroyed right after this body. The
        // stack is cleared first while the entry still exists, then the entry is removed so no
        // pointer to fx stays behind.
        fx.clearStack();
        MenuManager::GetInstance()->m_movies.erase(kMenuMovie);
    }
    std::string Top() const
    {
        // The stack may be empty; "(none)" then makes a failed comparison readable.
        const vantle::MenuFX::State* top = fx.getTopState();
        return top != nullptr ? top->name.c_str() : "(none)";
    }

    vantle::MenuFX fx;
};

TEST_F(RoomJoin, JoiningMovesTheRoomToTheFrontConnectsAndShowsTheWaitingMenu)
{
    Hosts(4);
    // The list's discovery leaves the transport searching.
    List(0);
    // Drops the discovery messages of the list, so that the count further down covers the join
    // alone.
    transport->sent.clear();
    caller.Call(NativeJoinRoom, {gametest::Text("99")});
    EXPECT_EQ(0u, transport->sent.size()) << "no room has the id";
    EXPECT_EQ("menu_main", Top());

    caller.Call(NativeJoinRoom, {gametest::Text(Id(Host(4).c_str()).c_str())});
    // The joined host swaps places with the one in slot 0; the others do not shift. Slots found
    // before a join may therefore name another host after it.
    EXPECT_EQ("10.0.0.4,10.0.0.2,10.0.0.3,10.0.0.1", Slots(*transport));
    ASSERT_EQ(1u, transport->sent.size());
    EXPECT_EQ(transport->GetDevice(0)->m_address, transport->sent[0].to) << "the connection goes to the host";
    EXPECT_TRUE(transport->IsDeviceConnected(0));
    EXPECT_EQ("menu_multiplayerwaiting", Top());
    const vantle::CharacterHandle waiting = fx.find("menu_multiplayerwaiting");
    EXPECT_EQ(waiting.getLabelFrame("ClientConnecting"), waiting.getCurrentFrame());
}

// The error's text is entry 0xd5 of language pack 4. The recorder is set on the movie before the
// search is asked for, because the refusal is answered during the call.
TEST_F(RoomBrowser, AMatchmakingSearchTheLobbyRefusesShowsTheMenusError)
{
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    movie.HandTo(*MenuManager::GetInstance(), kMenuMovie);
    MenuManager::GetInstance()->m_currentMovie = kMenuMovie;
    gametest::AnswerRecorder errors{&movie.fx, {"ON_ERROR"}};
    caller.Call(NativeFindGame);
    EXPECT_EQ((std::vector<std::string>{"ON_ERROR data=false errorID=-1 errorMSG=No network success=false"}),
              errors.Lines());
    // The movie is local to this test, so the manager must let go of it before it is destroyed.
    MenuManager::GetInstance()->m_movies.erase(kMenuMovie);
}

} // namespace room_browser_test
