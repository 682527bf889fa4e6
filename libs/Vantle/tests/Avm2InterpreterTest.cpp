/*
 * Checks the version-3 script interpreter by running small methods built in memory. A test
 * assembles bytecode, registers it with the fixture's builder and keeps the method index it gets
 * back. One load() then turns everything registered so far into a block, and call() runs a method
 * of it by index through call_method. Results are compared as short texts that carry the value's
 * kind, and the lines the session logged are read through errors(). Methods, classes and names
 * therefore have to be registered before load(), while calls and changes to the loaded methods
 * come after it.
 */
#include "support/CountingAllocator.h"
#include "support/AbcFixtures.h"
#include "support/Avm2Assembler.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/RunBudget.h"
#include "vantle/script/call_method.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace vantle;
using vantle_test::AbcBuilder;
using vantle_test::Bytes;
using vantle_test::AbcClass;
using vantle_test::AbcDefinition;
using vantle_test::AbcMethod;
using vantle_test::AbcTrait;
using vantle_test::Avm2Assembler;
using vantle_test::NativeRecorder;
using vantle_test::ScriptSession;
using vantle_test::boolValue;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;
using vantle_test::text;

namespace {

// The kind and text of a value: "number 12", "string 5a", "undefined".
std::string shown(const ASValue& value)
{
    // The kind is part of the text, so the number 12 and the string "12" can't be mistaken for
    // each other in an expectation. An object value that holds a null pointer is told apart as
    // "null", and any kind without a case of its own is shown as a string.
    switch (value.getType()) {
    case ASValue::UNDEFINED: return "undefined";
    case ASValue::BOOLEAN: return std::string("boolean ") + text(value);
    case ASValue::NUMBER: return "number " + text(value);
    case ASValue::OBJECT: return value.toObject() ? "object" : "null";
    default: return "string " + text(value);
    }
}

// The elements of an array value, each shown.
std::vector<std::string> elements(const ASValue& value)
{
    std::vector<std::string> out;
    ASObject* object = value.toObject();
    // A value that isn't an array gives an empty list, so a wrong result fails the comparison in
    // the test instead of reaching the cast below.
    if (!object || !object->is(CLASS_ARRAY))
        return out;
    // The class test above is what makes this downcast valid.
    ASArray* list = static_cast<ASArray*>(object);
    for (std::int32_t i = 0; i < list->size(); ++i) {
        ASValue element;
        list->getAt(i, &element);
        out.push_back(shown(element));
    }
    return out;
}

// A player in version-3 mode with one code block built by the test.
class Avm2Test : public ::testing::Test
{
protected:
    // The member initialisers have run by now, so the definition already exists; what matters is
    // that the mode is set before a test loads or runs its block.
    Avm2Test() { session.player->setAS3(true); }

    // Adds a method of paramCount parameters with the assembled code.
    std::uint32_t method(const Avm2Assembler& code, std::uint32_t paramCount = 2, std::uint32_t localCount = 4)
    {
        // The method is registered first because its body has to name the index it belongs to.
        // Register 0 holds the receiver and the arguments start at register 1, so the default of
        // four registers covers two arguments and one spare, register 3. A test that takes no
        // arguments can still use registers 1 to 3 as locals. The returned index is the one call()
        // looks up in the loaded block.
        AbcMethod m;
        m.paramCount = paramCount;
        std::uint32_t index = b.method(m);
        b.body(code.body(index, localCount));
        return index;
    }
    // A class record with an empty static initialiser, and an empty
    // constructor unless one is given; its base is Object unless given.
    AbcClass plainClass(std::uint32_t name, std::uint32_t superName = 0, std::int64_t iinit = -1)
    {
        // The record is returned without being added to the block, so that the caller can still
        // set its instance traits; b.addClass has to follow. A superName of 0 stands for Object.
        // The constructor index is a signed 64-bit value so that -1 can mean "none given" while 0
        // stays a usable method index.
        AbcClass c;
        c.name = name;
        c.superName = superName ? superName : b.qname("", "Object");
        // The static initialiser gets a method of its own, which lets a test replace it after
        // loading and count how often the class is initialised.
        c.cinit = b.method();
        b.body(c.cinit);
        if (iinit >= 0) {
            c.iinit = std::uint32_t(iinit);
        } else {
            c.iinit = b.method();
            b.body(c.iinit);
        }
        return c;
    }
    // Loads what has been registered so far into the fixture's definition and keeps the result for
    // call(). Tests wrap it in ASSERT_TRUE, so a block that is refused stops the test before a
    // null pointer is indexed.
    abc_def* load()
    {
        abc = vantle_test::loadAbc(definition, b);
        return abc;
    }
    // Runs a loaded method the way a script call would: arguments on the environment's stack, the
    // receiver beside them, and the index of the topmost value as the place of the first argument.
    // Without an environment from the caller it uses a temporary one, which is gone on return. A
    // test that wants to look at a pending exception afterwards must pass its own.
    ASValue call(std::uint32_t index, const std::vector<ASValue>& args = {}, ASObject* self = nullptr,
        ASEnvironment* env = nullptr)
    {
        ASEnvironment local(session.player);
        ASEnvironment* e = env ? env : &local;
        // Remembered before the pushes, so that the arguments can be dropped after the call and
        // one environment can serve several calls in a row.
        std::int32_t size = e->getStackSize();
        // Pushed from last to first, which leaves the first argument on top, where getTopIndex()
        // points. For {a, b} the stack ends as b, a. The loop tests before it decrements, so an
        // empty list pushes nothing and the unsigned index doesn't wrap into the body.
        for (std::size_t i = args.size(); i-- > 0;)
            e->push(args[i]);
        ASValue m;
        m.setObject(abc->m_method[index].get());
        ASValue result = call_method(m, e, objectValue(self), std::int32_t(args.size()), e->getTopIndex(), "test");
        e->setStackSize(size);
        return result;
    }
    // Builds a block of one method and runs it with the arguments.
    ASValue run(const Avm2Assembler& code, const std::vector<ASValue>& args = {})
    {
        std::uint32_t index = method(code, std::uint32_t(args.size()));
        if (!load())
            return ASValue();
        return call(index, args);
    }
    // Lines add up over the calls of a test. A test that checks the lines of a single call clears
    // session.host.lines before making it.
    std::vector<std::string> errors() const { return session.errors(); }

    // Declared ahead of the definition, which is built from session.player. Members are destroyed
    // in reverse order, so the session also outlives the definition.
    ScriptSession session;
    AbcBuilder b;
    AbcDefinition definition{session.player};
    // Null until load() has run, or until a test that loads a definition of its own assigns it.
    // call() indexes through it without a check.
    abc_def* abc = nullptr;
};

// Code for a method of two parameters that applies one instruction to them. The first argument is
// pushed first and so becomes the left operand: subtract on 5 and "2" gives 3, not -3.
Avm2Assembler binary(const char* op)
{
    Avm2Assembler a;
    a.op("getlocal_1").op("getlocal_2").op(op).op("returnvalue");
    return a;
}

} // namespace

// The same add instruction gives 12 for 5 and 7, but joins as soon as one side is text: 5 and "a"
// give "5a". The kind shown in front of each result proves which of the two happened.
TEST_F(Avm2Test, AWholeMethodAddsNumbersOrJoinsText)
{
    std::uint32_t a = b.string("a");
    Avm2Assembler numbers;
    numbers.op("getlocal_0").op("pushscope").op("pushbyte", {5}).op("pushbyte", {7}).op("add").op("returnvalue");
    Avm2Assembler joined;
    joined.op("getlocal_0").op("pushscope").op("pushbyte", {5}).op("pushstring", {a}).op("add").op("returnvalue");
    std::uint32_t first = method(numbers);
    std::uint32_t second = method(joined);
    ASSERT_TRUE(load());
    EXPECT_EQ(shown(call(first)), "number 12");
    EXPECT_EQ(shown(call(second)), "string 5a");
    EXPECT_TRUE(errors().empty());
}

// The code is given as raw bytes, so the encodings are spelled out here and don't depend on how
// the assembler writes operands.
TEST_F(Avm2Test, OperandsDecodeAndCodeEndsWithoutReturn)
{
    struct Case
    {
        const char* what;
        Bytes code;
        const char* expected;
    };
    // The 0xFF 0xFF 0x03 of pushshort is 127 + 127 * 128 + 3 * 16384 = 65535 and stays positive,
    // whereas the single 0xFF of pushbyte is sign-extended to -1. The last two cases leave a 1 on
    // the stack: running off the end drops it just as returnvoid does, and the instruction after
    // returnvoid isn't reached.
    const Case cases[] = {
        // The fifth byte of a u30 gives only its low four bits.
        {"u30 five bytes", {0x25, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0x48}, "number 4294967295"},
        {"pushshort 0xFFFF", {0x25, 0xFF, 0xFF, 0x03, 0x48}, "number 65535"},
        {"pushbyte signed", {0x24, 0xFF, 0x48}, "number -1"},
        // iftrue -6 at position 4 lands on 2 (4 + 4 - 6): the loop counts 1 down.
        {"s24 backwards", {0x24, 0x03, 0xC1, 0x2A, 0x11, 0xFA, 0xFF, 0xFF, 0x48}, "number 0"},
        {"code end", {0x24, 0x01}, "undefined"},
        {"returnvoid", {0x24, 0x01, 0x47, 0x48}, "undefined"},
    };
    // Methods go into the block in the order of the cases, so methods[i] belongs to cases[i]. They
    // are collected in a loop of their own because the block is loaded once, after the last of
    // them. The other table tests here work the same way.
    std::vector<std::uint32_t> methods;
    for (const Case& c : cases)
        methods.push_back(method(Avm2Assembler().raw(c.code), 0));
    ASSERT_TRUE(load());
    for (std::size_t i = 0; i < methods.size(); ++i)
        EXPECT_EQ(shown(call(methods[i])), cases[i].expected) << cases[i].what;
}

