/*
 * Checks the script engine's lookup tables: names to member numbers, built-in methods by kind,
 * host natives, numbered properties and the player's interned strings. The member and built-in
 * tables are program-wide and exist only between init and shutdown, so most tests open a
 * ScriptSession before they look anything up. The lifetime test drives init and shutdown itself,
 * because it has to see the tables absent as well as filled. Expected counts and numbers are
 * written out as literals, so a change to a table's contents has to be matched here.
 */
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/player/PermanentStringCache.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/functionCallNatives.h"
#include "vantle/script/propertyNumbers.h"
#include "vantle/script/ASString.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdint>
#include <string>

using namespace vantle;
using vantle_test::CapturingHost;
using vantle_test::NativeRecorder;
using vantle_test::ScriptSession;
using vantle_test::TestObject;

TEST(VantleScriptTables, StandardMemberNumbersAreCaseSensitive)
{
    ScriptSession session;
    struct Case
    {
        const char* name;
        int member;
    };
    // Several spellings may share one number: "_x" and "x" both give 0, and four rotation names
    // give 10. Case matters, so "_X" gives -1, the same answer as for an unknown or empty name.
    const Case cases[] = {
        {"_x", 0}, {"x", 0}, {"_X", -1}, {"X", -1}, {"_rotation", 10}, {"_zrotation", 10}, {"rotationZ", 10},
        {"rotation", 10}, {"_xmouse", 19}, {"mouseX", 19}, {"_url", 15}, {"url", 15}, {".", 36}, {"..", 37},
        {"prototype", 48}, {"length", 47}, {"controllerID", 109}, {"@@ mystery", -1}, {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getStandardMember(String(c.name)), c.member) << c.name;

    // 132 names in their order, sized once: 256 slots.
    ASSERT_EQ(getStandardMemberNameCount(), 132);
    // A name's index is not its member number: index 1 is "x" with number 0, and index 131 is
    // "controllerID" with number 109.
    EXPECT_STREQ(getStandardMemberName(0).c_str(), "_x");
    EXPECT_STREQ(getStandardMemberName(1).c_str(), "x");
    EXPECT_STREQ(getStandardMemberName(21).c_str(), "_zrotation");
    EXPECT_STREQ(getStandardMemberName(131).c_str(), "controllerID");
    EXPECT_EQ(getStandardMemberCapacity(), 256);
    // Only the range can be checked in general, since aliases make 132 names share the numbers 0
    // to 109. Index 21, "_zrotation", for instance, has number 10.
    for (int i = 0; i < getStandardMemberNameCount(); ++i) {
        int member = getStandardMember(getStandardMemberName(i));
        EXPECT_GE(member, 0);
        EXPECT_LE(member, 109);
    }
}

TEST(VantleScriptTables, TablesLiveFromInitToShutdown)
{
    // The host outlives both rounds, so its lines collect what either shutdown reports.
    CapturingHost host;
    // Before init a lookup has to answer "not found" rather than fail.
    EXPECT_EQ(getStandardMember(String("_x")), -1);
    EXPECT_FALSE(getBuiltinMember(BUILTIN_OBJECT, String("hasOwnProperty"), nullptr));
    // The second round shows that shutdown leaves a state from which init can build the tables
    // again.
    for (int round = 0; round < 2; ++round) {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
        EXPECT_EQ(getStandardMember(String("_x")), 0);
        EXPECT_EQ(getStandardMemberNameCount(), 132);
        EXPECT_TRUE(getBuiltinMember(BUILTIN_OBJECT, String("HASOWNPROPERTY"), nullptr));
        {
            // The inner block releases the object before shutdown; held any longer, its memory
            // would still be in use when the pools are closed.
            SmartPtr<ASObject> object(new ASObject(nullptr));
            object->setMember(String("programWide"), ASValue(1));
        }
        vantle::shutdown();
        EXPECT_EQ(getStandardMember(String("_x")), -1);
        EXPECT_EQ(getStandardMemberNameCount(), 0);
        EXPECT_FALSE(getBuiltinMember(BUILTIN_OBJECT, String("hasOwnProperty"), nullptr));
    }
    // Nothing leaked from the pools.
    for (const CapturingHost::Line& line : host.lines)
        EXPECT_EQ(line.level, 0) << line.text;
}

TEST(VantleScriptTables, BuiltInTablesHoldTheirMethods)
{
    ScriptSession session;
    struct Case
    {
        int table;
        const char* name;
    };
    const Case present[] = {
        {BUILTIN_OBJECT, "addProperty"}, {BUILTIN_OBJECT, "registerclass"}, {BUILTIN_SPRITE, "gotoAndPlay"},
        {BUILTIN_SPRITE, "setFPS"}, {BUILTIN_NUMBER, "valueOf"}, {BUILTIN_BOOLEAN, "toString"},
        {BUILTIN_STRING, "charAt"}, {BUILTIN_CPP_FUNCTION, "call"}, {BUILTIN_SCRIPT_FUNCTION, "call"},
        {BUILTIN_AS3_FUNCTION, "call"}, {BUILTIN_EDIT_TEXT, "getLineText"},
    };
    // Built-in names ignore case, unlike the standard members: "registerclass" is found in lower
    // case here, and the loop at the end tries each key in capitals.
    for (const Case& c : present) {
        ASValue out;
        // ASSERT rather than EXPECT, because the checks below dereference the function found.
        ASSERT_TRUE(getBuiltinMember(c.table, String(c.name), &out)) << c.table << " " << c.name;
        EXPECT_TRUE(out.isFunction());
        // Built-in functions belong to no player, as the tables serve the whole program.
        EXPECT_EQ(out.toObject()->getPlayer(), nullptr);
    }
    EXPECT_EQ(getBuiltinTable(BUILTIN_SPRITE)->size(), 33);
    EXPECT_EQ(getBuiltinTable(BUILTIN_STRING)->size(), 14);
    ASValue call;
    getBuiltinMember(BUILTIN_CPP_FUNCTION, String("call"), &call);
    EXPECT_EQ(static_cast<ASCppFunction*>(call.toObject())->getFunc(), ASCppFunctionCall);

    ASValue length;
    ASSERT_TRUE(getBuiltinMember(BUILTIN_STRING, String("Length"), &length));
    EXPECT_TRUE(length.isProperty());
    // The stored length is an unbound property: it has no target of its own, so the string being
    // read must be supplied at the time of the read.
    EXPECT_EQ(length.getPropertyTarget(), nullptr);

    // Valid table numbers run from 0 to BUILTIN_TABLE_COUNT - 1; one step outside either end gives
    // null.
    EXPECT_EQ(getBuiltinTable(-1), nullptr);
    EXPECT_EQ(getBuiltinTable(BUILTIN_TABLE_COUNT), nullptr);
    EXPECT_FALSE(getBuiltinMember(12, String("call"), nullptr));

    // Every name of every table is found in capitals too, and only in its
    // own table.
    for (int t = 0; t < BUILTIN_TABLE_COUNT; ++t) {
        const BuiltinTable* table = getBuiltinTable(t);
        for (auto it = table->begin(); it != table->end(); ++it) {
            String upper = it.key().toUpperCase();
            EXPECT_TRUE(getBuiltinMember(t, upper, nullptr)) << t << " " << upper.c_str();
        }
    }
    // Tables do not fall back on each other: charAt is in the string table and gotoAndPlay in the
    // sprite table, yet neither turns up elsewhere here.
    EXPECT_FALSE(getBuiltinMember(BUILTIN_OBJECT, String("charAt"), nullptr));
    EXPECT_FALSE(getBuiltinMember(BUILTIN_ARRAY, String("gotoAndPlay"), nullptr));
}

TEST(VantleScriptTables, RegisteredNativesAreSeenByEveryObjectAndReplaceable)
{
    ScriptSession session;
    NativeRecorder recorder;
    registerNativeFunction("hostCall", NativeRecorder::record);
    SmartPtr<ASObject> plain(new ASObject(session.player));
    // An object without a player must find the native too.
    SmartPtr<ASObject> orphan(new ASObject(nullptr));
    ASValue f;
    ASSERT_TRUE(plain->getMember(String("HOSTCALL"), &f));
    ASSERT_TRUE(orphan->getMember(String("hostcall"), &f));
    // The second lookup overwrote f, so this checks the function that the orphan sees.
    EXPECT_EQ(static_cast<ASCppFunction*>(f.toObject())->getFunc(), NativeRecorder::record);

    // The name differs only in case, so it replaces the entry. The object made earlier then sees
    // the new function, which means natives are looked up at each read and not copied into
    // objects.
    registerNativeFunction("HostCall", ASString::concat);
    ASValue replaced;
    ASSERT_TRUE(plain->getMember(String("hostCall"), &replaced));
    EXPECT_EQ(static_cast<ASCppFunction*>(replaced.toObject())->getFunc(), ASString::concat);
}

TEST(VantleScriptTables, PropertyNumbersReadAndWriteByName)
{
    ScriptSession session;
    SmartPtr<TestObject> object(new TestObject(session.player));
    object->standard[M_X] = ASValue(11);
    object->standard[M_YMOUSE] = ASValue(99);
    // This name has no standard number, so property number 19 has to reach it as an ordinary named
    // member.
    object->setMember(String("@@ mystery"), ASValue("mystery"));

    ASValue out;
    getProperty(&out, object, 0);
    EXPECT_EQ(out.toNumber(), 11);
    // Number 20 is "_xmouse", whose standard number is 19: not answered here.
    out = ASValue(1);
    getProperty(&out, object, 20);
    EXPECT_TRUE(out.isUndefined());
    // Property numbers and standard numbers are separate series: 21 reads the slot M_YMOUSE.
    getProperty(&out, object, 21);
    EXPECT_EQ(out.toNumber(), 99);
    getProperty(&out, object, 19);
    EXPECT_STREQ(out.toCStr(), "mystery");

    setProperty(object, 0, ASValue(5));
    EXPECT_EQ(object->standard[M_X].toNumber(), 5);
    setProperty(object, 13, ASValue("named"));
    ASValue name;
    ASSERT_TRUE(object->getMember(String("_name"), &name));
    EXPECT_STREQ(name.toCStr(), "named");

    // The preset 1 shows that a failed read resets the result to undefined.
    out = ASValue(1);
    getProperty(&out, object, 22);
    EXPECT_TRUE(out.isUndefined());
    getProperty(&out, object, -1);
    setProperty(object, 22, ASValue(1));
    // The whole list is compared in order, so it also proves that number 20 above gave undefined
    // without reporting an error. 21 is the last valid number.
    EXPECT_EQ(session.errors(), (std::vector<std::string>{
        "error: invalid property query, property number 22\n",
        "error: invalid property query, property number -1\n",
        "error: invalid setProperty, property number 22\n",
    }));
}

TEST(VantleScriptTables, PermanentStringsAreInternedExactly)
{
    ScriptSession session;
    const String* name = session.player->getPermanentString(String("Name"));
    const String* lower = session.player->getPermanentString(String("name"));
    EXPECT_NE(name, lower);
    // The same case-insensitive hash: one bucket, two strings.
    EXPECT_EQ(name->getHashI(), lower->getHashI());
    // A fresh temporary with the same text gives the same address, so permanent strings can be
    // compared by pointer.
    EXPECT_EQ(session.player->getPermanentString(String("Name")), name);
    EXPECT_TRUE(name->isPermanent());
    EXPECT_EQ(session.player->getPermanentString(*name), name);
    std::string longText(200, 'q');
    const String* big = session.player->getPermanentString(String(longText.c_str()));
    EXPECT_STREQ(big->c_str(), longText.c_str());
    EXPECT_TRUE(big->isPermanent());
    // The hash must match that of an ordinary string with the same text, or mixed lookups would
    // miss.
    EXPECT_EQ(big->getHashI(), String(longText.c_str()).getHashI());
    // A copy of a permanent string is an ordinary one.
    String copy(*big);
    EXPECT_FALSE(copy.isPermanent());
    EXPECT_EQ(copy, *big);

    // Up to 13 characters sit inside the string, longer texts right behind it.
    for (const char* text : {"thirteen-char", "fourteen-chars"}) {
        const String* permanent = session.player->getPermanentString(String(text));
        const char* chars = permanent->c_str();
        const char* header = reinterpret_cast<const char*>(permanent);
        bool inside = chars >= header && chars < header + sizeof(String);
        EXPECT_EQ(inside, std::strlen(text) <= 13) << text;
        if (!inside) {
            // One past the String header is the first byte behind it, so header and text lie in
            // one block.
            EXPECT_EQ(chars, reinterpret_cast<const char*>(permanent + 1)) << text;
        }
        EXPECT_STREQ(chars, text);
        // The block memory owns both forms.
        EXPECT_FALSE(permanent->ownsBuffer()) << text;
    }
}
