// The friends screens' requests raised through the event table on a menu
// movie's stage: what each one queues at the application's friend manager,
// the cancel of an import, and whether the player is logged in to the
// maker's network (queueing the import of the current login's friends); the
// friends' ranking; invitations sent, answered, and told to the menus when
// one arrives.

#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "online/FriendManager.h"
#include "records/StructsFlashMenu.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "support/VersionUpdaterAccess.h"
#include "support/ConsoleCapture.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "support/ApplicationFixture.h"
#include "support/ComponentTestMovie.h"
#include "support/MenuTestMovie.h"
#include "support/OnlineSessionAccess.h"
#include "support/RecordingStates.h"
#include "vantle/render/CharacterHandle.h"
#include "webmoor/Json.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace friendevents_test {

using gametest::NewObject;
using gametest::Number;
using gametest::Text;
using Lines = std::vector<std::string>;

vantle::ASValue Flag(bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    return value;
}

struct FriendEvents : testing::Test
{
    FriendEvents() { ASEvents::AddStageListeners(movie.fx); }

    FriendManager& Friends() { return app.m_onlineServices.GetFriendManager(); }
    // The queued request at that place as "type first second flag" ("-" for
    // a missing text).
    std::string Queued(std::size_t index)
    {
        const FriendManager::Request* request = Friends().GetRequest(index);
        if (request == nullptr)
            return "none";
        return std::to_string(request->type) + " " + (request->hasFirst ? request->first : "-") + " " +
               (request->hasSecond ? request->second : "-") + " " + (request->flag ? "1" : "0");
    }
    static void Heard(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<FriendEvents*>(state.userData);
        vantle::ASValue data;
        state.event.getMember(vantle::String("data"), &data);
        vantle::ASValue logged;
        self->logged.push_back(data.isObject() && data.getMember(vantle::String("isLogged"), &logged)
                                   ? (logged.isUndefined() ? "unset" : (logged.toBool() ? "true" : "false"))
                                   : "unset");
    }

    gametest::StandinScope standins;
    gametest::TestApplication app;
    GameSettings settings;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    std::vector<std::string> logged;
};

TEST_F(FriendEvents, EachRequestQueuesItsFriendOperationWithTheTextsAsGiven)
{
    gametest::Raise(movie.fx, "ASK_FOR_FRIENDS_LIST");
    gametest::Raise(movie.fx, "ADD_FRIEND", NewObject(movie.fx, {{"ID", Text("Zoë & co")}}));
    gametest::Raise(movie.fx, "ACCEPT_FRIEND_RESPONSE",
                    NewObject(movie.fx, {{"id", Text("r7")}, {"response", Flag(true)}}));
    gametest::Raise(movie.fx, "ACCEPT_FRIEND_RESPONSE", NewObject(movie.fx, {{"id", Text("r8")}}));
    gametest::Raise(movie.fx, "LOGIN_TO_ORBNET", NewObject(movie.fx, {{"name", Text("bo")}, {"pass", Text("p=w")}}));
    EXPECT_EQ("0 - - 0", Queued(0));
    EXPECT_EQ("3 orbnet:Zoë & co - 0", Queued(1));
    EXPECT_EQ("4 r7 - 1", Queued(2));
    EXPECT_EQ("4 r8 - 0", Queued(3));
    EXPECT_EQ("2 orbnet:bo p=w 0", Queued(4));
    EXPECT_EQ("none", Queued(5));

    EXPECT_FALSE(Friends().IsCancelImport());
    gametest::Raise(movie.fx, "ON_CANCEL_IMPORT_FRIENDS");
    EXPECT_TRUE(Friends().IsCancelImport());
}

