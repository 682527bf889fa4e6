// The animations a scene object plays: the index space over its model's own
// animation and its animation set, the selector's slots and blenders, the
// transition and additive fades, the second selector (the tree) and the
// per-frame update that advances them all, split at loop points.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "level/AnimatorTreeSelector.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "services/GameServices.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSnapShot.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"
#include "zanith/scene/ITimelineController.h"

namespace {

using Animator = zanith::scene::ISceneNodeAnimator;

// A null animator gives a null timeline, so callers can pass an optional child straight in and
// test only the result. The raw pointer is meant for immediate use: it holds no reference of its
// own to the controller.
zanith::scene::ITimelineController* Timeline(const Animator* animator)
{
    return animator ? animator->getTimelineController().get() : nullptr;
}

// Gives null both for a null animator and for one that is no blender, which is why the weight
// setters below need no check at their call sites.
zanith::collada::CSceneNodeAnimatorBlenderBase* Blender(Animator* animator)
{
    return dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(animator);
}

// Touches children 0 and 1 only. A blender with a third child keeps that child's weight, so the
// additive code sets child 2 separately.
void SetWeights(Animator* animator, float first, float second)
{
    if (zanith::collada::CSceneNodeAnimatorBlenderBase* blender = Blender(animator)) {
        blender->setWeight(0, first);
        blender->setWeight(1, second);
    }
}

void SetWeight(Animator* animator, std::uint32_t child, float weight)
{
    if (zanith::collada::CSceneNodeAnimatorBlenderBase* blender = Blender(animator))
        blender->setWeight(child, weight);
}

void SetSpeed(Animator* animator, float speed)
{
    if (zanith::scene::ITimelineController* timeline = Timeline(animator))
        timeline->setSpeed(speed);
}

// One timeline step of t milliseconds through the animator onto the node's
// tree, which it is bound to on its first step.
void Animate(zanith::collada::ISceneNodeAnimator* animator, zanith::scene::ISceneNode* node, float t)
{
    if (!animator->getTargets())
        animator->onAttach(node);
    animator->computeAnimation(t, animator->getTargets());
}

std::int32_t Magnitude(std::int32_t t)
{
    // Negating INT32_MIN in 32 bits would overflow. Widened first, -2147483648 becomes 2147483648
    // and is then clamped to 2147483647.
    const std::int64_t wide = t;
    return static_cast<std::int32_t>(std::min<std::int64_t>(wide < 0 ? -wide : wide, INT32_MAX));
}

bool InMultiplayerGame()
{
    const GameServices* services = GameServices::Get();
    return services && services->IsMultiplayer();
}

const char* ModelName(std::int32_t id)
{
    // A missing manager, an id out of range and a null name all end as an empty string, so the
    // result can go straight into a %s or a set lookup.
    const char* name =
        FileManager::s_mgr && id >= 0 && id < FileManager::s_mgr->GetCount() ? FileManager::s_mgr->GetName(id) : nullptr;
    return name ? name : "";
}

// After a transition: the layers the tree was built with, without the
// transition.
void EndTransition(AnimatorTreeSelector& selector)
{
    selector.SetLayersEnabled(selector.HasMixedLayer() && selector.m_mixedBlender, false,
                              selector.HasAdditiveLayer() && selector.m_additiveBlender);
}

// The channel walk keeps its position inside the selector. Collecting the keys first lets callers
// use other selector methods in their loops without depending on that position.
std::vector<std::int32_t> ChannelKeys(AnimatorTreeSelector& selector)
{
    std::vector<std::int32_t> keys;
    std::int32_t key = 0;
    selector.BeginChannels();
    while (selector.NextChannel(key))
        keys.push_back(key);
    return keys;
}

} // namespace

// Indices -1 and 0 both answer with the model's own name, 1 and 2 have fixed names, and the rest
// is left to the animation set. Without a set those give an empty string, not null.
const char* SceneObject::GetAnimationName(std::int32_t index) const
{
    switch (index) {
    case -1:
    case 0:
        return ModelName(m_modelId);
    case 1:
        return "&";
    case 2:
        return "cutscene";
    default:
        return m_animationSet ? m_animationSet->GetAnimationName(index) : "";
    }
}

// Translates a resource id into the object's index space: -1 stays -1, the model's own id is 0,
// and anything else is searched for in the set.
std::int32_t SceneObject::GetAnimationIndex(std::int32_t resourceId, std::int32_t variant)
{
    if (resourceId == -1)
        return -1;
    if (resourceId == m_modelId)
        return 0;
    // The set is made on the first lookup that needs one, from the name of the resource asked for.
    // Later lookups search that same set, whichever resource they name.
    if (!m_animationSet)
        m_animationSet = SceneAnimationSet::GetOrCreate(ModelName(resourceId));
    return m_animationSet ? m_animationSet->FindAnimationIndex(resourceId, variant) : -1;
}

std::int32_t SceneObject::PrepareAnimation(std::int32_t resourceId, std::int32_t variant)
{
    const std::int32_t index = GetAnimationIndex(resourceId, variant);
    // Only indices from 3 up belong to the set and have something to load. Such an index can only
    // have come from the set, so the pointer needs no second check here.
    if (index >= 3)
        m_animationSet->LoadAnimation(index);
    return index;
}

std::int32_t SceneObject::FindAnimationIndexByName(const char* name, bool exact) const
{
    return m_animationSet ? m_animationSet->FindAnimationIndexByName(name, exact) : -1;
}

