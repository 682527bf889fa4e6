// What the multiplayer menus learn about the connection: online mode,
// hosting, matchmaking, the players online and the login prefill.

#include "menus/OnlineStatusNatives.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/GameplayFixture.h"
#include "support/NativeCallRecord.h"
#include "support/OnlineSessionAccess.h"
#include "support/SyncPeers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace online_status_natives_test {

using gametest::NativeCaller;
using vantle::ASValue;

// Checks the natives that tell the menus about the connection, by setting the application's,
// match's or synchronizer's state directly and reading what each native answers. Flag and Member
// turn those answers into plain values and also catch an answer of the wrong type. The host test
// puts simulated peers behind the gameplay's synchronizer, and another test feeds reply bodies
// straight to the parser of the player count. The kit must be started before any native is called.
struct OnlineStatusNatives : testing::Test
{
    OnlineStatusNatives() { kit.Start(); }
    // The host test's peers are local to it and gone by now, so the pointer is cleared before the
    // kit is destroyed, even if an assertion ended that test early. The prefill name is static and
    // would reach the next test.
    ~OnlineStatusNatives() override
    {
        kit.gameplay->m_synchronizer = nullptr;
        std::strcpy(Application::s_loginPrefillName, "");
    }

    bool Flag(vantle::NativeFunction native)
    {
        const ASValue answer = caller.Call(native);
        EXPECT_TRUE(answer.isBool());
        return answer.toBool();
    }
    // A missing member and one of another type get texts of their own, so neither can pass for an
    // empty text.
    static std::string Member(const ASValue& object, const char* name)
    {
        ASValue member;
        if (object.toObject() == nullptr || !object.toObject()->getMember(-1, vantle::String(name), &member))
            return "(absent)";
        return member.isString() ? member.toString().c_str() : "(not a text)";
    }

    gametest::GameplayKit kit;
    NativeCaller caller;
};

TEST_F(OnlineStatusNatives, OnlineModeAndMatchmakingFollowTheApplicationAndTheMatchSettings)
{
    for (const bool online : {true, false}) {
        kit.app->m_onlineServices.online = online;
        // The native is held to both the application's own answer and the flag just set, so the
        // two cannot drift apart together unnoticed.
        EXPECT_EQ(kit.app->IsOnlineMode(), Flag(NativeIsOnline));
        EXPECT_EQ(online, Flag(NativeIsOnline));
    }
    GameSettings& settings = *GameSettings::GetInstance();
    settings.matchSettings.customGame = true;
    EXPECT_FALSE(Flag(NativeIsMatchmaking)) << "a custom match is not matchmade";
    settings.matchSettings.customGame = false;
    EXPECT_TRUE(Flag(NativeIsMatchmaking));
}

TEST_F(OnlineStatusNatives, TheHostIsTheServingDeviceOrOneWithoutAConnectionOfItsOwn)
{
    EXPECT_FALSE(Flag(NativeIsHost)) << "no match";
    gametest::SyncMatch match(1);
    gametest::SyncPeer& host = *match.server;
    gametest::SyncPeer& guest = *match.clients[0];
    host.Make();
    guest.Make();

    // The current context and the gameplay's synchronizer are switched together, so that both
    // speak for the same peer.
    SyncContext::SetCurrent(&host);
    kit.gameplay->m_synchronizer = host.sync.get();
    EXPECT_TRUE(Flag(NativeIsHost)) << "the local network's server";
    SyncContext::SetCurrent(&guest);
    kit.gameplay->m_synchronizer = guest.sync.get();
    // The guest must start with a slot of its own; otherwise setting -1 below would change nothing
    // and prove nothing.
    ASSERT_NE(-1, guest.sync->m_localSlot);
    EXPECT_FALSE(Flag(NativeIsHost)) << "a client";
    guest.sync->m_localSlot = -1;
    EXPECT_TRUE(Flag(NativeIsHost)) << "no connection id of its own";
    // Both pointers are dropped while the peers still exist, since these are destroyed at the end
    // of the test.
    kit.gameplay->m_synchronizer = nullptr;
    SyncContext::SetCurrent(nullptr);
}

TEST_F(OnlineStatusNatives, PlayersOnlineAreShownWithTheLanguagesDigitGroups)
{
    StringTable strings;
    strings.LoadLanguage(StringTable::LANG_EN);
    OnlineServicesManager& online = kit.app->m_onlineServices;
    // Until a count is known the answer is the text "-1", which differs from the "0" of a known
    // count of nobody.
    EXPECT_EQ("-1", std::string(caller.Call(NativeGetNumPlayersOnline).toString().c_str())) << "no count yet";
    gametest::OnlineSessionAccess::SetPlayersOnline(online, 12345);
    EXPECT_EQ("12,345", std::string(caller.Call(NativeGetNumPlayersOnline).toString().c_str()));
    gametest::OnlineSessionAccess::SetPlayersOnline(online, 0);
    EXPECT_EQ("0", std::string(caller.Call(NativeGetNumPlayersOnline).toString().c_str()));

    // These two answer with a number, unlike the grouped text above.
    for (vantle::NativeFunction native : {NativeGetNumOnlinePlayers, NativeGetNumFriendsOnlinePlayers}) {
        const ASValue answer = caller.Call(native);
        ASSERT_TRUE(answer.isNumber());
        EXPECT_EQ(0.0, answer.toNumber());
    }
}

TEST(PlayersOnlineAnswer, OnlyAWholeCountFromZeroOnIsACount)
{
    struct Case
    {
        const char* body;
        std::int32_t count;
    };
    // A count too large for 32 bits stops at 2147483647, and a fraction is cut, 7.9 to 7. A
    // negative number, a text, a boolean, a missing key, an array at the top, broken JSON and an
    // empty body all give -1.
    for (const Case& c : {Case{R"({"count":12345})", 12345}, Case{R"({"count":0})", 0},
                          Case{R"({"count":1e12})", 2147483647}, Case{R"({"count":7.9})", 7},
                          Case{R"({"count":-3})", -1}, Case{R"({"count":"12"})", -1}, Case{R"({"count":true})", -1},
                          Case{R"({"players":4})", -1}, Case{R"([12345])", -1}, Case{R"({"count":12)", -1},
                          Case{"", -1}})
        EXPECT_EQ(c.count, OnlineServicesManager::ReadPlayersOnline(c.body)) << c.body;
}

TEST_F(OnlineStatusNatives, TheLoginPageGetsTheConfiguredNameAndNeverAPassword)
{
    const ASValue empty = caller.Object();
    caller.Call(NativeGetUserLoginInfos, {empty});
    EXPECT_EQ("", Member(empty, "name"));
    // Member would say "(absent)" had the native left the password out, so the member is written
    // but carries nothing.
    EXPECT_EQ("", Member(empty, "pass"));

    std::strcpy(Application::s_loginPrefillName, "ann");
    const ASValue form = caller.Object();
    caller.Call(NativeGetUserLoginInfos, {form});
    // The native writes into the object it is handed, so the form is read back instead of the
    // call's answer.
    EXPECT_EQ("ann", Member(form, "name"));
    EXPECT_EQ("", Member(form, "pass"));

    // Without an object there is nowhere to write.
    const ASValue none = caller.Call(NativeGetUserLoginInfos, {ASValue(7.0)});
    EXPECT_TRUE(none.isUndefined());
    EXPECT_TRUE(caller.Call(NativeGetUserLoginInfos).isUndefined());
}

} // namespace online_status_natives_test
