/*
 * Builds a scene object's animator tree and drives it through channels and blender entries, both
 * looked up by the hash of a name. Build stacks the layers, keeps raw pointers to their animators
 * and registers them; m_root owns the nodes, so those pointers last only until Clear. Playback
 * calls find a channel by key, move the timelines of its animators and keep a copy of the times in
 * the channel. Bone filters are made from the root animator's targets and installed there one at a
 * time, so a filter can only be made once a tree exists. Calls with an unknown key do nothing or
 * return a default.
 */
#include "level/AnimatorTreeSelector.h"

#include <cstring>
#include <string>

#include "level/AnimatorTreeNodeBlender.h"
#include "level/AnimatorTreeNodeBlenderAdditive.h"
#include "level/AnimatorTreeNodeGraph.h"
#include "level/AnimatorTreeNodeSet.h"
#include "level/AnimatorTreeNodeSnapShot.h"
#include "level/CustomSceneNodeAnimatorBlender.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "resources/HashString.h"
#include "services/SceneEvents.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"

namespace {

// What a "cameraCut" event raises the world's camera-cut value to.
constexpr std::int32_t kCameraCut = 50;

// The hash is stored signed because channel and blender keys are signed; a key may therefore be
// negative.
std::int32_t AnimatorTreeSelectorKey(const char* name) { return static_cast<std::int32_t>(HashString(name)); }

// Gives null for a null animator and for one that is not of the collada kind, so callers test the
// result instead of the argument.
zanith::collada::ISceneNodeAnimator* AnimatorTreeSelectorEngine(zanith::scene::ISceneNodeAnimator* animator)
{
    return dynamic_cast<zanith::collada::ISceneNodeAnimator*>(animator);
}

zanith::collada::CSceneNodeAnimatorSet* SetAnimator(zanith::scene::ISceneNodeAnimator* animator)
{
    return dynamic_cast<zanith::collada::CSceneNodeAnimatorSet*>(animator);
}

zanith::scene::ITimelineController* AnimatorTreeSelectorTimeline(zanith::scene::ISceneNodeAnimator* animator)
{
    return animator ? animator->getTimelineController().get() : nullptr;
}

// The layer flag of a set animator: it adds onto what lies below it.
void SetLayerFlag(zanith::scene::ISceneNodeAnimator* animator)
{
    if (zanith::collada::CSceneNodeAnimatorSet* set = SetAnimator(animator))
        set->setBlendingMode(zanith::collada::EBM_ADDITIVE);
}

// The step flag of a set animator: its keys are read without interpolation.
bool GetStepFlag(zanith::scene::ISceneNodeAnimator* animator)
{
    const zanith::collada::ISceneNodeAnimator* engine = AnimatorTreeSelectorEngine(animator);
    return engine && engine->getModeWord() == zanith::collada::EIM_STEP;
}

void SetStepFlagOf(zanith::scene::ISceneNodeAnimator* animator, bool step)
{
    if (zanith::collada::ISceneNodeAnimator* engine = AnimatorTreeSelectorEngine(animator))
        engine->setModeWord(step ? zanith::collada::EIM_STEP : zanith::collada::EIM_DEFAULT);
}

// Sets only the weights of children 0 and 1. A null animator or one that is no blender is left
// alone, which lets callers pass the pointer of a layer that was not built.
void AnimatorTreeSelectorSetWeights(zanith::scene::ISceneNodeAnimator* animator, float first, float second)
{
    if (auto* blender = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(animator)) {
        blender->setWeight(0, first);
        blender->setWeight(1, second);
    }
}

// Whether the track's name holds one of the names followed by "-".
bool NamesTrack(const char* track, const char* const* names, std::int32_t count)
{
    // The name may stand anywhere in the track: "Arm" matches "Arm-node" and also "LeftArm-node",
    // but not "Arm2-node", because the "-" must follow directly. Null names are skipped, and a
    // null list matches nothing.
    for (std::int32_t i = 0; names && i < count; ++i)
        if (names[i] && std::strstr(track, (std::string(names[i]) + "-").c_str()))
            return true;
    return false;
}

bool AnimatorTreeSelectorBeginsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

// Events callback that Build registers on the first mixed animator. It reacts to "cameraCut"
// alone, and drops the event when there is no SceneEvents instance or the event has no name.
void receivedEvent(const zanith::scene::SAnimationEvent* event, void* /*userData*/)
{
    SceneEvents* events = SceneEvents::Get();
    if (!events || !event || !event->name || std::strcmp(event->name, "cameraCut") != 0)
        return;
    events->RaiseCameraCut(kCameraCut);
}

// These keys may be computed during static initialization, so static initializers in other source
// files must not depend on them.
const std::int32_t g_slotMixed = AnimatorTreeSelectorKey("Mixed");
const std::int32_t g_slotTransition = AnimatorTreeSelectorKey("Transition");
const std::int32_t g_slotAdditive = AnimatorTreeSelectorKey("Additive");
const std::int32_t g_slotAdditiveTrans = AnimatorTreeSelectorKey("AdditiveTrans");
const std::int32_t g_slotGraph = AnimatorTreeSelectorKey("Graph");
const std::int32_t g_slotDefault = AnimatorTreeSelectorKey("Default");
const std::int32_t g_slotLookAt = AnimatorTreeSelectorKey("LookAtController");

// The cursor starts at the end, so NextChannel returns false until BeginChannels is called.
AnimatorTreeSelector::AnimatorTreeSelector() : m_channelCursor(m_channels.end()) {}

AnimatorTreeSelector::~AnimatorTreeSelector() { Clear(); }

void AnimatorTreeSelector::Clear()
{
    // This has to come before m_root is reset: InstallFilter reaches the targets through the root
    // animator and does nothing without one.
    if (m_currentFilterSlot >= 0 || m_boneFilter)
        InstallFilter(nullptr);
    m_root.reset();
    m_boneFilter = nullptr;
    for (Filter& filter : m_filterSlots)
        filter = nullptr;
    m_currentFilterSlot = -1;
    m_filterSlotsSuspended = false;
    // These pointers do not own their animators, so they are dropped together with the tree they
    // point into.
    m_mixedSetAnimator = m_mixedSecondAnimator = m_mixedBlender = m_transitionBlender = nullptr;
    m_snapshotAnimator = m_additiveBlender = m_additiveSetAnimator = m_additiveTransSetAnimator = nullptr;
    m_graphBlender = nullptr;
    m_animationGraph = nullptr;
    m_channels.clear();
    // Clearing the map destroys the element the cursor may stand on, so it is parked at the end
    // again.
    m_channelCursor = m_channels.end();
    m_blenders.clear();
}

// Builds the tree from the inside out and then registers its animators. A tree with the same three
// flags is kept, whichever scene object is passed; other flags clear it first. SetLayersEnabled
// writes the same flags, so the comparison is with its latest values. Without a scene object or an
// animation set no tree is built. registerEvents matters only together with mixed.
void AnimatorTreeSelector::Build(SceneObject* sceneObject, bool mixed, bool transition, bool additive,
                                 bool registerEvents)
{
    if (m_root) {
        if (m_mixed == mixed && m_transition == transition && m_additive == additive)
            return;
        Clear();
    }
    const SceneAnimationSet* set = sceneObject ? sceneObject->GetAnimationSet() : nullptr;
    if (!set)
        return;
    zanith::scene::ISceneNode* node = sceneObject->GetRootNode();
    m_mixed = mixed;
    m_transition = transition;
    m_additive = additive;
    m_graph = false;
    // Only a packed set can supply a graph. m_graph records whether one was really created, and
    // the steps below depend on it.
    if (set->IsPacked() && set->GetPackage()) {
        m_animationGraph = set->GetPackage()->createAnimationGraph("AnimationGraph");
        m_graph = m_animationGraph != nullptr;
    }

    // Each layer wraps what was built before it as child 0. With everything on, the result is
    // transition(additive(graph(mixed(set, set), graph), set, set), snapshot), so the transition
    // can fade the whole pose below it against the snapshot.
    std::unique_ptr<TypedAnimatorTreeNode> current;
    if (mixed) {
        auto first = std::make_unique<AnimatorTreeNodeSet>(*set);
        auto second = std::make_unique<AnimatorTreeNodeSet>(*set);
        // The animators are noted now because first and second are empty once they are moved into
        // the blender.
        m_mixedSetAnimator = first->GetAnimator();
        m_mixedSecondAnimator = second->GetAnimator();
        // The clips' events reach the callback through the animator, which
        // hands it to every events manager it makes as it selects an
        // animation; the timeline's own callback (its clip ends) is another
        // kind of function and stays free.
        if (registerEvents)
            if (zanith::collada::ISceneNodeAnimator* engine = AnimatorTreeSelectorEngine(m_mixedSetAnimator))
                engine->setEventsCallback(receivedEvent, nullptr);
        current = std::make_unique<AnimatorTreeNodeBlender>(std::move(first), std::move(second));
        m_mixedBlender = current->GetAnimator();
    } else {
        current = std::make_unique<AnimatorTreeNodeSet>(*set);
        m_mixedSetAnimator = current->GetAnimator();
        current->GetAnimator()->onAttach(node);
    }

    if (m_graph) {
        auto graph = std::make_unique<AnimatorTreeNodeGraph>(m_animationGraph);
        current = std::make_unique<AnimatorTreeNodeBlender>(std::move(current), std::move(graph));
        m_graphBlender = current->GetAnimator();
        static_cast<AnimatorTreeNodeBlender*>(current.get())->GetBlender()->setBlendWord(1);
        // The graph is child 1 and starts at weight 0, so the pose from below shows until the
        // weights are changed.
        AnimatorTreeSelectorSetWeights(m_graphBlender, 1.0f, 0.0f);
        // A graph need not have this node; a negative index means it was not found. Of the
        // blender's children only set animators become additive, since SetLayerFlag passes over
        // other kinds.
        const std::int32_t lookAt = m_animationGraph->findNode("LookAtController");
        if (lookAt >= 0)
            if (auto* blender = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlender*>(
                    m_animationGraph->getNodeAnimator(static_cast<std::uint32_t>(lookAt)).get()))
                for (std::uint32_t c = 0; c < blender->getChildCount(); ++c)
                    SetLayerFlag(blender->getChild(c));
    }

    if (additive) {
        auto first = std::make_unique<AnimatorTreeNodeSet>(*set);
        auto second = std::make_unique<AnimatorTreeNodeSet>(*set);
        m_additiveSetAnimator = first->GetAnimator();
        m_additiveTransSetAnimator = second->GetAnimator();
        // Both layers must be marked additive, so that they add to the pose of child 0 instead of
        // being mixed with it.
        SetLayerFlag(m_additiveSetAnimator);
        SetLayerFlag(m_additiveTransSetAnimator);
        current = std::make_unique<AnimatorTreeNodeBlenderAdditive>(std::move(current), std::move(first),
                                                                    std::move(second));
        m_additiveBlender = current->GetAnimator();
        m_additiveBlender->onAttach(node);
    }

    if (transition) {
        auto snapshot = std::make_unique<AnimatorTreeNodeSnapShot>(*set);
        m_snapshotAnimator = snapshot->GetAnimator();
        current = std::make_unique<AnimatorTreeNodeBlender>(std::move(current), std::move(snapshot));
        m_transitionBlender = current->GetAnimator();
    }
    m_root = std::move(current);

    // One local channel is filled and copied into the map several times, so a field left unchanged
    // carries over to the next copy. That is why secondAnimator is set to null before the additive
    // channels are stored.
    AnimatorTreeChannel channel;
    channel.kind = 0;
    channel.animator = m_mixedSetAnimator;
    channel.secondAnimator = m_mixedSecondAnimator;
    m_channels[g_slotMixed] = channel;
    if (m_mixedBlender)
        AddBlenderEntry(g_slotMixed, m_mixedBlender);
    if (m_transitionBlender)
        AddBlenderEntry(g_slotTransition, m_transitionBlender);
    if (additive) {
        channel.kind = 2;
        channel.animator = m_additiveSetAnimator;
        channel.secondAnimator = nullptr;
        m_channels[g_slotAdditive] = channel;
        channel.kind = 3;
        channel.animator = m_additiveTransSetAnimator;
        m_channels[g_slotAdditiveTrans] = channel;
        // Both additive layers hang under this one blender, which is registered under the
        // AdditiveTrans key only.
        AddBlenderEntry(g_slotAdditiveTrans, m_additiveBlender);
    }
    // This runs after the fixed slots, so a graph node whose name has the same key as a slot, such
    // as "Mixed", takes that key over.
    if (m_graph) {
        AddBlenderEntry(g_slotGraph, m_graphBlender);
        AddGraphEntries();
    }
    m_channelCursor = m_channels.end();
}

// Registers the graph's named nodes: set animators become channels of kind 4, blenders become
// blender entries, and other nodes are skipped. A key ends up in only one of the two maps,
// whichever kind came last.
void AnimatorTreeSelector::AddGraphEntries()
{
    for (std::uint32_t i = 0; i < m_animationGraph->getNodeCount(); ++i) {
        const char* name = m_animationGraph->getNodeName(i);
        zanith::scene::ISceneNodeAnimator* animator = m_animationGraph->getNodeAnimator(i).get();
        if (!name || !animator)
            continue;
        const std::int32_t key = AnimatorTreeSelectorKey(name);
        if (SetAnimator(animator)) {
            // A later node of the same key replaces the earlier entry.
            AnimatorTreeChannel channel;
            // For kind 4 this holds the index of the graph node, not the number of an animation;
            // GetGraphNodeIndex reads it back.
            channel.animationIndex = static_cast<std::int32_t>(i);
            if (zanith::scene::ITimelineController* timeline = AnimatorTreeSelectorTimeline(animator))
                channel.length = timeline->getEnd() - timeline->getStart();
            channel.loop = true;
            channel.kind = 4;
            channel.animator = animator;
            m_channels[key] = channel;
            m_blenders.erase(key);
        } else if (dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(animator)) {
            m_channels.erase(key);
            AddBlenderEntry(key, animator);
            // Must follow AddBlenderEntry, which overwrites the whole entry and with it any
            // earlier graphNode.
            m_blenders[key].graphNode = static_cast<std::int32_t>(i);
        }
    }
}

// Stores a fresh entry under the key, replacing one already there. The weight count is the
// blender's number of children, or 0 if the animator is no blender.
void AnimatorTreeSelector::AddBlenderEntry(std::int32_t key, zanith::scene::ISceneNodeAnimator* animator)
{
    AnimatorTreeBlenderEntry entry;
    entry.blender = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(animator);
    entry.animator = animator;
    entry.weightCount = entry.blender ? static_cast<std::int32_t>(entry.blender->getChildCount()) : 0;
    m_blenders[key] = entry;
}

// Switches layers without rebuilding the tree. A layer turned off gets weight 1 on its blender's
// first child and 0 on the second; turning one on changes no weights, so the caller has to raise
// them.
void AnimatorTreeSelector::SetLayersEnabled(bool mixed, bool transition, bool additive)
{
    m_mixed = mixed;
    m_transition = transition;
    m_additive = additive;
    if (!mixed)
        AnimatorTreeSelectorSetWeights(m_mixedBlender, 1.0f, 0.0f);
    if (!transition)
        AnimatorTreeSelectorSetWeights(m_transitionBlender, 1.0f, 0.0f);
    if (!additive)
        AnimatorTreeSelectorSetWeights(m_additiveBlender, 1.0f, 0.0f);
}

// The argument is the reverse of the mode that is set: true selects EIM_DEFAULT and false selects
// EIM_STEP. The first mixed animator stands for all four in the early return, so their modes
// should be changed together. Animators inside the graph are not touched.
void AnimatorTreeSelector::SetStepFlag(bool regularStep)
{
    const bool step = !regularStep;
    if (!m_mixedSetAnimator || GetStepFlag(m_mixedSetAnimator) == step)
        return;
    for (zanith::scene::ISceneNodeAnimator* animator :
         {m_mixedSetAnimator, m_mixedSecondAnimator, m_additiveSetAnimator, m_additiveTransSetAnimator})
        SetStepFlagOf(animator, step);
}

// The pointer leads into m_channels, so it must not be kept across Clear or a rebuild.
AnimatorTreeChannel* AnimatorTreeSelector::FindChannel(std::int32_t key)
{
    const auto found = m_channels.find(key);
    return found == m_channels.end() ? nullptr : &found->second;
}

const AnimatorTreeChannel* AnimatorTreeSelector::FindChannel(std::int32_t key) const
{
    const auto found = m_channels.find(key);
    return found == m_channels.end() ? nullptr : &found->second;
}

bool AnimatorTreeSelector::HasChannel(std::int32_t key) const { return FindChannel(key) != nullptr; }

bool AnimatorTreeSelector::HasBlender(std::int32_t key) const { return m_blenders.count(key) != 0; }

// Registers a channel for animators the caller supplies; they are not owned, so they must outlive
// it. A key already in use keeps its channel unchanged. The final SetTime moves the animators to
// their start.
void AnimatorTreeSelector::AddChannel(std::int32_t key, std::int32_t kind, zanith::scene::ISceneNodeAnimator* animator,
                                      zanith::scene::ISceneNodeAnimator* secondAnimator)
{
    if (HasChannel(key))
        return;
    AnimatorTreeChannel& channel = m_channels[key];
    channel.kind = kind;
    channel.animator = animator;
    channel.secondAnimator = secondAnimator;
    SetTime(key, 0.0f);
}

AnimatorTreeChannel AnimatorTreeSelector::GetChannel(std::int32_t key) const
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    return channel ? *channel : AnimatorTreeChannel();
}

