#pragma once

#include "zanith/collada/animation/CAnimationTrackEx.h"

namespace zanith {
namespace collada {
namespace animation_track {

// A scene node's visibility. The target is a scene::ISceneNode*; values are
// one 32-bit integer, 1 visible and 0 hidden. A stored key counts as visible
// when it is at least 1.0; keys are never interpolated. Plain blends hide the
// node when any weighted input hides it, additive blends show it when any
// weighted input shows it.
class CVisibilityEx final : public CAnimationTrackEx
{
public:
    static const CVisibilityEx s_Instance;

    std::uint32_t getValueSize() const override { return 4; }
    void getDefaultValue(void* out) const override;
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override;
    bool applyBlendedValue(const void* values, const float* weights, int count, void* target,
                           const CApplicatorInfo* info) const override;
    bool applyAddedValue(const void* values, const float* weights, int count, void* target,
                         const CApplicatorInfo* info) const override;
    // Reads key only: visibility steps from key to key.
    void getKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t,
                          void* out) const override;
    void getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const override;
    bool applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t, void* target,
                            const CApplicatorInfo* info) const override;
    bool applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                       const CApplicatorInfo* info) const override;
    // Shows the node when the value's low byte is non-zero.
    bool applyValue(const void* value, void* target, const CApplicatorInfo* info) const override;
    // 1 when the node and all its parents are visible, else 0, as a whole value.
    void getTargetValue(const void* target, void* out) const override;

private:
    constexpr CVisibilityEx() : CAnimationTrackEx(4, 1) {}
};

} // namespace animation_track
} // namespace collada
} // namespace zanith
