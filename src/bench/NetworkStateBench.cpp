// The world-state message's character records: 64 characters (humanoids
// with arms, vehicle-layer turrets and launched drones, a third each) write
// their network state records on the match server, beside copying 64
// prepared 10-byte records of the same characters into the same buffer.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"

namespace {

// Builds one networked level of characters on first use and times two ways of filling the same
// byte buffer from it. Both loops give character i the slot at kRecordBytes * i, so they touch the
// same destinations in the same order. The level, the buffer and the prepared copy are shared by
// the two cases and live until the program exits.
constexpr std::int32_t kCharacters = 64;
constexpr std::size_t kRecordBytes = Character::kNetworkStateMoving;

struct MatchLevel
{
    MatchLevel()
    {
        // Networking is switched on before a character joins, and the destructor takes the level
        // offline again.
        level.Network(true);
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            const float x = -1234.7f + 97.0f * static_cast<float>(i);
            Character* character = nullptr;
            // With 64 characters the remainders give 22 soldiers, 21 vehicle-layer machines and 21
            // of the last kind.
            switch (i % 3) {
            case 0:
                // i is a multiple of 3 here, so 1 + i % 2 alternates: 1 for i = 0, 2 for i = 3, 1
                // for i = 6.
                character = level.AddCharacter("Soldier", 1 + i % 2, {x, 0.0f, 300.2f});
                level.arms.push_back(gametest::MakeArms(character, &level.world));
                // The character gets a bare pointer; level.arms keeps the owning one.
                character->fpArms = level.arms.back().get();
                break;
            case 1:
                character = AddMachine(Character::kCharacterVehicleLayer);
                break;
            default:
                character = AddMachine(Character::kCharacterMarker7);
                break;
            }
            // Machines are made without a place, so they get theirs here. x runs from -1234.7 to
            // 4876.3, changing sign between i = 12 and i = 13.
            character->m_position = {x, 0.0f, 300.2f};
            character->m_rotation.Y = 0.05f * static_cast<float>(i);
            character->health = 37.0f + static_cast<float>(i);
            character->currentWeaponIndex = i % 4;
            characters.push_back(character);
        }
        buffer.resize(kRecordBytes * kCharacters);
        prepared.resize(kRecordBytes * kCharacters);
        // Runs last, once each character has its final state.
        for (std::int32_t i = 0; i < kCharacters; ++i)
            characters[std::size_t(i)]->WriteNetworkSnapshot(&prepared[kRecordBytes * std::size_t(i)]);
    }
    ~MatchLevel()
    {
        level.Offline();
    }
    Character* AddMachine(std::uint32_t recordFlags)
    {
        return level.Join(gametest::MakeMachine("Machine", recordFlags, 0, &level.world));
    }

    gametest::CombatLevel level;
    // Bare pointers into the level.
    std::vector<Character*> characters;
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> prepared;
};

MatchLevel& Match()
{
    static MatchLevel level;
    return level;
}

void WriteRecords(benchmark::State& state)
{
    // Fetched before the loop, so building the level is not timed.
    MatchLevel& match = Match();
    for (auto _ : state) {
        for (std::size_t i = 0; i < match.characters.size(); ++i)
            match.characters[i]->WriteNetworkSnapshot(&match.buffer[kRecordBytes * i]);
        benchmark::DoNotOptimize(match.buffer.data());
    }
}

void CopyPreparedRecords(benchmark::State& state)
{
    MatchLevel& match = Match();
    for (auto _ : state) {
        for (std::size_t i = 0; i < match.characters.size(); ++i)
            std::memcpy(&match.buffer[kRecordBytes * i], &match.prepared[kRecordBytes * i], kRecordBytes);
        benchmark::DoNotOptimize(match.buffer.data());
    }
}

const bool kRegistered = [] {
    // The copy of prepared records writes no record itself: less work, a self-check.
    benchsupport::RegisterCheck("NetworkState/WriteNetworkSnapshot_64", WriteRecords, "NetworkState/copy_records_64",
                                nullptr, benchmark::kMicrosecond);
    // This name must match the peer named in the registration above.
    benchsupport::Register("NetworkState/copy_records_64", CopyPreparedRecords, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
