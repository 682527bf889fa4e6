#pragma once

#include "zanith/collada/animation/CTimelineController.h"

// Stand-in for the game's timeline controller: the engine's, looping, at
// time 0 and speed 1.0 from construction.
class CustomTimelineController : public zanith::collada::CTimelineController
{
public:
    CustomTimelineController()
    {
        setLoop(true);
        setSpeed(1.0f);
    }
};