std::int32_t SceneObject::PrepareAnimationByName(const char* name, bool exact)
{
    const std::int32_t index = FindAnimationIndexByName(name, exact);
    if (index >= 3)
        m_animationSet->LoadAnimation(index);
    return index;
}

void SceneObject::UseAnimationSetByPrefix(const char* prefix)
{
    if (!m_animationSet)
        m_animationSet = SceneAnimationSet::GetOrCreateByPrefix(prefix);
}

std::int32_t SceneObject::GetMixedAnimation(std::int32_t first, std::int32_t second)
{
    return m_animationSet ? m_animationSet->GetMixedAnimation(first, second) : -1;
}

std::int32_t SceneObject::GetAnimationCount() const
{
    // Without a set the count covers just the model's own animation, so it is 1 or 0. With a set,
    // the set's count is the upper bound for valid indices throughout the code below.
    if (m_animationSet)
        return m_animationSet->GetAnimationCount();
    return m_directAnimator ? 1 : 0;
}

float SceneObject::GetAnimationLength(std::int32_t index) const
{
    return m_animationSet ? m_animationSet->GetAnimationLength(index) : 0.0f;
}

bool SceneObject::IsAnimationSetPacked() const { return m_animationSet && m_animationSet->IsPacked(); }

// Starts the countdown that Update turns into weights of the transition blender. The times are
// cleared first, so a selector without that blender never keeps a countdown from an earlier call.
void SceneObject::StartTransition(std::int32_t transition)
{
    m_transitionTime = m_transitionDuration = 0;
    if (!m_animatorTreeSelector.m_transitionBlender)
        return;
    m_transitionTime = m_transitionDuration = transition;
    // A limit of zero or less means no limit. A negative distance is not greater than the limit
    // and therefore keeps the transition, the opposite of what PlayTreeAnimation does.
    if (m_animationDistanceSq > 0.0f && GetCameraDistanceSq() > m_animationDistanceSq)
        m_transitionTime = m_transitionDuration = 0;
}

// Mode 0 starts at zero and loops, mode 1 keeps the slot's elapsed time and does not loop the
// slot, mode 2 takes the tree's time and loops. Any other mode plays the slot once from zero.
void SceneObject::PlayAnimation(std::int32_t index, std::int32_t transition, std::int32_t mode, bool captureRotation)
{
    // An index the object cannot play changes nothing at all.
    if (index < -1 || (m_animationSet && index >= m_animationSet->GetAnimationCount()))
        return;
    AnimatorTreeSelector& selector = m_animatorTreeSelector;
    // Must run while m_currentAnimation still holds the old index. The transition is dropped so
    // that the new animation does not fade in from the cutscene.
    if (m_currentAnimation == 2 && index != 2) {
        LeaveCutscene();
        transition = 0;
    }
    StartTransition(transition);
    // Index -1 stops playback: the mixed slot is emptied, and the model's own animation, if there
    // is one, goes back to its start. The code goes on below so that the index and times are
    // recorded as well.
    if (index == -1) {
        selector.PlayAnimation(g_slotMixed, -1, -1);
        if (m_directAnimator) {
            selector.SetAnimationIndex(g_slotDefault, -1);
            selector.SetTime(g_slotDefault, 0.0f);
            if (zanith::scene::ITimelineController* timeline = Timeline(m_directAnimator.get()))
                timeline->setCurrentTime(timeline->getStart());
        }
    }
    // A new animation starts with its first half alone until it is given
    // weights of its own.
    if (index != m_currentAnimation)
        m_currentBlendWeights = {1.0f, 0.0f};
    m_currentAnimation = index;
    // Keeps the first index played since the field was last -1; later calls do not replace it.
    if (m_restartAnimation == -1)
        m_restartAnimation = index;

    if (index >= 3 && m_animationSet) {
        const SceneAnimationSet::Animation& entry = m_animationSet->GetAnimation(index);
        // An entry in state 2 is made of two clips. Without a mix blender only its first clip is
        // played.
        const bool mixed = entry.state == 2 && selector.m_mixedBlender;
        selector.SetLayersEnabled(mixed, m_transitionTime > 0, selector.m_additiveBlender != nullptr);
        // Has to be read before PlayAnimation puts the new clip into the slot, since mode 1
        // carries the old clip's elapsed time over.
        const float previous = selector.GetTime(g_slotMixed) - selector.GetStart(g_slotMixed);
        selector.PlayAnimation(g_slotMixed, entry.setIndex, entry.clip);
        selector.SetAnimationIndex(g_slotMixed, index);
        // SetBlendWeights and SetMixedSpeeds may have left another speed on these animators, which
        // would otherwise carry over to the new clip.
        SetSpeed(selector.m_mixedSetAnimator, 1.0f);
        if (mixed) {
            selector.SetSecondAnimation(g_slotMixed, entry.secondSetIndex, entry.secondClip);
            SetSpeed(selector.m_mixedSecondAnimator, 1.0f);
        }
        float start = 0.0f;
        // With 700 ms elapsed, a new clip of 1000 ms starts at 700, while one of 500 ms is already
        // over by then and starts at 0.
        if (mode == 1)
            start = previous >= selector.GetLength(g_slotMixed) ? 0.0f : previous;
        else if (mode == 2)
            start = m_treeAnimationTime;
        selector.SetTime(g_slotMixed, start);
        selector.SetLoop(g_slotMixed, mode == 0 || mode == 2);
        CapturePose(captureRotation);
    }
    // Mode 1 is left out of both branches on purpose of its meaning: m_animationTime simply runs
    // on.
    if (mode != 1 && mode != 2)
        m_animationTime = 0.0f;
    else if (mode == 2)
        m_animationTime = m_treeAnimationTime;
    if (mode == 0 || mode == 2)
        m_loop = true;
    m_animationDirty = true;
}

