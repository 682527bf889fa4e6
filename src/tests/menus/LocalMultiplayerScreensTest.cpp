// The older movies' local multiplayer screens on a built movie of their
// states (start, search with its ten-row server list, waiting, local with
// its statistics panel, the in-game menu's panel) over the level kit's
// application and settings: the search's pacing on a real transport whose
// broadcasts a socket of the test's own receives, joining a row, hosting
// and starting, the server list's pages and rows, the match settings
// screen's variables, and the statistics panels.

#include "characters/Character.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/LinkProtocol.h"
#include "multiplayer/MatchState.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileLocal.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/EnvScope.h"
#include "support/FakeTimer.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/LevelKitCharacters.h"
#include "support/LocalMultiplayerMovie.h"
#include "support/LogFilterScope.h"
#include "support/MenuCommandStack.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/RecordingTransport.h"
#include "contentkit/LanguageWriter.h"
#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace localmultiplayerscreenstest {

using gametest::EnvScope;
using gametest::LocalMultiplayerSpec;
using gametest::ServerRowPath;

constexpr const char* kSearch = gametest::kServerSearchScreen;
constexpr const char* kList = gametest::kServerList;

// The multiplayer chapter's maps for one test.
class MapsScope
{
public:
    // The member initializer copies the current list before the body overwrites it, so m_old holds
    // the list to put back. Worlds are taken by value and moved, as the argument is needed no
    // longer.
    explicit MapsScope(std::vector<std::int32_t> worlds) : m_old(WorldSynchronizer::s_mapWorldIds)
    {
        WorldSynchronizer::s_mapWorldIds = std::move(worlds);
    }
    // The list is static and outlives the test, so the old one goes back even when an ASSERT ends
    // the test early.
    ~MapsScope() { WorldSynchronizer::s_mapWorldIds = m_old; }
    // Copying is off because a copy would write its own saved list back when it dies, perhaps
    // while the first scope is still in use.
    MapsScope(const MapsScope&) = delete;
    MapsScope& operator=(const MapsScope&) = delete;

private:
    std::vector<std::int32_t> m_old;
};

// Shared by the tests that drive the screens through movie commands. The constructor builds the
// kit and hands the command movie to the menu manager; a test then pushes a menu, sends commands
// with Send and reads the result from the movie, the settings or the transport. The accessors
// dereference the singletons without a check, so they are for use while the kit is up.
struct LocalMultiplayerScreens : testing::Test
{
    LocalMultiplayerScreens() : stack(LocalMultiplayerSpec())
    {
        kit.Start();
        stack.HandTo(menus(), kMovie);
        // Each state named by the spec gets a MenuBase of the same name, which is why Top can cast
        // the top state to MenuBase. The fixture keeps no pointer to these objects.
        for (const std::string& name : LocalMultiplayerSpec().states)
            menus().AddState(new MenuBase(name.c_str()), kMovie);
        // These three are static and would carry over from an earlier test, so each test starts
        // with them at 0.
        MenuBase::s_subMenuState = 0;
        MenuBase::s_counter = 0;
        MenuBase::s_timer = 0;
    }
    ~LocalMultiplayerScreens() override
    {
        // This body runs before the members are destroyed, so the transport goes and the movie is
        // taken back from the manager while both kit and stack still exist.
        app().DestroyComms();
        stack.Forget(menus(), kMovie);
    }

    // The number the command movie is registered under. A second movie handed to the manager needs
    // another one, as the in-game menus' 44 below.
    static constexpr std::int32_t kMovie = 43;
    static MenuManager& menus() { return *MenuManager::GetInstance(); }
    static Application& app() { return *Application::s_instance; }
    GameSettings& settings() { return *GameSettings::GetInstance(); }
    vantle::MenuFX& fx() { return stack.fx; }
    // The state on top as the movie's button sends the command to it.
    void Send(const char* command, const char* argument = "") { fx().onFSCommand(command, argument); }
    // The cast is unchecked and the result is dereferenced, so a menu must be on the stack;
    // TopName is the one that copes with an empty stack.
    MenuBase& Top() { return *static_cast<MenuBase*>(fx().getTopState()); }
    std::string TopName()
    {
        const vantle::MenuFX::State* top = fx().getTopState();
        // With an empty stack the caller gets a text that matches no menu name, so a comparison
        // fails readably and no null pointer is read.
        return top != nullptr ? top->name.c_str() : "(none)";
    }
    vantle::CharacterHandle Find(const std::string& path) { return fx().find(path.c_str()); }
    std::int32_t Frame(const std::string& path) { return Find(path).getCurrentFrame(); }
    std::int32_t LabelFrame(const std::string& path, const char* label) { return Find(path).getLabelFrame(label); }
    std::string Html(const std::string& path) { return Find(path).getHtmlText().c_str(); }
    vantle::ASValue Root(const char* name) { return fx().getRootMovieHandle().getMember(name); }
    void SetRoot(const char* name, const vantle::ASValue& value) { fx().getRootMovieHandle().setMember(name, value); }

    // A discovered server in the next slot of the transport's table.
    static CommsDevice* AddServer(Comms& transport, const std::string& name)
    {
        // The device is built with new and passed on by pointer, and the helper does not delete
        // it. Callers use the returned pointer to go on filling in the address or the match
        // settings after the device is in the table.
        auto* device = new CommsDevice();
        // The size limit cuts an overlong name to the field and keeps its terminating zero.
        std::snprintf(device->m_name, sizeof device->m_name, "%s", name.c_str());
        EXPECT_TRUE(transport.AddDevice(device, -1, false, false));
        return device;
    }
    // Puts a fresh recording transport in the application's slot after destroying the one that was
    // there. The returned reference is good only until the next call or the next DestroyComms, so
    // tests that loop take it anew in each round.
    gametest::RecordingTransport& Transport()
    {
        app().DestroyComms();
        auto* transport = new gametest::RecordingTransport(false);
        app().m_transport = transport;
        return *transport;
    }

    // Declared before the stack, so it is constructed first and destroyed last, and the command
    // movie goes while the application and the menus still exist.
    gametest::GameplayKit kit;
    gametest::MenuCommandStack stack;
};