// Reads the timeline and stores the result in the channel, which is why this method is not const.
// GetStoredTime and GetElapsed only see the stored value, so call this first when they must be
// current. Without a timeline the last stored time is returned.
float AnimatorTreeSelector::GetTime(std::int32_t key)
{
    AnimatorTreeChannel* channel = FindChannel(key);
    if (!channel)
        return 0.0f;
    if (zanith::scene::ITimelineController* timeline = AnimatorTreeSelectorTimeline(channel->animator))
        channel->time = timeline->getCurrentTime();
    return channel->time;
}

float AnimatorTreeSelector::GetStoredTime(std::int32_t key) const
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    return channel ? channel->time : 0.0f;
}

// Time since the start of the clip, from the stored time: start 2.0 and time 3.5 give 1.5.
float AnimatorTreeSelector::GetElapsed(std::int32_t key) const
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    return channel ? channel->time - channel->start : 0.0f;
}

float AnimatorTreeSelector::GetStart(std::int32_t key) const
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    return channel ? channel->start : 0.0f;
}

float AnimatorTreeSelector::GetEnd(std::int32_t key) const
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    return channel ? channel->end : 0.0f;
}

float AnimatorTreeSelector::GetLength(std::int32_t key)
{
    AnimatorTreeChannel* channel = FindChannel(key);
    if (!channel)
        return 0.0f;
    // A length of 0 counts as not yet known, so the engine's duration is fetched on demand and
    // kept. If that is 0 too, the next call asks again.
    if (channel->length == 0.0f)
        if (const zanith::collada::ISceneNodeAnimator* engine = AnimatorTreeSelectorEngine(channel->animator))
            channel->length = engine->getDuration();
    return channel->length;
}