void SceneObject::SetLoop(bool on)
{
    if (m_loop && !on) {
        // While looping, m_animationTime may exceed one cycle. When looping ends it is folded back
        // into the clip, so 2500 with a duration of 1000 becomes 500. A zero duration is skipped
        // because fmod by zero gives NaN.
        const float duration = GetCurrentAnimatorDuration();
        if (duration != 0.0f)
            m_animationTime = std::fmod(m_animationTime, duration);
    }
    m_loop = on;
    // The model's own animation has a timeline outside the selector, so the flag goes there for
    // index 0 and to the mixed slot otherwise.
    if (m_currentAnimation == 0 && m_directAnimator) {
        if (zanith::scene::ITimelineController* timeline = Timeline(m_directAnimator.get()))
            timeline->setLoop(on);
    } else {
        m_animatorTreeSelector.SetLoop(g_slotMixed, on);
    }
}

void SceneObject::SetBlendWeights(std::int32_t, float w0, float w1, bool synchronise)
{
    // Stored even when there is no mix blender to receive them. PlayAnimation resets the pair to 1
    // and 0 when the index changes, so weights have to be set after the play call.
    m_currentBlendWeights = {w0, w1};
    AnimatorTreeSelector& selector = m_animatorTreeSelector;
    if (!selector.HasMixedLayer() || !selector.m_mixedBlender)
        return;
    SetWeights(selector.m_mixedBlender, w0, w1);
    float speeds[2] = {1.0f, 1.0f};
    // Without synchronising, both speeds go back to 1, which also undoes an earlier synchronised
    // call.
    if (synchronise) {
        float durations[2] = {};
        Animator* children[2] = {selector.m_mixedSetAnimator, selector.m_mixedSecondAnimator};
        for (int i = 0; i < 2; ++i)
            if (zanith::scene::ITimelineController* timeline = Timeline(children[i]))
                durations[i] = timeline->getEnd() - timeline->getStart();
        // Both clips then take W milliseconds per cycle. Zero weights or
        // empty clips leave no cycle to share: both keep their own speed.
        const float cycle = w0 * durations[0] + w1 * durations[1];
        // With weights 0.5 and 0.5 and clips of 1000 and 600 ms the shared cycle is 800 ms. The
        // speeds become 1.25 and 0.75, and both clips finish after 800 ms.
        if (cycle > 0.0f) {
            speeds[0] = durations[0] / cycle;
            speeds[1] = durations[1] / cycle;
        }
    }
    SetSpeed(selector.m_mixedSetAnimator, speeds[0]);
    SetSpeed(selector.m_mixedSecondAnimator, speeds[1]);
    m_animationDirty = true;
}

void SceneObject::GetMixedWeights(float& w0, float& w1) const
{
    // Without a root animator or a blender the two references are left untouched, so the caller
    // has to give them values beforehand.
    const AnimatorTreeBlenderEntry entry = m_animatorTreeSelector.GetBlender(g_slotMixed);
    if (!m_animatorTreeSelector.GetRootAnimator() || !entry.blender)
        return;
    w0 = entry.blender->getWeight(0);
    w1 = entry.blender->getWeight(1);
}

// Replaces the speeds SetBlendWeights worked out, and holds until the next call of it or of
// PlayAnimation with a set animation. A missing animator is skipped.
void SceneObject::SetMixedSpeeds(float a, float b)
{
    SetSpeed(m_animatorTreeSelector.m_mixedSetAnimator, a);
    SetSpeed(m_animatorTreeSelector.m_mixedSecondAnimator, b);
}

void SceneObject::PlayAdditive(std::int32_t index, std::int32_t fade, bool loop)
{
    AnimatorTreeSelector& selector = m_animatorTreeSelector;
    const std::int32_t previous = m_additiveAnimation;
    // A fade starts only between two different animations, and only if it would outlast the one
    // running. With 300 ms left, a new fade of 200 leaves the countdown and the outgoing clip
    // alone, while one of 400 restarts both.
    if (m_additiveFadeTime < fade && previous != index && previous != -1) {
        m_additiveFadeTime = m_additiveFadeDuration = fade;
        // The slot is asked what it really plays, because m_additiveAnimation also records indices
        // that were never put into the slot. Clip and loop flag must move to the outgoing slot
        // before the code below overwrites this one.
        const std::int32_t playing = selector.GetAnimationIndex(g_slotAdditive);
        if (m_animationSet && playing >= 3 && playing < m_animationSet->GetAnimationCount()) {
            const SceneAnimationSet::Animation& entry = m_animationSet->GetAnimation(playing);
            const bool looping = selector.IsLooping(g_slotAdditive);
            selector.PlayAnimation(g_slotAdditiveTrans, entry.setIndex, entry.clip);
            selector.SetAnimationIndex(g_slotAdditiveTrans, playing);
            selector.SetLoop(g_slotAdditiveTrans, looping);
        }
    }
    m_additiveAnimation = index;
    if (index >= 3 && m_animationSet && index < m_animationSet->GetAnimationCount()) {
        const SceneAnimationSet::Animation& entry = m_animationSet->GetAnimation(index);
        selector.PlayAnimation(g_slotAdditive, entry.setIndex, entry.clip);
        selector.SetAnimationIndex(g_slotAdditive, index);
        selector.SetLoop(g_slotAdditive, loop);
    }
    m_animationDirty = true;
}