// A socket of the test's own where the searches' broadcasts arrive.
struct Listener
{
    // Port 0 lets the system pick a free port, and the number it picked is then published through
    // the port variable. A Listener therefore has to exist before the search that should reach it.
    // Opening can fail without a word here, so tests assert on the open flag first.
    Listener()
    {
        open = socket.Open("127.0.0.1", 0, nullptr, nullptr);
        port = std::make_unique<EnvScope>(CWlanIPhone::kPortVariable, std::to_string(socket.GetLocalPort()));
    }
    // The datagrams arrived since the last call.
    std::vector<std::vector<std::uint8_t>> Take()
    {
        // Reads until Receive reports anything but Done, which empties the socket. Tests also call
        // this just to throw away earlier datagrams before they count new ones.
        std::vector<std::vector<std::uint8_t>> got;
        std::uint8_t buffer[2048];
        std::size_t size = 0;
        brum::platform::SocketAddress from{};
        while (socket.Receive(buffer, sizeof buffer, &size, &from, nullptr) == brum::platform::SocketStatus::Done)
            got.emplace_back(buffer, buffer + size);
        return got;
    }
    // Datagrams are told apart by size alone. The count drains the socket, other datagrams
    // included, so it covers only what came since the last Take or Discoveries; a second call
    // straight after gives 0.
    std::size_t Discoveries()
    {
        std::size_t count = 0;
        for (const auto& datagram : Take())
            count += datagram.size() == CWlanIPhone::kDiscoveryRequestSize ? 1 : 0;
        return count;
    }
    // The loopback address with the port the system chose. Given to a made-up device, it makes a
    // connection request to that device arrive at this socket.
    brum::platform::SocketAddress Address() const
    {
        brum::platform::SocketAddress address{};
        brum::platform::MakeSocketAddress("127.0.0.1", socket.GetLocalPort(), address);
        return address;
    }

    // The members are destroyed in reverse order, so both variable scopes end before the socket
    // they point to closes.
    brum::platform::UdpSocket socket;
    bool open = false;
    EnvScope broadcast{CWlanIPhone::kBroadcastVariable, "127.0.0.1"};
    // A pointer, unlike the broadcast scope above it, because its value is known only once the
    // socket is open.
    std::unique_ptr<EnvScope> port;
};

// The search command creates the client and resets the page, timer and countdown; each find
// command then broadcasts only if more than 250 ms have passed since the last one. s_counter
// counts the broadcasts down from 20, and reaching the end prunes the silent servers, rewrites the
// flag and starts again at 20.
TEST_F(LocalMultiplayerScreens, SearchBroadcastsAtMostEveryQuarterSecondAndPrunesEveryTwentieth)
{
    Listener listener;
    ASSERT_TRUE(listener.open);
    fx().pushMenu(kSearch);
    // Any page but 0 will do: it lets the check below see that a new search goes back to the first
    // page.
    Top().m_listPage = 3;
    Send("MPWFSearch");
    ASSERT_NE(nullptr, app().m_transport);
    CWlanIPhone& transport = *app().m_transport;
    EXPECT_FALSE(transport.IsServer());
    EXPECT_EQ(1u, listener.Discoveries()) << "the new client's one broadcast";
    EXPECT_EQ(0, Top().m_listPage);
    EXPECT_EQ(0, MenuBase::s_timer);
    EXPECT_EQ(20, MenuBase::s_counter);

    gametest::FakeTimer clock;
    // With the timer at 0 the elapsed time is 5000 ms, well over 250, so the first find command
    // broadcasts and stores 5000 as the time to measure from.
    clock.now = 5000;
    transport.SetClock(&clock);
    Send("MPWFFindServer");
    EXPECT_EQ(1u, listener.Discoveries()) << "at once: the timer is 0";
    EXPECT_EQ(5000, MenuBase::s_timer);
    clock.now = 5250;
    Send("MPWFFindServer");
    EXPECT_EQ(0u, listener.Discoveries()) << "250 ms is not more than 250";
    clock.now = 5251;
    Send("MPWFFindServer");
    // Sent at the same clock value as the one before, so 0 ms have passed and it adds neither a
    // datagram nor a step of the counter: two broadcasts so far, 20 down to 18.
    Send("MPWFFindServer");
    EXPECT_EQ(1u, listener.Discoveries());
    EXPECT_EQ(18, MenuBase::s_counter);

    // A server that stops answering goes at the 20th broadcast, and the
    // "more" flag is written again then, not before.
    AddServer(transport, "gone");
    vantle::ASValue no;
    // False is the value that page 1 would not give, so the flag stays false until something
    // really rewrites it. The loop uses this to see when the rewrite happens.
    no.setBool(false);
    Find(kSearch).setMember("isMoreRoomsAvailable", no);
    Top().m_listPage = 1;
    // The checks stand before the send, so in round 20 they still see the state after 19
    // broadcasts. Eighteen rounds take the counter from 18 to its end, and each step of 251 ms is
    // just enough to pass the limit.
    for (int broadcast = 3; broadcast <= 20; ++broadcast) {
        EXPECT_FALSE(Find(kSearch).getMember("isMoreRoomsAvailable").toBool()) << broadcast;
        EXPECT_EQ(1u, transport.CountDevices()) << broadcast;
        clock.now += 251;
        Send("MPWFFindServer");
    }
    EXPECT_EQ(18u, listener.Discoveries());
    EXPECT_EQ(0u, transport.CountDevices()) << "pruned";
    EXPECT_EQ(20, MenuBase::s_counter);
    EXPECT_TRUE(Find(kSearch).getMember("isMoreRoomsAvailable").toBool()) << "page 1 leads back to page 0";

    // Nothing while a connection is being made or is up.
    for (bool* flag : {&transport.m_connecting, &transport.m_connected}) {
        *flag = true;
        // A full second is far over the limit, so only the connection flag can be what holds the
        // broadcast back.
        clock.now += 1000;
        Send("MPWFFindServer");
        EXPECT_EQ(0u, listener.Discoveries());
        *flag = false;
    }
    // The clock is a local of this test, while the transport lives on until the fixture destroys
    // it, so the pointer must be taken out first.
    transport.SetClock(nullptr);
}

