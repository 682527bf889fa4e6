/*
 * Checks dictionary keying, the two global functions of flash.utils and the classes that the
 * utility, geometry and network packages declare. A dictionary turns each key into a member name
 * with makeKey, and its reads, writes and deletes go through that name, so keys with the same text
 * share one entry. Every test gets a new script session and a dictionary made by the engine;
 * native functions are called through the session's environment without a receiver. The timer test
 * is the exception to isolation: its clock belongs to the process and keeps running between tests.
 */
#include "support/ScriptFixtures.h"

#include "vantle/core/clock.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASDictionary.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/utilsFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace dictionary_test {

using vantle::ASDictionary;
using vantle::ASObject;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::boolValue;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

// Member order matters: player, env and dictionary are built from session, so session is declared
// first. Destruction runs backwards, which releases the dictionary while its session still exists.
class VantleDictionary : public ::testing::Test
{
protected:
    // The cast does not check the class, and a failed creation leaves a null pointer; the tests
    // that use the dictionary assert it first.
    VantleDictionary()
        : dictionary(static_cast<ASDictionary*>(
              session.player->getAS3Engine().createObject(String("flash.utils"), String("Dictionary"))))
    {
    }
    std::string get(const ASValue& key)
    {
        // The value starts undefined and the lookup's own result is ignored, so a missing key
        // reads as "undefined".
        ASValue value;
        dictionary->getMemberByKey(key, &value);
        return vantle_test::text(value);
    }
    ASValue call(vantle::NativeFunction func, std::vector<ASValue> args)
    {
        return vantle_test::callNative(env, func, nullptr, args);
    }

    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    vantle::ASEnvironment env{player};
    SmartPtr<ASDictionary> dictionary;
};

TEST_F(VantleDictionary, KeysBecomeMemberNames)
{
    ASSERT_TRUE(dictionary);
    SmartPtr<ASObject> a(new ASObject(player));
    SmartPtr<ASObject> b(new ASObject(player));
    // Numbers become their script text, so 1/3 is cut to fourteen digits. A null object gives
    // "0x0", which keeps it apart from the undefined value.
    const struct
    {
        ASValue key;
        const char* name;
    } keys[] = {
        {ASValue(), "undefined"},
        {boolValue(true), "true"},
        {boolValue(false), "false"},
        {numberValue(2), "2"},
        {numberValue(0.1), "0.1"},
        {numberValue(1.0 / 3.0), "0.33333333333333"},
        {stringValue("Key"), "Key"},
        {objectValue(nullptr), "0x0"},
    };
    for (const auto& k : keys)
        EXPECT_STREQ(ASDictionary::makeKey(k.key).c_str(), k.name);

    // An object's key is its serial in hexadecimal: never another object's.
    String keyA = ASDictionary::makeKey(objectValue(a.get()));
    char expected[32];
    // The cast makes the argument match %llx whatever integer type the serial has.
    std::snprintf(expected, sizeof expected, "0x%llx", static_cast<unsigned long long>(a->getSerial()));
    EXPECT_STREQ(keyA.c_str(), expected);
    EXPECT_NE(a->getSerial(), b->getSerial());
    // Each object dies at the end of its round, so the allocator may hand out the same address
    // again. The serial must still be new: insert reports false for a repeat.
    std::set<std::uint64_t> serials;
    for (int i = 0; i < 100; ++i) {
        SmartPtr<ASObject> reused(new ASObject(nullptr));
        EXPECT_TRUE(serials.insert(reused->getSerial()).second);
    }
}

TEST_F(VantleDictionary, EntriesAreReadWrittenAndDeletedByKey)
{
    ASSERT_TRUE(dictionary);
    SmartPtr<ASObject> a(new ASObject(player));
    SmartPtr<ASObject> same(new ASObject(player));
    dictionary->setMemberByKey(objectValue(a.get()), stringValue("by object"));
    dictionary->setMemberByKey(stringValue("Key"), stringValue("by text"));
    dictionary->setMemberByKey(numberValue(2), stringValue("by number"));
    EXPECT_EQ(get(objectValue(a.get())), "by object");
    EXPECT_EQ(get(objectValue(same.get())), "undefined");
    // Names match in any letter case, and the text "2" finds the entry written under the number 2
    // because both make the same name.
    EXPECT_EQ(get(stringValue("KEY")), "by text");
    EXPECT_EQ(get(stringValue("2")), "by number");
    EXPECT_EQ(dictionary->getMemberCount(), 3);

    vantle::array<ASValue> names;
    // Enumeration gives back names, not the original keys: the object appears as its hexadecimal
    // text, the number as "2", and "Key" keeps the case it was written in.
    dictionary->enumerateKeys(names);
    std::set<std::string> texts;
    for (const ASValue& name : names)
        texts.insert(vantle_test::text(name));
    EXPECT_EQ(texts, (std::set<std::string>{ASDictionary::makeKey(objectValue(a.get())).c_str(), "Key", "2"}));

    // The first delete removes the entry despite the other letter case; the second finds nothing
    // and answers false, as does a key that was not stored. The count drops from 3 to 2.
    EXPECT_TRUE(dictionary->deleteMemberByKey(stringValue("key")));
    EXPECT_FALSE(dictionary->deleteMemberByKey(stringValue("key")));
    EXPECT_FALSE(dictionary->deleteMemberByKey(objectValue(same.get())));
    EXPECT_EQ(dictionary->getMemberCount(), 2);

    // An entry holds no reference to its key; the key of a new object never
    // finds the entry of a dead one.
    ASObject* dead = a.get();
    std::int32_t before = dead->getRefCount();
    // This overwrites the entry that the object already has.
    dictionary->setMemberByKey(objectValue(dead), numberValue(1));
    EXPECT_EQ(dead->getRefCount(), before);
    player->unregisterObject(a.get());
    a = nullptr;
    // The new object may get the address of the one just released. A key made from the address
    // would then find the old entry; the serial differs, so the lookup misses.
    SmartPtr<ASObject> next(new ASObject(player));
    EXPECT_EQ(get(objectValue(next.get())), "undefined");
}

