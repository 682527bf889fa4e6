/*
 * Checks how script objects store, find, copy, print and release their members. A read goes
 * through built-in tables, standard members and own members of one object, then repeats this along
 * the prototype links up to a limit. A write may instead end in a property setter or in the
 * object's standard members. TestObject adds standard members and a hook that plain ASObjects
 * lack, so many cases compare the two kinds. A property read is bound to the object the read
 * started from, and copying the bound value is what runs the getter.
 */
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/display/Character.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/EventId.h"
#include "vantle/script/StandardMembers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace vantle;
using vantle_test::NativeRecorder;
using vantle_test::ScriptSession;
using vantle_test::TestObject;
using vantle_test::nativeValue;
using vantle_test::objectValue;

namespace {

// Hidden members do not show up here, and names keep the spelling they were stored with. The set
// drops the order, so these tests do not fix an enumeration order.
std::set<std::string> keysOf(ASObject* object)
{
    array<ASValue> keys;
    object->enumerateKeys(keys);
    std::set<std::string> names;
    for (const ASValue& key : keys)
        names.insert(key.toCStr());
    return names;
}

// A missing member comes back as undefined. Tests that must tell missing from undefined call
// getMember themselves and look at its return value.
ASValue read(ASObject* object, const char* name)
{
    ASValue out;
    object->getMember(-1, String(name), &out);
    return out;
}

} // namespace

TEST(VantleScriptObject, MembersAreOneEntryWhateverTheCaseAndKeepTheirAttributes)
{
    ScriptSession session;
    SmartPtr<ASObject> object(new ASObject(session.player));
    object->setMember(String("Foo"), ASValue(1));
    object->setMember(String("FOO"), ASValue(2));
    EXPECT_EQ(read(object, "foo").toNumber(), 2);
    // Both writes hit one entry. The later value wins, but the key keeps the spelling of the first
    // write, "Foo".
    EXPECT_EQ(object->getMemberCount(), 1);
    EXPECT_EQ(keysOf(object), (std::set<std::string>{"Foo"}));

    // Hidden until an ordinary assignment replaces its flags.
    object->builtinMember(String("secret"), ASValue(3));
    EXPECT_EQ(keysOf(object), (std::set<std::string>{"Foo"}));
    object->setMember(String("secret"), ASValue(4));
    EXPECT_EQ(keysOf(object), (std::set<std::string>{"Foo", "secret"}));

    ASValue fixed(5);
    fixed.setFlags(ASValue::READ_ONLY | ASValue::DONT_DELETE);
    object->setMember(String("fixed"), fixed);
    // The return value is true although nothing is stored, so it cannot be used to learn whether a
    // read-only member changed.
    EXPECT_TRUE(object->setMember(String("fixed"), ASValue(6)));
    EXPECT_EQ(read(object, "fixed").toNumber(), 5);
    // Not-deletable is not consulted by deletion.
    EXPECT_TRUE(object->deleteMember(String("FIXED")));
    // The first deletion, under another case, already removed the entry. A failed read then leaves
    // the output value as it was.
    EXPECT_FALSE(object->deleteMember(String("fixed")));
    ASValue untouched("preset");
    EXPECT_FALSE(object->getMember(String("fixed"), &untouched));
    EXPECT_STREQ(untouched.toCStr(), "preset");

    // Many members, some deleted: the rest stay readable.
    for (int i = 0; i < 100; ++i) {
        String name;
        name.format("m%d", i);
        object->setMember(name, ASValue(i));
    }
    // Removes 0, 3, 6 up to 99, which is 34 of the 100, and spells the names with a capital M.
    // Lookups of the remaining 66 must not be cut short by the gaps: m3 is gone while m4 still
    // reads 4.
    for (int i = 0; i < 100; i += 3) {
        String name;
        name.format("M%d", i);
        EXPECT_TRUE(object->deleteMember(name));
    }
    for (int i = 0; i < 100; ++i) {
        String name;
        name.format("m%d", i);
        ASValue out;
        EXPECT_EQ(object->getMember(name, &out), i % 3 != 0) << i;
        if (i % 3 != 0) {
            EXPECT_EQ(out.toNumber(), i);
        }
    }
}

