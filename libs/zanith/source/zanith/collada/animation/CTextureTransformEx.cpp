/*
 * Reads, blends and applies texture transforms held as five floats, turning them into a matrix
 * only at the moment they are written to a material. Readers start from the animation's default
 * value and overwrite the components its channels drive, either at shared key indices or by
 * searching each channel's own keys. The get methods copy the five floats out, while the apply
 * methods pass the same result through one matrix builder into the material parameter. Blending
 * thus works on offsets, angles and scales, not on matrix elements.
 */
#include "zanith/collada/animation/CTextureTransformEx.h"

#include "zanith/collada/animation/CMaterialApplicatorInfo.h"
#include "zanith/collada/animation/CTrackKeys.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/video/material/CMaterial.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace zanith {
namespace collada {
namespace animation_track {

const CTextureTransformEx CTextureTransformEx::Instance;

namespace {

constexpr std::uint32_t FirstComponentType = 110;
constexpr std::uint32_t ComponentCount = 5;
// One degree in radians, as the transforms were authored against.
constexpr float DegreesToRadians = 0.017453313f;

// The order is offsetU, offsetV, rotation in degrees, scaleU, scaleV. Values cross the interface
// as raw bytes of this struct, so its size must stay equal to the 20 bytes that getValueSize
// reports.
struct SValue
{
    float v[ComponentCount];
};

// The channels of one animation: channel records and target records, both
// wholly inside the image, or none.
struct SChannels
{
    explicit SChannels(const res::SRecord& animation)
    {
        const std::int32_t n = animation.i32(12);
        // The upper bound keeps 0x20 * count within 32 bits; the 12-byte target records then fit
        // as well.
        if (n <= 0 || static_cast<std::uint32_t>(n) > 0xFFFFFFFFu / 0x20)
            return;
        const std::uint32_t count = static_cast<std::uint32_t>(n);
        records = animation.relative(8, 0x20 * count);
        targets = animation.relative(16, 12 * count);
        // The member count stays 0 unless both tables resolve, so loops over the channels need no
        // further check. The this-> is needed because the local count hides the member.
        if (records && targets)
            this->count = count;
    }
    res::SRecord record(std::uint32_t c) const { return records.advance(0x20 * c, 0x20); }
    // The component channel c drives, or -1.
    int component(std::uint32_t c) const
    {
        // The subtraction is unsigned, so one comparison covers both ends of the range: type 112
        // gives component 2, the rotation, while 109 wraps to a huge number and gives -1.
        const std::uint32_t type = targets.u32(12 * c + 4);
        return type - FirstComponentType < ComponentCount ? static_cast<int>(type - FirstComponentType) : -1;
    }

