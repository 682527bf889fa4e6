#pragma once

#include "zanith/collada/animation/CAnimationTrackEx.h"

#include <cstdint>
#include <type_traits>

namespace zanith {
namespace collada {
namespace animation_track {

// The appliers whose values are N floats or N 8-bit channels and follow the
// generic rules of interpolation, blending, deltas and differences: camera
// and light values, emitter parameters and material parameters. Component is
// -1 when every key holds the whole value, or the one element a key holds
// (the others then come from the record's default value). Target writes the
// value into the target and reads it back:
//   static bool write(const E* value, void* target, const CApplicatorInfo* info);
//   static bool read(const void* target, E* out);  // false: the output is left as it was
//   static constexpr bool ScalarDeltaOrder;  // four-sample handled delta as V2 - V1 + V0 - V3
//   static constexpr bool LastAsCodeZero;    // the element past the fourth takes code 0
template <class E, int N, int Component, class Target>
class CValueTrackEx final : public CAnimationTrackEx
{
    static_assert(std::is_same<E, float>::value || std::is_same<E, std::uint8_t>::value, "floats or 8-bit channels");
    static_assert(N >= 1 && N <= 5 && Component < N, "a value of one to five elements");

public:
    static const CValueTrackEx& getInstance();

    std::uint32_t getValueSize() const override { return N * sizeof(E); }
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
    void getTargetValue(const void* target, void* out) const override;

private:
    CValueTrackEx() : CAnimationTrackEx(std::is_same<E, float>::value ? 6 : 0, N) {}

    void keyBased(const SAnimationAccessor& accessor, int key, int nextKey, float t, E* out) const;
    void keyValue(const SAnimationAccessor& accessor, int key, E* out) const;
};

} // namespace animation_track
} // namespace collada
} // namespace zanith
