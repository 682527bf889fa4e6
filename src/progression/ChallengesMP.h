#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "progression/GameTable.h"
#include "progression/MPChallenge.h"
#include "progression/MPChallengeCategories.h"

class PlayerProfileBase;
class RecordReader;

// The multiplayer challenges: ladders of levels over one unlock condition
// each, a level reached when the player's value of the condition reaches
// its target. Init gathers the level records by condition (the challenge
// id), sorts each challenge's levels by target and numbers the challenges
// in ascending id order (the challenge index every accessor takes). The
// multiplayer manager keeps the one table of the run, made after the unlock
// conditions. Accessors answer a bad index with one log line and a fallback
// (0, -1, null or (0, 0)). Read-only after Init; main thread.
class ChallengesMP
{
public:
    static constexpr std::int32_t kCategoryResource = 6332;
    static constexpr std::int32_t kLevelResource = 6333;
    // The reward text: a format with one string placeholder for the XP.
    static constexpr std::int32_t kRewardText = 131300;
    static constexpr std::size_t kBufferSize = 128;
    // The rank-up's action byte in a match's experience events: challenges
    // take the bytes after the actions and below it.
    static constexpr std::int32_t kRankUpAction = 255;

    // Progress first, total second.
    using Progression = std::pair<std::int32_t, std::int32_t>;

    // Loads the categories, then the levels.
    ChallengesMP();
    // Both tables from one reader: the categories' resource, then the levels'.
    explicit ChallengesMP(RecordReader& in);

    // Builds the challenges over the run's unlock-condition table (none
    // without it). A level whose category or condition is -1, or lies
    // outside its table, and one without a title, is logged; one that
    // cannot be placed (category or condition outside) is left out. More
    // challenges than fit an experience event beside the experience table's
    // actions (255 - action count) empty the whole table, with one log line.
    void Init();
    void Init(std::int32_t conditionCount);

    std::int32_t GetCategoryCount() const { return m_categories.GetCount(); }
    std::int32_t GetChallengeCount() const { return static_cast<std::int32_t>(m_order.size()); }
    // The level records in file order, which the challenge snapshot follows.
    std::int32_t GetLevelRecordCount() const { return m_levels.GetCount(); }
    const Structs::MPChallenge* GetLevelRecord(std::int32_t index) const { return m_levels.Get(index); }
    // The index of a challenge id; -1 when no level uses it.
    std::int32_t GetChallengeIndex(std::int32_t challengeId) const;

    std::int32_t GetConditionValue(std::int32_t challenge, std::int32_t level) const;
    std::int32_t GetImageId(std::int32_t challenge, std::int32_t level) const;
    std::int32_t GetCredits(std::int32_t challenge, std::int32_t level) const;
    std::int32_t GetXp(std::int32_t challenge, std::int32_t level) const;
    std::int32_t GetCategory(std::int32_t challenge) const;
    std::int32_t GetCondition(std::int32_t challenge) const;
    std::int32_t GetLevelCount(std::int32_t challenge) const;
    std::int32_t GetCategoryDescription(std::int32_t category) const;
    // The challenge's title.
    const char* GetDescription(std::int32_t challenge) const;
    // The condition's text with the level's target, and the reward text with
    // its XP, in s_buffer (valid until the next of either call); longer texts
    // are cut at the buffer's size.
    const char* GetDescription(std::int32_t challenge, std::int32_t level) const;
    const char* GetRewardDescription(std::int32_t challenge, std::int32_t level) const;

    // The level the player works on: one past the highest level met, the
    // last level when all are met, 0 when none is.
    std::int32_t GetCurrentLevel(std::int32_t challenge, const PlayerProfileBase* profile) const;
    bool IsCompleted(std::int32_t challenge, const PlayerProfileBase* profile) const;
    // The player's value of the condition (at most the target) and the target.
    Progression GetLevelProgression(std::int32_t challenge, std::int32_t level, const PlayerProfileBase* profile) const;
    // Levels done and level count.
    Progression GetChallengeProgression(std::int32_t challenge, const PlayerProfileBase* profile) const;
    // The challenge progressions of the category, summed.
    Progression GetCategoryProgression(std::int32_t category, const PlayerProfileBase* profile) const;

    // The run's table (the multiplayer manager's), null before it is made.
    static const ChallengesMP* Get();

    static char s_buffer[kBufferSize];

private:
    // The sorted levels of a challenge index; null outside the table.
    const std::vector<const Structs::MPChallenge*>* Levels(std::int32_t challenge) const;
    const Structs::MPChallenge* Level(std::int32_t challenge, std::int32_t level) const;
    bool IsMet(const Structs::MPChallenge& level, const PlayerProfileBase* profile) const;
    // Logs and answers false for a null or invalid profile or a bad index.
    bool CheckCurrent(std::int32_t challenge, const PlayerProfileBase* profile) const;
    // The highest met level, -1 when none.
    std::int32_t HighestMet(std::int32_t challenge, const PlayerProfileBase* profile) const;
    const char* Format(std::int32_t textId, std::int32_t value) const;

    GameTable<Structs::MPChallengeCategories> m_categories;
    GameTable<Structs::MPChallenge> m_levels;
    std::vector<std::vector<const Structs::MPChallenge*>> m_lists;
    std::int32_t m_listCount = 0;
    std::vector<std::int32_t> m_order;
    std::vector<std::vector<std::int32_t>> m_categoryLists;
};
