// The version-2 action interpreter on a tight loop: the sum of i * i for i
// below 1,000,000, kept in global registers (Push register, StoreRegister,
// Multiply, Add, Less2, If, Jump), beside the same loop in ECMAScript run by
// Duktape (an interpreter doing the same work: a ratio) and the same loop
// compiled as C++ (no interpretation at all: a self-check, both times and no
// ratio). Then a member read, added to and written back in a loop of the same
// length: o.v = o.v + i on an object made by InitObject and held in a
// register (GetMember, Add2, SetMember), beside the same loop run by
// Duktape (a ratio).
#include "vantle/core/SmartPtr.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/RunBudget.h"
#include "vantle/vantle.h"

#include "../tests/support/ActionAssembler.h"
#include "ScriptPeers.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <vector>

using vantle_test::ActionAssembler;
using vantle_test::PushItem;
using Op = vantle_test::ActionAssembler::Code;

namespace {

constexpr int kCount = vantle_bench::kSumCount;

const double kExpected = vantle_bench::expectedSumOfSquares();

struct PlayerStarted
{
    PlayerStarted()
    {
        vantle::init(nullptr);
        // The loop takes about 14 million actions.
        vantle::RunBudget::setLimit(INT_MAX);
    }
};
const PlayerStarted s_started;

// The loop of both rows: r1, set to 0 before, counts up to kCount, body
// running once for each value.
ActionAssembler& countedLoop(ActionAssembler& code, const ActionAssembler& body)
{
    return code.jump("test")
        .label("top")
        .raw(body.bytes())
        .push({PushItem::registerNumber(1), PushItem::integer(1)})
        .op(Op::Add)
        .storeRegister(1)
        .op(Op::Pop)
        .label("test")
        .push({PushItem::registerNumber(1), PushItem::integer(kCount)})
        .op(Op::Less2)
        .branchIf("top");
}

// r0 holds the sum, r1 the counter.
std::vector<std::uint8_t> sumOfSquares()
{
    ActionAssembler code;
    code.push({PushItem::integer(0)}).storeRegister(0).storeRegister(1).op(Op::Pop);
    return countedLoop(code,
        ActionAssembler()
            .push({PushItem::registerNumber(1), PushItem::registerNumber(1)})
            .op(Op::Multiply)
            .push({PushItem::registerNumber(0)})
            .op(Op::Add)
            .storeRegister(0)
            .op(Op::Pop))
        .end()
        .bytes();
}

// The records as a DoAction tag would hold them.
vantle::ActionBuffer load(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> tag = {std::uint8_t((12 << 6) | 0x3F), std::uint8_t(12 >> 2)};
    for (int i = 0; i < 4; ++i)
        tag.push_back(std::uint8_t(bytes.size() >> (8 * i)));
    tag.insert(tag.end(), bytes.begin(), bytes.end());
    vantle::File file(tag.data(), int(tag.size()));
    vantle::Stream stream(&file, false);
    stream.openTag();
    vantle::ActionBuffer buffer;
    buffer.read(&stream);
    return buffer;
}

// Runs the records once per iteration; the number they leave in register r
// must be expected.
void runActions(benchmark::State& state, const std::vector<std::uint8_t>& records, int r, double expected)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::ActionBuffer buffer = load(records);
    vantle::ASEnvironment env(player);
    for (auto _ : state) {
        buffer.execute(&env);
        double sum = env.globalRegister(r).toNumber();
        if (sum != expected)
            state.SkipWithError("wrong sum");
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ActionLoop(benchmark::State& state)
{
    runActions(state, sumOfSquares(), 0, kExpected);
    state.SetLabel("peer=BM_DuktapeLoop;check=BM_CppLoop");
}
BENCHMARK(BM_ActionLoop)->Unit(benchmark::kMillisecond);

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

// r0 holds the object, r1 the counter; o.v ends in r2.
std::vector<std::uint8_t> memberSum()
{
    ActionAssembler code;
    code.push({PushItem::string("v"), PushItem::integer(0), PushItem::integer(1)})
        .op(Op::InitObject)
        .storeRegister(0)
        .op(Op::Pop)
        .push({PushItem::integer(0)})
        .storeRegister(1)
        .op(Op::Pop);
    return countedLoop(code,
        ActionAssembler()
            .push({PushItem::registerNumber(0), PushItem::string("v"), PushItem::registerNumber(0),
                PushItem::string("v")})
            .op(Op::GetMember)
            .push({PushItem::registerNumber(1)})
            .op(Op::Add2)
            .op(Op::SetMember))
        .push({PushItem::registerNumber(0), PushItem::string("v")})
        .op(Op::GetMember)
        .storeRegister(2)
        .op(Op::Pop)
        .end()
        .bytes();
}

// The sum of i for i below kCount: exact in a double.
constexpr double kMemberSum = double(kCount) * double(kCount - 1) / 2;

void BM_ActionMemberLoop(benchmark::State& state)
{
    runActions(state, memberSum(), 2, kMemberSum);
    state.SetLabel("peer=BM_DuktapeMemberLoop");
}
BENCHMARK(BM_ActionMemberLoop)->Unit(benchmark::kMillisecond);

void BM_DuktapeMemberLoop(benchmark::State& state)
{
    vantle_bench::runDuktape(state,
        "(function () { var o = { v: 0 }; for (var i = 0; i < 1000000; i++) { o.v = o.v + i; } return o.v; })",
        kMemberSum);
}
BENCHMARK(BM_DuktapeMemberLoop)->Unit(benchmark::kMillisecond);

} // namespace