TEST(VantleScriptObject, ReadsConsultBuiltInsThenOwnMembersThenThePrototype)
{
    ScriptSession session;
    NativeRecorder recorder;
    recorder.result.setNumber(9);
    SmartPtr<ASObject> proto(new ASObject(session.player));
    SmartPtr<ASObject> instance(new ASObject(session.player));
    instance->setProto(proto);

    // Table 0 wins over an own member of the same name.
    instance->setMember(String("hasOwnProperty"), ASValue(1));
    EXPECT_TRUE(read(instance, "hasownproperty").isFunction());

    proto->setMember(String("inherited"), ASValue("from proto"));
    instance->setMember(String("own"), ASValue("own"));
    EXPECT_STREQ(read(instance, "INHERITED").toCStr(), "from proto");
    // The same name now exists on both objects; the own member is met first, so the prototype's
    // value stays hidden.
    proto->setMember(String("own"), ASValue("hidden by own"));
    EXPECT_STREQ(read(instance, "own").toCStr(), "own");

    // An inherited property runs with the instance as this.
    ASValue property;
    property.setProperty(new ASProperty(nativeValue(session.player, NativeRecorder::record), ASValue()), nullptr);
    proto->setMember(String("prop"), property);
    ASValue bound;
    // Reading does not run the getter. It returns the property with instance as its target,
    // although the property is stored on proto.
    ASSERT_TRUE(instance->getMember(String("prop"), &bound));
    EXPECT_EQ(bound.getPropertyTarget(), instance.get());
    // This copy runs the getter, with the bound target as this and the recorder's 9 as its result.
    ASValue result(bound);
    EXPECT_EQ(result.toNumber(), 9);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, instance.get());

    // Own properties are bound to their object too.
    instance->setMember(String("ownProp"), property);
    ASSERT_TRUE(instance->getMember(String("ownProp"), &bound));
    EXPECT_EQ(bound.getPropertyTarget(), instance.get());
}

TEST(VantleScriptObject, EveryLinkOfAChainReadsInTheSameOrder)
{
    // instance -> a -> answering -> top: plain objects on both sides of one
    // that answers a standard member.
    ScriptSession session;
    SmartPtr<ASObject> top(new ASObject(session.player));
    SmartPtr<TestObject> answering(new TestObject(session.player));
    SmartPtr<ASObject> a(new ASObject(session.player));
    SmartPtr<ASObject> instance(new ASObject(session.player));
    // Each object is read completely before the next link is followed, so the nearest answer of
    // whatever sort wins over one further up.
    instance->setProto(a);
    a->setProto(answering.get());
    answering->setProto(top);
    answering->standard[M_X] = ASValue(7);
    top->setMember(String("_x"), ASValue(1));
    top->setMember(String("onTop"), ASValue("top"));
    top->setMember(String("shadowed"), ASValue("top"));
    a->setMember(String("SHADOWED"), ASValue("a"));
    top->setMember(String("hasOwnProperty"), ASValue(2));
    answering->setMember(String("middle"), ASValue("answering"));
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // For "_x", answering gives its standard 7 before top's own 1 is reached. "shadowed" stops at
    // a, and "hasOwnProperty" comes from a built-in table, so the 2 on top is not seen. "missing"
    // leaves the output at its preset, which doubles as the mark for a failed read.
    const Case cases[] = {
        {"_x", "7"},
        {"ontop", "top"},
        {"shadowed", "a"},
        {"hasOwnProperty", "function"},
        {"middle", "answering"},
        {"missing", "preset"},
    };
    for (const Case& c : cases) {
        ASValue out("preset");
        EXPECT_EQ(instance->getMember(-1, String(c.name), &out), std::string(c.expected) != "preset") << c.name;
        String text;
        EXPECT_STREQ(out.isFunction() ? "function" : out.convertToString(text).c_str(), c.expected) << c.name;
    }

    // A property found at any link runs on the instance.
    ASValue property;
    // There is no recorder in this test, so the bound value is only inspected. Copying it would
    // run the getter.
    property.setProperty(new ASProperty(nativeValue(session.player, NativeRecorder::record), ASValue()), nullptr);
    for (ASObject* holder : {static_cast<ASObject*>(top.get()), static_cast<ASObject*>(answering.get())}) {
        holder->setMember(String("prop"), property);
        ASValue bound;
        ASSERT_TRUE(instance->getMember(String("prop"), &bound));
        EXPECT_EQ(bound.getPropertyTarget(), instance.get());
        // Removed again so that only one holder has the property at a time and the read really
        // ends at that link.
        holder->deleteMember(String("prop"));
    }
    instance->setProto(nullptr);
    a->setProto(nullptr);
    answering->setProto(nullptr);
}

