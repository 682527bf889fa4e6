#include "menus/InGameMessagePlayerGeneric.h"

#include "resources/StringTable.h"

// The -1 before groupSound is the plain sound, which this class does not offer.
InGameMessagePlayerGeneric::InGameMessagePlayerGeneric(std::int32_t formatStringId, const char* playerName,
                                                       const char* playerColour, std::int32_t kind,
                                                       std::int32_t icon, std::int32_t groupSound,
                                                       std::int32_t music)
    : InGameMessage(kind, icon, -1, groupSound, music), m_formatStringId(formatStringId),
      m_playerName(CutCharacters(playerName ? playerName : "", kNameCharacters)),
      m_playerColour(playerColour ? playerColour : "")
{
}

void InGameMessagePlayerGeneric::GetText(char* buffer, std::int32_t line) const
{
    if (line != 0 || m_formatStringId == -1) {
        buffer[0] = '\0';
        return;
    }
    // Kept in a named variable because the format call borrows its characters through c_str(). The
    // name arrives there already escaped and wrapped in markup.
    const std::string name = ColouredName(m_playerColour, m_playerName);
    WriteLine(buffer, StringTable::FormatLocalised(m_formatStringId, LocalisedText(m_formatStringId),
                                                   {name.c_str()}));
}
