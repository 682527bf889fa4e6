#pragma once

#include <cstdint>
#include <map>

#include "brum/EventReceiver.h"
#include "zanith/core/vector2d.h"

// The fingers on the screen as the game reads them once per frame. Touch
// events are queued as they arrive (from the framework's event dispatch or
// the application's own touch handler) and applied by Update, which keeps a
// finger that touches and lifts between two frames down for one update.
// Each finger has its current and previous position, a down flag and a
// smoothed motion; a released finger stays readable for kKeepReleasedMs of
// update time. Main thread only.
class TouchScreenBase : public brum::EventReceiver
{
public:
    enum EventType : std::int32_t
    {
        TOUCH_BEGAN = 0,
        TOUCH_ENDED = 1,
        TOUCH_MOVED = 2,
        TOUCH_INTERRUPTED = 3,
    };

    static constexpr std::int32_t kQueueSize = 256;
    static constexpr std::int32_t kSmoothingMs = 75;
    static constexpr std::uint64_t kKeepReleasedMs = 300;
    // Fingers get indices 0 to 4; later ones share kExtraIndex.
    static constexpr std::int32_t kExtraIndex = 5;

    struct Touch
    {
        std::int32_t id = 0;
        std::int32_t index = 0;
        zanith::core::vector2df position;
        zanith::core::vector2df previous;
        std::uint64_t lastEventTime = 0;
        bool down = false;
        // No other finger was tracked when this one began.
        bool firstFinger = false;
        std::int32_t smoothingLeft = 0;
        zanith::core::vector2df smoothingTarget;
        // Free for the readers' use; cleared when the touch begins.
        std::uint8_t marks[2] = {};
    };
    using Touches = std::map<std::int32_t, Touch>;

    TouchScreenBase();
    ~TouchScreenBase() override;

    // Touch began, moved and ended events (214, 215, 216) go to OnTouchBegan,
    // OnTouchMoved and OnTouchEnded; true for those, false for every other.
    bool OnEvent(const brum::CoreEvent& event) override;

    // Counters of the platform, read and optionally cleared; 0 here.
    virtual std::uint32_t GetCounterA(bool clear);
    virtual std::uint32_t GetCounterB(bool clear);

    // Every tracked touch in ascending id, released ones still kept included.
    Touches::const_iterator GetFirstTouch() const { return m_touches.begin(); }
    Touches::const_iterator GetTouchesEnd() const { return m_touches.end(); }
    std::uint32_t GetTouchCount() const { return static_cast<std::uint32_t>(m_touches.size()); }

    // Queue an event (mirrored when the screen is turned); false when the
    // queue already holds kQueueSize events and this one is dropped.
    virtual bool OnTouchBegan(const zanith::core::vector2df& position, std::int32_t id);
    virtual bool OnTouchMoved(const zanith::core::vector2df& position, std::int32_t id);
    virtual bool OnTouchEnded(const zanith::core::vector2df& position, std::int32_t id);
    virtual bool OnTouchInterrupted(const zanith::core::vector2df& position, std::int32_t id);

    // The current position while the touch is down, else null.
    const zanith::core::vector2df* GetTouchPosition(std::int32_t id) const;
    // The record, or null.
    const Touch* GetTouch(std::int32_t id) const;
    Touch* GetTouch(std::int32_t id);
    // Current minus previous position while the touch is down, else (0, 0).
    zanith::core::vector2df GetTouchDelta(std::int32_t id) const;

    // Once per frame with the time in ms.
    void Update(std::uint64_t time);
    // Drops the queued events unapplied and every touch.
    void ClearTouches();

    // While set, positions are mirrored for a screen turned by 180 degrees.
    void SetRotated(bool rotated) { m_rotated = rotated; }
    bool IsRotated() const { return m_rotated; }
    std::int32_t GetQueuedCount() const { return m_queueCount; }

protected:
    // Called first in every update.
    virtual void OnUpdate() = 0;
    // Receives the entry points' trace texts; empty here.
    virtual void Trace(const char* text);

private:
    struct QueuedEvent
    {
        std::int32_t type;
        std::int32_t id;
        float x;
        float y;
    };

    bool Queue(std::int32_t type, const zanith::core::vector2df& position, std::int32_t id);
    void Apply(const QueuedEvent& event);
    // The position from the viewport to the screen, where that applies.
    zanith::core::vector2df Rescale(float x, float y) const;
    std::int32_t FreeIndex() const;

    Touches m_touches;
    std::uint64_t m_time = 0;
    std::int32_t m_delta = 0;
    QueuedEvent m_queue[kQueueSize] = {};
    std::int32_t m_queueHead = 0;
    std::int32_t m_queueCount = 0;
    bool m_rotated = false;
};
