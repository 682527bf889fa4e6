/*
 * Exercises script arrays by three routes: direct C++ calls, methods looked up by name with
 * arguments on the script stack, and hand-built call records for the constructor and the stack
 * initialiser. Each test gets a new fixture, and so its own session and stack. Most tests build a
 * small array, act on it and compare its comma-joined text, which shows contents and order
 * together. Arguments are pushed last to first, and the calling side drops them afterwards. Sort
 * callbacks are plain functions, so they share static state that a test must reset before it
 * sorts.
 */
#include "support/ScriptFixtures.h"

#include "vantle/core/limits.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/call_method.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using vantle::ASArray;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::ScriptSession;

namespace {

// Goes through setNumber with a double, so fractions such as 3.7 and NaN reach the array code
// unrounded.
ASValue num(double n)
{
    ASValue v;
    v.setNumber(n);
    return v;
}

class ArrayTest : public ::testing::Test
{
protected:
    ArrayTest()
        : env(session.player.get())
    {
    }

    SmartPtr<ASArray> make(const std::vector<ASValue>& values)
    {
        SmartPtr<ASArray> a(new ASArray(session.player.get()));
        for (const ASValue& v : values)
            a->pushBack(v);
        return a;
    }

    // Calls the array's method by name with args, argument 0 first.
    ASValue call(ASArray* a, const char* name, const std::vector<ASValue>& args)
    {
        ASValue method;
        // A failed lookup is recorded but does not stop the helper, because gtest's ASSERT macros
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(a->getMember(String(name), &method)) << name;
        // Pushing in reverse leaves argument 0 on top, where getTopIndex() points for the call.
        // The test runs before the decrement, so the unsigned index stops after 0 and an empty
        // list pushes nothing.
        for (std::size_t i = args.size(); i-- > 0;)
            env.push(args[i]);
        ASValue self;
        self.setObject(a);
        ASValue result = vantle::call_method(method, &env, self, std::int32_t(args.size()), env.getTopIndex(), name);
        // The call leaves its arguments on the stack; without this drop they would pile up under
        // those of later calls.
        env.drop(std::int32_t(args.size()));
        return result;
    }

    static std::string text(ASArray* a) { return a->toString(); }
    // The cast is unchecked, so pass only values known to hold an array.
    static ASArray* array(const ASValue& v) { return static_cast<ASArray*>(v.toObject()); }