TEST(VantleScriptObject, ChainsAreReadToTheirLinkLimitWhateverTheirObjects)
{
    // Links up to the limit are read, the one after it is not, with or
    // without an object of another kind along the way.
    ScriptSession session;
    for (bool mixed : {false, true}) {
        std::vector<SmartPtr<ASObject>> chain;
        // With a limit of N this builds the objects 0 to N + 1. Object N is N links from the first
        // and still in reach, while N + 1 is one link too far. Counted from object 1 it is N links
        // away and is found.
        for (std::int32_t i = 0; i <= limits::kChainLinks + 1; ++i) {
            // The mixed round puts one object of another kind in the middle. The limit must count
            // links across it and not start again there.
            chain.emplace_back(mixed && i == 500 ? new TestObject(session.player) : new ASObject(session.player));
            if (i > 0)
                chain[std::size_t(i - 1)]->setProto(chain.back().get());
        }
        chain[std::size_t(limits::kChainLinks)]->setMember(String("last"), ASValue(1));
        chain[std::size_t(limits::kChainLinks + 1)]->setMember(String("beyond"), ASValue(2));
        ASValue out;
        EXPECT_TRUE(chain[0]->getMember(String("last"), &out)) << mixed;
        EXPECT_FALSE(chain[0]->getMember(String("beyond"), &out)) << mixed;
        // From the second object the link after the limit is in reach.
        EXPECT_TRUE(chain[1]->getMember(String("beyond"), &out)) << mixed;
        // With the links cut one by one, releasing an object cannot go on to the next down a chain
        // this long.
        for (SmartPtr<ASObject>& object : chain)
            object->setProto(nullptr);
    }
}

TEST(VantleScriptObject, PrototypeCyclesEndAsNotFound)
{
    ScriptSession session;
    SmartPtr<ASObject> a(new ASObject(session.player));
    SmartPtr<ASObject> b(new ASObject(session.player));
    a->setProto(b);
    b->setProto(a);
    ASValue out;
    // Neither object has the name, so the search would circle between a and b. It has to end by
    // itself and report not found, and the instanceOf walk has to do the same.
    EXPECT_FALSE(a->getMember(String("missing"), &out));
    EXPECT_FALSE(a->instanceOf(nativeValue(nullptr, NativeRecorder::record).toObject()));
    // Clearing one link is enough to open the cycle.
    a->setProto(nullptr);
}

