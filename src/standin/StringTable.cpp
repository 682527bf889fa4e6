#include "standin/StringTable.h"

StringTable* StringTable::GetInstance()
{
    static StringTable table;
    return &table;
}
