/*
 * Turns a flat table of level records into challenges and answers queries about them and about a
 * player's progress. Init gives every unlock condition a list of its levels, then keeps the
 * conditions that have levels in m_order, whose positions are the challenge indexes. Accessors go
 * from index to condition id to list through Levels, so they find no challenge until Init has run.
 * Progress queries test the sorted levels against the profile through UnlockConditionsMP, and the
 * category figures sum the challenge figures. The lists hold pointers into m_levels, so those
 * records must outlive them.
 */
#include "progression/ChallengesMP.h"

#include <algorithm>
#include <string>

#include "profile/PlayerProfileBase.h"
#include "profile/UnlockConditionsMP.h"
#include "progression/Experience.h"
#include "progression/MultiplayerManager.h"
#include "resources/StringTable.h"

char ChallengesMP::s_buffer[ChallengesMP::kBufferSize] = {};

namespace {

// The empty string stands in when there is no string table, so Format and the title lookup still
// have text to work with.
const char* ChallengesMPText(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    return strings != nullptr ? strings->GetString(id) : "";
}

} // namespace

ChallengesMP::ChallengesMP()
{
    // The two loads are independent: the levels are read even when the categories failed, but Init
    // then finds a category count of 0 and places none of them.
    m_categories.Load(kCategoryResource, "challenge category table");
    m_levels.Load(kLevelResource, "challenge table");
}

ChallengesMP::ChallengesMP(RecordReader& in)
{
    // The levels follow the categories in the same reader, so a reader that went bad in the first
    // table has no dependable start for the second; m_levels then stays empty.
    if (m_categories.Read(in))
        m_levels.Read(in);
}

void ChallengesMP::Init()
{
    const UnlockConditionsMP* conditions = UnlockConditionsMP::Get();
    Init(conditions != nullptr ? conditions->GetConditionCount() : 0);
}

void ChallengesMP::Init(std::int32_t conditionCount)
{
    // A negative count would become a huge size in the assign below, so it is treated as 0.
    const std::int32_t n = conditionCount > 0 ? conditionCount : 0;
    const std::int32_t categories = m_categories.GetCount();
    m_listCount = n;
    // Both tables of lists restart empty, so a second Init does not add the same levels twice.
    // m_lists is indexed by condition id, m_categoryLists by category.
    m_lists.assign(static_cast<std::size_t>(n), {});
    m_categoryLists.assign(static_cast<std::size_t>(categories), {});
    m_order.clear();
    for (std::int32_t i = 0; i < m_levels.GetCount(); ++i) {
        const Structs::MPChallenge* level = m_levels.Get(i);
        const int at = static_cast<int>(i);
        // A category or condition outside its table has no list to go in.
        const bool categoryOk = level->category >= 0 && level->category < categories;
        const bool conditionOk = level->condition >= 0 && level->condition < n;
        if (!categoryOk)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid category for challenge %i", at);
        if (!conditionOk)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid condition for challenge %i", at);
        if (level->title == 0)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid title for challenge %i", at);
        // A missing title alone does not keep a level out: only the category and the condition are
        // used as list indexes.
        if (categoryOk && conditionOk)
            m_lists[static_cast<std::size_t>(level->condition)].push_back(level);
    }
    // Walking the conditions upward is what puts m_order in ascending order. With levels on
    // conditions 2, 5 and 9 only, it becomes {2, 5, 9}, so condition 5 is challenge 1. Skipping
    // empty lists guarantees each challenge at least one level, which the accessors' use of
    // front() relies on.
    for (std::int32_t g = 0; g < n; ++g) {
        std::vector<const Structs::MPChallenge*>& list = m_lists[static_cast<std::size_t>(g)];
        if (list.empty())
            continue;
        // Ascending targets let HighestMet search from the end. Levels with equal targets keep
        // their file order, which fixes their level numbers.
        std::stable_sort(list.begin(), list.end(), [](const Structs::MPChallenge* a, const Structs::MPChallenge* b) {
            return a->targetValue < b->targetValue;
        });
        // The level with the lowest target decides the category of the whole challenge, even if a
        // later level names another. The entry stored is the condition id, not the challenge
        // index.
        m_categoryLists[static_cast<std::size_t>(list.front()->category)].push_back(g);
        m_order.push_back(g);
    }
    // A completed challenge travels in a match's experience events as the
    // action byte count + challenge, and 255 is the rank-up: challenges past
    // 254 - count could not be told apart from a rank-up or an ordinary
    // action, so such data is refused whole.
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    // The experience table must be loaded by now: without it the action count is taken as 0 and up
    // to 255 challenges pass.
    const std::int32_t actions =
        manager != nullptr && manager->m_experience != nullptr ? manager->m_experience->GetActionCount() : 0;
    // With 20 actions the room is 235: challenge indexes 0 to 234 become bytes 20 to 254, just
    // below the rank-up. More than 255 actions make the room negative, so even an empty challenge
    // table takes the refusal branch, and the log shows 0.
    const std::int32_t room = kRankUpAction - actions;
    if (GetChallengeCount() > room) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "ERROR: the challenge table (resource %d) holds %d challenges, more than the %d that fit beside %d "
                      "actions: refused",
                      static_cast<int>(kLevelResource), static_cast<int>(GetChallengeCount()),
                      static_cast<int>(room > 0 ? room : 0), static_cast<int>(actions));
        // The lists point into m_levels, so they are emptied together with the records; a list
        // left behind would lead an accessor to a deleted record.
        m_lists.clear();
        m_listCount = 0;
        m_order.clear();
        m_categoryLists.clear();
        m_levels.Clear();
        m_categories.Clear();
    }
}