TEST(VantleScriptObject, WritesGoThroughPropertySettersAndTheHook)
{
    ScriptSession session;
    NativeRecorder recorder;
    SmartPtr<TestObject> object(new TestObject(session.player));
    ASValue property;
    // There is a setter but no getter, so writes can be followed while reads have nothing to run.
    property.setProperty(new ASProperty(ASValue(), nativeValue(session.player, NativeRecorder::record)), nullptr);
    object->setMember(String("p"), property);
    // Storing the property was itself an assignment seen by the hook. Clearing the list makes the
    // next check cover the setter call alone.
    object->assigned.clear();

    EXPECT_TRUE(object->setMember(String("P"), ASValue(12)));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, object.get());
    EXPECT_EQ(recorder.calls[0].args[0].toNumber(), 12);
    EXPECT_TRUE(object->assigned.empty()); // nothing stored, no hook
    ASValue still;
    object->getMember(String("p"), &still);
    // The setter consumed the 12, and the entry still holds the property rather than the number.
    EXPECT_TRUE(still.isProperty());

    // The hook runs before the store; a new member it stores itself is
    // overwritten by the value that was being written.
    object->storeInHook = true;
    object->setMember(String("fresh"), ASValue("written"));
    // The name appears twice because the store made inside the hook runs the hook again. The outer
    // write finishes last, so its value stays.
    EXPECT_EQ(object->assigned, (std::vector<std::string>{"fresh", "fresh"}));
    EXPECT_STREQ(read(object, "fresh").toCStr(), "written");

    // Standard members go to the object's own numbers first.
    object->standard[M_X] = ASValue(0);
    object->setMember(String("_x"), ASValue(30));
    EXPECT_EQ(object->standard[M_X].toNumber(), 30);
    EXPECT_EQ(read(object, "x").toNumber(), 30);
    ASValue none;
    // This form of getMember finds no "_x", which shows that the write left no member under that
    // name.
    EXPECT_FALSE(object->getMember(String("_x"), &none));
}

// A getter that stores 64 members on its object, then answers 5.
void fillAndAnswer(const FunctionCall& fn)
{
    // Enough new members to make the table grow while the caller is in the middle of its own write
    // to it.
    for (int i = 0; i < 64; ++i)
        fn.thisPtr->setMember(String(("filled" + std::to_string(i)).c_str()), ASValue(i));
    fn.result->setNumber(5);
}

TEST(VantleScriptObject, PlainObjectsWriteAsEveryObjectDoes)
{
    ScriptSession session;
    SmartPtr<ASObject> object(new ASObject(session.player));
    // "_x" names no standard member of a plain object: it is its own.
    object->setMember(String("_x"), ASValue(3));
    ASValue own;
    EXPECT_TRUE(object->getOwnMember(String("_X"), &own));
    EXPECT_EQ(own.toNumber(), 3);

    // Writing a bound property stores its getter's result; the getter grows
    // the table while the write is under way.
    object->setMember(String("kept"), ASValue(1));
    ASValue property;
    // The property already has a target, so assigning it stores the getter's value and not the
    // property.
    property.setProperty(new ASProperty(nativeValue(session.player, fillAndAnswer), ASValue()), object.get());
    object->setMember(String("kept"), property);
    // The getter has added 64 members by the time its 5 is stored. A place in the table found
    // before the getter ran may no longer be valid, so the 5 has to reach the entry as it is
    // afterwards.
    EXPECT_EQ(read(object, "kept").toNumber(), 5);
    // "_x", "kept" and the 64 filled members make 66. A second entry for "kept" would show up here
    // as 67.
    EXPECT_EQ(object->getMemberCount(), 66);

    ASValue fixed(1);
    fixed.setFlags(ASValue::READ_ONLY);
    object->setMember(String("fixed"), fixed);
    // The second write is dropped without any sign to the caller.
    object->setMember(String("fixed"), ASValue(2));
    EXPECT_EQ(read(object, "fixed").toNumber(), 1);
}

