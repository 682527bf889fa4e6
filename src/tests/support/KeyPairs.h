#pragma once

#include <cstdint>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "support/KeyNavScene.h"

namespace gametest {

// Every code that shares a code's role in the key table (the code itself
// for one the table lacks, and for the frame's two ticks), so that a table
// row runs with both codes of its pair.
inline std::vector<std::int32_t> CodesLike(std::int32_t code)
{
    const KeyRoles::Role role = KeyRoles::Of(code);
    if (role == KeyRoles::Role::None || role == KeyRoles::Role::FrameTick || role == KeyRoles::Role::MenuTick)
        return {code};
    std::int32_t count = 0;
    const KeyRoles::Entry* table = KeyRoles::Table(&count);
    std::vector<std::int32_t> codes;
    for (std::int32_t i = 0; i < count; ++i)
        if (table[i].role == role)
            codes.push_back(table[i].code);
    return codes;
}

// Each row of a handler's table with every code of its key's pair, on a
// fresh scene each time (CheckFocusKeyRows).
template <typename Rows, typename Build, typename Run>
void CheckFocusKeyRowsWithPairs(const Rows& rows, std::int32_t KeyNavigationState::*focus, Build build, Run run)
{
    for (const FocusKeyRow& row : rows)
        for (const std::int32_t code : CodesLike(row.key)) {
            FocusKeyRow same = row;
            same.key = code;
            SCOPED_TRACE(code);
            CheckFocusKeyRows(std::vector<FocusKeyRow>{same}, focus, build, run);
        }
}

} // namespace gametest