void SceneObject::SetAdditiveBlendWeights(float w0, float w1)
{
    Animator* blender = m_animatorTreeSelector.m_additiveBlender;
    SetWeights(blender, w0, w1);
    // Child 2 carries the outgoing clip of a fade. While a fade is running, the next Update writes
    // the weights of children 1 and 2 again from the countdown, so the second weight given here
    // does not last until the fade is over.
    SetWeight(blender, 2, 0.0f);
    m_animationDirty = true;
}

void SceneObject::SetAdditiveSpeed(float speed) { SetSpeed(m_animatorTreeSelector.m_additiveSetAnimator, speed); }

bool SceneObject::IsAnimationAtEnd(std::int32_t slot) const
{
    // The comparison is exact, so a time just short of the end does not count. It reads the
    // channel record as it stands and advances nothing.
    const AnimatorTreeChannel channel = m_animatorTreeSelector.GetChannel(slot);
    return channel.time == channel.end;
}

float SceneObject::GetSlotCurrentTime(std::int32_t slot) { return m_animatorTreeSelector.GetTime(slot); }

float SceneObject::GetSlotElapsed(std::int32_t slot)
{
    // The returned time is dropped: the call is made for its effect on the selector, and it has to
    // come before the elapsed time is read.
    m_animatorTreeSelector.GetTime(slot);
    return m_animatorTreeSelector.GetElapsed(slot);
}

float SceneObject::GetSlotLength(std::int32_t slot) { return m_animatorTreeSelector.GetLength(slot); }

bool SceneObject::IsOwnAnimationAtEnd() const
{
    const zanith::scene::ITimelineController* timeline = Timeline(m_directAnimator.get());
    return timeline && timeline->getCurrentTime() == timeline->getEnd();
}

float SceneObject::GetOwnAnimationTime() const
{
    const zanith::scene::ITimelineController* timeline = Timeline(m_directAnimator.get());
    return timeline ? timeline->getCurrentTime() : 0.0f;
}

zanith::collada::ISceneNodeAnimator* SceneObject::GetCurrentAnimator() const
{
    // With -1 nothing plays, and with 2 the cutscene path in ApplyAnimation does the work, so
    // neither has an animator. The result can be null for other indices too, when the own animator
    // or the tree root is absent, and callers test for that.
    if (m_currentAnimation == -1 || m_currentAnimation == 2)
        return nullptr;
    if (m_currentAnimation == 0)
        return m_directAnimator.get();
    return dynamic_cast<zanith::collada::ISceneNodeAnimator*>(m_animatorTreeSelector.GetRootAnimator());
}

float SceneObject::GetCurrentAnimatorDuration() const
{
    const zanith::collada::ISceneNodeAnimator* animator = GetCurrentAnimator();
    return animator ? animator->getDuration() : 0.0f;
}

std::int32_t SceneObject::GetCurrentBaseAnimation() const
{
    // A two-clip entry is reported as its first animation, so callers comparing base animations
    // need not know about mixed indices. Any other index, including one outside the set, comes
    // back unchanged.
    if (m_currentAnimation >= 3 && m_animationSet && m_currentAnimation < m_animationSet->GetAnimationCount()) {
        const SceneAnimationSet::Animation& entry = m_animationSet->GetAnimation(m_currentAnimation);
        if (entry.state == 2)
            return entry.firstAnimation;
    }
    return m_currentAnimation;
}

std::int32_t SceneObject::GetTreeBaseAnimation() const
{
    if (m_treeAnimation >= 3 && m_animationSet && m_treeAnimation < m_animationSet->GetAnimationCount()) {
        const SceneAnimationSet::Animation& entry = m_animationSet->GetAnimation(m_treeAnimation);
        if (entry.state == 2)
            return entry.firstAnimation;
    }
    return m_treeAnimation;
}

bool SceneObject::HasBlender() const { return m_animatorTreeSelector.m_mixedBlender != nullptr; }

bool SceneObject::IsChannelActive() const { return m_animatorTreeSelector.GetAnimationIndex(g_slotMixed) != -1; }

bool SceneObject::HasAnimationController() const { return m_currentAnimation != 0 && GetCurrentAnimator(); }

std::uint32_t SceneObject::GetAnimationFeatures() const
{
    // Bit 1 is the pivot node, 2 the animation set, 4 the transition blender and 8 the mix
    // blender. A pivot node, a set and a mix blender give 1 + 2 + 8 = 11. The blender bits are
    // reported only together with a set.
    std::uint32_t features = m_pivotNode ? 1u : 0u;
    if (m_animationSet) {
        features |= 2u;
        if (m_animatorTreeSelector.m_transitionBlender)
            features |= 4u;
        if (m_animatorTreeSelector.m_mixedBlender)
            features |= 8u;
    }
    return features;
}

