#pragma once

#include "zanith/collada/animation/CAnimationTrackEx.h"

namespace zanith {
namespace collada {
namespace animation_track {

// A single float written into a float of the target (particle-system
// parameters and the other float channels). Values are one 32-bit float;
// blends are weighted sums.
class CFloatEx : public CAnimationTrackEx
{
public:
    static const CFloatEx s_Instance;

    std::uint32_t getValueSize() const override { return 4; }
    void getDefaultValue(void* out) const override;
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override;
    bool applyBlendedValue(const void* values, const float* weights, int count, void* target,
                           const CApplicatorInfo* info) const override;
    // Additive blending writes the weighted sum too: a float channel added
    // over others takes the sum of what it is given.
    bool applyAddedValue(const void* values, const float* weights, int count, void* target,
                         const CApplicatorInfo* info) const override;
    void getKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t,
                          void* out) const override;
    void getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const override;
    bool applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t, void* target,
                            const CApplicatorInfo* info) const override;
    bool applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                       const CApplicatorInfo* info) const override;
    bool applyValue(const void* value, void* target, const CApplicatorInfo* info) const override;

protected:
    constexpr CFloatEx() : CAnimationTrackEx(6, 1) {}
};

} // namespace animation_track
} // namespace collada
} // namespace zanith