TEST_F(Avm2Test, StackAndRegisterInstructions)
{
    struct Case
    {
        const char* what;
        Avm2Assembler code;
        const char* expected;
    };
    // Numbers and integers are operands by pool index, so they must be in the pool before the code
    // that names them is assembled. That is also why the cases hold assemblers and are built at
    // run time.
    std::uint32_t half = b.number(1.5);
    std::uint32_t big = b.integer(-70000);
    std::vector<Case> cases;
    cases.push_back({"dup", Avm2Assembler().op("pushbyte", {3}).op("dup").op("add").op("returnvalue"), "number 6"});
    // 9 and 4 become 4 and 9, and 4 - 9 is -5. Without the swap the answer would be 5, so the sign
    // shows that the order changed.
    cases.push_back({"swap", Avm2Assembler().op("pushbyte", {9}).op("pushbyte", {4}).op("swap").op("subtract")
        .op("returnvalue"), "number -5"});
    cases.push_back({"pop", Avm2Assembler().op("pushbyte", {1}).op("pushbyte", {2}).op("pop").op("returnvalue"),
        "number 1"});
    // Register 3 is the last of the default four. It holds 1 before the kill, so reading undefined
    // afterwards can't be a leftover of its initial state.
    cases.push_back({"kill", Avm2Assembler().op("pushbyte", {1}).op("setlocal", {3}).op("kill", {3})
        .op("getlocal", {3}).op("returnvalue"), "undefined"});
    // The integer forms of the increments add one without cutting the operand first: 1.5 becomes
    // 2.5, where a conversion to an integer would have given 2.
    cases.push_back({"inclocal_i keeps fractions", Avm2Assembler().op("pushdouble", {half}).op("setlocal_1")
        .op("inclocal_i", {1}).op("getlocal_1").op("returnvalue"), "number 2.5"});
    cases.push_back({"increment_i keeps fractions", Avm2Assembler().op("pushdouble", {half}).op("increment_i")
        .op("returnvalue"), "number 2.5"});
    cases.push_back({"pushint", Avm2Assembler().op("pushint", {big}).op("returnvalue"), "number -70000"});
    cases.push_back({"pushnull", Avm2Assembler().op("pushnull").op("returnvalue"), "null"});
    cases.push_back({"pushnan", Avm2Assembler().op("pushnan").op("returnvalue"), "number NaN"});
    std::vector<std::uint32_t> methods;
    for (const Case& c : cases)
        methods.push_back(method(c.code, 0));
    ASSERT_TRUE(load());
    for (std::size_t i = 0; i < methods.size(); ++i)
        EXPECT_EQ(shown(call(methods[i])), cases[i].expected) << cases[i].what;
    // Checked once after the whole table, since none of these cases may log a line.
    EXPECT_TRUE(errors().empty());
}

// The negated branches aren't plain opposites of the others. With a NaN operand neither iflt nor
// ifnlt is taken, so ifnlt behaves like "greater or equal" and a NaN falls through both. Code that
// implements one by inverting the other would break the third case.
TEST_F(Avm2Test, BranchesCompareNumbersLooselyAndNeverOnNaN)
{
    struct Case
    {
        const char* op;
        ASValue a;
        ASValue b;
        bool taken;
    };
    const double nan = std::nan("");
    // The texts "10" and "9" compare as numbers, since by text order "10" would come first and
    // ifgt wouldn't be taken. The strict forms convert as well: ifstricteq is taken for 1 and "1",
    // just like ifeq.
    const Case cases[] = {
        {"iflt", numberValue(1), numberValue(2), true},
        {"iflt", numberValue(nan), numberValue(2), false},
        {"ifnlt", numberValue(nan), numberValue(2), false},
        {"ifnlt", numberValue(3), numberValue(2), true},
        {"ifnle", numberValue(2), numberValue(2), false},
        {"ifngt", numberValue(2), numberValue(2), true},
        {"ifnge", numberValue(1), numberValue(2), true},
        {"ifle", numberValue(2), numberValue(nan), false},
        {"ifgt", stringValue(String("10")), stringValue(String("9")), true},
        {"ifge", numberValue(2), numberValue(2), true},
        {"ifeq", numberValue(1), stringValue(String("1")), true},
        {"ifstricteq", numberValue(1), stringValue(String("1")), true},
        {"ifne", numberValue(1), stringValue(String("1")), false},
        {"ifstrictne", numberValue(1), numberValue(2), true},
    };
    std::vector<std::uint32_t> methods;
    for (const Case& c : cases) {
        Avm2Assembler a;
        // Falling through answers false and the label answers true, so the result of the call says
        // whether the branch was taken. The first argument is the left operand of the comparison.
        a.op("getlocal_1").op("getlocal_2").branch(c.op, "yes").op("pushfalse").op("returnvalue");
        a.label("yes").op("pushtrue").op("returnvalue");
        methods.push_back(method(a));
    }
    ASSERT_TRUE(load());
    for (std::size_t i = 0; i < methods.size(); ++i)
        EXPECT_EQ(call(methods[i], {cases[i].a, cases[i].b}).toBool(), cases[i].taken)
            << cases[i].op << " " << text(cases[i].a) << " " << text(cases[i].b);
}

