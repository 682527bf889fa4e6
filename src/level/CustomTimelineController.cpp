/*
 * Advances an animation's clock by frame time times speed, wraps or stops it at the end of its
 * range, and reports the interval to the events manager.
 */
#include "level/CustomTimelineController.h"

#include <cmath>

CustomTimelineController::~CustomTimelineController() = default;

void CustomTimelineController::update(float frameTimeMs)
{
    const float length = m_end - m_start;
    const float previous = m_currentTime;
    // Also keeps a zero length away from fmod, which would yield NaN.
    if (length <= 0.0f) {
        setCurrentTime(m_start);
    } else {
        const float step = frameTimeMs * getSpeed();
        const float next = previous + step;
        // Landing exactly on the end counts as past it. With a range of 0 to 1000, a previous time
        // of 900 and a step of 250, a looping controller goes to 150 and any other stops at 1000.
        if (next < m_end)
            setCurrentTime(next);
        else if (isLooping())
            setCurrentTime(m_start + std::fmod(previous - m_start + step, length));
        else
            setCurrentTime(m_end);
    }
    // The receiver tells a wrap from the new time lying below the previous one.
    if (const auto& events = getEventsManager())
        events->update(previous, m_currentTime, m_start, m_end);
}
