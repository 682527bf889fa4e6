#pragma once

#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CTrackKeys.h"

namespace zanith {
namespace collada {
namespace animation_track {

// Which node vector a position or scale applier drives.
struct SSceneNodePosition
{
    static constexpr std::uint32_t TypeMask = 0x07;
};
struct SSceneNodeScale
{
    static constexpr std::uint32_t TypeMask = 0x38;
};

// The appliers of a scene node's relative position or scale: a whole-vector
// track (Component -1) or a track of one component whose other two come from
// the record's default value. Either way the value is the whole vector, and
// writing it replaces all three components of the node's vector.
template <class Target, int Component, EKeyType Keys>
class CSceneNodeVectorEx final : public CAnimationTrackEx
{
public:
    static const CSceneNodeVectorEx& getInstance();

    std::uint32_t getValueSize() const override { return m_valueSize; }
    void getDefaultValue(void* out) const override;
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    void getDeltaValue(const void* samples, int sampleCount, void* out) const override;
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
    std::uint32_t getTypeMask() const override { return Target::TypeMask; }
    void getTargetValue(const void* target, void* out) const override;

private:
    CSceneNodeVectorEx() : CAnimationTrackEx(6, 3) {}
};

template <EKeyType K> using CSceneNodePositionEx = CSceneNodeVectorEx<SSceneNodePosition, -1, K>;
template <EKeyType K> using CSceneNodePositionXEx = CSceneNodeVectorEx<SSceneNodePosition, 0, K>;
template <EKeyType K> using CSceneNodePositionYEx = CSceneNodeVectorEx<SSceneNodePosition, 1, K>;
template <EKeyType K> using CSceneNodePositionZEx = CSceneNodeVectorEx<SSceneNodePosition, 2, K>;
template <EKeyType K> using CSceneNodeScaleEx = CSceneNodeVectorEx<SSceneNodeScale, -1, K>;
template <EKeyType K> using CSceneNodeScaleXEx = CSceneNodeVectorEx<SSceneNodeScale, 0, K>;
template <EKeyType K> using CSceneNodeScaleYEx = CSceneNodeVectorEx<SSceneNodeScale, 1, K>;
template <EKeyType K> using CSceneNodeScaleZEx = CSceneNodeVectorEx<SSceneNodeScale, 2, K>;

// The applier of target kinds 1-4 and 10-13 for a key type (nullptr for other kinds).
const IAnimationTrackEx* getSceneNodeVectorEx(std::uint32_t kind, EKeyType keys);

} // namespace animation_track
} // namespace collada
} // namespace zanith
