#pragma once

#include <cstdint>

// One directional locomotion blend of a human player: the clip of each
// direction band and, for the six clips that carry the character, the
// distance each of their frames travels. The set owns its six distance
// arrays (frameCount floats each, null until filled).
class LocomotionBlendSet
{
public:
    // Clip ids by direction band (-1 none).
    enum Clip : std::int32_t
    {
        kFrontRight = 0,
        kFrontLeft = 1,
        kBackRight = 2,
        kBackLeft = 3,
        kForward = 4,
        kBackward = 5,
        kLeft = 6,
        kRight = 7,
        kLeftBack = 8,
        kRightBack = 9,
        kClipCount = 10,
    };
    // Distance arrays: forward, backward, left, left-back, right, right-back.
    static constexpr std::int32_t kDistanceArrays = 6;

    LocomotionBlendSet() = default;
    ~LocomotionBlendSet();
    LocomotionBlendSet(const LocomotionBlendSet&) = delete;
    LocomotionBlendSet& operator=(const LocomotionBlendSet&) = delete;

    // Frees the distance arrays and clears the set.
    void Clear();
    // The distance of a frame of one of the six arrays; 0 outside the array.
    float GetFrameDistance(std::int32_t array, std::int32_t frame) const;

    std::int32_t clips[kClipCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float* frameDistances[kDistanceArrays] = {};
    std::int32_t frameCount = 0;
};