TEST(VantleScriptObject, CopyToAndCreateProtoKeepOwnMembers)
{
    ScriptSession session;
    SmartPtr<ASObject> source(new ASObject(session.player));
    source->builtinMember(String("hidden"), ASValue(1));
    source->setMember(String("_x"), ASValue(2));
    SmartPtr<TestObject> target(new TestObject(session.player));
    // Even an undefined entry makes the target answer M_X, so the copied "_x" has a standard
    // member to go to.
    target->standard[M_X] = ASValue();
    source->copyTo(target);
    EXPECT_EQ(read(target, "hidden").toNumber(), 1);
    EXPECT_EQ(target->standard[M_X].toNumber(), 2);
    // Hidden members are copied as well. Just "hidden" counts, because "_x" went to the standard
    // number instead of becoming a member.
    EXPECT_EQ(target->getMemberCount(), 1);

    // The constructor's prototype members are copied into the object, its
    // own values win, and the new prototype gets the prototype's ctor.
    ASValue ctor = nativeValue(session.player, NativeRecorder::record);
    ASFunction* ctorFunction = ctor.toFunction();
    ASObject* prototype = ctorFunction->getPrototype();
    prototype->setMember(String("shared"), ASValue("from prototype"));
    prototype->setMember(String("kept"), ASValue("prototype value"));
    ASValue protoCtor = nativeValue(session.player, NativeRecorder::record);
    prototype->setCtor(protoCtor);
    NativeRecorder recorder;
    ASValue property;
    property.setProperty(new ASProperty(ASValue(), nativeValue(session.player, NativeRecorder::record)), nullptr);
    prototype->setMember(String("viaSetter"), property);

    SmartPtr<ASObject> object(new ASObject(session.player));
    SmartPtr<ASObject> owner(new ASObject(session.player));
    object->setOwner(owner);
    object->setMember(String("kept"), ASValue("own value"));
    // Stored while the object has no prototype yet, so it is an ordinary own value. It meets the
    // setter of the same name only in createProto.
    object->setMember(String("viaSetter"), ASValue(8));
    // Installs a new prototype on the object, passes the object's owner on to it and returns it.
    // The constructor given here becomes the object's own, while the new prototype takes the one
    // set on the function's prototype.
    ASObject* proto = object->createProto(ctor);
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(object->getProto(), proto);
    EXPECT_EQ(proto->getOwner(), owner.get());
    EXPECT_STREQ(read(object, "shared").toCStr(), "from prototype");
    EXPECT_STREQ(read(object, "kept").toCStr(), "own value");
    EXPECT_EQ(proto->getCtorFunction(), protoCtor.toFunction());
    EXPECT_EQ(object->getCtorFunction(), ctorFunction);
    // An own value meets an inherited property: it goes through the setter.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, object.get());
    EXPECT_EQ(recorder.calls[0].name, "set");
    EXPECT_EQ(recorder.calls[0].args[0].toNumber(), 8);
}

TEST(VantleScriptObject, InstanceOfWalksConstructorAndPrototype)
{
    ScriptSession session;
    ASValue objectCtor = nativeValue(nullptr, ASObject::ctor);
    ASValue mine = nativeValue(session.player, NativeRecorder::record);
    // A different function object around the same native function as mine. The instanceOf check
    // below accepts it, so constructors are compared by what they run and not by object identity.
    ASValue sameHost = nativeValue(nullptr, NativeRecorder::record);
    ASValue other = nativeValue(nullptr, ASObject::init);

    SmartPtr<ASObject> plain(new ASObject(session.player));
    // No constructor was set on this object; a plain object counts as an instance of the base
    // constructor anyway.
    EXPECT_TRUE(plain->instanceOf(objectCtor.toObject()));
    EXPECT_FALSE(plain->instanceOf(mine.toObject()));

    SmartPtr<ASObject> made(new ASObject(session.player));
    made->setCtor(mine);
    EXPECT_TRUE(made->instanceOf(sameHost.toObject()));
    EXPECT_FALSE(made->instanceOf(other.toObject()));

    SmartPtr<ASObject> derived(new ASObject(session.player));
    // derived has no constructor of its own, so the match has to come from its prototype.
    derived->setProto(made);
    EXPECT_TRUE(derived->instanceOf(mine.toObject()));
    // A function is an instance of itself.
    EXPECT_TRUE(mine.toObject()->instanceOf(mine.toObject()));
    EXPECT_FALSE(plain->instanceOf(nullptr));
}

