/*
 * Mixes the output of two child animators one track at a time, steering them through the filter
 * held by the cookie they share. Both animate methods end in evaluate, which narrows that filter,
 * lets each child sample its tracks into a scratch buffer, copies the tracks that belong to one
 * child and then blends those that belong to both. The work filters are members reused between
 * calls, so a full evaluation sets their masks afresh. After a mask changes, the filter must be
 * installed again before the cookie's tracks are walked.
 */
#include "zanith/collada/animation/CSceneNodeAnimatorTrackBlender.h"

#include "zanith/collada/animation/AnimatorPasses.h"

#include <cstring>

namespace zanith {
namespace collada {

namespace {

const char* const CannotEvaluateMessage =
    "A CSceneNodeAnimatorTrackBlender can't be evaluated. See CSceneNodeAnimatorTrackBlender::applyAnimationValues(...)";

// Stores the filter as the cookie's when it is not that already (the same
// work filter comes back with other bits); the track lists follow it at once,
// as a child may have rebuilt them under its own.
void install(CAnimationTreeCookie& cookie, const boost::intrusive_ptr<CAnimationFilterBase>& filter)
{
    if (cookie.Filter != filter)
        cookie.Filter = filter;
    cookie.TargetsDirty = 1;
    cookie.updateTargets();
}

// Puts the cookie's own filter back on every way out of an evaluation.
struct SFilterGuard
{
    explicit SFilterGuard(CAnimationTreeCookie& cookie) : cookie(cookie), saved(cookie.Filter) {}
    ~SFilterGuard() { install(cookie, saved); }
    SFilterGuard(const SFilterGuard&) = delete;
    SFilterGuard& operator=(const SFilterGuard&) = delete;
    CAnimationTreeCookie& cookie;
    // Holds a reference, so the original filter stays alive while work filters take its place in
    // the cookie. It may be null, which evaluate takes as no restriction.
    const boost::intrusive_ptr<CAnimationFilterBase> saved;
};

} // namespace

CSceneNodeAnimatorTrackBlender::~CSceneNodeAnimatorTrackBlender()
{
    m_scratchFilter.reset();
    m_childFilters[0].reset();
    m_childFilters[1].reset();
    m_trackWeights.reset();
}

void CSceneNodeAnimatorTrackBlender::makeFilters(const CAnimationTreeCookie* targets)
{
    m_scratchFilter = new Filter(targets);
    m_scratchFilter->enableAll();
    for (boost::intrusive_ptr<Filter>& filter : m_childFilters) {
        filter = new Filter(targets);
        filter->enableAll();
    }
}

void CSceneNodeAnimatorTrackBlender::setTargets(scene::ISceneNode* node,
                                                const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    CSceneNodeAnimatorBlender::setTargets(node, targets);
    makeFilters(targets.get());
}

void CSceneNodeAnimatorTrackBlender::unsetTargets(scene::ISceneNode* node,
                                                  const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    CSceneNodeAnimatorBlender::unsetTargets(node, targets);
    // The track weights are kept, as they are not made over the cookie. With the filters null, the
    // next evaluation that needs them makes new ones.
    m_scratchFilter.reset();
    m_childFilters[0].reset();
    m_childFilters[1].reset();
}

float CSceneNodeAnimatorTrackBlender::trackWeight(std::uint32_t t) const
{
    if (!m_trackWeights)
        return 1.f;
    const std::vector<float>& weights = m_trackWeights->getWeights();
    return t < weights.size() ? weights[t] : 1.f;
}

int CSceneNodeAnimatorTrackBlender::animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                                   const SBlendingBufferSlot& slot)
{
    return evaluate(dt, targets, &slot);
}

void CSceneNodeAnimatorTrackBlender::animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    evaluate(dt, targets, nullptr);
}