// Compares what two objects using the same model were built with. Each check is made and logged
// even after an earlier one failed, so one call reports all the differences it finds.
bool SceneObject::CheckSharedSetup(const SceneObject& other) const
{
    const char* name = ModelName(m_modelId);
    bool same = true;
    if ((m_pivotNode != nullptr) != (other.m_pivotNode != nullptr)) {
        AKLogger::LogGeneral("ERROR: %s is shared with and without motion\n", name);
        // Reached only when both objects have a pivot node or neither has. Names are compared, not
        // pointers, and a null name counts as an empty one.
        same = false;
    } else if (m_pivotNode && std::strcmp(m_pivotNode->getName() ? m_pivotNode->getName() : "",
                                          other.m_pivotNode->getName() ? other.m_pivotNode->getName() : "") != 0) {
        AKLogger::LogGeneral("ERROR: %s is shared with different motion nodes\n", name);
        same = false;
    }
    if ((m_animationSet != nullptr) != (other.m_animationSet != nullptr)) {
        AKLogger::LogGeneral("ERROR: %s is shared with and without animationSet\n", name);
        same = false;
    }
    if ((m_animatorTreeSelector.m_mixedBlender != nullptr) != (other.m_animatorTreeSelector.m_mixedBlender != nullptr)) {
        AKLogger::LogGeneral("ERROR: %s is shared with and without mix blending\n", name);
        same = false;
    }
    if ((m_animatorTreeSelector.m_transitionBlender != nullptr) !=
        (other.m_animatorTreeSelector.m_transitionBlender != nullptr)) {
        AKLogger::LogGeneral("ERROR: %s is shared with and without transition blending\n", name);
        same = false;
    }
    return same;
}

void SceneObject::BuildAnimatorTree(bool mix, bool transition, bool additive, bool events)
{
    // The model's own animator gets the callback even if there is no set and hence no tree to
    // build.
    if (events && m_directAnimator)
        m_directAnimator->setEventsCallback(receivedEvent, nullptr);
    if (!m_animationSet)
        return;
    m_animatorTreeSelector.Build(this, mix, transition, additive, events);
}

void SceneObject::CopyAnimatorTreeSetup(const SceneObject& other)
{
    if (!m_animationSet)
        m_animationSet = other.m_animationSet;
    const AnimatorTreeSelector& theirs = other.m_animatorTreeSelector;
    const AnimatorTreeSelector& ours = m_animatorTreeSelector;
    // A rebuild happens only if the other object has a mix or transition blender this one lacks.
    // It then takes all three layers from the other object, and no events.
    if ((theirs.m_mixedBlender && !ours.m_mixedBlender) || (theirs.m_transitionBlender && !ours.m_transitionBlender))
        BuildAnimatorTree(theirs.m_mixedBlender != nullptr, theirs.m_transitionBlender != nullptr,
                          theirs.m_additiveBlender != nullptr, false);
}

void SceneObject::CreateAnimationTree(bool mix, bool transition, bool additive)
{
    // The second selector is built once. Later calls do nothing, even if they ask for other
    // layers.
    if (!m_animationSet || m_animationTree)
        return;
    m_animationTree = new AnimatorTreeSelector();
    m_animationTree->Build(this, mix, transition, additive, false);
}

void SceneObject::CreateUpperBodyLayer(bool mix, bool transition, bool additive)
{
    CreateAnimationTree(mix, transition, additive);
    if (!m_animationTree || upperBodyBones.empty())
        return;
    // The array holds pointers into the strings of upperBodyBones, so that list must not change
    // while they are in use.
    std::vector<const char*> names;
    for (const std::string& bone : upperBodyBones)
        names.push_back(bone.c_str());
    m_animationTree->SetBoneFilter(names.data(), static_cast<std::int32_t>(names.size()));
}

void SceneObject::PlayTreeAnimation(std::int32_t index, std::int32_t transition)
{
    AnimatorTreeSelector* tree = m_animationTree;
    m_treeTransitionTime = m_treeTransitionDuration = transition;
    // Unlike the selector's transitions, a limit without a known camera
    // distance skips the transition.
    if (transition > 0 && tree && tree->m_transitionBlender && m_animationDistanceSq > 0.0f) {
        const float distanceSq = GetCameraDistanceSq();
        // Written as a negated range so that a negative distance, and a NaN too, cancels the
        // transition just as a distance beyond the limit does.
        if (!(distanceSq >= 0.0f && distanceSq <= m_animationDistanceSq))
            m_treeTransitionTime = m_treeTransitionDuration = 0;
    }
    // Recorded before the checks below, so that -1 switches the tree off: ApplyAnimation and
    // UpdateTree both look at this field.
    m_treeAnimation = index;
    if (index <= 2 || !tree || !m_animationSet || index >= m_animationSet->GetAnimationCount())
        return;
    const SceneAnimationSet::Animation& entry = m_animationSet->GetAnimation(index);
    const bool isMixed = entry.state == 2;
    const bool mixed = isMixed && tree->m_mixedBlender;
    tree->SetLayersEnabled(mixed, m_treeTransitionTime > 0, isMixed && !mixed);
    tree->PlayAnimation(g_slotMixed, entry.setIndex, entry.clip);
    tree->SetAnimationIndex(g_slotMixed, index);
    if (mixed)
        tree->SetSecondAnimation(g_slotMixed, entry.secondSetIndex, entry.secondClip);
    // The tree's clock carries over into the new clip, so changing clips does not restart the
    // cycle. At 700 ms a clip of 1000 ms goes on from 700, while one of 500 ms starts at 0. The
    // slot must already hold the new clip, or the old length would be compared.
    if (m_treeAnimationTime >= tree->GetEnd(g_slotMixed) - tree->GetStart(g_slotMixed))
        m_treeAnimationTime = 0.0f;
    tree->SetTime(g_slotMixed, m_treeAnimationTime);
    tree->SetLoop(g_slotMixed, true);
    if (m_treeTransitionTime > 0) {
        // The snapshot is the pose the transition fades from. The pivot node gets its last
        // transform first, because otherwise whatever the node holds at this moment would go into
        // that pose.
        if (m_pivotNode) {
            m_pivotNode->setPosition(m_pivotLastPosition);
            m_pivotNode->setRotation(m_pivotLastRotation);
        }
        if (auto* snapshot = dynamic_cast<zanith::collada::CSceneNodeAnimatorSnapShot*>(tree->m_snapshotAnimator))
            snapshot->takeSnapShot();
    }
}

