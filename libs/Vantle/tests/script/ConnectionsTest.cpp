/*
 * Exercises NetConnection and LocalConnection through their native functions, called as a script
 * would call them. A connected LocalConnection is held by the registry of its player's root. A
 * send queues one message in each root of the sender's context, and a root's advance, or a direct
 * deliver, hands its messages to the connections of that name. The recording methods write what
 * they receive into one shared log, which the tests compare line by line. The third player lies
 * outside the context to show where sending stops.
 */
#include "support/MovieSession.h"
#include "support/RecordingFunction.h"
#include "support/ScriptFixtures.h"

#include "vantle/player/Root.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASLocalConnection.h"
#include "vantle/script/ASNetConnection.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/LocalConnectionRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace connections_test {

using vantle::ASLocalConnection;
using vantle::ASNetConnection;
using vantle::ASObject;
using vantle::ASValue;
using vantle::Player;
using vantle::Root;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::callNative;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

// An object value that holds no object. It differs from a default ASValue, which NetConnection's
// connect refuses while it accepts this one.
ASValue nullValue()
{
    ASValue value;
    value.setObject(nullptr);
    return value;
}

// A one-frame movie of 10 x 10 pixels.
vantle_test::Bytes emptyMovie()
{
    vantle_test::BitWriter out;
    // Sizes are in twips, 20 to a pixel, so 200 stands for 10 pixels. The last argument is the
    // frame count and has to agree with the single frame written below.
    vantle_test::writeMovieHeader(out, 200, 200, 0x1800, 1);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 8);
}

// Two players of one context, each with a root; a third player outside it.
class VantleConnections : public ::testing::Test
{
protected:
    VantleConnections()
    {
        // The context has to exist before the two players that are built on it. The session's
        // player is replaced here, so tests that use session.player work with a member of the
        // context.
        context = new vantle::PlayerContext();
        session.host.files["movie.swf"] = emptyMovie();
        session.player = new Player(context.get());
        other = new Player(context.get());
        stranger = new Player();
        rootA = session.player->loadFile("movie.swf");
        rootB = other->loadFile("movie.swf");
        rootC = stranger->loadFile("movie.swf");
    }
    ~VantleConnections() override
    {
        // Drops the roots first, then the players, while the fixture still holds the context. Left
        // to member destruction, the context would be released before session.player, because
        // session is declared earlier and so destroyed later.
        rootA = rootB = rootC = nullptr;
        session.player = nullptr;
        other = nullptr;
        stranger = nullptr;
    }

    // new LocalConnection() of player, connected under name when one is given.
    SmartPtr<ASObject> connection(Player* player, const char* name = nullptr)
    {
        // The environment decides which player the new connection belongs to, and so which root's
        // registry it joins.
        vantle::ASEnvironment env(player);
        SmartPtr<ASObject> made(callNative(env, ASLocalConnection::ctor, nullptr, {}).toObject());
        if (name)
            callNative(env, ASLocalConnection::connect, made.get(), {stringValue(String(name))});
        // The caller's reference comes on top of the one the registry takes on connecting. Without
        // a name the returned reference is the one to keep.
        return made;
    }
    // Gives the object a recording method under that name; it logs "who
    // <name called under> <arguments...>".
    void recordMethod(ASObject* object, const char* method, const std::string& who,
        vantle_test::RecordingFunction::Action action = nullptr)
    {
        // The function is created for the object's own player, so one helper serves connections of
        // all three players.
        ASValue function;
        function.setObject(new vantle_test::RecordingFunction(object->getPlayer(), log, who, action));
        object->setMember(String(method), function);
    }
    // Passes no object as self, since a message can be sent without a connection of one's own. The
    // player of the environment is the sender.
    void send(Player* player, const std::vector<ASValue>& args)
    {
        vantle::ASEnvironment env(player);
        callNative(env, ASLocalConnection::send, nullptr, args);
    }
    // Takes the lines out of the log, so each call returns what was recorded since the previous
    // one.
    std::vector<std::string> heard() { return vantle_test::takeLines(log); }

    vantle_test::MovieSession session;
    SmartPtr<vantle::PlayerContext> context;
    SmartPtr<Player> other;
    SmartPtr<Player> stranger;
    SmartPtr<Root> rootA;
    SmartPtr<Root> rootB;
    SmartPtr<Root> rootC;
    // Shared by the recording methods of all players, so its lines stand in the order of the
    // calls.
    std::vector<std::string> log;
};