std::int32_t ChallengesMP::GetChallengeIndex(std::int32_t challengeId) const
{
    // The position of the id in m_order is the index: with {2, 5, 9}, id 9 gives 2 and id 3 gives
    // -1.
    const auto found = std::find(m_order.begin(), m_order.end(), challengeId);
    return found != m_order.end() ? static_cast<std::int32_t>(found - m_order.begin()) : -1;
}

const std::vector<const Structs::MPChallenge*>* ChallengesMP::Levels(std::int32_t challenge) const
{
    // The bound is the number of challenges, not the size of m_lists, which also holds the empty
    // lists of conditions that no level uses.
    if (challenge < 0 || challenge >= GetChallengeCount())
        return nullptr;
    // m_order turns the index into a condition id, and the id picks the list: with {2, 5, 9},
    // challenge 1 reads m_lists[5].
    return &m_lists[static_cast<std::size_t>(m_order[static_cast<std::size_t>(challenge)])];
}

// The level counts from 0 in target order, not in file order. Null covers a bad challenge and a
// bad level alike, and logging is left to the callers.
const Structs::MPChallenge* ChallengesMP::Level(std::int32_t challenge, std::int32_t level) const
{
    const std::vector<const Structs::MPChallenge*>* levels = Levels(challenge);
    if (levels == nullptr || level < 0 || static_cast<std::size_t>(level) >= levels->size())
        return nullptr;
    return (*levels)[static_cast<std::size_t>(level)];
}

// Each use defines one accessor that finds the record through Level and returns one field. The
// text argument is joined to the literals around it, so it must itself be a string literal and
// becomes part of the log format. A caller cannot tell the 0 for a bad index from a stored 0.
#define CHALLENGE_LEVEL_FIELD(Name, field, text)                                                                      \
    std::int32_t ChallengesMP::Name(std::int32_t challenge, std::int32_t level) const                                 \
    {                                                                                                                  \
        const Structs::MPChallenge* record = Level(challenge, level);                                                 \
        if (record == nullptr) {                                                                                       \
            AKLogger::Log(AKLP_MULTIPLAYER, 3,                                                                         \
                          "Error in : ChallengesMP::" text                                                             \
                          "(int challenge = %i, int level = %i). Invalid challenge or level",                         \
                          static_cast<int>(challenge), static_cast<int>(level));                                       \
            return 0;                                                                                                  \
        }                                                                                                              \
        return record->field;                                                                                          \
    }
CHALLENGE_LEVEL_FIELD(GetConditionValue, targetValue, "GetConditionValue")
CHALLENGE_LEVEL_FIELD(GetImageId, imageId, "GetConditionValue")
CHALLENGE_LEVEL_FIELD(GetCredits, credits, "GetCredits")
CHALLENGE_LEVEL_FIELD(GetXp, xp, "GetXp")
#undef CHALLENGE_LEVEL_FIELD