std::int32_t AnimatorTreeSelector::GetAnimationIndex(std::int32_t key) const
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    return channel ? channel->animationIndex : -1;
}

// Only records the number. PlayAnimation does not store the animation it starts, so a caller that
// wants GetAnimationIndex to report it must set it here.
void AnimatorTreeSelector::SetAnimationIndex(std::int32_t key, std::int32_t index)
{
    if (AnimatorTreeChannel* channel = FindChannel(key))
        channel->animationIndex = index;
}

std::int32_t AnimatorTreeSelector::GetKind(std::int32_t key) const
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    // An unknown key gives 6, which differs from the kinds 0, 2, 3 and 4 that this code assigns.
    return channel ? channel->kind : 6;
}

void AnimatorTreeSelector::SetKind(std::int32_t key, std::int32_t kind)
{
    if (AnimatorTreeChannel* channel = FindChannel(key))
        channel->kind = kind;
}

bool AnimatorTreeSelector::IsLooping(std::int32_t key) const
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    return channel && channel->loop;
}

void AnimatorTreeSelector::SetLoop(std::int32_t key, bool loop)
{
    AnimatorTreeChannel* channel = FindChannel(key);
    if (!channel)
        return;
    channel->loop = loop;
    // Both timelines get the flag, so that the second animator does not stop while the first goes
    // on looping.
    for (zanith::scene::ISceneNodeAnimator* animator : {channel->animator, channel->secondAnimator})
        if (zanith::scene::ITimelineController* timeline = AnimatorTreeSelectorTimeline(animator))
            timeline->setLoop(loop);
}