TEST_F(VantleConnections, NetConnectionConnectsOnlyToExactlyOneNull)
{
    vantle::ASEnvironment env(session.player.get());
    SmartPtr<ASObject> made(callNative(env, ASNetConnection::ctor, nullptr, {}).toObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->is(vantle::CLASS_NET_CONNECTION));
    ASValue connect;
    ASSERT_TRUE(made->getMember(String("connect"), &connect));
    EXPECT_TRUE(connect.isFunction());
    // The version-3 class's instances get the same member from their
    // constructor; it stays hidden from enumeration.
    session.player->setAS3(true);
    SmartPtr<ASObject> as3(
        session.player->getAS3Engine().createObject(String("flash.net"), String("NetConnection")));
    ASSERT_TRUE(as3 && as3->is(vantle::CLASS_NET_CONNECTION));
    // The class's constructor, as a script's new NetConnection() runs it.
    callNative(env, ASNetConnection::init, as3.get(), {});
    ASSERT_TRUE(as3->getMember(String("connect"), &connect));
    // The connect cases below run with version 3 switched off again.
    session.player->setAS3(false);
    vantle::array<ASValue> keys;
    as3->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);

    // One null is the single accepted form. Undefined, a string, an object, no argument and two
    // nulls all give false.
    const struct
    {
        std::vector<ASValue> args;
        bool connected;
    } cases[] = {
        {{nullValue()}, true},
        {{}, false},
        {{ASValue()}, false},
        {{stringValue(String("rtmp://host"))}, false},
        {{objectValue(made.get())}, false},
        {{nullValue(), nullValue()}, false},
    };
    for (const auto& c : cases) {
        // One object serves all cases and the first of them connects, so the later false results
        // depend on the arguments of the call and not on an earlier success.
        ASValue result = callNative(env, ASNetConnection::connect, made.get(), c.args);
        EXPECT_TRUE(result.isBool());
        EXPECT_EQ(result.toBool(), c.connected) << c.args.size() << " arguments";
    }
}

TEST_F(VantleConnections, ConnectTakesOneNameOnceAndTheRootHoldsTheObject)
{
    vantle::ASEnvironment env(session.player.get());
    SmartPtr<ASObject> lc = connection(session.player.get());
    ASSERT_TRUE(lc->is(vantle::CLASS_LOCAL_CONNECTION));
    // Relies on the type check just above, which ends the test for any other kind of object.
    auto* native = static_cast<ASLocalConnection*>(lc.get());
    ASValue member;
    EXPECT_TRUE(lc->getMember(String("connect"), &member));
    EXPECT_TRUE(lc->getMember(String("send"), &member));

    // Neither no name nor two names connects, so the object stays unnamed and the registry empty.
    // The object can still connect afterwards.
    callNative(env, ASLocalConnection::connect, lc.get(), {});
    callNative(env, ASLocalConnection::connect, lc.get(), {stringValue(String("a")), stringValue(String("b"))});
    EXPECT_EQ(native->getName().length(), 0);
    EXPECT_EQ(rootA->getLocalConnections().getConnectionCount(), 0);

    callNative(env, ASLocalConnection::connect, lc.get(), {stringValue(String("first"))});
    // A connected object ignores a second name: it keeps "first" and is not registered twice.
    callNative(env, ASLocalConnection::connect, lc.get(), {stringValue(String("second"))});
    EXPECT_STREQ(native->getName().c_str(), "first");
    EXPECT_EQ(rootA->getLocalConnections().getConnectionCount(), 1);

    // The registry's reference keeps the object, and the collector's mark
    // reaches it through the registry.
    ASObject* held = lc.get();
    // Counted while lc still holds its reference. Dropping lc must lower the count by exactly one,
    // and the raw pointer stays usable because the registry holds another.
    const int before = held->getRefCount();
    lc = nullptr;
    EXPECT_EQ(held->getRefCount(), before - 1);
    // Starting the collection comes first, since the mark is compared with the player's current
    // generation.
    session.player->startCollect();
    rootA->getLocalConnections().markAlive();
    EXPECT_EQ(held->getMark(), session.player->getGeneration());
}

