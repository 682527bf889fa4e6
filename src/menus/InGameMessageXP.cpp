#include "menus/InGameMessageXP.h"

#include <string>

#include "resources/StringTable.h"

InGameMessageXP::InGameMessageXP(std::int32_t titleStringId, std::int32_t xp, std::int32_t multiplier,
                                 std::int32_t xpFormatStringId, std::int32_t kind, std::int32_t icon,
                                 std::int32_t sound, std::int32_t music)
    : InGameMessage(kind, icon, sound, -1, music), m_titleStringId(titleStringId), m_xp(xp),
      m_multiplier(multiplier), m_xpFormatStringId(xpFormatStringId)
{
}

void InGameMessageXP::TitleLine(char* buffer) const
{
    WriteLine(buffer, StringTable::FormatLocalised(m_titleStringId, LocalisedText(m_titleStringId), {}));
}

void InGameMessageXP::AmountLine(char* buffer) const
{
    // A gain of 0 leaves the line blank instead of showing "+0".
    if (m_xp == 0) {
        buffer[0] = '\0';
        return;
    }
    const std::string suffix = m_multiplier >= 2 ? " (X" + std::to_string(m_multiplier) + ")" : std::string();
    // The format must take its arguments in this order: sign, amount, suffix. An xp of 50 with
    // multiplier 2 supplies "+", 50 and " (X2)"; with multiplier 1 the suffix is empty.
    WriteLine(buffer, StringTable::FormatLocalised(m_xpFormatStringId, LocalisedText(m_xpFormatStringId),
                                                   {m_xp >= 0 ? "+" : "-", m_xp, suffix.c_str()}));
}

void InGameMessageXP::GetText(char* buffer, std::int32_t line) const
{
    if (line == 0)
        TitleLine(buffer);
    else if (line == 1)
        AmountLine(buffer);
    else
        buffer[0] = '\0';
}
