// One frame of 100 characters (no model, no weapons) through
// Character::Update, beside a plain loop doing the same timer and stamina
// arithmetic on an array of structs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "characters/Character.h"
#include "support/LevelKitCharacters.h"
#include "world/World.h"

namespace {

// Times one 16 ms frame of 100 characters through Character::Update and through a hand-written
// loop over plain structs. Both sides alternate sprinting and resting characters, and both refill
// a character inside the timed loop once its stamina falls under 100 or its flash timer runs out,
// so the timers keep having work however many frames are run. The real characters live in one
// static squad that Frame primes again on entry; the plain ones are made afresh for each run.
constexpr std::int32_t kCharacters = 100;
constexpr std::int32_t kFrameMs = 16;

// Characters that run the sprint stamina (the player's), half of them
// sprinting, with every timer of the update running.
struct Squad
{
    Squad()
    {
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            characters.push_back(gametest::MakeCharacter("Runner", 1, 0, GameObject::kTypeCharacter, nullptr, &world));
            Character* c = characters.back().get();
            c->characterFlags |= Character::kCharacterPlayer;
            c->headBone = nullptr;
        }
    }

    // Declared before the characters, which were given its address: members are destroyed in
    // reverse order, so the world outlives them.
    World world;
    std::vector<std::unique_ptr<Character>> characters;
};

Squad& Characters()
{
    static Squad squad;
    return squad;
}

// Only the parity of i counts: odd sprints, even rests. Frame passes a running index at first and
// later the character's own flag, and as 1 % 2 is 1 and 0 % 2 is 0, a refill leaves the flag as it
// was.
void Prime(Character* c, std::int32_t i)
{
    c->sprinting = i % 2;
    c->stamina = 5000.0f;
    c->staminaCooldown = 0;
    c->slowMotionTime = 0;
    c->flashTime = c->stunTime = c->slowdownTime = 500;
    c->aiTimerCActive = 1;
    c->aiTimerC = 500;
}

void Frame(benchmark::State& state)
{
    Squad& squad = Characters();
    std::int32_t i = 0;
    // The squad outlives a single call, so timers left half run by an earlier call are set back
    // before timing starts.
    for (const std::unique_ptr<Character>& c : squad.characters)
        Prime(c.get(), i++);
    for (auto _ : state) {
        for (const std::unique_ptr<Character>& c : squad.characters) {
            if (c->stamina < 100.0f || c->flashTime <= 0)
                Prime(c.get(), c->sprinting);
            c->Update(kFrameMs);
        }
        benchmark::DoNotOptimize(squad.characters.data());
    }
}

// The timers and the stamina of each character, as plain arithmetic.
struct Plain
{
    float stamina = 5000.0f;
    std::int32_t cooldown = 0;
    std::uint8_t sprinting = 0;
    std::int32_t flash = 500, stun = 500, slowdown = 500, tag = 0, duck = 0, aiTimer = 500;
    std::uint8_t aiTimerActive = 1;
    std::int32_t flagA = 5000, flagB = 5000, flagC = 5000, burst = 0, lastStand = 0, coverSearch = 0,
                 coverLock = 0, idle = 0;
};

void PlainLoop(benchmark::State& state)
{
    std::vector<Plain> squad(kCharacters);
    for (std::int32_t i = 0; i < kCharacters; ++i)
        squad[i].sprinting = static_cast<std::uint8_t>(i % 2);
    for (auto _ : state) {
        for (Plain& p : squad) {
            // From 500 the flash timer reaches zero on the 32nd frame (500 - 32 x 16 = -12, held
            // at 0), so the refill comes on the 33rd.
            if (p.stamina < 100.0f || p.flash <= 0) {
                p.stamina = 5000.0f;
                p.flash = p.stun = p.slowdown = 500;
                p.aiTimer = 500;
                p.aiTimerActive = 1;
            }
            // Stops one step below zero: 0 becomes -16 and then stays there.
            if (p.duck >= 0)
                p.duck -= kFrameMs;
            // Wraps instead of stopping: 312 frames leave 8, and the 313th gives -8, which starts
            // again from 5000.
            p.flagA -= kFrameMs;
            if (p.flagA < 0)
                p.flagA = 5000;
            p.flagB -= kFrameMs;
            if (p.flagB < 0)
                p.flagB = 5000;
            p.flagC -= kFrameMs;
            p.burst -= kFrameMs;
            // The flag is tested first, so a stopped timer is not counted down further.
            if (p.aiTimerActive && (p.aiTimer -= kFrameMs) <= 0) {
                p.aiTimer = 0;
                p.aiTimerActive = 0;
            }
            p.lastStand -= kFrameMs;
            p.coverSearch -= kFrameMs;
            // A running cooldown blocks both the gain and the loss of stamina. Otherwise a frame
            // adds 16 x 0.025 = 0.4 at rest or takes 0.016 when sprinting, so the 32 frames
            // between refills cost a sprinter about 0.5 of its 5000 and the exhausted branch is
            // not reached here.
            if (p.cooldown >= 1) {
                p.cooldown -= kFrameMs;
            } else if (!p.sprinting) {
                p.stamina = std::min(p.stamina + kFrameMs * 0.025f, 10000.0f);
            } else {
                p.stamina -= kFrameMs * 0.001f;
                if (p.stamina <= 0.0f) {
                    p.stamina = 0.0f;
                    p.cooldown = 3000;
                    p.sprinting = 0;
                }
            }
            p.idle += kFrameMs;
            p.coverLock -= kFrameMs;
            p.flash = std::max(0, p.flash - kFrameMs);
            p.stun = std::max(0, p.stun - kFrameMs);
            if (p.tag > 0)
                p.tag -= kFrameMs;
            p.slowdown = std::max(0, p.slowdown - kFrameMs);
        }
        benchmark::DoNotOptimize(squad.data());
        // Makes the compiler treat the structs as read after each frame, so it cannot drop the
        // stores or fold frames together.
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    // The plain loop does only the timers and the stamina, none of the rest of the update: less work, a self-check.
    benchsupport::RegisterCheck("Characters/Update_100", Frame, "Characters/plain_loop_100", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Characters/plain_loop_100", PlainLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
