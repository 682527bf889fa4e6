/*
 * Checks the script value type: how each kind is copied and released, how values convert and
 * compare, and how properties and members are read through them. Small builders make number,
 * boolean and null values for the case tables, while native functions stand behind the getters and
 * setters. Those natives report through shared state, either the call counter below or the
 * recorder alive in the test, so a test resets or clears it before relying on a count. Each test
 * opens a ScriptSession first and declares its values after it, so they are destroyed before the
 * session is.
 */
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ASBoolean.h"
#include "vantle/script/ASNumber.h"
#include "vantle/script/ASString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace vantle;
using vantle_test::NativeRecorder;
using vantle_test::ScriptSession;
using vantle_test::nativeValue;
using vantle_test::text;

namespace {

// Goes through setNumber, so NaN, the infinities and -0.0 arrive as the double given, and an int
// such as number(1) is widened at the call.
ASValue number(double d)
{
    ASValue v;
    v.setNumber(d);
    return v;
}

ASValue boolean(bool b)
{
    ASValue v;
    v.setBool(b);
    return v;
}

// A value of object kind holding no object. It is not the same as ASValue(), which is undefined:
// typeOf tells the two apart although they compare equal.
ASValue nullObject()
{
    ASValue v;
    v.setObject(nullptr);
    return v;
}

// A getter that answers a fixed number and counts its calls.
int s_getterCalls = 0;
void answerSeven(const FunctionCall& fn)
{
    ++s_getterCalls;
    fn.result->setNumber(7);
}

} // namespace

TEST(VantleScriptValue, KindsOwnTheirContentAsTheirKindSays)
{
    ScriptSession session;
    const String* permanent = session.player->getPermanentString(String("shared"));
    ASValue p;
    // Given a permanent string, the value refers to it instead of copying the text; the copy below
    // therefore yields the very same address.
    p.setString(*permanent);
    ASValue copy(p);
    EXPECT_EQ(copy.getType(), ASValue::PERMANENT_STRING);
    EXPECT_EQ(&copy.toString(), permanent);

    ASValue owned("owned text beyond the inline form");
    ASValue ownedCopy(owned);
    EXPECT_EQ(ownedCopy.getType(), ASValue::STRING);
    // An owned string is duplicated: equal text at another address.
    EXPECT_NE(&ownedCopy.toString(), &owned.toString());
    EXPECT_EQ(ownedCopy.toString(), owned.toString());
    // Rewriting an owned string in place leaves its copies alone.
    owned.setString("changed");
    EXPECT_STREQ(ownedCopy.toCStr(), "owned text beyond the inline form");
    EXPECT_STREQ(owned.toCStr(), "changed");

    SmartPtr<ASObject> object(new ASObject(session.player));
    ASValue o;
    o.setObject(object);
    // The baseline is taken once o already holds the object, so the difference below belongs to
    // oCopy alone.
    int held = object->getRefCount();
    ASValue oCopy(o);
    EXPECT_EQ(object->getRefCount(), held + 1);
    // Changing the kind must release the reference, or the object would never be freed.
    oCopy.setNumber(1);
    EXPECT_EQ(object->getRefCount(), held);

    // A bound property is copied as its getter's result; an unbound one as
    // the property itself.
    s_getterCalls = 0;
    SmartPtr<ASProperty> property(new ASProperty(nativeValue(session.player, answerSeven), ASValue()));
    ASValue bound;
    bound.setProperty(property, object);
    // Copying runs script code here: the getter is called once, and the copy is the plain number 7
    // with no tie to the property.
    ASValue read(bound);
    EXPECT_EQ(read.getType(), ASValue::NUMBER);
    EXPECT_EQ(read.toNumber(), 7);
    EXPECT_EQ(s_getterCalls, 1);
    ASValue unbound;
    unbound.setProperty(property, nullptr);
    ASValue unboundCopy(unbound);
    EXPECT_EQ(unboundCopy.getType(), ASValue::PROPERTY);
    EXPECT_EQ(unboundCopy.getPropertyObject(), property.get());
    // Still 1, so copying the unbound property did not call the getter.
    EXPECT_EQ(s_getterCalls, 1);

    // A pair keeps both functions, and the other half when one is set.
    ASValue getterValue = nativeValue(session.player, answerSeven);
    // A raw pointer; getterValue stays in scope and keeps the function alive.
    ASFunction* getter = getterValue.toFunction();
    ASValue pair;
    pair.setGetter(getter);
    pair.setSetter(getter);
    ASValue pairCopy(pair);
    EXPECT_EQ(pairCopy.getType(), ASValue::GETTER_SETTER);
    EXPECT_EQ(pairCopy.getGetter(), getter);
    EXPECT_EQ(pairCopy.getSetter(), getter);

    // UTF-16 units ended by 0. Each 0xE9 becomes the two UTF-8 bytes C3 A9, so three units give
    // five bytes.
    const std::uint16_t wideText[] = {0xE9, u't', 0xE9, 0};
    ASValue wide(wideText);
    EXPECT_STREQ(wide.toCStr(), "\xc3\xa9t\xc3\xa9");
    // The cast picks the constructor for narrow text, since a bare nullptr would fit the wide one
    // equally well. A null pointer gives an empty string, not undefined.
    ASValue fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.getType(), ASValue::STRING);
    EXPECT_STREQ(fromNull.toCStr(), "");
}

