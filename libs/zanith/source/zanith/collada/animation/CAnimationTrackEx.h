#pragma once

#include "zanith/collada/animation/IAnimationTrackEx.h"

namespace zanith {
namespace collada {

// The value description shared by every applier, and the evaluation of a
// channel at a time: the key search around the time, the interpolation
// decision, the accessor's cache, then the per-key operations of the class.
class CAnimationTrackEx : public IAnimationTrackEx
{
public:
    // Element size in bytes of a value type code (0 above 9).
    static constexpr std::uint32_t getElementSize(std::uint32_t valueType)
    {
        return valueType < 2 ? 1 : valueType < 4 ? 2 : valueType < 7 ? 4 : valueType < 10 ? 8 : 0;
    }

    // Constant so that static instances are ready before any other static
    // initialiser can select them.
    constexpr CAnimationTrackEx(std::uint32_t valueType, std::uint8_t componentCount)
        : m_valueType(valueType), m_componentCount(componentCount),
          m_valueSize(static_cast<std::uint8_t>(componentCount * getElementSize(valueType)))
    {
    }

    std::uint32_t getValueType() const { return m_valueType; }
    std::uint8_t getComponentCount() const { return m_componentCount; }

    void getValueAtTime(const SAnimationAccessor& accessor, float time, void* out,
                        std::uint8_t interpolate) const override;
    bool applyValueAtTime(const SAnimationAccessor& accessor, float time, void* target,
                          const animation_track::CApplicatorInfo* info, std::uint8_t interpolate) const override;
    void getValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* out, std::int32_t* hint,
                                std::uint8_t interpolate) const override;
    bool applyValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* target,
                                  const animation_track::CApplicatorInfo* info, std::int32_t* hint,
                                  std::uint8_t interpolate) const override;

    // Reads the target's current value (by default the target is the value's storage).
    virtual void getTargetValue(const void* target, void* out) const;
    // The second value of pair less the first, as an additive value; the pair is not written.
    virtual void getValueDifference(const void* pair, void* out) const;

    // The key search of one channel (its sampler record) at a time in
    // milliseconds, through the accessor's cache when it is on; with a hint the
    // search starts there. Answers false when the channel has no key (nothing
    // to evaluate); otherwise key is the key found and the result tells whether
    // key and key + 1 are to be interpolated by fraction.
    static bool findKey(const SAnimationAccessor& accessor, const res::SRecord& sampler, float time,
                        const std::int32_t* hint, std::uint32_t& key, float& fraction, bool& interpolate);

protected:
    std::uint32_t m_valueType;
    std::uint8_t m_componentCount;
    std::uint8_t m_valueSize;
};

} // namespace collada
} // namespace zanith