TEST_F(VantleDictionary, GetTimerCountsFromItsFirstCall)
{
    // Only this test calls it: its first run makes the process's first
    // call, which answers 0; a run again in the same process finds the
    // clock going.
    static bool s_firstRun = true;
    const double first = call(vantle::getTimer, {}).toNumber();
    if (s_firstRun) {
        EXPECT_EQ(first, 0);
    }
    s_firstRun = false;
    vantle::sleepMs(20);
    double later = call(vantle::getTimer, {}).toNumber();
    // The lower bound is the sleep itself; the upper one is wide so that a busy machine does not
    // fail the test.
    EXPECT_GE(later - first, 20);
    EXPECT_LT(later, first + 10000);

    // The result is the low 32 bits of the 64-bit difference, read as signed: 0x80000000 turns
    // negative, and a difference of exactly 2^32 gives 0.
    const struct
    {
        std::int64_t start;
        std::int64_t now;
        std::int32_t elapsed;
    } differences[] = {
        {1000, 2500, 1500},
        {0xFFFFFF00LL, 0x100000010LL, 0x110},
        {0, 0x7FFFFFFFLL, 0x7FFFFFFF},
        {0, 0x80000000LL, INT32_MIN},
        {5, 0x100000005LL, 0},
    };
    for (const auto& d : differences)
        EXPECT_EQ(vantle::timerDifference(d.start, d.now), d.elapsed) << d.now;
}

TEST_F(VantleDictionary, GetDefinitionByNameSplitsAtTheLastDot)
{
    vantle::ASClass* timer = player->getAS3Engine().findClass(String("flash.utils"), String("Timer"), true);
    vantle::ASClass* object = player->getAS3Engine().findClass(String(""), String("Object"), true);
    ASSERT_TRUE(timer && object);
    // The text after the last dot is the class, the text before it the package. "Timer" alone is
    // therefore sought in the unnamed package, and "flash.utils." asks for a class with an empty
    // name.
    const struct
    {
        std::vector<ASValue> args;
        ASObject* found;
    } cases[] = {
        {{stringValue("flash.utils.Timer")}, timer},
        {{stringValue("Object")}, object},
        {{stringValue("Timer")}, nullptr},
        {{stringValue("flash.utils.")}, nullptr},
        {{stringValue("flash.events.utils.Timer")}, nullptr},
        {{stringValue("")}, nullptr},
        {{numberValue(5)}, nullptr},
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        ASValue result = call(vantle::getDefinitionByName, c.args);
        // A miss answers a null object, not undefined, so the type check holds for all rows.
        EXPECT_TRUE(result.isObject());
        EXPECT_EQ(result.toObject(), c.found) << (c.args.empty() ? "none" : vantle_test::text(c.args[0]));
    }
    // A call whose player is gone finds nothing.
    vantle::ASEnvironment orphan(nullptr);
    ASValue result = vantle_test::callNative(orphan, vantle::getDefinitionByName, nullptr,
        {stringValue("flash.utils.Timer")});
    EXPECT_EQ(result.toObject(), nullptr);
}

TEST_F(VantleDictionary, TheUtilityGeometryAndNetworkPackagesDeclareTheirClasses)
{
    const struct
    {
        const char* package;
        const char* name;
        const char* base;
        std::vector<const char*> methods;
        int kind;
    } classes[] = {
        {"flash.utils", "Timer", "EventDispatcher", {"start", "stop", "reset", "addEventListener"},
            vantle::CLASS_TIMER},
        {"flash.utils", "Dictionary", nullptr, {}, vantle::CLASS_OBJECT},
        {"flash.geom", "Rectangle", nullptr, {"contains", "intersects"}, vantle::CLASS_RECTANGLE},
        {"flash.net", "URLRequest", nullptr, {}, vantle::CLASS_URL_REQUEST},
    };
    for (const auto& c : classes) {
        vantle::ASClass* cls = player->getAS3Engine().findClass(String(c.package), String(c.name), true);
        ASSERT_TRUE(cls) << c.name;
        vantle::ASClass* base = cls->getSuper();
        // EXPECT_STREQ takes two null pointers as equal, so a null base in the table demands a
        // class without a superclass.
        EXPECT_STREQ(base ? base->getName().c_str() : nullptr, c.base) << c.name;
        SmartPtr<ASObject> instance(player->getAS3Engine().createObject(String(c.package), String(c.name)));
        ASSERT_TRUE(instance) << c.name;
        EXPECT_TRUE(instance->is(c.kind)) << c.name;
        for (const char* method : c.methods) {
            ASValue value;
            EXPECT_TRUE(instance->getMember(-1, String(method), &value) && value.isFunction()) << method;
        }
    }
    vantle::ASPackage* utils = player->getAS3Engine().findPackage(String("flash.utils"), false);
    ASSERT_TRUE(utils);
    // Package functions are members of the package object itself, not of a class in it.
    for (const char* function : {"getTimer", "getDefinitionByName"}) {
        ASValue value;
        EXPECT_TRUE(utils->getMember(-1, String(function), &value) && value.isFunction()) << function;
    }
}

} // namespace dictionary_test
