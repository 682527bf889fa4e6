#pragma once

#include "zanith/res/SRecord.h"
#include "zanith/scene/IEventsManager.h"

#include <cstdint>

namespace zanith {
namespace collada {

// Reads an animation's events block in place and reports the events whose keys
// the timeline passes. Keys are 8-bit or 16-bit frame numbers (30 per second) or
// 32-bit milliseconds; every comparison is made in single precision. A block whose
// key kind is unknown, whose counts disagree or whose arrays leave the image is
// inert: it fires nothing, update stores 0 and getEventTime answers 0.
class CEventsManager : public scene::IEventsManager
{
public:
    CEventsManager(scene::AnimationEventsCallback callback, void* userData, const res::SRecord& block);

    using scene::IEventsManager::update;
    void fireEvents(float from, float to) override;
    void update(float previous, float current, float rangeStart, float rangeEnd, bool backward) override;
    int getEventTime(const char* name) override;

    std::int32_t getLastFiredKey() const { return m_lastFiredKey; }
    bool isInert() const { return m_inert; }

    static constexpr float MillisecondsToFrames = 0.030000001f;
    static constexpr float FramesToMilliseconds = 33.333332f;

private:
    float key(std::int32_t index) const;
    float toKeyUnit(float time) const { return m_kind == 4 ? time : time * MillisecondsToFrames; }
    std::int32_t firstKeyAfter(float time) const;
    std::int32_t lastKeyAtOrBefore(float time) const { return firstKeyAfter(time) - 1; }
    void fire(std::int32_t first, std::int32_t last, float reference);
    void fireDescending(std::int32_t first, std::int32_t last, float reference);
    void fireKey(std::int32_t index, float sinceEvent);

    scene::AnimationEventsCallback m_callback;
    void* m_userData;
    std::int32_t m_lastFiredKey = -1;
    res::SRecord m_block;
    std::uint32_t m_kind = 0;
    std::int32_t m_count = 0;
    // The key array, checked once by the constructor, read directly per frame.
    const std::uint8_t* m_keyBytes = nullptr;
    // Keys in ascending order (as exported) are searched by halving; any other
    // order is walked from the first key, with the same answers.
    bool m_keysAscending = false;
    res::SRecordTable m_lists;
    bool m_inert = true;
};

} // namespace collada
} // namespace zanith
