#pragma once

#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/collada/animation/IAnimationTrackEx.h"

#include <cstdint>

namespace zanith {
namespace collada {

// The key times of one channel, read in place from the block's key data: 8-bit
// or 16-bit frame numbers at 30 frames per second, or 32-bit milliseconds.
struct SKeyTimes
{
    std::uint32_t type = 0; // 1: u8 frames, 3: u16 frames, 4: s32 milliseconds
    std::uint32_t count = 0;
    res::SRecord bytes;

    // The key-time array of the accessor's channel; no keys when it lies
    // outside the key data or its encoding is unknown.
    static SKeyTimes of(const SAnimationAccessor& accessor)
    {
        SKeyTimes keys;
        const res::SRecord sampler = accessor.animation.relative(8, 0x20);
        keys.type = sampler.u32(0x04);
        const std::uint32_t width = keys.type == 1 ? 1 : keys.type == 3 ? 2 : keys.type == 4 ? 4 : 0;
        if (!width)
            return keys;
        const res::SRecord source = accessor.keyData.relative(4).advance(8 * sampler.u32(0x0C), 8);
        const std::uint32_t length = source.u32(0);
        keys.bytes = source.relative(4, length);
        keys.count = keys.bytes ? length / width : 0;
        return keys;
    }

    // Key i in its own unit (frames or milliseconds).
    float at(std::uint32_t i) const
    {
        switch (type) {
        case 1: return static_cast<float>(bytes.u8(i));
        case 3: return static_cast<float>(bytes.u16(2 * i));
        default: return static_cast<float>(bytes.i32(4 * i));
        }
    }
    float milliseconds(std::uint32_t i) const
    {
        return type == 4 ? at(i) : at(i) * CEventsManager::FramesToMilliseconds;
    }
    // The last key in 1 .. count - 1 at or before t (in the keys' unit), or 0:
    // the search starts at the second key.
    std::uint32_t search(float t) const
    {
        if (count <= 1)
            return 0;
        std::int64_t lo = 1;
        std::int64_t hi = static_cast<std::int64_t>(count) - 1;
        while (lo <= hi) {
            const std::int64_t mid = (lo + hi) / 2;
            if (t < at(static_cast<std::uint32_t>(mid)))
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return static_cast<std::uint32_t>(hi);
    }
    // A time in milliseconds in the keys' own unit.
    float toKeyUnit(float time) const { return type == 4 ? time : time * CEventsManager::MillisecondsToFrames; }
};

} // namespace collada
} // namespace zanith
