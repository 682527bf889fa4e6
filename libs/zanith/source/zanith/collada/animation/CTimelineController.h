#pragma once

#include "zanith/scene/ITimelineController.h"

namespace zanith {
namespace collada {

// Drives animation time. So far it has no clip table: its one clip is its
// range (in milliseconds), which blenders refit; stepping, clips and events
// come with the scene-node animator code. Optional operations keep the
// interface's defaults.
class CTimelineController : public scene::ITimelineController
{
public:
    // Without a clip table the range is the clip: the index is kept for
    // whoever asks, and the time goes back to the start.
    void setCurrentClip(std::int32_t index) override
    {
        m_currentClip = index;
        m_currentTime = m_start;
    }
    std::int32_t setCurrentClipByName(const char* name) override
    {
        const std::int32_t index = findClip(name);
        if (index >= 0)
            setCurrentClip(index);
        return index;
    }
    std::int32_t findClip(const char*) override { return 0; }
    std::int32_t getClipCount() const override { return 0; }
    float getClipStart(std::int32_t) const override { return m_start; }
    float getClipEnd(std::int32_t) const override { return m_end; }
    float getClipLength(std::int32_t index) const override { return getClipEnd(index) - getClipStart(index); }
    float getCurrentClipStart() const override { return getClipStart(0); }
    float getCurrentClipEnd() const override { return getClipEnd(0); }
    float getCurrentClipLength() const override { return getClipLength(0); }
    std::int32_t getCurrentClip() const override { return m_currentClip; }
    const char* getClipName(std::int32_t) const override { return ""; }
    void setLoop(bool loop) override { m_loop = loop; }
    bool isLooping() const override { return m_loop; }
    // Without a clip table the range is taken as given; moveToStart puts the
    // current time at the start.
    void setRange(float start, float end, bool moveToStart) override
    {
        m_start = start;
        m_end = end;
        if (moveToStart)
            setCurrentTime(start);
    }

    void setSpeed(float speed) override { m_speed = speed; }
    float getSpeed() const override { return m_speed; }

private:
    bool m_loop = true;
    std::int32_t m_currentClip = 0;
    float m_speed = 1.0f;
};

} // namespace collada
} // namespace zanith
