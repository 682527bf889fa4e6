// One frame of 32 vehicles through Vehicle::Update (the character's update,
// the three body springs, the terrain tilt skipped off the floor, the engine
// and load sounds' bookkeeping without a sound manager), beside a plain loop
// of the same spring arithmetic on an array of structs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "characters/Vehicle.h"
#include "level/SceneObject.h"
#include "records/Vehicle.h"
#include "support/LevelKitCharacters.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

constexpr std::int32_t kVehicles = 32;
constexpr std::int32_t kFrameMs = 16;

// 32 trucks turning at different rates with a body node, each spring with
// its own stiffness, and an engine and a load sound.
struct Convoy
{
    Convoy()
    {
        for (std::int32_t i = 0; i < kVehicles; ++i) {
            auto truck = gametest::ConstructCharacter<Vehicle>("Truck", {}, 0, GameObject::kTypeVehicle, nullptr,
                                                               &world);
            gametest::PrepareCharacter(truck.get());
            truck->SetSpeedFactor(5.0f);
            auto* record = const_cast<Structs::Vehicle*>(truck->GetVehicleRecord());
            record->values[Vehicle::kEngineSoundId] = 700;
            record->values[Vehicle::kEngineLoadSoundId] = 701;
            record->values[Vehicle::kMaxSpeedPercent] = 100;
            truck->pitchSpring.Configure(5, 20 + i, 50, 80);
            truck->rollSpring.Configure(8, 30 + i, 40, 70);
            truck->swingSpring.Configure(3, 10 + i, 60, 60);
            auto model = std::make_unique<SceneObject>(920 + i, 0);
            zanith::scene::ISceneNode::Ptr body(new zanith::scene::CEmptySceneNode(-1));
            model->m_rootNode->addChild(body);
            truck->bodyNode = body.get();
            truck->speed = 1.0f + 0.1f * static_cast<float>(i);
            truck->measuredSpeed = truck->speed;
            trucks.push_back(std::move(truck));
            models.push_back(std::move(model));
        }
    }

    World world;
    std::vector<std::unique_ptr<Vehicle>> trucks;
    std::vector<std::unique_ptr<SceneObject>> models;
};

Convoy& Trucks()
{
    static Convoy convoy;
    return convoy;
}

void Frame(benchmark::State& state)
{
    Convoy& convoy = Trucks();
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::int32_t i = 0; i < kVehicles; ++i) {
            Vehicle& truck = *convoy.trucks[static_cast<std::size_t>(i)];
            // A turn that changes from frame to frame keeps the springs busy.
            truck.bodyYaw += 0.001f * static_cast<float>((frame + i) % 7 - 3);
            truck.Update(kFrameMs);
        }
        benchmark::DoNotOptimize(convoy.trucks.data());
    }
}

// The spring arithmetic alone: the rates from the turn and the speed, the
// three targets and steps, and the body rotation's quaternion.
struct PlainSpring
{
    float maxAngle, stiffness, moving, stopped, target, value, velocity;
};
struct PlainTruck
{
    PlainSpring springs[3];
    float bodyYaw, previousBodyYaw, speed, previousSpeed;
};

void Step(PlainSpring& s, float t, bool stopped)
{
    const float e = s.target - s.value;
    s.velocity += e * s.stiffness * t * std::fabs(e);
    const float d = s.velocity * t * (stopped ? s.stopped : s.moving);
    if (std::fabs(d) <= std::fabs(s.velocity)) {
        s.velocity -= d;
        s.value += s.velocity * t;
    } else {
        s.velocity = 0.0f;
    }
    if (s.value > 1.0f || s.value < -1.0f) {
        s.value = s.value > 1.0f ? 1.0f : -1.0f;
        s.velocity = 0.0f;
    }
}

float Target(float v)
{
    return std::isnan(v) ? -1.0f : std::min(std::max(v, -1.0f), 1.0f);
}

void PlainLoop(benchmark::State& state)
{
    std::vector<PlainTruck> trucks(kVehicles);
    for (std::int32_t i = 0; i < kVehicles; ++i) {
        const float f = static_cast<float>(i);
        PlainTruck& p = trucks[static_cast<std::size_t>(i)];
        p.springs[0] = {0.087f, 20 + f, 0.5f, 0.8f, 0, 0, 0};
        p.springs[1] = {0.14f, 30 + f, 0.4f, 0.7f, 0, 0, 0};
        p.springs[2] = {0.052f, 10 + f, 0.6f, 0.6f, 0, 0, 0};
        p.bodyYaw = p.previousBodyYaw = 0.0f;
        p.speed = 1.0f + 0.1f * f;
        p.previousSpeed = 0.0f;
    }
    std::vector<zanith::core::quaternion> rotations(kVehicles);
    std::int32_t frame = 0;
    const float t = static_cast<float>(kFrameMs) * 0.001f;
    for (auto _ : state) {
        ++frame;
        for (std::int32_t i = 0; i < kVehicles; ++i) {
            PlainTruck& p = trucks[static_cast<std::size_t>(i)];
            p.bodyYaw += 0.001f * static_cast<float>((frame + i) % 7 - 3);
            const float rate = (p.bodyYaw - p.previousBodyYaw) / t;
            p.previousBodyYaw = p.bodyYaw;
            const float acceleration = (p.speed - p.previousSpeed) / t * std::cos(0.0f - p.bodyYaw);
            p.previousSpeed = p.speed;
            p.springs[0].target = Target(acceleration);
            p.springs[1].target = Target(rate);
            p.springs[2].target = Target(rate * rate * p.speed);
            for (PlainSpring& s : p.springs)
                Step(s, t, p.speed == 0.0f);
            zanith::core::quaternion q = zanith::core::quaternion(0.0f, 0.0f, -p.springs[1].value * p.springs[1].maxAngle) *
                                         zanith::core::quaternion(-p.springs[0].value * p.springs[0].maxAngle, 0.0f, 0.0f);
            q.normalize();
            rotations[static_cast<std::size_t>(i)] = q;
        }
        benchmark::DoNotOptimize(trucks.data());
        benchmark::DoNotOptimize(rotations.data());
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    // The plain loop does only the springs, without the character's update and the sounds' bookkeeping: less work, a
    // self-check.
    benchsupport::RegisterCheck("Vehicles/Update_32", Frame, "Vehicles/plain_springs_32", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Vehicles/plain_springs_32", PlainLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
