#pragma once

#include "zanith/collada/animation/CTimelineController.h"

// The game's timeline controller for its animator trees and the direct
// animator of a scene object: the engine's controller with a simpler
// advance. One step per update, no remainder kept between calls, a negative
// speed simply runs the time down, no end callback, and one interval per
// update reported to the events manager, also across a wrap.
class CustomTimelineController : public zanith::collada::CTimelineController
{
public:
    CustomTimelineController() = default;
    ~CustomTimelineController() override;

    void update(float frameTimeMs) override;
};
