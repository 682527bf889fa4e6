#pragma once

#include "zanith/res/SRecord.h"

#include <cstdint>

namespace zanith {
namespace collada {

namespace animation_track {
// Per-binding data handed to the apply operations (a material parameter, for
// example); the scene-node appliers do not use it.
class CApplicatorInfo;
} // namespace animation_track

// The evaluation cache of one accessor: the result of the last key search.
struct SAnimationAccessorCookie
{
    float fraction = 0.f;
    float lastTime = -1.f;
    std::uint32_t keyIndex = 0;
    std::uint8_t interpolate = 0;
    std::uint8_t cacheEnabled = 0;
};

// One channel's data: its animation record, the key data of the block that
// holds its keys, and its cache (may be null).
struct SAnimationAccessor
{
    res::SRecord animation;
    res::SRecord keyData;
    SAnimationAccessorCookie* cookie = nullptr;
};

// A track applier: turns an animation record's keys into the value of its target
// and writes it there. Appliers are stateless process-wide singletons shared by
// every animation of one kind. Values are packed back to back, getValueSize()
// bytes each; weights are parallel floats. For scene-node appliers the target is
// a scene::ISceneNode*.
class IAnimationTrackEx
{
public:
    virtual ~IAnimationTrackEx() = default;

    virtual std::uint32_t getValueSize() const = 0;
    virtual void getDefaultValue(void* out) const = 0;
    virtual void getBlendedValue(const void* values, const float* weights, int count, void* out) const = 0;
    virtual void getDeltaValue(const void* samples, int sampleCount, void* out) const;
    virtual void getHandledDeltaValue(const void* samples, int sampleCount, std::uint8_t handling, void* out) const;
    virtual void getAddedValue(const void* values, const float* weights, int count, void* out) const = 0;
    // The apply operations answer whether the target took the value.
    virtual bool applyBlendedValue(const void* values, const float* weights, int count, void* target,
                                   const animation_track::CApplicatorInfo* info) const;
    virtual bool applyAddedValue(const void* values, const float* weights, int count, void* target,
                                 const animation_track::CApplicatorInfo* info) const;
    virtual void reservedHook() const;
    virtual void getKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t,
                                  void* out) const = 0;
    virtual void getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const = 0;
    virtual bool applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t, void* target,
                                    const animation_track::CApplicatorInfo* info) const;
    virtual bool applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                               const animation_track::CApplicatorInfo* info) const;
    // Time in milliseconds; only the lowest bit of interpolate counts.
    virtual void getValueAtTime(const SAnimationAccessor& accessor, float time, void* out,
                                std::uint8_t interpolate) const = 0;
    virtual bool applyValueAtTime(const SAnimationAccessor& accessor, float time, void* target,
                                  const animation_track::CApplicatorInfo* info, std::uint8_t interpolate) const;
    virtual void getValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* out,
                                        std::int32_t* hint, std::uint8_t interpolate) const = 0;
    virtual bool applyValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* target,
                                          const animation_track::CApplicatorInfo* info, std::int32_t* hint,
                                          std::uint8_t interpolate) const;
    virtual bool applyValue(const void* value, void* target, const animation_track::CApplicatorInfo* info) const = 0;
    virtual std::uint32_t getTypeMask() const { return 0x39; }
};

} // namespace collada
} // namespace zanith
