// The menu natives' calling convention over a real player (arguments by the
// script's conversions, off-record reads, object arguments, objects made
// for the calling movie's player), the natives without effect, and the
// table of every native's body by script name against the lists that bind
// them.

#include "menus/MenuFlashBase.h"
#include "menus/MenuManager.h"
#include "menus/MenuNativeBodies.h"
#include "menus/NativeCall.h"
#include "menus/NativesWithoutEffect.h"
#include "menus/SoundNatives.h"
#include "menus/SystemNatives.h"
#include "menus/TextNatives.h"
#include "support/ComponentTestMovie.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace menu_natives_test {

using vantle::ASValue;

// Checks the menu natives from the reading of one argument up to the table that names them. The
// first tests push a call record onto the fixture's script stack and read it back through
// NativeCall, which also makes objects and sets the call's result. Later ones run native functions
// on such records, call two of them through a script class in a loaded movie, and compare the name
// table with the lists the component classes bind. The fixture's player must outlive the script
// values made for it, so the test that drops the player clears those values first.
ASValue Flag(bool flag)
{
    ASValue value;
    value.setBool(flag);
    return value;
}

using Call = gametest::PushedCall;

// The player is declared before the environment because the environment's initializer takes its
// pointer, and members are initialized in declaration order.
struct MenuNativesTest : testing::Test
{
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    vantle::ASEnvironment env{player.get()};

    // Wraps a raw object pointer so that it can be pushed as an argument. Tests also keep newly
    // made objects through the value returned here and never delete them by hand.
    ASValue Object(vantle::ASObject* object)
    {
        ASValue value;
        value.setObject(object);
        return value;
    }
};

TEST_F(MenuNativesTest, ArgumentsReadByTheScriptsConversions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ASValue object = Object(new vantle::ASObject(player.get()));
    ASValue array = Object(new vantle::ASArray(player.get()));
    // A null value is an object value holding no object, unlike the undefined value of a default
    // ASValue. The table expects both to read alike: 0, NaN, false, empty text and no object.
    ASValue null;
    null.setObject(nullptr);
    struct Case
    {
        const char* what;
        ASValue value;
        // Fractions are cut toward zero, so -2.9 gives -2. Numbers outside the range stop at its
        // ends, so 1e12 gives the largest 32-bit integer, and NaN gives 0.
        std::int32_t integer;
        double number; // NaN: NaN
        // Among these cases only undefined and null read false; NaN and the word "bolt" read true.
        bool flag;
        // Text comes only from string values: the number 2.9 reads as empty text, not as "2.9".
        const char* text;
        bool isObject;
        // An array counts as an object too, so its row expects true in both columns.
        bool isArray;
    };
    const Case cases[] = {
        {"a fraction", ASValue(2.9), 2, 2.9, true, "", false, false},
        {"a negative fraction", ASValue(-2.9), -2, -2.9, true, "", false, false},
        {"above 32 bits", ASValue(1e12), std::numeric_limits<std::int32_t>::max(), 1e12, true, "", false, false},
        {"below 32 bits", ASValue(-1e12), std::numeric_limits<std::int32_t>::min(), -1e12, true, "", false, false},
        {"NaN", ASValue(nan), 0, nan, true, "", false, false},
        {"a number text", ASValue("12"), 12, 12, true, "12", false, false},
        {"a word", ASValue("bolt"), 0, nan, true, "bolt", false, false},
        {"true", Flag(true), 1, 1, true, "", false, false},
        {"undefined", ASValue(), 0, nan, false, "", false, false},
        {"null", null, 0, nan, false, "", false, false},
        {"an object", object, 0, nan, true, "", true, false},
        {"an array", array, 0, nan, true, "", true, true},
    };
    for (const Case& c : cases) {
        // Something below the arguments that a wrong index would read.
        env.push(ASValue("below"));
        {
            // The inner block ends the call before the value beneath it is dropped.
            Call call(env, {c.value});
            const NativeCall native(call.fn);
            EXPECT_EQ(c.integer, native.Int(0)) << c.what;
            // NaN is unequal to itself, so an equality check could never pass for these rows.
            if (std::isnan(c.number))
                EXPECT_TRUE(std::isnan(native.Number(0))) << c.what;
            else
                EXPECT_EQ(c.number, native.Number(0)) << c.what;
            EXPECT_EQ(c.flag, native.Bool(0)) << c.what;
            EXPECT_STREQ(c.text, native.Text(0)) << c.what;
            EXPECT_EQ(c.isObject, native.Object(0) != nullptr) << c.what;
            EXPECT_EQ(c.isArray, native.Array(0) != nullptr) << c.what;
            // Past the arguments given: undefined, never the stack below.
            EXPECT_TRUE(native.Arg(1).isUndefined()) << c.what;
            EXPECT_TRUE(native.Arg(-1).isUndefined()) << c.what;
            // Missing text must be an empty string, not a null pointer; the string comparison
            // tells the two apart.
            EXPECT_STREQ("", native.Text(1)) << c.what;
            EXPECT_EQ(0, native.Int(1)) << c.what;
            EXPECT_FALSE(native.Bool(1)) << c.what;
            EXPECT_EQ(nullptr, native.Object(1)) << c.what;
        }
        // Removes the value pushed at the top of the round, so that every case starts from the
        // same stack.
        env.drop(1);
    }
}