    std::uint32_t count = 0;
    res::SRecord records;
    res::SRecord targets;
};

SValue defaultValue(const SAnimationAccessor& accessor)
{
    SValue out;
    readDefaults(accessor, out.v, ComponentCount);
    return out;
}

// Reads the same key index from every channel that drives a component, so the index has to suit
// all of them, not just the first.
SValue keyValue(const SAnimationAccessor& accessor, int key)
{
    SValue out = defaultValue(accessor);
    const SChannels channels(accessor.animation);
    for (std::uint32_t c = 0; c < channels.count; ++c) {
        const int component = channels.component(c);
        if (component >= 0)
            out.v[component] = CTrackKeys(accessor, channels.record(c), EKeyType::Float, 1).get(key, 0);
    }
    return out;
}

SValue keyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t)
{
    const SValue a = keyValue(accessor, key);
    const SValue b = keyValue(accessor, nextKey);
    SValue out;
    // Plain linear mixing per component, with no wrap for the angle: halfway from 350 to 10
    // degrees is 180, not 0.
    for (std::uint32_t j = 0; j < ComponentCount; ++j)
        out.v[j] = a.v[j] + (b.v[j] - a.v[j]) * t;
    return out;
}

// Each channel searched over its own key times (through the accessor's cache
// when it is on); a channel without keys keeps its default component.
SValue perChannelValue(const SAnimationAccessor& accessor, float time, std::uint8_t interpolate)
{
    SValue out = defaultValue(accessor);
    const SChannels channels(accessor.animation);
    for (std::uint32_t c = 0; c < channels.count; ++c) {
        const res::SRecord record = channels.record(c);
        // Key, fraction and between are found anew for each channel, so channels with different
        // key times can sit at different keys for the same time.
        std::uint32_t key;
        float fraction = 0.f;
        bool between;
        if (!CAnimationTrackEx::findKey(accessor, record, time, nullptr, key, fraction, between))
            continue;
        const CTrackKeys keys(accessor, record, EKeyType::Float, 1);
        const int k = static_cast<int>(key);
        float value = keys.get(k, 0);
        // The following key is read only when the time lies between two keys and the low bit of
        // interpolate is set; otherwise the found key's value holds. With keys 10 and 30 and a
        // fraction of 0.25 the result is 15.
        if (between && (interpolate & 1))
            value = value + (keys.get(k + 1, 0) - value) * fraction;
        const int component = channels.component(c);
        if (component >= 0)
            out.v[component] = value;
    }
    return out;
}

// Starts from zero for every component and leaves the inputs as they are, so
// a single input of weight 1 blends to itself and a blend of two equal
// transforms keeps their scale.
SValue blend(const void* values, const float* weights, int count)
{
    // The weights are not normalised: two inputs of scale 1 weighted 0.5 and 0.25 give scale 0.75.
    // A count of 0 leaves everything zero, scale included, which is not the neutral transform.
    SValue out{};
    for (int i = 0; i < count; ++i) {
        SValue in;
        // The inputs lie back to back, 20 bytes each; copying them out places no alignment demand
        // on the caller's buffer.
        std::memcpy(in.v, static_cast<const unsigned char*>(values) + sizeof in.v * static_cast<std::size_t>(i),
                    sizeof in.v);
        for (std::uint32_t j = 0; j < ComponentCount; ++j)
            out.v[j] += in.v[j] * weights[i];
    }
    return out;
}

// Scale by (scaleU, scaleV) and rotation about the texture centre, the offset
// applied before the rotation.
core::CMatrix4 textureMatrix(const SValue& value)
{
    const float u = value.v[0], v = value.v[1], su = value.v[3], sv = value.v[4];
    const float angle = value.v[2] * DegreesToRadians;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Starting from zero means only the elements that can be non-zero are set below.
    core::CMatrix4 m(core::CMatrix4::EM4CONST_ZERO);
    // Elements 0, 4 and 8 are the factors of x, y and 1 for the new u, and 1, 5 and 9 those for
    // the new v. Scale acts last, along the fixed texture axes. A rotation of 90 degrees with
    // neutral offset and scale takes (1, 0.5) to (0.5, 1).
    m[0] = c * su;
    m[1] = s * sv;
    m[4] = -s * su;
    m[5] = c * sv;
    // Folds the move to the centre, the offset, the rotation, the scale and the move back into one
    // translation. The neutral transform gives 0.5 - 0.5 = 0 here, so the whole matrix is the
    // identity.
    m[8] = 0.5f + (c * (u - 0.5f) - s * (v - 0.5f)) * su;
    m[9] = 0.5f + (s * (u - 0.5f) + c * (v - 0.5f)) * sv;
    m[10] = 1.f;
    m[15] = 1.f;
    return m;
}

// Returns false without touching anything when target or info is null, otherwise whatever the
// material's setter answers.
bool applyMatrix(const SValue& value, void* target, const CApplicatorInfo* info)
{
    if (!target || !info)
        return false;
    // The type check exists only in builds with assertions; elsewhere the cast below relies on the
    // caller passing the right kind of info.
    assert(dynamic_cast<const CMaterialApplicatorInfo*>(info) && "texture transforms take a material applicator info");
    // Only the low 16 bits of the id select the parameter.
    const std::uint16_t id =
        static_cast<std::uint16_t>(static_cast<const CMaterialApplicatorInfo*>(info)->getParameterId() & 0xFFFFu);
    return static_cast<video::CMaterial*>(target)->setParameter(id, 0u, textureMatrix(value));
}

void textureTransformExWrite(const SValue& value, void* out)
{
    std::memcpy(out, value.v, sizeof value.v);
}

} // namespace

void CTextureTransformEx::getDefaultValue(void* out) const
{
    // Scale has to be 1 here, since a zero scale would collapse all coordinates onto the texture
    // centre.
    textureTransformExWrite(SValue{{0.f, 0.f, 0.f, 1.f, 1.f}}, out);
}

void CTextureTransformEx::getBlendedValue(const void* values, const float* weights, int count, void* out) const
{
    textureTransformExWrite(blend(values, weights, count), out);
}

void CTextureTransformEx::getAddedValue(const void* values, const float* weights, int count, void* out) const
{
    textureTransformExWrite(blend(values, weights, count), out);
}

bool CTextureTransformEx::applyBlendedValue(const void* values, const float* weights, int count, void* target,
                                            const CApplicatorInfo* info) const
{
    // Blends the five components first and builds one matrix from the sum, so the blended angle
    // still produces a proper rotation.
    return applyMatrix(blend(values, weights, count), target, info);
}

bool CTextureTransformEx::applyAddedValue(const void* values, const float* weights, int count, void* target,
                                          const CApplicatorInfo* info) const
{
    return applyMatrix(blend(values, weights, count), target, info);
}

void CTextureTransformEx::getKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t,
                                           void* out) const
{
    textureTransformExWrite(keyBasedValue(accessor, key, nextKey, t), out);
}

