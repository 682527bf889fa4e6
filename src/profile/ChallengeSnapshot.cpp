/*
 * Remembers which challenge level records a profile met and later reports those newly met. Rebuild
 * sets one flag per record; GetUnlockedChallenges tests the records whose flag is still 0, sets
 * the flag and translates the record into a challenge index and level. Flags go back to 0 only
 * through Rebuild.
 */
#include "profile/ChallengeSnapshot.h"

#include "profile/PlayerProfileBase.h"
#include "profile/UnlockConditionsMP.h"
#include "progression/ChallengesMP.h"
#include "resources/AKLogger.h"

ChallengeSnapshot::ChallengeSnapshot(const PlayerProfileBase* profile)
{
    if (profile != nullptr && profile->IsValid())
        Rebuild(profile);
}

void ChallengeSnapshot::Rebuild(const PlayerProfileBase* profile)
{
    const ChallengesMP* challenges = ChallengesMP::Get();
    m_count = challenges != nullptr ? challenges->GetLevelRecordCount() : 0;
    // Without a challenge table the flags are empty, so the loop never touches the null pointer.
    m_flags.assign(static_cast<std::size_t>(m_count > 0 ? m_count : 0), 0);
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        const Structs::MPChallenge* level = challenges->GetLevelRecord(static_cast<std::int32_t>(i));
        m_flags[i] = UnlockConditionsMP::IsConditionMet(level->condition, level->targetValue, profile) ? 1 : 0;
    }
}

std::vector<ChallengeSnapshot::UnlockedLevel> ChallengeSnapshot::GetUnlockedChallenges(const PlayerProfileBase* profile)
{
    std::vector<UnlockedLevel> unlocked;
    if (UnlockConditionsMP::Get() == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "GetUnlockedChallenges : unlockConditionMgr not initialized");
        return unlocked;
    }
    if (profile == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "GetUnlockedChallenges : invalid profile");
        return unlocked;
    }
    const ChallengesMP* challenges = ChallengesMP::Get();
    // The flags follow the table the snapshot was taken of; a table with
    // fewer records than flags (made again since) is read no further.
    const std::int32_t records = challenges != nullptr ? challenges->GetLevelRecordCount() : 0;
    // A count of -1, when no snapshot was taken, ends the loop at once.
    for (std::int32_t i = 0; i < m_count && i < records; ++i) {
        std::uint8_t& flag = m_flags[static_cast<std::size_t>(i)];
        if (flag != 0)
            continue;
        const Structs::MPChallenge* record = challenges->GetLevelRecord(i);
        if (!UnlockConditionsMP::IsConditionMet(record->condition, record->targetValue, profile))
            continue;
        // Set before the lookup, so a record that matches no challenge level is passed over for
        // good.
        flag = 1;
        const std::int32_t challenge = challenges->GetChallengeIndex(record->condition);
        const std::int32_t levels = challenge >= 0 ? challenges->GetLevelCount(challenge) : 0;
        // The record holds no level number; its target value identifies it. With levels at 10, 50
        // and 100, a target of 50 gives level 1. The first match wins, so a record adds at most
        // one entry.
        for (std::int32_t l = 0; l < levels; ++l)
            if (challenges->GetConditionValue(challenge, l) == record->targetValue) {
                unlocked.emplace_back(challenge, l);
                break;
            }
    }
    return unlocked;
}

bool ChallengeSnapshot::operator==(const ChallengeSnapshot& other) const
{
    return m_count == other.m_count && m_flags == other.m_flags;
}
