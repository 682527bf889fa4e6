/*
 * Turns two kinds of rank record into the same table layout through one shared template.
 */
#include "contentkit/RankTableWriter.h"

#include <cstdint>

namespace contentkit {

namespace {

// Serves any record with title and xp fields, so a change here alters both tables. An empty list
// gives just the zero count.
template <class Record> Bytes Build(const std::vector<Record>& records)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(records.size()));
    for (const Record& record : records)
        out.Word(record.title).Word(record.xp);
    return out.Get();
}

} // namespace

Bytes BuildRankRecords(const std::vector<Structs::MPRank>& ranks) { return Build(ranks); }

Bytes BuildRankRecords(const std::vector<Structs::MPVeteran>& veterans) { return Build(veterans); }

} // namespace contentkit
