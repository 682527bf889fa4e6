#pragma once

#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CTrackKeys.h"

namespace zanith {
namespace collada {
namespace animation_track {

// The appliers of a scene node's relative rotation: keys holding whole
// quaternions (x, y, z, w), or keys holding an angle about the axis stored once
// in the record's default value (Angle). Values are quaternions of four floats,
// passed to the node unnormalised.
template <bool Angle, EKeyType Keys>
class CSceneNodeQuaternionEx final : public CAnimationTrackEx
{
public:
    static const CSceneNodeQuaternionEx& getInstance();

    std::uint32_t getValueSize() const override { return m_valueSize; }
    void getDefaultValue(void* out) const override;
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    void getDeltaValue(const void*, int, void*) const override {}
    void getHandledDeltaValue(const void* samples, int sampleCount, std::uint8_t handling, void* out) const override;
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override;
    bool applyBlendedValue(const void* values, const float* weights, int count, void* target,
                           const CApplicatorInfo* info) const override;
    bool applyAddedValue(const void* values, const float* weights, int count, void* target,
                         const CApplicatorInfo* info) const override;
    void getKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t, void* out) const override;
    void getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const override;
    bool applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t, void* target,
                            const CApplicatorInfo* info) const override;
    bool applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                       const CApplicatorInfo* info) const override;
    bool applyValue(const void* value, void* target, const CApplicatorInfo* info) const override;
    std::uint32_t getTypeMask() const override { return 0x40; }
    void getTargetValue(const void* target, void* out) const override;
    void getValueDifference(const void* pair, void* out) const override;

private:
    CSceneNodeQuaternionEx() : CAnimationTrackEx(6, 4) {}
};

template <EKeyType K> using CSceneNodeQuaternionMixinEx = CSceneNodeQuaternionEx<false, K>;
template <EKeyType K> using CSceneNodeQuaternionAngleMixinEx = CSceneNodeQuaternionEx<true, K>;

// The applier of target kind 5 (quaternion keys) or 6-9 (angle keys) for a key type.
const IAnimationTrackEx* getSceneNodeQuaternionEx(std::uint32_t kind, EKeyType keys);

} // namespace animation_track
} // namespace collada
} // namespace zanith