void AnimatorTreeSelector::SetLength(std::int32_t key, float length)
{
    AnimatorTreeChannel* channel = FindChannel(key);
    if (!channel)
        return;
    channel->length = length;
    // Only the Default slot moves its end along with the length; other channels keep the end that
    // PlayAnimation read from the timeline.
    if (key == g_slotDefault)
        channel->end = length;
}

// Here t counts from the start of the clip, and each animator adds its own start. With starts of 2
// and 10, t = 0.5 puts the first at 2.5 and the second at 10.5.
void AnimatorTreeSelector::SetTime(std::int32_t key, float t)
{
    AnimatorTreeChannel* channel = FindChannel(key);
    if (!channel)
        return;
    channel->time = channel->start + t;
    if (zanith::scene::ITimelineController* timeline = AnimatorTreeSelectorTimeline(channel->animator))
        timeline->setCurrentTime(channel->time);
    if (zanith::scene::ITimelineController* timeline = AnimatorTreeSelectorTimeline(channel->secondAnimator))
        timeline->setCurrentTime(timeline->getStart() + t);
}

// Here t is on the first animator's own time scale. The second gets the same distance from its
// start: with starts of 2 and 10, t = 2.5 puts it at 10 - 2 + 2.5 = 10.5.
void AnimatorTreeSelector::SetTimeAbsolute(std::int32_t key, float t)
{
    AnimatorTreeChannel* channel = FindChannel(key);
    if (!channel)
        return;
    channel->time = t;
    if (zanith::scene::ITimelineController* timeline = AnimatorTreeSelectorTimeline(channel->animator))
        timeline->setCurrentTime(t);
    if (zanith::scene::ITimelineController* timeline = AnimatorTreeSelectorTimeline(channel->secondAnimator))
        timeline->setCurrentTime(timeline->getStart() - channel->start + t);
}