TEST_F(FriendEvents, TheLoginToTheMakersNetworkIsAnsweredAndItsFriendsImported)
{
    movie.fx.getStageHandle().addEventListener(vantle::String("IS_LOGGED_TO_ORBNET_RESPONSE"), &Heard, this, false,
                                               0);
    gametest::OnlineSessionAccess::SetLogin(app.m_onlineServices, "ann", "pw", "google");
    const struct
    {
        const char* type;
        bool loggedIn;
        const char* answer;
        bool imports;
    } cases[] = {
        {"", false, "false", false},        {"orbnet", false, "true", true}, {"google", true, "true", true},
        {"google", false, "false", false}, {"facebook", true, "unset", false},
    };
    for (const auto& c : cases) {
        settings.SetLoginType(c.type);
        gametest::OnlineSessionAccess::SetLoggedIn(app.m_onlineServices, c.loggedIn);
        const std::size_t before = Friends().GetQueuedRequests();
        logged.clear();
        gametest::Raise(movie.fx, "GET_IS_LOGGED_TO_ORBNET");
        EXPECT_EQ(std::vector<std::string>{c.answer}, logged) << c.type;
        EXPECT_EQ(before + (c.imports ? 1 : 0), Friends().GetQueuedRequests()) << c.type;
        if (c.imports) {
            EXPECT_EQ("2 google:ann pw 0", Queued(before)) << c.type;
        }
    }
}

TEST_F(FriendEvents, TheFriendsRankingIsAskedOfTheLeaderboard)
{
    const std::string logged = gametest::LoggedLines(
        AKLP_LEADERBOARD, 0, [this] { gametest::Raise(movie.fx, "ASK_FOR_USER_TOP_FRIENDS"); });
    EXPECT_NE(std::string::npos, logged.find("LeaderboardManager::LeaderboardRetrievalTopFriends")) << logged;
}

TEST_F(FriendEvents, AnInvitationIsSentWithItsFlagAndAnAcceptedOneJoinsTheRoomFromTheMainMenu)
{
    // In a match the invitations go at once to the messaging service.
    app.m_onlineServices.SetState(OnlineServicesManager::OSMS_IN_ROOM);
    gametest::Raise(movie.fx, "INVITE_FRIEND_TO_PARTY",
                    NewObject(movie.fx, {{"id", Text("orbnet:zoe")}, {"isOnline", Flag(true)}}));
    gametest::Raise(movie.fx, "INVITE_FRIEND_TO_PARTY", NewObject(movie.fx, {{"id", Text("orbnet:al")}}));
    EXPECT_EQ((Lines{"orbnet:zoe online", "orbnet:al offline"}),
              app.m_onlineServices.GetMessagingService().GetQueuedInvitations());
    app.m_onlineServices.SetState(OnlineServicesManager::OSMS_UNINITIALIZED);

    Application::ClearAutoStart();
    Application::SetRoomName(nullptr);
    Gameplay level;
    Gameplay::s_instance = &level;
    app.SetCurrentState(new gametest::RecordingState(&app));
    app.stateType = 2;
    const struct
    {
        double response;
        bool joins;
    } cases[] = {{1, false}, {-1, false}, {1e30, false}, {0, true}};
    for (const auto& c : cases) {
        gametest::Raise(movie.fx, "ON_FRIEND_INVITE_RESPONSE",
                        NewObject(movie.fx, {{"response", Number(c.response)}, {"id", Text("room <7>")}}));
        EXPECT_EQ(c.joins, Application::s_autoStartGame) << c.response;
        EXPECT_EQ(c.joins ? 0 : -1, level.m_levelAction) << "during a match the main menu is asked for first";
    }
    EXPECT_STREQ("room <7>", Application::s_roomName);
    EXPECT_FALSE(Application::s_autoStartGameHost);
    Application::ClearAutoStart();
    Application::SetRoomName(nullptr);
    Gameplay::s_instance = nullptr;
}

constexpr std::int32_t kMainMenu = 3;
constexpr std::int32_t kOther = 4;
constexpr std::int32_t kOlder = 5;

