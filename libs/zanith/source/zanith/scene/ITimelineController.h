#pragma once

#include "zanith/scene/IEventsManager.h"
#include "zanith/scene/ITimeController.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace res {
class SRecordTable;
}
namespace scene {

// The clock of an animator: time, clips, a playback range, looping and speed.
// Optional operations have neutral defaults; the clip operations are each
// controller's own. The range is a pair of fields that readers may take
// straight from the interface.
class ITimelineController : public ITimeController
{
public:
    // Called by controllers that report passing a clip's end.
    using EventCallback = void (*)(ITimelineController* controller, void* userData);

    // Called by the controllers that advance their own time each time an update
    // passes the end of the range (the start when playing backwards).
    void setEndCallback(EventCallback callback, void* userData)
    {
        m_endCallback = callback;
        m_endCallbackUserData = userData;
    }

    virtual void setCurrentTime(float time) { m_currentTime = time; }
    virtual void setCurrentClip(std::int32_t index) = 0;
    // The clip's index, negative when no clip has the name.
    virtual std::int32_t setCurrentClipByName(const char* name) = 0;
    virtual std::int32_t findClip(const char* name) = 0;
    virtual std::int32_t getClipCount() const = 0;
    virtual float getClipStart(std::int32_t index) const = 0;
    virtual float getClipEnd(std::int32_t index) const = 0;
    virtual float getClipLength(std::int32_t index) const = 0;
    virtual float getCurrentClipStart() const = 0;
    virtual float getCurrentClipEnd() const = 0;
    virtual float getCurrentClipLength() const = 0;
    virtual std::int32_t getCurrentClip() const = 0;
    virtual const char* getClipName(std::int32_t index) const = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool isLooping() const { return false; }
    virtual void setSpeed(float speed) {}
    virtual float getSpeed() const { return 1.0f; }
    virtual void setRange(float start, float end, bool moveToStart) = 0;
    // The animation's clip table (12-byte entries: name, start and end in
    // milliseconds); null for none.
    virtual void setClipTable(const res::SRecordTable* table) {}
    virtual void setEventCallback(EventCallback callback, void* userData) {}
    // The manager that reports the timed events an update passes.
    virtual void setEventsManager(const boost::intrusive_ptr<IEventsManager>& manager) {}

    float getStart() const { return m_start; }
    float getEnd() const { return m_end; }

protected:
    EventCallback m_endCallback = nullptr;
    void* m_endCallbackUserData = nullptr;
    float m_start = 0.0f;
    float m_end = 0.0f;
};

} // namespace scene
} // namespace zanith
