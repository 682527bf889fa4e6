/*
 * Reads animation curves for particle parameters. getAccessor pairs a curve record with the key
 * data of the context's animation block, isCurveReadable decides whether the pair can be
 * evaluated, and the value functions pass it to the track found for the record. SFactorCurve does
 * the first two steps once, in its constructor, so later lookups only scale a factor to a time.
 */
#include "zanith/collada/particlesystem/particleCurves.h"

#include "zanith/collada/animation/SKeyTimes.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

namespace {

// Whole milliseconds of key i, truncated as the key encodings require.
float wholeMilliseconds(const SKeyTimes& keys, std::uint32_t i)
{
    const float ms = keys.milliseconds(i);
    return keys.type == 4 ? ms : std::trunc(ms);
}

} // namespace

SAnimationAccessor getAccessor(const IParticleContext& context, const res::SRecord& curve)
{
    SAnimationAccessor accessor;
    accessor.animation = curve;
    CAnimationBlock* block = context.m_AnimationBlock.get();
    if (!block || !curve)
        return accessor;
    // The segment is asked for only after loading, since the key data record is built on its file.
    if (!block->isLoaded())
        block->load();
    accessor.keyData = res::SRecord(block->getSegment().getFile(), block->getKeyData());
    return accessor;
}

bool isCurveReadable(const SAnimationAccessor& accessor)
{
    return accessor.animation && accessor.keyData && getAnimationTrackEx(accessor.animation) &&
           SKeyTimes::of(accessor).count > 0;
}

float getCurveLength(const SAnimationAccessor& accessor)
{
    const SKeyTimes keys = SKeyTimes::of(accessor);
    if (keys.count == 0)
        return 0.f;
    // Each end is truncated before subtracting: unless the key type is 4, keys at 33.3 and 100.9
    // ms give 100 - 33 = 67.
    return wholeMilliseconds(keys, keys.count - 1) - wholeMilliseconds(keys, 0);
}

void getCurveValue(const SAnimationAccessor& accessor, float time, void* out)
{
    if (const IAnimationTrackEx* track = accessor.animation ? getAnimationTrackEx(accessor.animation) : nullptr)
        track->getValueAtTime(accessor, time, out, 1);
}

float getCurveFloat(const SAnimationAccessor& accessor, float time)
{
    // Eight floats are the 32 bytes getCurveValue may write, and zeroing them makes an unreadable
    // curve answer 0.
    float value[8] = {};
    if (isCurveReadable(accessor))
        getCurveValue(accessor, time, value);
    return value[0];
}

SFactorCurve::SFactorCurve(const IParticleContext& context, const res::SRecord& curve, bool inUse)
{
    if (!inUse || !curve || !context.m_AnimationBlock)
        return;
    accessor = getAccessor(context, curve);
    readable = isCurveReadable(accessor);
    // An unreadable curve keeps duration 0. With a duration of 2000, a factor of 0.25 samples at
    // 500 ms.
    if (readable)
        duration = getCurveLength(accessor);
}

} // namespace ps
} // namespace collada
} // namespace zanith
