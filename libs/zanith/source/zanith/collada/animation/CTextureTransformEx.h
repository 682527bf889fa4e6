#pragma once

#include "zanith/collada/animation/CAnimationTrackEx.h"

namespace zanith {
namespace collada {
namespace animation_track {

// A texture transform assembled from up to five channels of one animation and
// written as a matrix into a material parameter. Values are five floats:
// offsetU, offsetV, rotation in degrees, scaleU, scaleV. Each channel's target
// type names the component it drives (110 to 114; the later of two channels
// naming one component wins; other types drive nothing); components no
// channel drives keep the animation's default value. The target is a
// video::CMaterial*, the info a CMaterialApplicatorInfo whose id names a 4×4
// matrix parameter (array index 0); a parameter the material refuses keeps
// its value.
class CTextureTransformEx final : public CAnimationTrackEx
{
public:
    static const CTextureTransformEx Instance;

    std::uint32_t getValueSize() const override { return 20; }
    // The neutral transform (0, 0, 0, 1, 1).
    void getDefaultValue(void* out) const override;
    // Plain and additive blends are the weighted sums of the inputs, which are
    // left as they are.
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override;
    bool applyBlendedValue(const void* values, const float* weights, int count, void* target,
                           const CApplicatorInfo* info) const override;
    bool applyAddedValue(const void* values, const float* weights, int count, void* target,
                         const CApplicatorInfo* info) const override;
    // Every channel read at the same key indices.
    void getKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t,
                          void* out) const override;
    void getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const override;
    bool applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t, void* target,
                            const CApplicatorInfo* info) const override;
    bool applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                       const CApplicatorInfo* info) const override;
    // Searches channel 0's keys and reads every channel there; an animation
    // without channels gives its default value.
    void getValueAtTime(const SAnimationAccessor& accessor, float time, void* out,
                        std::uint8_t interpolate) const override;
    bool applyValueAtTime(const SAnimationAccessor& accessor, float time, void* target,
                          const CApplicatorInfo* info, std::uint8_t interpolate) const override;
    // Searches every channel over its own keys; the hint is neither read nor written.
    void getValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* out, std::int32_t* hint,
                                std::uint8_t interpolate) const override;
    bool applyValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* target,
                                  const CApplicatorInfo* info, std::int32_t* hint,
                                  std::uint8_t interpolate) const override;
    bool applyValue(const void* value, void* target, const CApplicatorInfo* info) const override;
    // A material's matrix is not read back: out is left as it was.
    void getTargetValue(const void* target, void* out) const override;

private:
    constexpr CTextureTransformEx() : CAnimationTrackEx(6, 5) {}
};

} // namespace animation_track
} // namespace collada
} // namespace zanith