// Starts an animation on the channel's first animator and rewinds the channel; the second animator
// is only rewound, and SetSecondAnimation chooses what it plays. An animation of -1 resets the
// channel instead, except for the Default slot, which ignores it.
void AnimatorTreeSelector::PlayAnimation(std::int32_t key, std::int32_t animation, std::int32_t clip)
{
    AnimatorTreeChannel* channel = FindChannel(key);
    if (!channel)
        return;
    if (animation == -1) {
        if (key == g_slotDefault)
            return;
        // Zeroed before SetTime, which adds the start to the time it is given; otherwise the
        // timeline would go back to the old clip's start.
        channel->start = channel->end = 0.0f;
        channel->loop = false;
        SetTime(key, 0.0f);
        channel->animationIndex = -1;
        channel->length = 0.0f;
        return;
    }
    // The graph decides what its own nodes play, so no animation is selected on them here.
    if (channel->kind == 4)
        return;
    if (zanith::collada::CSceneNodeAnimatorSet* set = SetAnimator(channel->animator)) {
        // The animation is selected before the clip, and the range is read after both, so that
        // start and end belong to the new choice. A range from 2 to 5 gives length 3 and a first
        // time of 2. A clip of -1 selects no clip.
        set->setAnimation(animation);
        if (clip != -1)
            set->setCurrentClip(clip);
    }
    if (zanith::scene::ITimelineController* timeline = AnimatorTreeSelectorTimeline(channel->animator)) {
        channel->start = timeline->getStart();
        channel->end = timeline->getEnd();
    }
    channel->length = channel->end - channel->start;
    SetTime(key, 0.0f);
}