// Each case runs a fresh search, fills the table, joins by the button's argument and then follows
// the waiting screen. The sub-menu state is 1 while waiting and 4 once the failure has been shown,
// which is what keeps it from being shown again.
TEST_F(LocalMultiplayerScreens, JoiningARowConnectsToItsServerAndTheWaitingScreenReportsAFailureOnce)
{
    Listener listener;
    ASSERT_TRUE(listener.open);
    fx().pushMenu(kSearch);
    struct Case
    {
        const char* argument;
        const char* server; // the server connected to, null for none
    };
    // Two digits at the end of the argument give a number counted from one, while the devices
    // count from zero: "btn_server03" is index 2 and "12" is index 11. The rest name no server: 13
    // would be index 12 with only twelve servers there, 00 lies before the first, and "3", the
    // empty text, "1x" and "-1" do not end in two digits.
    for (const Case c : {Case{"btn_server03", "server2"}, Case{"btn_server10", "server9"}, Case{"12", "server11"},
                         Case{"btn_server13", nullptr}, Case{"btn_server00", nullptr}, Case{"3", nullptr},
                         Case{"", nullptr}, Case{"btn_server1x", nullptr}, Case{"btn_server-1", nullptr}}) {
        // Drops the waiting screen that the previous case left on top, so the search command
        // reaches the search screen again.
        fx().clearStack();
        fx().pushMenu(kSearch);
        Send("MPWFSearch");
        ASSERT_NE(nullptr, app().m_transport);
        CWlanIPhone& transport = *app().m_transport;
        // Twelve servers make index 11 the last valid one, the edge that the arguments 12 and 13
        // test. All get the listener's address, so a request to whichever is chosen can be
        // counted.
        for (int i = 0; i < 12; ++i)
            AddServer(transport, "server" + std::to_string(i))->m_address = listener.Address();
        // Throws away the broadcast of the new search, so that the count after the join holds the
        // connection request alone.
        listener.Take();
        MenuBase::s_subMenuState = 0;
        // Rewound to frame 0 so that the frame checked after the join can only come from the join
        // itself.
        Find("menu_multiplayerwaiting").gotoAndStop(0);

        Send("MPWFJoin", c.argument);
        EXPECT_EQ("menu_multiplayerwaiting", TopName()) << c.argument;
        EXPECT_EQ(LabelFrame("menu_multiplayerwaiting", "ClientConnecting"), Frame("menu_multiplayerwaiting"))
            << c.argument;
        // The state becomes 1 even when the argument names no server; such a join is reported as
        // failed by the next check, not by the join.
        EXPECT_EQ(1, MenuBase::s_subMenuState) << c.argument;
        // The local link counts as up once its request is sent.
        EXPECT_EQ(c.server != nullptr, transport.m_connected) << c.argument;
        EXPECT_EQ(c.server != nullptr ? 1u : 0u, listener.Take().size()) << c.argument << ": the connection request";
        // A successful join leaves the chosen server in slot 0, so btn_server03 puts server2
        // there. Without a match the table keeps its order and server0 stays first.
        EXPECT_STREQ(c.server != nullptr ? c.server : "server0", transport.GetDevice(0)->m_name) << c.argument;
        Send("MPWFClientWaiting");
        EXPECT_EQ(LabelFrame("menu_multiplayerwaiting", c.server != nullptr ? "ClientConnecting" : "ClientFailed"),
                  Frame("menu_multiplayerwaiting"))
            << c.argument;

        // The link lost: the failure shows once.
        transport.m_connected = false;
        Send("MPWFClientWaiting");
        EXPECT_EQ(LabelFrame("menu_multiplayerwaiting", "ClientFailed"), Frame("menu_multiplayerwaiting"))
            << c.argument;
        EXPECT_EQ(4, MenuBase::s_subMenuState);
        // Moved off the failure frame on purpose: if the next check showed the failure a second
        // time, the frame would leave 0.
        Find("menu_multiplayerwaiting").gotoAndStop(0);
        Send("MPWFClientWaiting");
        EXPECT_EQ(0, Frame("menu_multiplayerwaiting")) << c.argument;
    }

    // Connected to device 0: the check says nothing.
    MenuBase::s_subMenuState = 1;
    app().m_transport->m_connected = true;
    Send("MPWFClientWaiting");
    EXPECT_EQ(1, MenuBase::s_subMenuState);
    // Without a transport the join still waits, and the check fails.
    app().DestroyComms();
    Send("MPWFJoin", "btn_server01");
    EXPECT_EQ(1, MenuBase::s_subMenuState);
    Send("MPWFClientWaiting");
    EXPECT_EQ(4, MenuBase::s_subMenuState);

    // Leaving the waiting screen starts a new search.
    Send("MPWFSearch");
    // Set by hand as a pending connection, so that its absence after the stop command shows that
    // joining was given up.
    app().m_transport->m_connecting = true;
    // The search just started has already broadcast once; without this the count at the end would
    // be 2.
    listener.Take();
    Send("MPWFStopJoining");
    ASSERT_NE(nullptr, app().m_transport);
    EXPECT_FALSE(app().m_transport->m_connecting);
    EXPECT_EQ(CWlanIPhone::WLAN_STATE_DISCOVERING, app().m_transport->GetState());
    EXPECT_EQ(1u, listener.Discoveries());
}

// The first half hosts on a real transport; the second swaps in a recording one, because it needs
// the packets kept per device.
TEST_F(LocalMultiplayerScreens, HostingClearsTheMatchNumberAndStartingTellsEveryPeer)
{
    const std::vector<std::uint8_t> secret = {'s', 'c', 'r', 'e', 'e', 'n', 's'};
    // The secret is static, so it is set before the hosting command and emptied again as soon as
    // that part is done.
    Comms::SetLocalMatchSecret(secret);
    EnvScope port(CWlanIPhone::kPortVariable, "0");
    MultiplayerMatchSettings& match = settings().matchSettings;
    fx().pushMenu("menu_multiplayerstart");
    // A value other than 0, so that the clearing by the host command can be seen.
    match.leadingValue = 7;
    Send("MPWFHost");
    ASSERT_NE(nullptr, app().m_transport);
    EXPECT_TRUE(app().m_transport->IsServer());
    EXPECT_TRUE(app().m_transport->m_connected);
    EXPECT_EQ(0, match.leadingValue);
    Comms::SetLocalMatchSecret({});

    // Start: the menus close, the chosen difficulty is taken, and every
    // connected peer gets the one reliable byte 8.
    gametest::RecordingTransport& transport = Transport();
    AddServer(transport, "a");
    AddServer(transport, "b");
    AddServer(transport, "c");
    // Slots 0 and 2 are connected and 1 is not. The gap shows that the sender passes over an
    // unconnected slot and goes on to those behind it.
    transport.Connected(0);
    transport.Connected(2);
    fx().pushMenu(kSearch);
    match.leadingValue = 3;
    // The two difficulties differ beforehand, so the start command has to copy the selected one
    // for the check to hold.
    settings().selectedDifficulty = 3;
    settings().currentDifficulty = 0;
    Send("MPBTStartGame");
    EXPECT_EQ(0, fx().getStackSize());
    EXPECT_EQ(3, settings().currentDifficulty);
    EXPECT_EQ(0, match.leadingValue);
    for (const std::uint32_t device : {0u, 2u}) {
        // An ASSERT, because front() on an empty list in the next line would be undefined
        // behaviour.
        ASSERT_EQ(1u, transport.m_sentPackets[device].size()) << device;
        const Comms::PacketRecord& sent = transport.m_sentPackets[device].front();
        // The packet is the link header plus one payload byte. The first header byte is the
        // reliable mark, and the payload starts right after the header.
        EXPECT_EQ(linkwire::kHeaderSize + 1, sent.length);
        EXPECT_EQ(1, sent.bytes[0]) << "reliable";
        EXPECT_EQ(8, sent.bytes[linkwire::kHeaderSize]);
    }
    EXPECT_TRUE(transport.m_sentPackets[1].empty()) << "not connected";

    // Without a transport there is nothing to send.
    app().DestroyComms();
    // The first start emptied the stack, so a menu is pushed again; otherwise a size of 0 would
    // prove nothing.
    fx().pushMenu(kSearch);
    Send("MPBTStartGame");
    EXPECT_EQ(0, fx().getStackSize());
}

