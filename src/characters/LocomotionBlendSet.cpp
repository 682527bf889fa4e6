#include "characters/LocomotionBlendSet.h"

LocomotionBlendSet::~LocomotionBlendSet()
{
    Clear();
}

void LocomotionBlendSet::Clear()
{
    for (float*& distances : frameDistances) {
        delete[] distances;
        distances = nullptr;
    }
    for (std::int32_t& clip : clips)
        clip = -1;
    frameCount = 0;
}

float LocomotionBlendSet::GetFrameDistance(std::int32_t array, std::int32_t frame) const
{
    if (array < 0 || array >= kDistanceArrays || !frameDistances[array] || frame < 0 || frame >= frameCount)
        return 0.0f;
    return frameDistances[array][frame];
}