// Changes only what the second animator plays. The channel's start, end and length still describe
// the first one, and no time is set, so call SetTime afterwards to line the two up.
void AnimatorTreeSelector::SetSecondAnimation(std::int32_t key, std::int32_t animation, std::int32_t clip)
{
    const AnimatorTreeChannel* channel = FindChannel(key);
    if (!channel || channel->kind == 4 || animation == -1)
        return;
    if (zanith::collada::CSceneNodeAnimatorSet* set = SetAnimator(channel->secondAnimator)) {
        set->setAnimation(animation);
        if (clip != -1)
            set->setCurrentClip(clip);
    }
}

// Starts a walk over the channels: call this once, then NextChannel until it returns false. The
// selector has a single cursor, so two walks cannot be nested.
void AnimatorTreeSelector::BeginChannels() { m_channelCursor = m_channels.begin(); }

bool AnimatorTreeSelector::NextChannel(std::int32_t& key)
{
    if (m_channelCursor == m_channels.end())
        return false;
    key = m_channelCursor->first;
    ++m_channelCursor;
    return true;
}

AnimatorTreeBlenderEntry AnimatorTreeSelector::GetBlender(std::int32_t key) const
{
    const auto found = m_blenders.find(key);
    return found == m_blenders.end() ? AnimatorTreeBlenderEntry() : found->second;
}