// A page is ten slots of the transport's table. One command steps to the next page and wraps
// round, the other puts the page right when its slots are empty.
TEST_F(LocalMultiplayerScreens, PagesFollowTheOccupiedSlots)
{
    fx().pushMenu(kSearch);
    // No transport: the page stays.
    Top().m_listPage = 1;
    Send("MPWFGetMoreRooms");
    Send("MPWFUpdateCurrentPage", kList);
    EXPECT_EQ(1, Top().m_listPage);

    struct Case
    {
        int servers;
        const char* steps;   // M: more rooms, U: update the page
        std::vector<int> pages; // after each step
    };
    // With 25 servers page 2 starts at slot 20, which is taken, so an update stays there; a third
    // step forward would need slot 30, which is empty, and wraps to page 0. With 9 servers or none
    // the page does not leave 0.
    for (const Case& c : {Case{10, "MU", {1, 0}}, Case{25, "MMM", {1, 2, 0}}, Case{25, "MMU", {1, 2, 2}},
                          Case{9, "M", {0}}, Case{0, "MU", {0, 0}}}) {
        // Each case gets a new transport, so no servers of the case before are left in the table.
        gametest::RecordingTransport& transport = Transport();
        for (int i = 0; i < c.servers; ++i)
            AddServer(transport, "s" + std::to_string(i));
        Top().m_listPage = 0;
        for (std::size_t step = 0; c.steps[step] != '\0'; ++step) {
            Send(c.steps[step] == 'M' ? "MPBTGetMoreRooms" : "MPWFUpdateCurrentPage", kList);
            EXPECT_EQ(c.pages[step], Top().m_listPage) << c.servers << " servers, step " << step;
        }
    }
    Send("MPBTSearch");
    EXPECT_EQ(0, Top().m_listPage);

    // The "more" flag: on the first page only when a second has servers.
    struct Flag
    {
        int servers;
        int page;
        bool more;
    };
    for (const Flag f : {Flag{12, 0, true}, Flag{12, 1, true}, Flag{10, 0, true}, Flag{9, 0, false}}) {
        gametest::RecordingTransport& transport = Transport();
        for (int i = 0; i < f.servers; ++i)
            AddServer(transport, "s" + std::to_string(i));
        Top().m_listPage = f.page;
        vantle::ASValue value;
        // Starts from the opposite of the expected value, so a flag that is not written fails the
        // check.
        value.setBool(!f.more);
        Find(kSearch).setMember("isMoreRoomsAvailable", value);
        Top().UpdateMoreRoomsFlag();
        EXPECT_EQ(f.more, Find(kSearch).getMember("isMoreRoomsAvailable").toBool()) << f.servers << " " << f.page;
    }
    // A member that is no boolean is left alone.
    Find(kSearch).setMember("isMoreRoomsAvailable", vantle::ASValue("yes"));
    Top().UpdateMoreRoomsFlag();
    EXPECT_STREQ("yes", Find(kSearch).getMember("isMoreRoomsAvailable").toString().c_str());
}

