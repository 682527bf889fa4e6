/*
 * Tracks the touches on a pad, each with its starting point and a ring of its latest positions.
 * HandleTouch takes began, moved and ended events; mSlots orders the touch records so that the
 * active ones come first.
 */
#include "brum/input/TouchPad.h"

namespace brum {

// Index 0 is the start and index n the nth oldest position still kept. With a ring of 4 and 5
// moves, index 1 gives the second move, as the first was overwritten.
EventPosition Touch::GetPosition(std::uint32_t index) const
{
    if (index == 0)
        return mStart;
    return mHistory[(mHistoryStart + index - 1) % HISTORY_SIZE];
}

EventPosition Touch::GetLastPosition() const
{
    if (mHistoryCount == 0)
        return mStart;
    return mHistory[(mHistoryStart + mHistoryCount - 1) % HISTORY_SIZE];
}

void Touch::Begin(std::int32_t id, std::int16_t x, std::int16_t y)
{
    mId = id;
    mStart.x = x;
    mStart.y = y;
    mHistoryStart = 0;
    mHistoryCount = 0;
}

void Touch::Append(std::int16_t x, std::int16_t y)
{
    EventPosition& entry = mHistory[(mHistoryStart + mHistoryCount) % HISTORY_SIZE];
    entry.x = x;
    entry.y = y;
    if (mHistoryCount == HISTORY_SIZE)
        mHistoryStart = (mHistoryStart + 1) % HISTORY_SIZE; // the oldest was overwritten
    else
        ++mHistoryCount;
}

TouchPad::TouchPad()
{
    for (std::uint32_t i = 0; i < MAX_TOUCHES; ++i)
        mSlots[i] = i;
}

bool TouchPad::HandleTouch(std::int32_t type, std::int32_t id, std::int16_t x, std::int16_t y)
{
    if (type == IET_TOUCHPAD_BEGAN)
    {
        if (mActiveCount >= MAX_TOUCHES)
            return false;
        // The first slot past the active ones is free, so a new touch takes its record.
        mTouches[mSlots[mActiveCount]].Begin(id, x, y);
        ++mActiveCount;
        return true;
    }
    if (type != IET_TOUCHPAD_MOVED && type != IET_TOUCHPAD_ENDED)
        return true;
    if (mActiveCount < 1)
        return false;
    std::uint32_t k = 0;
    while (k < mActiveCount && mTouches[mSlots[k]].mId != id)
        ++k;
    if (k == mActiveCount)
        return false;
    mTouches[mSlots[k]].Append(x, y);
    if (type == IET_TOUCHPAD_ENDED)
    {
        const std::uint32_t last = mActiveCount - 1;
        const std::uint32_t swapped = mSlots[k];
        // Swapping with the last active slot closes the gap without copying a touch. With slots 0,
        // 1, 2 active, ending the first gives 2, 1, 0 and two active.
        mSlots[k] = mSlots[last];
        mSlots[last] = swapped;
        --mActiveCount;
    }
    return true;
}

const Touch* TouchPad::GetTouch(std::uint32_t index) const
{
    return index < MAX_TOUCHES ? &mTouches[mSlots[index]] : nullptr;
}

const Touch* TouchPad::FindTouch(std::int32_t id) const
{
    // Searches ended touches too, so their last positions can be found until the record is reused.
    // Active ones come first and win when ids repeat.
    for (std::uint32_t i = 0; i < MAX_TOUCHES; ++i)
        if (mTouches[mSlots[i]].mId == id)
            return &mTouches[mSlots[i]];
    return nullptr;
}

} // namespace brum
