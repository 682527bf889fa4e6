// Air strikes and the target designator of a multiplayer killstreak: the
// aircraft's target and approach waypoint, and the designator's markers.

#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/GameModes.h"
#include "zanith/core/vector2d.h"

namespace {

constexpr std::int32_t kMetatypeDesignatorNear = 1299;
constexpr std::int32_t kMetatypeDesignatorFar = 1300;

// The squared horizontal distance from the target to the approach segment
// that starts at the waypoint and runs kApproachLength along its facing.
float ApproachOffset(const GameObject& waypoint, const GameObject& target)
{
    // Only X and Z are used, so height plays no part in the choice of approach.
    const zanith::core::vector3df forward = waypoint.GetForwardVector();
    const zanith::core::vector2df start(waypoint.GetPosition().X, waypoint.GetPosition().Z);
    const zanith::core::vector2df toTarget =
        zanith::core::vector2df(target.GetPosition().X, target.GetPosition().Z) - start;
    zanith::core::vector2df direction(forward.X, forward.Z);
    const float length = direction.getLength();
    // A waypoint that faces straight up or down has no horizontal direction to divide by; the
    // distance to its own position is used then.
    if (length <= 0.0f)
        return toTarget.getLengthSQ();
    direction /= length;
    // Clamping keeps the nearest point on the segment. With the waypoint at (0, 0) facing +X and
    // the target at (-30, 40), the raw value -30 becomes 0 and the result is 900 + 1600 = 2500.
    const float along = std::clamp(toTarget.dotProduct(direction), 0.0f, World::kApproachLength);
    return (toTarget - direction * along).getLengthSQ();
}

} // namespace

// Picks a random living, targetable humanoid outside the caller's team, then starts the aircraft
// at the waypoint whose approach segment passes closest to it. If no character qualifies, one of
// the aircraft's own waypoints becomes the target.
void World::StartAirstrike(GameObject* aircraft, Character* caller)
{
    if (!aircraft)
        return;
    aircraft->Reset();
    const std::int32_t waypoints = aircraft->m_targetCount;
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    const bool onlineServer =
        synchronizer && synchronizer->IsServer() && Application::s_instance && Application::s_instance->IsOnlineMode();
    // -1 turns the team test below off, so a strike without a caller can pick a character of any
    // team.
    const std::int32_t callerTeam = caller ? caller->GetTeam() : -1;

    std::vector<GameObject*> candidates;
    std::int32_t count = 0;
    GameObject** characters = GetCharacters(&count);
    for (std::int32_t i = 0; characters && i < count; ++i) {
        Character* character = characters[i] ? characters[i]->AsCharacter() : nullptr;
        if (!character || !character->IsHumanoid() || !character->IsAlive() || !character->m_targetable)
            continue;
        // An online server leaves its own main character out of the draw.
        if (onlineServer && character == m_mainCharacter)
            continue;
        if (callerTeam >= 0 && character->GetTeam() == callerTeam)
            continue;
        candidates.push_back(character);
    }
    GameObject* target = nullptr;
    if (!candidates.empty())
        target = candidates[static_cast<std::size_t>(GameRandom::Next()) % candidates.size()];
    else if (waypoints > 0)
        target = aircraft->GetTargetAt(GameRandom::Next() % waypoints);
    // An empty waypoint entry can leave the target null even when waypoints exist. The aircraft
    // then has no target but still starts at a random waypoint; with no waypoints it stays where
    // it is.
    if (waypoints <= 0 || !target) {
        aircraft->SetUser(nullptr);
        if (waypoints > 0)
            PlaceAtWaypoint(aircraft, GameRandom::Next() % waypoints, caller);
        return;
    }

    std::int32_t best = 0;
    // Squared distances are never negative, so -1 marks that nothing is chosen yet and the first
    // non-null waypoint is accepted.
    float bestOffset = -1.0f;
    for (std::int32_t i = 0; i < waypoints; ++i) {
        const GameObject* waypoint = aircraft->GetTargetAt(i);
        if (!waypoint)
            continue;
        const float offset = ApproachOffset(*waypoint, *target);
        // The strict comparison keeps the earlier waypoint on a tie.
        if (bestOffset < 0.0f || offset < bestOffset) {
            bestOffset = offset;
            best = i;
        }
    }
    aircraft->SetUser(target);
    PlaceAtWaypoint(aircraft, best, caller);
}

