#include "menus/InGameMessageGenericwArg.h"

#include "resources/StringTable.h"

InGameMessageGenericwArg::InGameMessageGenericwArg(std::int32_t formatStringId, std::int32_t value, std::int32_t kind,
                                                   std::int32_t icon)
    : InGameMessage(kind, icon), m_formatStringId(formatStringId), m_value(value)
{
}

void InGameMessageGenericwArg::GetText(char* buffer, std::int32_t) const
{
    WriteLine(buffer,
              StringTable::FormatLocalised(m_formatStringId, LocalisedText(m_formatStringId), {m_value}));
}
