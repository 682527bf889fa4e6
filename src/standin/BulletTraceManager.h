#pragma once

#include <cstdint>
#include <vector>

#include "zanith/core/vector3d.h"

namespace zanith::scene {
class ISceneNode;
}

// Stand-in for the world's bullet-tracer manager: the tracers asked for
// (start node, end point, value, shortest length) are kept for tests.
class BulletTraceManager
{
public:
    struct Trace
    {
        zanith::scene::ISceneNode* start;
        zanith::core::vector3df end;
        std::int32_t value;
        std::int32_t length;
    };

    static void AddTrace(zanith::scene::ISceneNode* start, const zanith::core::vector3df& end, std::int32_t value,
                         std::int32_t length)
    {
        s_traces.push_back({start, end, value, length});
    }

    static inline std::vector<Trace> s_traces;
};