// Gives the aircraft the position and rotation of the waypoint. An empty entry changes nothing,
// not even the remembered index.
void World::PlaceAtWaypoint(GameObject* aircraft, std::int32_t index, GameObject* caller)
{
    GameObject* waypoint = aircraft ? aircraft->GetTargetAt(index) : nullptr;
    if (!waypoint)
        return;
    m_lastWaypointIndex = index;
    aircraft->SetPosition(waypoint->GetPosition());
    aircraft->SetRotation(waypoint->m_rotation);
    aircraft->Reset();
    aircraft->SetLinkedObject(waypoint);
    aircraft->m_launcher = caller;
}

// Casts a ray through the screen point and puts one of the two markers where it hits: the near one
// within kDesignatorNearRange, else the far one.
void World::UpdateDesignator(std::int32_t x, std::int32_t y)
{
    if (!m_designatorNear || !m_designatorFar)
        return;
    // An unmoved pointer costs no new ray. The position is stored before the cast, so a miss is
    // not retried until the pointer moves either.
    if (static_cast<float>(x) == m_designatorX && static_cast<float>(y) == m_designatorY)
        return;
    m_designatorX = static_cast<float>(x);
    m_designatorY = static_cast<float>(y);
    float screenX = static_cast<float>(x);
    // The ray goes through a point 25 pixels above the given one; y = 10 gives -15, which the
    // clamp below brings to 0.
    float screenY = static_cast<float>(y - 25);
    if (const Application* application = Application::s_instance) {
        // Holding the edge at 0 or more keeps the clamp's bounds in order when the screen size is
        // 0.
        const float right = static_cast<float>(std::max(application->GetScreenWidth() - 1, 0));
        const float bottom = static_cast<float>(std::max(application->GetScreenHeight() - 1, 0));
        screenX = std::clamp(screenX, 0.0f, right);
        screenY = std::clamp(screenY, 0.0f, bottom);
    }
    zanith::core::vector3df start;
    zanith::core::vector3df end;
    RayCastResult hit;
    if (m_sceneManager && m_sceneManager->GetRayFromScreen(screenX, screenY, start, end)) {
        const float from[3] = {start.X, start.Y, start.Z};
        // The direction is the whole way from start to end, not a unit vector.
        const float along[3] = {end.X - start.X, end.Y - start.Y, end.Z - start.Z};
        hit = CastRay(from, along, nullptr, -1, nullptr);
    }
    // A negative distance means no hit: the marker shown last is hidden and keeps its old
    // position.
    if (hit.distance < 0.0f) {
        if (m_designatorActive)
            m_designatorActive->SetVisible(false);
        return;
    }
    const zanith::core::vector3df point(hit.hitPoint[0], hit.hitPoint[1], hit.hitPoint[2]);
    // The range is measured from the ray's start, not from the player. The marker not chosen is
    // hidden first, so the two do not show together.
    const bool near = point.getDistanceFrom(start) <= kDesignatorNearRange;
    (near ? m_designatorFar : m_designatorNear)->SetVisible(false);
    m_designatorActive = near ? m_designatorNear : m_designatorFar;
    m_designatorActive->SetPosition(point);
    m_designatorActive->SetVisible(true);
}

void World::SetDesignatorActive(bool active)
{
    if (!active) {
        for (GameObject* marker : {m_designatorNear, m_designatorFar})
            if (marker)
                marker->Deactivate(0);
        // With both markers null, UpdateDesignator returns at once until the designator is
        // activated again.
        m_designatorActive = m_designatorNear = m_designatorFar = nullptr;
        return;
    }
    m_designatorNear = GetFreeObjectOfMetatype(kMetatypeDesignatorNear);
    m_designatorActive = m_designatorNear;
    m_designatorFar = GetFreeObjectOfMetatype(kMetatypeDesignatorFar);
    for (GameObject* marker : {m_designatorNear, m_designatorFar}) {
        if (!marker)
            continue;
        // The markers wait hidden at the player's position until UpdateDesignator finds a hit.
        if (m_mainCharacter)
            marker->SetPosition(m_mainCharacter->GetPosition());
        marker->Reset();
        marker->Hide();
    }
}
