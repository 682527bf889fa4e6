// The dead character's ragdoll: started from the death pose with the
// model's last motion, pushed away from the attacker, blended out of the
// animation, and followed by the character until the death state ends.

#include "characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "level/SceneObject.h"
#include "physics/PhysicsManager.h"
#include "random/GameRandom.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

namespace {

constexpr std::int32_t kDeathStateMs = 2500;
constexpr std::int32_t kBlendHoldMs = 150;
constexpr std::int32_t kBlendEndMs = 700;
constexpr std::int32_t kBlendStartDraws = 25;
constexpr float kDeathImpulse = 1500.0f;
constexpr float kStrongDeathFactor = 3.0f;
constexpr std::int32_t kCharacterRagdollDeathStrong = 3;
constexpr std::int32_t kCharacterRagdollDeathScripted = 7;
constexpr std::int32_t kCharacterRagdollZoneHead = 0;
constexpr std::int32_t kCharacterRagdollZoneLegs = 2;

} // namespace

// Returns true once the death state has lasted more than 2500 ms. While no ragdoll is bound a call
// tries to start one and push it; later calls move the character to the ragdoll's root and fade
// the animation out.
bool Character::UpdateRagdoll()
{
    const std::int32_t inState = GetTimeSinceStateTime();
    PhysicsManager* physics = m_world ? m_world->m_physicsManager : nullptr;

    // The model's last motion, per second, in world space.
    vector3df velocity;
    if (m_sceneObject && m_world) {
        // A frame time of 0 would divide by zero: at least 1 ms.
        const float frame = static_cast<float>(std::max(m_world->m_frameTime, 1));
        // The delta covers one frame and the factor makes it a rate per second: a delta of 2 over
        // 16 ms gives 2 * 62.5 = 125.
        velocity = m_sceneObject->motionDelta * (1000.0f / frame);
        if (!m_world->IsMultiplayer()) {
            const float c = std::cos(bodyYaw);
            const float s = std::sin(bodyYaw);
            velocity = vector3df(velocity.X * c - velocity.Z * s, velocity.Y, velocity.X * s + velocity.Z * c);
        }
    }

    if (inState > kDeathStateMs)
        return true;
    if (!physics)
        return false;

    if (!physics->HasRagdollBindings(this)) {
        // Despite the names, ragdollBlendEndMs holds the time at which the fade begins (150) and
        // ragdollBlendLengthMs the time at which it is over (700).
        ragdollBlendEndMs = kBlendHoldMs;
        ragdollBlendLengthMs = kBlendEndMs;
        ragdollBlendStart = static_cast<float>(GameRandom::Next() % kBlendStartDraws) * 0.01f;
        const float start[3] = {velocity.X, velocity.Y, velocity.Z};
        if (!physics->StartRagdoll(this, ragdollBlendStart, start))
            return false;
        // A dismembered body goes over to the ragdoll at once. The zeroed start also caps every
        // later share at 0.
        if (TryDismember()) {
            ragdollBlendStart = 0.0f;
            physics->SetRagdollWeight(this, 0.0f);
            SetAnimation(-1, false, 0);
        }
        if (deathKind != kCharacterRagdollDeathScripted && lastAttacker) {
            vector3df direction = m_position - lastAttacker->m_position;
            // A throwing knife pushes along its flight, not along the line from its position to
            // the body.
            if (lastAttacker->m_metatype == weapons::kMetatypeThrowingKnife)
                direction = lastAttacker->m_velocity;
            // A zero vector has no direction to normalize, so the body then gets no push.
            if (direction.getLengthSQ() > 0.0f) {
                direction.normalize();
                // The push is 1500, or 4500 for a strong death.
                direction *= kDeathImpulse * (deathKind == kCharacterRagdollDeathStrong ? kStrongDeathFactor : 1.0f);
                vector3df point;
                vector3df right;
                vector3df left;
                // The push lands on the eyes for a head hit and midway between the feet for a leg
                // hit. Other zones, or feet that cannot be found, use the aim point.
                if (damagedZone == kCharacterRagdollZoneHead)
                    point = GetEyePosition();
                else if (damagedZone == kCharacterRagdollZoneLegs && GetFootPositions(right, left))
                    point = (right + left) * 0.5f;
                else
                    GetAimPoint(point, this);
                const float impulse[3] = {direction.X, direction.Y, direction.Z};
                const float at[3] = {point.X, point.Y, point.Z};
                physics->ApplyRagdollImpulse(this, impulse, at);
            }
        }
        return false;
    }

    // The body follows its ragdoll while the animation's share runs out.
    float root[3];
    physics->GetRagdollRootPosition(root, this);
    m_position = vector3df(root[0], root[1], root[2]);
    if (m_sceneObject && m_sceneObject->GetCurrentAnimation() >= 0) {
        const float span = static_cast<float>(ragdollBlendLengthMs - ragdollBlendEndMs);
        // A linear fade: with a start of 0.2, the share at 425 ms is 0.2 * 275 / 550 = 0.1. Before
        // 150 ms the formula exceeds the start and after 700 ms it is negative, which the clamp
        // below corrects.
        float share = span > 0.0f ? ragdollBlendStart * static_cast<float>(ragdollBlendLengthMs - inState) / span
                                  : 0.0f;
        share = std::clamp(share, 0.0f, ragdollBlendStart);
        physics->SetRagdollWeight(this, share);
    }
    return false;
}
