#pragma once

#include <cstdint>

#include "records/ReadResource.h"
#include "records/RecordList.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"

// The records of one game-data resource: a 32-bit count, then the records
// back to back in file order, each read by its own Read (record i is the
// i-th of the resource). The count is checked against the bytes left before
// anything is allocated (every record needs at least Record::kMinBytes);
// a count of 0 or below, a count the bytes cannot hold and a record cut
// short all leave the table empty (count 0). Read-only once loaded.
template <class Record> class GameTable
{
public:
    GameTable() = default;
    ~GameTable() { Structs::DeleteRecordList(m_records); }
    GameTable(const GameTable&) = delete;
    GameTable& operator=(const GameTable&) = delete;

    // From the reader's position; false, and the table empty, when the
    // reader went bad.
    bool Read(RecordReader& in)
    {
        Clear();
        Structs::ReadRecordList(in, Record::kMinBytes, m_records, m_count);
        return !in.IsBad();
    }
    // The whole resource; a resource that is missing or refused leaves the
    // table empty, with one log line naming the table and the resource id.
    bool Load(std::int32_t resource, const char* what)
    {
        Clear();
        if (ReadResource(resource, what, [this](RecordReader& in) { Read(in); }))
            return true;
        Clear();
        return false;
    }
    void Clear()
    {
        Structs::DeleteRecordList(m_records);
        m_count = 0;
    }

    std::int32_t GetCount() const { return m_count; }
    // Record index, or null outside 0 to count - 1.
    const Record* Get(std::int32_t index) const
    {
        return index >= 0 && index < m_count ? &m_records[index] : nullptr;
    }
    // The same, logging format (with the index as its one "%d") at the
    // category and level when the index is outside.
    const Record* Checked(std::int32_t index, int category, int level, const char* format) const
    {
        const Record* record = Get(index);
        if (record == nullptr)
            AKLogger::Log(category, level, format, static_cast<int>(index));
        return record;
    }

private:
    Record* m_records = nullptr;
    std::int32_t m_count = 0;
};
