/*
 * Keeps a cursor's present state beside its state at the last Update, so a reader between Set and
 * Update can tell entering from leaving.
 */
#pragma once

#include "brum/CoreEvent.h"

#include <cstdint>

namespace brum {

class Cursor
{
public:
    enum : std::uint8_t
    {
        INSIDE = 1,     // inside now
        WAS_INSIDE = 2, // inside at the last per-frame update
    };

    bool IsInside() const { return (mFlags & INSIDE) != 0; }
    bool WasInside() const { return (mFlags & WAS_INSIDE) != 0; }
    std::uint8_t GetFlags() const { return mFlags; }
    const EventPosition& GetPosition() const { return mPosition; }
    const EventPosition& GetLastPosition() const { return mLastPosition; }

    void Set(bool inside, std::int16_t x, std::int16_t y)
    {
        // Leaves WAS_INSIDE alone: entering turns 0 into 1, leaving turns 3 into 2.
        mFlags = static_cast<std::uint8_t>(inside ? (mFlags | INSIDE) : (mFlags & ~INSIDE));
        mPosition.x = x;
        mPosition.y = y;
    }

    void Update()
    {
        // INSIDE overwrites WAS_INSIDE, so 1 becomes 3 and 2 becomes 0; code that looks for the
        // change must run before this.
        mFlags = IsInside() ? static_cast<std::uint8_t>(INSIDE | WAS_INSIDE) : 0;
        mLastPosition = mPosition;
    }

private:
    std::uint8_t mFlags = 0;
    EventPosition mLastPosition;
    EventPosition mPosition;
};

} // namespace brum
