/*
 * Keeps one float weight for each track and re-sorts the track between three masks whenever its
 * weight changes. The constructor, setAllWeights and the setters that select by target or kind all
 * end in setWeight, which updates mask bits and weight together. The selecting setters share
 * setWeights, which goes through the weak reference to the cookie to read targets and channel
 * types.
 */
#include "zanith/collada/animation/CAnimationTrackWeights.h"

#include "zanith/collada/animation/CAnimationSet.h"

namespace zanith {
namespace collada {

CAnimationTrackWeights::CAnimationTrackWeights(const CAnimationTreeCookie* cookie)
    : m_cookie(cookie ? cookie->getWeakReference() : nullptr)
{
    m_fullMask = new Filter(cookie);
    m_fullMask->enableAll();
    m_zeroMask = new Filter(cookie);
    m_zeroMask->enableAll();
    m_partialMask = new Filter(cookie);
    m_partialMask->enableAll();
    m_weights.resize(m_fullMask->getTrackCount());
    // Up to here each track is enabled in all three masks; this pass leaves it in the full mask
    // only. It loops over m_weights, so the resize has to come first.
    setAllWeights(1.f);
}

CAnimationTrackWeights::~CAnimationTrackWeights()
{
    m_zeroMask.reset();
    m_fullMask.reset();
    m_partialMask.reset();
    m_cookie.reset();
}

void CAnimationTrackWeights::setAllWeights(float weight)
{
    for (std::size_t i = 0; i < m_weights.size(); ++i)
        setWeight(static_cast<std::int32_t>(i), weight);
}

void CAnimationTrackWeights::setWeight(std::int32_t track, float weight)
{
    if (track < 0 || static_cast<std::size_t>(track) >= m_weights.size())
        return;
    const std::uint32_t i = static_cast<std::uint32_t>(track);
    if (weight == 1.f) {
        m_fullMask->enable(i);
        m_zeroMask->disable(i);
        m_partialMask->disable(i);
    } else if (weight != 0.f) {
        // Whatever is neither 0 nor 1 is partial, including negative values, values above 1 and
        // NaN: 0.5 and 1.5 both land here.
        m_fullMask->disable(i);
        m_zeroMask->disable(i);
        m_partialMask->enable(i);
    } else {
        m_fullMask->disable(i);
        m_zeroMask->enable(i);
        m_partialMask->disable(i);
    }
    m_weights[i] = weight;
}

void CAnimationTrackWeights::setWeights(const void* target, bool byTarget, std::uint32_t kind, bool byKind,
                                        float weight)
{
    const CAnimationTreeCookie* cookie = CAnimationTreeCookie::fromWeakReference(m_cookie.get());
    // Once the cookie is destroyed there is nothing to match against, and the weights stay as they
    // are.
    if (!cookie)
        return;
    const std::uint32_t n = m_fullMask->getTrackCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (byTarget && (i >= cookie->Targets.size() || cookie->Targets[i] != target))
            continue;
        // With both tests on, a track has to pass both; the kind is compared with the channel type
        // at offset 4 of its target record.
        if (byKind) {
            const boost::intrusive_ptr<CAnimationSet> set = cookie->getAnimationSet();
            if (!set || set->getTarget(i).u32(4) != kind)
                continue;
        }
        setWeight(static_cast<std::int32_t>(i), weight);
    }
}

void CAnimationTrackWeights::setWeightForTarget(const void* target, float weight)
{
    setWeights(target, true, 0, false, weight);
}

void CAnimationTrackWeights::setWeightForKind(std::uint32_t kind, float weight)
{
    setWeights(nullptr, false, kind, true, weight);
}

void CAnimationTrackWeights::setWeightForTargetAndKind(const void* target, std::uint32_t kind, float weight)
{
    setWeights(target, true, kind, true, weight);
}

} // namespace collada
} // namespace zanith
