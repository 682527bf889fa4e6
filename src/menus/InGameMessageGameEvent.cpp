/*
 * Adds a byte limit to the name the base class has already cut by characters.
 */
#include "menus/InGameMessageGameEvent.h"

InGameMessageGameEvent::InGameMessageGameEvent(std::int32_t formatStringId, const char* playerName,
                                               const char* playerColour, std::int32_t groupSound)
    : InGameMessagePlayerGeneric(formatStringId, playerName, playerColour, KIND_GAME_EVENT, -1, groupSound)
{
    // Ten bytes hold three characters of three bytes each; a fourth would need twelve. The cut is
    // made once, in the language current at construction.
    if (CutsNamesShort())
        m_playerName.resize(CutBytes(m_playerName, kShortNameBytes));
}
