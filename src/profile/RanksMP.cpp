/*
 * Turns two data resources into the multiplayer rank and veteran tables and answers lookups of
 * rank, threshold, title and display text from them. Both tables pass through the same template
 * reader, which works because the two record types have the same two fields in the same order.
 * Lookups before a load, or after a failed one, meet empty lists and fall back to rank 1, 0 or a
 * null record. Ranks count from 1 while the vectors count from 0, so each lookup does its own
 * shift.
 */
#include "profile/RanksMP.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "records/ReadResource.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/StringTable.h"

namespace {

template <class Record> bool ReadRecords(RecordReader& in, std::vector<Record>& out)
{
    out.clear();
    const std::int32_t count = in.ReadInt();
    std::vector<Record> records;
    // The count is checked against the data before the resize, so a corrupt count cannot cause a
    // huge allocation.
    if (!in.IsBad() && count > 0 && in.CheckCount(count, RanksMP::kRecordBytes)) {
        records.resize(static_cast<std::size_t>(count));
        for (Record& record : records) {
            record.title = in.ReadInt();
            record.xp = in.ReadInt();
        }
    }
    if (in.IsBad())
        return false;
    // Reached only after a complete read, so a table cut short never shows its first records to
    // the caller.
    out = std::move(records);
    return true;
}

template <class Record>
bool LoadRecords(std::int32_t resource, const char* what, bool (*read)(RecordReader&, std::vector<Record>&),
                 std::vector<Record>& out)
{
    // Cleared here as well as in the reader, so the old table is gone even if the callback never
    // runs.
    out.clear();
    return ReadResource(resource, what, [&](RecordReader& in) { read(in, out); });
}

// Whether text is a format that takes exactly one int: one "%d" or "%i"
// (flags, width and precision allowed) and otherwise only "%%".
bool TakesOneInt(const char* text)
{
    int conversions = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != '%')
            continue;
        ++c;
        if (*c == '%')
            continue;
        // strchr also matches the terminating NUL, so the end of the text has to be tested first.
        while (*c != '\0' && std::strchr("-+ #0", *c) != nullptr)
            ++c;
        while (*c >= '0' && *c <= '9')
            ++c;
        if (*c == '.')
            for (++c; *c >= '0' && *c <= '9'; ++c) {
            }
        // Refuses "%s", "%ld" and "%*d", which would take another type or a second argument. A
        // lone "%" at the end also leaves here, before the loop could step past the NUL.
        if (*c != 'd' && *c != 'i')
            return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

RanksMP::RanksMP(std::vector<Structs::MPRank> ranks, std::vector<Structs::MPVeteran> veterans)
    : m_ranks(std::move(ranks)), m_veterans(std::move(veterans))
{
}

bool RanksMP::ReadRanks(RecordReader& in, std::vector<Structs::MPRank>& out) { return ReadRecords(in, out); }

bool RanksMP::ReadVeterans(RecordReader& in, std::vector<Structs::MPVeteran>& out) { return ReadRecords(in, out); }

bool RanksMP::Load()
{
    // Both loads run before the results are combined; joining the calls with && would skip the
    // veterans when the ranks fail.
    const bool ranks = LoadRecords(kRankResource, "rank table", &RanksMP::ReadRanks, m_ranks);
    const bool veterans = LoadRecords(kVeteranResource, "veteran rank table", &RanksMP::ReadVeterans, m_veterans);
    return ranks && veterans;
}

std::int32_t RanksMP::GetRankForXp(std::int32_t xp) const
{
    const std::int32_t count = GetRankCount();
    std::int32_t rank = 1;
    // Index rank is the record of the next rank. With thresholds 0, 100, 300 and 150 experience,
    // 100 is passed and 300 stops the walk, giving rank 2.
    while (rank < count && m_ranks[static_cast<std::size_t>(rank)].xp <= xp)
        ++rank;
    return rank;
}

const Structs::MPRank* RanksMP::ClampedRank(std::int32_t rank, const char* accessor) const
{
    const std::int32_t count = GetRankCount();
    if (rank <= 0 || rank > count)
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : RanksMP::%s(int rank = %d). Invalid rank", accessor, rank);
    if (count == 0)
        return nullptr;
    // With three ranks, 0 gives index 0, 2 gives index 1 and 5 gives index 2.
    const std::int32_t index = rank <= 0 ? 0 : (rank > count ? count - 1 : rank - 1);
    return &m_ranks[static_cast<std::size_t>(index)];
}

std::int32_t RanksMP::GetXpForRank(std::int32_t rank) const
{
    const Structs::MPRank* record = ClampedRank(rank, "GetXpForRank");
    return record != nullptr ? record->xp : 0;
}

std::int32_t RanksMP::GetRankTitle(std::int32_t rank) const
{
    const Structs::MPRank* record = ClampedRank(rank, "GetRankTitle");
    return record != nullptr ? record->title : 0;
}

std::int32_t RanksMP::GetVeteranTitle(std::int32_t veteranRank) const
{
    if (veteranRank >= 1 && veteranRank <= GetVeteranCount())
        return m_veterans[static_cast<std::size_t>(veteranRank - 1)].title;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : RanksMP::GetVeteranTitle(int veteranRank = %d). Invalid veteranRank",
                  veteranRank);
    return 0;
}

std::int32_t RanksMP::GetVeteranXP(std::int32_t veteranRank) const
{
    // Holding 0 veteran ranks reads record 0, the same record whose title belongs to veteran rank
    // 1.
    if (veteranRank >= 0 && veteranRank < GetVeteranCount())
        return m_veterans[static_cast<std::size_t>(veteranRank)].xp;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : RanksMP::GetVeteranXP(int veteranRank = %d). Invalid veteranRank",
                  veteranRank);
    return 0;
}

std::int32_t RanksMP::GetRankString(std::int32_t rank, char* buffer, std::int32_t capacity) const
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(kRankStringId) : nullptr;
    // The localised text is content: it is a format only when it takes
    // exactly the one number given; otherwise the number alone.
    if (text == nullptr || !TakesOneInt(text)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "RanksMP::GetRankString - string %d is not a format of one number",
                      kRankStringId);
        text = "%d";
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(buffer, static_cast<std::size_t>(capacity), text, static_cast<int>(rank));
#pragma GCC diagnostic pop
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // snprintf returns the untruncated length: "Rank 12" with capacity 4 stores "Ran" and returns
    // 7, so 3 is answered.
    return written < capacity ? written : capacity - 1;
}
