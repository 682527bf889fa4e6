#include "menus/InGameMessageChallengeCompleted.h"

#include "profile/UnlockConditionsMP.h"
#include "progression/ChallengesMP.h"
#include "resources/StringTable.h"

// The -1 handed to the base is its sound, so apart from the music this message plays nothing.
InGameMessageChallengeCompleted::InGameMessageChallengeCompleted(std::int32_t titleStringId, std::int32_t xp,
                                                                 std::int32_t multiplier,
                                                                 std::int32_t xpFormatStringId,
                                                                 std::int32_t challengeId,
                                                                 std::int32_t challengeLevel, std::int32_t kind,
                                                                 std::int32_t icon, std::int32_t music)
    : InGameMessageXP(titleStringId, xp, multiplier, xpFormatStringId, kind, icon, -1, music),
      m_challengeId(challengeId), m_challengeLevel(challengeLevel)
{
}

void InGameMessageChallengeCompleted::GetText(char* buffer, std::int32_t line) const
{
    switch (line) {
    case 0: TitleLine(buffer); return;
    case 1: {
        const ChallengesMP* challenges = ChallengesMP::Get();
        const UnlockConditionsMP* conditions = UnlockConditionsMP::Get();
        // Both tables are needed for this line; without either it is left blank, while title and
        // amount still show.
        if (!challenges || !conditions) {
            buffer[0] = '\0';
            return;
        }
        // The challenge id leads to a condition, and the condition to its text id. The level plays
        // no part in choosing the text, just the target value.
        const std::int32_t textId = conditions->GetConditionString(challenges->GetCondition(m_challengeId));
        const std::int32_t target = challenges->GetConditionValue(m_challengeId, m_challengeLevel);
        WriteLine(buffer, StringTable::FormatLocalised(textId, LocalisedText(textId),
                                                       {formatTAmount<int>(target, false, false)}));
        return;
    }
    case 2: AmountLine(buffer); return;
    default: buffer[0] = '\0'; return;
    }
}
