#pragma once

#include "menus/InGameMessage.h"

// Experience gained (or lost): a title line and the amount line, the
// amount's format filled with its sign as a text ("+" for 0 or more, else
// "-"), the amount itself (a negative one keeps its own minus) and the
// multiplier suffix " (X<n>)" from 2 on.
class InGameMessageXP : public InGameMessage
{
public:
    InGameMessageXP(std::int32_t titleStringId, std::int32_t xp, std::int32_t multiplier,
                    std::int32_t xpFormatStringId, std::int32_t kind, std::int32_t icon, std::int32_t sound = -1,
                    std::int32_t music = -1);
    void GetText(char* buffer, std::int32_t line) const override;

    std::int32_t GetTitleStringId() const { return m_titleStringId; }
    std::int32_t GetXp() const { return m_xp; }
    std::int32_t GetMultiplier() const { return m_multiplier; }

protected:
    void TitleLine(char* buffer) const;
    void AmountLine(char* buffer) const;

private:
    std::int32_t m_titleStringId;
    std::int32_t m_xp;
    std::int32_t m_multiplier;
    std::int32_t m_xpFormatStringId;
};
