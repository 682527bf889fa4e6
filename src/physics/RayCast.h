#pragma once

#include <cstdint>

// What World::CastRay answers, by value.
struct RayCastResult
{
    static constexpr std::int32_t kKindNone = -1;
    static constexpr std::int32_t kKindRoom = 1;
    static constexpr std::int32_t kKindObject = 3;

    float hitPoint[3] = {};
    // From the start to the hit point; -1 when nothing was hit.
    float distance = -1.0f;
    // The level triangle hit, or the hit point three times for other bodies.
    float triangle[9] = {};
    std::int32_t kind = kKindNone;
    // The SceneRoom (kind 1) or the GameObject (kind 3).
    void* object = nullptr;
};

// The memory of one repeated ray query, owned by its caller: every
// recastPeriod-th call looks again, and only when the ray moved by at least
// the tolerance (squared distance; 0 or less always looks); a moved ray is
// first tried against the level triangle the last cast hit.
struct RayCastCache
{
    // At least 1 (a smaller period counts as 1).
    std::int32_t recastPeriod = 1;
    // May test the remembered triangle.
    bool enabled = true;
    float tolerance = 0.0f;
    RayCastResult last;
    bool triangleValid = false;
    float triangle[9] = {};
    std::int32_t calls = 0;
    float lastStart[3] = {};
    float lastEnd[3] = {};
};