void SceneObject::SetTreeBlendWeights(float w0, float w1)
{
    if (m_animationTree)
        SetWeights(m_animationTree->m_mixedBlender, w0, w1);
}

bool SceneObject::HasTreeBlender() const { return m_animationTree && m_animationTree->m_mixedBlender; }

float SceneObject::GetTreeFrame() const
{
    const zanith::collada::ISceneNodeAnimator* root =
        m_animationTree ? dynamic_cast<zanith::collada::ISceneNodeAnimator*>(m_animationTree->GetRootAnimator())
                        : nullptr;
    if (m_treeAnimation == -1 || !root)
        return -1.0f;
    // The extra millisecond keeps the divisor above zero for an empty animation and keeps the last
    // frame reachable: at time 1000 with duration 1000 the remainder is 1000, not 0.
    return std::fmod(m_treeAnimationTime, root->getDuration() + 1.0f) * k_frameRate;
}

std::int32_t SceneObject::GetTreeFrameOf(zanith::scene::ISceneNodeAnimator* child) const
{
    const auto* animator = dynamic_cast<zanith::collada::ISceneNodeAnimator*>(child);
    if (m_treeAnimation == -1 || !animator)
        return -1;
    // The same reckoning as GetTreeFrame but with the child's own duration, cut down to a whole
    // frame.
    return static_cast<std::int32_t>(std::fmod(m_treeAnimationTime, animator->getDuration() + 1.0f) * k_frameRate);
}

// Advances the tree's clock and fade but poses nothing. The step is stored for ApplyAnimation, so
// this has to run before the Update that should show it. The result tells whether the clock
// started a new cycle.
bool SceneObject::UpdateTree(std::int32_t t)
{
    AnimatorTreeSelector* tree = m_animationTree;
    if (!tree)
        return false;
    if (tree->HasTransitionLayer() && tree->m_transitionBlender && m_treeTransitionTime > 0) {
        // The tree's countdown runs with the signed frame time.
        m_treeTransitionTime -= t;
        if (m_treeTransitionTime <= 0 || m_treeTransitionDuration <= 0) {
            m_treeTransitionTime = m_treeTransitionDuration = 0;
            EndTransition(*tree);
        } else {
            // Child 1 holds the old pose and child 0 the new animation. With 75 of 300 ms left
            // they weigh 0.25 and 0.75.
            const float g = static_cast<float>(m_treeTransitionTime) / static_cast<float>(m_treeTransitionDuration);
            SetWeights(tree->m_transitionBlender, 1.0f - g, g);
        }
    }
    // Kept aside because Update may call ApplyAnimation several times for one frame, while the
    // tree must advance only once.
    m_treeStep = static_cast<float>(t);
    const float before = m_treeAnimationTime;
    m_treeAnimationTime += static_cast<float>(t);
    if (m_treeAnimation == -1)
        return false;
    const float length = tree->GetLength(g_slotMixed);
    if (length <= 0.0f)
        return false;
    // In a clip of 1000 ms, 950 plus a step of 100 gives 1050, which becomes 50. Being less than
    // 950, it reports the wrap.
    m_treeAnimationTime = std::fmod(m_treeAnimationTime, length);
    return m_treeAnimationTime < before;
}

void SceneObject::SetForceFullUpdate(bool on)
{
    // Remembered because Update works out the step flag anew each time. The selector is told at
    // once as well, provided it has a tree.
    m_forceFullUpdate = on;
    if (m_animatorTreeSelector.GetRootAnimator())
        m_animatorTreeSelector.SetStepFlag(on);
}

void SceneObject::SetSelectorNodeNames(const char* const* names, std::int32_t count)
{
    m_animatorTreeSelector.SetNodeNames(names, count);
}

void SceneObject::SetGraphParameter(std::int32_t slot, const zanith::core::vector3df& value)
{
    m_animatorTreeSelector.SetGraphNodeValue(slot, value);
}

bool SceneObject::HasAnimationGraph() const { return m_animatorTreeSelector.GetGraph() != nullptr; }

boost::intrusive_ptr<zanith::collada::CAnimationGraph> SceneObject::GetAnimationGraph() const
{
    return m_animatorTreeSelector.GetGraph();
}

void SceneObject::EnableOverlayBlend() { SetWeight(m_animatorTreeSelector.m_graphBlender, 1, 1.0f); }

void SceneObject::DisableOverlayBlend() { SetWeight(m_animatorTreeSelector.m_graphBlender, 1, 0.0f); }

void SceneObject::ResetBlends()
{
    // The second selector and any blender may be null; the first is caught here, the others by
    // SetWeights. A third child keeps its weight.
    for (AnimatorTreeSelector* selector : {&m_animatorTreeSelector, m_animationTree})
        if (selector)
            for (Animator* blender : {selector->m_mixedBlender, selector->m_transitionBlender,
                                      selector->m_additiveBlender, selector->m_graphBlender})
                SetWeights(blender, 1.0f, 0.0f);
}