// Returns the key of the first blender entry that finds the channel's animator among its children,
// or -1. Entries whose animator is not a CSceneNodeAnimatorBlender are passed over.
std::int32_t AnimatorTreeSelector::FindBlenderOfChannel(std::int32_t channelKey) const
{
    const AnimatorTreeChannel* channel = FindChannel(channelKey);
    if (!channel || !channel->animator)
        return -1;
    for (const auto& [key, entry] : m_blenders)
        if (auto* blender = dynamic_cast<const zanith::collada::CSceneNodeAnimatorBlender*>(entry.animator))
            if (blender->findChild(channel->animator) >= 0)
                return key;
    return -1;
}

std::int32_t AnimatorTreeSelector::GetGraphNodeIndex(std::int32_t key) const
{
    // A channel hides a blender entry of the same key: Mixed can have both, and the answer is then
    // -1 because its channel is not of kind 4.
    if (const AnimatorTreeChannel* channel = FindChannel(key))
        return channel->kind == 4 ? channel->animationIndex : -1;
    const auto found = m_blenders.find(key);
    return found == m_blenders.end() ? -1 : found->second.graphNode;
}

void AnimatorTreeSelector::SetGraphNodeValue(std::int32_t key, const zanith::core::vector3df& value)
{
    const std::int32_t node = GetGraphNodeIndex(key);
    if (node >= 0 && m_animationGraph)
        m_animationGraph->updateControlledSyncBlenderNodeWeights(static_cast<std::uint32_t>(node), value);
}

zanith::scene::ISceneNodeAnimator* AnimatorTreeSelector::GetRootAnimator() const
{
    return m_root ? m_root->GetAnimator() : nullptr;
}

const AnimatorTreeSelector::Filter& AnimatorTreeSelector::GetFilterSlot(std::int32_t slot) const
{
    // The method returns a reference, so a bad slot needs a null filter that outlives the call.
    static const Filter none;
    return slot >= 0 && slot < k_filterSlots ? m_filterSlots[slot] : none;
}

// Makes a filter over the root's targets with every track disabled; the callers then enable the
// tracks they want. Gives null when there is no tree or the root has no targets.
AnimatorTreeSelector::Filter AnimatorTreeSelector::NewFilter() const
{
    const zanith::collada::ISceneNodeAnimator* root = AnimatorTreeSelectorEngine(GetRootAnimator());
    if (!root || !root->getTargets())
        return nullptr;
    Filter filter(new zanith::collada::detail::CAnimationFilter<>(root->getTargets().get()));
    filter->disableAll();
    return filter;
}

// Builds the bone filter and stores it without installing it; SuspendFilterSlots(true) does that.
// When no filter can be made, the previous one stays.
void AnimatorTreeSelector::SetBoneFilter(const char* const* names, std::int32_t count)
{
    Filter filter = NewFilter();
    if (!filter)
        return;
    // The cast needs no check, because NewFilter succeeds only when the root is a collada
    // animator.
    const zanith::collada::CAnimationSet* set = AnimatorTreeSelectorEngine(GetRootAnimator())->getAnimationSet().get();
    for (std::uint32_t t = 0; set && t < filter->getTrackCount(); ++t) {
        const char* track = set->getTrackTarget(t).string(0);
        if (track && NamesTrack(track, names, count))
            filter->enable(t);
    }
    m_boneFilter = filter;
}

void AnimatorTreeSelector::SetBoneFilter(const char* name)
{
    const char* names[] = {name};
    SetBoneFilter(names, 1);
}

