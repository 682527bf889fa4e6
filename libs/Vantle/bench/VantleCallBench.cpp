// Script function calls of the version-2 interpreter: a recursive fib(24)
// written with DefineFunction2 registers and CallFunction, beside the same
// recursion in ECMAScript run by Duktape (a ratio) and in C++ (no
// interpretation: a self-check, both times and no ratio); and a method
// reached through CallMethod three prototypes above its receiver, beside
// Duktape calling a method three prototypes up in the same loop (a ratio) and
// a C++ virtual call (no name look-up: a self-check).
#include "support/ActionAssembler.h"
#include "support/BytesStream.h"

#include "ScriptPeers.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/RunBudget.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

using vantle_test::ActionAssembler;
using vantle_test::PushItem;
using Op = vantle_test::ActionAssembler::Code;

namespace {

using vantle_bench::kFibArgument;
using vantle_bench::kFibResult;
constexpr int kMethodCalls = 10000;

struct PlayerStarted
{
    PlayerStarted()
    {
        vantle::init(nullptr);
        // fib(24) takes about two million actions.
        vantle::RunBudget::setLimit(INT_MAX);
    }
};
const PlayerStarted s_started;

// The records read from a DoAction tag. Scripts run on a character: a run
// ends on its starting character.
vantle::ActionBuffer load(const ActionAssembler& code)
{
    vantle_test::BitWriter out;
    vantle_test::writeTag(out, 12, ActionAssembler(code).end().bytes());
    vantle_test::BytesStream in(out.bytes());
    in.stream.openTag();
    vantle::ActionBuffer buffer;
    buffer.read(&in.stream);
    return buffer;
}

void BM_ScriptFib(benchmark::State& state)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::Character> target(new vantle::Character(player, nullptr, -1));
    vantle::ASEnvironment env(player);
    env.setTarget(target.get());
    load(vantle_test::recursiveFibonacci()).execute(&env);
    vantle::ActionBuffer call = load(ActionAssembler()
                                         .push({PushItem::integer(kFibArgument), PushItem::integer(1),
                                             PushItem::string("fib")})
                                         .op(Op::CallFunction)
                                         .storeRegister(0)
                                         .op(Op::Pop));
    for (auto _ : state) {
        call.execute(&env);
        double result = env.globalRegister(0).toNumber();
        if (result != kFibResult)
            state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(result);
    }
    env.setTarget(nullptr);
    state.SetLabel("peer=BM_DuktapeFib;check=BM_CppFib");
}
BENCHMARK(BM_ScriptFib)->Unit(benchmark::kMillisecond);

void BM_CppFib(benchmark::State& state)
{
    vantle_bench::runCppFib(state);
}
BENCHMARK(BM_CppFib)->Unit(benchmark::kMillisecond);

void BM_DuktapeFib(benchmark::State& state)
{
    vantle_bench::runDuktape(state,
        "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } (function () { return fib(24); })",
        vantle_bench::kFibResult);
}
BENCHMARK(BM_DuktapeFib)->Unit(benchmark::kMillisecond);

// o.m() ten thousand times, m sitting on the third prototype above o.
void BM_ScriptMethodThreeUp(benchmark::State& state)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::Character> target(new vantle::Character(player, nullptr, -1));
    vantle::ASEnvironment env(player);
    env.setTarget(target.get());
    std::vector<vantle::SmartPtr<vantle::ASObject>> chain;
    for (int i = 0; i < 4; ++i) {
        chain.emplace_back(new vantle::ASObject(player));
        if (i > 0)
            chain[std::size_t(i - 1)]->setProto(chain.back().get());
    }
    vantle::ASValue receiver;
    receiver.setObject(chain[0].get());
    target->setMember(vantle::String("o"), receiver);
    ActionAssembler define;
    define.defineFunction2("m", 0, 0x0002 | 0x0008 | 0x0020, {},
        ActionAssembler().push({PushItem::integer(1)}).op(Op::Return));
    load(define).execute(&env);
    vantle::ASValue method;
    target->getMember(-1, vantle::String("m"), &method);
    chain[3]->setMember(vantle::String("m"), method);

    vantle::ActionBuffer calls = load(ActionAssembler()
                                          .push({PushItem::integer(0)})
                                          .storeRegister(1)
                                          .op(Op::Pop)
                                          .label("top")
                                          .push({PushItem::integer(0), PushItem::string("o")})
                                          .op(Op::GetVariable)
                                          .push({PushItem::string("m")})
                                          .op(Op::CallMethod)
                                          .op(Op::Pop)
                                          .push({PushItem::registerNumber(1), PushItem::integer(1)})
                                          .op(Op::Add)
                                          .storeRegister(1)
                                          .push({PushItem::integer(kMethodCalls)})
                                          .op(Op::Less2)
                                          .branchIf("top"));
    for (auto _ : state) {
        calls.execute(&env);
        if (env.globalRegister(1).toNumber() != kMethodCalls)
            state.SkipWithError("wrong count");
    }
    env.setTarget(nullptr);
    state.SetLabel("peer=BM_DuktapeMethodThreeUp;check=BM_CppVirtualCall");
}
BENCHMARK(BM_ScriptMethodThreeUp)->Unit(benchmark::kMicrosecond);

struct Base
{
    virtual ~Base() = default;
    virtual int m() const { return 0; }
};
struct Middle : Base
{
};
struct Leaf : Middle
{
    int m() const override { return 1; }
};
struct Instance : Leaf
{
};

void BM_CppVirtualCall(benchmark::State& state)
{
    std::unique_ptr<Base> object(new Instance);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kMethodCalls; ++i) {
            Base* receiver = object.get();
            benchmark::DoNotOptimize(receiver);
            sum += receiver->m();
        }
        if (sum != kMethodCalls)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_CppVirtualCall)->Unit(benchmark::kMicrosecond);

// The same loop in ECMAScript run by Duktape: o, a global, is looked up by
// name each time and m found three prototypes above it; the call's results
// are summed and the count returned.
void BM_DuktapeMethodThreeUp(benchmark::State& state)
{
    vantle_bench::runDuktape(state,
        "var top = { m: function () { return 1; } };"
        "var o = Object.create(Object.create(Object.create(top)));"
        "(function () { var n = 0; for (var i = 0; i < 10000; i++) { n += o.m(); } return n; })",
        kMethodCalls);
}
BENCHMARK(BM_DuktapeMethodThreeUp)->Unit(benchmark::kMicrosecond);

} // namespace
