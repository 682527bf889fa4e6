#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace collada {

// Drives animation time. So far only its range and current time (in
// milliseconds), which blenders refit; stepping, clips and events come with the
// scene-node animator code.
class CTimelineController : public IReferenceCounted
{
public:
    float getCurrentTime() const { return m_currentTime; }
    float getStart() const { return m_start; }
    float getEnd() const { return m_end; }

    void setCurrentTime(float time) { m_currentTime = time; }
    // Without a clip table the range is taken as given; moveToStart puts the
    // current time at the start.
    void setRange(float start, float end, bool moveToStart)
    {
        m_start = start;
        m_end = end;
        if (moveToStart)
            m_currentTime = start;
    }

private:
    float m_currentTime = 0;
    float m_start = 0;
    float m_end = 0;
};

} // namespace collada
} // namespace zanith