void CTextureTransformEx::getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const
{
    textureTransformExWrite(keyValue(accessor, key), out);
}

bool CTextureTransformEx::applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t,
                                             void* target, const CApplicatorInfo* info) const
{
    return applyMatrix(keyBasedValue(accessor, key, nextKey, t), target, info);
}

bool CTextureTransformEx::applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                                        const CApplicatorInfo* info) const
{
    return applyMatrix(keyValue(accessor, key), target, info);
}

void CTextureTransformEx::getValueAtTime(const SAnimationAccessor& accessor, float time, void* out,
                                         std::uint8_t interpolate) const
{
    // Without usable channels there is no channel 0 for the base class to search, so the default
    // is answered first. This also covers channel tables that could not be resolved.
    if (SChannels(accessor.animation).count == 0)
        textureTransformExWrite(defaultValue(accessor), out);
    else
        CAnimationTrackEx::getValueAtTime(accessor, time, out, interpolate);
}

bool CTextureTransformEx::applyValueAtTime(const SAnimationAccessor& accessor, float time, void* target,
                                           const CApplicatorInfo* info, std::uint8_t interpolate) const
{
    if (SChannels(accessor.animation).count == 0)
        return applyMatrix(defaultValue(accessor), target, info);
    return CAnimationTrackEx::applyValueAtTime(accessor, time, target, info, interpolate);
}

void CTextureTransformEx::getValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* out,
                                                 std::int32_t*, std::uint8_t interpolate) const
{
    // Unlike getValueAtTime, this does not impose one channel's key index on the others, so
    // results can differ when the channels' key times differ.
    textureTransformExWrite(perChannelValue(accessor, time, interpolate), out);
}

bool CTextureTransformEx::applyValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* target,
                                                   const CApplicatorInfo* info, std::int32_t*,
                                                   std::uint8_t interpolate) const
{
    return applyMatrix(perChannelValue(accessor, time, interpolate), target, info);
}

bool CTextureTransformEx::applyValue(const void* value, void* target, const CApplicatorInfo* info) const
{
    SValue v;
    // Copied rather than cast, because value is an untyped pointer to five packed floats.
    std::memcpy(v.v, value, sizeof v.v);
    return applyMatrix(v, target, info);
}

void CTextureTransformEx::getTargetValue(const void*, void*) const {}

} // namespace animation_track
} // namespace collada
} // namespace zanith