#define CHALLENGE_FIELD(Name, value, text)                                                                            \
    std::int32_t ChallengesMP::Name(std::int32_t challenge) const                                                      \
    {                                                                                                                  \
        const std::vector<const Structs::MPChallenge*>* levels = Levels(challenge);                                   \
        if (levels == nullptr) {                                                                                       \
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : ChallengesMP::" text "(int challenge = %i). Invalid challenge", \
                          static_cast<int>(challenge));                                                                \
            return 0;                                                                                                  \
        }                                                                                                              \
        return value;                                                                                                  \
    }
CHALLENGE_FIELD(GetCategory, levels->front()->category, "GetCategory")
CHALLENGE_FIELD(GetCondition, levels->front()->condition, "GetCondition")
CHALLENGE_FIELD(GetLevelCount, static_cast<std::int32_t>(levels->size()), "GetLevelCount")
#undef CHALLENGE_FIELD

std::int32_t ChallengesMP::GetCategoryDescription(std::int32_t category) const
{
    // A bad category answers -1, where the numeric challenge accessors above answer 0, so callers
    // have a different value to test for.
    const Structs::MPChallengeCategories* record = m_categories.Get(category);
    if (record == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "Error in : ChallengesMP::GetCategoryDescription(int category = %i). Category out of bounds",
                      static_cast<int>(category));
        return -1;
    }
    return record->name;
}

const char* ChallengesMP::GetDescription(std::int32_t challenge) const
{
    const std::vector<const Structs::MPChallenge*>* levels = Levels(challenge);
    if (levels == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : ChallengesMP::GetDescription(int challenge = %i). Invalid challenge",
                      static_cast<int>(challenge));
        return nullptr;
    }
    // Titles are stored per level; the one on the level with the lowest target speaks for the
    // whole challenge. Unlike the overload with a level, this does not go through s_buffer.
    return ChallengesMPText(levels->front()->title);
}

const char* ChallengesMP::Format(std::int32_t textId, std::int32_t value) const
{
    // The number is turned into text first, so the placeholder in the string must take a string,
    // not an integer.
    const std::string text =
        StringTable::FormatWithValue(ChallengesMPText(textId), formatTAmount<int>(value, false, false, 0));
    // The limit passed is 128 - 1 = 127, which keeps one byte of the buffer out of the text.
    return StringTable::TruncateText(s_buffer, text.c_str(), static_cast<std::int32_t>(sizeof s_buffer) - 1);
}

const char* ChallengesMP::GetDescription(std::int32_t challenge, std::int32_t level) const
{
    const Structs::MPChallenge* record = Level(challenge, level);
    const UnlockConditionsMP* conditions = UnlockConditionsMP::Get();
    if (record == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "Error in : ChallengesMP::GetDescription(int challenge = %i, int level = %i). Invalid challenge or level",
                      static_cast<int>(challenge), static_cast<int>(level));
        return nullptr;
    }
    // Without the condition table the text id falls back to 0, and the target is still passed to
    // Format.
    const std::int32_t text = conditions != nullptr ? conditions->GetConditionString(record->condition) : 0;
    return Format(text, record->targetValue);
}

const char* ChallengesMP::GetRewardDescription(std::int32_t challenge, std::int32_t level) const
{
    const Structs::MPChallenge* record = Level(challenge, level);
    if (record == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "Error in : ChallengesMP::GetDescription(int challenge = %i, int level = %i). Invalid challenge or level",
                      static_cast<int>(challenge), static_cast<int>(level));
        return nullptr;
    }
    return Format(kRewardText, record->xp);
}

bool ChallengesMP::IsMet(const Structs::MPChallenge& level, const PlayerProfileBase* profile) const
{
    return UnlockConditionsMP::IsConditionMet(level.condition, level.targetValue, profile);
}

bool ChallengesMP::CheckCurrent(std::int32_t challenge, const PlayerProfileBase* profile) const
{
    // The order matters: IsValid may be called only once the pointer is known not to be null. The
    // first problem found is the one logged, so a null profile hides a bad index.
    const char* problem = nullptr;
    if (profile == nullptr)
        problem = "profil is null";
    else if (!profile->IsValid())
        problem = "profil is invalid";
    else if (Levels(challenge) == nullptr)
        problem = "challenge is out of bounds";
    if (problem == nullptr)
        return true;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : ChallengesMP::GetCurrentLevel(int challenge = %i). %s",
                  static_cast<int>(challenge), problem);
    return false;
}

std::int32_t ChallengesMP::HighestMet(std::int32_t challenge, const PlayerProfileBase* profile) const
{
    // The result of Levels is dereferenced untested, so callers must have passed CheckCurrent
    // first.
    const std::vector<const Structs::MPChallenge*>& levels = *Levels(challenge);
    // Searching from the highest target down makes the first hit the answer. With targets 10, 50
    // and 100 and a value of 60, level 2 fails and level 1 is met, so 1 is returned without
    // testing level 0.
    for (std::int32_t l = static_cast<std::int32_t>(levels.size()) - 1; l >= 0; --l)
        if (IsMet(*levels[static_cast<std::size_t>(l)], profile))
            return l;
    return -1;
}

std::int32_t ChallengesMP::GetCurrentLevel(std::int32_t challenge, const PlayerProfileBase* profile) const
{
    if (!CheckCurrent(challenge, profile))
        return 0;
    const std::int32_t met = HighestMet(challenge, profile);
    // A player who has met no level yet also comes here, so the log line does not by itself mean
    // bad data. The 0 is then the first level to work on, and looks the same to the caller as the
    // 0 of a failed check.
    if (met < 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "Error in : ChallengesMP::GetCurrentLevel(int challenge = %i). Unable to find the current level",
                      static_cast<int>(challenge));
        return 0;
    }
    // A completed challenge stays on its last level.
    return met == GetLevelCount(challenge) - 1 ? met : met + 1;
}