void SceneObject::SelectSlotChild(std::int32_t slot)
{
    const std::int32_t key = m_animatorTreeSelector.FindBlenderOfChannel(slot);
    if (key == -1)
        return;
    const AnimatorTreeBlenderEntry entry = m_animatorTreeSelector.GetBlender(key);
    auto* blender = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlender*>(entry.animator);
    const Animator* animator = m_animatorTreeSelector.GetChannel(slot).animator;
    if (!blender)
        return;
    // Children are matched by pointer with the slot's animator, so the slot's own child gets the
    // full weight and the others none.
    for (std::uint32_t c = 0; c < blender->getChildCount(); ++c)
        blender->setWeight(c, blender->getChild(c) == animator ? 1.0f : 0.0f);
}

// Advances one frame: fades first, then the pivot reset, then the animation in pieces cut at loop
// points, and finally the check for wraps. The order matters because the pieces are posed with the
// weights and pivot set up before them. Returns true if a slot's time jumped back past its loop
// point.
bool SceneObject::Update(std::int32_t t)
{
    AnimatorTreeSelector& selector = m_animatorTreeSelector;
    // Fades count down by the size of the step, so they also finish when the animation is played
    // backwards.
    const std::int32_t step = Magnitude(t);
    if (selector.GetRootAnimator()) {
        // The flag is on when forced, in multiplayer, and for steps from 1 ms up to but not
        // including k_animExportDT. A zero step alone does not turn it on.
        selector.SetStepFlag(m_forceFullUpdate || InMultiplayerGame() ||
                             (step >= 1 && static_cast<float>(step) < k_animExportDT));
        if (selector.HasTransitionLayer() && selector.m_transitionBlender && m_transitionTime > 0) {
            m_transitionTime -= step;
            if (m_transitionTime <= 0 || m_transitionDuration <= 0) {
                m_transitionTime = m_transitionDuration = 0;
                EndTransition(selector);
            } else {
                // The branch above has already ruled out a zero duration. With 150 of 200 ms left
                // the old pose still weighs 0.75 and the new animation 0.25.
                const float f = static_cast<float>(m_transitionTime) / static_cast<float>(m_transitionDuration);
                SetWeights(selector.m_transitionBlender, 1.0f - f, f);
            }
            m_animationDirty = true;
        }
    }

    // Child 1 of the additive blender is the current clip and child 2 the one PlayAdditive moved
    // out. Fading needs animators for both, so without either the weights are left alone.
    if (selector.m_additiveSetAnimator && selector.m_additiveTransSetAnimator) {
        Animator* blender = selector.m_additiveBlender;
        if (m_additiveFadeTime >= 1) {
            m_additiveFadeTime -= step;
            if (m_additiveFadeTime <= 0 || m_additiveFadeDuration <= 0) {
                m_additiveFadeTime = m_additiveFadeDuration = 0;
                // The outgoing clip is taken out of its slot once the fade is over, so it no
                // longer counts among the slots playing.
                selector.PlayAnimation(g_slotAdditiveTrans, -1, -1);
                SetWeight(blender, 1, 1.0f);
                SetWeight(blender, 2, 0.0f);
            } else {
                const float f = static_cast<float>(m_additiveFadeTime) / static_cast<float>(m_additiveFadeDuration);
                SetWeight(blender, 1, 1.0f - f);
                SetWeight(blender, 2, f);
            }
        } else {
            SetWeight(blender, 2, 0.0f);
        }
    }

    // However many changes were made since the last update, the pivot is reset once. This has to
    // come before the first ApplyAnimation below, which starts from the pivot's stored transform.
    if (m_pivotNode && m_animationDirty) {
        ResetPivotOnChange();
        m_animationDirty = false;
    }

    // Every looping slot is stopped exactly at its wrap, applied there, and
    // goes on from its start, so that what the pose shows at a loop point is
    // the clip's last frame. The points come from the times at the start of
    // the update: a slot that wraps twice in one update is split once.
    const std::vector<std::int32_t> keys = ChannelKeys(selector);
    std::vector<std::pair<std::int32_t, float>> recorded;
    std::vector<std::int32_t> splits;
    // The times noted here serve twice: for the split points now and for detecting wraps at the
    // end. A looping clip of 1000 ms standing at 980 gives a split at 20. Empty slots and slots
    // that do not loop give none.
    for (std::int32_t key : keys) {
        recorded.emplace_back(key, selector.GetTime(key));
        const float length = selector.GetLength(key);
        if (length != 0.0f && selector.IsLooping(key))
            splits.push_back(static_cast<std::int32_t>(length - (recorded.back().second - selector.GetStart(key))));
    }
    // The loop below relies on ascending order: it stops at the first split beyond the step and
    // only moves forward in time.
    std::sort(splits.begin(), splits.end());
    std::int32_t advanced = 0;
    for (std::int32_t split : splits) {
        if (split > t)
            break;
        if (split < advanced)
            continue;
        // For a step of 50 and a split at 20, this advances 20 ms with looping off, which holds
        // the clip at its end instead of letting it run over.
        AdvanceUnlooped(split - advanced);
        advanced = split;
        // The first step after the loop flags are back. It takes no time, and the pivot is tracked
        // right after it, before the rest of the frame is played.
        ApplyAnimation(0);
        if (m_pivotNode)
            TrackPivot(false);
    }
    // What is left of the step, here 50 - 20 = 30. It runs even if nothing is left or no split was
    // made, so each update ends with a pose.
    ApplyAnimation(static_cast<std::int32_t>(static_cast<std::int64_t>(t) - advanced));

    for (std::int32_t key : keys) {
        const AnimatorTreeChannel channel = selector.GetChannel(key);
        // An additive clip that plays once gives up its weight on reaching its end. The test for
        // differing start and end keeps an empty slot, which is at its end from the outset, from
        // doing the same.
        if (key == g_slotAdditive && !channel.loop && channel.start != channel.end &&
            selector.GetTime(key) == channel.end)
            SetWeights(selector.m_additiveBlender, 1.0f, 0.0f);
    }
    if (m_pivotNode)
        TrackPivot(true);

    bool wrap = false;
    for (const auto& [key, before] : recorded) {
        const float start = selector.GetStart(key);
        if (!(start < selector.GetEnd(key)))
            continue;
        const float now = selector.GetTime(key);
        // Playing forwards, a time lower than before means a wrap: 980 has become 30. Playing
        // backwards it is the other way round. One wrapped slot is enough.
        wrap = wrap || (t >= 0 ? now < before : now > before);
    }
    return wrap;
}

