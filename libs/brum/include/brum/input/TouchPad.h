#pragma once

#include "brum/CoreEvent.h"

#include <cstdint>

namespace brum {

// One touch: where it began and a ring of its last 60 moves.
class Touch
{
public:
    static constexpr std::uint32_t HISTORY_SIZE = 60;

    std::int32_t GetId() const { return mId; }
    const EventPosition& GetStartPosition() const { return mStart; }
    std::uint32_t GetPositionCount() const { return mHistoryCount + 1; }
    // 0 is the start position, then the moves from the oldest kept one on.
    EventPosition GetPosition(std::uint32_t index) const;
    EventPosition GetLastPosition() const;

private:
    friend class TouchPad;

    void Begin(std::int32_t id, std::int16_t x, std::int16_t y);
    void Append(std::int16_t x, std::int16_t y);

    std::int32_t mId = -1;
    EventPosition mStart;
    std::uint32_t mHistoryStart = 0;
    std::uint32_t mHistoryCount = 0;
    EventPosition mHistory[HISTORY_SIZE];
};

// Up to ten simultaneous touches. The first active-count slots name the
// active touches in order of arrival; an ended touch trades places with the
// last active one.
class TouchPad
{
public:
    static constexpr std::uint32_t MAX_TOUCHES = 10;

    TouchPad();

    // Applies a began, moved or ended event; false when the touch pad cannot
    // take it (full, or no active touch with that id).
    bool HandleTouch(std::int32_t type, std::int32_t id, std::int16_t x, std::int16_t y);

    std::uint32_t GetTouchCount() const { return mActiveCount; }
    // The touch in slot i; null at or beyond ten.
    const Touch* GetTouch(std::uint32_t index) const;
    // The first record in slot order with this id, ended ones included until
    // their record is reused.
    const Touch* FindTouch(std::int32_t id) const;

private:
    std::uint32_t mSlots[MAX_TOUCHES];
    std::uint32_t mActiveCount = 0;
    Touch mTouches[MAX_TOUCHES];
};

} // namespace brum
