#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace scene {

// Base of the time controllers that hold an animation's current time for the
// animators. A controller starts at time 0; the reference count is the one
// shared part of the most derived object.
class ITimeController : public virtual IReferenceCounted
{
public:
    ITimeController() = default;

    // Advances by a frame's time; the base keeps its time.
    virtual void update(float frameTimeMs) {}
    // Whether advancing by a frame's time would pass the end; never in the base.
    virtual bool willPassEnd(float frameTimeMs) const { return false; }
    ~ITimeController() override = default;

    float getCurrentTime() const { return m_currentTime; }

protected:
    float m_currentTime = 0.0f;
};

} // namespace scene
} // namespace zanith
