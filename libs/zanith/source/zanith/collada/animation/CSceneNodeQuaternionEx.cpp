/*
 * Turns rotation keys into quaternions of four packed floats, combines them and sets them on a
 * scene node. The apply methods first compute their value into a local array through the matching
 * get method and then pass it to applyValue, the one place that writes to the node. Blending is a
 * chain of slerps, while adding and taking differences are quaternion products, so the order of
 * the operands matters there. The appliers are shared constant instances, picked by target kind
 * and key type in the lookup at the end.
 */
#include "zanith/collada/animation/CSceneNodeQuaternionEx.h"

#include "zanith/core/quaternion.h"
#include "zanith/scene/ISceneNode.h"

#include <cmath>
#include <cstring>

namespace zanith {
namespace collada {
namespace animation_track {

namespace {

using core::quaternion;

// The index counts quaternions of 16 bytes. Copying bytes means the source need not be aligned for
// floats.
quaternion load(const void* values, int index)
{
    float v[4];
    std::memcpy(v, static_cast<const unsigned char*>(values) + 16 * index, 16);
    return quaternion(v[0], v[1], v[2], v[3]);
}

// Writes the components by name in x, y, z, w order, so the stored form does not depend on how the
// quaternion class lays out its members.
void store(const quaternion& q, void* out)
{
    const float v[4] = {q.X, q.Y, q.Z, q.W};
    std::memcpy(out, v, 16);
}

// This is the inverse only for a quaternion of unit length, which the difference methods below
// count on.
quaternion conj(const quaternion& q)
{
    return quaternion(-q.X, -q.Y, -q.Z, q.W);
}

// Hamilton product a·b.
quaternion mul(const quaternion& a, const quaternion& b)
{
    // The order matters: (1,0,0,0) times (0,1,0,0) gives (0,0,1,0), and the swapped product gives
    // (0,0,-1,0).
    return quaternion(a.W * b.X + a.X * b.W + a.Y * b.Z - a.Z * b.Y, a.W * b.Y - a.X * b.Z + a.Y * b.W + a.Z * b.X,
                      a.W * b.Z + a.X * b.Y - a.Y * b.X + a.Z * b.W, a.W * b.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z);
}

// The slerp that negates the first quaternion when the two lie in opposite halves.
quaternion slerpFlippingFirst(const quaternion& a, const quaternion& b, float t)
{
    quaternion r;
    r.slerp(a, b, t);
    return r;
}

// The angle is in radians and the axis must have unit length for a unit result. A quarter turn
// about (0,0,1) gives about (0, 0, 0.707, 0.707).
quaternion fromAngle(const float* axis, float angle)
{
    const float h = angle * 0.5f;
    const float s = std::sin(h);
    return quaternion(axis[0] * s, axis[1] * s, axis[2] * s, std::cos(h));
}

// q raised to the power w, for the additive combination.
quaternion power(const quaternion& q, float w)
{
    const float len = std::sqrt(q.X * q.X + q.Y * q.Y + q.Z * q.Z);
    // Without a vector part there is no axis to divide out, and acos is undefined for a W outside
    // -1 to 1. Both cases give the identity.
    if (len <= 1e-6f || q.W > 1.f || q.W < -1.f)
        return quaternion(0, 0, 0, 1);
    // Scales the half angle and keeps the axis. A 90 degree turn has W = 0.707 and a half angle of
    // 0.785; with w = 0.5 that becomes 0.393, which is a 45 degree turn.
    const float phi = w * std::acos(q.W);
    const float s = std::sin(phi);
    return quaternion(q.X / len * s, q.Y / len * s, q.Z / len * s, std::cos(phi));
}

} // namespace

template <bool Angle, EKeyType Keys>
const CSceneNodeQuaternionEx<Angle, Keys>& CSceneNodeQuaternionEx<Angle, Keys>::getInstance()
{
    // Built on the first call and kept until the program ends, so callers share it and must not
    // delete it.
    static const CSceneNodeQuaternionEx s_Instance;
    return s_Instance;
}

template <bool Angle, EKeyType Keys>
void CSceneNodeQuaternionEx<Angle, Keys>::getDefaultValue(void* out) const
{
    store(quaternion(0, 0, 0, 1), out);
}

template <bool Angle, EKeyType Keys>
void CSceneNodeQuaternionEx<Angle, Keys>::getBlendedValue(const void* values, const float* weights, int count,
                                                          void* out) const
{
    // No value to blend is the identity rather than a read of a value that is not there.
    if (count <= 0) {
        getDefaultValue(out);
        return;
    }
    quaternion acc = load(values, 0);
    float sum = weights[0];
    for (int i = 1; i < count; ++i) {
        // Each step slerps by the new weight's share of the sum so far. Weights 1, 1, 2 use the
        // fractions 1/2 and 2/4, which leaves shares of 1/4, 1/4 and 1/2. The weights need not sum
        // to 1, but the running sum must not be zero when it divides. A single value is returned
        // as it is.
        sum = sum + weights[i];
        acc = slerpFlippingFirst(acc, load(values, i), weights[i] / sum);
    }
    store(acc, out);
}

template <bool Angle, EKeyType Keys>
void CSceneNodeQuaternionEx<Angle, Keys>::getAddedValue(const void* values, const float* weights, int count,
                                                        void* out) const
{
    quaternion r(0, 0, 0, 1);
    for (int i = 0; i < count; ++i) {
        const quaternion q = load(values, i);
        // Later values are multiplied on the right, so their order affects the result. A weight of
        // exactly 1 uses the value unchanged and avoids the rounding of acos and sin. With a count
        // of zero the identity remains.
        r = mul(r, weights[i] == 1.f ? q : power(q, weights[i]));
    }
    store(r, out);
}

template <bool Angle, EKeyType Keys>
void CSceneNodeQuaternionEx<Angle, Keys>::getHandledDeltaValue(const void* samples, int sampleCount, std::uint8_t,
                                                               void* out) const
{
    // For unit samples this is the rotation that, multiplied by sample 1, gives sample 0 again;
    // equal samples give the identity. A count of 4 appends the difference of samples 2 and 3 on
    // the right. The handling bits are ignored.
    quaternion r = mul(load(samples, 0), conj(load(samples, 1)));
    if (sampleCount == 4)
        r = mul(mul(r, load(samples, 2)), conj(load(samples, 3)));
    store(r, out);
}

template <bool Angle, EKeyType Keys>
bool CSceneNodeQuaternionEx<Angle, Keys>::applyBlendedValue(const void* values, const float* weights, int count,
                                                            void* target, const CApplicatorInfo* info) const
{
    float v[4];
    getBlendedValue(values, weights, count, v);
    return applyValue(v, target, info);
}

template <bool Angle, EKeyType Keys>
bool CSceneNodeQuaternionEx<Angle, Keys>::applyAddedValue(const void* values, const float* weights, int count,
                                                          void* target, const CApplicatorInfo* info) const
{
    float v[4];
    getAddedValue(values, weights, count, v);
    return applyValue(v, target, info);
}

template <bool Angle, EKeyType Keys>
void CSceneNodeQuaternionEx<Angle, Keys>::getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const
{
    if (Angle) {
        const CTrackKeys keys(accessor, Keys, 1);
        float axis[3];
        // The keys hold just the angle, so the axis is read from the first three floats of the
        // record's default value.
        readDefaults(accessor, axis, 3);
        store(fromAngle(axis, keys.get(key, 0)), out);
    } else {
        const CTrackKeys keys(accessor, Keys, 4);
        store(quaternion(keys.get(key, 0), keys.get(key, 1), keys.get(key, 2), keys.get(key, 3)), out);
    }
}

template <bool Angle, EKeyType Keys>
void CSceneNodeQuaternionEx<Angle, Keys>::getKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey,
                                                           float t, void* out) const
{
    if (Angle) {
        const CTrackKeys keys(accessor, Keys, 1);
        float axis[3];
        readDefaults(accessor, axis, 3);
        const float a = keys.get(key, 0);
        const float b = keys.get(nextKey, 0);
        // The angles are interpolated as plain numbers, so whole turns survive: from 0 to 6.28 the
        // midpoint is 3.14, where a slerp between the two end quaternions would see almost no
        // movement.
        store(fromAngle(axis, a + (b - a) * t), out);
    } else {
        const CTrackKeys keys(accessor, Keys, 4);
        const quaternion a(keys.get(key, 0), keys.get(key, 1), keys.get(key, 2), keys.get(key, 3));
        const quaternion b(keys.get(nextKey, 0), keys.get(nextKey, 1), keys.get(nextKey, 2), keys.get(nextKey, 3));
        store(slerpFlippingFirst(a, b, t), out);
    }
}

template <bool Angle, EKeyType Keys>
bool CSceneNodeQuaternionEx<Angle, Keys>::applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey,
                                                             float t, void* target, const CApplicatorInfo* info) const
{
    float v[4];
    getKeyBasedValue(accessor, key, nextKey, t, v);
    return applyValue(v, target, info);
}

template <bool Angle, EKeyType Keys>
bool CSceneNodeQuaternionEx<Angle, Keys>::applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                                                        const CApplicatorInfo* info) const
{
    float v[4];
    getKeyValue(accessor, key, v);
    return applyValue(v, target, info);
}

