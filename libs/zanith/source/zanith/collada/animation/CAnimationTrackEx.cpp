/*
 * Evaluates an animation channel at a time in milliseconds, and supplies the do-nothing defaults
 * of the track interface. The four at-time methods share one path: findKey turns the time into a
 * key, a fraction and a decision to interpolate, then a per-key get or apply operation produces
 * the value. The get variants write a plain value, while the apply variants also report success.
 * State between calls lives outside the track, in the accessor's cookie or the caller's hint, so
 * the track objects themselves are not modified.
 */
#include "zanith/collada/animation/CAnimationTrackEx.h"

#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/collada/animation/SKeyTimes.h"

#include <cmath>
#include <cstring>

namespace zanith {
namespace collada {

void IAnimationTrackEx::getDeltaValue(const void*, int, void*) const {}
void IAnimationTrackEx::getHandledDeltaValue(const void*, int, std::uint8_t, void*) const {}
// False tells the caller that nothing was written to the target; the added variant and the two
// at-time defaults answer the same way.
bool IAnimationTrackEx::applyBlendedValue(const void*, const float*, int, void*,
                                          const animation_track::CApplicatorInfo*) const
{
    return false;
}
bool IAnimationTrackEx::applyAddedValue(const void*, const float*, int, void*,
                                        const animation_track::CApplicatorInfo*) const
{
    return false;
}
void IAnimationTrackEx::reservedHook() const {}
// By default the target is the value's own storage, so the value is read straight into it and the
// applicator info is ignored. A class whose target is something else has to override this and
// applyKeyValue.
bool IAnimationTrackEx::applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int nextKey, float t,
                                           void* target, const animation_track::CApplicatorInfo*) const
{
    getKeyBasedValue(accessor, key, nextKey, t, target);
    return true;
}
bool IAnimationTrackEx::applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                                      const animation_track::CApplicatorInfo*) const
{
    getKeyValue(accessor, key, target);
    return true;
}
bool IAnimationTrackEx::applyValueAtTime(const SAnimationAccessor&, float, void*,
                                         const animation_track::CApplicatorInfo*, std::uint8_t) const
{
    return false;
}
bool IAnimationTrackEx::applyValueAtTimeFromHint(const SAnimationAccessor&, float, void*,
                                                 const animation_track::CApplicatorInfo*, std::int32_t*,
                                                 std::uint8_t) const
{
    return false;
}

