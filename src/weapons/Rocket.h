#pragma once

#include <cstdint>

#include "objects/GameObject.h"

namespace Structs {
class Rocket;
}

// The projectile of rocket launchers and scripted weapons (type 14), a pooled
// object. Launched along a direction, it flies straight or on a corkscrew
// around its straight path, may steer towards its linked object (a homing
// rocket, or one guided by the player's view when the target is the arms),
// and tests each step with a ray through the world. A hit stops it at the
// hit point and raises condition 393; the explosion and its damage are the
// level data's, run by the rocket's automaton. Main thread only.
class Rocket : public GameObject
{
public:
    static constexpr std::int32_t kTypeRocket = 14;
    static constexpr std::int32_t kConditionHit = 393;
    static constexpr std::int32_t kActionAlertEnemies = 417;
    // Past this path length a rocket gives up and deactivates.
    static constexpr float kMaxDistance = 70000.0f;
    // A soldier's own rocket cannot hit anything over its first 50 units.
    static constexpr float kSafeDistance = 50.0f;
    // In single player a homing rocket this close (squared) loses its target.
    static constexpr float kDropTargetDistanceSQ = 5625.0f;
    // The steering strength ramps up over the first 500 ms of steering.
    static constexpr std::int32_t kSteeringRampMs = 500;
    // A rocket guided by the player's view aims this far along the view.
    static constexpr float kGuidedAimDistance = 250.0f;
    static constexpr std::int32_t kRayMode = 2;
    static constexpr std::int32_t kNoiseRocket = 3;

    Rocket(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds rockets of type 14.
    static void RegisterKind();

    bool IsRocket() override { return true; }
    void Update(std::int32_t dt) override;
    void Reset() override;
    void Deactivate(std::int32_t mode) override;
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override;

    // Sends the rocket off from its position along direction at the record's
    // speed (a zero direction leaves it still); shooter may be null, and a
    // rocket without a shooter does not move.
    void Launch(GameObject* shooter, const vector3df& direction);
    // Above 0 the rocket can steer: a launcher hands it its own target. The
    // record's turn rate.
    std::int32_t GetGuidance() const;
    // Action 417: in single player, the soldiers hostile to a noticeable
    // humanoid shooter hear the launch at the shooter's position.
    void AlertEnemies();

    float m_distanceFlown = 0.0f;
    bool m_hit = false;
    // Velocity along the straight path, in units per second (the object's own
    // velocity is the measured one of the last update).
    vector3df m_flightVelocity;
    GameObject* m_hitObject = nullptr;
    GameObject* m_shooter = nullptr;
    // Time steered so far, up to the ramp's end (ms).
    std::int32_t m_timeSinceLaunch = 0;
    // The point on the straight path, and the time flown along it (seconds):
    // a corkscrew rocket is drawn around it.
    vector3df m_pathPosition;
    float m_pathTime = 0.0f;

private:
    const Structs::Rocket* GetRocketRecord() const;
    std::int32_t RecordValue(std::int32_t index) const;
    bool IsMultiplayer() const;
    // The point the rocket steers to from origin: along the player's view for
    // a target that is the arms, else the target itself.
    vector3df GetAimPoint(GameObject* target, const vector3df& origin) const;
    void Steer(GameObject* target, const vector3df& origin, std::int32_t dt);
    // Whether the ray of this step may hit anything yet.
    bool IsArmed() const;
    void TestHit(const vector3df& from, const vector3df& step);
};
