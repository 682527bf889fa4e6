/*
 * Exercises the script Key object through the fixture VantleKey, which makes one from a session's
 * player. Key events go in through the C++ calls setKeyDown and setKeyUp, and most answers come
 * back through run, which looks a script method up by name and calls it natively. What listeners
 * hear is collected in s_heard, a list shared by the whole file and emptied before each test.
 * Misuse is checked through the errors the session reports.
 */
#include "support/ScriptFixtures.h"

#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace key_test {

using vantle::ASKey;
using vantle::ASObject;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;

// Lives outside the fixture because the two handlers below are plain functions with no object to
// write to.
std::vector<std::string> s_heard;

// A key listener's handlers: each records its name and how many arguments
// it got.
void recordKeyDown(const vantle::FunctionCall& fn)
{
    s_heard.push_back("onKeyDown " + std::to_string(fn.nargs));
}
void recordKeyUp(const vantle::FunctionCall& fn)
{
    s_heard.push_back("onKeyUp " + std::to_string(fn.nargs));
}

class VantleKey : public ::testing::Test
{
protected:
    // Members are built in declaration order, so session is ready when key is made from its
    // player; key, declared last, is released first.
    VantleKey()
        : key(static_cast<ASKey*>(vantle::createKeyObject(session.player.get())))
    {
        s_heard.clear();
    }
    // Takes the method from key but calls it on self, so a test can run it against an object that
    // is no Key.
    ASValue run(const char* method, ASObject* self, std::vector<ASValue> args)
    {
        ASValue function;
        key->getMember(-1, String(method), &function);
        // The cast is unchecked, so method must name a native function; a null one fails the
        // expectation and yields a default value.
        auto* native = static_cast<vantle::ASCppFunction*>(function.toFunction());
        EXPECT_TRUE(native) << method;
        return native ? vantle_test::callNative(env, native->getFunc(), self, args) : ASValue();
    }
    SmartPtr<ASObject> listener()
    {
        SmartPtr<ASObject> made(new ASObject(player));
        made->setMember(String("onKeyDown"), vantle_test::nativeValue(player, recordKeyDown));
        made->setMember(String("onKeyUp"), vantle_test::nativeValue(player, recordKeyUp));
        return made;
    }

    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    vantle::ASEnvironment env{player};
    SmartPtr<ASKey> key;
};

TEST_F(VantleKey, TheObjectHoldsTheConstantsThenTheHiddenMethods)
{
    const struct
    {
        const char* name;
        int code;
    } constants[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
        {"ENTER", 13}, {"ESCAPE", 27}, {"HOME", 36}, {"INSERT", 45}, {"LEFT", 37}, {"PGDN", 34}, {"PGUP", 33},
        {"RIGHT", 39}, {"SHIFT", 16}, {"SPACE", 32}, {"TAB", 9}, {"UP", 38},
    };
    for (const auto& c : constants) {
        ASValue value;
        EXPECT_TRUE(key->getMember(-1, String(c.name), &value) && value.isNumber()) << c.name;
        EXPECT_EQ(value.toNumber(), c.code) << c.name;
    }
    // Only the constants enumerate.
    vantle::array<ASValue> names;
    key->enumerateKeys(names);
    EXPECT_EQ(names.size(), 18);
    // 24 is the 18 constants plus six methods: isDown, isToggled, getCode, getAscii, addListener
    // and removeListener.
    EXPECT_EQ(key->getMemberCount(), 24);
    EXPECT_TRUE(key->is(vantle::CLASS_KEY) && key->is(vantle::CLASS_OBJECT));

    // Every player's "_global" holds one.
    ASValue global;
    EXPECT_TRUE(player->getGlobal()->getMember(-1, String("Key"), &global));
    EXPECT_TRUE(global.toObject() && global.toObject()->is(vantle::CLASS_KEY));
}