// Thirteen servers put slots 10, 11 and 12 on page 1. They stand for a server with full details,
// one whose world is not in the map list, and one with edge values; the seven rows below them are
// empty.
TEST_F(LocalMultiplayerScreens, ServerRowsShowTheirPageWithNamesCutAndNeverAsMarkup)
{
    // The position in this list is the map number, so world 906 is map 6 and world 907 is map 7.
    // World 4242 is left out on purpose.
    MapsScope maps({900, 901, 902, 903, 904, 905, 906, 907});
    fx().pushMenu(kSearch);
    gametest::RecordingTransport& transport = Transport();
    for (int i = 0; i < 13; ++i)
        AddServer(transport, "server" + std::to_string(i));
    MultiplayerMatchSettings& tenth = transport.GetDevice(10)->m_matchSettings;
    tenth.worldId = 906; // map 6
    tenth.ruleFlag3 = false;
    tenth.playerCount = 3;
    tenth.maxPlayers = 8;
    tenth.rank = 5;
    // Not a multiplayer map: the name without the details.
    transport.GetDevice(11)->m_matchSettings.worldId = 4242;
    CommsDevice& last = *transport.GetDevice(12);
    // "<b>&" and a three-byte character across the 15th byte.
    std::snprintf(last.m_name, sizeof last.m_name, "%s", "<b>&ab\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82xyz");
    last.m_matchSettings.worldId = 907; // map 7: the last logo
    last.m_matchSettings.ruleFlag3 = true;
    last.m_matchSettings.playerCount = 0;
    last.m_matchSettings.maxPlayers = 12;
    last.m_matchSettings.rank = -3;

    Top().m_listPage = 1;
    Send("MPWFUpdateCurrentPage", kList);
    EXPECT_EQ(1, Top().m_listPage);
    // Goes over the empty rows too, because they must hide their details and show their message
    // instead of keeping what an earlier page wrote.
    for (int row = 0; row < MenuBase::kServerRows; ++row) {
        const std::string r = ServerRowPath(row);
        const bool valid = row < 3;
        // Compared as text, so the check holds for the words true and false whichever type the
        // member has.
        EXPECT_STREQ(valid ? "true" : "false", Find(r).getMember("validServer").toString().c_str()) << row;
        EXPECT_EQ(valid, Find(r + ".mc_serverInfos").isVisible()) << row;
        EXPECT_EQ(!valid, Find(r + ".lbl_message").isVisible()) << row;
        EXPECT_FALSE(Find(r + ".mc_bluetoothhost").isVisible()) << row;
        // Row 1 is a valid server, but its world 4242 has no map number, so its rank and logo stay
        // hidden.
        EXPECT_EQ(row == 0 || row == 2, Find(r + ".ranks").isVisible()) << row;
        EXPECT_EQ(row == 0 || row == 2, Find(r + ".mc_serverInfos.mc_mapLogo").isVisible()) << row;
    }
    const std::string first = ServerRowPath(0);
    EXPECT_EQ("server10", Html(first + ".lbl"));
    // Map 6 shows the frame labelled map4, and so does map 7 in the third row.
    EXPECT_EQ(LabelFrame(first + ".mc_serverInfos.mc_mapLogo", "map4"), Frame(first + ".mc_serverInfos.mc_mapLogo"));
    EXPECT_EQ(LabelFrame(first + ".mc_serverInfos.aimAssist", "off"), Frame(first + ".mc_serverInfos.aimAssist"));
    EXPECT_EQ(LabelFrame(first + ".mc_serverInfos.regen", "on"), Frame(first + ".mc_serverInfos.regen"));
    EXPECT_EQ("3/8", Html(first + ".lbl_nbplayers"));
    EXPECT_EQ(LabelFrame(first + ".ranks", "rank5"), Frame(first + ".ranks"));
    EXPECT_EQ("5", Html(first + ".ranks.number"));
    EXPECT_EQ("server11", Html(ServerRowPath(1) + ".lbl"));
    EXPECT_FALSE(Find(ServerRowPath(1) + ".lbl_nbplayers").isVisible());
    const std::string third = ServerRowPath(2);
    // The limit counts the bytes of the raw name, before the escaping makes it longer: four for
    // the markup and ampersand, two for ab and nine for three characters of three bytes make 15,
    // so xyz is dropped.
    EXPECT_EQ("&lt;b&gt;&amp;ab\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82", Html(third + ".lbl"))
        << "15 bytes, the character across them left out, the markup escaped";
    EXPECT_EQ(LabelFrame(third + ".mc_serverInfos.mc_mapLogo", "map4"), Frame(third + ".mc_serverInfos.mc_mapLogo"));
    EXPECT_EQ(LabelFrame(third + ".mc_serverInfos.aimAssist", "on"), Frame(third + ".mc_serverInfos.aimAssist"));
    // The stored count is 0 but the row shows 1; the maximum of 12 is shown as it is.
    EXPECT_EQ("1/12", Html(third + ".lbl_nbplayers")) << "no player counts as one";
    EXPECT_EQ(LabelFrame(third + ".ranks", "rank0"), Frame(third + ".ranks")) << "a negative rank";
    EXPECT_EQ("", Html(ServerRowPath(9) + ".lbl"));

    // In Japanese a name shows its first ten characters; in English whole.
    StringTable& strings = *StringTable::GetInstance();
    // The language belongs to a shared table, so it is remembered here and loaded again below for
    // whatever runs next.
    const std::int32_t language = strings.GetLanguage();
    // Twelve letters: over the Japanese limit of ten characters but under the 15 bytes, so the
    // English row shows the whole name. Slot 0 appears in the first row once the page is 0.
    std::snprintf(transport.GetDevice(0)->m_name, sizeof(CommsDevice::m_name), "%s", "ABCDEFGHIJKL");
    Top().m_listPage = 0;
    strings.LoadLanguage(StringTable::LANG_JP);
    Send("MPWFUpdateCurrentPage", kList);
    EXPECT_EQ("ABCDEFGHIJ", Html(first + ".lbl"));
    strings.LoadLanguage(StringTable::LANG_EN);
    Send("MPWFUpdateCurrentPage", kList);
    EXPECT_EQ("ABCDEFGHIJKL", Html(first + ".lbl"));
    strings.LoadLanguage(language);

    // No device 0: every row is empty.
    transport.ClearDevicesList();
    Send("MPWFUpdateCurrentPage", kList);
    EXPECT_EQ(0, Top().m_listPage);
    for (int row = 0; row < MenuBase::kServerRows; ++row)
        EXPECT_STREQ("false", Find(ServerRowPath(row)).getMember("validServer").toString().c_str()) << row;
}

// Runs through the entry screen's commands, then checks that a list of further commands leaves the
// sub-menu state, the screen, the match number and the transport as they were.
TEST_F(LocalMultiplayerScreens, EntryRowsAndInMatchRows)
{
    fx().pushMenu("menu_multiplayerstart");
    const vantle::CharacterHandle button = Find("menu_multiplayerstart.btn_local");
    // Bluetooth is not offered: the screen stays, the focus goes.
    fx().setFocus(button, 0, false);
    Send("MPBluetooth");
    EXPECT_EQ(nullptr, fx().getFocus(0));
    EXPECT_EQ("menu_multiplayerstart", TopName());
    Send("MPSetHasBluetooth");
    const vantle::ASValue bluetooth = Find("menu_multiplayerstart").getMember("_allowBluetooth");
    // The member is the text "false" and not a boolean, so both its type and its wording are
    // checked.
    EXPECT_FALSE(bluetooth.isBool());
    EXPECT_STREQ("false", bluetooth.toString().c_str());

    PlayerProfileLocal& profile = *settings().GetLocalProfile();
    // The case without a network comes first because it stays on the start screen; the other one
    // moves on to the local screen and so ends the loop's use of the start screen.
    for (const bool network : {false, true}) {
        // Static, so that the lambda below can read it without a capture and still convert to a
        // plain function pointer.
        static bool s_network = false;
        s_network = network;
        Application::s_networkProbe = [] { return s_network; };
        // The 1 is a mark: entering the local screen sets the field to 0, while a refused entry
        // leaves it alone.
        profile.m_hubData = 1;
        fx().setFocus(button, 0, false);
        Send("MPLocalWiFi");
        EXPECT_EQ(network ? "menu_multiplayerlocal" : "menu_multiplayerstart", TopName());
        EXPECT_EQ(network ? 0 : 1, profile.m_hubData);
        if (!network) {
            EXPECT_EQ(nullptr, fx().getFocus(0));
        }
    }
    // The probe is static, so it is taken out again before later code asks it.
    Application::s_networkProbe = nullptr;

    // The online entry asks the main menu for the component movie.
    FlashMenu* previous = FlashMenu::s_instance;
    FlashMenu menu(nullptr, nullptr);
    FlashMenu::s_instance = &menu;
    Send("MPORBNETP2P");
    EXPECT_EQ(2, menu.m_requestedMode);
    FlashMenu::s_instance = previous;

    Send("MPSetMultiName", "Rook");
    EXPECT_STREQ("Rook", settings().GetPlayerName());
    Send("MPBTHost");
    EXPECT_EQ(6, MenuBase::s_subMenuState);

    // The rows without effect, and those that need a match, outside one.
    const std::int16_t matchNumber = settings().matchSettings.leadingValue;
    for (const char* command : {"MPUnlockAllRanks", "MPUnlockOneRank", "MPAddKill", "MPAddDeath", "MPAddHeadshot",
                                "MPBTJoin", "MPBTStopJoining", "MPBTHostWaiting", "MPStopMatch", "MPCommitSuicide",
                                "MPEditSettings", "MPNoSuchRow",
                                "MPWFUpdateRooms", "MPWFFindServer"})
        Send(command, "x");
    // Still the 6 from the host command above, so none of the commands in the list touched the
    // state.
    EXPECT_EQ(6, MenuBase::s_subMenuState);
    EXPECT_EQ(nullptr, app().m_transport);
    EXPECT_EQ("menu_multiplayerlocal", TopName());
    EXPECT_EQ(matchNumber, settings().matchSettings.leadingValue);
}