// The main menu's component movie, another component movie and an older
// menu movie, loaded by the menu host, each telling what invitations it
// hears; the main-menu state over the first.
struct FriendInvitations : testing::Test
{
    FriendInvitations()
    {
        EXPECT_TRUE(files.Loaded());
        menus.LoadMovie(kMainMenu, false, true, true, true);

        menus.LoadMovie(kOther, false, true, true, true);
        menus.LoadMovie(kOlder, false, true, true, false);
        for (const std::int32_t key : {kMainMenu, kOther, kOlder})
            heard[key] = std::make_unique<gametest::AnswerRecorder>(
                menus.GetMovie(key)->Player(), Lines{"ON_FRIEND_INVITE"}, Lines{"data", "success", "id", "friendName"});
        record.movieIds[0] = kMainMenu;
        mainMenu = std::make_unique<FlashMenu>(nullptr, &record);
        menus.m_currentMovie = kOther;
    }
    ~FriendInvitations() override
    {
        mainMenu.reset();
    }
    // What each movie heard since the last call, as "key: line".
    Lines Heard()
    {
        Lines lines;
        for (auto& [key, recorder] : heard) {
            for (const std::string& line : recorder->Lines())
                lines.push_back(std::to_string(key) + ": " + line);
            recorder->Clear();
        }
        return lines;
    }

    gametest::StandinScope standins;
    // The main menu reads the version updater's state.
    gametest::VersionUpdaterScope updater;
    GameSettings settings;
    gametest::MenuTestFiles files{{{kMainMenu, gametest::BuildComponentMovie({})},
                                   {kOther, gametest::BuildComponentMovie({})},
                                   {kOlder, gametest::BuildMenuTestMovie({{"menu_x"}, {}, {}, false})}}};
    // The application the menu host's files come with.
    Application& app = files.Files().App();
    MenuManager menus{nullptr, true};
    std::map<std::int32_t, std::unique_ptr<gametest::AnswerRecorder>> heard;
    Structs::FlashMenu record;
    std::unique_ptr<FlashMenu> mainMenu;
};

TEST_F(FriendInvitations, TheMainMenuIsToldWhoInvitesAndToWhichRoom)
{
    app.m_onlineServices.GetFriendManager().CompleteFriends(
        webmoor::ParseJson(R"([{"name":"Zoë","credential":"orbnet:zoe"}])"));
    const struct
    {
        const char* sender;
        const char* invite;
        const char* type;
        const char* name;
        const char* told;
    } cases[] = {
        {"orbnet:bo", "room-1", "", "", "3: ON_FRIEND_INVITE data={friendName=orbnet:bo,id=room-1} success=true"},
        // A friend's name (found ignoring case); an invitation without a
        // room named by the sender and the player's own login, empty
        // before any login.
        {"ORBNET:ZOE", "", "", "", "3: ON_FRIEND_INVITE data={friendName=Zoë,id=ORBNET:ZOE|:} success=true"},
        {"orbnet:bo", "", "orbnet", "ann",
         "3: ON_FRIEND_INVITE data={friendName=orbnet:bo,id=orbnet:bo|orbnet:ann} success=true"},
        // Texts from the network are copied as they are, never formats.
        {"orbnet:%s%n<b>", "%d|x", "", "", "3: ON_FRIEND_INVITE data={friendName=orbnet:%s%n<b>,id=%d|x} success=true"},
        {nullptr, nullptr, "", "", "3: ON_FRIEND_INVITE data={friendName=,id=|:} success=true"},
    };
    for (const auto& c : cases) {
        settings.SetLoginType(c.type);
        settings.SetUserName(c.name);
        PushFriendInvite(c.sender, c.invite);
        EXPECT_EQ(Lines{c.told}, Heard()) << (c.sender ? c.sender : "null");
    }

    // Without the main menu's movie the current component movie hears it;
    // an older menu movie does not.
    menus.UnloadMovie(kMainMenu);
    heard.erase(kMainMenu);
    PushFriendInvite("orbnet:bo", "room-2");
    EXPECT_EQ(Lines{"4: ON_FRIEND_INVITE data={friendName=orbnet:bo,id=room-2} success=true"}, Heard());
    menus.m_currentMovie = kOlder;
    PushFriendInvite("orbnet:bo", "room-3");
    mainMenu.reset();
    PushFriendInvite("orbnet:bo", "room-4");
    EXPECT_EQ(Lines{}, Heard());
}

} // namespace friendevents_test