TEST(VantleScriptValue, FlagsTravelWithAssignmentAndSingleKindSettersKeepThem)
{
    ScriptSession session;
    ASValue source(5);
    source.setFlags(ASValue::HIDDEN | ASValue::READ_ONLY);
    ASValue destination;
    // Assignment copies the source's flags together with its content.
    destination = source;
    EXPECT_EQ(destination.getFlags(), ASValue::HIDDEN | ASValue::READ_ONLY);
    // The setters change content and kind but leave the flags as they were, so a member keeps its
    // protection when its value is rewritten this way.
    destination.setString("text");
    destination.setBool(true);
    destination.setObject(nullptr);
    EXPECT_EQ(destination.getFlags(), ASValue::HIDDEN | ASValue::READ_ONLY);
    // Assignment replaces the flags even when the source has none, so both bits are cleared here.
    // Use a setter where they must survive.
    destination = ASValue(1);
    EXPECT_EQ(destination.getFlags(), 0);
    destination.setFlags(ASValue::DONT_DELETE);
    destination = ASValue();
    EXPECT_EQ(destination.getFlags(), 0);
    EXPECT_TRUE(destination.isUndefined());
}

TEST(VantleScriptValue, ConvertsToTextNumberBooleanAndInteger)
{
    ScriptSession session;
    // Another process locale must not change the texts.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct TextCase
    {
        ASValue value;
        const char* text;
    };
    // Texts are rounded to fewer digits than a double holds: 0.1 + 0.2 is 0.30000000000000004 but
    // reads "0.3". Whole numbers get no decimal point, and negative zero keeps its sign.
    const TextCase texts[] = {
        {number(0.1 + 0.2), "0.3"}, {number(1e21), "1e+21"}, {number(100), "100"}, {number(-0.0), "-0"},
        {number(std::nan("")), "NaN"}, {number(2.5), "2.5"}, {ASValue(), "undefined"}, {boolean(true), "true"},
        {boolean(false), "false"}, {nullObject(), "null"}, {ASValue("as is"), "as is"},
        {number(std::numeric_limits<double>::infinity()), "Infinity"},
        {number(-std::numeric_limits<double>::infinity()), "-Infinity"},
        // Numbers made from doubles and floats keep their fractions.
        {ASValue(3.7), "3.7"}, {ASValue(-0.25f), "-0.25"}, {ASValue(7), "7"},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(text(c.value), c.text) << c.text;
    // Undone only if the switch took effect, and before the number cases, which parse a decimal
    // point.
    if (previous)
        std::setlocale(LC_NUMERIC, "C");

    struct NumberCase
    {
        const char* text;
        double number;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The whole text must be used up: leading blanks are skipped, but "12 " and "12abc" give NaN,
    // and so does an empty string. In "0x1p4" the exponent is a power of two, 1 * 2^4 = 16.
    const NumberCase numbers[] = {
        {"", nan}, {"12abc", nan}, {"  12", 12}, {"12 ", nan}, {"0", 0}, {"-3.5", -3.5}, {"1e3", 1000},
        // What the C library reads beyond decimals.
        {"0x10", 16}, {"inf", std::numeric_limits<double>::infinity()}, {"-Infinity", -std::numeric_limits<double>::infinity()},
        {"nan", nan}, {"0x1p4", 16},
    };
    for (const NumberCase& c : numbers) {
        double got = ASValue(c.text).toNumber();
        // NaN is not equal even to itself, so EXPECT_EQ could not pass for those rows.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(got)) << c.text;
        else
            EXPECT_EQ(got, c.number) << c.text;
    }
    EXPECT_TRUE(std::isnan(ASValue().toNumber()));
    EXPECT_TRUE(std::isnan(nullObject().toNumber()));
    EXPECT_EQ(boolean(true).toNumber(), 1);

    // Text is true when it is not empty, whatever number it spells, so "0" is true.
    EXPECT_TRUE(ASValue("0").toBool());
    EXPECT_FALSE(ASValue("").toBool());
    // Of the numbers only zero is false, with either sign; NaN counts as true.
    EXPECT_TRUE(number(nan).toBool());
    EXPECT_FALSE(number(0).toBool());
    EXPECT_FALSE(number(-0.0).toBool());
    EXPECT_FALSE(nullObject().toBool());
    EXPECT_FALSE(ASValue().toBool());

    struct IntCase
    {
        double number;
        int integer;
    };
    // Fractions are cut towards zero, so -2.9 gives -2. Values beyond the int range stop at its
    // ends, 1e10 giving 2147483647, and NaN gives 0. The lowest int is written as a difference
    // because 2147483648 does not fit in an int.
    const IntCase ints[] = {
        {nan, 0}, {2.9, 2}, {-2.9, -2}, {1e10, 2147483647}, {-1e10, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(number(c.number).toInt(), c.integer) << c.number;

    EXPECT_STREQ(nullObject().typeOf(), "null");
    EXPECT_STREQ(ASValue().typeOf(), "undefined");
    EXPECT_STREQ(ASValue("s").typeOf(), "string");
    EXPECT_STREQ(number(1).typeOf(), "number");
    EXPECT_STREQ(boolean(true).typeOf(), "boolean");
    ASValue object;
    // No SmartPtr is needed for the new object, as the value holds the reference.
    object.setObject(new ASObject(session.player));
    EXPECT_STREQ(object.typeOf(), "object");
    EXPECT_EQ(text(object), "[object Object]");
    EXPECT_STREQ(nativeValue(session.player, NativeRecorder::record).typeOf(), "function");
}

TEST(VantleScriptValue, LooseEqualityFollowsItsTableWithItsAsymmetry)
{
    ScriptSession session;
    SmartPtr<ASObject> a(new ASObject(session.player));
    SmartPtr<ASObject> b(new ASObject(session.player));
    ASValue objectA;
    objectA.setObject(a);
    // A second value for the same object: equality goes by the object referred to, not by the
    // value holding it.
    ASValue objectA2;
    objectA2.setObject(a);
    ASValue objectB;
    objectB.setObject(b);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        ASValue left;
        ASValue right;
        bool equal;
        const char* what;
    };
    // The order of the operands matters. With true on the left, 2 counts as true and the two are
    // equal; with 2 on the left, true counts as 1 and they are not. Pairs that could differ by
    // order therefore need a row for each direction.
    const Case cases[] = {
        {boolean(true), number(2), true, "true == 2"},
        {number(2), boolean(true), false, "2 == true"},
        {number(1), boolean(true), true, "1 == true"},
        {ASValue("1"), number(1), true, "\"1\" == 1"},
        {number(1), ASValue("1"), true, "1 == \"1\""},
        {ASValue("1"), boolean(true), true, "\"1\" == true"},
        {ASValue("a"), ASValue("A"), false, "\"a\" == \"A\""},
        {ASValue("a"), ASValue("a"), true, "\"a\" == \"a\""},
        {nullObject(), ASValue(), true, "null == undefined"},
        {ASValue(), nullObject(), true, "undefined == null"},
        {nullObject(), nullObject(), true, "null == null"},
        {number(nan), number(nan), false, "NaN == NaN"},
        {objectA, objectA2, true, "object == itself"},
        {objectA, objectB, false, "object == another"},
        {ASValue(), number(0), false, "undefined == 0"},
        {objectA, ASValue("[object Object]"), false, "object == its text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.left.equals(c.right), c.equal) << c.what;
}

TEST(VantleScriptValue, PrimitivesAreInstancesOnlyOfTheirNativeConstructors)
{
    ScriptSession session;
    // The constructors are made without a player. A primitive has no object to inspect, so it can
    // only be matched by which host function the constructor wraps.
    ASValue objectCtor = nativeValue(nullptr, ASObject::ctor);
    ASValue numberCtor = nativeValue(nullptr, ASNumber::init);
    ASValue stringCtor = nativeValue(nullptr, ASString::ctor);
    ASValue booleanCtor = nativeValue(nullptr, ASBoolean::ctor);
    ASValue other = nativeValue(nullptr, NativeRecorder::record);
    EXPECT_TRUE(number(1).instanceOf(numberCtor.toObject()));
    // A number counts as an instance of the object constructor as well as of its own.
    EXPECT_TRUE(number(1).instanceOf(objectCtor.toObject()));
    EXPECT_FALSE(number(1).instanceOf(stringCtor.toObject()));
    EXPECT_TRUE(ASValue("s").instanceOf(stringCtor.toObject()));
    EXPECT_TRUE(boolean(false).instanceOf(booleanCtor.toObject()));
    EXPECT_FALSE(boolean(false).instanceOf(other.toObject()));
    // Undefined and null are instances of nothing, not even of the object constructor, and a null
    // constructor simply gives false.
    EXPECT_FALSE(ASValue().instanceOf(objectCtor.toObject()));
    EXPECT_FALSE(nullObject().instanceOf(objectCtor.toObject()));
    EXPECT_FALSE(number(1).instanceOf(nullptr));
    // The identity of the host function counts, not the function object.
    ASValue anotherNumberCtor = nativeValue(nullptr, ASNumber::init);
    EXPECT_TRUE(number(1).instanceOf(anotherNumberCtor.toObject()));
}

TEST(VantleScriptValue, PropertyCallsFollowTheGetterAndSetterProtocol)
{
    ScriptSession session;
    NativeRecorder recorder;
    recorder.result.setNumber(42);
    SmartPtr<ASObject> target(new ASObject(session.player));
    // Getter and setter are the same recording native, so the recorded name and argument count
    // tell the calls apart.
    SmartPtr<ASProperty> both(new ASProperty(nativeValue(session.player, NativeRecorder::record),
        nativeValue(session.player, NativeRecorder::record)));
    // Counted before any call, as the base for the checks during and after the calls.
    int before = target->getRefCount();

    ASValue out;
    both->get(target, &out);
    ASSERT_EQ(recorder.calls.size(), 1u);
    const vantle_test::RecordedCall& get = recorder.calls[0];
    EXPECT_EQ(get.thisPtr, target.get());
    EXPECT_EQ(get.thisValue.toObject(), target.get());
    EXPECT_EQ(get.nargs, 0);
    EXPECT_EQ(get.name, "get");
    EXPECT_FALSE(get.inlineStack); // room for general calls
    EXPECT_EQ(get.thisRefCount, before + 2); // held for the call, and by this-value
    EXPECT_EQ(out.toNumber(), 42);

    both->set(target, ASValue("new"));
    ASSERT_EQ(recorder.calls.size(), 2u);
    const vantle_test::RecordedCall& set = recorder.calls[1];
    EXPECT_EQ(set.thisPtr, target.get());
    EXPECT_EQ(set.nargs, 1);
    EXPECT_STREQ(set.args[0].toCStr(), "new");
    EXPECT_EQ(set.name, "set");
    EXPECT_TRUE(set.inlineStack);
    // The target was held for the calls only.
    recorder.calls.clear();
    EXPECT_EQ(target->getRefCount(), before);

    // Without a getter the caller's preset stays; without a setter the write
    // goes nowhere.
    SmartPtr<ASProperty> none(new ASProperty(number(1), ASValue("no function")));
    EXPECT_EQ(none->getGetter(), nullptr);
    EXPECT_EQ(none->getSetter(), nullptr);
    ASValue preset("preset");
    none->get(target, &preset);
    none->set(target, number(3));
    EXPECT_STREQ(preset.toCStr(), "preset");
    // The list was emptied above, so it would show any call made by this property.
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(VantleScriptValue, PrimitivesReadTheirKindsBuiltInMembers)
{
    ScriptSession session;
    NativeRecorder recorder;
    recorder.result.setNumber(5);
    // A test getter in the place of the string length.
    ASValue length;
    // The property has no target, so the string being read becomes the getter's this-value.
    length.setProperty(new ASProperty(nativeValue(nullptr, NativeRecorder::record), ASValue()), nullptr);
    setBuiltinMember(BUILTIN_STRING, String("length"), length);

    ASValue s("hello");
    ASValue out;
    ASSERT_TRUE(s.getMember(String("LENGTH"), &out));
    // 5 is also the length of "hello", so it is the recorded call below that shows the test getter
    // ran.
    EXPECT_EQ(out.toNumber(), 5);
    ASSERT_EQ(recorder.calls.size(), 1u);
    // A primitive is not an object: the getter receives null as its object pointer, and the text
    // arrives through the this-value.
    EXPECT_EQ(recorder.calls[0].thisPtr, nullptr);
    EXPECT_EQ(recorder.calls[0].env, nullptr);
    EXPECT_EQ(recorder.calls[0].nargs, 0);
    EXPECT_STREQ(recorder.calls[0].thisValue.toCStr(), "hello");

    ASValue method;
    EXPECT_TRUE(number(1).getMember(String("toString"), &method));
    EXPECT_TRUE(method.isFunction());
    EXPECT_TRUE(boolean(true).getMember(String("valueOf"), &method));
    // Undefined and null have no built-in table to read from, so the lookup fails instead of
    // finding the object methods.
    EXPECT_FALSE(ASValue().getMember(String("toString"), &method));
    EXPECT_FALSE(nullObject().getMember(String("toString"), &method));
    // Primitives take no members; the write is refused and reported as false.
    EXPECT_FALSE(number(1).setMember(String("x"), number(2)));
}
