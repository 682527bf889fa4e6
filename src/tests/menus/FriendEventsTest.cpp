// The friends screens' requests raised through the event table on a menu
// movie's stage: what each one queues at the application's friend manager,
// the cancel of an import, and whether the player is logged in to the
// maker's network (queueing the import of the current login's friends).

#include "menus/ASEvents.h"
#include "online/FriendManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "support/ApplicationFixture.h"
#include "support/ComponentTestMovie.h"
#include "support/MenuTestMovie.h"
#include "support/OnlineSessionAccess.h"
#include "vantle/render/CharacterHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace friendevents_test {

using gametest::NewObject;
using gametest::Text;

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

} // namespace friendevents_test