TEST_F(VantleConnections, SendReachesEveryRootOfTheContextAtItsNextAdvance)
{
    SmartPtr<ASObject> a1 = connection(session.player.get(), "a");
    SmartPtr<ASObject> upper = connection(session.player.get(), "A");
    SmartPtr<ASObject> a2 = connection(session.player.get(), "a");
    SmartPtr<ASObject> b = connection(other.get(), "a");
    SmartPtr<ASObject> c = connection(stranger.get(), "a");
    SmartPtr<ASObject> withoutMethod = connection(session.player.get(), "a");
    SmartPtr<ASObject> notFunction = connection(session.player.get(), "a");
    recordMethod(a1.get(), "f", "a1");
    recordMethod(upper.get(), "f", "A");
    // Stored as "F" but called as "f", to show that case does not matter in method names.
    recordMethod(a2.get(), "F", "a2");
    recordMethod(b.get(), "f", "b");
    recordMethod(c.get(), "f", "c");
    // A member that is no function is passed over on delivery, just like the missing member of
    // withoutMethod.
    notFunction->setMember(String("f"), numberValue(3));

    send(session.player.get(), {stringValue(String("a")), stringValue(String("f")), numberValue(1),
                                   stringValue(String("x")), objectValue(a1.get()), nullValue()});
    send(other.get(), {stringValue(String("a")), stringValue(String("f")), numberValue(2)});
    // A name without a method queues nothing, so the counts below are 2 and not 3.
    send(session.player.get(), {stringValue(String("a"))});
    // Counts messages, not receivers: root A has four connections named "a" but two waiting
    // messages, one from each player of the context.
    EXPECT_EQ(rootA->getLocalConnections().getPendingCount(), 2);
    EXPECT_EQ(rootB->getLocalConnections().getPendingCount(), 2);
    EXPECT_EQ(rootC->getLocalConnections().getPendingCount(), 0);
    EXPECT_TRUE(heard().empty());

    // The number and the string arrive as sent, while the object and the null both arrive as
    // undefined.
    rootA->advance(0.01f, false);
    // Arrival order, then connection order; member names ignore case,
    // connection names do not.
    EXPECT_EQ(heard(), (std::vector<std::string>{"a1 localConnection 1 x undefined undefined",
                           "a2 localConnection 1 x undefined undefined", "a1 localConnection 2",
                           "a2 localConnection 2"}));
    EXPECT_EQ(rootA->getLocalConnections().getPendingCount(), 0);
    // Root B has its own queue, which the advance of root A left untouched.
    rootB->advance(0.01f, false);
    EXPECT_EQ(heard(), (std::vector<std::string>{"b localConnection 1 x undefined undefined", "b localConnection 2"}));
    rootA->advance(0.01f, false);
    EXPECT_TRUE(heard().empty());
}

TEST_F(VantleConnections, MessagesSentDuringDeliveryArriveInTheSamePassUpToTheBound)
{
    SmartPtr<ASObject> echo = connection(session.player.get(), "echo");
    // Captured by reference, like calls below, so no delivery may run once this test has returned.
    int depth = 0;
    recordMethod(echo.get(), "ping", "echo", [&](const vantle::FunctionCall&) {
        if (++depth < 3)
            send(session.player.get(), {stringValue(String("echo")), stringValue(String("ping")), numberValue(depth)});
    });
    send(session.player.get(), {stringValue(String("echo")), stringValue(String("ping")), numberValue(0)});
    // The first call raises depth to 1 and sends 1, the second raises it to 2 and sends 2, and the
    // third reaches 3 and sends nothing. One pass therefore logs 0, 1 and 2.
    rootA->getLocalConnections().deliver(session.player.get());
    EXPECT_EQ(heard(), (std::vector<std::string>{"echo localConnection 0", "echo localConnection 1",
                           "echo localConnection 2"}));

    // A method that always answers itself is cut at the bound; the rest
    // waits for the next advance.
    SmartPtr<ASObject> loop = connection(session.player.get(), "loop");
    int calls = 0;
    recordMethod(loop.get(), "go", "loop", [&](const vantle::FunctionCall&) {
        ++calls;
        send(session.player.get(), {stringValue(String("loop")), stringValue(String("go"))});
    });
    send(session.player.get(), {stringValue(String("loop")), stringValue(String("go"))});
    // Leaves only the output of the next pass for the check of the error line.
    session.host.lines.clear();
    rootA->getLocalConnections().deliver(session.player.get());
    // Each call sends one more message, so the queue never runs dry by itself. The pass stops
    // after 1024 calls with the last message sent still waiting, and reports this once.
    EXPECT_EQ(calls, vantle::LocalConnectionRegistry::kMaxMessagesPerPass);
    EXPECT_EQ(rootA->getLocalConnections().getPendingCount(), 1);
    EXPECT_EQ(session.host.errors(),
        (std::vector<std::string>{"error: local connection messages past 1024 wait for the next advance\n"}));
    log.clear();
}

} // namespace connections_test
