#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace scene {

// One event handed to an events callback: how long ago, in timeline milliseconds,
// its key was passed, and its name inside the scene database.
struct SAnimationEvent
{
    float timeSinceEvent;
    const char* name;
};

using AnimationEventsCallback = void (*)(const SAnimationEvent* event, void* userData);

// Reports the named events of an animation as its timeline passes their keys.
class IEventsManager : public IReferenceCounted
{
public:
    // Fires the events whose keys lie after from and at or before to.
    virtual void fireEvents(float from, float to) = 0;
    // Fires the events passed while the timeline moved from previous to current
    // inside [rangeStart, rangeEnd]. Forward, a current time below the previous one
    // is a wrap past the range end; backward, the keys in [current, previous) fire
    // in descending order and no wrap is assumed.
    virtual void update(float previous, float current, float rangeStart, float rangeEnd, bool backward) = 0;
    void update(float previous, float current, float rangeStart, float rangeEnd)
    {
        update(previous, current, rangeStart, rangeEnd, false);
    }
    // The time in milliseconds of the key carrying an event of that name; -1 when
    // none does.
    virtual int getEventTime(const char* name) = 0;
};

} // namespace scene
} // namespace zanith