// Whether a match is on depends on the gameplay's synchronizer pointer, so the test sets and
// clears it by hand. The later parts need a loaded level with a world, a HUD and a player
// character.
TEST_F(LocalMultiplayerScreens, InMatchRowsHoldTheCountdownKillThePlayerAndOpenTheArmory)
{
    Gameplay& game = *kit.gameplay;
    fx().pushMenu("menu_multiplayerstart");
    // The countdown to the next match holds only in a match.
    game.m_endOfMatchTimer = 500;
    Send("MPEditSettings");
    EXPECT_EQ(500, game.m_endOfMatchTimer);
    WorldSynchronizer sync;
    // The synchronizer is a local of the test, and the gameplay holds only a pointer to it, so the
    // pointer is cleared again below before the object can go.
    game.m_synchronizer = &sync;
    Send("MPEditSettings");
    // The value -1 is the held countdown. The same command left 500 untouched before the
    // synchronizer was set.
    EXPECT_EQ(-1, game.m_endOfMatchTimer);
    game.m_synchronizer = nullptr;

    // Stopping the match: with no connection id the request goes out too.
    {
        WorldSynchronizer stopping;
        game.m_synchronizer = &stopping;
        Transport();
        gametest::LogFilterScope filters;
        // Capturing starts before the command, because the request to the host is recognised by
        // its log line.
        gametest::ConsoleCapture console;
        Send("MPStopMatch");
        const std::string said = console.Take();
        EXPECT_EQ(MatchState::kStopped, stopping.GetMatchState());
        EXPECT_NE(std::string::npos, said.find("Sending stopmatch request to host"));
        game.m_synchronizer = nullptr;
        app().DestroyComms();
    }

    game.SetCurrentWorld(100, false);
    game.LoadLevel();
    ASSERT_NE(nullptr, game.m_world);
    ASSERT_NE(nullptr, game.m_hud);
    // The test owns the character, and the world gets only a pointer to it later on. That pointer
    // has to be cleared before the test ends and the character dies.
    std::unique_ptr<Character> owned =
        gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, game.m_world);
    Character* player = owned.get();
    player->characterFlags |= Character::kCharacterPlayer;

    // The weapons selector opens the armoury unless the score board shows;
    // the other row opens it always.
    const auto armouries = [] {
        std::size_t n = 0;
        for (const auto& [movie, name] : menus().m_pushedMenus)
            n += name == "menu_armory" ? 1 : 0;
        return n;
    };
    // The in-game menus: the armoury and the score board, shown.
    constexpr std::int32_t kInGameMenus = 44;
    gametest::HeldMenuMovie inGame(gametest::MenuTestMovieSpec{{}, {"menu_InGameScore", "menu_armory"}, {}});
    inGame.HandTo(menus(), kInGameMenus);
    // Points the HUD at the second movie, so that the score board it looks for is the one built
    // here.
    game.m_hud->m_inGameMenuMovieIndex = kInGameMenus;
    vantle::CharacterHandle board = inGame.fx.find("menu_InGameScore");
    ASSERT_TRUE(game.m_hud->IsInGameScoreShown());
    const std::size_t before = armouries();
    Send("MPOpenWeaponsSelector");
    EXPECT_EQ(before, armouries());
    Send("MPShowWeaponSelector");
    EXPECT_EQ(before + 1, armouries());
    // Hiding the board is the only change between the refused call and this one, so it alone
    // decides whether the selector opens.
    board.setVisible(false);
    Send("MPOpenWeaponsSelector");
    EXPECT_EQ(before + 2, armouries());
    // The second movie is a local and dies with the test, so its entry is taken out of the
    // manager, which lives longer.
    menus().m_movies.erase(kInGameMenus);

    // Without a player character nothing dies; with one, it does.
    player->health = 100.0f;
    Send("MPCommitSuicide");
    EXPECT_EQ(100.0f, player->health);
    game.m_world->m_mainCharacter = player;
    Send("MPCommitSuicide");
    // Zero or less counts as dead, so the check does not depend on how far below zero the health
    // falls.
    EXPECT_GE(0.0f, player->health);
    game.m_world->m_mainCharacter = nullptr;
}

