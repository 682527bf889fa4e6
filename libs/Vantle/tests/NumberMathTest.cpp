#include "support/ScriptFixtures.h"

#include "vantle/core/random.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASNumber.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/call_method.h"
#include "vantle/script/mathObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using vantle::ASNumber;
using vantle::ASValue;
using vantle::NativeFunction;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::ScriptSession;

namespace number_math_test {

ASValue num(double n)
{
    ASValue v;
    v.setNumber(n);
    return v;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class NumberMathTest : public ::testing::Test
{
protected:
    NumberMathTest()
        : env(session.player.get())
        , math(vantle::createMathObject(session.player.get()))
    {
    }

    ASValue call(NativeFunction func, const ASValue& self, const std::vector<ASValue>& args)
    {
        return vantle_test::callNative(env, func, self, args);
    }

    // Math.<name>(args), looked up as a script finds it.
    double mathCall(const char* name, const std::vector<ASValue>& args)
    {
        ASValue method;
        EXPECT_TRUE(math->getMember(String(name), &method)) << name;
        for (std::size_t i = args.size(); i-- > 0;)
            env.push(args[i]);
        ASValue self;
        self.setObject(math.get());
        ASValue result = vantle::call_method(method, &env, self, std::int32_t(args.size()), env.getTopIndex(), name);
        env.drop(std::int32_t(args.size()));
        EXPECT_TRUE(result.isNumber()) << name;
        return result.toNumber();
    }

    ScriptSession session;
    vantle::ASEnvironment env;
    SmartPtr<vantle::ASObject> math;
};

// The same number, NaN included.
void expectSame(double actual, double expected, const std::string& label)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << label;
    else
        EXPECT_EQ(actual, expected) << label;
}

TEST_F(NumberMathTest, MathHoldsHiddenConstantsAndFunctionsFoundWithoutCase)
{
    EXPECT_EQ(math->getMemberCount(), 26);
    vantle::array<ASValue> keys;
    math->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);

    const struct
    {
        const char* name;
        double value;
    } constants[] = {
        {"E", 2.718281828459045}, {"LN2", 0.6931471805599453}, {"LOG2E", 1.4426950408889634},
        {"LN10", 2.302585092994046}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
        {"pi", 3.141592653589793}, {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
    };
    for (const auto& c : constants) {
        ASValue value;
        EXPECT_TRUE(math->getMember(String(c.name), &value)) << c.name;
        EXPECT_EQ(value.toNumber(), c.value) << c.name;
    }
    // Version-2 scripts find it under "math" on the globals.
    ASValue global;
    EXPECT_TRUE(session.player->getGlobal()->getMember(String("Math"), &global));
    ASValue pi;
    EXPECT_TRUE(global.getMember(String("PI"), &pi));
    EXPECT_EQ(pi.toNumber(), 3.141592653589793);
}

TEST_F(NumberMathTest, MathFunctionsReadTwoArgumentsAtMostAndMissingOnesAsNaN)
{
    const struct
    {
        const char* name;
        std::vector<ASValue> args;
        double result;
    } cases[] = {
        {"round", {num(2.5)}, 3}, {"round", {num(-2.5)}, -2}, {"round", {num(-0.5)}, 0}, {"round", {num(-1.5)}, -1},
        {"round", {num(0.49999999999999994)}, 1},
        {"max", {ASValue(1), ASValue(2), ASValue(3)}, 2}, {"max", {ASValue(3)}, 3}, {"max", {num(kNaN), ASValue(5)}, kNaN},
        {"max", {ASValue(5), num(kNaN)}, 5}, {"min", {num(kNaN), ASValue(5)}, kNaN}, {"min", {ASValue(5), num(kNaN)}, 5},
        {"min", {ASValue(3), ASValue(1), ASValue(0)}, 1}, {"abs", {}, kNaN}, {"abs", {ASValue(-3)}, 3},
        {"pow", {ASValue(2)}, kNaN}, {"pow", {ASValue(2), ASValue(10)}, 1024}, {"sqrt", {ASValue("16")}, 4},
        {"atan2", {ASValue(1), ASValue(0)}, std::atan2(1.0, 0.0)}, {"floor", {num(-1.5)}, -2}, {"ceil", {num(1.2)}, 2},
        {"log", {ASValue(1)}, 0}, {"exp", {ASValue(0)}, 1}, {"cos", {ASValue(0)}, 1}, {"sin", {ASValue(0)}, 0},
        {"tan", {ASValue(0)}, 0}, {"acos", {ASValue(1)}, 0}, {"asin", {ASValue(0)}, 0}, {"atan", {ASValue(0)}, 0},
        {"sqrt", {ASValue("x")}, kNaN},
    };
    for (const auto& c : cases)
        expectSame(mathCall(c.name, c.args), c.result, c.name);
}

// The player's generator as its recurrence describes it.
struct MultiplyWithCarry
{
    explicit MultiplyWithCarry(std::uint32_t s)
    {
        for (std::uint32_t& q : words) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            q = s;
        }
    }
    std::uint32_t next()
    {
        index = (index + 1) & 7;
        std::uint64_t t = 716514398ull * words[index] + carry;
        carry = std::uint32_t(t >> 32);
        std::uint32_t x = std::uint32_t(t) + carry;
        if (x < carry) {
            ++x;
            ++carry;
        }
        words[index] = 0xFFFFFFFEu - x;
        return words[index];
    }

    std::uint32_t words[8] = {};
    std::uint32_t carry = 362436;
    std::uint32_t index = 7;
};