bool ChallengesMP::IsCompleted(std::int32_t challenge, const PlayerProfileBase* profile) const
{
    if (!CheckCurrent(challenge, profile))
        return false;
    // With no level met HighestMet gives -1, which cannot equal the count - 1 because a challenge
    // has at least one level.
    const bool completed = HighestMet(challenge, profile) == GetLevelCount(challenge) - 1;
    // The level search's line is written whatever the answer, as the menus'
    // log readers know it.
    AKLogger::Log(AKLP_MULTIPLAYER, 3,
                  "Error in : ChallengesMP::GetCurrentLevel(int challenge = %i). Unable to find the current level",
                  static_cast<int>(challenge));
    return completed;
}

ChallengesMP::Progression ChallengesMP::GetLevelProgression(std::int32_t challenge, std::int32_t level,
                                                            const PlayerProfileBase* profile) const
{
    if (Levels(challenge) == nullptr) {
        const int c = static_cast<int>(challenge);
        const int l = static_cast<int>(level);
        if (profile == nullptr)
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : ChallengesMP::GetLevelProgression(int category = %i, int level = %i). Profile is null",
                          c, l);
        else if (!profile->IsValid())
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : ChallengesMP::GetLevelProgression(int category = %i, int level = %i). Profile is invalid",
                          c, l);
        else
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : ChallengesMP::GetLevelProgression(int challenge = %i, int level = %i). Invalid "
                          "challenge or level",
                          c, l);
        return {0, 0};
    }
    // A level outside the challenge makes GetConditionValue log and return 0, so the total is 0
    // and the progress cannot exceed 0.
    const std::int32_t total = GetConditionValue(challenge, level);
    const std::int32_t current = UnlockConditionsMP::GetCurrentValueForCondition(GetCondition(challenge), profile);
    // The cap keeps a finished level at its target: for a target of 50, a value of 30 gives {30,
    // 50} and a value of 60 gives {50, 50}.
    return {std::min(current, total), total};
}

ChallengesMP::Progression ChallengesMP::GetChallengeProgression(std::int32_t challenge,
                                                                const PlayerProfileBase* profile) const
{
    if (Levels(challenge) == nullptr) {
        const int c = static_cast<int>(challenge);
        if (profile == nullptr)
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : ChallengesMP::GetChallengeProgression(int category = %i). Profile is null", c);
        else if (!profile->IsValid())
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : ChallengesMP::GetChallengeProgression(int category = %i). Profile is invalid", c);
        else
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : ChallengesMP::GetChallengeProgression(int challenge = %i). challenge out of bounds",
                          c);
        return {0, 0};
    }
    const std::int32_t total = GetLevelCount(challenge);
    // The current level's index equals the number of levels done until the last one is met. With 3
    // levels, meeting the second gives 2, but meeting the third still gives 2, so completion is
    // asked first to reach 3.
    return {IsCompleted(challenge, profile) ? total : GetCurrentLevel(challenge, profile), total};
}

ChallengesMP::Progression ChallengesMP::GetCategoryProgression(std::int32_t category,
                                                               const PlayerProfileBase* profile) const
{
    const int c = static_cast<int>(category);
    const char* problem = nullptr;
    if (profile == nullptr)
        problem = "Profile is null";
    else if (!profile->IsValid())
        problem = "Profile is invalid";
    else if (category < 0 || category >= GetCategoryCount())
        problem = "Category out of bounds";
    if (problem != nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : ChallengesMP::GetCategoryDescription(int category = %i). %s", c,
                      problem);
        return {0, 0};
    }
    Progression sum{0, 0};
    // The category count comes from the loaded table, while m_categoryLists is sized by Init;
    // before Init a valid category has no list yet and answers (0, 0).
    if (static_cast<std::size_t>(category) >= m_categoryLists.size())
        return sum;
    for (const std::int32_t id : m_categoryLists[static_cast<std::size_t>(category)]) {
        // The list holds condition ids, so each is turned into an index first. Challenges at {2,
        // 3} and {1, 4} sum to {3, 7}.
        const Progression one = GetChallengeProgression(GetChallengeIndex(id), profile);
        sum.first += one.first;
        sum.second += one.second;
    }
    return sum;
}

const ChallengesMP* ChallengesMP::Get()
{
    // The manager may not exist yet, or may not have made its challenges, so callers must be ready
    // for null.
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_challenges : nullptr;
}
