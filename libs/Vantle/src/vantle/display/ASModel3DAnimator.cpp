// The model's animators: their two animator sets, the cross-fade between
// them on movie time, the script methods that drive them and the
// "timeline_end" event their timelines raise.

#include "vantle/display/ASModel3D.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASModel3DEvent.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/scene/ITimelineController.h"

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

using TimelinePtr = boost::intrusive_ptr<zanith::scene::ITimelineController>;

TimelinePtr timelineOf(const zanith::collada::CSceneNodeAnimatorSet* set)
{
    return set ? set->getTimelineController() : TimelinePtr();
}

// Installs (or, with a null animator, clears) the end callback of the set's
// timeline. Each set belongs to one animator.
void bindTimeline(zanith::collada::CSceneNodeAnimatorSet* set, ASModel3D::Animator* animator)
{
    if (const TimelinePtr timeline = timelineOf(set))
        timeline->setEndCallback(animator ? ASModel3D::onTimelineEnd : nullptr, animator);
}

// The animator that argument 1 names (animator 0 with fewer arguments);
// null outside the model's animators.
ASModel3D::Animator* animatorOf(const FunctionCall& fn)
{
    ASModel3D* model = ASModel3D::receiverOf(fn);
    return model ? model->getAnimator(fn.nargs >= 2 ? fn.arg(1).toInt() : 0) : nullptr;
}

// The fade starts over from zero, even when one is already running; stepCrossFades does the rest.
void restartCrossFade(ASModel3D::Animator* animator)
{
    animator->elapsed = 0.0f;
    animator->transitioning = true;
}

} // namespace

// Animator i takes blender slots 2i and 2i + 1, so animator 1 has 2 for setA and 3 for setB. Both
// timelines get a raw pointer to this animator as their callback data, which the destructor has to
// withdraw.
ASModel3D::Animator::Animator(ASModel3D* owner, std::int32_t animatorIndex)
    : model(owner)
    , index(animatorIndex)
    , setA(new zanith::collada::CSceneNodeAnimatorSet(owner->m_animationSet))
    , setB(new zanith::collada::CSceneNodeAnimatorSet(owner->m_animationSet))
    , currentSlot(2 * animatorIndex)
    , incomingSlot(2 * animatorIndex + 1)
{
    bindTimeline(setA.get(), this);
    bindTimeline(setB.get(), this);
}

ASModel3D::Animator::~Animator()
{
    // The blender and the scene may keep the sets after the animator is gone.
    bindTimeline(setA.get(), nullptr);
    bindTimeline(setB.get(), nullptr);
    setB = nullptr;
    setA = nullptr;
}

// A finished fade swaps the slot numbers and leaves the sets where they are: setA keeps the even
// slot and setB the odd one, so comparing the numbers tells which set is current. For animator 1,
// slots 2 and 3 give setA, and 3 and 2 after a swap give setB.
zanith::collada::CSceneNodeAnimatorSet* ASModel3D::Animator::currentSet() const
{
    return currentSlot < incomingSlot ? setA.get() : setB.get();
}

zanith::collada::CSceneNodeAnimatorSet* ASModel3D::Animator::incomingSet() const
{
    return currentSlot < incomingSlot ? setB.get() : setA.get();
}

void ASModel3D::addAnimator()
{
    if (!m_blender || m_animators.size() >= kMaxAnimators)
        return;
    SmartPtr<Animator> animator(new Animator(this, m_animators.size()));
    m_animators.push_back(animator);
    // The order must match the constructor's slot numbers, setA before setB: the weights below
    // address the blender by slot, and the new animator starts wholly on setA.
    m_blender->addAnimator(animator->setA);
    m_blender->addAnimator(animator->setB);
    m_blender->setWeight(std::uint32_t(animator->currentSlot), 1.0f);
    m_blender->setWeight(std::uint32_t(animator->incomingSlot), 0.0f);
}

// Moves each running fade on by dt seconds. With a transition of 0.4, an elapsed 0.2 and a step of
// 0.1, f is 0.75, so at weight 1 the current slot gets 0.25 and the incoming one 0.75.
void ASModel3D::stepCrossFades(float dt)
{
    // The negated test also catches NaN, and isfinite catches infinity; such a step counts as 0
    // instead of spoiling elapsed.
    if (!(dt > 0.0f) || !std::isfinite(dt))
        dt = 0.0f;
    for (std::int32_t i = 0; i < m_animators.size(); ++i) {
        Animator* animator = m_animators[i].get();
        if (!animator->transitioning)
            continue;
        // The cap keeps f from passing 1, and ends a fade on the next step when the transition
        // time was cut below what has already elapsed.
        animator->elapsed = std::min(animator->elapsed + dt, animator->transitionTime);
        const float f = animator->elapsed / animator->transitionTime;
        if (m_blender) {
            m_blender->setWeight(std::uint32_t(animator->currentSlot), (1.0f - f) * animator->weight);
            m_blender->setWeight(std::uint32_t(animator->incomingSlot), f * animator->weight);
        }
        if (animator->elapsed >= animator->transitionTime) {
            animator->transitioning = false;
            // The slot that has just reached the full weight becomes current, so no weight has to
            // change; the other is free for the next animation.
            std::swap(animator->currentSlot, animator->incomingSlot);
        }
    }
}