void SceneObject::AdvanceUnlooped(std::int32_t t)
{
    // Every timeline of both selectors, however many slots they have; one
    // timeline may serve several slots, so the flags go back in reverse
    // order and the first one remembered is the one that stays.
    std::vector<std::pair<zanith::scene::ITimelineController*, bool>> timelines;
    for (AnimatorTreeSelector* selector : {&m_animatorTreeSelector, m_animationTree}) {
        if (!selector)
            continue;
        for (std::int32_t key : ChannelKeys(*selector)) {
            const AnimatorTreeChannel channel = selector->GetChannel(key);
            for (Animator* animator : {channel.animator, channel.secondAnimator})
                if (zanith::scene::ITimelineController* timeline = Timeline(animator)) {
                    // A looping timeline shared by two slots is noted as true and then, already
                    // switched off, as false. Undone in reverse, false is written first and true
                    // last.
                    timelines.emplace_back(timeline, timeline->isLooping());
                    timeline->setLoop(false);
                }
        }
    }
    // All flags must be off before this step, since it advances both selectors together.
    ApplyAnimation(t);
    for (auto it = timelines.rbegin(); it != timelines.rend(); ++it)
        it->first->setLoop(it->second);
}

// Poses the node tree after t milliseconds, with the second selector first and the current
// animator after it. Returns false if disabled or if neither had anything to apply; a cutscene
// takes its own path.
bool SceneObject::ApplyAnimation(std::int32_t t)
{
    if (!m_animationEnabled)
        return false;
    if (m_currentAnimation == 2)
        return ApplyCutscene(t);

    // Each step starts from the stored transform, so that what an earlier step left in the node
    // does not add up.
    if (m_pivotNode) {
        m_pivotNode->setPosition(m_pivotPosition);
        m_pivotNode->setRotation(m_pivotRotation);
    }
    bool applied = false;
    auto* treeRoot = m_animationTree
                         ? dynamic_cast<zanith::collada::ISceneNodeAnimator*>(m_animationTree->GetRootAnimator())
                         : nullptr;
    if (m_treeAnimation != -1 && treeRoot) {
        Animate(treeRoot, m_rootNode.get(), m_treeStep);
        m_animationTree->GetTime(g_slotMixed);
        // Used up by the first call after UpdateTree. Further calls for the same frame, as at loop
        // points, pose the tree again without moving it on.
        m_treeStep = 0.0f;
        m_holdApplied = m_holdSelector;
        SetSkinUpdate(true);
        applied = true;
    }
    if (zanith::collada::ISceneNodeAnimator* animator = GetCurrentAnimator()) {
        SetSkinUpdate(true);
        // A cinematic plays once: its blocks are not worth keeping cached.
        if (m_isCinematic)
            zanith::collada::CAnimationStreamingManager::setCachingEnabled(false);
        Animate(animator, m_rootNode.get(), static_cast<float>(t));
        // Caching is a global switch, so it must go back on straight after this animator's step;
        // otherwise other objects' animations would go uncached too.
        if (m_isCinematic)
            zanith::collada::CAnimationStreamingManager::setCachingEnabled(true);
        m_holdApplied = m_holdSelector;
        applied = true;
    }
    return applied;
}

void SceneObject::Rewind()
{
    // The model's own animation is rewound and posed even if it is not the current one.
    if (zanith::scene::ITimelineController* timeline = Timeline(m_directAnimator.get())) {
        timeline->setCurrentTime(timeline->getStart());
        Animate(m_directAnimator.get(), m_rootNode.get(), 0.0f);
    }
    AnimatorTreeSelector& selector = m_animatorTreeSelector;
    for (std::int32_t key : ChannelKeys(selector)) {
        const AnimatorTreeChannel channel = selector.GetChannel(key);
        for (Animator* animator : {channel.animator, channel.secondAnimator})
            if (zanith::scene::ITimelineController* timeline = Timeline(animator))
                timeline->setCurrentTime(timeline->getStart());
        // Called after both timelines were moved, for its effect on the selector; the time it
        // returns is not needed.
        selector.GetTime(key);
    }
    // A zero step poses the rewound clips and leaves the fade countdowns where they are.
    Update(0);
}

void SceneObject::SyncAnimationWith(const SceneObject& other)
{
    // An index means the same animation only within the same set, so objects with different sets
    // are left alone.
    if (!m_animationSet || m_animationSet != other.m_animationSet)
        return;
    PlayAnimation(other.m_currentAnimation, 0, 0, true);
    // Must follow PlayAnimation, which sets the time to zero in mode 0.
    m_animationTime = other.m_animationTime;
}