// Decides track by track what the slot lets through. Kinds 10 to 13 stay off, even with all set.
// Kinds 1 to 4 must first pass the prefix test: the name begins with prefixA, or prefixB is given
// and the name does not begin with it. With both prefixes null, those kinds are all dropped. What
// remains is enabled by all or by a name in the list. The slot is filled but not installed.
void AnimatorTreeSelector::SetFilterSlot(std::int32_t slot, const char* const* names, std::int32_t count,
                                         const char* prefixA, const char* prefixB, bool all)
{
    if (slot < 0 || slot >= k_filterSlots) {
        AKLogger::LogGeneral("ERROR: AnimatorTreeSelector::SetFilterSlot - slot %d is not 0 to %d\n", slot,
                             k_filterSlots - 1);
        return;
    }
    Filter filter = NewFilter();
    if (!filter)
        return;
    const zanith::collada::CAnimationSet* set = AnimatorTreeSelectorEngine(GetRootAnimator())->getAnimationSet().get();
    for (std::uint32_t t = 0; set && t < filter->getTrackCount(); ++t) {
        const zanith::res::SRecord target = set->getTrackTarget(t);
        const char* name = target.string(0);
        if (!name)
            name = "";
        // The kind is the 32-bit value at byte 4 of the record, after the name field at 0.
        const std::uint32_t kind = target.u32(4);
        const bool matched = (prefixA && AnimatorTreeSelectorBeginsWith(name, prefixA)) ||
            (prefixB && !AnimatorTreeSelectorBeginsWith(name, prefixB));
        if (kind >= 10 && kind <= 13)
            continue;
        if (kind >= 1 && kind <= 4 && !matched)
            continue;
        if (all || NamesTrack(name, names, count))
            filter->enable(t);
    }
    m_filterSlots[slot] = filter;
}

void AnimatorTreeSelector::SelectFilterSlot(std::int32_t slot)
{
    // An empty slot cannot be selected, so the current filter stays in place.
    if (!m_root || slot < 0 || slot >= k_filterSlots || !m_filterSlots[slot])
        return;
    // While the slots are suspended the choice is only noted, and it is installed when they
    // resume.
    if (m_filterSlotsSuspended) {
        m_currentFilterSlot = slot;
        return;
    }
    if (m_currentFilterSlot >= 0)
        RemoveFilter(m_filterSlots[m_currentFilterSlot]);
    m_currentFilterSlot = slot;
    InstallFilter(m_filterSlots[slot]);
}

// Swaps the slot filter for the bone filter and back; without a bone filter it does nothing. If
// slot 1 is current, then suspending, selecting slot 2 and resuming installs slot 2. Resuming with
// no slot selected leaves no filter.
void AnimatorTreeSelector::SuspendFilterSlots(bool suspend)
{
    if (!m_boneFilter)
        return;
    if (suspend) {
        if (m_currentFilterSlot >= 0)
            RemoveFilter(m_filterSlots[m_currentFilterSlot]);
        m_filterSlotsSuspended = true;
        InstallFilter(m_boneFilter);
        return;
    }
    m_filterSlotsSuspended = false;
    RemoveFilter(m_boneFilter);
    if (m_currentFilterSlot >= 0)
        InstallFilter(m_filterSlots[m_currentFilterSlot]);
}

// Puts the filter, or null for none, on the targets of the root animator. Setting the one already
// there returns early, so the targets are not marked dirty without a change.
void AnimatorTreeSelector::InstallFilter(const Filter& filter)
{
    const zanith::collada::ISceneNodeAnimator* root = AnimatorTreeSelectorEngine(GetRootAnimator());
    zanith::collada::CAnimationTreeCookie* targets = root ? root->getTargets().get() : nullptr;
    if (!targets || targets->Filter == filter)
        return;
    targets->Filter = filter;
    targets->TargetsDirty = 1;
}

void AnimatorTreeSelector::RemoveFilter(const Filter& filter)
{
    const zanith::collada::ISceneNodeAnimator* root = AnimatorTreeSelectorEngine(GetRootAnimator());
    zanith::collada::CAnimationTreeCookie* targets = root ? root->getTargets().get() : nullptr;
    // Clears the filter only if it is the one installed, so removing an outdated filter cannot
    // drop the one that replaced it.
    if (targets && filter && targets->Filter == filter)
        InstallFilter(nullptr);
}

void AnimatorTreeSelector::SetNodeNames(const char* const* names, std::int32_t count)
{
    m_nodeNames.clear();
    // A null name becomes an empty one, so that positions still match the caller's array. A null
    // array just empties the list.
    for (std::int32_t i = 0; names && i < count; ++i)
        m_nodeNames.emplace_back(names[i] ? names[i] : "");
}
