/*
 * Builds a table of record positions and lengths in one pass, without decoding the records, so
 * that a later lookup by number needs no reading.
 */
#include "records/FramedRecordIndex.h"

#include "records/RecordReader.h"

bool FramedRecordIndex::Read(RecordReader& in)
{
    m_entries.clear();
    const std::int32_t count = in.ReadInt();
    if (count < 0)
        in.MarkBad("a record count is negative");
    // Every entry holds at least its length word.
    if (in.IsBad() || !in.CheckCount(count, 4))
        return false;
    m_entries.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t length = in.ReadInt();
        if (length < 0)
            in.MarkBad("a record length is negative");
        if (in.IsBad() || !in.CheckCount(length, 1)) {
            m_entries.clear();
            return false;
        }
        // Tell() is now just behind the length word: with the count at position 0 and a first
        // length of 10, the first two entries start at 8 and 22.
        m_entries.push_back({in.Tell(), length});
        in.Skip(length);
    }
    return true;
}

const FramedRecordIndex::Entry* FramedRecordIndex::Get(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_entries[static_cast<std::size_t>(index)];
}
