/*
 * Checks what a Player sets up when it is built and which parts it shares with other players. The
 * tests cover the player context, the random generator, the global object, the string caches, the
 * movie library and the name ids of the script engine. Most state hangs on the player of a
 * session, but the random generator and the native function table are program-wide, so a test that
 * seeds or registers changes them for later code as well.
 */
#include "support/ScriptFixtures.h"
#include "support/TestClock.h"

#include "vantle/core/random.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/PermanentStringCache.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

using vantle::ASObject;
using vantle::ASValue;
using vantle::Player;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::PlayerSession;

namespace {

// Reseeds the shared generator, drops that many values and returns the next one; with draws at 0
// it returns the first value after seeding. The generator's earlier state is lost, so take any
// value you still need from it beforehand.
std::uint32_t drawsAfter(std::uint32_t seed, std::uint32_t draws)
{
    vantle::seedRandom(seed);
    for (std::uint32_t i = 0; i < draws; ++i)
        vantle::randomUInt();
    return vantle::randomUInt();
}

TEST(PlayerTest, ConstructionJoinsTheContextAndAdvancesTheGenerator)
{
    PlayerSession session;
    SmartPtr<vantle::PlayerContext> context(new vantle::PlayerContext());
    // Taken on both sides of the construction because the second may tick over in between; the
    // check accepts either count. With a clock reading of 1000 seconds, 1000 & 0xFF = 232 values
    // are dropped.
    std::uint32_t before = std::uint32_t(std::time(nullptr)) & 0xFF;
    // No other draw may come between this seed and the reading of next, or the count of dropped
    // values would be off.
    vantle::seedRandom(4242);
    SmartPtr<Player> player(new Player(context));
    std::uint32_t next = vantle::randomUInt();
    std::uint32_t after = std::uint32_t(std::time(nullptr)) & 0xFF;
    // The draws dropped are the calendar seconds mod 256 of the construction.
    EXPECT_TRUE(next == drawsAfter(4242, before) || next == drawsAfter(4242, after));

    ASSERT_EQ(context->getPlayers().size(), 1);
    EXPECT_EQ(context->getPlayers()[0], player.get());
    EXPECT_EQ(player->getAS3Engine().getPlayer(), player.get());
    ASSERT_NE(player->getGlobal(), nullptr);
    EXPECT_EQ(player->getGlobal()->getPlayer(), player.get());
    ASSERT_NE(player->getStageObject(), nullptr);
    EXPECT_TRUE(player->getStageObject()->is(vantle::CLASS_STAGE));
    EXPECT_EQ(player->getGeneration(), 1);
    EXPECT_FALSE(player->isCollecting());

    SmartPtr<Player> second(new Player(context));
    // The context lists its players without keeping them alive: letting go of the last reference
    // destroys the player and takes it off the list, and the second one moves up to index 0.
    player = nullptr;
    ASSERT_EQ(context->getPlayers().size(), 1);
    EXPECT_EQ(context->getPlayers()[0], second.get());
    // Serials start at 0 and go up by one per call. Building two players has used none.
    EXPECT_EQ(context->takeSerial(), 0u);
    EXPECT_EQ(context->takeSerial(), 1u);
}

TEST(PlayerTest, RandomGeneratorFollowsItsSeed)
{
    // Seed 0 stands for 12345; the float form stays below 1.
    EXPECT_EQ(drawsAfter(0, 3), drawsAfter(12345, 3));
    EXPECT_NE(drawsAfter(1, 0), drawsAfter(2, 0));
    vantle::seedRandom(7);
    for (int i = 0; i < 1000; ++i) {
        // The strict upper bound matters because a large 32-bit integer can round up when turned
        // into a float: 0xFFFFFFFF becomes 2^32, and dividing that by 2^32 gives exactly 1.
        float f = vantle::randomFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(PlayerTest, GlobalsAreHiddenBuiltinsOfThePlayer)
{
    vantle_test::ScriptSession session;
    Player* player = session.player.get();
    ASObject* global = player->getGlobal();
    vantle::array<ASValue> keys;
    global->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    // The 30 members are the 22 functions and 7 objects listed below, plus $version. None shows up
    // in the enumeration, so a new builtin must be hidden too and changes this number.
    EXPECT_EQ(global->getMemberCount(), 30);

    static const char* const kNatives[] = {"trace", "Object", "Sound", "MovieClip", "TextFormat",
        "MovieClipLoader", "String", "Number", "Boolean", "Color", "Date", "ASSetPropFlags", "NetStream",
        "NetConnection", "LocalConnection", "setInterval", "clearInterval", "getVersion", "parseFloat",
        "parseInt", "isNaN", "getActiveController"};
    for (const char* name : kNatives) {
        ASValue value;
        ASSERT_TRUE(global->getMember(String(name), &value)) << name;
        ASObject* function = value.toObject();
        ASSERT_NE(function, nullptr) << name;
        EXPECT_TRUE(function->is(vantle::CLASS_CPP_FUNCTION)) << name;
        // Native functions belong to no player, whereas the builtin objects checked in the next
        // loop belong to the player whose global holds them.
        EXPECT_EQ(function->getPlayer(), nullptr) << name;
    }
    static const char* const kObjects[] = {"Array", "TextField", "Selection", "math", "Key", "AsBroadcaster",
        "flash"};
    for (const char* name : kObjects) {
        ASValue value;
        ASSERT_TRUE(global->getMember(String(name), &value)) << name;
        ASSERT_NE(value.toObject(), nullptr) << name;
        EXPECT_EQ(value.toObject()->getPlayer(), player) << name;
    }

    ASValue version;
    ASSERT_TRUE(global->getMember(String("$version"), &version));
    // How the string is stored is internal; typeOf() still answers plain "string" for a permanent
    // one.
    EXPECT_EQ(version.getType(), ASValue::PERMANENT_STRING);
    EXPECT_STREQ(version.toCStr(), "UNKNOWN");
    EXPECT_STREQ(version.typeOf(), "string");

    ASValue math, upper, lower;
    // Member lookup ignores case, so the three spellings must reach the same object, not just
    // equal ones.
    global->getMember(String("Math"), &math);
    global->getMember(String("MATH"), &upper);
    global->getMember(String("math"), &lower);
    EXPECT_NE(math.toObject(), nullptr);
    EXPECT_EQ(math.toObject(), upper.toObject());
    EXPECT_EQ(math.toObject(), lower.toObject());

    // A script's own value has clear flags, so it enumerates.
    global->setMember(String("trace"), ASValue(1));
    global->enumerateKeys(keys);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_STREQ(keys[0].toCStr(), "trace");

    // The start time comes from the player's clock.
    vantle_test::TestClock::now = 987654;
    // The test clock goes in before registerGlobals() runs again, so the start time must come out
    // as the fixed 987654. It is taken off again before the session ends.
    player->setClock(vantle_test::TestClock::read);
    player->registerGlobals();
    EXPECT_EQ(player->getStartTime(), 987654);
    player->setClock(nullptr);
}

TEST(PlayerTest, PlayersHaveTheirOwnGlobalsAndShareTheTables)
{
    vantle_test::ScriptSession session;
    SmartPtr<Player> other(new Player());
    ASObject* first = session.player->getGlobal();
    ASObject* second = other->getGlobal();
    ASSERT_NE(first, second);
    first->setMember(String("onlyHere"), ASValue(1));
    // Passing null for the value asks merely whether the member exists.
    EXPECT_FALSE(second->getMember(String("onlyHere"), nullptr));
    // Table 0 is read by both players' objects.
    ASValue push;
    // Registered after both players were built, yet both globals find it, so the table is
    // consulted at lookup and not copied into a player at construction. The entry is not removed
    // at the end of the test.
    vantle::registerNativeFunction("sharedNative", vantle_test::NativeRecorder::record);
    EXPECT_TRUE(first->getMember(String("sharedNative"), &push));
    EXPECT_TRUE(second->getMember(String("sharedNative"), &push));
}

TEST(PlayerTest, RootWorkdirAndStartupVariables)
{
    vantle_test::ScriptSession session;
    Player* player = session.player.get();
    {
        // The block limits the root's life. The player does not keep it alive: once the last
        // SmartPtr goes, getRoot() answers null instead of a stale pointer, and creating another
        // object without a root still has to work.
        SmartPtr<vantle::Root> root(new vantle::Root(player, nullptr));
        player->setRoot(root);
        EXPECT_EQ(player->getRoot(), root.get());
        // Every registration counts on a live root.
        SmartPtr<ASObject> a(new ASObject(player));
        SmartPtr<ASObject> b(new ASObject(player));
        EXPECT_EQ(root->getNewObjectCount(), 2);
    }
    EXPECT_EQ(player->getRoot(), nullptr);
    SmartPtr<ASObject> late(new ASObject(player));
    EXPECT_EQ(player->getRoot(), nullptr);

    EXPECT_STREQ(player->getWorkdir(), "");
    player->setWorkdir("menus/hud");
    // Null is ignored and the earlier directory stays. The initial value is an empty string, not
    // null.
    player->setWorkdir(nullptr);
    EXPECT_STREQ(player->getWorkdir(), "menus/hud");

    String pairs("a=1,b=2");
    std::int32_t hash = pairs.getHashI();
    player->setStartupVariables(pairs);
    EXPECT_STREQ(player->getStartupVariables().c_str(), "a=1,b=2");
    EXPECT_EQ(player->getStartupVariables().getHashI(), hash);
}

TEST(PlayerTest, ProgramWideStringsAreOneCopyApartFromThePlayers)
{
    vantle_test::ScriptSession session;
    const String* a = vantle::getGlobalPermanentString(String("Name"));
    const String* b = vantle::getGlobalPermanentString(String("Name"));
    const String* c = vantle::getGlobalPermanentString(String("name"));
    // These checks compare addresses, not text. One spelling has one program-wide copy, and "name"
    // is a separate string from "Name" even though member lookup ignores case. A player's own
    // cache gives a different address again, so pointers from the two caches must not be compared
    // to test for equal text.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_TRUE(a->isPermanent());
    EXPECT_NE(session.player->getPermanentString(String("Name")), a);
    // Names written into objects without a player are interned there.
    SmartPtr<ASObject> loose(new ASObject(nullptr));
    loose->setMember(String("Name"), ASValue(1));
    vantle::array<ASValue> keys;
    loose->enumerateKeys(keys);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].getType(), ASValue::PERMANENT_STRING);
}

TEST(PlayerTest, MovieLibraryReportsDefinitionsHeldElsewhere)
{
    vantle_test::ScriptSession session;
    // The test and the library each hold a reference to this definition, hence the reported
    // ref_count of 2 and the 1 that remains after clearing. The menu.swf definition is held by the
    // library alone.
    SmartPtr<vantle::MovieDefinitionSub> held(new vantle::MovieDefinitionSub());
    session.player->getMovieLibrary().add(vantle::StringI("hud.swf"), held);
    session.player->getMovieLibrary().add(vantle::StringI("menu.swf"), new vantle::MovieDefinitionSub());
    testing::internal::CaptureStdout();
    session.player->clearMovieLibrary();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(session.player->getMovieLibrary().size(), 0);
    EXPECT_EQ(held->getRefCount(), 1);
    std::string prefix = "memory leaks is found out: on exit MovieDefinitionSub ref_count > 1\nthis = 0x";
    // The address between prefix and suffix varies from run to run, so just the two ends are
    // compared. This has to be an ASSERT: it proves that out is at least as long as the prefix,
    // which is longer than the suffix, so the subtraction below cannot wrap around.
    ASSERT_EQ(out.compare(0, prefix.size(), prefix), 0) << out;
    std::string suffix = ", ref_count = 2\n";
    EXPECT_EQ(out.substr(out.size() - suffix.size()), suffix);
    // Although held still keeps the definition alive, neither call finds it by name after the
    // clear, and both answer null.
    EXPECT_EQ(session.player->createMovie("hud.swf"), nullptr);
    EXPECT_EQ(session.player->loadFile("hud.swf"), nullptr);
}

TEST(PlayerTest, NameIdsAndClassNames)
{
    vantle_test::ScriptSession session;
    vantle::AS3Engine& engine = session.player->getAS3Engine();
    // With true, the same spelling gives the same id each time, and case counts. With false, every
    // call here gives a new id, even for the same text. The ids still share one interned name, so
    // equal names do not mean equal ids.
    std::int32_t x = engine.getNameId(String("x"), true);
    EXPECT_EQ(engine.getNameId(String("x"), true), x);
    EXPECT_NE(engine.getNameId(String("X"), true), x);
    std::int32_t priv = engine.getNameId(String("x"), false);
    EXPECT_NE(priv, x);
    EXPECT_NE(engine.getNameId(String("x"), false), priv);
    EXPECT_EQ(engine.getName(x), engine.getName(priv));
    EXPECT_EQ(engine.getName(x), session.player->getPermanentString(String("x")));
    // One past the last id gives null rather than reading beyond the table.
    EXPECT_EQ(engine.getName(engine.getNameCount()), nullptr);

    struct Case
    {
        const char* full;
        const char* package;
        const char* name;
    } cases[] = {{"flash.display.MovieClip", "flash.display", "MovieClip"}, {"Stage", "", "Stage"},
        {"a.", "a", ""}, {".b", "", "b"}, {"", "", ""}};
    for (const Case& c : cases) {
        // Both outputs start as "old" to show that they are overwritten even when the result is
        // empty, as with the package of "Stage". The split is at the last dot, which belongs to
        // neither half: "a." gives "a" and "".
        String package("old"), name("old");
        vantle::splitClassName(String(c.full), &package, &name);
        EXPECT_STREQ(package.c_str(), c.package) << c.full;
        EXPECT_STREQ(name.c_str(), c.name) << c.full;
    }

    ASValue out;
    // A null object is allowed and counts as not having the member. On a real object the lookup
    // ignores case, so MATRIX finds matrix.
    EXPECT_FALSE(ASObject::readMember(nullptr, String("x"), &out));
    SmartPtr<ASObject> holder(new ASObject(session.player));
    holder->setMember(String("matrix"), ASValue(2));
    EXPECT_TRUE(ASObject::readMember(holder, String("MATRIX"), &out));
    EXPECT_EQ(out.toInt(), 2);
}

} // namespace