template <bool Angle, EKeyType Keys>
bool CSceneNodeQuaternionEx<Angle, Keys>::applyValue(const void* value, void* target, const CApplicatorInfo*) const
{
    // The target pointer is cast without a check, so callers must pass a scene node.
    static_cast<scene::ISceneNode*>(target)->setRotation(load(value, 0));
    return true;
}

template <bool Angle, EKeyType Keys>
void CSceneNodeQuaternionEx<Angle, Keys>::getTargetValue(const void* target, void* out) const
{
    store(static_cast<const scene::ISceneNode*>(target)->getRotation(), out);
}

template <bool Angle, EKeyType Keys>
void CSceneNodeQuaternionEx<Angle, Keys>::getValueDifference(const void* pair, void* out) const
{
    // Computed on copies: the caller's pair is left as it was.
    const quaternion q0 = load(pair, 0);
    const quaternion q1 = load(pair, 1);
    // For unit inputs, q0 times d gives q1. Here the conjugate stands on the left, unlike in
    // getHandledDeltaValue, so the two kinds of difference are not interchangeable.
    const quaternion d = mul(conj(q0), q1);
    if (d.W >= 0.f) {
        store(d, out);
        return;
    }
    const float w2 = d.W * d.W;
    // W close to -1 is a full turn, which leaves the orientation unchanged. The division below
    // would have a divisor near zero, so the identity is returned instead.
    if (std::fabs(1.f - w2) <= 1e-6f) {
        getDefaultValue(out);
        return;
    }
    // Picks the representation of the same rotation that has a positive W. For W = -0.5, acos
    // gives 2.094 and the angle becomes -1.047; k is then -1 and the new W is 0.5, so the whole
    // quaternion is negated.
    const float angle = std::acos(d.W) - 3.14159265f;
    const float k = std::sin(angle) / std::sqrt(1.f - w2);
    store(quaternion(d.X * k, d.Y * k, d.Z * k, std::cos(angle)), out);
}

