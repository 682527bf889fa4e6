#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/CallLog.h"
#include "zanith/core/vector3d.h"

// Stand-in for a character's path follower as the character's movement
// uses it: stopping and updating it are recorded; a path search answers
// the test's reachability rule (none: no path) and is recorded with its
// point; the path's points, current index, previous point and destination
// are what tests set.
class AIController
{
public:
    using vector3df = zanith::core::vector3df;
    static constexpr float k_invalidPosition = 999999.0f;

    void Stop() { CallLog::Record("AIController::Stop"); }
    void Update(std::int32_t dt) { CallLog::Record("AIController::Update " + std::to_string(dt)); }
    bool FindPath(const vector3df& point)
    {
        CallLog::Record("AIController::FindPath " + std::to_string(static_cast<std::int32_t>(point.X)) + " " +
                        std::to_string(static_cast<std::int32_t>(point.Z)));
        return reachable && reachable(point);
    }
    // The point after the current one; the invalid position past the path.
    vector3df GetNextPathPoint() const { return GetPathPoint(currentIndex + 1); }
    vector3df GetPathPoint(std::int32_t i) const
    {
        return i >= 0 && i < static_cast<std::int32_t>(pathPoints.size())
                   ? pathPoints[static_cast<std::size_t>(i)]
                   : vector3df(k_invalidPosition, k_invalidPosition, k_invalidPosition);
    }
    std::int32_t GetPathLength() const { return static_cast<std::int32_t>(pathPoints.size()); }

    // What the move orders use besides: following the path found (recorded
    // with the point and factor), and the countdown until the path is
    // planned again (tests set it; below 1 asks for a new plan).
    void FollowPath(const vector3df& point, float factor)
    {
        CallLog::Record("AIController::FollowPath " + std::to_string(static_cast<std::int32_t>(point.X)) + " " +
                        std::to_string(static_cast<std::int32_t>(point.Z)) + " " + std::to_string(factor));
    }
    std::int32_t replanCountdown = -1;

    std::function<bool(const vector3df&)> reachable;
    std::vector<vector3df> pathPoints;
    std::int32_t currentIndex = -1;
    vector3df previousPoint;
    vector3df destination{k_invalidPosition, k_invalidPosition, k_invalidPosition};
};