    // Must stay declared before env: members are built in declaration order, and env's constructor
    // argument is read from session.player.
    ScriptSession session;
    vantle::ASEnvironment env;
};

TEST_F(ArrayTest, ConstructorFormsFillTheArray)
{
    // A single numeric argument is a length: 3.7 is cut to 3 and -1 gives an empty array. A lone
    // string "3" or a NaN becomes the one element instead, and several arguments become the
    // elements in order.
    struct Case
    {
        std::vector<ASValue> args;
        std::string text;
        int length;
    } cases[] = {
        {{ASValue(3)}, "undefined,undefined,undefined", 3},
        {{num(3.7)}, "undefined,undefined,undefined", 3},
        {{ASValue(-1)}, "", 0},
        {{ASValue(0)}, "", 0},
        {{ASValue("3")}, "3", 1},
        {{num(std::nan(""))}, "NaN", 1},
        {{}, "", 0},
        {{ASValue(1), ASValue("b"), num(0.5)}, "1,b,0.5", 3},
    };
    for (const Case& c : cases) {
        for (std::size_t i = c.args.size(); i-- > 0;)
            env.push(c.args[i]);
        ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.env = &env;
        fn.nargs = std::int32_t(c.args.size());
        fn.firstArgBottomIndex = env.getTopIndex();
        ASArray::ctor(fn);
        env.drop(fn.nargs);
        // Stops the test here on failure, since the lines below cast the result to an array
        // without checking it.
        ASSERT_TRUE(result.toObject() && result.toObject()->is(vantle::CLASS_ARRAY));
        EXPECT_EQ(array(result)->size(), c.length) << c.text;
        EXPECT_EQ(text(array(result)), c.text);
    }
}

TEST_F(ArrayTest, InitArrayFormPopsCountThenElementsAndNeverBelowEmpty)
{
    SmartPtr<ASArray> a = make({});
    env.push(ASValue("c"));
    env.push(ASValue("b"));
    env.push(ASValue("a"));
    // The count is pushed last so that it is popped first. The elements then come off as a, b, c
    // and take indices 0, 1, 2.
    env.push(ASValue(3));
    vantle::FunctionCall fn;
    fn.thisPtr = a.get();
    fn.env = &env;
    // Both fields are -1 because the elements are taken straight off the stack rather than found
    // as counted arguments.
    fn.nargs = -1;
    fn.firstArgBottomIndex = -1;
    ASArray::init(fn);
    EXPECT_EQ(text(a.get()), "a,b,c");
    EXPECT_EQ(env.getStackSize(), 0);

    SmartPtr<ASArray> b = make({});
    env.push(ASValue("x"));
    // The count claims 50 but one element is left, so filling ends when the stack runs out and the
    // array holds just "x".
    env.push(ASValue(50));
    fn.thisPtr = b.get();
    ASArray::init(fn);
    EXPECT_EQ(text(b.get()), "x");
    EXPECT_EQ(env.getStackSize(), 0);
}

TEST_F(ArrayTest, StorageIndexNamesAndLength)
{
    SmartPtr<ASArray> a = make({});
    // A numeric name is an index: storing at 5 in an empty array makes the length 6, and the
    // skipped slots read as undefined.
    EXPECT_TRUE(a->setMember(String("5"), ASValue(1)));
    EXPECT_EQ(a->size(), 6);
    ASValue v;
    EXPECT_TRUE(a->getAt(4, &v));
    EXPECT_TRUE(v.isUndefined());
    // Negative indices are refused by both the key and the index route, and the length stays 6.
    EXPECT_FALSE(a->setMemberByKey(ASValue(-1), ASValue(1)));
    EXPECT_FALSE(a->setAt(-1, ASValue(1)));
    EXPECT_EQ(a->size(), 6);

    a->setAt(3, ASValue("three"));
    // A leading zero does not matter: "3" and "03" both reach index 3. A name with a trailing
    // letter, such as "3a" below, is not an index.
    for (const char* name : {"3", "03"}) {
        ASSERT_TRUE(a->getMember(String(name), &v)) << name;
        EXPECT_STREQ(v.toCStr(), "three");
    }
    ASSERT_TRUE(a->getMemberByKey(ASValue(3), &v));
    EXPECT_STREQ(v.toCStr(), "three");
    EXPECT_FALSE(a->getMember(String("3a"), &v));
    // Too many digits to fit: an ordinary member name, not an index.
    a->setMember(String("99999999999999"), ASValue(7));
    EXPECT_EQ(a->size(), 6);
    ASSERT_TRUE(a->getMember(String("99999999999999"), &v));
    EXPECT_EQ(v.toInt(), 7);

    ASSERT_TRUE(a->getMember(-1, String("length"), &v));
    EXPECT_EQ(v.toInt(), 6);

    SmartPtr<ASArray> e = make({ASValue("first")});
    ASSERT_TRUE(e->getMember(String(""), &v));
    EXPECT_STREQ(v.toCStr(), "first");
}

TEST_F(ArrayTest, StoresPastTheLengthCapAbortWithTheMemoryText)
{
    SmartPtr<ASArray> a = make({});
    EXPECT_FALSE(a->setAt(vantle::limits::kArrayLength, ASValue(1)));
    a->setMember(String("16777215"), ASValue(1));
    EXPECT_EQ(a->size(), 0);
    // The last index under the cap is still accepted and brings the length exactly to the cap, so
    // the pushBack after it has no room.
    EXPECT_TRUE(a->setAt(vantle::limits::kArrayLength - 1, ASValue(1)));
    EXPECT_EQ(a->size(), vantle::limits::kArrayLength);
    EXPECT_FALSE(a->pushBack(ASValue(2)));
    a->clear();
    std::vector<std::string> errors = session.errors();
    // One error for each refused store: setAt at the cap, the numeric member name, and the final
    // pushBack. The accepted store adds none.
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& e : errors)
        EXPECT_EQ(e, "error: script aborted: out of script memory\n");
}