// Loading copies the match settings into variables of the root movie, and saving reads them back.
// A save first takes over the rules of the chosen mode and then puts each variable over them
// through its range check, so the mode's numbers do not survive.
TEST_F(LocalMultiplayerScreens, SettingsLoadIntoTheMovieAndSaveCheckedWithTheModeDefaultsFirst)
{
    MapsScope maps({900, 4751, 902});
    gametest::ProgressionTables tables;
    // Nine modes make 8 the last valid index, the one used first below. They share one set of
    // defaults whose 12, 75 and 10 differ from the time limits, score limit and player counts
    // checked after a save, so a default left in place would show.
    std::vector<contentkit::GameModeSource> modes(9);
    for (contentkit::GameModeSource& mode : modes)
        mode.ruleDefaults = {12, 75, 10, 1, 1, 0, 1};
    tables.SetGameModes(modes);
    fx().pushMenu("menu_multiplayerstart");
    GameSettings& s = settings();
    MultiplayerMatchSettings& match = s.matchSettings;

    // The id -1 is in no map list, yet the level comes out as 1, the position of world 4751.
    match.worldId = -1;
    match.gameMode = 8;
    match.alwaysOn = false;
    match.ruleFlag3 = true;
    match.timeLimit = 7;
    match.scoreLimit = 300;
    match.maxPlayers = 9;
    s.preferredGameMode = 77;
    s.selectedCharacter = 3;
    s.SetPlayerName("Vasko");
    Send("MPLoadSettings");
    EXPECT_EQ(1, Root("_multiplayerLevel").toInt()) << "world 4751";
    EXPECT_EQ(8, Root("_multiplayerMatchType").toInt());
    EXPECT_EQ(77, Root("_preferedGameMode").toInt());
    // The type is checked as well as the value, so a number or a text that merely converts to true
    // would not pass.
    EXPECT_TRUE(Root("_autoLock").isBool() && Root("_autoLock").toBool());
    EXPECT_EQ(7, Root("_timeLimit").toInt());
    EXPECT_EQ(300, Root("_scoreLimit").toInt());
    EXPECT_EQ(9, Root("_maxPlayer").toInt());
    EXPECT_TRUE(Root("_regeneration").toBool()) << "always";
    EXPECT_FALSE(Root("_militarySupportAvailable").toBool()) << "mode 8";
    EXPECT_STREQ("Vasko", Root("_multiplayerName").toString().c_str());
    EXPECT_EQ(3, Root("_selectedCharacter").toInt());
    EXPECT_TRUE(Root("_isPlayerHost").isUndefined()) << "outside a match";
    EXPECT_TRUE(Root("_typeCommunication").isUndefined());

    // Mode 3 against mode 8 shows that the support flag follows the mode, and world 902 gives the
    // level its place in the list, 2.
    match.gameMode = 3;
    match.worldId = 902;
    WorldSynchronizer sync;
    kit.gameplay->m_synchronizer = &sync;
    Send("MPLoadSettings");
    EXPECT_EQ(2, Root("_multiplayerLevel").toInt());
    EXPECT_TRUE(Root("_militarySupportAvailable").toBool());
    EXPECT_TRUE(Root("_isPlayerHost").toBool()) << "no connection id";
    EXPECT_TRUE(Root("_typeCommunication").isUndefined()) << "no transport";
    // The only change before the next load, so the communication type appears because a transport
    // now exists.
    Transport();
    Send("MPLoadSettings");
    EXPECT_STREQ("wifi", Root("_typeCommunication").toString().c_str());
    kit.gameplay->m_synchronizer = nullptr;

    // Save: the defaults of mode 5, then every variable over them.
    gametest::LogFilterScope filters;
    // Started before the save, because the rejected values are recognised by their log lines.
    gametest::ConsoleCapture console;
    vantle::ASValue on;
    on.setBool(true);
    SetRoot("_multiplayerLevel", 0);
    // 0x15 is 21, or binary 1 0101; keeping the low four bits leaves 0101, which is 5.
    SetRoot("_multiplayerMatchType", 0x15); // low four bits: 5
    // Too large for 32 bits; the stored value is the largest 32-bit integer.
    SetRoot("_preferedGameMode", 1e30);
    // An undefined variable is stored as false, which here replaces a default of true.
    SetRoot("_autoLock", vantle::ASValue());
    SetRoot("_timeLimit", 31);
    SetRoot("_autoBalance", vantle::ASValue());
    SetRoot("_militarySupportAvailable", on);
    SetRoot("_scoreLimit", 512);
    SetRoot("_regeneration", vantle::ASValue());
    SetRoot("_maxPlayer", 16);
    SetRoot("_HostPrivate", vantle::ASValue());
    Send("MPSaveSettings");
    std::string said = console.Take();
    // The first text is already taken, so this second capture collects the messages of the saves
    // in the loop below.
    gametest::ConsoleCapture more;
    // Only the low 24 bits are compared with the world number; the top byte of the id is not
    // checked here.
    EXPECT_EQ(900, match.worldId & 0xFFFFFF);
    EXPECT_NE(std::string::npos, said.find("GameSettings::SetWorldId - old world id 902 - new world id 900"));
    EXPECT_EQ(5, match.gameMode);
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), s.preferredGameMode);
    EXPECT_FALSE(match.ruleFlag3) << "over the default";
    EXPECT_FALSE(match.ruleFlag4);
    EXPECT_TRUE(match.ruleFlag5);
    EXPECT_FALSE(match.ruleFlag6);
    EXPECT_FALSE(match.alwaysOn);
    EXPECT_EQ(31, match.timeLimit);
    // The upper limit is exclusive, so 512 itself is refused, and the stored value is the lowest
    // valid one, 1. The player count works the same way: 16 is refused and becomes 2.
    EXPECT_EQ(1, match.scoreLimit);
    EXPECT_NE(std::string::npos, said.find("GameSettings/SetScoreLimit - Problem with inScoreLimit value : 512. It "
                                           "should be > 0 and < kMaxScoreLimitSize (512)"));
    EXPECT_EQ(2, match.maxPlayers);
    EXPECT_NE(std::string::npos, said.find("GameSettings/SetMaxPlayer - Problem with inMaxPlayer value : 16. It "
                                           "should be > 1 and < kMaxPlayerSize (16)"));

    // A movie that lacks a variable stores its 0 through the range check,
    // not the mode's default; a map that is not one keeps the world.
    struct Limits
    {
        vantle::ASValue time;
        vantle::ASValue players;
        std::int32_t storedTime;
        std::int32_t storedPlayers;
    };
    // The cases stand on both sides of the limits. Players 15 and 2 are the highest and lowest
    // accepted and are kept, 1 is too few and becomes 2. Times 32 and 0 are just outside and
    // become 1, as an undefined time does, and the huge numbers end at the lowest valid values
    // too.
    for (const Limits& l : {Limits{vantle::ASValue(), vantle::ASValue(1), 1, 2}, Limits{32, 15, 1, 15},
                            Limits{0, 2, 1, 2}, Limits{-1e30, 1e30, 1, 2}}) {
        SetRoot("_timeLimit", l.time);
        SetRoot("_maxPlayer", l.players);
        // The list has three maps, numbered 0 to 2, so 3 is the first number past its end; world
        // 900 from the earlier save has to stay.
        SetRoot("_multiplayerLevel", 3);
        Send("MPSaveSettings");
        EXPECT_EQ(l.storedTime, match.timeLimit);
        EXPECT_EQ(l.storedPlayers, match.maxPlayers);
        EXPECT_EQ(900, match.worldId & 0xFFFFFF) << "map 3 is none";
    }
    said = more.Take();
    EXPECT_NE(std::string::npos, said.find("GameSettings/SetTimeLimit - Problem with inTimeLimit value : 0. It "
                                           "should be > 0 and < kMaxTimeLimitSize (32)"));
    EXPECT_NE(std::string::npos, said.find("inTimeLimit value : 32."));
    EXPECT_NE(std::string::npos, said.find("MenuBase::OnCommand MPSaveSettings: no multiplayer map 3"));

    // The record was written: a fresh settings object reads what was saved.
    GameSettings reread;
    reread.Load();
    EXPECT_EQ(5, reread.matchSettings.gameMode);
    EXPECT_EQ(1, reread.matchSettings.timeLimit);
}

