#pragma once

#include "resources/AKLogger.h"

#include <cstdint>
#include <vector>

// Stand-in for the multiplayer error table: one record per error code (its
// localised string id and whether it interrupts play), the records tests
// set; a code outside them is logged as the real table does and answers none.
class ErrorkMP
{
public:
    struct Record
    {
        std::int32_t stringId = 0;
        bool interrupting = false;
    };

    static const Record* GetError(std::int32_t code)
    {
        if (code < 0 || static_cast<std::size_t>(code) >= s_records.size()) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : ErrorkMP::GetError(int error = %d). Invalid error ",
                          static_cast<int>(code));
            return nullptr;
        }
        return &s_records[static_cast<std::size_t>(code)];
    }

    static inline std::vector<Record> s_records;
};
