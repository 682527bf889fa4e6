#pragma once

// A float track whose value is the time, and a recording track handler, for
// the animator tests.

#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"

#include <cstring>
#include <vector>

namespace zanith {
namespace test {

// A float track whose value at a time is the time itself. It records the key
// hint and interpolate flag of each sample and the samples it combines for a
// handler or blends.
class TimeTrack : public collada::CAnimationTrackEx
{
public:
    TimeTrack() : collada::CAnimationTrackEx(6, 1) {}

    std::uint32_t getValueSize() const override { return 4; }
    void getDefaultValue(void* out) const override { std::memset(out, 0, 4); }
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override
    {
        getAddedValue(values, weights, count, out);
    }
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override
    {
        const float* v = static_cast<const float*>(values);
        blended.emplace_back(v, v + count);
        float sum = 0.f;
        for (int i = 0; i < count; ++i)
            sum += weights[i] * v[i];
        std::memcpy(out, &sum, 4);
    }
    bool applyBlendedValue(const void* values, const float* weights, int count, void* target,
                           const collada::animation_track::CApplicatorInfo*) const override
    {
        getBlendedValue(values, weights, count, target);
        return true;
    }
    bool applyAddedValue(const void* values, const float* weights, int count, void* target,
                         const collada::animation_track::CApplicatorInfo*) const override
    {
        getAddedValue(values, weights, count, target);
        return true;
    }
    void getKeyBasedValue(const collada::SAnimationAccessor&, int, int, float, void*) const override {}
    void getKeyValue(const collada::SAnimationAccessor&, int, void*) const override {}
    void getValueAtTime(const collada::SAnimationAccessor&, float time, void* out, std::uint8_t) const override
    {
        std::memcpy(out, &time, 4);
    }
    void getValueAtTimeFromHint(const collada::SAnimationAccessor& accessor, float time, void* out, std::int32_t* hint,
                                std::uint8_t interpolate) const override
    {
        hints.push_back(hint);
        interpolations.push_back(interpolate);
        getValueAtTime(accessor, time, out, interpolate);
    }
    bool applyValueAtTimeFromHint(const collada::SAnimationAccessor& accessor, float time, void* target,
                                  const collada::animation_track::CApplicatorInfo*, std::int32_t* hint,
                                  std::uint8_t interpolate) const override
    {
        getValueAtTimeFromHint(accessor, time, target, hint, interpolate);
        return true;
    }
    bool applyValue(const void* value, void* target, const collada::animation_track::CApplicatorInfo*) const override
    {
        std::memcpy(target, value, 4);
        return true;
    }
    // The later sample less the earlier (with four: over the wrap).
    void getHandledDeltaValue(const void* samples, int count, std::uint8_t, void* out) const override
    {
        const float* s = static_cast<const float*>(samples);
        combined.emplace_back(s, s + count);
        const float delta = count == 4 ? (s[0] - s[1]) + (s[2] - s[3]) : s[0] - s[1];
        std::memcpy(out, &delta, 4);
    }

    mutable std::vector<std::int32_t*> hints;
    mutable std::vector<std::uint8_t> interpolations;
    mutable std::vector<std::vector<float>> combined;
    // The samples of each blend.
    mutable std::vector<std::vector<float>> blended;
};

struct SHandled
{
    const void* target;
    collada::SAnimationTrackHandlingType type;
    float value;
};

// A track handler that appends what it is handed to the vector of SHandled
// given as user data.
inline void recordHandled(const collada::CAnimationTrackEx*, void* target, collada::animation_track::CApplicatorInfo*,
                   collada::SAnimationTrackHandlingType type, const void* value, void* userData)
{
    float v;
    std::memcpy(&v, value, 4);
    static_cast<std::vector<SHandled>*>(userData)->push_back({target, type, v});
}

} // namespace test
} // namespace zanith