int CSceneNodeAnimatorTrackBlender::evaluate(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                             const SBlendingBufferSlot* slot)
{
    // A null cookie is turned away before reportOnce is reached, so it neither logs nor changes
    // what has been reported.
    if (!targets || reportOnce(m_activeCount <= 0 || m_children.size() != 2, CannotEvaluateMessage))
        return 1;
    // Child 0 alone needs no filters or buffer and gets the cookie untouched. The mirrored case,
    // weights 0 and 1, must take the long way: a track weight of 0.3 there still leaves child 0 a
    // share of 0.7.
    if (m_activeCount == 1 && m_weights[1] == 0.f) {
        ISceneNodeAnimator* first = getChild(0);
        if (!first)
            return 1;
        if (slot)
            return first->animateBlended(dt, targets, *slot);
        first->animateTargets(dt, targets);
        return 0;
    }
    // Filters made over another cookie (or none yet) are made over this one.
    if (!m_scratchFilter || m_scratchFilter->getTrackCount() != targets->getTrackCount())
        makeFilters(targets.get());

    CAnimationTreeCookie& cookie = *targets;
    SFilterGuard guard(cookie);
    const CAnimationFilterBase* saved = guard.saved.get();
    // The last evaluation left this mask narrowed to its blended tracks, so it is opened fully
    // before the caller's filter cuts it down.
    m_scratchFilter->enableAll();
    if (saved)
        m_scratchFilter->intersect(*saved);
    install(cookie, m_scratchFilter);

    m_activeWeights.assign({m_weights[0], m_weights[1]});
    if (!isAdditive())
        normalize();
    const float childWeight = m_activeWeights[1];
    const float firstWeight = m_activeWeights[0];
    // Unless additive, child 0 gets what child 1 leaves, so the pair sums to 1: a child weight of
    // 0.25 and a track weight of 0.5 give w[1] = 0.125 and w[0] = 0.875. The first child's own
    // weight counts directly only in the additive case.
    const auto weightsOf = [&](std::uint32_t t, float* w) {
        w[1] = trackWeight(t) * childWeight;
        w[0] = isAdditive() ? firstWeight : 1.f - w[1];
    };

    // The tracks each child contributes to.
    m_childFilters[0]->copyMask(*m_scratchFilter);
    m_childFilters[1]->copyMask(*m_scratchFilter);
    detail::forEachTrack(cookie, [&](std::uint32_t t) {
        float w[2];
        weightsOf(t, w);
        if (w[0] == 0.f)
            m_childFilters[0]->disable(t);
        if (w[1] == 0.f)
            m_childFilters[1]->disable(t);
    });

    // Two samples per track, indexed by child. The blend at the end is handed the address of
    // sample 0 and a count of 2, so it relies on sample 1 following it.
    detail::ScratchBuffer samples(targets, 2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        install(cookie, m_childFilters[i]);
        ISceneNodeAnimator* child = getChild(i);
        if (!child || child->animateBlended(dt, targets, {&samples, i}) != 0)
            return 1;
        // The tracks only child i contributes to are copied from it.
        m_scratchFilter->copyMask(*m_childFilters[1 - i]);
        // Leaves child i's tracks minus the other child's. With masks {0,1,2} and {1,2,3}, child 0
        // copies track 0, child 1 copies track 3, and tracks 1 and 2 wait for the blend. The child
        // masks themselves must stay intact until then.
        m_scratchFilter->invert();
        m_scratchFilter->intersect(*m_childFilters[i]);
        if (saved)
            m_scratchFilter->intersect(*saved);
        install(cookie, m_scratchFilter);
        detail::forEachTrack(cookie, [&](std::uint32_t t) {
            const std::uint8_t* value = samples.getSample(t, i);
            if (!slot) {
                applyTrackValue(t, value, cookie);
                return;
            }
            // A slot without a buffer gives a null destination, and the track is then skipped.
            std::uint8_t* out = slot->buffer ? slot->buffer->getSample(t, slot->sample) : nullptr;
            if (value && out)
                std::memcpy(out, value, (*cookie.ValueSizes)[t]);
        });
    }

    // The tracks both contribute to are blended.
    m_scratchFilter->copyMask(*m_childFilters[0]);
    m_scratchFilter->intersect(*m_childFilters[1]);
    install(cookie, m_scratchFilter);
    detail::forEachTrack(cookie, [&](std::uint32_t t) {
        float w[2];
        weightsOf(t, w);
        if (!slot)
            blendTrackAndApply(t, samples.getSample(t, 0), w, 2, cookie);
        else
            blendTrackIntoSlot(t, samples.getSample(t, 0), w, 2,
                               slot->buffer ? slot->buffer->getSample(t, slot->sample) : nullptr, cookie);
    });
    return 0;
}

} // namespace collada
} // namespace zanith
