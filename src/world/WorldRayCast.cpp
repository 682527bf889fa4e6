// The World's ray cast: the physics world's closest hit, told apart into
// rooms and game objects, behind a per-caller cache.

#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "world/World.h"
#include "zanith/core/line3d.h"
#include "zanith/core/triangle3d.h"

namespace {

using zanith::core::vector3df;

vector3df Vec(const float v[3])
{
    return {v[0], v[1], v[2]};
}

float DistanceSQ(const float a[3], const float b[3])
{
    return Vec(a).getDistanceFromSQ(Vec(b));
}

zanith::core::triangle3df Triangle(const float t[9])
{
    // The nine floats are three corners in a row, X, Y and Z each.
    return {Vec(t), Vec(t + 3), Vec(t + 6)};
}

// A triangle without area (the hit point three times, for bodies other
// than the level) never answers a moved ray.
bool HasArea(const float t[9])
{
    return Triangle(t).getNormal().getLengthSQ() > 0.0f;
}

} // namespace

// The vector is the whole ray, not a direction: from (1,0,0) with (0,0,10) it ends at (1,0,10). A
// cache can answer in three ways before the physics world is asked: the call is skipped, the ray
// has hardly moved, or it still meets the remembered triangle. Those answers leave surface
// unwritten.
RayCastResult World::CastRay(const float from[3], const float vector[3], RayCastCache* cache,
                             std::int32_t filterInfo, std::int32_t* surface)
{
    const float end[3] = {from[0] + vector[0], from[1] + vector[1], from[2] + vector[2]};
    if (cache) {
        // A period below 1 counts as 1, which also avoids a division by zero. With a period of 3,
        // two calls repeat the last result and the third goes on.
        const std::int32_t period = cache->recastPeriod < 1 ? 1 : cache->recastPeriod;
        if (++cache->calls % period != 0)
            return cache->last;
        // The tolerance is compared with squared distances: 4 means that either end has to move 2
        // units. At 0 or below every ray counts as moved.
        const bool moved = cache->tolerance <= 0.0f || DistanceSQ(from, cache->lastStart) >= cache->tolerance ||
                           DistanceSQ(end, cache->lastEnd) >= cache->tolerance;
        if (!moved)
            return cache->last;
        // Stored only for rays that moved enough, so small steps add up against this ray and
        // eventually trigger a new test.
        for (int i = 0; i < 3; ++i) {
            cache->lastStart[i] = from[i];
            cache->lastEnd[i] = end[i];
        }
        // A hit on the remembered triangle renews only the hit point and distance; kind and object
        // stay those of the last result.
        if (cache->enabled && cache->triangleValid) {
            vector3df point;
            const zanith::core::line3df segment(Vec(from), Vec(end));
            if (Triangle(cache->triangle).getIntersectionWithLimitedLine(segment, point)) {
                cache->last.hitPoint[0] = point.X;
                cache->last.hitPoint[1] = point.Y;
                cache->last.hitPoint[2] = point.Z;
                cache->last.distance = point.getDistanceFrom(Vec(from));
                return cache->last;
            }
        }
    }

    RayCastResult result;
    const std::uint32_t filter = static_cast<std::uint32_t>(filterInfo == -1 ? kDefaultRayFilter : filterInfo);
    const bool hit = m_physicsManager && m_physicsManager->CastRayClosest(from, vector, &result.distance,
                                                                          result.triangle, result.hitPoint, surface,
                                                                          filter);
    if (hit) {
        if (m_sceneManager)
            if (SceneRoom* room = m_sceneManager->GetRoomAt(Vec(result.hitPoint))) {
                result.kind = RayCastResult::kKindRoom;
                result.object = room;
            }
        if (const PhysicsBody* body = m_physicsManager->GetLastRayHit()) {
            const PhysicsUserData* data = PhysicsManager::GetUserData(body);
            // The user data points to a PhysicsObject for one kind and directly to the entity for
            // a ragdoll bone, so each needs its own casts.
            if (data->kind == PhysicsUserData::kGameObject && data->object) {
                result.kind = RayCastResult::kKindObject;
                // Every owner of a body is a game object.
                result.object = static_cast<GameObject*>(static_cast<PhysicsObject*>(data->object)->GetOwner());
            } else if (data->kind == PhysicsUserData::kRagdollBone && data->object) {
                result.kind = RayCastResult::kKindObject;
                result.object = static_cast<GameObject*>(static_cast<SceneEntity*>(data->object));
            }
        }
    }
    if (cache) {
        // Misses are stored too, so skipped calls repeat them.
        cache->last = result;
        if (hit && HasArea(result.triangle)) {
            for (int i = 0; i < 9; ++i)
                cache->triangle[i] = result.triangle[i];
            cache->triangleValid = true;
        }
    }
    return result;
}