TEST_F(VantleKey, KeyEventsSetBitsAndTellTheListeners)
{
    SmartPtr<ASObject> a = listener();
    run("addListener", key.get(), {objectValue(a.get())});
    // Adding the same listener twice lists it once: the key press below is heard as one line, not
    // two.
    run("addListener", key.get(), {objectValue(a.get())});
    EXPECT_TRUE(run("getAscii", key.get(), {}).isUndefined());
    EXPECT_EQ(run("getCode", key.get(), {}).toNumber(), 0);

    key->setKeyDown(65);
    EXPECT_EQ(s_heard, std::vector<std::string>{"onKeyDown 0"});
    EXPECT_TRUE(run("isDown", key.get(), {numberValue(65)}).toBool());
    EXPECT_EQ(run("getCode", key.get(), {}).toNumber(), 65);
    EXPECT_EQ(vantle_test::text(run("getAscii", key.get(), {})), "A");
    key->setKeyUp(65);
    EXPECT_FALSE(key->isKeyDown(65));
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(s_heard, (std::vector<std::string>{"onKeyDown 0", "onKeyUp 0"}));

    // Codes outside 0 to 222 change nothing and tell nobody.
    for (int code : {223, -1, 1000})
        key->setKeyDown(code);
    EXPECT_EQ(s_heard.size(), 2u);
    EXPECT_EQ(key->getLastKeyCode(), 65);
    // 222 is the highest code accepted; its press adds the third heard line.
    key->setKeyDown(222);
    EXPECT_TRUE(key->isKeyDown(222));
    EXPECT_EQ(key->getLastKeyCode(), 222);
    // A code above 127 is one UTF-8 character.
    EXPECT_EQ(vantle_test::text(run("getAscii", key.get(), {})), "\xC3\x9E");
    for (int code : {300, -1, 223})
        EXPECT_FALSE(run("isDown", key.get(), {numberValue(code)}).toBool()) << code;
    EXPECT_FALSE(run("isToggled", key.get(), {numberValue(20)}).toBool());

    // A number matches no listener, so code 1 still adds a fourth line. Once the real listener is
    // removed, code 2 leaves the count at four.
    run("removeListener", key.get(), {numberValue(1)});
    key->setKeyDown(1);
    EXPECT_EQ(s_heard.size(), 4u);
    run("removeListener", key.get(), {objectValue(a.get())});
    key->setKeyDown(2);
    EXPECT_EQ(s_heard.size(), 4u);
    EXPECT_TRUE(session.errors().empty());
}

TEST_F(VantleKey, MisusedMethodsLogOrAnswerTheirDefaults)
{
    const struct
    {
        const char* method;
        std::vector<ASValue> args;
        const char* error;
    } misuses[] = {
        {"isDown", {}, "key_is_down needs one argument (the key code)\n"},
        {"addListener", {}, "key_add_listener needs one argument (the listener object)\n"},
        {"addListener", {numberValue(3)}, "key_add_listener passed a NULL object; ignored\n"},
        {"addListener", {objectValue(nullptr)}, "key_add_listener passed a NULL object; ignored\n"},
        {"removeListener", {}, "key_remove_listener needs one argument (the listener object)\n"},
    };
    for (const auto& m : misuses) {
        // Emptied for each case, so that the one expected message is all that errors() returns.
        session.host.lines.clear();
        EXPECT_TRUE(run(m.method, key.get(), m.args).isUndefined()) << m.method;
        EXPECT_EQ(session.errors(), std::vector<std::string>{m.error}) << m.method;
    }

    // Copied to another object, the methods answer their defaults.
    key->setKeyDown(65);
    SmartPtr<ASObject> other(new ASObject(player));
    SmartPtr<ASObject> a = listener();
    EXPECT_EQ(run("isDown", other.get(), {numberValue(65)}).toBool(), false);
    // Tells a real false from an undefined value that merely converts to false.
    EXPECT_TRUE(run("isDown", other.get(), {numberValue(65)}).isBool());
    EXPECT_EQ(run("getCode", other.get(), {}).toNumber(), 0);
    EXPECT_TRUE(run("getAscii", other.get(), {}).isUndefined());
    // Had this call reached the real key's listeners, the release of 65 below would be heard.
    run("addListener", other.get(), {objectValue(a.get())});
    key->setKeyUp(65);
    EXPECT_TRUE(s_heard.empty());
}

} // namespace key_test