TEST_F(ArrayTest, EnumerationListsMembersThenIndices)
{
    SmartPtr<ASArray> a = make({ASValue(1), ASValue(2)});
    // Stored after the two elements, yet listed before them; the indices come back as numbers 0
    // and 1.
    a->setMember(String("foo"), ASValue(true));
    vantle::array<ASValue> keys;
    a->enumerateKeys(keys);
    ASSERT_EQ(keys.size(), 3);
    EXPECT_STREQ(keys[0].toCStr(), "foo");
    EXPECT_EQ(keys[1].toNumber(), 0);
    EXPECT_EQ(keys[2].toNumber(), 1);
}

TEST_F(ArrayTest, CoreMethods)
{
    SmartPtr<ASArray> a = make({ASValue(1)});
    // Each step works on what the last one left, so the order matters. Here push returns the new
    // length, 3; later unshift returns 4 and keeps its arguments in order, giving x,y,5,4.
    EXPECT_EQ(call(a.get(), "push", {ASValue(4), ASValue(5)}).toInt(), 3);
    EXPECT_EQ(text(a.get()), "1,4,5");
    call(a.get(), "reverse", {});
    EXPECT_EQ(text(a.get()), "5,4,1");
    EXPECT_EQ(call(a.get(), "pop", {}).toInt(), 1);
    EXPECT_EQ(call(a.get(), "join", {}).toString(), String("5,4"));
    EXPECT_EQ(call(a.get(), "join", {ASValue("-")}).toString(), String("5-4"));
    EXPECT_EQ(call(a.get(), "toString", {}).toString(), String("5,4"));
    EXPECT_EQ(call(a.get(), "unshift", {ASValue("x"), ASValue("y")}).toInt(), 4);
    EXPECT_EQ(text(a.get()), "x,y,5,4");
    EXPECT_STREQ(call(a.get(), "shift", {}).toCStr(), "x");
    EXPECT_EQ(text(a.get()), "y,5,4");

    SmartPtr<ASArray> empty = make({});
    EXPECT_TRUE(call(empty.get(), "pop", {}).isUndefined());
    EXPECT_TRUE(call(empty.get(), "shift", {}).isUndefined());
    EXPECT_EQ(call(empty.get(), "join", {}).toString(), String(""));
    EXPECT_EQ(empty->size(), 0);

    // Methods on something that is not an array do nothing.
    ASValue method;
    a->getMember(String("push"), &method);
    SmartPtr<vantle::ASObject> plain(new vantle::ASObject(session.player.get()));
    ASValue self;
    self.setObject(plain.get());
    // Pushed and dropped by hand because the call helper looks the method up on its own target,
    // while here push is taken from an array and run on a plain object.
    env.push(ASValue(1));
    EXPECT_TRUE(vantle::call_method(method, &env, self, 1, env.getTopIndex(), "push").isUndefined());
    env.drop(1);
}

