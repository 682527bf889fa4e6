#pragma once

#include "zanith/collada/animation/CTimelineController.h"

// A timeline whose clip time follows the scene clock instead of adding up
// frame steps: the same absolute time always gives the same clip time, so
// the dynamic scenery of every room plays in step however often each room
// is updated.
class CustomAbsoluteTimelineController : public zanith::collada::CTimelineController
{
public:
    CustomAbsoluteTimelineController() = default;
    ~CustomAbsoluteTimelineController() override = default;

    // absoluteTime (ms) x speed wrapped into the clip's range, from its
    // start; the start itself for an empty range. The events manager hears
    // (previous, new, start, end).
    void update(float absoluteTime) override;
};
