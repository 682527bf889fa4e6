#pragma once

#include "menus/InGameMessageXP.h"

// A challenge level completed: the experience title, the challenge's
// condition text filled with the level's target value (digit groups of the
// language), then the experience amount.
class InGameMessageChallengeCompleted : public InGameMessageXP
{
public:
    InGameMessageChallengeCompleted(std::int32_t titleStringId, std::int32_t xp, std::int32_t multiplier,
                                    std::int32_t xpFormatStringId, std::int32_t challengeId,
                                    std::int32_t challengeLevel, std::int32_t kind, std::int32_t icon,
                                    std::int32_t music);
    void GetText(char* buffer, std::int32_t line) const override;

    std::int32_t GetChallengeId() const { return m_challengeId; }
    std::int32_t GetChallengeLevel() const { return m_challengeLevel; }

private:
    std::int32_t m_challengeId;
    std::int32_t m_challengeLevel;
};