TEST_F(ArrayTest, ConcatSliceSplice)
{
    SmartPtr<ASArray> a = make({ASValue(1)});
    SmartPtr<ASArray> b = make({ASValue(3), ASValue(4)});
    ASValue bv;
    bv.setObject(b.get());
    EXPECT_EQ(text(array(call(a.get(), "concat", {ASValue(2), bv}))), "1,3,4");

    // Each row starts from a new 1,2,3. Negative positions count from the end, so slice(-2, -1)
    // covers index 1 alone and returns "2". Positions out of range are clamped, and a negative
    // splice count removes nothing.
    struct Case
    {
        const char* method;
        std::vector<ASValue> args;
        std::string result;
        std::string left;
    } cases[] = {
        {"slice", {ASValue(1)}, "2,3", "1,2,3"},
        {"slice", {ASValue(-2), ASValue(-1)}, "2", "1,2,3"},
        {"slice", {ASValue(-9), ASValue(99)}, "1,2,3", "1,2,3"},
        {"slice", {ASValue(2), ASValue(1)}, "", "1,2,3"},
        {"splice", {ASValue(1), ASValue(1), ASValue("x")}, "2", "1,x,3"},
        {"splice", {ASValue(-1)}, "3", "1,2"},
        {"splice", {ASValue(3), ASValue(0), ASValue("x")}, "", "1,2,3"},
        {"splice", {ASValue(0), ASValue(-1), ASValue("x")}, "", "x,1,2,3"},
        {"splice", {}, "1,2,3", ""},
    };
    for (const Case& c : cases) {
        SmartPtr<ASArray> s = make({ASValue(1), ASValue(2), ASValue(3)});
        EXPECT_EQ(text(array(call(s.get(), c.method, c.args))), c.result) << c.method << " " << c.left;
        EXPECT_EQ(text(s.get()), c.left) << c.method << " " << c.result;
    }
}

TEST_F(ArrayTest, SortOptions)
{
    // Option 16 compares as numbers, 2 reverses the order, 1 ignores case, and 18 is 16 + 2.
    // Without 16 values compare as text, which is how 5 comes before "a".
    struct Case
    {
        std::vector<ASValue> values;
        std::vector<ASValue> args;
        std::string sorted;
    } cases[] = {
        {{ASValue(10), ASValue(9), ASValue(1)}, {ASValue(16)}, "1,9,10"},
        {{ASValue(10), ASValue(1), ASValue(9)}, {ASValue(18)}, "10,9,1"},
        {{ASValue("b"), ASValue("A"), ASValue("a")}, {}, "A,a,b"},
        {{ASValue("b"), ASValue("A"), ASValue("a")}, {ASValue(1)}, "A,a,b"},
        {{ASValue("b"), ASValue("c"), ASValue("a")}, {ASValue(2)}, "c,b,a"},
        {{ASValue("b"), ASValue(5), ASValue("a")}, {}, "5,a,b"},
    };
    for (const Case& c : cases) {
        SmartPtr<ASArray> a = make(c.values);
        ASValue result = call(a.get(), "sort", c.args);
        EXPECT_EQ(result.toObject(), a.get());
        EXPECT_EQ(text(a.get()), c.sorted);
    }
}

// Compare functions: only an answer of exactly 1 puts x before y; y is
// argument 0; one that changes the array cannot make the sort leave it.
struct CompareLog
{
    static std::vector<std::string> seen;
    static ASArray* victim;
    static void descendingByOne(const vantle::FunctionCall& fn)
    {
        seen.push_back(std::string(fn.arg(0).toString().c_str()) + fn.arg(1).toString().c_str());
        EXPECT_STREQ(fn.name, "???");
        EXPECT_TRUE(fn.thisValue && fn.thisValue->isFunction());
        // Answers 1 when x has the greater first character, so x = "c", y = "b" puts c first. The
        // other answer is 2 rather than 0, to show that a nonzero number other than 1 does not
        // count.
        fn.result->setNumber(fn.arg(1).toString().c_str()[0] > fn.arg(0).toString().c_str()[0] ? 1 : 2);
    }
    static void hostile(const vantle::FunctionCall& fn)
    {
        // Adds one element and removes two, so each call leaves a non-empty array one shorter
        // while it is being sorted.
        victim->pushBack(ASValue("z"));
        ASValue dropped;
        victim->popInto(&dropped);
        victim->popInto(&dropped);
        // The answers run -1, 0, 1 and repeat, driven by the log's size, so they follow no
        // consistent order.
        fn.result->setNumber(int(seen.size() % 3) - 1);
        seen.push_back("");
    }
};
std::vector<std::string> CompareLog::seen;
ASArray* CompareLog::victim = nullptr;

