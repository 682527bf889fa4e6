// One frame of 1,000 state machines (3 states, 2 transitions of 5-word
// conditions with one owner call each) through StateAutomat::Update; the
// reference is a hand-written switch machine making the same owner calls and
// transitions but evaluating no condition words, so it is a self-check. And
// 10,000 gmap records read through the framing and the checked reader; the
// reference is one memcpy of the same bytes, which decodes nothing, so it is
// a self-check too (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "automat/StateAutomat.h"
#include "random/GameRandom.h"
#include "records/FramedRecordIndex.h"
#include "records/GameObjectHeader.h"
#include "records/RecordReader.h"
#include "support/LevelKit.h"

namespace {

constexpr std::int32_t kMachines = 1000;
constexpr std::int32_t kGmapRecords = 10000;
constexpr std::int32_t kAutomaton = 1;

// Variable 50 is true on every third call, 51 on every seventh: the machines
// move on often enough that both paths (stay, change) are taken each frame.
class Owner : public StateAutomat::Interface
{
public:
    std::int32_t GetConditionValue(StateAutomat::State*, std::int32_t id) override
    {
        ++m_calls;
        return id == 50 ? m_calls % 3 == 0 : m_calls % 7 == 0;
    }
    void UpdateState(StateAutomat::State*, std::int32_t dt) override { m_time += dt; }

    std::int32_t m_calls = 0;
    std::int32_t m_time = 0;
};

// State s: "50 > 0 and true" goes to s + 1 (mod 3), "51 = 1 and true" to 0.
gametest::Bytes Automaton()
{
    using namespace gametest::cond;
    std::vector<gametest::StateSpec> states;
    for (std::int32_t s = 0; s < 3; ++s)
        states.push_back({s, -1, "", {to(and_(gt(var(50), k(0)), k(1)), (s + 1) % 3), to(and_(eq(var(51), k(1)), k(1)), 0)},
                          {}});
    return gametest::BuildAutomaton(states);
}

void StateAutomatFrame(benchmark::State& state)
{
    gametest::LevelResources resources;
    resources.Set(kAutomaton, Automaton());
    resources.Mount();
    GameRandom::Seed(1);
    Owner owner;
    std::vector<std::unique_ptr<StateAutomat>> machines;
    for (std::int32_t i = 0; i < kMachines; ++i) {
        machines.push_back(std::make_unique<StateAutomat>(&owner, nullptr));
        machines.back()->InitFromResource(kAutomaton);
        machines.back()->Restart();
    }
    for (auto _ : state) {
        for (auto& machine : machines)
            machine->Update(16);
    }
    benchmark::DoNotOptimize(owner.m_time);
    state.SetItemsProcessed(state.iterations() * kMachines);
}

// The same machine written by hand: the pending change is taken at the start
// of the update, then the state is updated and its two tests made in order.
struct SwitchMachine
{
    // Through the interface, as the interpreter calls the owner.
    void Update(StateAutomat::Interface& owner, std::int32_t dt)
    {
        if (next >= 0) {
            current = next;
            next = -1;
            time = 0;
        }
        time += dt;
        owner.UpdateState(nullptr, dt);
        switch (current) {
        case 0:
        case 1:
        case 2:
            if (owner.GetConditionValue(nullptr, 50) > 0)
                next = (current + 1) % 3;
            else if (owner.GetConditionValue(nullptr, 51) == 1)
                next = 0;
            break;
        default: break;
        }
    }

    std::int32_t current = 0;
    std::int32_t next = -1;
    std::int32_t time = 0;
};

void SwitchFrame(benchmark::State& state)
{
    Owner owner;
    std::vector<SwitchMachine> machines(kMachines);
    StateAutomat::Interface* hooks = &owner;
    benchmark::DoNotOptimize(hooks);
    for (auto _ : state) {
        for (SwitchMachine& machine : machines)
            machine.Update(*hooks, 16);
    }
    benchmark::DoNotOptimize(owner.m_time);
    state.SetItemsProcessed(state.iterations() * kMachines);
}

// Object records as a gmap holds them: the header and three words of fields.
const gametest::Bytes& Gmap()
{
    static const gametest::Bytes bytes = [] {
        std::vector<gametest::Bytes> records;
        for (std::int32_t i = 0; i < kGmapRecords; ++i)
            records.push_back(gametest::BuildObjectHeader(
                12, i % 300, "Crate_" + std::to_string(i),
                gametest::RecordBytes().Word(i).Word(-i).Word(65536).Get()));
        return gametest::BuildFramedRecords(records);
    }();
    return bytes;
}

void GmapThroughReader(benchmark::State& state)
{
    const gametest::Bytes& bytes = Gmap();
    for (auto _ : state) {
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        FramedRecordIndex index;
        index.Read(in);
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < index.GetCount(); ++i) {
            const FramedRecordIndex::Entry* entry = index.Get(i);
            RecordReader record(bytes.data() + entry->position, entry->length);
            Structs::GameObjectHeader header;
            header.Read(record);
            sum += header.metatype + record.ReadInt() + record.ReadInt() + record.ReadInt();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Gmap().size()));
}

void GmapRawCopy(benchmark::State& state)
{
    const gametest::Bytes& bytes = Gmap();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Automat/StateAutomat_Update_1000", StateAutomatFrame, "Automat/switch_machine_1000",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Automat/switch_machine_1000", SwitchFrame, "", nullptr, benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Gmap/RecordReader_10000_records", GmapThroughReader, "Gmap/raw_copy", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Gmap/raw_copy", GmapRawCopy, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
