#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zanith/collada/animation/CAnimationFilterBase.h"
#include "zanith/collada/animation/CAnimationGraph.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/IEventsManager.h"
#include "zanith/scene/ISceneNodeAnimator.h"

class SceneObject;
class TypedAnimatorTreeNode;

namespace zanith {
namespace collada {
class CSceneNodeAnimatorBlenderBase;
} // namespace collada
} // namespace zanith

// Keys of the fixed channels and blenders: the game's hash of their names,
// computed once at start.
extern const std::int32_t g_slotMixed;
extern const std::int32_t g_slotTransition;
extern const std::int32_t g_slotAdditive;
extern const std::int32_t g_slotAdditiveTrans;
extern const std::int32_t g_slotGraph;
extern const std::int32_t g_slotDefault;
extern const std::int32_t g_slotLookAt;

// The events callback of a model's clips: a "cameraCut" event raises the
// played world's camera-cut value to 50 when it is below, through the
// installed SceneEvents; other events are ignored. Takes no user data.
void receivedEvent(const zanith::scene::SAnimationEvent* event, void* userData);

// One channel of an animator tree: what plays on one animator (and the
// second animator moved with it), its clip range and time in milliseconds.
// Kinds: 0 the main (Mixed) channel, 2 Additive, 3 AdditiveTrans, 4 a graph
// node, 5 added by the user, 6 none.
struct AnimatorTreeChannel
{
    std::int32_t animationIndex = -1;
    float length = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    float time = 0.0f;
    bool loop = false;
    std::int32_t kind = 6;
    // Owned by the tree, the graph or the user; never by the channel.
    zanith::scene::ISceneNodeAnimator* animator = nullptr;
    zanith::scene::ISceneNodeAnimator* secondAnimator = nullptr;
};

// A blender of the tree or of its graph, and its weight count when it was
// registered.
struct AnimatorTreeBlenderEntry
{
    std::int32_t weightCount = 0;
    zanith::collada::CSceneNodeAnimatorBlenderBase* blender = nullptr;
    zanith::scene::ISceneNodeAnimator* animator = nullptr;
    // The node of the animation graph the blender is; -1 for the tree's own.
    std::int32_t graphNode = -1;
};

// The stack of engine animators that animates one model: a main animation
// that can cross-fade two clips, optional additive layers, the packed set's
// animation graph on top, and a snapshot for transitions; its users drive it
// through channels and blenders named by key. Main thread only.
class AnimatorTreeSelector
{
public:
    using Filter = boost::intrusive_ptr<zanith::collada::CAnimationFilterBase>;
    static constexpr std::int32_t k_filterSlots = 7;

    AnimatorTreeSelector();
    virtual ~AnimatorTreeSelector();
    AnimatorTreeSelector(const AnimatorTreeSelector&) = delete;
    AnimatorTreeSelector& operator=(const AnimatorTreeSelector&) = delete;

    // Builds the tree over the scene object's root node from its animation
    // set; a tree of the same three layers is kept as it is.
    void Build(SceneObject* sceneObject, bool mixed, bool transition, bool additive, bool registerEvents);
    void Clear();
    void SetLayersEnabled(bool mixed, bool transition, bool additive);
    void SetStepFlag(bool regularStep);

    bool HasChannel(std::int32_t key) const;
    bool HasBlender(std::int32_t key) const;
    void AddChannel(std::int32_t key, std::int32_t kind, zanith::scene::ISceneNodeAnimator* animator,
                    zanith::scene::ISceneNodeAnimator* secondAnimator);
    AnimatorTreeChannel GetChannel(std::int32_t key) const;
    float GetTime(std::int32_t key);
    float GetStoredTime(std::int32_t key) const;
    float GetElapsed(std::int32_t key) const;
    float GetStart(std::int32_t key) const;
    float GetEnd(std::int32_t key) const;
    float GetLength(std::int32_t key);
    std::int32_t GetAnimationIndex(std::int32_t key) const;
    void SetAnimationIndex(std::int32_t key, std::int32_t index);
    std::int32_t GetKind(std::int32_t key) const;
    void SetKind(std::int32_t key, std::int32_t kind);
    bool IsLooping(std::int32_t key) const;
    void SetLoop(std::int32_t key, bool loop);
    void SetLength(std::int32_t key, float length);
    void SetTime(std::int32_t key, float t);
    void SetTimeAbsolute(std::int32_t key, float t);
    void PlayAnimation(std::int32_t key, std::int32_t animation, std::int32_t clip);
    void SetSecondAnimation(std::int32_t key, std::int32_t animation, std::int32_t clip);
    // Channel keys in ascending order.
    void BeginChannels();
    bool NextChannel(std::int32_t& key);
    std::int32_t GetChannelCount() const { return static_cast<std::int32_t>(m_channels.size()); }

