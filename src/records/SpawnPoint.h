#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The spawn point's record: the basic fields, then 24 fields. Word fields
// live in words[] at their field number (1 to 24; the places of the list and
// string fields stay 0).
class SpawnPoint : public GameObjectBasic
{
public:
    static constexpr std::int32_t kFieldCount = 24;
    enum Field : std::int32_t
    {
        kActivationRadius = 2,
        kCharacterValueOverride = 5,
        kSecondRadius = 9,
        kViewTest = 12,
        kDelayMax = 14,
        kDelayMin = 15,
        kFirstDelay = 16,
        kSecondCharacterValueOverride = 21,
    };

    ~SpawnPoint() override;
    bool Read(RecordReader& in) override;

    // The word field of that number; 0 outside 1 to 24.
    std::int32_t Word(std::int32_t field) const
    {
        return field >= 1 && field <= kFieldCount ? words[field] : 0;
    }

    std::int32_t words[kFieldCount + 1] = {};
    WordArray list4 = {nullptr, 0};
    // The object looked up once by name.
    char* linkedObjectName = nullptr;
    // When set, the automaton profile of the characters this point spawns.
    char* automatonProfileOverride = nullptr;
    WordArray list20 = {nullptr, 0};
    char* name23 = nullptr;
};

} // namespace Structs
