#pragma once

#include <cstdint>

#include "standin/CallLog.h"

class Character;

// Stand-in for the World's awareness table as a character reads it: up to
// kMaxRecords records of a live mark and a value, the number in use and the
// alert timer (ms), all set by tests.
class AwarenessManager
{
public:
    static constexpr std::int32_t kMaxRecords = 48;
    struct Record
    {
        bool live = false;
        std::int32_t value = 0;
        // The character the record is about, and the reach of an unarmed
        // attack on it.
        Character* character = nullptr;
        float meleeRangeUnarmed = 0.0f;
    };

    // The number in use, never above the table.
    std::int32_t GetRecordCount() const
    {
        return recordCount < 0 ? 0 : recordCount > kMaxRecords ? kMaxRecords : recordCount;
    }

    // A character leaving play gives its table back (recorded): another
    // character may take it then.
    void Release()
    {
        CallLog::Record("AwarenessManager::Release");
        owner = nullptr;
    }

    // The record about character: one live with a value above 0 means the
    // character is known (tests fill it).
    void Track(Character* character, std::int32_t value)
    {
        for (Record& record : records)
            if (record.live && record.character == character) {
                record.value = value;
                return;
            }
        for (Record& record : records)
            if (!record.live) {
                record = Record{true, value, character, 0.0f};
                ++recordCount;
                return;
            }
    }

    Record records[kMaxRecords];
    std::int32_t recordCount = 0;
    std::int32_t alertTimer = 0;
    // The character the table serves (null while free).
    Character* owner = nullptr;
};
