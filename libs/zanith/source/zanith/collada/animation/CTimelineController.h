#pragma once

#include "zanith/res/SRecord.h"
#include "zanith/scene/ITimelineController.h"

namespace zanith {
namespace collada {

// Drives an animator's time in milliseconds: each update moves the time by the
// frame time times the speed inside the range (the current clip of the
// animation's clip table, or a start and end given directly), wrapping or
// clamping at the boundary. The timed events passed on the way go to the events
// manager, and the end callback runs at every wrap, or the first time a clamped
// time reaches the boundary.
class CTimelineController : public scene::ITimelineController
{
public:
    CTimelineController() = default;
    ~CTimelineController() override;

    // Two passes at most: one up to the boundary, one for the overshoot that a
    // wrap carries into the restarted range.
    void update(float frameTimeMs) override;
    bool willPassEnd(float frameTimeMs) const override;

    void setCurrentTime(float time) override;
    // With a clip table the index must lie inside it: another index is logged
    // and changes nothing.
    void setCurrentClip(std::int32_t index) override;
    std::int32_t setCurrentClipByName(const char* name) override;
    // Ignores letter case; 0 without a clip table.
    std::int32_t findClip(const char* name) override;
    std::int32_t getClipCount() const override { return static_cast<std::int32_t>(m_clipTable.size()); }
    // Without a clip table, or for an index outside it, the controller's range.
    float getClipStart(std::int32_t index) const override;
    float getClipEnd(std::int32_t index) const override;
    float getClipLength(std::int32_t index) const override { return getClipEnd(index) - getClipStart(index); }
    float getCurrentClipStart() const override { return getClipStart(m_currentClip); }
    float getCurrentClipEnd() const override { return getClipEnd(m_currentClip); }
    float getCurrentClipLength() const override { return getClipLength(m_currentClip); }
    std::int32_t getCurrentClip() const override { return m_currentClip; }
    // "" without a clip table or for an index outside it.
    const char* getClipName(std::int32_t index) const override;
    void setLoop(bool loop) override { m_loop = loop; }
    bool isLooping() const override { return m_loop; }
    void setSpeed(float speed) override { m_speed = speed; }
    float getSpeed() const override { return m_speed; }
    // A clip table keeps its clip's range; moveToStart still moves the time.
    void setRange(float start, float end, bool moveToStart) override;
    // The table is copied (it is a view into the animation's data, which outlives
    // the controller's use of it). A table with clips selects clip 0; none, or an
    // empty one, gives the range 0 to 1.
    void setClipTable(const res::SRecordTable* table) override;
    // Kept for whoever installs it; the controller does not call it.
    void setEventCallback(EventCallback callback, void* userData) override;
    void setEventsManager(const boost::intrusive_ptr<scene::IEventsManager>& manager) override;

    // Whether the last update passed a range boundary.
    bool hasWrapped() const { return m_wrapped; }
    // The size of the last step, in milliseconds.
    float getLastStep() const { return m_lastStep; }
    bool isEndReached() const { return m_endReached; }
    bool hasClipTable() const { return m_hasClipTable; }
    const boost::intrusive_ptr<scene::IEventsManager>& getEventsManager() const { return m_eventsManager; }
    EventCallback getEventCallback() const { return m_eventCallback; }
    void* getEventCallbackUserData() const { return m_eventCallbackUserData; }

private:
    // Entry index of the clip table; a null record without a table or outside it.
    res::SRecord clip(std::int32_t index) const;
    void fireEvents(float from, float to, bool backward);

    bool m_loop = true;
    bool m_wrapped = false;
    bool m_endReached = false;
    bool m_hasClipTable = false;
    float m_lastStep = 0.0f;
    float m_speed = 1.0f;
    std::int32_t m_currentClip = 0;
    res::SRecordTable m_clipTable;
    boost::intrusive_ptr<scene::IEventsManager> m_eventsManager;
    EventCallback m_eventCallback = nullptr;
    void* m_eventCallbackUserData = nullptr;
};

} // namespace collada
} // namespace zanith
