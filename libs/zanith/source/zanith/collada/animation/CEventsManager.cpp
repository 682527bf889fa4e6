/*
 * Reports animation events to a callback as the timeline passes their keys. The constructor
 * validates the whole block once and leaves the object inert if anything fails, so the later
 * methods read keys and names without checks. Times arrive in milliseconds and are converted to
 * the key unit for searching; the key indexes found go to fire or fireDescending, which call back
 * once per event name. update also remembers the last key passed, so that the next call does not
 * repeat it.
 */
#include "zanith/collada/animation/CEventsManager.h"

#include "zanith/os/Printer.h"

#include <boost/intrusive_ptr.hpp>

#include <cmath>
#include <cstring>

namespace zanith {
namespace collada {

namespace {

// Bytes per key; 0 doubles as the mark of an unknown kind.
std::uint32_t keyWidth(std::uint32_t kind) { return kind == 1 ? 1 : kind == 3 ? 2 : kind == 4 ? 4 : 0; }

} // namespace

CEventsManager::CEventsManager(scene::AnimationEventsCallback callback, void* userData, const res::SRecord& block)
    : m_callback(callback), m_userData(userData), m_block(block)
{
    m_kind = block.u32(0);
    const std::uint32_t width = keyWidth(m_kind);
    if (!width)
        return;
    // The lists are checked once here: one per key, every array inside the image
    // and every name readable, so dispatch reads nothing it has not checked.
    const std::int32_t count = block.i32(8);
    const std::int32_t listCount = block.i32(16);
    bool sound = count >= 0 && listCount == count;
    res::SRecord keys;
    if (sound && count > 0) {
        keys = block.relative(12, static_cast<std::uint32_t>(count) * width);
        m_lists = block.table(16, 8);
        sound = keys && m_lists.size() == static_cast<std::uint32_t>(count);
        // The first failure clears sound and ends both loops. A block with no keys skips all this
        // and is still accepted.
        for (std::uint32_t i = 0; sound && i < m_lists.size(); ++i) {
            const std::int32_t names = m_lists[i].i32(0);
            const res::SRecordTable table = m_lists[i].table(0, 4);
            sound = names >= 0 && table.size() == static_cast<std::uint32_t>(names);
            for (std::uint32_t n = 0; sound && n < table.size(); ++n)
                sound = table[n].string(0) != nullptr;
        }
    }
    if (!sound) {
        os::Printer::logf(2, "Events block ignored: %d keys, %d event lists, or arrays outside the data", count,
                          listCount);
        m_lists = res::SRecordTable();
        return;
    }
    m_count = count;
    m_keyBytes = count > 0 ? keys.getData() : nullptr;
    // Equal neighbours count as ascending, so several keys may share a time.
    m_keysAscending = true;
    for (std::int32_t i = 1; i < m_count && m_keysAscending; ++i)
        m_keysAscending = key(i - 1) <= key(i);
    m_inert = false;
}

// Does no bounds check: index must lie in 0 to m_count - 1.
float CEventsManager::key(std::int32_t index) const
{
    // Little-endian, as the checked record accessors read them.
    const std::uint8_t* p = m_keyBytes;
    const std::uint32_t i = static_cast<std::uint32_t>(index);
    switch (m_kind) {
    case 1:
        return static_cast<float>(p[i]);
    case 3:
        return static_cast<float>(static_cast<std::uint16_t>(p[2 * i] | p[2 * i + 1] << 8));
    default: {
        const std::uint8_t* k = p + 4 * i;
        const std::uint32_t bits = std::uint32_t(k[0]) | std::uint32_t(k[1]) << 8 | std::uint32_t(k[2]) << 16 |
                                   std::uint32_t(k[3]) << 24;
        return static_cast<float>(static_cast<std::int32_t>(bits));
    }
    }
}

std::int32_t CEventsManager::firstKeyAfter(float time) const
{
    // The first key later than the time (all keys when none is).
    const float t = toKeyUnit(time);
    if (!m_keysAscending) {
        std::int32_t i = 0;
        while (i < m_count && !(t < key(i)))
            ++i;
        return i;
    }
    // Keys before low are at or before t, and keys from high on are later. For keys 10, 20, 20, 30
    // and t = 20 the answer is 3, past both equal keys.
    std::int32_t low = 0, high = m_count;
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (t < key(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void CEventsManager::fireKey(std::int32_t index, float sinceEvent)
{
    const res::SRecordTable names = m_lists[static_cast<std::uint32_t>(index)].table(0, 4);
    for (std::uint32_t n = 0; n < names.size(); ++n) {
        // The event lives on the stack, so the callback may use the pointer only until it returns.
        scene::SAnimationEvent event{sinceEvent, names[n].string(0)};
        m_callback(&event, m_userData);
    }
}

void CEventsManager::fire(std::int32_t first, std::int32_t last, float reference)
{
    // When no key has been reached last is -1, and nothing fires.
    for (std::int32_t i = first < 0 ? 0 : first; i <= last && i < m_count; ++i) {
        // Milliseconds since the key: frame 30 lies at about 1000, so a reference of 1100 gives
        // about 100.
        const float since =
            m_kind == 4 ? reference - key(i) : reference + key(i) * -FramesToMilliseconds;
        fireKey(i, since);
    }
}

void CEventsManager::fireDescending(std::int32_t first, std::int32_t last, float reference)
{
    for (std::int32_t i = last < m_count ? last : m_count - 1; i >= first && i >= 0; --i) {
        const float keyTime = m_kind == 4 ? key(i) : key(i) * FramesToMilliseconds;
        // Playing backward, the key lies above the reference, so the difference is reversed to
        // stay positive.
        fireKey(i, keyTime - reference);
    }
}

void CEventsManager::fireEvents(float from, float to)
{
    if (!m_callback || m_inert)
        return;
    // Holds a reference so that a callback releasing the last outside one does not destroy this
    // object in mid-loop. Keys after from up to and including to are fired, and m_lastFiredKey is
    // left alone.
    boost::intrusive_ptr<CEventsManager> self(this);
    fire(firstKeyAfter(from), lastKeyAtOrBefore(to), to);
}

void CEventsManager::update(float previous, float current, float rangeStart, float rangeEnd, bool backward)
{
    // A time that is not a number passes no key (and would hand its NaN on as
    // the events' times).
    if (previous == current || !m_callback || std::isnan(previous) || std::isnan(current) ||
        std::isnan(rangeStart) || std::isnan(rangeEnd))
        return;
    if (m_inert) {
        m_lastFiredKey = 0;
        return;
    }
    boost::intrusive_ptr<CEventsManager> self(this);
    if (backward) {
        // Keys in [current, previous), the highest first; the lowest is the one
        // passed last.
        std::int32_t low = 0;
        const float t = toKeyUnit(current);
        while (low < m_count && key(low) < t)
            ++low;
        std::int32_t high = low;
        const float p = toKeyUnit(previous);
        while (high < m_count && key(high) < p)
            ++high;
        fireDescending(low, high - 1, current);
        // With millisecond keys 100, 200, 300, going from 300 back to 100 fires 200, then 100, and
        // stores index 0. A forward update from 100 then skips that key.
        m_lastFiredKey = low < high ? low : m_lastFiredKey;
        return;
    }
    // Starting 1 ms early includes a key exactly at previous, such as one at time 0 on the first
    // update. The test against m_lastFiredKey keeps it from firing twice.
    std::int32_t first = firstKeyAfter(previous - 1.0f);
    const std::int32_t last = lastKeyAtOrBefore(current);
    if (first == m_lastFiredKey)
        ++first;
    if (previous <= current) {
        fire(first, last, current);
    } else {
        // A forward time that went down has wrapped: the tail up to rangeEnd fires first, then the
        // keys from rangeStart. For a range of 0 to 2000 and current 50 the tail's reference is
        // 2050, so a key at 1950 reports 100.
        fire(first, lastKeyAtOrBefore(rangeEnd), rangeEnd - rangeStart + current);
        fire(firstKeyAfter(rangeStart - 1.0f), last, current);
    }
    m_lastFiredKey = last;
}

int CEventsManager::getEventTime(const char* name)
{
    // With a known key kind, a stored list count of zero or less answers -1 here rather than 0.
    if (m_inert)
        return keyWidth(m_kind) ? (m_block.i32(16) <= 0 ? -1 : 0) : 0;
    if (m_count <= 0 || !name)
        return -1;
    int result = -1;
    for (std::int32_t i = 0; i < m_count; ++i) {
        const res::SRecordTable names = m_lists[static_cast<std::uint32_t>(i)].table(0, 4);
        // The search goes on after a match, so the last key with the name wins. Frame times are
        // cut to whole milliseconds: frame 20 gives 666.
        for (std::uint32_t n = 0; n < names.size(); ++n)
            if (std::strcmp(names[n].string(0), name) == 0)
                result = m_kind == 4 ? static_cast<int>(key(i)) : static_cast<int>(key(i) * FramesToMilliseconds);
    }
    return result;
}

} // namespace collada
} // namespace zanith
