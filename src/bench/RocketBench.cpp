// One frame of 64 homing corkscrew rockets through Rocket::Update (the object
// update, the homing refresh, the corkscrew placement, the steering and the
// ray of the step), beside a plain loop doing the same steering and
// corkscrew trigonometry on arrays of floats. The World has no physics kit:
// every ray answers that nothing was hit.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "records/GameObjectBasic.h"
#include "support/LevelKitObjects.h"
#include "weapons/Rocket.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kRockets = 64;
constexpr std::int32_t kFrameMs = 16;
// Homing delay 100, turn rate 90 degrees a second, 1000 units a second, a
// corkscrew of 10 and 5 units with periods of 400 and 300 ms.
constexpr std::int32_t kFields[9] = {0, 400, 300, 100, 100, 50, 90, 1000, 1};
constexpr float kPi = 3.14159265358979f;

// 64 rockets launched in different directions at one target, in a match (so
// that no rocket gives up its target when it passes close to it).
struct Salvo
{
    Salvo()
    {
        world.m_isMultiplayer = true;
        target = gametest::MakeObject(0, 0, "Target");
        target->m_position = {0, 500, 3000};
        for (std::int32_t i = 0; i < kRockets; ++i) {
            gametest::BasicFields basic;
            basic.type = Rocket::kTypeRocket;
            basic.name = "Rocket";
            gametest::RecordBytes bytes;
            bytes.Raw(gametest::BuildBasicRecord(basic));
            for (std::int32_t value : kFields)
                bytes.Word(value);
            auto rocket = std::make_unique<Rocket>(Rocket::kTypeRocket,
                                                   gametest::ReadObjectRecord(bytes.Get()).release(), nullptr, &world);
            const float yaw = static_cast<float>(i) * (2.0f * kPi / kRockets);
            rocket->m_position = {static_cast<float>(i) * 10.0f, 100, 0};
            rocket->m_rotation = {0, yaw, 0};
            rocket->Launch(target.get(), {-std::sin(yaw), 0, std::cos(yaw)});
            rocket->SetLinkedObject(target.get());
            rockets.push_back(std::move(rocket));
        }
    }

    World world;
    std::unique_ptr<GameObject> target;
    std::vector<std::unique_ptr<Rocket>> rockets;
};

Salvo& Rockets()
{
    static Salvo salvo;
    return salvo;
}

void Frame(benchmark::State& state)
{
    Salvo& salvo = Rockets();
    for (auto _ : state) {
        for (const std::unique_ptr<Rocket>& rocket : salvo.rockets) {
            // Never out of range, however long the run.
            rocket->m_distanceFlown = 1000.0f;
            rocket->Update(kFrameMs);
        }
        benchmark::DoNotOptimize(salvo.rockets.data());
    }
}

float Wrap(float a)
{
    a = std::fmod(a, 2.0f * kPi);
    return a < 0.0f ? a + 2.0f * kPi : a;
}

float Delta(float from, float to)
{
    from = Wrap(from);
    to = Wrap(to);
    if (to < from)
        return from - to > kPi ? (2.0f * kPi - from) + to : to - from;
    return to - from > kPi ? to - from - 2.0f * kPi : to - from;
}

// The same work per rocket on plain arrays: the forward vector from the
// three angles, the straight step, the two corkscrew waves on the side and
// up vectors, the wanted yaw and pitch, the three angle deltas and the
// limited turn.
void PlainLoop(benchmark::State& state)
{
    std::vector<float> x(kRockets), y(kRockets, 100.0f), z(kRockets), px(kRockets), py(kRockets, 100.0f),
        pz(kRockets), rx(kRockets), ry(kRockets), rz(kRockets), t(kRockets);
    for (std::int32_t i = 0; i < kRockets; ++i) {
        px[i] = x[i] = static_cast<float>(i) * 10.0f;
        ry[i] = static_cast<float>(i) * (2.0f * kPi / kRockets);
    }
    const float target[3] = {0, 500, 3000};
    const float maxTurn = 90 * 0.000017453292f * kFrameMs;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kRockets; ++i) {
            const float sx = std::sin(rx[i]), cx = std::cos(rx[i]);
            const float sy = std::sin(ry[i]), cy = std::cos(ry[i]);
            const float sz = std::sin(rz[i]), cz = std::cos(rz[i]);
            const float forward[3] = {-sy * cx, sx, cy * cx};
            const float side[3] = {cy * cz, sz, sy * cz};
            const float up[3] = {-sy * sx * cz, cx * cz, cy * sx};
            const float step = 1000.0f * kFrameMs * 0.001f;
            t[i] += kFrameMs * 0.001f;
            px[i] += forward[0] * step;
            py[i] += forward[1] * step;
            pz[i] += forward[2] * step;
            const float a = 10.0f * std::sin(2.0f * kPi * t[i] * 1000.0f / 400.0f);
            const float b = 5.0f * std::sin(2.0f * kPi * t[i] * 1000.0f / 300.0f);
            x[i] = px[i] + side[0] * a + up[0] * b;
            y[i] = py[i] + side[1] * a + up[1] * b;
            z[i] = pz[i] + side[2] * a + up[2] * b;
            const float dx = target[0] - px[i], dy = target[1] - py[i], dz = target[2] - pz[i];
            const float wantedYaw = std::atan2(dz, dx) - kPi * 0.5f;
            const float pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
            const float wantedX = std::cos(ry[i]) * pitch, wantedZ = std::sin(ry[i]) * pitch;
            const float dYaw = Delta(ry[i], wantedYaw), dX = Delta(rx[i], wantedX), dZ = Delta(rz[i], wantedZ);
            const auto ratio = [maxTurn](float d) { return std::fabs(d) > maxTurn ? std::fabs(d) / maxTurn : 1.0f; };
            const float k = std::max({ratio(dYaw), ratio(dX), ratio(dZ)});
            ry[i] = std::fabs(dYaw) <= maxTurn ? wantedYaw : ry[i] + std::copysign(maxTurn, dYaw);
            rx[i] = k == 1.0f ? wantedX : rx[i] + dX / k;
            rz[i] = std::fabs(dZ) <= maxTurn ? wantedZ : rz[i] + dZ / k;
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::DoNotOptimize(z.data());
        benchmark::DoNotOptimize(ry.data());
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    // The plain loop does only the steering and the corkscrew, without the object update and the step's ray: less work,
    // a self-check.
    benchsupport::RegisterCheck("Rockets/Update_homing_corkscrew_64", Frame, "Rockets/plain_loop_64", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Rockets/plain_loop_64", PlainLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