// The member definitions are in this source file, so each combination used elsewhere has to be
// instantiated here to link.
template class CSceneNodeQuaternionEx<false, EKeyType::Float>;
template class CSceneNodeQuaternionEx<false, EKeyType::Short>;
template class CSceneNodeQuaternionEx<false, EKeyType::Char>;
template class CSceneNodeQuaternionEx<true, EKeyType::Float>;
template class CSceneNodeQuaternionEx<true, EKeyType::Short>;
template class CSceneNodeQuaternionEx<true, EKeyType::Char>;

const IAnimationTrackEx* getSceneNodeQuaternionEx(std::uint32_t kind, EKeyType keys)
{
    if (kind == 5) {
        switch (keys) {
        case EKeyType::Float: return &CSceneNodeQuaternionEx<false, EKeyType::Float>::getInstance();
        case EKeyType::Short: return &CSceneNodeQuaternionEx<false, EKeyType::Short>::getInstance();
        default: return &CSceneNodeQuaternionEx<false, EKeyType::Char>::getInstance();
        }
    }
    // These four kinds share one applier per key type, because the axis comes from the record and
    // not from the kind. A key type other than Float or Short is handled as Char.
    if (kind >= 6 && kind <= 9) {
        switch (keys) {
        case EKeyType::Float: return &CSceneNodeQuaternionEx<true, EKeyType::Float>::getInstance();
        case EKeyType::Short: return &CSceneNodeQuaternionEx<true, EKeyType::Short>::getInstance();
        default: return &CSceneNodeQuaternionEx<true, EKeyType::Char>::getInstance();
        }
    }
    return nullptr;
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
