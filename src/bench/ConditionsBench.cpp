// One frame of 1,000 level objects whose state tests five condition ids
// (no move running, enabled, linked object, distance to the player, script
// event 7), all false, through StateAutomat::Update and the objects'
// GetConditionValue. The reference is a switch over the same ids reading the
// same fields directly, with no automaton or condition words to run: a
// self-check (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "support/LevelKit.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitStates.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kObjects = 1000;
constexpr std::int32_t kAutomaton = 1;
constexpr std::int32_t kConditionIds[] = {24, 30, 152, 284, 60};

// One object state (type 10, no animation) that tests the five ids, one
// transition each.
gametest::Bytes Automaton()
{
    using namespace gametest::cond;
    return gametest::BuildAutomaton({gametest::ObjectState(
        10, {}, {to(eq(var(24), k(0)), 0), to(eq(var(30), k(2)), 0), to(gt(var(152), k(0)), 0),
                 to(gt(var(284), k(100000)), 0), to(var(60), 0)})});
}

struct Level
{
    Level()
    {
        world.m_objectManager = new GameObjectManager(&world);
        player = gametest::AddToLevel(world, gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter,
                                                                     nullptr, &world));
        world.m_mainCharacter = player;
        for (std::int32_t i = 0; i < kObjects; ++i) {
            GameObject* object = gametest::AddToLevel(
                world, gametest::MakePooledObject("Crate" + std::to_string(i), 0, nullptr, &world));
            object->m_position = {static_cast<float>(i), 0, static_cast<float>(i % 37)};
            objects.push_back(object);
        }
    }

    World world;
    Character* player = nullptr;
    std::vector<GameObject*> objects;
};

void ThroughAutomaton(benchmark::State& state)
{
    gametest::LevelResources resources;
    resources.Set(kAutomaton, Automaton());
    resources.Mount();
    Level level;
    std::vector<std::unique_ptr<StateAutomat>> machines;
    for (GameObject* object : level.objects) {
        machines.push_back(std::make_unique<StateAutomat>(object, nullptr));
        machines.back()->InitFromResource(kAutomaton);
        machines.back()->Restart();
        if (!machines.back()->IsRunning()) {
            state.SkipWithError("the automaton did not load");
            return;
        }
    }
    for (auto _ : state) {
        for (auto& machine : machines)
            machine->Update(16);
    }
    state.SetItemsProcessed(state.iterations() * kObjects * 5);
}

// The same five tests written as a switch over the ids.
std::int32_t Value(GameObject* object, const GameObject* player, std::int32_t id)
{
    switch (id) {
    case 24: return object->m_moveElapsed < 0;
    case 30: return (object->m_flags & GameObject::kFlagEnabled) != 0;
    case 152: return object->m_linkedObject != nullptr;
    case 284: {
        const float dx = player->GetPosition().X - object->GetPosition().X;
        const float dz = player->GetPosition().Z - object->GetPosition().Z;
        return static_cast<std::int32_t>(std::sqrt(dx * dx + dz * dz));
    }
    case 60: return object->ConsumeEvent(7);
    default: return 0;
    }
}

void Switch(benchmark::State& state)
{
    Level level;
    std::int32_t changes = 0;
    for (auto _ : state) {
        for (GameObject* object : level.objects) {
            changes += Value(object, level.player, kConditionIds[0]) == 0;
            changes += Value(object, level.player, kConditionIds[1]) == 2;
            changes += Value(object, level.player, kConditionIds[2]) > 0;
            changes += Value(object, level.player, kConditionIds[3]) > 100000;
            changes += Value(object, level.player, kConditionIds[4]) != 0;
        }
        benchmark::DoNotOptimize(changes);
    }
    state.SetItemsProcessed(state.iterations() * kObjects * 5);
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Conditions/GetConditionValue_automaton_1000x5", ThroughAutomaton,
                                "Conditions/switch_1000x5", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Conditions/switch_1000x5", Switch, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
