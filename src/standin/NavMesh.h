#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

// Stand-in for one navigation mesh of a level, made from its resource id
// (recorded).
class NavMesh
{
public:
    explicit NavMesh(std::int32_t resource) : resourceId(resource)
    {
        CallLog::Record("NavMesh " + std::to_string(resource));
    }
    std::int32_t resourceId;
};
