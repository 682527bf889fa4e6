/*
 * Picks the directional clip that suits a movement angle and turns a travelled distance into
 * animation frames. ChooseBand yields a band number that indexes clips, and FindBand goes back
 * from a clip to its band. BuildDistanceCurve turns a band into distances per frame, which
 * AdvanceFrames then uses up. ChooseBand and AdvanceFrames touch no members, while the curve
 * depends on each filled array holding frameCount floats.
 */
#include "characters/LocomotionBlendSet.h"

#include <cmath>

LocomotionBlendSet::~LocomotionBlendSet()
{
    Clear();
}

void LocomotionBlendSet::Clear()
{
    // The loop variable is a reference to the pointer, so setting it to null reaches the member
    // and a second Clear, or the destructor after it, deletes nothing twice.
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

// The first switch lets the current band hold on, so a small wobble at a border does not swap
// clips. At 3 degrees kFrontLeft stays, as it holds from 0 to 90, while a fresh choice gives
// kForward.
std::int32_t LocomotionBlendSet::ChooseBand(float a, std::int32_t current)
{
    // The band playing stays through its widened range.
    switch (current) {
    case kForward:
        if (a >= -5.0f && a <= 5.0f)
            return current;
        break;
    case kBackward:
        if (a <= -175.0f || a >= 175.0f)
            return current;
        break;
    // Both side clips hold over the same ten degrees: at 92 a playing kLeft stays, though a fresh
    // choice gives kLeftBack.
    case kLeft:
    case kLeftBack:
        if (a >= 85.0f && a <= 95.0f)
            return current;
        break;
    case kRight:
    case kRightBack:
        if (a >= -95.0f && a <= -85.0f)
            return current;
        break;
    case kFrontLeft:
        if (a >= 0.0f && a <= 90.0f)
            return current;
        break;
    case kBackLeft:
        if (a >= 90.0f && a <= 180.0f)
            return current;
        break;
    case kFrontRight:
        if (a >= -90.0f && a <= 0.0f)
            return current;
        break;
    case kBackRight:
        if (a >= -180.0f && a <= -90.0f)
            return current;
        break;
    default:
        break;
    }
    if (a >= -5.0f && a <= 5.0f)
        return kForward;
    if (a > 5.0f && a <= 85.0f)
        return kFrontLeft;
    if (a > 85.0f && a <= 90.0f)
        return kLeft;
    if (a > 90.0f && a <= 95.0f)
        return kLeftBack;
    if (a > 95.0f && a <= 175.0f)
        return kBackLeft;
    if (a > 175.0f && a <= 180.0f)
        return kBackward;
    if (a >= -85.0f && a < -5.0f)
        return kFrontRight;
    if (a >= -90.0f && a < -85.0f)
        return kRight;
    if (a >= -95.0f && a < -90.0f)
        return kRightBack;
    if (a >= -175.0f && a < -95.0f)
        return kBackRight;
    if (a >= -180.0f && a < -175.0f)
        return kBackward;
    // NaN fails every comparison above and ends here.
    return -1;
}

std::int32_t LocomotionBlendSet::FindBand(std::int32_t clip) const
{
    // Empty slots hold -1, so a negative clip would otherwise match the first empty band.
    if (clip < 0)
        return -1;
    for (std::int32_t band = 0; band < kClipCount; ++band)
        if (clips[band] == clip)
            return band;
    return -1;
}

bool LocomotionBlendSet::BuildDistanceCurve(std::int32_t band, float a, float b, std::vector<float>& curve) const
{
    // The array of each band, and the forward-or-backward and side arrays
    // of the diagonal bands (-1: not diagonal).
    static constexpr std::int32_t kOwnArray[kClipCount] = {-1, -1, -1, -1, 0, 1, 2, 4, 3, 5};
    static constexpr std::int32_t kFrontArray[kClipCount] = {0, 0, 1, 1, -1, -1, -1, -1, -1, -1};
    static constexpr std::int32_t kSideArray[kClipCount] = {4, 2, 5, 3, -1, -1, -1, -1, -1, -1};
    curve.clear();
    if (band < 0 || band >= kClipCount || frameCount <= 0)
        return false;
    if (kOwnArray[band] >= 0) {
        const float* own = frameDistances[kOwnArray[band]];
        if (!own)
            return false;
        curve.assign(own, own + frameCount);
        return true;
    }
    // The tables hold -1 only for bands with their own array, which have returned by now, so both
    // indices are valid.
    const float* front = frameDistances[kFrontArray[band]];
    const float* side = frameDistances[kSideArray[band]];
    if (!front || !side)
        return false;
    curve.resize(static_cast<std::size_t>(frameCount));
    for (std::int32_t i = 0; i < frameCount; ++i) {
        const float fa = front[i] * a;
        const float sb = side[i] * b;
        const float denominator = std::sqrt(fa * fa + sb * sb);
        // With front and side both 5 and weights 0.6 and 0.8, the denominator is sqrt(9 + 16) = 5
        // and the frame travels 25 / 5 = 5.
        const float value = denominator > 0.0f ? front[i] * side[i] / denominator : 0.0f;
        curve[std::size_t(i)] = std::isfinite(value) && value > 0.0f ? value : 0.0f;
    }
    return true;
}

float LocomotionBlendSet::AdvanceFrames(const std::vector<float>& curve, float frame, float distance, bool& wrapped)
{
    wrapped = false;
    const auto n = static_cast<std::int32_t>(curve.size());
    bool anyCost = false;
    for (float c : curve)
        anyCost = anyCost || c > 0.0f;
    // The negated test also turns away a NaN distance.
    if (!anyCost || !(distance > 0.0f))
        return 0.0f;
    float t = frame >= 0.0f && frame < static_cast<float>(n) ? frame : 0.0f;
    float d = distance;
    float advanced = 0.0f;
    // One whole cycle at most: a distance beyond it cannot be shown anyway.
    while (advanced < static_cast<float>(n)) {
        auto i = static_cast<std::int32_t>(std::floor(t));
        if (i < 0 || i >= n)
            i = 0;
        const float c = curve[std::size_t(i)];
        const float rest = static_cast<float>(i + 1) - t;
        // For curve {2, 0, 4}, frame 0.5 and distance 3, half of frame 0 uses 1, frame 1 is free,
        // and the remaining 2 take half of frame 2: 0.5 + 1 + 0.5 = 2 frames.
        if (c > 0.0f && d <= c * rest) {
            advanced += d / c;
            return advanced < static_cast<float>(n) ? advanced : static_cast<float>(n);
        }
        if (c > 0.0f)
            d -= c * rest;
        advanced += rest;
        t = static_cast<float>(i + 1);
        // A distance that ends exactly at the end of the last frame has returned above, with
        // wrapped still false.
        if (i + 1 >= n) {
            t = 0.0f;
            wrapped = true;
        }
    }
    return static_cast<float>(n);
}
