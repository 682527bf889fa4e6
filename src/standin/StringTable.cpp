/*
 * Tracks the current table: one constructed while none is registered holds the place until
 * destroyed.
 */
#include "standin/StringTable.h"

StringTable* StringTable::s_current = nullptr;

StringTable::StringTable()
{
    if (s_current == nullptr)
        s_current = this;
}

StringTable::~StringTable()
{
    if (s_current == this)
        s_current = nullptr;
}

StringTable* StringTable::GetInstance()
{
    if (s_current != nullptr)
        return s_current;
    // Constructing this fallback registers it too, so later tables do not replace it.
    static StringTable table;
    return &table;
}