namespace {

// Truncation toward zero that stays defined for any float.
std::uint64_t toUnsignedMs(float value)
{
    // Written as a negated test so that a NaN lands here together with zero and the negatives.
    if (!(value > 0.f))
        return 0;
    // Converting a float outside the integer's range is undefined in C++, so the cut-off sits just
    // below 2^64.
    if (value >= 1.8e19f)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(value);
}

std::int64_t toSignedMs(float value)
{
    if (value != value)
        return 0;
    if (value >= 9.2e18f)
        return INT64_MAX;
    if (value <= -9.2e18f)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

// Probes the hinted key, the one before it and the two after it before falling
// back to the full search.
std::uint32_t searchFrom(const SKeyTimes& keys, float t, std::int32_t hint)
{
    const std::uint32_t last = keys.count - 1;
    const std::uint32_t h = hint < 0 ? 0 : (static_cast<std::uint32_t>(hint) > last ? last : static_cast<std::uint32_t>(hint));
    std::uint32_t candidate;
    // With keys 0, 10, 20, 30, 40 and hint 1, t = 25 passes 10 and 20, stops before 30 and gives
    // candidate 2. With hint 3, t = 5 gives candidate 2 as well, which the check below rejects.
    if (keys.at(h) > t && h >= 1)
        candidate = h - 1;
    else if (h == last)
        return h;
    else if (t < keys.at(h + 1))
        candidate = h;
    else if (h + 1 == last)
        return h + 1;
    else if (t < keys.at(h + 2))
        candidate = h + 1;
    else if (h + 2 == last)
        return h + 2;
    else
        candidate = h + 2;
    // The probes only look near the hint, so the candidate counts only if its interval really
    // contains t. A jump in time, or a time before the first key, ends in the full search.
    if (candidate < last && keys.at(candidate) <= t && t <= keys.at(candidate + 1))
        return candidate;
    return keys.search(t);
}

} // namespace

// On input, fraction is read as the starting value when the cache is off, so callers must
// initialise it. When interpolate comes back true, key + 1 is a valid index.
bool CAnimationTrackEx::findKey(const SAnimationAccessor& accessor, const res::SRecord& sampler, float time,
                                const std::int32_t* hint, std::uint32_t& key, float& fraction, bool& interpolate)
{
    SAnimationAccessorCookie* cookie = accessor.cookie;
    const bool cached = cookie && cookie->cacheEnabled;
    // Only the time is compared, not the sampler, so a cookie has to stay with one channel for
    // this shortcut to hold.
    if (cached && time == cookie->lastTime) {
        key = cookie->keyIndex;
        fraction = cookie->fraction;
        interpolate = cookie->interpolate != 0;
        return true;
    }

    SKeyTimes keys;
    keys.type = sampler.u32(0x04);
    // Sources are 8 bytes apart; each starts with a byte length, followed at offset 4 by the key
    // times. A length of 12 with type 3, two bytes per key, makes 6 keys.
    const res::SRecord source = accessor.keyData.relative(4).advance(8 * sampler.u32(0x0C), 8);
    const std::uint32_t length = source.u32(0);
    const std::uint32_t width = keys.type == 1 ? 1 : keys.type == 3 ? 2 : 4;
    keys.bytes = source.relative(4, length);
    keys.count = keys.bytes ? length / width : 0;
    if (keys.count == 0)
        return false;

    std::uint32_t index = 0;
    float f = cached ? cookie->fraction : fraction;
    bool result = false;
    if (keys.type == 1 || keys.type == 3 || keys.type == 4) {
        // Types 1 and 3 are searched in frames, type 4 directly in milliseconds. The fraction
        // below is worked out in milliseconds for each of them.
        const float t = keys.type == 4 ? time : time * CEventsManager::MillisecondsToFrames;
        index = hint ? searchFrom(keys, t, *hint) : keys.search(t);
        // A time in the same whole millisecond as the key uses that key alone: 200.6 against a key
        // at 200 does not interpolate. The last key has no successor, and a zero first word in the
        // sampler turns interpolation off.
        if (toUnsignedMs(time) != toUnsignedMs(keys.milliseconds(index)) && index != keys.count - 1 &&
            sampler.u32(0x00) != 0) {
            const std::int64_t k0 = toSignedMs(keys.milliseconds(index));
            const std::int64_t k1 = toSignedMs(keys.milliseconds(index + 1));
            // Two keys within one millisecond would divide by zero; the earlier one is used.
            if (k1 != k0) {
                f = (time - static_cast<float>(k0)) / static_cast<float>(k1 - k0);
                // Clamped to [0, 1]; a time that is not a number takes the earlier key.
                f = f > 0.f ? (f < 1.f ? f : 1.f) : 0.f;
                // Key times are truncated, so the fraction can reach 1 before the next key's exact
                // time. With keys at 33.3 and 66.7, time 66.5 gives (66.5 - 33) / 33, clamped to
                // 1, and the next key is taken whole.
                if (f == 1.f)
                    ++index;
                else
                    result = f != 0.f;
            }
        }
    } else if (cached) {
        // Unknown key-time type: nothing found; the cache keeps its previous result.
        cookie->lastTime = time;
        key = cookie->keyIndex;
        fraction = cookie->fraction;
        interpolate = cookie->interpolate != 0;
        return true;
    }

    // The result is stored even when no interpolation is needed, so a repeated time skips the
    // search.
    if (cached) {
        cookie->lastTime = time;
        cookie->keyIndex = index;
        cookie->fraction = f;
        cookie->interpolate = result ? 1 : 0;
    }
    key = index;
    fraction = f;
    interpolate = result;
    return true;
}

// Leaves out untouched when the channel has no key. Bit 0 of interpolate permits blending; without
// it the value steps, holding the found key until the next one.
void CAnimationTrackEx::getValueAtTime(const SAnimationAccessor& accessor, float time, void* out,
                                       std::uint8_t interpolate) const
{
    std::uint32_t key;
    float fraction = 0.f;
    bool between;
    if (!findKey(accessor, accessor.animation.relative(8, 0x20), time, nullptr, key, fraction, between))
        return;
    const int k = static_cast<int>(key);
    if (between && (interpolate & 1))
        getKeyBasedValue(accessor, k, k + 1, fraction, out);
    else
        getKeyValue(accessor, k, out);
}

// False means no key was found and the target was left alone; otherwise the answer is that of the
// per-key applier.
bool CAnimationTrackEx::applyValueAtTime(const SAnimationAccessor& accessor, float time, void* target,
                                         const animation_track::CApplicatorInfo* info, std::uint8_t interpolate) const
{
    std::uint32_t key;
    float fraction = 0.f;
    bool between;
    if (!findKey(accessor, accessor.animation.relative(8, 0x20), time, nullptr, key, fraction, between))
        return false;
    const int k = static_cast<int>(key);
    if (between && (interpolate & 1))
        return applyKeyBasedValue(accessor, k, k + 1, fraction, target, info);
    return applyKeyValue(accessor, k, target, info);
}

void CAnimationTrackEx::getValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* out,
                                               std::int32_t* hint, std::uint8_t interpolate) const
{
    std::uint32_t key;
    float fraction = 0.f;
    bool between;
    if (!findKey(accessor, accessor.animation.relative(8, 0x20), time, hint, key, fraction, between))
        return;
    const int k = static_cast<int>(key);
    // The key found becomes the next call's starting point, so steadily advancing playback usually
    // stays within the few keys probed. The hint is unchanged when there is no key.
    if (hint)
        *hint = k;
    if (between && (interpolate & 1))
        getKeyBasedValue(accessor, k, k + 1, fraction, out);
    else
        getKeyValue(accessor, k, out);
}