// The panels' ranks come from the rank table, their texts from the string
// table: a rank line of one integer, and the rank titles.
struct PlayerPanels : testing::Test
{
    // Builds a language file of five packs. The four fillers give the menu texts pack index 4, and
    // the size of 317 makes 316, the rank line, the last valid id. Only the rank line differs
    // between the two languages.
    static std::string LanguageFile(const char* rankLine)
    {
        std::vector<contentkit::LanguagePack> packs;
        for (int pack = 0; pack < 4; ++pack)
            packs.push_back(gametest::SparseLanguagePack(("P" + std::to_string(pack)).c_str(), 1, {}));
        packs.push_back(gametest::SparseLanguagePack("Menus", 317, {{1, "Recruit"}, {2, "Corporal"}, {3, "Major"},
                                                                    {316, rankLine}}));
        const auto bytes = contentkit::BuildLanguageFile(packs);
        return std::string(bytes.begin(), bytes.end());
    }

    // A rank's title id holds the pack in the upper half and the text in the lower: 0x40002 is
    // pack 4, text 2, "Corporal".
    PlayerPanels()
    {
        // Ranks 1 to 3 from 0, 100 and 250 experience.
        tables.SetRanks({{0x40001, 0}, {0x40002, 100}, {0x40003, 250}}, {});
    }

    // Declared first, so the language files are in place before the string table below is built
    // and asked to load them, and are removed after it is gone.
    gametest::MenuTestFiles files{{}, {{"text_en_lang", LanguageFile("Rank %d")}, {"text_fr_lang", LanguageFile("Rang %s")}}};
    StringTable strings;
    gametest::ProgressionTables tables;
    gametest::MenuCommandStack stack{LocalMultiplayerSpec()};
    // A reference into the stack, so the stack has to be declared before it.
    vantle::MenuFX& fx = stack.fx;
    MenuBase owned{"menu_multiplayerlocal"};

    std::string Html(const std::string& path) { return fx.find(path.c_str()).getHtmlText().c_str(); }
    std::int32_t Frame(const std::string& path) { return fx.find(path.c_str()).getCurrentFrame(); }
    std::int32_t LabelFrame(const std::string& path, const char* label)
    {
        return fx.find(path.c_str()).getLabelFrame(label);
    }
};

// Calls the panel's method directly with experience, kills, deaths and matches, without a command
// from the movie.
TEST_F(PlayerPanels, LocalPanelShowsRankExperienceAndRatio)
{
    ASSERT_TRUE(files.Loaded());
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    MenuBase& screen = owned;
    // This screen is not added to a menu manager, so the test gives it the movie to write to and
    // takes it away again at the end.
    screen.owner = &fx;
    const std::string p = "menu_multiplayerlocal.playerStats.";
    // 120 experience lies between 100 and 250, which is rank 2. The frame labels count from zero,
    // so rank 2 shows xp1. Three kills to two deaths give 1.50.
    screen.ShowLocalPlayerStats(120, 3, 2, 9);
    EXPECT_EQ("2", Html(p + "playerXP.number"));
    EXPECT_EQ(LabelFrame(p + "playerXP", "xp1"), Frame(p + "playerXP"));
    EXPECT_EQ("Rank 2", Html(p + "rankNumber"));
    EXPECT_EQ("Corporal", Html(p + "rankName"));
    EXPECT_EQ("120", Html(p + "lblXPNumber"));
    EXPECT_EQ("3", Html(p + "lblKillsNumber"));
    EXPECT_EQ("2", Html(p + "lblDeathsNumber"));
    EXPECT_EQ("9", Html(p + "lblMatchesNumber"));
    EXPECT_EQ("1.50", Html(p + "lblRatioNumber"));
    // With no deaths there is nothing to divide by and the ratio is a dash. Experience below the
    // first threshold still counts as rank 1, frame xp0.
    screen.ShowLocalPlayerStats(-5, 4, 0, 0);
    EXPECT_EQ("-", Html(p + "lblRatioNumber"));
    EXPECT_EQ("1", Html(p + "playerXP.number"));
    EXPECT_EQ(LabelFrame(p + "playerXP", "xp0"), Frame(p + "playerXP"));

    // A rank line that is not a format of one integer is shown as it is.
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_FR));
    // 300 is past 250 and so rank 3, but the French line asks for a text and not an integer, so
    // the number is not put in. The space comes out as a non-breaking one, the bytes C2 A0.
    screen.ShowLocalPlayerStats(300, 1, 1, 1);
    EXPECT_EQ("Rang\xC2\xA0%s", Html(p + "rankNumber")) << "laid out for the field";
    screen.owner = nullptr;
}

// The arguments are total experience, experience of the current match, kills and deaths; the rank
// and the next threshold are worked out from the total.
TEST_F(PlayerPanels, InGamePanelShowsTheNextRanksThresholdAndTheLastAtTheTop)
{
    ASSERT_TRUE(files.Loaded());
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    MenuBase& screen = owned;
    screen.owner = &fx;
    // The screen object is named menu_multiplayerlocal, yet the texts land under menu_IGM: the
    // method finds the panel by that path in the owner's movie and not by the screen's own name.
    const std::string p = "menu_IGM.playerStats.";
    // A total of 150 is rank 2, from 100 on, and the next rank starts at 250. The 40 is only
    // displayed and has no part in the rank.
    screen.ShowInGamePlayerStats(150, 40, 7, 1);
    EXPECT_EQ("2", Html(p + "playerXP.lvl"));
    EXPECT_EQ(LabelFrame(p + "playerXP", "xp1"), Frame(p + "playerXP"));
    EXPECT_EQ("Rank 2", Html(p + "rankNumber"));
    EXPECT_EQ("Corporal", Html(p + "rankName"));
    EXPECT_EQ("40", Html(p + "lblcurrentXpNumber"));
    EXPECT_EQ("150", Html(p + "lbltotalXpNumber"));
    EXPECT_EQ("250", Html(p + "lblnextRankNumber"));
    EXPECT_EQ("7", Html(p + "lblKillsNumber"));
    EXPECT_EQ("1", Html(p + "lblDeathsNumber"));
    // 9000 is past the top threshold, so there is no rank after 3 to look up, and the panel keeps
    // showing 250.
    screen.ShowInGamePlayerStats(9000, 0, 0, 0);
    EXPECT_EQ("3", Html(p + "playerXP.lvl"));
    EXPECT_EQ("Major", Html(p + "rankName"));
    EXPECT_EQ("250", Html(p + "lblnextRankNumber")) << "the last threshold";
    screen.owner = nullptr;
}

} // namespace localmultiplayerscreenstest