void ASModel3D::onTimelineEnd(zanith::scene::ITimelineController* controller, void* userData)
{
    // These references hold the animator and the model through the dispatch, where a script's
    // listener could drop the last other one.
    SmartPtr<Animator> animator(static_cast<Animator*>(userData));
    SmartPtr<ASModel3D> model(animator ? animator->model.get() : nullptr);
    Player* player = model ? model->getPlayer() : nullptr;
    if (!player)
        return;
    ASEvent* made = player->getAS3Engine().getModel3DEvent(String("timeline_end"));
    if (!made || !made->is(CLASS_MODEL_3D_EVENT))
        return;
    auto* event = static_cast<ASModel3DEvent*>(made);
    event->controller = controller;
    event->animatorID = animator->index;
    // A controller that is not setA's is taken to be setB's, as the animator installs itself on
    // these two timelines.
    const zanith::collada::CSceneNodeAnimatorSet* set =
        timelineOf(animator->setA.get()).get() == controller ? animator->setA.get() : animator->setB.get();
    event->animationID = set ? set->getAnimationIndex() : 0;
    model->dispatchEvent(event);
}

void ASModel3D::setCurrentAnimation(const FunctionCall& fn)
{
    Animator* animator = animatorOf(fn);
    if (!animator || fn.nargs < 1)
        return;
    const std::int32_t animation = fn.arg(0).toInt();
    // The animations of the set the animator plays from, which a particle
    // system's reload without animations keeps.
    const zanith::collada::CAnimationSet* set = animator->incomingSet()->getAnimationSet().get();
    if (!set || animation < 0 || std::size_t(animation) >= set->Libraries.size())
        return;
    // The new animation goes into the incoming set, so the current one keeps its own while the
    // weights shift; this set becomes current when the fade ends.
    animator->incomingSet()->setAnimation(animation);
    restartCrossFade(animator);
}

void ASModel3D::setClip(const FunctionCall& fn)
{
    Animator* animator = animatorOf(fn);
    if (!animator || fn.nargs < 1)
        return;
    const TimelinePtr timeline = timelineOf(animator->currentSet());
    if (!timeline)
        return;
    const ASValue& clip = fn.arg(0);
    if (clip.isNumber() && !std::isnan(clip.toNumber())) {
        const std::int32_t index = clip.toInt();
        if (index < 0 || index >= timeline->getClipCount())
            return;
        timeline->setCurrentClip(index);
    } else {
        // An unknown name is reported by the timeline and changes nothing there.
        timeline->setCurrentClipByName(clip.isString() ? clip.toString().c_str() : "");
    }
    restartCrossFade(animator);
}

// Takes milliseconds and stores seconds: 250 becomes 0.25. Values under 1, and a missing argument,
// count as 1, since stepCrossFades divides by the result.
void ASModel3D::setTransitionTime(const FunctionCall& fn)
{
    Animator* animator = animatorOf(fn);
    if (!animator)
        return;
    const std::int32_t milliseconds = fn.nargs >= 1 ? std::max(1, fn.arg(0).toInt()) : 1;
    animator->transitionTime = float(milliseconds) * 0.001f;
}

void ASModel3D::setLoop(const FunctionCall& fn)
{
    Animator* animator = animatorOf(fn);
    if (!animator || fn.nargs < 1)
        return;
    const bool loop = fn.arg(0).toBool();
    // Both sets get the flag, so it still holds after a fade has swapped them.
    for (zanith::collada::CSceneNodeAnimatorSet* set : {animator->setA.get(), animator->setB.get()})
        if (const TimelinePtr timeline = timelineOf(set))
            timeline->setLoop(loop);
}

// The weight is only stored here; stepCrossFades multiplies it into both slots while a fade runs.
void ASModel3D::setWeight(const FunctionCall& fn)
{
    Animator* animator = animatorOf(fn);
    if (!animator || fn.nargs < 1)
        return;
    const float weight = static_cast<float>(fn.arg(0).toNumber());
    // Weights stay finite; their size is the script's choice.
    if (std::isfinite(weight))
        animator->weight = weight;
}

// Argument 0 names the animator here, not argument 1 as in the setters. During a fade the answer
// is still the outgoing animation, since the slots swap at its end.
void ASModel3D::getCurrentAnimation(const FunctionCall& fn)
{
    ASModel3D* model = ASModel3D::receiverOf(fn);
    Animator* animator = model ? model->getAnimator(fn.nargs >= 1 ? fn.arg(0).toInt() : 0) : nullptr;
    if (animator && fn.result)
        fn.result->setNumber(animator->currentSet()->getAnimationIndex());
}

} // namespace vantle
