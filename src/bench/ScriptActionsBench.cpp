// 10^6 level-script actions of mixed ids (script value, signals to self and
// target, visibility, flags without side effects, clearing the events,
// speed scale) run through GameObject::ExecuteScriptAction. The reference
// makes direct calls of the same operations through a switch of only these
// nine ids, without the action dispatch: a self-check (both times, no
// ratio).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "RegisterCase.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "support/LevelKitCharacters.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kActions = 1000000;
constexpr std::int32_t kMixedIds[] = {314, 341, 358, 144, 145, 166, 167, 375, 180};
constexpr std::int32_t kIdCount = sizeof kMixedIds / sizeof kMixedIds[0];

struct Level
{
    Level()
    {
        world.m_objectManager = new GameObjectManager(&world);
        self = gametest::AddToLevel(world, gametest::MakePooledObject("Self", 0, nullptr, &world));
        target = gametest::AddToLevel(world, gametest::MakePooledObject("Target", 0, nullptr, &world));
        self->m_linkedObject = target;
    }

    World world;
    GameObject* self = nullptr;
    GameObject* target = nullptr;
};

void Dispatch(benchmark::State& state)
{
    Level level;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kActions; ++i)
            level.self->ExecuteScriptAction(kMixedIds[i % kIdCount], 0x100 + i % 7);
        benchmark::DoNotOptimize(level.self->m_flags);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}

void Direct(GameObject* self, std::int32_t action, std::int32_t argument)
{
    switch (action) {
    case 314: self->m_scriptValue = argument; break;
    case 341: self->Trigger(self, 2, nullptr); break;
    case 358: self->GetLinkedObject()->Trigger(self, 2, nullptr); break;
    case 144: self->SetVisible(true); break;
    case 145: self->SetVisible(false); break;
    case 166: self->m_flags |= static_cast<std::uint32_t>(argument); break;
    case 167: self->m_flags &= ~static_cast<std::uint32_t>(argument); break;
    case 375: self->ClearEvents(); break;
    case 180: self->m_speedScale = static_cast<float>(argument) * 0.01f; break;
    default: break;
    }
}

void DirectCalls(benchmark::State& state)
{
    Level level;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kActions; ++i)
            Direct(level.self, kMixedIds[i % kIdCount], 0x100 + i % 7);
        benchmark::DoNotOptimize(level.self->m_flags);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("ScriptActions/ExecuteScriptAction_1000000", Dispatch, "ScriptActions/direct_1000000",
                                nullptr, benchmark::kMillisecond);
    benchsupport::Register("ScriptActions/direct_1000000", DirectCalls, "", nullptr, benchmark::kMillisecond);
    return true;
}();

} // namespace