TEST_F(ArrayTest, SortWithCompareFunction)
{
    SmartPtr<ASArray> a = make({ASValue("a"), ASValue("c"), ASValue("b")});
    CompareLog::seen.clear();
    call(a.get(), "sort", {vantle_test::nativeValue(nullptr, CompareLog::descendingByOne)});
    EXPECT_EQ(text(a.get()), "c,b,a");
    EXPECT_FALSE(CompareLog::seen.empty());

    SmartPtr<ASArray> h = make({});
    for (int i = 0; i < 50; ++i)
        h->pushBack(ASValue(i));
    // The callback reaches the array through this raw pointer, so it must be set before the sort,
    // with h still holding the array.
    CompareLog::victim = h.get();
    CompareLog::seen.clear();
    call(h.get(), "sort", {vantle_test::nativeValue(nullptr, CompareLog::hostile)});
    // All 50 elements are back despite the removals made during the comparisons.
    EXPECT_EQ(h->size(), 50);
}

TEST_F(ArrayTest, SortOnReadsMembersOfElements)
{
    auto item = [this](const char* name) {
        SmartPtr<vantle::ASObject> o(new vantle::ASObject(session.player.get()));
        o->setMember(String("n"), ASValue(name));
        ASValue v;
        v.setObject(o.get());
        // The local smart pointer ends here, so the returned value has to keep the object alive.
        return v;
    };
    SmartPtr<ASArray> a = make({item("b"), item("c"), item("a")});
    // The key is "N" while the elements store "n", so the order c, b, a depends on a lookup that
    // ignores case. Option 2 asks for descending order.
    call(a.get(), "sortOn", {ASValue("N"), ASValue(2)});
    std::string order;
    for (int i = 0; i < a->size(); ++i) {
        ASValue e, n;
        a->getAt(i, &e);
        e.getMember(String("n"), &n);
        order += n.toCStr();
    }
    EXPECT_EQ(order, "cba");
}

TEST_F(ArrayTest, ConstructorCarriesHiddenSortOptions)
{
    SmartPtr<vantle::ASCppFunction> ctor(ASArray::createConstructor(session.player.get()));
    ASValue v;
    ASSERT_TRUE(ctor->getMember(String("NUMERIC"), &v));
    EXPECT_EQ(v.toInt(), 16);
    ASSERT_TRUE(ctor->getMember(String("CASEINSENSITIVE"), &v));
    EXPECT_EQ(v.toInt(), 1);
    vantle::array<ASValue> keys;
    // The constants can be read by name but do not show up when the constructor's keys are listed.
    ctor->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
}

} // namespace

namespace {

TEST_F(ArrayTest, ArraysThatHoldThemselvesConvertOnce)
{
    SmartPtr<ASArray> a = make({ASValue(1)});
    SmartPtr<ASArray> b = make({ASValue(2)});
    ASValue av, bv;
    av.setObject(a.get());
    bv.setObject(b.get());
    a->pushBack(av);
    a->pushBack(bv);
    b->pushBack(av);
    // Met again while its own text is made, an array adds nothing.
    EXPECT_EQ(text(a.get()), "1,,2,");
    // The separator applies to the outer array only: b is still converted with commas, to "2,",
    // and the repeated a adds nothing, which gives 1--2, as a whole.
    EXPECT_STREQ(call(a.get(), "join", {ASValue("-")}).toCStr(), "1--2,");
    // Emptying both arrays breaks the loop of references between them, so that neither keeps the
    // other alive.
    a->clear();
    b->clear();

    // A text past the string cap stops with the memory text.
    std::string piece(4 << 20, 'x');
    SmartPtr<ASArray> big = make({});
    for (int i = 0; i < 5; ++i)
        big->pushBack(ASValue(piece.c_str()));
    // Three pieces and their separators fit; the fourth would pass the cap.
    EXPECT_EQ(text(big.get()).size(), 3 * piece.size() + 3);
    // Exactly one error for the whole conversion: it ends at the fourth piece, and the fifth does
    // not report again.
    EXPECT_EQ(session.errors(), std::vector<std::string>{"error: script aborted: out of script memory\n"});
}

} // namespace