// A record whose count or first index does not fit the stack reads
// undefined rather than another slot or memory past the stack.
TEST_F(MenuNativesTest, ABadCallRecordReadsUndefined)
{
    Call call(env, {ASValue(5), ASValue(6)});
    // The changes go into a copy, leaving the record that the call itself holds as it was.
    vantle::FunctionCall bad = call.fn;
    // Claims 40 arguments where two were pushed. Argument 0 still reads 5, while 2 and 39 pass the
    // count check but lie below the stack, so the slot has to be checked as well as the count.
    bad.nargs = 40;
    EXPECT_EQ(5, NativeCall(bad).Int(0));
    EXPECT_TRUE(NativeCall(bad).Arg(2).isUndefined()) << "below the stack";
    EXPECT_TRUE(NativeCall(bad).Arg(39).isUndefined());
    bad.firstArgBottomIndex = 1000;
    EXPECT_TRUE(NativeCall(bad).Arg(0).isUndefined()) << "above the stack";
    bad.env = nullptr;
    EXPECT_TRUE(NativeCall(bad).Arg(0).isUndefined()) << "no environment";
    // Making an object still works without an environment, but the object belongs to no player.
    ASValue made = Object(NativeCall(bad).NewObject());
    EXPECT_EQ(nullptr, made.toObject()->getPlayer());
}

TEST_F(MenuNativesTest, ObjectsAreMadeForTheCallersPlayerAndForNoneOnceItIsGone)
{
    Call call(env, {});
    // Built while the player lives and used again after it is gone, so the player has to be looked
    // up at each use.
    const NativeCall native(call.fn);
    ASValue made = Object(native.NewArray());
    EXPECT_EQ(player.get(), made.toObject()->getPlayer());
    native.ReturnObject(native.NewObject());
    EXPECT_EQ(player.get(), call.result.toObject()->getPlayer());
    // Both objects made for the player are let go before the player is.
    call.result.setUndefined();
    made.setUndefined();

    // The environment was given a plain pointer, yet it must now answer null and not the old
    // address.
    player = nullptr;
    EXPECT_EQ(nullptr, native.GetPlayer());
    ASValue orphan = Object(native.NewObject());
    EXPECT_EQ(nullptr, orphan.toObject()->getPlayer());
}

// Whatever they are passed, they answer undefined and leave the objects
// they were given as they were.
TEST_F(MenuNativesTest, NativesWithoutEffectAnswerUndefinedAndTouchNothing)
{
    struct Native
    {
        const char* name;
        vantle::NativeFunction function;
    };
// Turns each listed name into a pair of its text and its function, so NativeMutePlayer becomes
// {"NativeMutePlayer", &::NativeMutePlayer}. The trailing comma lets the list macro set the
// entries side by side.
#define ARKWARDEN_TEST_NATIVE(name) {#name, &::name},
    const std::vector<Native> natives = {
        ARKWARDEN_MENU_NATIVES_WITHOUT_EFFECT(ARKWARDEN_TEST_NATIVE) ARKWARDEN_TEST_NATIVE(NativeMutePlayer)};
#undef ARKWARDEN_TEST_NATIVE
    // Counts 26 natives from the list plus NativeMutePlayer; a change to the list has to change
    // this number too.
    EXPECT_EQ(27u, natives.size());
    // The raw pointers are for looking inside afterwards, while the values below hold the objects
    // during the calls.
    auto* object = new vantle::ASObject(player.get());
    auto* array = new vantle::ASArray(player.get());
    ASValue objectValue = Object(object);
    ASValue arrayValue = Object(array);
    // One member and one element give the counts of 1 that are compared after each native.
    object->setMember(vantle::String("name"), ASValue("kept"));
    array->pushBack(ASValue(1));
    const std::vector<std::vector<ASValue>> argumentLists = {
        {}, {Flag(true), ASValue(3)}, {arrayValue, objectValue, ASValue("x"), ASValue(-1e300)}, {ASValue(), ASValue(13)}};
    for (const Native& native : natives) {
        for (const std::vector<ASValue>& arguments : argumentLists) {
            Call call(env, arguments);
            native.function(call.fn);
            EXPECT_TRUE(call.result.isUndefined()) << native.name;
        }
        EXPECT_EQ(1, object->getMemberCount()) << native.name;
        EXPECT_EQ(1, array->size()) << native.name;
    }
}

