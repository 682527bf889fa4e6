/*
 * Cuts both names once, at construction, and adds colour and escaping each time a line is read. A
 * null name or colour becomes the empty text.
 */
#include "menus/InGameMessageKill.h"

namespace {

std::string KeptName(const char* name)
{
    // The name is cut raw, so a typed '&' counts as one character here and not as the five of its
    // entity.
    std::string kept = InGameMessage::CutCharacters(name ? name : "", InGameMessage::kNameCharacters);
    // The byte limit comes on top of the character limit: 15 Cyrillic letters take 30 bytes and
    // are cut to 5 letters.
    if (InGameMessage::CutsNamesShort())
        kept.resize(InGameMessage::CutBytes(kept, InGameMessage::kShortNameBytes));
    return kept;
}

} // namespace

InGameMessageKill::InGameMessageKill(const char* killerName, const char* victimName, const char* killerColour,
                                     const char* victimColour, std::int32_t killType, std::int32_t icon)
    : InGameMessage(KIND_KILL, icon), m_killerName(KeptName(killerName)), m_victimName(KeptName(victimName)),
      m_killerColour(killerColour ? killerColour : ""), m_victimColour(victimColour ? victimColour : ""),
      m_killType(killType)
{
}

void InGameMessageKill::GetText(char* buffer, std::int32_t line) const
{
    if (line == 0)
        WriteLine(buffer, ColouredName(m_killerColour, m_killerName));
    else if (line == 1)
        WriteLine(buffer, ColouredName(m_victimColour, m_victimName));
    else
        buffer[0] = '\0';
}