    AnimatorTreeBlenderEntry GetBlender(std::int32_t key) const;
    // The first blender (ascending key) with the channel's animator among its
    // children; -1 for none.
    std::int32_t FindBlenderOfChannel(std::int32_t channelKey) const;
    // The graph node a key names: a clip player's channel or a blender of
    // the graph (where the graph's controllers sit, the look-at's among
    // them); -1 for any other key.
    std::int32_t GetGraphNodeIndex(std::int32_t key) const;
    void SetGraphNodeValue(std::int32_t key, const zanith::core::vector3df& value);

    // The bone filter: only the tracks whose names hold one of the names
    // followed by "-".
    void SetBoneFilter(const char* const* names, std::int32_t count);
    void SetBoneFilter(const char* name);
    // Slot 0 to 6; other slots are refused.
    void SetFilterSlot(std::int32_t slot, const char* const* names, std::int32_t count, const char* prefixA,
                       const char* prefixB, bool all);
    void SelectFilterSlot(std::int32_t slot);
    void SuspendFilterSlots(bool suspend);
    // Makes the filter the one the root animator applies; null removes it.
    void InstallFilter(const Filter& filter);

    // The names of the nodes that carry the model's motion (its pivot), as
    // the scene object tells them; kept across rebuilds.
    void SetNodeNames(const char* const* names, std::int32_t count);
    const std::vector<std::string>& GetNodeNames() const { return m_nodeNames; }

    TypedAnimatorTreeNode* GetRoot() const { return m_root.get(); }
    zanith::scene::ISceneNodeAnimator* GetRootAnimator() const;
    const Filter& GetBoneFilter() const { return m_boneFilter; }
    const Filter& GetFilterSlot(std::int32_t slot) const;
    std::int32_t GetCurrentFilterSlot() const { return m_currentFilterSlot; }
    bool AreFilterSlotsSuspended() const { return m_filterSlotsSuspended; }
    bool HasMixedLayer() const { return m_mixed; }
    bool HasTransitionLayer() const { return m_transition; }
    bool HasAdditiveLayer() const { return m_additive; }
    bool HasGraphLayer() const { return m_graph; }
    const boost::intrusive_ptr<zanith::collada::CAnimationGraph>& GetGraph() const { return m_animationGraph; }

    zanith::scene::ISceneNodeAnimator* m_mixedSetAnimator = nullptr;
    zanith::scene::ISceneNodeAnimator* m_mixedSecondAnimator = nullptr;
    zanith::scene::ISceneNodeAnimator* m_mixedBlender = nullptr;
    zanith::scene::ISceneNodeAnimator* m_transitionBlender = nullptr;
    zanith::scene::ISceneNodeAnimator* m_snapshotAnimator = nullptr;
    zanith::scene::ISceneNodeAnimator* m_additiveBlender = nullptr;
    zanith::scene::ISceneNodeAnimator* m_additiveSetAnimator = nullptr;
    zanith::scene::ISceneNodeAnimator* m_additiveTransSetAnimator = nullptr;
    zanith::scene::ISceneNodeAnimator* m_graphBlender = nullptr;

private:
    AnimatorTreeChannel* FindChannel(std::int32_t key);
    const AnimatorTreeChannel* FindChannel(std::int32_t key) const;
    void AddBlenderEntry(std::int32_t key, zanith::scene::ISceneNodeAnimator* animator);
    void AddGraphEntries();
    // A new filter over the root animator's tracks, every track off; null
    // before the tree is bound.
    Filter NewFilter() const;
    void RemoveFilter(const Filter& filter);

    bool m_mixed = false;
    bool m_transition = false;
    bool m_additive = false;
    bool m_graph = false;
    std::unique_ptr<TypedAnimatorTreeNode> m_root;
    Filter m_boneFilter;
    Filter m_filterSlots[k_filterSlots];
    std::int32_t m_currentFilterSlot = -1;
    bool m_filterSlotsSuspended = false;
    boost::intrusive_ptr<zanith::collada::CAnimationGraph> m_animationGraph;
    std::map<std::int32_t, AnimatorTreeChannel> m_channels;
    std::map<std::int32_t, AnimatorTreeChannel>::const_iterator m_channelCursor;
    std::map<std::int32_t, AnimatorTreeBlenderEntry> m_blenders;
    std::vector<std::string> m_nodeNames;
};