TEST_F(NumberMathTest, RandomFollowsTheGeneratorScaledToTheClosedUnitRange)
{
    vantle::seedRandom(987654321);
    MultiplyWithCarry expected(987654321);
    for (int i = 0; i < 1000; ++i) {
        double value = mathCall("random", {});
        ASSERT_EQ(value, double(expected.next()) * (1.0 / 4294967295.0)) << i;
        ASSERT_GE(value, 0.0);
        ASSERT_LE(value, 1.0);
    }
    EXPECT_EQ(4294967295.0 * (1.0 / 4294967295.0), 1.0);
}

TEST_F(NumberMathTest, NumberConversionsAndGlobalParsers)
{
    ASValue none;
    const struct
    {
        const char* label;
        NativeFunction func;
        std::vector<ASValue> args;
        double result;
    } numbers[] = {
        {"Number()", ASNumber::ctor, {}, 0}, {"Number('12')", ASNumber::ctor, {ASValue("12")}, 12},
        {"Number(1, 2)", ASNumber::ctor, {ASValue(1), ASValue(2)}, 0}, {"int(3.7)", ASNumber::init, {num(3.7)}, 3.7},
        {"uint(-1)", ASNumber::init, {ASValue(-1)}, -1}, {"parseFloat('1.5e3')", ASNumber::parseFloat, {ASValue("1.5e3")}, 1500},
        {"parseFloat two", ASNumber::parseFloat, {ASValue("1.5"), ASValue(2)}, kNaN},
        {"parseFloat('')", ASNumber::parseFloat, {ASValue("")}, kNaN},
        {"parseFloat(1.5)", ASNumber::parseFloat, {num(1.5)}, kNaN},
        {"parseFloat('1.5x')", ASNumber::parseFloat, {ASValue("1.5x")}, kNaN},
        {"parseInt('42')", ASNumber::parseInt, {ASValue("42")}, 42},
        {"parseInt('  42')", ASNumber::parseInt, {ASValue("  42")}, 42},
        {"parseInt('42px')", ASNumber::parseInt, {ASValue("42px")}, kNaN},
        {"parseInt('42 ')", ASNumber::parseInt, {ASValue("42 ")}, kNaN},
        {"parseInt('0x1A')", ASNumber::parseInt, {ASValue("0x1A")}, kNaN},
        {"parseInt(42)", ASNumber::parseInt, {ASValue(42)}, kNaN},
        {"parseInt('3000000000')", ASNumber::parseInt, {ASValue("3000000000")}, 2147483647},
        {"parseInt()", ASNumber::parseInt, {}, kNaN},
    };
    for (const auto& c : numbers) {
        ASValue result = call(c.func, none, c.args);
        EXPECT_TRUE(result.isNumber()) << c.label;
        expectSame(result.toNumber(), c.result, c.label);
    }
    EXPECT_TRUE(session.errors().empty());
    EXPECT_EQ(call(ASNumber::parseInt, none, {ASValue("42"), ASValue(16)}).toNumber(), 42);
    EXPECT_EQ(session.errors(), std::vector<std::string>{"parseInt: radix is not yet supported\n"});

    const struct
    {
        std::vector<ASValue> args;
        bool result;
    } nans[] = {
        {{}, true}, {{ASValue("abc")}, true}, {{ASValue("12")}, false}, {{num(kNaN)}, true},
        {{ASValue(1), ASValue(2)}, true}, {{ASValue(0)}, false},
    };
    for (const auto& c : nans) {
        ASValue result = call(ASNumber::isNaN, none, c.args);
        EXPECT_TRUE(result.isBool());
        EXPECT_EQ(result.toBool(), c.result) << c.args.size();
    }
}

TEST_F(NumberMathTest, ToStringWritesDecimalOrIntegerDigitsOfARadix)
{
    const struct
    {
        double self;
        std::vector<ASValue> args;
        const char* text;
    } cases[] = {
        {255, {ASValue(16)}, "FF"}, {35, {ASValue(36)}, "Z"}, {-255, {ASValue(16)}, "-FF"}, {kNaN, {ASValue(2)}, "0"},
        {255.9, {ASValue(10)}, "255"}, {5, {ASValue(1)}, ""}, {5, {ASValue(37)}, ""}, {5, {num(kNaN)}, ""},
        {0, {ASValue(2)}, "0"}, {-2147483648.0, {ASValue(2)}, "-10000000000000000000000000000000"},
        {1e12, {ASValue(16)}, "7FFFFFFF"}, {-1e12, {ASValue(10)}, "-2147483648"}, {10, {num(16.9)}, "A"},
        {0.1 + 0.2, {}, "0.3"}, {kNaN, {}, "NaN"}, {123456789012345678.0, {}, "1.2345678901235e+17"},
        {kInf, {}, "Infinity"}, {-kInf, {}, "-Infinity"},
    };
    for (const auto& c : cases) {
        ASValue result = call(ASNumber::toString, num(c.self), c.args);
        EXPECT_TRUE(result.isString()) << c.text;
        EXPECT_EQ(vantle_test::text(result), c.text) << c.self;
    }
    // valueOf answers the this-value's number, as the table reaches it.
    ASValue valueOf;
    EXPECT_TRUE(vantle::getBuiltinMember(vantle::BUILTIN_NUMBER, String("valueOf"), &valueOf));
    EXPECT_EQ(call(ASNumber::valueOf, num(2.5), {}).toNumber(), 2.5);
}

} // namespace number_math_test
