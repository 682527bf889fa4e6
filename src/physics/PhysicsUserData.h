#pragma once

#include <cstdint>

// What a game-made body belongs to. Every body that the game makes points to
// one of these; PhysicsManager::GetUserData answers a shared {kNone, null}
// record for bodies without one, so callers never test for null.
struct PhysicsUserData
{
    static constexpr std::int32_t kNone = -1;
    // object: the body's PhysicsObject.
    static constexpr std::int32_t kGameObject = 0;
    // object: the character (its SceneEntity) that owns the ragdoll.
    static constexpr std::int32_t kRagdollBone = 1;
    // object: the PhysicsEnvironmentMesh.
    static constexpr std::int32_t kLevelCollision = 2;

    std::int32_t kind = kNone;
    void* object = nullptr;
};
