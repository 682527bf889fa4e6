#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The trigger zone's record: the basic fields, then two word lists, the first
// name prefixes, values 4 to 11 and the second name prefixes. Word fields live
// in values[] at their field number (4 to 11).
class TriggerZone : public GameObjectBasic
{
public:
    // The zone's object tests use at most this many prefixes of each list.
    static constexpr std::int32_t kMaxPrefixes = 5;
    enum Field : std::int32_t
    {
        kBoxTest = 6,
        kAimAssistOnly = 7,
        kValue10 = 10,
    };

    ~TriggerZone() override;
    bool Read(RecordReader& in) override;

    // The word field of that number; 0 outside 4 to 11.
    std::int32_t Word(std::int32_t field) const { return field >= 4 && field <= 11 ? values[field] : 0; }
    // The prefixes the zone's first and second tests use: at most
    // kMaxPrefixes of what was read; null for an index outside them.
    std::int32_t GetFirstPrefixCount() const;
    const char* GetFirstPrefix(std::int32_t index) const;
    std::int32_t GetSecondPrefixCount() const;
    const char* GetSecondPrefix(std::int32_t index) const;

    WordArray list1 = {nullptr, 0};
    WordArray hudItems = {nullptr, 0};
    char** firstPrefixes = nullptr;
    std::int32_t firstPrefixCount = 0;
    std::int32_t values[12] = {};
    char** secondPrefixes = nullptr;
    std::int32_t secondPrefixCount = 0;
};

} // namespace Structs