// The index picks from the list by position, and an index below 0 or past the last entry goes to
// the default target.
TEST_F(Avm2Test, LookupswitchCountsFromTheOpcodeAndFallsBackToTheDefault)
{
    Avm2Assembler a;
    // Every target returns a number of its own, so the result identifies the block that was
    // reached and a wrong offset can't go unnoticed.
    a.op("getlocal_1").lookupswitch("default", {"c0", "c1", "c2"});
    a.label("c0").op("pushbyte", {10}).op("returnvalue");
    a.label("c1").op("pushbyte", {11}).op("returnvalue");
    a.label("c2").op("pushbyte", {12}).op("returnvalue");
    a.label("default").op("pushbyte", {99}).op("returnvalue");
    std::uint32_t m = method(a, 1);
    ASSERT_TRUE(load());
    // Pairs of index and expected answer. With three entries, -1 and 3 lie just outside on either
    // side and give 99. A fractional index is cut, not rounded: 2.7 selects entry 2 and gives 12,
    // where rounding up to 3 would give 99.
    const std::pair<double, double> cases[] = {{-1, 99}, {0, 10}, {1, 11}, {2, 12}, {3, 99}, {2.7, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(call(m, {numberValue(c.first)}).toNumber(), c.second) << c.first;
}

// Two tables share one block: instructions with two operands and instructions with one. The
// operands arrive as arguments, so values of any kind can be fed in without a matching push
// instruction.
TEST_F(Avm2Test, ArithmeticAndConversions)
{
    struct Case
    {
        const char* op;
        ASValue a;
        ASValue b;
        const char* expected;
    };
    const double nan = std::nan("");
    // Several rows fix rules that are easy to change by accident. Modulo by 0 gives 0, while
    // modulo by NaN gives NaN, and the remainder takes the sign of the left side (-7 and 3 give
    // -1). A left shift by 33 gives 0; taking the count modulo 32 would give 2. Add joins when
    // either side is text, but subtract turns "2" into a number.
    const Case cases[] = {
        {"add", numberValue(1), stringValue(String("2")), "string 12"},
        {"add", stringValue(String("1")), stringValue(String("2")), "string 12"},
        {"add", boolValue(true), numberValue(1), "number 2"},
        {"add", objectValue(nullptr), stringValue(String("x")), "string nullx"},
        {"subtract", numberValue(5), stringValue(String("2")), "number 3"},
        {"multiply", numberValue(3), numberValue(-2), "number -6"},
        {"divide", numberValue(-6), numberValue(4), "number -1.5"},
        {"modulo", numberValue(7), numberValue(0), "number 0"},
        {"modulo", numberValue(7), numberValue(nan), "number NaN"},
        {"modulo", numberValue(-7), numberValue(3), "number -1"},
        {"lshift", numberValue(1), numberValue(33), "number 0"},
        {"lshift", numberValue(1), numberValue(31), "number -2147483648"},
        {"rshift", numberValue(-8), numberValue(40), "number -1"},
        {"rshift", numberValue(-8), numberValue(1), "number -4"},
        {"bitand", numberValue(6), numberValue(3), "number 2"},
        {"equals", numberValue(1), stringValue(String("1")), "boolean true"},
        {"lessthan", stringValue(String("10")), stringValue(String("9")), "boolean false"},
        {"lessequals", numberValue(nan), numberValue(1), "boolean false"},
        {"greaterthan", numberValue(2), numberValue(1), "boolean true"},
        {"greaterequals", numberValue(1), numberValue(1), "boolean true"},
    };
    std::vector<std::uint32_t> methods;
    for (const Case& c : cases)
        methods.push_back(method(binary(c.op)));

    struct Unary
    {
        const char* op;
        ASValue a;
        const char* expected;
    };
    // The conversions treat values out of range differently: convert_u wraps -1 round to
    // 4294967295, while convert_i stops 5e9 at the largest 32-bit integer, 2147483647. Fractions
    // are cut toward zero, so -2.7 becomes -2. coerce_s turns null and undefined into the words
    // "null" and "undefined", which is why the expected kind is string.
    const Unary unary[] = {
        {"convert_u", numberValue(-1), "number 4294967295"},
        {"convert_i", numberValue(5e9), "number 2147483647"},
        {"convert_i", numberValue(-2.7), "number -2"},
        {"convert_d", stringValue(String("2.5")), "number 2.5"},
        {"convert_b", stringValue(String("")), "boolean false"},
        {"coerce_s", objectValue(nullptr), "string null"},
        {"coerce_s", ASValue(), "string undefined"},
        {"negate", stringValue(String("3")), "number -3"},
        {"not", numberValue(0), "boolean true"},
        {"bitnot", numberValue(0), "number -1"},
        {"increment", stringValue(String("1")), "number 2"},
        {"decrement", boolValue(true), "number 0"},
    };
    std::vector<std::uint32_t> unaryMethods;
    // One parameter is enough here; the operand is in register 1.
    for (const Unary& u : unary)
        unaryMethods.push_back(method(Avm2Assembler().op("getlocal_1").op(u.op).op("returnvalue"), 1));
    // Both sets of methods must be registered by now, as they are loaded together.
    ASSERT_TRUE(load());
    for (std::size_t i = 0; i < methods.size(); ++i)
        EXPECT_EQ(shown(call(methods[i], {cases[i].a, cases[i].b})), cases[i].expected)
            << cases[i].op << " " << text(cases[i].a) << " " << text(cases[i].b);
    for (std::size_t i = 0; i < unaryMethods.size(); ++i)
        EXPECT_EQ(shown(call(unaryMethods[i], {unary[i].a})), unary[i].expected) << unary[i].op;
}

// An opcode the interpreter has no code for ends the call at once. A 1 is already on the stack and
// a returnvalue follows the opcode, so a result other than undefined would mean that execution
// went on past it.
TEST_F(Avm2Test, UnimplementedOpcodesEndTheCall)
{
    const std::uint8_t opcodes[] = {0x2E, 0x00, 0x41, 0x70, 0x92, 0xA7, 0xAC, 0xC5, 0xF2, 0xFF};
    std::vector<std::uint32_t> methods;
    for (std::uint8_t op : opcodes)
        methods.push_back(method(Avm2Assembler().op("pushbyte", {1}).raw({op, 0x01}).op("returnvalue"), 0));
    ASSERT_TRUE(load());
    for (std::size_t i = 0; i < methods.size(); ++i) {
        // Each call must be judged by its own output, so the lines of the one before are dropped
        // first.
        session.host.lines.clear();
        EXPECT_TRUE(call(methods[i]).isUndefined()) << int(opcodes[i]);
        char expected[32];
        // The opcode is printed as two upper-case hex digits, for example 0x2E. The comparison is
        // with a list of exactly one line, so a second message would fail the test too.
        std::snprintf(expected, sizeof expected, "TODO opcode 0x%02X\n", opcodes[i]);
        EXPECT_EQ(errors(), std::vector<std::string>{expected});
    }
}

// Each case breaks one precondition that the interpreter checks as it runs: enough values on the
// stack, registers and pool indices in range, branch targets inside the code, operands that are
// complete. The call then gives undefined and logs a single line.
TEST_F(Avm2Test, InvalidBytecodeEndsTheCallWithOneLine)
{
    struct Case
    {
        const char* what;
        Bytes code;
        const char* line;
    };
    // The line names the opcode and the position where that instruction starts, not where the bad
    // operand lies. In the cases that begin with a two-byte push, the failing instruction
    // therefore stands at 2, even when it is the code's end that cuts its operand short.
    const Case cases[] = {
        {"pop of an empty stack", {0x29, 0x24, 0x01, 0x48}, "error: invalid bytecode 0x29 at 0\n"},
        {"add with one value", {0x24, 0x01, 0xA0, 0x48}, "error: invalid bytecode 0xA0 at 2\n"},
        {"register outside the file", {0x62, 0x09, 0x48}, "error: invalid bytecode 0x62 at 0\n"},
        {"getlocal_3 of two registers", {0xD3, 0x48}, "error: invalid bytecode 0xD3 at 0\n"},
        {"jump past the end", {0x10, 0x10, 0x00, 0x00}, "error: invalid bytecode 0x10 at 0\n"},
        {"jump before the start", {0x10, 0xF0, 0xFF, 0xFF}, "error: invalid bytecode 0x10 at 0\n"},
        {"switch case outside", {0x24, 0x00, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00},
            "error: invalid bytecode 0x1B at 2\n"},
        {"switch count past the code", {0x24, 0x00, 0x1B, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03},
            "error: invalid bytecode 0x1B at 2\n"},
        {"string index outside the pool", {0x2C, 0x7F, 0x48}, "error: invalid bytecode 0x2C at 0\n"},
        {"u30 cut by the code end", {0x24, 0x01, 0x25, 0xFF}, "error: invalid bytecode 0x25 at 2\n"},
        {"newarray count above the stack", {0x24, 0x01, 0x56, 0x05, 0x48}, "error: invalid bytecode 0x56 at 2\n"},
        {"newobject count above the stack", {0x24, 0x01, 0x55, 0x01, 0x48}, "error: invalid bytecode 0x55 at 2\n"},
        {"call count above the stack", {0x24, 0x01, 0x46, 0x01, 0x03, 0x48}, "error: invalid bytecode 0x46 at 2\n"},
        {"multiname outside the pool", {0x24, 0x01, 0x66, 0x60, 0x48}, "error: invalid bytecode 0x66 at 2\n"},
    };
    std::vector<std::uint32_t> methods;
    // The methods take no arguments and declare a single register, which puts the registers named
    // in the table out of range.
    for (const Case& c : cases)
        methods.push_back(method(Avm2Assembler().raw(c.code), 0, 1));
    ASSERT_TRUE(load());
    for (std::size_t i = 0; i < methods.size(); ++i) {
        session.host.lines.clear();
        EXPECT_TRUE(call(methods[i]).isUndefined()) << cases[i].what;
        EXPECT_EQ(errors(), std::vector<std::string>{cases[i].line}) << cases[i].what;
    }
}

// Two ways for a script never to finish, each stopped by a limit of its own: the loop by the count
// of executed steps, the recursion by the depth of nested calls. Both calls give undefined to the
// caller and leave a line behind.
TEST_F(Avm2Test, EndlessLoopsAndRecursionStopAtTheLimits)
{
    Avm2Assembler loop;
    // A jump to itself leaves the stack as it is, so the step count is the one limit it can run
    // into.
    loop.label("top").branch("jump", "top");
    std::uint32_t forever = method(loop, 0);
    std::uint32_t name = b.qname("", "again");
    Avm2Assembler recurse;
    // The first push is the receiver and the second the argument, so this is x.again(x). Every
    // level hands the object on to the next, and the calls nest until the depth limit of 256.
    recurse.op("getlocal_1").op("getlocal_1").op("callproperty", {name, 1}).op("returnvalue");
    std::uint32_t deep = method(recurse, 1);
    ASSERT_TRUE(load());
    EXPECT_TRUE(call(forever).isUndefined());
    EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: too many actions\n"});

    session.host.lines.clear();
    SmartPtr<ASObject> self(new ASObject(session.player));
    ASValue again;
    again.setObject(abc->m_method[deep].get());
    // The method is stored under the name its own code calls, which closes the recursion. This has
    // to wait for load(), because the function object doesn't exist before.
    self->setMember(String("again"), again);
    EXPECT_TRUE(call(deep, {objectValue(self.get())}).isUndefined());
    ASSERT_FALSE(errors().empty());
    // Compares the first line alone, which is the one that names the limit.
    EXPECT_EQ(errors()[0], "error: script aborted: call depth 256 exceeded\n");
    // Takes the block's function off the object again, so that self no longer holds it when the
    // test ends.
    self->setMember(String("again"), ASValue());
}

// A throw looks through the method's handlers in the order of the table and takes the first whose
// range and type fit. If none fits, the value is left as a pending exception in the caller's
// environment.
TEST_F(Avm2Test, ThrownValuesReachHandlersInTableOrderOrTheCaller)
{
    std::uint32_t junk = b.string("junk");
    std::uint32_t typeA = b.qname("game", "A");
    AbcClass a = plainClass(typeA);
    b.addClass(a);

    // Caught by the handler of type Object: both stacks are empty there but
    // for the thrown value (the scope below reads as null).
    Avm2Assembler caught;
    caught.op("pushstring", {junk}).op("getlocal_0").op("pushscope");
    // The labels "from" and "to" bound the range that the handlers guard; the throw has to lie
    // between them.
    caught.label("from").op("getlocal_1").op("throw").label("to");
    caught.label("handler").op("getglobalscope").op("pop").op("returnvalue");
    // Both handlers cover the same range. The value thrown is a plain object, so the first one,
    // for instances of A, is passed over and the second, whose type 0 takes anything, answers.
    caught.handler("from", "to", "handler", typeA).handler("from", "to", "handler", 0);
    std::uint32_t catches = method(caught, 1);
    // The handler below only answers instances of A.
    Avm2Assembler typed;
    typed.label("from").op("getlocal_1").op("throw").label("to").label("handler").op("returnvalue");
    typed.handler("from", "to", "handler", typeA);
    std::uint32_t onlyA = method(typed, 1);
    // Nothing below the exception at the handler: the pop empties the stack.
    Avm2Assembler emptied;
    emptied.op("pushstring", {junk}).label("from").op("getlocal_1").op("throw").label("to");
    emptied.label("handler").op("pop").op("returnvalue");
    emptied.handler("from", "to", "handler", 0);
    std::uint32_t empties = method(emptied, 1);
    ASSERT_TRUE(load());

    SmartPtr<ASObject> thrown(new ASObject(session.player));
    SmartPtr<ASObject> self(new ASObject(session.player));
    EXPECT_EQ(call(catches, {objectValue(thrown.get())}, self.get()).toObject(), thrown.get());
    EXPECT_TRUE(errors().empty());

    // The exception ends up in the environment the call was made with, so this call needs one that
    // is still there to be read afterwards.
    ASEnvironment env(session.player);
    EXPECT_TRUE(call(onlyA, {objectValue(thrown.get())}, nullptr, &env).isUndefined());
    EXPECT_EQ(env.pendingException().toObject(), thrown.get());

    EXPECT_TRUE(call(empties, {objectValue(thrown.get())}).isUndefined());
    // The junk pushed before the throw is gone at the handler, so its pop removes the exception
    // and returnvalue finds the stack empty. Position 5 follows from the code: two bytes for
    // pushstring, then one each for getlocal_1, throw and pop. The lines weren't cleared in
    // between, so the uncaught throw before this logged nothing.
    EXPECT_EQ(errors(), std::vector<std::string>{"error: invalid bytecode 0x48 at 5\n"});
}

// Three callers of the same throwing method show where its exception goes. After callproperty it
// is dropped and the caller carries on. After callpropvoid it is raised in the caller, where a
// handler can take it, and without one it travels on to the caller's caller.
TEST_F(Avm2Test, OnlyCallpropvoidSeesAnExceptionOfItsCallee)
{
    std::uint32_t boom = b.qname("", "boom");
    std::uint32_t after = b.string("after");
    Avm2Assembler thrower;
    // Throws its own receiver. That is the object boom was called on, so the tests below can
    // recognise the exception by comparing it with self.
    thrower.op("getlocal_0").op("throw");
    std::uint32_t throws = method(thrower, 0);
    Avm2Assembler lost;
    lost.op("getlocal_1").op("callproperty", {boom, 0}).op("pop").op("pushstring", {after}).op("returnvalue");
    std::uint32_t loses = method(lost, 1);
    Avm2Assembler seen;
    // The guarded range covers the call alone. Had the exception been ignored, the code would
    // return "after"; the handler returns the exception itself, which tells the two paths apart.
    seen.label("from").op("getlocal_1").op("callpropvoid", {boom, 0}).label("to");
    seen.op("pushstring", {after}).op("returnvalue");
    seen.label("handler").op("returnvalue");
    seen.handler("from", "to", "handler", 0);
    std::uint32_t sees = method(seen, 1);
    // Uncaught after callpropvoid: the exception goes on to the caller.
    Avm2Assembler passed;
    passed.op("getlocal_1").op("callpropvoid", {boom, 0}).op("pushstring", {after}).op("returnvalue");
    std::uint32_t passes = method(passed, 1);
    ASSERT_TRUE(load());
    SmartPtr<ASObject> self(new ASObject(session.player));
    ASValue f;
    f.setObject(abc->m_method[throws].get());
    self->setMember(String("boom"), f);

    ASEnvironment env(session.player);
    // The text "after" shows that the instructions behind the call still ran, and the next line
    // that nothing was left pending in the environment.
    EXPECT_EQ(text(call(loses, {objectValue(self.get())}, nullptr, &env)), "after");
    EXPECT_TRUE(env.pendingException().isUndefined());
    EXPECT_EQ(call(sees, {objectValue(self.get())}).toObject(), self.get());
    EXPECT_TRUE(call(passes, {objectValue(self.get())}, nullptr, &env).isUndefined());
    EXPECT_EQ(env.pendingException().toObject(), self.get());
    // The environment still holds self as its exception, so this reference is released before the
    // objects go.
    env.pendingException().setUndefined();
    self->setMember(String("boom"), ASValue());
}

// A name is looked up on the scope stack from the top down, and a class name that no scope holds
// is found among the loaded definitions. The second half checks that a class is initialised on
// first use and not again.
TEST_F(Avm2Test, NamesResolveThroughScopesThenPackages)
{
    NativeRecorder recorder;
    std::uint32_t x = b.qname("", "x");
    std::uint32_t counter = b.qname("game", "Counter");
    AbcClass c = plainClass(counter);
    b.addClass(c);
    Avm2Assembler scoped;
    // The first argument becomes the outer scope and the second the inner one. findpropstrict
    // pushes the object that holds x, and getproperty then reads x from that object.
    scoped.op("getlocal_1").op("pushscope").op("getlocal_2").op("pushscope").op("findpropstrict", {x});
    scoped.op("getproperty", {x}).op("returnvalue");
    std::uint32_t fromScope = method(scoped, 2);
    Avm2Assembler missing;
    missing.op("findproperty", {b.qname("", "nowhere")}).op("returnvalue");
    std::uint32_t unresolved = method(missing, 0);
    Avm2Assembler lex;
    lex.op("getlex", {counter}).op("returnvalue");
    std::uint32_t getlex = method(lex, 0);
    ASSERT_TRUE(load());
    // Puts a recording native function in place of the class's static initialiser, so that its
    // runs can be counted. It must be in place before the first getlex, which triggers the
    // initialiser.
    abc->m_method[c.cinit]->setNative(new ASCppFunction(nullptr, NativeRecorder::record));

    // The topmost scope that holds the name wins.
    SmartPtr<ASObject> outer(new ASObject(session.player));
    SmartPtr<ASObject> inner(new ASObject(session.player));
    SmartPtr<ASObject> empty(new ASObject(session.player));
    outer->setMember(String("x"), numberValue(1));
    inner->setMember(String("x"), numberValue(42));
    EXPECT_EQ(shown(call(fromScope, {objectValue(outer.get()), objectValue(inner.get())})), "number 42");
    // The upper scope has no x this time, so the search goes on to the one below and gives 1.
    EXPECT_EQ(shown(call(fromScope, {objectValue(outer.get()), objectValue(empty.get())})), "number 1");
    EXPECT_EQ(shown(call(unresolved)), "null");

    // Looking the class up from here must not initialise it, which the check on isInitialized()
    // confirms; otherwise the count at the end would say nothing about getlex.
    ASClass* cls = session.player->getAS3Engine().findClass(String("game"), String("Counter"), false);
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(cls->isInitialized());
    EXPECT_EQ(call(getlex).toObject(), cls);
    EXPECT_EQ(call(getlex).toObject(), cls);
    // Two getlex calls gave the same class object, but its initialiser ran just once.
    EXPECT_EQ(recorder.calls.size(), 1u);
}

// Reading a method as a property ties it to the object it was read from, and the tie survives
// storing it on another object. Calling it directly by name uses the object it is called on.
TEST_F(Avm2Test, GetpropertyBindsMethodsAndCallpropertyUsesItsReceiver)
{
    std::uint32_t m = b.qname("", "m");
    std::uint32_t kept = b.qname("", "kept");
    Avm2Assembler self;
    // Answers its receiver, so the result of a call shows which object it ran on.
    self.op("getlocal_0").op("returnvalue");
    std::uint32_t returnsThis = method(self, 0);
    // o2.kept = o1.m (a binding); then o2.kept() and o2.m().
    Avm2Assembler bound;
    bound.op("getlocal_2").op("getlocal_1").op("getproperty", {m}).op("setproperty", {kept});
    bound.op("getlocal_2").op("callproperty", {kept, 0}).op("returnvalue");
    std::uint32_t callsBound = method(bound);
    Avm2Assembler direct;
    direct.op("getlocal_2").op("callproperty", {m, 0}).op("returnvalue");
    std::uint32_t callsDirect = method(direct);
    ASSERT_TRUE(load());
    SmartPtr<ASObject> o1(new ASObject(session.player));
    SmartPtr<ASObject> o2(new ASObject(session.player));
    ASValue f;
    f.setObject(abc->m_method[returnsThis].get());
    // Both objects hold the same function under "m", so the different results below come from the
    // way it is reached and not from the function.
    o1->setMember(String("m"), f);
    o2->setMember(String("m"), f);
    // The function was read from o1, so it runs on o1 although it is called through o2.
    EXPECT_EQ(call(callsBound, {objectValue(o1.get()), objectValue(o2.get())}).toObject(), o1.get());
    EXPECT_EQ(call(callsDirect, {objectValue(o1.get()), objectValue(o2.get())}).toObject(), o2.get());
    o1->setMember(String("m"), ASValue());
    o2->setMember(String("m"), ASValue());
    // The bound function refers to o1, so it is taken off o2 along with the plain ones.
    o2->setMember(String("kept"), ASValue());
}

TEST_F(Avm2Test, ACallCopiesItsReceiverOnce)
{
    // A string receiver's bytes are copied into the call's environment and
    // not once more beside it: the same call on a long and a short text
    // differs by the long text's copies alone (short ones stay in the
    // pools).
    std::uint32_t name = b.qname("", "toString");
    Avm2Assembler code;
    code.op("getlocal_1").op("callproperty", {name, 0}).op("pop").op("pushnull").op("returnvalue");
    std::uint32_t index = method(code, 1);
    ASSERT_TRUE(load());
    // Counts the allocations made while the call runs. The receiver's text is built before the
    // counter exists, so making it isn't part of the figure.
    auto allocationsOf = [&](const std::string& text) {
        ASValue receiver;
        receiver.setString(String(text.c_str()));
        vantle_test::CountingAllocator counter;
        call(index, {receiver});
        return counter.allocations();
    };
    // Code, arguments and call path are the same for both lengths, so the difference cancels what
    // a call allocates anyway and leaves what depends on the length of the text.
    const int shortText = allocationsOf("a");
    const int longText = allocationsOf(std::string(200, 'x'));
    // Eight copies of the text in all (the argument, the register, the
    // stack, the environment, the method's own receiver and result); one
    // more when the receiver is copied twice.
    EXPECT_LE(longText - shortText, 8);
    EXPECT_TRUE(errors().empty());
}

// Two kinds of storage are covered: members of an object, by a fixed name and by a name computed
// at run time, and the numbered slots of an activation object.
TEST_F(Avm2Test, PropertiesSlotsAndRuntimeNames)
{
    std::uint32_t a = b.qname("", "a");
    Bytes lateFields;
    // This name consists of a namespace set and nothing else. The missing part comes from the
    // stack at run time, which is why the code pushes the key between the object and the value.
    AbcBuilder::vu32(lateFields, b.nsSet({b.ns(0x16, "")}));
    std::uint32_t late = b.rawMultiname(0x1B, lateFields);
    std::uint32_t key = b.string("k");
    // o.a = 5; o["k"] = 6; delete o.a; return o.a + o["k"] (undefined + 6).
    Avm2Assembler props;
    // The setting instructions take the object below the value, so each line pushes them in that
    // order.
    props.op("getlocal_1").op("pushbyte", {5}).op("setproperty", {a});
    props.op("getlocal_1").op("pushstring", {key}).op("pushbyte", {6}).op("setproperty", {late});
    props.op("getlocal_1").op("deleteproperty", {a}).op("pop");
    props.op("getlocal_1").op("getproperty", {a}).op("getlocal_1").op("pushstring", {key});
    props.op("getproperty", {late}).op("add").op("returnvalue");
    std::uint32_t members = method(props, 1);
    // Slots of an activation: 31 is the last; 32 reads undefined, a write there
    // and a setslot on a number do nothing.
    Avm2Assembler slots;
    // Kept in register 1 because each slot instruction consumes the object it works on.
    slots.op("newactivation").op("setlocal_1");
    slots.op("getlocal_1").op("pushbyte", {3}).op("setslot", {31});
    slots.op("getlocal_1").op("pushbyte", {4}).op("setslot", {32});
    slots.op("pushbyte", {1}).op("pushbyte", {4}).op("setslot", {0});
    slots.op("getlocal_1").op("getslot", {31}).op("getlocal_1").op("getslot", {32}).op("newarray", {2});
    slots.op("returnvalue");
    std::uint32_t activation = method(slots, 0);
    ASSERT_TRUE(load());
    SmartPtr<ASObject> o(new ASObject(session.player));
    EXPECT_EQ(shown(call(members, {objectValue(o.get())})), "number NaN");
    ASValue k;
    // Reads the member from outside the script as well, which shows that the name taken from the
    // stack ended up as an ordinary member called "k".
    EXPECT_TRUE(o->getMember(String("k"), &k));
    EXPECT_EQ(shown(k), "number 6");

    EXPECT_EQ(elements(call(activation)), (std::vector<std::string>{"number 3", "undefined"}));
    EXPECT_TRUE(errors().empty());
}

// hasnext2 names two registers, one with the object and one with the place reached so far. It
// advances the second and pushes whether there is another member; nextname and nextvalue then read
// from that place.
TEST_F(Avm2Test, EnumerationWalksMembersByName)
{
    // r3 = 0; twice hasnext2 then nextname/nextvalue; a third hasnext2 ends.
    Avm2Assembler walk;
    walk.op("pushbyte", {0}).op("setlocal_3");
    for (int i = 0; i < 2; ++i) {
        // The answer is popped because the test knows there are two members, and the stack is to
        // collect names and values alone.
        walk.op("hasnext2", {1, 3}).op("pop");
        walk.op("getlocal_1").op("getlocal_3").op("nextname");
        walk.op("getlocal_1").op("getlocal_3").op("nextvalue");
    }
    // Two rounds have left a name and a value each, four entries in all. The answer of the third
    // hasnext2 and the final content of register 3 bring the array to six.
    walk.op("hasnext2", {1, 3}).op("getlocal_3").op("newarray", {6});
    walk.op("returnvalue");
    std::uint32_t m = method(walk, 1);
    ASSERT_TRUE(load());
    SmartPtr<ASObject> o(new ASObject(session.player));
    o->setMember(String("a"), numberValue(1));
    o->setMember(String("b"), numberValue(2));
    // The member table's order.
    array<ASValue> keys;
    o->enumerateKeys(keys);
    ASSERT_EQ(keys.size(), 2);
    // The expected list is built from the order the object itself reports, so the test doesn't
    // depend on whether "a" or "b" comes first in the member table.
    std::string first = text(keys[0]);
    std::string second = text(keys[1]);
    std::string firstValue = first == "a" ? "number 1" : "number 2";
    std::string secondValue = first == "a" ? "number 2" : "number 1";
    EXPECT_EQ(elements(call(m, {objectValue(o.get())})), (std::vector<std::string>{"string " + first, firstValue,
        "string " + second, secondValue, "boolean false", "string "}));
    EXPECT_TRUE(errors().empty());
}

// Covers the instructions that build values from the stack. For newobject the number of pairs is
// given, for newarray the number of elements, and newcatch takes its object from the scopes.
TEST_F(Avm2Test, ObjectsArraysAndCatchScopes)
{
    std::uint32_t x = b.string("x");
    std::uint32_t xName = b.qname("", "x");
    // {x: 1, x: 2}.x keeps the first pair's value (stored last).
    Avm2Assembler object;
    object.op("pushstring", {x}).op("pushbyte", {1}).op("pushstring", {x}).op("pushbyte", {2});
    object.op("newobject", {2}).op("getproperty", {xName}).op("returnvalue");
    std::uint32_t objects = method(object, 0);
    Avm2Assembler list;
    // The array keeps the order of the pushes, so its text is "1,2,3" although the last value is
    // on top of the stack.
    list.op("pushbyte", {1}).op("pushbyte", {2}).op("pushbyte", {3}).op("newarray", {3}).op("returnvalue");
    std::uint32_t arrays = method(list, 0);
    Avm2Assembler noCatch;
    // The only scope here is the receiver, a plain object. There is no activation to find, so
    // newcatch gives null.
    noCatch.op("getlocal_0").op("pushscope").op("newcatch", {0}).op("returnvalue");
    std::uint32_t none = method(noCatch, 0);
    Avm2Assembler withCatch;
    // The activation lies below the receiver on the scope stack, so newcatch has to look further
    // than the top to find it. A copy is kept in register 1 and compared with the answer, which
    // proves it is the same object and not a new one.
    withCatch.op("newactivation").op("dup").op("setlocal_1").op("pushscope").op("getlocal_0").op("pushscope");
    withCatch.op("newcatch", {0}).op("getlocal_1").op("equals").op("returnvalue");
    std::uint32_t found = method(withCatch, 0);
    ASSERT_TRUE(load());
    EXPECT_EQ(shown(call(objects)), "number 1");
    EXPECT_EQ(text(call(arrays)), "1,2,3");
    SmartPtr<ASObject> self(new ASObject(session.player));
    EXPECT_EQ(shown(call(none, {}, self.get())), "null");
    EXPECT_EQ(shown(call(found, {}, self.get())), "boolean true");
}

// Follows classes through their life in a script: making an instance by name or from a class
// value, running the base constructor, calling a base method, and using the class name as a cast.
// The last part covers operands that aren't classes.
TEST_F(Avm2Test, ClassesCastConstructAndCallSuper)
{
    std::uint32_t nameA = b.qname("game", "A");
    std::uint32_t nameB = b.qname("game", "B");
    std::uint32_t foo = b.qname("", "foo");
    std::uint32_t bar = b.qname("", "bar");
    std::uint32_t tagged = b.string("A.foo");
    AbcClass a = plainClass(nameA);
    std::uint32_t aFoo = method(Avm2Assembler().op("pushstring", {tagged}).op("returnvalue"), 0);
    a.instanceTraits = {AbcTrait::method(foo, aFoo)};
    b.addClass(a);
    // B's constructor calls A's; B.foo calls "bar" on super: A.foo runs.
    AbcClass derived = plainClass(nameB, nameA,
        method(Avm2Assembler().op("getlocal_0").op("constructsuper", {0}).op("returnvoid"), 0));
    // A has no method called "bar", yet the call answers "A.foo". So the name in the operand isn't
    // what selects the base method here; the running method, foo, is.
    std::uint32_t bFoo = method(Avm2Assembler().op("getlocal_0").op("callsuper", {bar, 0}).op("returnvalue"), 0);
    derived.instanceTraits = {AbcTrait::method(foo, bFoo)};
    b.addClass(derived);

    // new B().foo()
    Avm2Assembler make;
    // findpropstrict pushes the holder of the class name, constructprop replaces it with a new
    // instance, and foo is then called on that instance.
    make.op("findpropstrict", {nameB}).op("constructprop", {nameB, 0}).op("callproperty", {foo, 0});
    make.op("returnvalue");
    std::uint32_t makes = method(make, 0);
    // A(x): a cast, x when it is an A, else null.
    Avm2Assembler cast;
    cast.op("findpropstrict", {nameA}).op("getlocal_1").op("callproperty", {nameA, 1}).op("returnvalue");
    std::uint32_t casts = method(cast, 1);
    // P(5) of a primitive class P calls it: its constructor answers.
    std::uint32_t nameP = b.qname("game", "P");
    b.addClass(plainClass(nameP, 0,
        method(Avm2Assembler().op("pushstring", {b.string("called")}).op("returnvalue"), 0)));
    Avm2Assembler prim;
    prim.op("findpropstrict", {nameP}).op("pushbyte", {5}).op("callproperty", {nameP, 1}).op("returnvalue");
    std::uint32_t primitive = method(prim, 0);
    // new (getlex B)() through construct.
    Avm2Assembler built;
    built.op("getlex", {nameB}).op("construct", {0}).op("returnvalue");
    std::uint32_t constructs = method(built, 0);
    // construct on a number pushes undefined; constructprop of a missing name too.
    Avm2Assembler notClass;
    notClass.op("pushbyte", {1}).op("construct", {0}).op("getlocal_0");
    notClass.op("constructprop", {b.qname("nowhere", "Missing"), 0}).op("newarray", {2}).op("returnvalue");
    std::uint32_t notClasses = method(notClass, 0);
    ASSERT_TRUE(load());

    EXPECT_EQ(text(call(makes)), "A.foo");
    ASValue instance = call(constructs);
    ASClass* clsB = session.player->getAS3Engine().findClass(String("game"), String("B"), false);
    ASSERT_TRUE(instance.toObject() && clsB);
    // The instance must belong to B itself, even though A's constructor ran on it as well.
    EXPECT_EQ(instance.toObject()->getClass(), clsB);
    // B derives from A, so the cast hands the same object back instead of a copy.
    EXPECT_EQ(call(casts, {instance}).toObject(), instance.toObject());
    SmartPtr<ASObject> plain(new ASObject(session.player));
    EXPECT_EQ(shown(call(casts, {objectValue(plain.get())})), "null");
    // P isn't marked as primitive yet, so P(5) is a cast, and a number isn't an instance of P. The
    // same method runs again after setPrimitive(), and the changed answer shows that the mark
    // alone turns the cast into a call.
    EXPECT_EQ(shown(call(primitive)), "null");
    session.player->getAS3Engine().findClass(String("game"), String("P"), true)->setPrimitive();
    EXPECT_EQ(text(call(primitive)), "called");
    SmartPtr<ASObject> self(new ASObject(session.player));
    EXPECT_EQ(elements(call(notClasses, {}, self.get())), (std::vector<std::string>{"undefined", "undefined"}));
}

// The constructor returns a fresh object with no class in place of the instance it was called for.
// A null class on the result therefore proves that constructprop pushed the returned object and
// not the instance of C.
TEST_F(Avm2Test, ConstructpropPushesAnObjectTheConstructorReturns)
{
    std::uint32_t nameC = b.qname("game", "C");
    b.addClass(plainClass(nameC, 0, method(Avm2Assembler().op("newobject", {0}).op("returnvalue"), 0)));
    Avm2Assembler make;
    make.op("findpropstrict", {nameC}).op("constructprop", {nameC, 0}).op("returnvalue");
    std::uint32_t makes = method(make, 0);
    ASSERT_TRUE(load());
    ASValue made = call(makes);
    ASSERT_NE(made.toObject(), nullptr);
    EXPECT_EQ(made.toObject()->getClass(), nullptr);
}

// The three parts are function literals, classes reached from code, and type tests. A literal is
// tied to the object in register 0 of the method that creates it, so calling it through another
// object doesn't change its receiver.
TEST_F(Avm2Test, FunctionsClassesAndTypeTestsFromTheBlock)
{
    std::uint32_t nameA = b.qname("game", "A");
    std::uint32_t g = b.qname("", "g");
    std::uint32_t trace = b.qname("", "trace");
    AbcClass a = plainClass(nameA);
    b.addClass(a);
    std::uint32_t returnsThis = method(Avm2Assembler().op("getlocal_0").op("returnvalue"), 0);
    // obj.g = function literal; obj.g() runs on register 0's object.
    Avm2Assembler literal;
    literal.op("getlocal_1").op("newfunction", {returnsThis}).op("setproperty", {g});
    literal.op("getlocal_1").op("callproperty", {g, 0}).op("returnvalue");
    std::uint32_t literals = method(literal, 1);
    // [newclass 0, x as A, x is A, the holder of "trace"], coerce leaving the stack.
    Avm2Assembler types;
    // The null below newclass is its operand, the base class.
    types.op("pushnull").op("newclass", {0});
    types.op("getlocal_1").op("getlex", {nameA}).op("astypelate");
    // coerce stands between the class and istypelate on purpose: if it changed the stack, the type
    // test that follows would fail.
    types.op("getlocal_1").op("getlex", {nameA}).op("coerce", {nameA}).op("istypelate");
    types.op("findproperty", {trace}).op("newarray", {4}).op("returnvalue");
    std::uint32_t typeTests = method(types, 1);
    ASSERT_TRUE(load());
    SmartPtr<ASObject> self(new ASObject(session.player));
    SmartPtr<ASObject> obj(new ASObject(session.player));
    // The literal is called as a member of obj but answers self, the receiver of the method that
    // created it. This is the opposite of a block method stored with setMember, which takes the
    // object it is called on.
    EXPECT_EQ(call(literals, {objectValue(obj.get())}, self.get()).toObject(), self.get());
    obj->setMember(String("g"), ASValue());

    ASClass* cls = session.player->getAS3Engine().findClass(String("game"), String("A"), false);
    ASSERT_NE(cls, nullptr);
    SmartPtr<ASObject> instance(session.player->getAS3Engine().createObject(String("game"), String("A")));
    ASSERT_NE(instance, nullptr);
    // An instance of A passes both tests: the cast keeps the object and the check answers true.
    // The plain object in the next expectation gives null and false.
    EXPECT_EQ(elements(call(typeTests, {objectValue(instance.get())})),
        (std::vector<std::string>{"object", "object", "boolean true", "object"}));
    EXPECT_EQ(elements(call(typeTests, {objectValue(obj.get())})),
        (std::vector<std::string>{"object", "null", "boolean false", "object"}));
    // elements() shows no more than "object" for these entries, so the array is read once more to
    // check which objects they are: the class itself, and a package as the holder of "trace".
    ASValue list = call(typeTests, {objectValue(obj.get())});
    ASValue first;
    ASValue last;
    static_cast<ASArray*>(list.toObject())->getAt(0, &first);
    static_cast<ASArray*>(list.toObject())->getAt(3, &last);
    EXPECT_EQ(first.toObject(), cls);
    ASSERT_NE(last.toObject(), nullptr);
    EXPECT_TRUE(last.toObject()->is(CLASS_PACKAGE));
    EXPECT_TRUE(errors().empty());
}

// Two independent cases at the edge of what a body declares: a handler that points just past the
// last instruction, and code that needs more stack and scope than its header promises. The first
// handler is skipped, and the stacks grow.
TEST_F(Avm2Test, HandlersAtTheCodeEndAreSkippedAndStacksGrowPastTheirMaxima)
{
    Avm2Assembler thrower;
    thrower.label("from").op("getlocal_1").op("throw").label("to").label("handler").op("returnvalue");
    thrower.handler("from", "to", "handler", 0);
    // The index 0 is filled in for the moment and replaced below, once the method has been
    // registered. The body is built by hand because the tests change fields that method() doesn't
    // reach.
    vantle_test::AbcBody body = thrower.body(0);
    // Ahead of the good handler: one whose target is the code's end (the
    // block reader refuses anything further out).
    body.exceptions.insert(body.exceptions.begin(), {0, 2, 3, 0, 0});
    AbcMethod one;
    one.paramCount = 1;
    std::uint32_t throws = b.method(one);
    body.method = throws;
    b.body(body);
    // Twenty values on a stack declared for one, and two scopes for one.
    Avm2Assembler many;
    many.op("getlocal_0").op("pushscope").op("getlocal_0").op("pushscope");
    for (int i = 0; i < 20; ++i)
        many.op("pushbyte", {i});
    many.op("newarray", {20}).op("returnvalue");
    vantle_test::AbcBody tall = many.body(0, 1, 1);
    tall.maxScopeDepth = 1;
    std::uint32_t grows = b.method();
    tall.method = grows;
    b.body(tall);
    ASSERT_TRUE(load());
    SmartPtr<ASObject> thrown(new ASObject(session.player));
    EXPECT_EQ(call(throws, {objectValue(thrown.get())}).toObject(), thrown.get());
    SmartPtr<ASObject> self(new ASObject(session.player));
    // All twenty values must have survived the growth of the stack to end up in the array.
    EXPECT_EQ(elements(call(grows, {}, self.get())).size(), 20u);
    EXPECT_TRUE(errors().empty());
}

// Runs the script that starts a movie with the root sprite as its receiver. The script makes an
// instance of A and stores it on the sprite, which is then inspected from outside.
TEST_F(Avm2Test, TheEntryScriptRunsOnTheRootSprite)
{
    std::uint32_t mark = b.qname("", "mark");
    std::uint32_t nameA = b.qname("game", "A");
    AbcClass a = plainClass(nameA);
    b.addClass(a);
    // this.mark = new A(): a name that nothing holds yet resolves to nothing,
    // so the script writes it on its receiver, the movie.
    Avm2Assembler entry;
    entry.op("getlocal_0").op("pushscope").op("getlocal_0").op("findpropstrict", {nameA});
    entry.op("constructprop", {nameA, 0}).op("initproperty", {mark}).op("returnvoid");
    std::uint32_t script = method(entry, 0);
    b.script(script, {AbcTrait::method(nameA, 0, 4, 1)});
    // The sprite holds its definition: one of its own, on the heap.
    SmartPtr<AbcDefinition> movie(new AbcDefinition(session.player));
    // The fixture's own definition isn't used here, so load() is bypassed and abc is set by hand.
    abc = vantle_test::loadAbc(*movie, b);
    ASSERT_NE(abc, nullptr);
    NativeRecorder recorder;
    // Counts how often A is initialised; the one constructprop in the script has to cause exactly
    // one run.
    abc->m_method[a.cinit]->setNative(new ASCppFunction(nullptr, NativeRecorder::record));
    SmartPtr<SpriteInstance> root(
        static_cast<SpriteInstance*>(session.player->createSpriteInstance(movie.get(), nullptr, nullptr, -1)));
    ASSERT_TRUE(root);
    abc->runEntryScript(root.get());
    ASValue made;
    ASSERT_TRUE(root->getMember(String("mark"), &made));
    ASClass* cls = session.player->getAS3Engine().findClass(String("game"), String("A"), false);
    ASSERT_TRUE(made.toObject() && cls);
    EXPECT_EQ(made.toObject()->getClass(), cls);
    EXPECT_EQ(recorder.calls.size(), 1u);
    // The block lets go of the entry method once it has run, so its index no longer leads to a
    // function.
    EXPECT_EQ(abc->m_method[script], nullptr);
    EXPECT_TRUE(errors().empty());
    root->clearDisplayList();
}

// Instructions on "super" reach the base class even where the instance overrides the method.
// getsuper and setsuper don't just fetch or replace a member: applied to a method, the first calls
// it for its answer and the second calls it with the value.
TEST_F(Avm2Test, SuperReadsWritesAndConstructorsReachTheBaseClass)
{
    std::uint32_t nameA = b.qname("game", "A");
    std::uint32_t nameB = b.qname("game", "B");
    std::uint32_t read = b.qname("", "read");
    std::uint32_t write = b.qname("", "write");
    std::uint32_t stored = b.qname("", "stored");
    std::uint32_t made = b.qname("", "made");
    // A's constructor sets made; A.read answers "A.read"; A.write(v) sets stored.
    AbcClass a = plainClass(nameA, 0,
        method(Avm2Assembler().op("getlocal_0").op("pushtrue").op("setproperty", {made}).op("returnvoid"), 0));
    std::uint32_t aRead = method(Avm2Assembler().op("pushstring", {b.string("A.read")}).op("returnvalue"), 0);
    // Writes to its receiver, the B instance, so the value can be read back there afterwards.
    std::uint32_t aWrite =
        method(Avm2Assembler().op("getlocal_0").op("getlocal_1").op("setproperty", {stored}).op("returnvoid"), 1);
    a.instanceTraits = {AbcTrait::method(read, aRead), AbcTrait::method(write, aWrite)};
    b.addClass(a);
    // B overrides both through getsuper and setsuper, and constructs its base.
    AbcClass derived = plainClass(nameB, nameA,
        method(Avm2Assembler().op("getlocal_0").op("constructsuper", {0}).op("returnvoid"), 0));
    std::uint32_t bRead = method(Avm2Assembler().op("getlocal_0").op("getsuper", {read}).op("returnvalue"), 0);
    // The value passed to B.write is handed on as the argument of A.write, which stores it.
    std::uint32_t bWrite =
        method(Avm2Assembler().op("getlocal_0").op("getlocal_1").op("setsuper", {write}).op("returnvoid"), 1);
    derived.instanceTraits = {AbcTrait::method(read, bRead), AbcTrait::method(write, bWrite)};
    b.addClass(derived);
    // [new B().made, b.read(), (b.write(5), b.stored)]
    Avm2Assembler run;
    // The instance is kept in register 1, as the reads, calls and writes below all need it.
    run.op("findpropstrict", {nameB}).op("constructprop", {nameB, 0}).op("setlocal_1");
    run.op("getlocal_1").op("getproperty", {made}).op("getlocal_1").op("callproperty", {read, 0});
    run.op("getlocal_1").op("pushbyte", {5}).op("callpropvoid", {write, 1});
    run.op("getlocal_1").op("getproperty", {stored}).op("newarray", {3}).op("returnvalue");
    std::uint32_t runs = method(run, 0);
    ASSERT_TRUE(load());
    // The first entry shows that A's constructor ran on the new B. The second is the text itself
    // and not a function, so getsuper did call A.read. The 5 went through B.write and setsuper to
    // A.write before it was stored.
    EXPECT_EQ(elements(call(runs)), (std::vector<std::string>{"boolean true", "string A.read", "number 5"}));
    EXPECT_TRUE(errors().empty());
}

namespace {

// What a native function saw of the environment of each of its calls, which
// it then leaves with a target, a local, a register and an exception.
std::vector<std::string> s_seenEnvironments;

// A plain function with no object to keep state in, which is why its findings go to a variable
// outside. It looks first and leaves its marks afterwards; the other way round it would report its
// own traces on every call.
void recordAndDirtyEnvironment(const FunctionCall& fn)
{
    ASEnvironment& env = *fn.env;
    // The stack size comes first, and a word is added for each thing found that the call didn't
    // bring itself. With one argument and the receiver on the stack, an untouched environment
    // reads as plain "2".
    std::string seen = std::to_string(env.getStackSize());
    seen += env.getTargetObject() ? " target" : "";
    seen += env.localFrames().size() ? " locals" : "";
    seen += env.globalRegister(0).isUndefined() ? "" : " register";
    seen += env.pendingException().isUndefined() ? "" : " exception";
    s_seenEnvironments.push_back(seen);
    env.setTarget(fn.thisPtr);
    env.addLocal(String("x"), numberValue(1));
    env.globalRegister(0) = numberValue(2);
    env.pendingException() = numberValue(3);
}

} // namespace

// Every call gets an environment holding its receiver and arguments alone,
// whatever the call before it at the same depth left in its own: here two
// calls from a method that is itself called from a method.
TEST_F(Avm2Test, EachCallSeesAnEnvironmentOfItsOwn)
{
    std::uint32_t dirty = b.qname("", "dirty");
    std::uint32_t inner = b.qname("", "inner");
    Avm2Assembler twice;
    // Both calls are made at the same depth, one right after the other, so the second would see
    // whatever the first left if the environment were passed on as it is.
    twice.op("getlocal_1").op("pushbyte", {5}).op("callproperty", {dirty, 1}).op("pop");
    twice.op("getlocal_1").op("pushbyte", {6}).op("callproperty", {dirty, 1}).op("returnvalue");
    std::uint32_t calls = method(twice, 1);
    Avm2Assembler outer;
    outer.op("getlocal_1").op("getlocal_1").op("callproperty", {inner, 1}).op("returnvalue");
    std::uint32_t nests = method(outer, 1);
    ASSERT_TRUE(load());
    SmartPtr<ASObject> self(new ASObject(session.player));
    ASValue f;
    f.setCppFunction(recordAndDirtyEnvironment);
    self->setMember(String("dirty"), f);
    f.setObject(abc->m_method[calls].get());
    self->setMember(String("inner"), f);
    // The list lives as long as the program, so entries of an earlier run in the same process are
    // dropped first.
    s_seenEnvironments.clear();
    call(nests, {objectValue(self.get())});
    call(nests, {objectValue(self.get())});
    // Each of the two outer calls reaches the native function twice, which makes four entries. The
    // second pair also shows that nothing carries over from one outer call to the next.
    EXPECT_EQ(s_seenEnvironments, (std::vector<std::string>{"2", "2", "2", "2"}));
    self->setMember(String("dirty"), ASValue());
    self->setMember(String("inner"), ASValue());
}

// A loop (a branch back to a register or arithmetic instruction) keeps its
// results whatever its operands are: numbers all through, a value left on
// the stack under the loop and used after it, text joined in the body.
TEST_F(Avm2Test, LoopsKeepTheirResultsWhateverTheOperands)
{
    struct Case
    {
        const char* what;
        Avm2Assembler code;
        std::string expected;
    };
    std::uint32_t s = b.string("s");
    std::vector<Case> cases;
    {
        // for (i = 0; i < 100; ++i) sum += i * i
        Avm2Assembler a;
        // The counter is in register 2 and the sum in register 1. The jump enters at the test, so
        // the condition is checked before the first round. The squares of 0 to 99 add up to 99 *
        // 100 * 199 / 6 = 328350.
        a.op("pushbyte", {0}).op("setlocal_1").op("pushbyte", {0}).op("setlocal_2").branch("jump", "test");
        a.label("top").op("getlocal_2").op("getlocal_2").op("multiply").op("getlocal_1").op("add");
        a.op("setlocal_1").op("inclocal_i", {2});
        a.label("test").op("getlocal_2").op("pushbyte", {100}).branch("iflt", "top");
        a.op("getlocal_1").op("returnvalue");
        cases.push_back({"squares", a, "number 328350"});
    }
    {
        // 100 pushed before the loop and added to its count after it.
        Avm2Assembler a;
        // The 100 stays on the stack through all ten rounds, so the branch back happens with one
        // value below the operands of the comparison. After the loop it is added to the count: 100
        // + 10 = 110.
        a.op("pushbyte", {0}).op("setlocal_1").op("pushbyte", {100});
        a.label("top").op("inclocal_i", {1}).op("getlocal_1").op("pushbyte", {10}).branch("iflt", "top");
        a.op("getlocal_1").op("add").op("returnvalue");
        cases.push_back({"held under the loop", a, "number 110"});
    }
    {
        // for (i = 0; i < 4; ++i) t = t + i, t starting as "s"
        Avm2Assembler a;
        // Register 1 changes from text to longer text while register 2 stays a number, and the add
        // joins them: "s", "s0", "s01" and so on up to "s0123".
        a.op("pushstring", {s}).op("setlocal_1").op("pushbyte", {0}).op("setlocal_2");
        a.label("top").op("getlocal_1").op("getlocal_2").op("add").op("setlocal_1");
        a.op("getlocal_2").op("increment").op("setlocal_2");
        a.op("getlocal_2").op("pushbyte", {4}).branch("iflt", "top");
        a.op("getlocal_1").op("returnvalue");
        cases.push_back({"text", a, "string s0123"});
    }
    {
        // x = 1; 12 times: x = x * 3 % 7 + (x - 1) / 2 - -x, then x & 0xFFFF
        // and a shift back and forth.
        Avm2Assembler a;
        // x is in register 1 and the rounds are counted down from 12 in register 2. The test is at
        // the bottom, so the body runs before the first check.
        a.op("pushbyte", {1}).op("setlocal_1").op("pushbyte", {12}).op("setlocal_2");
        a.label("top").op("getlocal_1").op("pushbyte", {3}).op("multiply").op("pushbyte", {7}).op("modulo");
        a.op("getlocal_1").op("pushbyte", {1}).op("subtract").op("pushbyte", {2}).op("divide").op("add");
        a.op("getlocal_1").op("negate").op("subtract").op("setlocal_1");
        a.op("getlocal_2").op("decrement").op("setlocal_2");
        a.op("getlocal_2").op("pushbyte", {0}).branch("ifgt", "top");
        a.op("getlocal_1").op("convert_i").op("pushint", {b.integer(0xFFFF)}).op("bitand");
        a.op("pushbyte", {3}).op("lshift").op("pushbyte", {3}).op("rshift").op("returnvalue");
        // Repeats the same steps in C++ to get the expected value; subtracting -x is written as
        // adding x. The first rounds go from 1 to 3 + 0 + 1 = 4 and then to 5 + 1.5 + 4 = 10.5, so
        // fractions do occur and the final conversion to an integer matters.
        double x = 1;
        for (int i = 0; i < 12; ++i)
            x = std::fmod(x * 3, 7) + (x - 1) / 2 + x;
        // The value is masked to 16 bits first, so shifting it left by three stays within 32 bits
        // and shifting back restores it.
        cases.push_back({"arithmetic", a, "number " + std::to_string((std::int32_t(x) & 0xFFFF) << 3 >> 3)});
    }
    std::vector<std::uint32_t> methods;
    for (const Case& c : cases)
        methods.push_back(method(c.code, 0));
    ASSERT_TRUE(load());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(shown(call(methods[i])), cases[i].expected) << cases[i].what;
    EXPECT_TRUE(errors().empty());
}

// Every instruction of a loop counts one step of the budget, and a stack
// that a loop fills stops at its cap.
TEST_F(Avm2Test, LoopsCountEveryStepAndStopAtTheStackCap)
{
    // i = 0; while (i < 10) ++i; return i: 2 + 1 + 10 * 1 + 11 * 3 + 2 steps.
    Avm2Assembler count;
    // The jump to the test makes the comparison run eleven times for ten increments; the step
    // count relies on that.
    count.op("pushbyte", {0}).op("setlocal_1").branch("jump", "test");
    count.label("top").op("inclocal_i", {1});
    count.label("test").op("getlocal_1").op("pushbyte", {10}).branch("iflt", "top");
    count.op("getlocal_1").op("returnvalue");
    std::uint32_t counted = method(count, 0);
    // Four values more on every round, for ever.
    Avm2Assembler fill;
    fill.label("top");
    for (int i = 0; i < 4; ++i)
        fill.op("pushbyte", {1});
    // The comparison of 0 with 1 always branches and removes both its operands, so each round
    // leaves the four values from above on the stack.
    fill.op("pushbyte", {0}).op("pushbyte", {1}).branch("iflt", "top");
    std::uint32_t fills = method(fill, 0);
    ASSERT_TRUE(load());

    // The exact number of steps the counting loop takes. The same method passes with a budget of
    // 48 and is stopped with 47, so a step counted twice or left out would fail one of the two
    // calls.
    constexpr std::int32_t kSteps = 48;
    RunBudget::setLimit(kSteps);
    EXPECT_EQ(shown(call(counted)), "number 10");
    EXPECT_TRUE(errors().empty());
    RunBudget::setLimit(kSteps - 1);
    EXPECT_TRUE(call(counted).isUndefined());
    EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: too many actions\n"});

    session.host.lines.clear();
    // A round takes seven steps and leaves four values. At four steps for each place in the frame
    // stack the budget is larger than filling that many places needs, so the stack cap is met
    // first and the message names memory, not actions.
    RunBudget::setLimit(4 * limits::kFrameStack);
    EXPECT_TRUE(call(fills).isUndefined());
    EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: out of script memory\n"});
    // The limit is set through a static call and isn't tied to this fixture, so the small values
    // used here must not stay in force for later tests.
    RunBudget::setLimit(0);
}
