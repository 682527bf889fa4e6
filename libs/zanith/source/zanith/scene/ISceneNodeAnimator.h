#pragma once

#include "zanith/io/IAttributeExchangingObject.h"
#include "zanith/scene/ITimelineController.h"

#include "brum/EventReceiver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace scene {

class ISceneNode;

// Base of everything that animates a scene node. The node calls onAttach when
// the animator joins it, animateNode and advance on each time step while its
// animation is enabled, and onDetach when the animator leaves it or the node
// is about to be destroyed (where an animator must let go of the node).
// Animators with clips carry a timeline controller and forward clip choice to it.
class ISceneNodeAnimator : public virtual io::IAttributeExchangingObject, public brum::EventReceiver
{
public:
    ISceneNodeAnimator() = default;
    ~ISceneNodeAnimator() override = default;

    void serializeAttributes(io::IAttributes*, const io::SAttributeReadWriteOptions*) const override {}
    void deserializeAttributes(io::IAttributes*, const io::SAttributeReadWriteOptions*) override {}

    // Applies the animation at the node's time to the node.
    virtual void animateNode(ISceneNode* node, std::uint32_t timeMs) = 0;
    virtual std::uint32_t spareAnimatorQuery5() { return 0; }
    virtual void advance(std::uint32_t timeDeltaMs) {}
    virtual std::uint32_t spareAnimatorQuery7() { return 0; }
    // A copy for a cloned node; null when the kind cannot be copied.
    virtual boost::intrusive_ptr<ISceneNodeAnimator> clone() = 0;
    virtual bool isEventReceiverEnabled() { return false; }
    virtual bool onEvent(const brum::CoreEvent& event) { return false; }
    virtual void onAttach(ISceneNode* node) {}
    virtual void onDetach(ISceneNode* node) {}

    // Clip choice goes to the timeline controller; without one nothing happens
    // and findClip answers -1.
    virtual void setCurrentClip(std::int32_t index);
    virtual void setCurrentClipByName(const char* name);
    virtual std::int32_t findClip(const char* name);

    // The new controller is taken before the old one is let go, so setting the
    // current one again keeps it alive.
    virtual void setTimelineController(const boost::intrusive_ptr<ITimelineController>& controller);
    virtual boost::intrusive_ptr<ITimelineController> getTimelineController() const { return m_timelineController; }

    virtual void* spareAnimatorQuery18() { return nullptr; }
    virtual std::uint32_t spareAnimatorQuery19() { return 0; }
    virtual std::uint32_t spareAnimatorQuery20() { return 0; }

    // The event-manager side does not forward to onEvent.
    bool OnEvent(const brum::CoreEvent&) override { return false; }

protected:
    boost::intrusive_ptr<ITimelineController> m_timelineController;
};

} // namespace scene
} // namespace zanith
