#pragma once

#include "menus/InGameMessage.h"

#include <string>

// A kill in the feed: the killer's and the victim's names, each in its
// team colour, the icon of what killed, and the kind of cause.
class InGameMessageKill : public InGameMessage
{
public:
    // Names are kept cut to kNameCharacters characters, and to
    // kShortNameBytes bytes in the languages that cut them short; the
    // colours are borrowed texts that outlive the message.
    InGameMessageKill(const char* killerName, const char* victimName, const char* killerColour,
                      const char* victimColour, std::int32_t killType, std::int32_t icon);
    void GetText(char* buffer, std::int32_t line) const override;
    virtual std::int32_t GetKillType() const { return m_killType; }

    const std::string& GetKillerName() const { return m_killerName; }
    const std::string& GetVictimName() const { return m_victimName; }

private:
    std::string m_killerName;
    std::string m_victimName;
    const char* m_killerColour;
    const char* m_victimColour;
    std::int32_t m_killType;
};
