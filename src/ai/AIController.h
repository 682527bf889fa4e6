#pragma once

#include <cstdint>
#include <vector>

#include "zanith/core/vector3d.h"

class Character;
class NavMeshPathFindingNode;

// Walks one computer-controlled character along a path over the navigation
// mesh: the path comes from the World's path finder, the controller takes the
// way points in turn, blends in avoidance of other characters and keeps a
// desired yaw that the owner turns toward. The World's AI manager owns a
// fixed pool of them and lends one to a character, which calls Update every
// frame while it follows a path. Distances are game units, times
// milliseconds, angles radians. Game thread only.
class AIController
{
public:
    using vector3df = zanith::core::vector3df;

    // "No way point": every step treats a point equal to it as none.
    static const vector3df k_invalidPosition;
    static bool IsInvalid(const vector3df& p)
    {
        return p.X == k_invalidPosition.X && p.Y == k_invalidPosition.Y && p.Z == k_invalidPosition.Z;
    }

    // The start point of a search is raised by this much, so that it sits
    // above the floor the owner stands on.
    static constexpr float k_searchLift = 20.0f;
    // The owner's flag bits (characterFlags) that let a search take
    // secondary links at a factor of 1000.
    static constexpr std::uint32_t k_secondaryLinkFlags = 0x300000;
    static constexpr std::int32_t k_rePathTime = 500;
    // A way point counts as reached within this horizontal distance
    // (squared).
    static constexpr float k_reachedSquared = 1600.0f;
    // Below this speed a stopping owner is halted for good.
    static constexpr float k_stoppedSpeed = 0.1f;
    static constexpr std::int32_t k_avoidanceLookAheadMs = 1500;
    static constexpr float k_wallProbeLength = 200.0f;

    explicit AIController(Character* owner = nullptr);
    AIController(const AIController&) = delete;
    AIController& operator=(const AIController&) = delete;

    // Halts the old owner (Stop with true), then serves the new one (null: the
    // controller is free) from a clean state.
    void SetOwner(Character* owner);
    Character* GetOwner() const { return m_owner; }

    // A new search from the owner to target: the old path is dropped first,
    // and the re-path timer restarts. False when no path was found.
    bool ComputePath(const vector3df& target);
    // Starts walking the path found by ComputePath toward its first way point
    // after the start; without one the search's failure is logged.
    void FollowPath(const vector3df& target, float maxSpeed);
    void StartSegment(const vector3df& point, float maxSpeed);
    // The way point or node i; the invalid position (null) outside the path.
    vector3df GetPathPoint(std::int32_t i) const;
    vector3df GetCurrentPathPoint() const { return GetPathPoint(m_index); }
    // The characters' name for the same point: the next one the owner heads for.
    vector3df GetNextPathPoint() const { return GetCurrentPathPoint(); }
    NavMeshPathFindingNode* GetPathNode(std::int32_t i) const;
    // The 3D length along the way points; 0 with fewer than two.
    float GetPathLength() const;

    // yaw wrapped into -pi..pi; a yaw that is not finite keeps the desired yaw.
    void SetDesiredAngle(float yaw, float turnSpeed);
    // Desired yaw toward point (from the eyes of a humanoid owner) when aim is
    // set, else 0.
    void FaceTowards(const vector3df& point, float turnSpeed, bool aim);

    // With halt the owner stops here and now; without it the stop completes
    // in a later Update once the owner has slowed down.
    void Stop(bool halt);
    void Update(std::int32_t dt);

    // Milliseconds until the owner and other are closest (negative: in the
    // past), from their current velocities (units per second).
    std::int32_t GetTimeToClosestApproach(Character* other) const;
    // Their distance t ms ahead, and where each will be.
    float GetPredictedDistance(Character* other, std::int32_t t, vector3df* ownerAt = nullptr,
                               vector3df* otherAt = nullptr) const;
    // The horizontal move toward the current target with avoidance added.
    vector3df Steer(std::int32_t dt);
    // The sideways push away from characters the owner would meet within
    // lookAheadMs, or the previous push fading.
    vector3df ComputeAvoidance(const vector3df& move, std::int32_t lookAheadMs, std::int32_t dt);

    std::int32_t GetCurrentIndex() const { return m_index; }
    std::int32_t GetWayPointCount() const { return static_cast<std::int32_t>(m_wayPoints.size()); }
    std::int32_t GetRePathTimer() const { return m_rePathTimer; }
    float GetPathCost() const { return m_cost; }
    float GetMaxSpeed() const { return m_maxSpeed; }
    float GetDesiredYaw() const { return m_desiredYaw; }
    float GetTurnSpeed() const { return m_turnSpeed; }
    float GetTargetTurnSpeed() const { return m_targetTurnSpeed; }
    // The yaw step of the last Update (0 without a turn).
    float GetTurnStep() const { return m_turnStep; }
    const vector3df& GetCurrentTarget() const { return m_currentTarget; }
    const vector3df& GetSegmentStart() const { return m_segmentStart; }
    const vector3df& GetSteering() const { return m_steering; }
    const vector3df& GetAvoidance() const { return m_avoidance; }
    void SetAvoidance(const vector3df& avoidance) { m_avoidance = m_previousAvoidance = avoidance; }
    bool IsMoving() const { return m_moving; }
    bool IsStopWhenSlow() const { return m_stopWhenSlow; }
    bool HasAdvanced() const { return m_advanced; }
    bool FacesWayPoints() const { return m_faceWayPoints; }
    bool IsSmoothTurning() const { return m_smoothTurning; }
    bool IsSteeringEnabled() const { return m_steeringEnabled; }
    void SetFaceWayPoints(bool on) { m_faceWayPoints = on; }
    void SetSmoothTurning(bool on) { m_smoothTurning = on; }
    void SetSteeringEnabled(bool on) { m_steeringEnabled = on; }

private:
    void Turn(std::int32_t dt);

    Character* m_owner = nullptr;
    std::vector<NavMeshPathFindingNode*> m_pathNodes;
    std::vector<vector3df> m_wayPoints;
    float m_cost = 0.0f;
    std::int32_t m_index = -1;
    float m_maxSpeed = 0.0f;
    float m_turnSpeed = 0.0f;
    float m_targetTurnSpeed = 0.0f;
    float m_turnStep = 0.0f;
    float m_desiredYaw = 0.0f;
    vector3df m_currentTarget;
    vector3df m_segmentStart;
    vector3df m_steering;
    vector3df m_avoidance;
    vector3df m_previousAvoidance;
    bool m_stopWhenSlow = false;
    bool m_moving = false;
    bool m_advanced = false;
    bool m_faceWayPoints = true;
    bool m_smoothTurning = true;
    bool m_steeringEnabled = true;
    std::int32_t m_rePathTimer = -1;
};
