/*
 * Works on a flat byte array of match records, turning an index into a record pointer and picking
 * a record by its time stamp. Both searches run the same linear scan and differ only in the
 * comparison they hand it.
 */
#include "render/MatchRecords.h"

#include <cstring>

#include "resources/AKLogger.h"

namespace {

std::int32_t TimeStamp(const std::uint8_t* records, std::int32_t index)
{
    std::int32_t stamp = 0;
    // The copy avoids reading an integer through a byte pointer that may be unaligned; record 2,
    // for example, starts at byte 1768.
    std::memcpy(&stamp, records + static_cast<std::size_t>(kMatchRecordSize) * index, sizeof stamp);
    return stamp;
}

// The first index whose stamp no later record beats under the comparison.
template <class Beats>
std::int32_t FindRecord(const std::uint8_t* records, Beats beats)
{
    if (records == nullptr)
        return 0;
    std::int32_t best = 0;
    for (std::int32_t i = 1; i < kMatchRecordCount; ++i) {
        // Both callers compare strictly, so an equal stamp does not replace the best: stamps 5, 3,
        // 3 give oldest index 1.
        if (beats(TimeStamp(records, i), TimeStamp(records, best)))
            best = i;
    }
    return best;
}

} // namespace

std::uint8_t* GetMatchRecord(std::uint8_t* records, std::int32_t index)
{
    if (records == nullptr || index < 0 || index >= kMatchRecordCount) {
        AKLogger::LogGeneral("GetMatchRecord: no match record %d", index);
        return nullptr;
    }
    return records + static_cast<std::size_t>(kMatchRecordSize) * index;
}

std::int32_t FindOldestMatchRecord(const std::uint8_t* records)
{
    return FindRecord(records, [](std::int32_t a, std::int32_t b) { return a < b; });
}

std::int32_t FindNewestMatchRecord(const std::uint8_t* records)
{
    return FindRecord(records, [](std::int32_t a, std::int32_t b) { return a > b; });
}
