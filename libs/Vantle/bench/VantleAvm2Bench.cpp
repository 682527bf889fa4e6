// The version-3 interpreter on two programs, each beside the same work in
// ECMAScript run by Duktape (a ratio) and compiled as C++ (no interpretation:
// a self-check, both times and no ratio): the sum of i * i for i below
// 1,000,000 in a loop over registers, and fib(24) through a method that calls
// itself by name (callproperty) on its receiver.
#include "support/AbcFixtures.h"
#include "support/Avm2Assembler.h"

#include "ScriptPeers.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/RunBudget.h"
#include "vantle/script/call_method.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>

using vantle_test::AbcBuilder;
using vantle_test::AbcDefinition;
using vantle_test::AbcMethod;
using vantle_test::Avm2Assembler;

namespace {

// Programs assembles two bytecode methods by hand and keeps them with one player and one receiver
// object. The two Avm2 benchmarks fetch that shared state through programs() before their timed
// loops, so building it is not measured, and then call Programs::run once per iteration with the
// method's index. Each of them compares the result with the expected number, so a wrong answer is
// reported as an error. The C++ and Duktape benchmarks pass their state to helpers in
// vantle_bench.
constexpr int kFib = vantle_bench::kFibArgument;
using vantle_bench::kFibResult;

const double kExpected = vantle_bench::expectedSumOfSquares();

// A started player whose block holds the two methods.
struct Programs
{
    Programs()
    {
        vantle::init(nullptr);
        // The loop alone takes about 11 million instructions.
        vantle::RunBudget::setLimit(INT_MAX);
        player = new vantle::Player();
        player->setAS3(true);
        definition = new AbcDefinition(player.get());

        AbcBuilder b;
        // The operand of pushint is an index into the constant pool, not the number itself, so the
        // limit is entered in the pool first.
        std::uint32_t count = b.integer(vantle_bench::kSumCount);
        std::uint32_t fibName = b.qname("", "fib");
        Avm2Assembler loop;
        // Register 1 holds the sum and register 2 holds i. The jump to "test" checks the limit
        // before the first pass. With a limit of 3 the passes add 0, 1 and 4, giving 5.
        loop.op("pushbyte", {0}).op("setlocal_1").op("pushbyte", {0}).op("setlocal_2").branch("jump", "test");
        loop.label("top").op("getlocal_2").op("getlocal_2").op("multiply").op("getlocal_1").op("add");
        loop.op("setlocal_1").op("inclocal_i", {2});
        loop.label("test").op("getlocal_2").op("pushint", {count}).branch("iflt", "top");
        loop.op("getlocal_1").op("returnvalue");
        sumMethod = b.method();
        b.body(loop.body(sumMethod, 3));

        Avm2Assembler fib;
        // Register 0 is the receiver and register 1 is n. Below 2 the method returns n itself;
        // otherwise each call pushes the receiver, then the argument, as callproperty expects
        // them. For n = 3 it adds fib(2) = 1 and fib(1) = 1, giving 2.
        fib.op("getlocal_1").op("pushbyte", {2}).branch("iflt", "base");
        fib.op("getlocal_0").op("getlocal_1").op("decrement").op("callproperty", {fibName, 1});
        fib.op("getlocal_0").op("getlocal_1").op("pushbyte", {2}).op("subtract").op("callproperty", {fibName, 1});
        fib.op("add").op("returnvalue");
        fib.label("base").op("getlocal_1").op("returnvalue");
        AbcMethod one;
        one.paramCount = 1;
        fibMethod = b.method(one);
        b.body(fib.body(fibMethod, 2));

        abc = vantle_test::loadAbc(*definition, b);
        receiver = new vantle::ASObject(player.get());
        vantle::ASValue method;
        method.setObject(abc ? abc->m_method[fibMethod].get() : nullptr);
        // The recursive callproperty looks the method up on the receiver, so this member name must
        // match the qname used in the bytecode.
        receiver->setMember(vantle::String("fib"), method);
    }

    // Takes no argument or one; arg is cut to an int and is ignored when nargs is 0. The argument
    // is pushed before getTopIndex is read, so that index refers to it.
    vantle::ASValue run(std::uint32_t index, int nargs, double arg)
    {
        vantle::ASEnvironment env(player.get());
        if (nargs)
            env.push(vantle::ASValue(int(arg)));
        vantle::ASValue method;
        method.setObject(abc->m_method[index].get());
        vantle::ASValue self;
        self.setObject(receiver.get());
        return vantle::call_method(method, &env, self, nargs, env.getTopIndex(), "bench");
    }

    vantle::SmartPtr<vantle::Player> player;
    vantle::SmartPtr<AbcDefinition> definition;
    vantle::abc_def* abc = nullptr;
    vantle::SmartPtr<vantle::ASObject> receiver;
    std::uint32_t sumMethod = 0;
    std::uint32_t fibMethod = 0;
};

Programs& programs()
{
    // Nothing deletes this object, so the player is not torn down by static destructors at exit.
    static Programs* made = new Programs();
    return *made;
}

void BM_Avm2Loop(benchmark::State& state)
{
    Programs& p = programs();
    for (auto _ : state) {
        double sum = p.run(p.sumMethod, 0, 0).toNumber();
        // The true sum, 333,332,833,333,500,000, is beyond 2^53, so a double rounds along the way.
        // Exact equality needs an expected value that was rounded the same way.
        if (sum != kExpected)
            state.SkipWithError("wrong sum");
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("peer=BM_DuktapeLoop;check=BM_CppLoop");
}
BENCHMARK(BM_Avm2Loop)->Unit(benchmark::kMillisecond);

void BM_CppLoop(benchmark::State& state)
{
    vantle_bench::runCppSumOfSquares(state);
}
BENCHMARK(BM_CppLoop)->Unit(benchmark::kMillisecond);

void BM_DuktapeLoop(benchmark::State& state)
{
    vantle_bench::runDuktape(state, vantle_bench::kDuktapeSumOfSquares, kExpected);
}
BENCHMARK(BM_DuktapeLoop)->Unit(benchmark::kMillisecond);

void BM_Avm2Fib(benchmark::State& state)
{
    Programs& p = programs();
    for (auto _ : state) {
        // For an argument of 24, one iteration makes 150,049 calls of the method, the outer one
        // included.
        double result = p.run(p.fibMethod, 1, kFib).toNumber();
        if (result != kFibResult)
            state.SkipWithError("wrong fib");
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("peer=BM_DuktapeFib;check=BM_CppFib");
}
BENCHMARK(BM_Avm2Fib)->Unit(benchmark::kMillisecond);

void BM_CppFib(benchmark::State& state)
{
    vantle_bench::runCppFib(state);
}
BENCHMARK(BM_CppFib)->Unit(benchmark::kMillisecond);

void BM_DuktapeFib(benchmark::State& state)
{
    // The 24 is written into the script text, so a change of kFib has to be repeated here.
    vantle_bench::runDuktape(state,
        "(function () { var o = { fib: function (n) { return n < 2 ? n : this.fib(n - 1) + "
        "this.fib(n - 2); } }; return o.fib(24); })",
        kFibResult);
}
BENCHMARK(BM_DuktapeFib)->Unit(benchmark::kMillisecond);

} // namespace
