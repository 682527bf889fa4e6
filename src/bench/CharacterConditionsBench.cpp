// The 40 condition ids that character automata ask most, on 100 characters,
// answered by Character::GetConditionValue, beside the same answers read
// from an array filled beforehand: the difference is what the dispatch and the
// look-ups behind each answer cost.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "RegisterCase.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "support/LevelKitCharacters.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kCharacters = 100;
constexpr std::int32_t kIds[] = {82,  84,  85,  88,  90,  92,  95,  101, 113, 114, 117, 118, 120, 129,
                                 130, 137, 139, 141, 145, 155, 156, 157, 158, 161, 162, 165, 166, 170,
                                 171, 173, 178, 179, 182, 196, 200, 207, 209, 230, 238, 272};
constexpr std::int32_t kIdCount = sizeof kIds / sizeof kIds[0];
static_assert(kIdCount == 40, "the 40 most used ids");

// Characters in a ring, every other one linked to and targeting its
// neighbour, with their state fields varied so the answers differ.
struct Level
{
    Level()
    {
        world.m_objectManager = new GameObjectManager(&world);
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            Character* c = gametest::AddToLevel(world, gametest::MakeCharacter("Soldier" + std::to_string(i),
                                                                              1 + i % 2, 0,
                                                                              GameObject::kTypeCharacter, nullptr,
                                                                              &world));
            c->m_position = {static_cast<float>(i * 37 % 1000), 0.0f, static_cast<float>(i * 53 % 1000)};
            c->m_rotation.Y = static_cast<float>(i) * 0.1f;
            c->health = static_cast<float>(i);
            c->aiMode = i % 8;
            c->moveOrderState = i % 5 - 1;
            c->pendingReaction = i % 13;
            c->hitThisFrame = static_cast<std::uint8_t>(i % 3 == 0);
            characters.push_back(c);
        }
        for (std::int32_t i = 0; i < kCharacters; i += 2) {
            Character* next = characters[static_cast<std::size_t>((i + 1) % kCharacters)];
            characters[static_cast<std::size_t>(i)]->SetLinkedObject(next);
            characters[static_cast<std::size_t>(i)]->target = next;
        }
    }

    World world;
    std::vector<Character*> characters;
};

void Dispatch(benchmark::State& state)
{
    Level level;
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (Character* c : level.characters)
            for (const std::int32_t id : kIds)
                sum += c->GetConditionValue(nullptr, id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters * kIdCount);
}

void Precomputed(benchmark::State& state)
{
    Level level;
    std::vector<std::int32_t> answers;
    for (Character* c : level.characters)
        for (const std::int32_t id : kIds)
            answers.push_back(c->GetConditionValue(nullptr, id));
    std::int64_t sum = 0;
    for (auto _ : state) {
        const std::int32_t* answer = answers.data();
        for (std::int32_t i = 0; i < kCharacters; ++i)
            for (std::int32_t k = 0; k < kIdCount; ++k)
                sum += *answer++;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters * kIdCount);
}

const bool kRegistered = [] {
    // The array holds answers computed beforehand, leaving out the look-ups behind each answer: less work, a
    // self-check.
    benchsupport::RegisterCheck("CharacterConditions/GetConditionValue_100x40", Dispatch,
                                "CharacterConditions/precomputed_100x40", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("CharacterConditions/precomputed_100x40", Precomputed, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