TEST(VantleScriptObject, FindTargetResolvesPaths)
{
    ScriptSession session;
    SmartPtr<Root> root(new Root(session.player, nullptr));
    SmartPtr<Character> movie(new Character(session.player));
    root->setRootMovie(movie);
    // Paths that begin with a slash start at the root movie, which is reached through the player,
    // so the root has to be installed before any lookup.
    session.player->setRoot(root);

    SmartPtr<TestObject> parent(new TestObject(session.player));
    SmartPtr<TestObject> child(new TestObject(session.player));
    SmartPtr<ASObject> grandchild(new ASObject(session.player));
    SmartPtr<ASObject> movieChild(new ASObject(session.player));
    parent->setMember(String("a"), objectValue(child));
    // A member whose name contains a dot. With the slash as separator, "a.b/c" takes "a.b" as its
    // first step, reaches grandchild and then its "c", which is movieChild.
    parent->setMember(String("a.b"), objectValue(grandchild));
    child->setMember(String("b"), objectValue(grandchild));
    child->setMember(String("c"), objectValue(grandchild));
    grandchild->setMember(String("c"), objectValue(movieChild));
    movie->setMember(String("box"), objectValue(movieChild));
    // The steps "..", "." and "_root" are answered as standard members of the child. "../a"
    // therefore goes from child to parent and back down to child.
    child->standard[M_DOT_DOT] = objectValue(parent);
    child->standard[M_DOT] = objectValue(child);
    child->standard[M_ROOT] = objectValue(movie);
    // A member that exists but holds no object. It ends a path the same way a missing one does,
    // both as the last step and in the middle.
    parent->setMember(String("n"), ASValue(3));

    struct Case
    {
        ASObject* from;
        const char* path;
        ASObject* expected;
    };
    const Case cases[] = {
        {parent, "", parent},
        {parent, "a", child},
        {parent, "A/B", grandchild},
        {parent, "a.b", grandchild},
        {parent, "a.b/c", movieChild}, // head "a.b": the slash wins
        {child, "..", parent},
        {child, "../a", child},
        {child, "./b", grandchild},
        {child, "_root/box", movieChild},
        {child, "/box", movieChild},
        {child, "/", movie.get()},
        {parent, "missing", nullptr},
        {parent, "n", nullptr},
        {parent, "n/x", nullptr},
        {parent, "a/missing/x", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->findTarget(c.path), c.expected) << c.path;

    // A string value is taken as a path, an object value is its own target, and other values such
    // as a number give null.
    EXPECT_EQ(parent->findTarget(ASValue("a")), child.get());
    EXPECT_EQ(parent->findTarget(objectValue(grandchild)), grandchild.get());
    EXPECT_EQ(parent->findTarget(ASValue(1)), nullptr);

    // A member that points back at its owner: long paths end as not found.
    parent->setMember(String("self"), objectValue(parent));
    std::string path = "self";
    // Makes a path of 2001 steps in which each step would succeed. Not found can therefore only
    // come from a bound on the length, while three steps still resolve.
    for (int i = 0; i < 2000; ++i)
        path += "/self";
    EXPECT_EQ(parent->findTarget(path.c_str()), nullptr);
    EXPECT_EQ(parent->findTarget("self/self/self"), parent.get());
}

TEST(VantleScriptObject, TextFormsAndDump)
{
    ScriptSession session;
    SmartPtr<ASObject> object(new ASObject(session.player));
    EXPECT_STREQ(object->toString(), "[object Object]");
    EXPECT_TRUE(std::isnan(object->toNumber()));
    SmartPtr<ASClass> foo(new ASClass(session.player, String("Foo"), nullptr, ASValue(), false));
    object->setClass(foo);
    EXPECT_STREQ(object->toString(), "[object Foo]");
    // A class name too long for the buffer is cut, never written past it.
    SmartPtr<ASClass> longName(new ASClass(session.player, String(std::string(300, 'N').c_str()), nullptr, ASValue(), false));
    object->setClass(longName);
    // The 8 characters of "[object " and 119 of the name make 127, which with the terminator fills
    // 128 bytes. The closing bracket is lost along with the rest of the name.
    EXPECT_EQ(std::string(object->toString()), "[object " + std::string(119, 'N'));
    object->setClass(nullptr);

    SmartPtr<ASObject> proto(new ASObject(session.player));
    object->setProto(proto);
    object->setMember(String("n"), ASValue(5));
    object->setMember(String("s"), ASValue("text"));
    object->setMember(String("f"), nativeValue(session.player, NativeRecorder::record));
    object->setMember(String("o"), objectValue(proto));
    ASValue property;
    property.setProperty(new ASProperty(ASValue(), ASValue()), nullptr);
    object->setMember(String("p"), property);
    proto->setMember(String("inherited"), ASValue("yes"));

    testing::internal::CaptureStdout();
    object->dump();
    // Moves the dumped text out of the stdio buffer before the capture is read.
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    // Platforms differ in whether pointer formatting adds its own 0x, so a second prefix is
    // accepted.
    const char* p = "0x(0x)?[0-9a-fA-F]+";
    std::string pattern = std::string("  \\*\\*\\* object 0x") + p + " \\*\\*\\*\n";
    EXPECT_TRUE(std::regex_search(out, std::regex(pattern))) << out;
    EXPECT_NE(out.find("  n: \n"), std::string::npos) << out;
    EXPECT_NE(out.find("  s: text\n"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(std::string("  f: <ASCppFunction 0x") + p + ">\n"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(std::string("  o: <ASObject 0x") + p + ">\n"))) << out;
    // A null target prints differently from one platform to the next, hence the alternatives for
    // it. The check ends at the getter's prefix for the same reason.
    EXPECT_TRUE(std::regex_search(out,
        std::regex(std::string("  p: <ASProperty 0x") + p + ", target 0x(\\(nil\\)|0x0|0)?, getter 0x")))
        << out;
    // The prototype follows with the deeper indent.
    EXPECT_TRUE(std::regex_search(out, std::regex(std::string("\n    \\*\\*\\* object 0x") + p))) << out;
    EXPECT_NE(out.find("    inherited: yes\n"), std::string::npos) << out;
}

TEST(VantleScriptObject, OnEventCallsTheHandlerMemberWithItsArguments)
{
    ScriptSession session;
    NativeRecorder recorder;
    SmartPtr<ASObject> object(new ASObject(session.player));
    object->setMember(String("onRelease_Outside"), nativeValue(session.player, NativeRecorder::record));

    array<ASValue> args;
    args.push_back(ASValue("first"));
    args.push_back(ASValue(2));
    // The event only points to args, so the array has to outlive the onEvent call. Its first entry
    // becomes argument 0 of the handler.
    EventId event;
    event.id = EventId::RELEASE_OUTSIDE;
    event.args = &args;
    // The id is turned into the handler name "onRelease_Outside" and looked up as a member. The
    // result tells whether a handler was called.
    EXPECT_TRUE(object->onEvent(event));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, object.get());
    EXPECT_EQ(recorder.calls[0].name, "???");
    ASSERT_EQ(recorder.calls[0].nargs, 2);
    EXPECT_STREQ(recorder.calls[0].args[0].toCStr(), "first");
    EXPECT_EQ(recorder.calls[0].args[1].toNumber(), 2);

    EventId missing;
    missing.id = EventId::PRESS;
    EXPECT_FALSE(object->onEvent(missing));
    EventId outside;
    // An id far outside the named events must end as no handler.
    outside.id = 200;
    EXPECT_FALSE(object->onEvent(outside));
    // The handler is still there, but in this mode onEvent does not call it; the count stays at
    // the one earlier call.
    session.player->setAS3(true);
    EXPECT_FALSE(object->onEvent(event));
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST(VantleScriptObject, SlotAccessIsCheckedAndPlayerLessObjectsUseTheProgramWideNames)
{
    ScriptSession session;
    SmartPtr<ASObject> object(new ASObject(nullptr));
    ASValue out("preset");
    // The object has no slots, so even index 0 is out of range. Failed slot access reports false
    // and leaves the output value as it was.
    EXPECT_FALSE(object->setSlot(0, ASValue(1)));
    EXPECT_FALSE(object->getSlot(-1, &out));
    EXPECT_STREQ(out.toCStr(), "preset");
    EXPECT_EQ(object->findSlot(String("x")), -1);

    object->setMember(String("name"), ASValue(1));
    array<ASValue> keys;
    object->enumerateKeys(keys);
    ASSERT_EQ(keys.size(), 1);
    // Without a player there is no string table of its own to take the key from, so the key is a
    // permanent string.
    EXPECT_EQ(keys[0].getType(), ASValue::PERMANENT_STRING);
}

TEST(VantleScriptObject, PlayersListTheirObjectsAndMarkAndClearWhatTheyHold)
{
    ScriptSession session;
    Player* player = session.player;
    // The session has its own objects in the list, so counts are compared with this starting
    // value.
    int listed = player->getObjectCount();
    SmartPtr<ASObject> root(new ASObject(player));
    EXPECT_EQ(player->getObjectCount(), listed + 1);
    EXPECT_EQ(root->getRefCount(), 2); // the list and this test
    EXPECT_EQ(root->getMark(), player->getGeneration());

    SmartPtr<ASObject> member(new ASObject(player));
    SmartPtr<ASObject> proto(new ASObject(player));
    SmartPtr<ASObject> target(new ASObject(player));
    SmartPtr<ASObject> unreached(new ASObject(player));
    // The references form a small graph: root holds member and proto, and member holds unreached
    // through a hidden entry. Nothing refers to target.
    root->setMember(String("member"), objectValue(member));
    root->setProto(proto);
    ASValue flagged = objectValue(unreached);
    flagged.setFlags(ASValue::HIDDEN);
    member->setMember(String("flagged"), flagged);
    // Gives up the local reference to unreached. Otherwise the reference count checked later would
    // be one too high.
    flagged.setUndefined();

    // A new collection: everything is below the next generation until marked.
    for (ASObject* o : {root.get(), member.get(), proto.get(), target.get(), unreached.get()})
        o->setMark(0);
    // Marking starts at root and follows its members and its prototype, raising each to the
    // current generation.
    root->thisAlive();
    EXPECT_EQ(root->getMark(), player->getGeneration());
    EXPECT_EQ(member->getMark(), player->getGeneration());
    EXPECT_EQ(proto->getMark(), player->getGeneration());
    // Set back below the generation whatever the marking did to it, so that clearRefs takes it for
    // an object that is no longer alive.
    unreached->setMark(0);

    // Empties the references that member holds to objects with an older mark. The entry itself
    // stays, with an undefined value.
    member->clearRefs(player->getGeneration());
    ASValue cleared;
    ASSERT_TRUE(member->getMember(String("flagged"), &cleared));
    EXPECT_TRUE(cleared.isUndefined());
    // The member keeps its flags: still hidden.
    EXPECT_TRUE(keysOf(member).empty());
    // What remains is the player's list and the local pointer; the reference held by member is
    // gone.
    EXPECT_EQ(unreached->getRefCount(), 2);

    // Taken out of the list for good; a second time changes nothing.
    int before = player->getObjectCount();
    player->unregisterObject(target);
    EXPECT_EQ(player->getObjectCount(), before - 1);
    EXPECT_EQ(target->getRefCount(), 1);
    // The list has already given up its reference. A second release would take away the one held
    // by this test.
    player->unregisterObject(target);
    EXPECT_EQ(player->getObjectCount(), before - 1);

    // A cycle that only the list reaches is let go with the player (the leak
    // check of the run sees it otherwise).
    member->setMember(String("back"), objectValue(root));
}
