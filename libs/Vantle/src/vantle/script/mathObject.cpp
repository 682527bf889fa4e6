#include "vantle/script/mathObject.h"

#include "vantle/core/String.h"
#include "vantle/core/random.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cmath>

namespace vantle {

namespace {

double number(const FunctionCall& fn, int n)
{
    return fn.arg(n).toNumber();
}

template <class F> void unary(const FunctionCall& fn, F f)
{
    fn.result->setNumber(f(number(fn, 0)));
}

} // namespace

void math_fabs(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::fabs(x); });
}

void math_acos(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::acos(x); });
}

void math_asin(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::asin(x); });
}

void math_atan(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::atan(x); });
}

void math_ceil(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::ceil(x); });
}

void math_cos(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::cos(x); });
}

void math_exp(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::exp(x); });
}

void math_floor(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::floor(x); });
}

void math_log(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::log(x); });
}

void math_round(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::floor(x + 0.5); });
}

void math_sin(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::sin(x); });
}

void math_sqrt(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::sqrt(x); });
}

void math_tan(const FunctionCall& fn)
{
    unary(fn, [](double x) { return std::tan(x); });
}


void math_random(const FunctionCall& fn)
{
    // 1 / 4294967295: the largest draw gives exactly 1.
    fn.result->setNumber(double(randomUInt()) * (1.0 / 4294967295.0));
}

void math_atan2(const FunctionCall& fn)
{
    fn.result->setNumber(std::atan2(number(fn, 0), number(fn, 1)));
}

void math_max(const FunctionCall& fn)
{
    double a = number(fn, 0);
    double b = number(fn, 1);
    fn.result->setNumber(b >= a ? b : a);
}

void math_min(const FunctionCall& fn)
{
    double a = number(fn, 0);
    double b = number(fn, 1);
    fn.result->setNumber(b <= a ? b : a);
}

void math_pow(const FunctionCall& fn)
{
    fn.result->setNumber(std::pow(number(fn, 0), number(fn, 1)));
}

ASObject* createMathObject(Player* player)
{
    static const struct
    {
        const char* name;
        double value;
    } kConstants[] = {
        {"e", 2.718281828459045},
        {"ln2", 0.6931471805599453},
        {"log2e", 1.4426950408889634},
        {"ln10", 2.302585092994046},
        {"log10e", 0.4342944819032518},
        {"pi", 3.141592653589793},
        {"sqrt1_2", 0.7071067811865476},
        {"sqrt2", 1.4142135623730951},
    };
    static const struct
    {
        const char* name;
        NativeFunction func;
    } kFunctions[] = {
        {"abs", math_fabs},
        {"acos", math_acos},
        {"asin", math_asin},
        {"atan", math_atan},
        {"ceil", math_ceil},
        {"cos", math_cos},
        {"exp", math_exp},
        {"floor", math_floor},
        {"log", math_log},
        {"random", math_random},
        {"round", math_round},
        {"sin", math_sin},
        {"sqrt", math_sqrt},
        {"tan", math_tan},
        {"atan2", math_atan2},
        {"max", math_max},
        {"min", math_min},
        {"pow", math_pow},
    };
    ASObject* math = new ASObject(player);
    math->reserveMembers(48);
    for (const auto& constant : kConstants)
        math->builtinMember(String(constant.name), ASValue(constant.value));
    for (const auto& function : kFunctions) {
        ASValue value;
        value.setCppFunction(function.func);
        math->builtinMember(String(function.name), value);
    }
    return math;
}

} // namespace vantle
