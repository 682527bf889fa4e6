/*
 * Supplies the animation track for channels whose value is one 32-bit float. The public methods
 * come in two forms, one writing to an output slot and one writing to an animated target, and both
 * go through the same small helpers for weighted sums, key interpolation and the guarded four-byte
 * write. The object carries no data of its own here, so one constant instance can serve any number
 * of tracks.
 */
#include "zanith/collada/animation/CFloatEx.h"

#include "zanith/collada/animation/CTrackKeys.h"

#include <cstring>

namespace zanith {
namespace collada {
namespace animation_track {

// The constructor is constexpr, so the instance is set up before dynamic initialisation and other
// static objects may use it.
const CFloatEx CFloatEx::s_Instance;

namespace {

// The weights are used as given and not normalised: values 2 and 4 with weights 0.5 and 0.25 give
// 2. A count of zero gives 0.
float weightedSum(const void* values, const float* weights, int count)
{
    float sum = 0.f;
    for (int i = 0; i < count; ++i) {
        float v;
        // The values arrive as untyped bytes, so they are copied out and need not be aligned for
        // float.
        std::memcpy(&v, static_cast<const unsigned char*>(values) + 4 * static_cast<std::size_t>(i), 4);
        sum += weights[i] * v;
    }
    return sum;
}

// A null target is reported as false, which the apply methods pass on and the get methods ignore.
bool writeFloat(float value, void* target)
{
    if (!target)
        return false;
    std::memcpy(target, &value, 4);
    return true;
}

// Linear between the two keys, without clamping t: keys 2 and 6 at t 0.25 give 3.
float keyBased(const SAnimationAccessor& accessor, int key, int nextKey, float t)
{
    const CTrackKeys keys(accessor, EKeyType::Float, 1);
    const float a = keys.get(key, 0);
    const float b = keys.get(nextKey, 0);
    return a + (b - a) * t;
}

} // namespace

void CFloatEx::getDefaultValue(void* out) const
{
    writeFloat(0.f, out);
}

void CFloatEx::getBlendedValue(const void* values, const float* weights, int count, void* out) const
{
    writeFloat(weightedSum(values, weights, count), out);
}

void CFloatEx::getAddedValue(const void* values, const float* weights, int count, void* out) const
{
    writeFloat(weightedSum(values, weights, count), out);
}

bool CFloatEx::applyBlendedValue(const void* values, const float* weights, int count, void* target,
                                 const CApplicatorInfo*) const
{
    return writeFloat(weightedSum(values, weights, count), target);
}

bool CFloatEx::applyAddedValue(const void* values, const float* weights, int count, void* target,
                               const CApplicatorInfo*) const
{
    return writeFloat(weightedSum(values, weights, count), target);
}

void CFloatEx::getKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t, void* out) const
{
    writeFloat(keyBased(accessor, key, nextKey, t), out);
}

void CFloatEx::getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const
{
    writeFloat(CTrackKeys(accessor, EKeyType::Float, 1).get(key, 0), out);
}

bool CFloatEx::applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t, void* target,
                                  const CApplicatorInfo*) const
{
    return writeFloat(keyBased(accessor, key, nextKey, t), target);
}

bool CFloatEx::applyKeyValue(const SAnimationAccessor& accessor, int key, void* target, const CApplicatorInfo*) const
{
    return writeFloat(CTrackKeys(accessor, EKeyType::Float, 1).get(key, 0), target);
}

// Only the target may be null; value must point to four readable bytes.
bool CFloatEx::applyValue(const void* value, void* target, const CApplicatorInfo*) const
{
    if (!target)
        return false;
    std::memcpy(target, value, 4);
    return true;
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
