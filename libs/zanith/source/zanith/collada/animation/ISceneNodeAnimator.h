#pragma once

#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/scene/IEventsManager.h"
#include "zanith/scene/ISceneNodeAnimator.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace collada {

class CAnimationSet;
class IAnimationDictionary;
class IBlendingBuffer;

// How an animator set reads between keys: Step never interpolates, Keysnap
// snaps to the nearer key below a fraction of 0.25 or above 0.75.
enum E_INTERPOLATION_MODE : std::uint32_t
{
    EIM_DEFAULT = 0,
    EIM_STEP = 1,
    EIM_LINEAR = 2,
    EIM_KEYSNAP = 3,
    EIM_COUNT
};
// "Default", "Step", "Linear", "Keysnap", then null.
extern const char* const InterpolationModeNames[EIM_COUNT + 1];

enum E_BLENDING_MODE : std::uint32_t
{
    EBM_DEFAULT = 0,
    EBM_ADDITIVE = 1,
    EBM_COUNT
};
// "default", "additive", then null.
extern const char* const BlendingModeNames[EBM_COUNT + 1];

// Where a sampling pass writes: one sample of a blending buffer.
struct SBlendingBufferSlot
{
    IBlendingBuffer* buffer = nullptr;
    std::uint32_t sample = 0;
};

// Base of the animators that play scene-database animation on a node. Binding
// to a node (onAttach) builds the targets cookie of the node's subtree and
// installs root motion on a scene-database root; each animate step runs
// computeAnimation with that cookie, and advance steps the timeline controller.
// The mode word is the interpolation mode (a graph description sets it).
//
// The hooks below have empty bodies here; the animator kinds fill them in.
class ISceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
    ISceneNodeAnimator() = default;
    // Releases the events manager, then the targets cookie.
    ~ISceneNodeAnimator() override;

    // Runs computeAnimation (dt, targets); the time is the node's step in milliseconds.
    void animateNode(scene::ISceneNode* node, std::uint32_t timeMs) override;
    // Steps the timeline controller.
    void advance(std::uint32_t timeDeltaMs) override;
    boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }
    // Builds a new targets cookie for the node, tells setTargets, and installs a
    // new root motion when the node is a scene-database root.
    void onAttach(scene::ISceneNode* node) override;
    // Tells unsetTargets; the cookie stays with the animator.
    void onDetach(scene::ISceneNode* node) override;

    // The animation set played; empty here.
    virtual const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const;
    virtual void setTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) {}
    virtual void unsetTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) {}
    // Advances by dt and writes the animation into the targets.
    virtual void computeAnimation(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) {}
    virtual void setAnimationDictionary(const boost::intrusive_ptr<IAnimationDictionary>& dictionary) {}
    // Advances by dt and writes the values at the new time into the slot; 0
    // when it wrote them, non-zero to stop a parent blender asking further children.
    virtual int animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                               const SBlendingBufferSlot& slot)
    {
        return 1;
    }
    virtual void animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) {}
    virtual void computeTrackValue(std::uint32_t track, float time, void* out) {}
    // Milliseconds of the controller's range after the last animation choice.
    virtual float getDuration() const { return m_duration; }

    // The interpolation mode.
    std::uint32_t getModeWord() const { return m_modeWord; }
    void setModeWord(std::uint32_t word) { m_modeWord = word; }
    const boost::intrusive_ptr<CAnimationTreeCookie>& getTargets() const { return m_targets; }
    // Installs a cookie made elsewhere (a shared or hand-built one).
    void setTargets(const boost::intrusive_ptr<CAnimationTreeCookie>& targets) { m_targets = targets; }

    // Handed to every events manager the animator makes.
    void setEventsCallback(scene::AnimationEventsCallback callback, void* userData)
    {
        m_eventsCallback = callback;
        m_eventsCallbackUserData = userData;
    }
    scene::AnimationEventsCallback getEventsCallback() const { return m_eventsCallback; }
    void* getEventsCallbackUserData() const { return m_eventsCallbackUserData; }
    const boost::intrusive_ptr<scene::IEventsManager>& getEventsManager() const { return m_eventsManager; }

protected:
    boost::intrusive_ptr<CAnimationTreeCookie> m_targets;
    std::uint32_t m_modeWord = EIM_DEFAULT;
    float m_duration = 0.f;
    boost::intrusive_ptr<scene::IEventsManager> m_eventsManager;
    scene::AnimationEventsCallback m_eventsCallback = nullptr;
    void* m_eventsCallbackUserData = nullptr;
};

} // namespace collada
} // namespace zanith