// Through a movie's script class, as the component movies call them: a
// native that sets nothing answers undefined, whatever the call before it
// answered.
TEST(MenuNativesThroughAClass, ANativeThatSetsNothingAnswersUndefinedAfterOneThatAnswered)
{
    constexpr std::int32_t kMovie = 3;
    // Declared before the manager, so the files are destroyed after it.
    gametest::MenuTestFiles files{
        {{kMovie, gametest::BuildComponentMovie({{"", "Natives", {"NativeTestWifi", "NativeNotEnoughFunds"}, {}}})}}};
    ASSERT_TRUE(files.Loaded());
    MenuManager menus{nullptr, true};
    menus.LoadMovie(kMovie, false, true, true, true);
    vantle::RenderFX& movie = *menus.GetMovie(kMovie)->Player();
    // The second round also runs the answering native after one that set nothing.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(gametest::CallStatic(movie, "", "Natives", "NativeTestWifi").isBool());
        EXPECT_TRUE(gametest::CallStatic(movie, "", "Natives", "NativeNotEnoughFunds", {ASValue(5)}).isUndefined());
    }
}

TEST(MenuNativeBodiesTable, HoldsEachScriptNameOnceWithTheThreeRenamedOnes)
{
    std::set<std::string> names;
    for (const MenuNativeBodies::Body& body : MenuNativeBodies{}) {
        // The insert reports false for a name already seen, which is how a repeated entry shows.
        EXPECT_TRUE(names.insert(body.name).second) << body.name;
        EXPECT_NE(nullptr, body.function) << body.name;
        // Compares addresses, so the search has to lead back to this very entry and not to another
        // of the same name.
        EXPECT_EQ(&body, MenuNativeBodies::Find(body.name));
    }
    EXPECT_EQ(names.size(), MenuNativeBodies::Count());
    // Two spellings lead to one function: names are unique in the table, functions need not be.
    EXPECT_EQ(&::NativeTestWiFi, MenuNativeBodies::Find("NativeTestWifi")->function);
    EXPECT_EQ(&::NativeTestWiFi, MenuNativeBodies::Find("NativeTestWiFi")->function);
    EXPECT_EQ(&::NativeGetString, MenuNativeBodies::Find("getString")->function);
    EXPECT_EQ(&::NativePlaySound, MenuNativeBodies::Find("playSound")->function);
    EXPECT_EQ(&::NativeMutePlayer, MenuNativeBodies::Find("NativeMutePlayer")->function);
    EXPECT_EQ(nullptr, MenuNativeBodies::Find("nativetestwifi")) << "names are exact";
    EXPECT_EQ(nullptr, MenuNativeBodies::Find(""));
    EXPECT_EQ(nullptr, MenuNativeBodies::Find(nullptr));

    // The component classes bind the same bodies under the same names.
    for (const MenuFlashBase::NativeEntry& entry : MenuFlashBase::kNatives) {
        // Stops the test here when the name is missing, since the next line reads through the
        // result. Only this direction is checked: the table may hold names that the component
        // classes do not bind.
        ASSERT_NE(nullptr, MenuNativeBodies::Find(entry.method)) << entry.method;
        EXPECT_EQ(MenuNativeBodies::Find(entry.method)->function, entry.function) << entry.method;
    }
    for (const MenuFlashBase::NativeEntry& entry : MenuFlashBase::kNativesMultiplayer) {
        ASSERT_NE(nullptr, MenuNativeBodies::Find(entry.method)) << entry.method;
        EXPECT_EQ(MenuNativeBodies::Find(entry.method)->function, entry.function) << entry.method;
    }
}

} // namespace menu_natives_test
