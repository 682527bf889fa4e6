#pragma once

#include "menus/InGameMessage.h"

#include <string>

// A line about a player: a format text filled with the player's name in
// its colour. Without a format (-1) the line is empty.
class InGameMessagePlayerGeneric : public InGameMessage
{
public:
    // The name is kept cut to kNameCharacters characters; the colour is a
    // borrowed text that outlives the message.
    InGameMessagePlayerGeneric(std::int32_t formatStringId, const char* playerName, const char* playerColour,
                               std::int32_t kind, std::int32_t icon, std::int32_t groupSound = -1,
                               std::int32_t music = -1);
    void GetText(char* buffer, std::int32_t line) const override;

    std::int32_t GetFormatStringId() const { return m_formatStringId; }
    const std::string& GetPlayerName() const { return m_playerName; }

protected:
    std::int32_t m_formatStringId;
    std::string m_playerName;
    const char* m_playerColour;
};
