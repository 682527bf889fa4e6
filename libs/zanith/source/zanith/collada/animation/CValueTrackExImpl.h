/*
 * Turns stored keys or caller-supplied samples into values of N elements and hands them back as
 * raw bytes or to Target::write. Key reads go through keyValue, which fills a whole value from one
 * key, and keyBased, which interpolates two of them; blends and adds go through weightedSum. The
 * get and apply forms share these steps and differ only in where the result goes. Values are
 * worked on in local arrays, and the helpers in valuetrack hide whether an element is a float or
 * an 8-bit channel.
 */
#pragma once

// The definitions of CValueTrackEx, included by the files that instantiate
// its families.

#include "zanith/collada/animation/CTrackKeys.h"
#include "zanith/collada/animation/CValueTrackEx.h"
#include "zanith/collada/animation/to8.h"

#include <cstring>

namespace zanith {
namespace collada {
namespace animation_track {

namespace valuetrack {

// The index counts whole values, not elements: index 2 of a three-float value starts at byte 24.
// Copying bytes asks no alignment of the caller's buffer.
template <class E, int N>
void load(const void* values, int index, E* out)
{
    std::memcpy(out, static_cast<const unsigned char*>(values) + sizeof(E) * N * index, sizeof(E) * N);
}

template <class E, int N>
void store(const E* value, void* out)
{
    std::memcpy(out, value, sizeof(E) * N);
}

// With these overloads one piece of float arithmetic serves both element types; assign brings the
// result back to E, for channels through to8.
inline float element(float v) { return v; }
inline float element(std::uint8_t v) { return static_cast<float>(v); }
inline void assign(float& out, float v) { out = v; }
inline void assign(std::uint8_t& out, float v) { out = to8(v); }

// Count 1: the value itself; otherwise the weighted sum from zero (channels
// saturated).
template <class E, int N>
void weightedSum(const void* values, const float* weights, int count, E* out)
{
    // A single value is copied exactly and its weight is not read, so a weight of 0.5 does not
    // halve it.
    if (count == 1) {
        load<E, N>(values, 0, out);
        return;
    }
    // Summing in float keeps channels from being rounded or saturated before the last value is in.
    // Weights are not normalised: 10 and 20 with weights 0.25 and 0.75 give 17.5, with weights 1
    // and 1 they give 30. A count of 0 leaves the sums at zero.
    float sum[N] = {};
    for (int i = 0; i < count; ++i) {
        E v[N];
        load<E, N>(values, i, v);
        for (int c = 0; c < N; ++c)
            sum[c] += weights[i] * element(v[c]);
    }
    for (int c = 0; c < N; ++c)
        assign(out[c], sum[c]);
}

// Channel differences wrap modulo 256; float differences are plain.
inline float difference(float a, float b) { return a - b; }
// 10 - 20 gives 246, and adding 246 to 20 with the matching sum wraps back to 10, so a negative
// channel delta survives in 8 bits.
inline std::uint8_t difference(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a - b); }
inline float sum(float a, float b) { return a + b; }
inline std::uint8_t sum(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + b); }

template <class E>
E keyElement(const CTrackKeys& keys, int key, std::uint32_t stored);
// A full specialisation is not implicitly inline, so without the keyword each including file would
// define it again and the link would fail.
template <>
inline float keyElement<float>(const CTrackKeys& keys, int key, std::uint32_t stored)
{
    return keys.get(key, stored);
}
// Channels are read raw, bypassing the key type, scale and bias that get uses.
template <>
inline std::uint8_t keyElement<std::uint8_t>(const CTrackKeys& keys, int key, std::uint32_t stored)
{
    return keys.getChannel(key, stored);
}

// The whole default value of a component track: floats, or channels for
// colours.
inline void readDefaultValue(const SAnimationAccessor& accessor, float* out, int n)
{
    readDefaults(accessor, out, static_cast<std::uint32_t>(n));
}
inline void readDefaultValue(const SAnimationAccessor& accessor, std::uint8_t* out, int n)
{
    // Channel defaults are packed one byte each, so the record spans n bytes where the float
    // overload needs 4 * n.
    const res::SRecord values = accessor.animation.relative(24, 12).relative(8, static_cast<std::uint32_t>(n));
    for (int c = 0; c < n; ++c)
        out[c] = values.u8(static_cast<std::uint32_t>(c));
}

} // namespace valuetrack

template <class E, int N, int Component, class Target>
const CValueTrackEx<E, N, Component, Target>& CValueTrackEx<E, N, Component, Target>::getInstance()
{
    // Each combination of template arguments has its own instance, built on the first call.
    static const CValueTrackEx s_Instance;
    return s_Instance;
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::getDefaultValue(void* out) const
{
    // Zero in every element, not the default stored with the animation, which keyValue reads for
    // component tracks.
    std::memset(out, 0, sizeof(E) * N);
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::getBlendedValue(const void* values, const float* weights, int count,
                                                             void* out) const
{
    // The result is complete before out is written, so out may be the same storage as values.
    E v[N];
    valuetrack::weightedSum<E, N>(values, weights, count, v);
    valuetrack::store<E, N>(v, out);
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::getAddedValue(const void* values, const float* weights, int count,
                                                           void* out) const
{
    // Since the weighted sum does not normalise, adding and blending are the same operation here.
    getBlendedValue(values, weights, count, out);
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::getDeltaValue(const void* samples, int sampleCount, void* out) const
{
    E v[4][N];
    // Any count but 4 reads exactly two samples, so the caller must supply at least two. Four
    // samples give two differences added together: 5, 3, 9, 8 becomes (5 - 3) + (9 - 8) = 3.
    const int used = sampleCount == 4 ? 4 : 2;
    for (int i = 0; i < used; ++i)
        valuetrack::load<E, N>(samples, i, v[i]);
    E d[N];
    for (int c = 0; c < N; ++c) {
        d[c] = valuetrack::difference(v[0][c], v[1][c]);
        if (used == 4)
            d[c] = valuetrack::sum(d[c], valuetrack::difference(v[2][c], v[3][c]));
    }
    valuetrack::store<E, N>(d, out);
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::getHandledDeltaValue(const void* samples, int sampleCount,
                                                                  std::uint8_t handling, void* out) const
{
    // Here any count but 2 reads four samples, the reverse of the fallback in getDeltaValue.
    const bool two = sampleCount == 2;
    E v[4][N];
    for (int i = 0; i < (two ? 2 : 4); ++i)
        valuetrack::load<E, N>(samples, i, v[i]);
    E d[N];
    // Elements with code 2 or 3 keep what out already holds, so out must contain a valid value on
    // entry.
    valuetrack::load<E, N>(out, 0, d);
    using valuetrack::difference;
    using valuetrack::sum;
    for (int c = 0; c < N; ++c) {
        // Two bits per element, lowest first: handling 0x24 gives elements 0 to 3 the codes 0, 1,
        // 2, 0. Code 0 takes a sample as it is, code 1 takes the delta. The byte has room for four
        // elements, so a fifth gets a fixed code.
        const unsigned code = c < 4 ? (handling >> (2 * c)) & 3u : (Target::LastAsCodeZero ? 0u : 2u);
        if (code == 0)
            d[c] = two ? v[0][c] : v[2][c];
        else if (code == 1) {
            // Both four-sample orders compute v0 - v1 + v2 - v3, and for channels they agree
            // exactly because of the wrap. For floats the order decides the rounding, so the two
            // branches are not interchangeable.
            if (two)
                d[c] = difference(v[0][c], v[1][c]);
            else if (Target::ScalarDeltaOrder)
                d[c] = difference(sum(difference(v[2][c], v[1][c]), v[0][c]), v[3][c]);
            else
                d[c] = difference(difference(sum(v[2][c], v[0][c]), v[1][c]), v[3][c]);
        }
    }
    valuetrack::store<E, N>(d, out);
}

template <class E, int N, int Component, class Target>
bool CValueTrackEx<E, N, Component, Target>::applyBlendedValue(const void* values, const float* weights, int count,
                                                               void* target, const CApplicatorInfo* info) const
{
    E v[N];
    valuetrack::weightedSum<E, N>(values, weights, count, v);
    return Target::write(v, target, info);
}

template <class E, int N, int Component, class Target>
bool CValueTrackEx<E, N, Component, Target>::applyAddedValue(const void* values, const float* weights, int count,
                                                             void* target, const CApplicatorInfo* info) const
{
    return applyBlendedValue(values, weights, count, target, info);
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::keyValue(const SAnimationAccessor& accessor, int key, E* out) const
{
    // The Float type also suits channels: it skips the quantisation record, and getChannel does
    // not look at the type.
    const CTrackKeys keys(accessor, EKeyType::Float, Component < 0 ? N : 1);
    if (Component < 0) {
        for (int c = 0; c < N; ++c)
            out[c] = valuetrack::keyElement<E>(keys, key, static_cast<std::uint32_t>(c));
        return;
    }
    // The defaults fill every element first, so the animated one must be written after them. Such
    // a key stores a single element, hence stored index 0 whatever Component is.
    valuetrack::readDefaultValue(accessor, out, N);
    out[Component] = valuetrack::keyElement<E>(keys, key, 0);
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::keyBased(const SAnimationAccessor& accessor, int key, int nextKey,
                                                      float t, E* out) const
{
    using valuetrack::element;
    E a[N], b[N];
    keyValue(accessor, key, a);
    keyValue(accessor, nextKey, b);
    // Whole values use the two-weight form: 10 and 20 at t 0.25 give 7.5 + 5 = 12.5. The single
    // component adds a scaled step, taken in float so that a falling channel does not wrap: 200 to
    // 100 at t 0.5 gives 200 - 50 = 150. Nothing clamps t, so a value outside 0 to 1 extrapolates.
    for (int c = 0; c < N; ++c) {
        if (Component < 0)
            valuetrack::assign(out[c], (1.f - t) * element(a[c]) + t * element(b[c]));
        else if (c == Component)
            // For channels the step is a whole number, as a signed difference.
            valuetrack::assign(out[c], element(a[c]) + (element(b[c]) - element(a[c])) * t);
        else
            out[c] = a[c]; // a default value
    }
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::getKeyBasedValue(const SAnimationAccessor& accessor, int key,
                                                              int nextKey, float t, void* out) const
{
    E v[N];
    keyBased(accessor, key, nextKey, t, v);
    valuetrack::store<E, N>(v, out);
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const
{
    E v[N];
    keyValue(accessor, key, v);
    valuetrack::store<E, N>(v, out);
}

template <class E, int N, int Component, class Target>
bool CValueTrackEx<E, N, Component, Target>::applyKeyBasedValue(const SAnimationAccessor& accessor, int key,
                                                                int nextKey, float t, void* target,
                                                                const CApplicatorInfo* info) const
{
    // The same interpolation as getKeyBasedValue, with the result passed to Target::write, whose
    // answer is returned unchanged.
    E v[N];
    keyBased(accessor, key, nextKey, t, v);
    return Target::write(v, target, info);
}

template <class E, int N, int Component, class Target>
bool CValueTrackEx<E, N, Component, Target>::applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                                                           const CApplicatorInfo* info) const
{
    E v[N];
    keyValue(accessor, key, v);
    return Target::write(v, target, info);
}

template <class E, int N, int Component, class Target>
bool CValueTrackEx<E, N, Component, Target>::applyValue(const void* value, void* target,
                                                        const CApplicatorInfo* info) const
{
    E v[N];
    valuetrack::load<E, N>(value, 0, v);
    return Target::write(v, target, info);
}

template <class E, int N, int Component, class Target>
void CValueTrackEx<E, N, Component, Target>::getTargetValue(const void* target, void* out) const
{
    // Left uninitialised until read fills it, so the store must stay conditional on read returning
    // true.
    E v[N];
    if (Target::read(target, v))
        valuetrack::store<E, N>(v, out);
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
