#pragma once

#include <cstdint>
#include <vector>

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

    // The band (a Clip word) for a direction angle in degrees (0 forward,
    // positive to the left, +-180 backward) when the current band does not
    // keep it; -1 for NaN or an angle outside [-180, 180]. current is the
    // band of the clip playing (-1 none).
    static std::int32_t ChooseBand(float angle, std::int32_t current);
    // The band whose clip is clip; -1 when none.
    std::int32_t FindBand(std::int32_t clip) const;
    // The per-frame distances of a band's clip into curve (frameCount
    // entries): the band's own array, or for a diagonal band its forward
    // or backward array F combined with its side array S as
    // F S / sqrt((F a)^2 + (S b)^2), a and b the direction's unit weights; a
    // frame whose combination is undefined costs 0. False without arrays.
    bool BuildDistanceCurve(std::int32_t band, float a, float b, std::vector<float>& curve) const;
    // Frames that carry a clip at frame over distance along curve: frames
    // of cost 0 are passed over, the clip wraps at the end, and at most one
    // whole cycle is advanced in a call. 0 when no frame costs anything.
    // wrapped tells whether the end was passed.
    static float AdvanceFrames(const std::vector<float>& curve, float frame, float distance, bool& wrapped);

    std::int32_t clips[kClipCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float* frameDistances[kDistanceArrays] = {};
    std::int32_t frameCount = 0;
};
