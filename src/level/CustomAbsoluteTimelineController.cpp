/*
 * Computes clip time from absolute time alone, then reports the step to the events manager.
 */
#include "level/CustomAbsoluteTimelineController.h"

#include <cmath>

#include "zanith/scene/IEventsManager.h"

void CustomAbsoluteTimelineController::update(float absoluteTime)
{
    const float previous = getCurrentTime();
    const float start = getCurrentClipStart();
    const float end = getCurrentClipEnd();
    const float range = end - start;
    // At speed 1, a clip from 100 to 400 and time 750 give 150 + 100 = 250.
    setCurrentTime(range > 0.0f ? std::fmod(absoluteTime * getSpeed(), range) + start : start);
    if (const auto& listener = getEventsManager())
        listener->update(previous, getCurrentTime(), start, end);
}
