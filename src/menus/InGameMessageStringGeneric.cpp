#include "menus/InGameMessageStringGeneric.h"

#include "resources/StringTable.h"

InGameMessageStringGeneric::InGameMessageStringGeneric(std::int32_t formatStringId, std::int32_t argStringId,
                                                       std::int32_t kind, std::int32_t icon, std::int32_t music)
    : InGameMessage(kind, icon, -1, -1, music), m_argStringId(argStringId), m_formatStringId(formatStringId)
{
}

void InGameMessageStringGeneric::GetText(char* buffer, std::int32_t line) const
{
    if (line != 0) {
        buffer[0] = '\0';
        return;
    }
    // The argument is put in unescaped, so any markup in that string-pack text stays markup.
    WriteLine(buffer, StringTable::FormatLocalised(m_formatStringId, LocalisedText(m_formatStringId),
                                                   {LocalisedText(m_argStringId)}));
}
