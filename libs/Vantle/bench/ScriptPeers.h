#pragma once

// The peers the script interpreters' benchmarks share: the same work in C++
// and in ECMAScript run by Duktape.

#include <benchmark/benchmark.h>
#include <duktape.h>

namespace vantle_bench {

constexpr int kSumCount = 1000000;
constexpr int kFibArgument = 24;
constexpr double kFibResult = 46368;

// The sum of i * i for i below kSumCount as doubles add it, in the loop's
// order (it passes 2^53, so the last bits depend on the order).
inline double expectedSumOfSquares()
{
    double sum = 0;
    for (int i = 0; i < kSumCount; ++i)
        sum += double(i) * double(i);
    return sum;
}

inline void runCppSumOfSquares(benchmark::State& state)
{
    for (auto _ : state) {
        double sum = 0;
        for (double i = 0; i < kSumCount; i += 1) {
            benchmark::DoNotOptimize(i);
            sum += i * i;
        }
        benchmark::DoNotOptimize(sum);
    }
}

inline double cppFib(double n)
{
    benchmark::DoNotOptimize(n);
    return n < 2 ? n : cppFib(n - 1) + cppFib(n - 2);
}

inline void runCppFib(benchmark::State& state)
{
    for (auto _ : state) {
        double result = cppFib(kFibArgument);
        benchmark::DoNotOptimize(result);
    }
}

// Evaluates source, which must leave a function taking no argument, and
// times calls of it; a result other than expected fails the case.
inline void runDuktape(benchmark::State& state, const char* source, double expected)
{
    duk_context* context = duk_create_heap_default();
    duk_peval_string(context, source);
    for (auto _ : state) {
        duk_dup(context, -1);
        duk_call(context, 0);
        double result = duk_get_number(context, -1);
        if (result != expected)
            state.SkipWithError("wrong result");
        duk_pop(context);
        benchmark::DoNotOptimize(result);
    }
    duk_destroy_heap(context);
}

// The loop of expectedSumOfSquares in ECMAScript.
constexpr const char* kDuktapeSumOfSquares =
    "(function () { var s = 0; for (var i = 0; i < 1000000; i++) { s += i * i; } return s; })";

} // namespace vantle_bench