bool CAnimationTrackEx::applyValueAtTimeFromHint(const SAnimationAccessor& accessor, float time, void* target,
                                                 const animation_track::CApplicatorInfo* info, std::int32_t* hint,
                                                 std::uint8_t interpolate) const
{
    std::uint32_t key;
    float fraction = 0.f;
    bool between;
    if (!findKey(accessor, accessor.animation.relative(8, 0x20), time, hint, key, fraction, between))
        return false;
    const int k = static_cast<int>(key);
    if (hint)
        *hint = k;
    if (between && (interpolate & 1))
        return applyKeyBasedValue(accessor, k, k + 1, fraction, target, info);
    return applyKeyValue(accessor, k, target, info);
}

void CAnimationTrackEx::getTargetValue(const void* target, void* out) const
{
    // memmove allows out and target to overlap.
    std::memmove(out, target, getValueSize());
}

void CAnimationTrackEx::getValueDifference(const void* pair, void* out) const
{
    // The pair is copied so that no applier can write into the caller's values.
    const std::uint32_t size = getValueSize() & 0xFF;
    // The size is masked to 255, so two values fit in these 510 bytes.
    unsigned char copy[2 * 0xFF];
    std::memcpy(copy, pair, 2 * size);
    // The difference is a weighted sum: for the pair 3 and 5, -1 * 3 + 1 * 5 = 2.
    static const float weights[2] = {-1.f, 1.f};
    getAddedValue(copy, weights, 2, out);
}

} // namespace collada
} // namespace zanith
