/*
 * Answers five requests from the multiplayer menus' script by turning the challenge and perk
 * tables into script objects. Each handler opens an EventAnswer, stops without a success event
 * when the answer gives it nothing to fill, and otherwise reads the tables and the current profile
 * through the singletons. Rows are made one by one and filled with named members, and Succeed
 * comes last, once the data is complete. A missing manager or table counts as zero entries, so the
 * page still gets its event, with an empty list. Nothing is kept between requests.
 */
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "profile/PerkMP.h"
#include "profile/PerkSet.h"
#include "profile/PlayerProfileBase.h"
#include "profile/UnlockConditionsMP.h"
#include "progression/ArmoryPreset.h"
#include "progression/ChallengesMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The multiplayer menus' challenge and perk-class screens: the challenges closest
// to done, the perk classes of the current loadout, the weekly list of every
// challenge and the list of one category. All of them only read the tables
// and the current profile, and always answer with success.

namespace {

// The text that takes a level's reward, and the word after the category's
// level counts.
constexpr std::int32_t kRewardText = ChallengesMP::kRewardText;
constexpr std::int32_t kLevelsWord = 0x40165;

// An amount as the language writes it; a difference of two values is held to
// 32 bits first.
std::string ASEventsChallengesAmount(std::int64_t value)
{
    // The clamp comes before the cast because an int cannot hold every 64-bit difference:
    // 3000000000 is written as 2147483647, not as a wrapped negative number.
    const std::int64_t held = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max());
    return formatTAmount<int>(static_cast<int>(held), false, false);
}

// A new element appended to a list of the answer's movie.
vantle::ASObject* ASEventsChallengesAppend(const EventAnswer& answer, vantle::ASArray& list)
{
    // The element goes into the list still empty and the caller sets its members afterwards, which
    // relies on the list holding the same object that is returned. On null nothing was appended,
    // and the callers give up the whole answer.
    vantle::ASObject* element = answer.NewObject();
    if (element == nullptr)
        return nullptr;
    vantle::ASValue value;
    value.setObject(element);
    list.pushBack(value);
    return element;
}

// Null without a manager or without its table. The handlers turn that into a count of 0 and so do
// not enter their loops, which is why the loop bodies use the pointer unchecked.
const ChallengesMP* Challenges()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_challenges : nullptr;
}

PlayerProfileBase* ASEventsChallengesCurrentProfile()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetProfile() : nullptr;
}

// How near a level is to done, in whole percent (truncated, from single
// precision). A level without a target counts as 0: it is never listed, and
// a division by 0 would give the sort a value it cannot order.
std::int32_t Completion(std::int32_t progress, std::int32_t total)
{
    if (total == 0)
        return 0;
    // Dividing as floats keeps the fraction that integer division would drop: 3 of 8 gives 37.5
    // and then 37, where 3 / 8 in integers would give 0.
    const float percent = static_cast<float>(progress) / static_cast<float>(total) * 100.0f;
    // Held to what an integer takes, for tables with negative targets.
    constexpr float kLimit = 1.0e9f;
    return static_cast<std::int32_t>(std::clamp(percent, -kLimit, kLimit));
}

// One challenge at its current level, gathered so that the sort can move whole rows while each
// keeps its table index.
struct TopEntry
{
    std::int32_t challenge;
    std::int32_t level;
    std::int32_t progress;
    std::int32_t total;
    std::int32_t completion;
};

} // namespace

// Works in three passes: gather each challenge at its current level, sort, then list the
// unfinished ones. There is no cap on the rows, so the page receives every unfinished challenge,
// nearest to done first.
void askForTopChallenges(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    const ChallengesMP* challenges = Challenges();
    const PlayerProfileBase* profile = ASEventsChallengesCurrentProfile();
    std::vector<TopEntry> entries;
    const std::int32_t count = challenges != nullptr ? challenges->GetChallengeCount() : 0;
    for (std::int32_t c = 0; c < count; ++c) {
        const std::int32_t level = challenges->GetCurrentLevel(c, profile);
        const ChallengesMP::Progression progression = challenges->GetLevelProgression(c, level, profile);
        entries.push_back(
            {c, level, progression.first, progression.second, Completion(progression.first, progression.second)});
    }
    // Higher percentage first, and on a tie the smaller target: 9 of 10 comes before 45 of 50,
    // both at 90, and both before 80 of 100. Entries equal in both have no fixed order, as
    // std::sort is not stable.
    std::sort(entries.begin(), entries.end(), [](const TopEntry& a, const TopEntry& b) {
        if (a.completion != b.completion)
            return a.completion > b.completion;
        return a.total < b.total;
    });
    for (const TopEntry& entry : entries) {
        // Also drops a level whose target is 0, since a progress of 0 already reaches it. Finished
        // levels are still in the vector because the filtering happens here, after the sort.
        if (entry.progress >= entry.total)
            continue;
        vantle::ASObject* element = ASEventsChallengesAppend(answer, *list);
        if (element == nullptr)
            return;
        menuanswer::Set(*element, "desc", menuanswer::Text(challenges->GetDescription(entry.challenge, entry.level)));
        menuanswer::Set(*element, "progress", menuanswer::Number(entry.progress));
        menuanswer::Set(*element, "total", menuanswer::Number(entry.total));
    }
    answer.Succeed("TOP_CHALLENGES_READY");
}

// Lists the perk classes in table order and marks those of which the loadout holds at least one
// perk, so several classes can be selected at once, or none.
void onAskForSpecInfos(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const PerkMP* perks = manager != nullptr ? manager->m_perks : nullptr;
    // A profile without loadouts holds no perks.
    PerkSet held;
    PlayerProfileBase* profile = ASEventsChallengesCurrentProfile();
    MultiplayerGameSettings* loadouts = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    if (const ArmoryPreset* preset = loadouts != nullptr ? loadouts->GetPreset(-1) : nullptr)
        held = preset->GetPerks();
    const std::int32_t classes = perks != nullptr ? perks->GetClassCount() : 0;
    for (std::int32_t k = 0; k < classes; ++k) {
        bool selected = false;
        // Ends at the first held perk of class k. HasPerk takes the perk's table index p, not its
        // class, and the null test must come before the read of perkClass.
        for (std::int32_t p = 0; p < perks->GetPerkCount() && !selected; ++p) {
            const Structs::MPPerk* perk = perks->GetPerk(p);
            selected = perk != nullptr && perk->perkClass == k && held.HasPerk(p);
        }
        vantle::ASObject* element = ASEventsChallengesAppend(answer, *list);
        if (element == nullptr)
            return;
        menuanswer::Set(*element, "id", menuanswer::Number(k));
        menuanswer::Set(*element, "name", menuanswer::Text(menuanswer::Localised(perks->GetPerkClassName(k))));
        menuanswer::Set(*element, "desc", menuanswer::Text(menuanswer::Localised(perks->GetPerkClassDescription(k))));
        menuanswer::Set(*element, "selected", menuanswer::Flag(selected));
    }
    answer.Succeed("SPEC_INFOS_READY");
}

// Measures a challenge by its finished levels, unlike askForTopChallenges, which measures the
// progress within one level. Nothing is filtered or sorted: rows follow the table, finished
// challenges included.
void onAskForWeeklyChallengeInfos(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    const ChallengesMP* challenges = Challenges();
    const PlayerProfileBase* profile = ASEventsChallengesCurrentProfile();
    const std::int32_t count = challenges != nullptr ? challenges->GetChallengeCount() : 0;
    for (std::int32_t c = 0; c < count; ++c) {
        const ChallengesMP::Progression progression = challenges->GetChallengeProgression(c, profile);
        const std::int32_t done = progression.first;
        const std::int32_t levels = progression.second;
        const std::int32_t level = challenges->GetCurrentLevel(c, profile);
        vantle::ASObject* element = ASEventsChallengesAppend(answer, *list);
        if (element == nullptr)
            return;
        // A challenge without levels has no share done.
        const double share = levels != 0 ? static_cast<double>(done) / static_cast<double>(levels)
                                         : std::numeric_limits<double>::quiet_NaN();
        menuanswer::Set(*element, "title", menuanswer::Text(challenges->GetDescription(c)));
        menuanswer::Set(*element, "progress", menuanswer::Text(std::to_string(done) + "/" + std::to_string(levels)));
        // A fraction, not a whole percentage: 2 of 5 levels goes out as 0.4.
        menuanswer::Set(*element, "progressPercent", menuanswer::Number(static_cast<float>(share)));
        menuanswer::Set(*element, "isComplete", menuanswer::Flag(done == levels));
        // The reward text is an amount in the text's placeholder.
        menuanswer::Set(*element, "reward", menuanswer::Text(challenges->GetRewardDescription(c, level)));
    }
    answer.Succeed("USER_WEEKLY_CHALLENGE_INFOS_READY");
}

// Lists the challenges of the category given by the request's "id" and sums their levels for the
// heading. It fills a data object rather than a bare list because the answer carries two members,
// the rows and the heading text.
void askForChallengeInfosByType(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    vantle::ASObject* data = answer.Data();
    if (data == nullptr)
        return;
    const std::int32_t category = EventRequest::Int(state, "id");
    const ChallengesMP* challenges = Challenges();
    const PlayerProfileBase* profile = ASEventsChallengesCurrentProfile();
    const std::string categoryName =
        challenges != nullptr ? menuanswer::Localised(challenges->GetCategoryDescription(category)) : "";
    const std::string levelsWord = menuanswer::Localised(kLevelsWord);
    const std::string rewardText = menuanswer::Localised(kRewardText);

    auto* list = new vantle::ASArray(state.fx->getPlayer());
    vantle::ASValue listValue;
    listValue.setObject(list);
    std::int64_t doneSum = 0;
    std::int64_t levelSum = 0;
    const std::int32_t count = challenges != nullptr ? challenges->GetChallengeCount() : 0;
    for (std::int32_t c = 0; c < count; ++c) {
        // A challenge without levels is left out before any level is asked for, as it has no
        // target to read.
        if (challenges->GetLevelCount(c) <= 0 || challenges->GetCategory(c) != category)
            continue;
        const ChallengesMP::Progression progression = challenges->GetChallengeProgression(c, profile);
        const std::int32_t level = challenges->GetCurrentLevel(c, profile);
        // Condition values count from the start, not from the level before, so each level is shown
        // relative to the previous target. With targets 10 and 25 and a value of 16 at level 1,
        // previous is 10, progress 6, total 15 and the bar 0.4. The 64-bit variables keep the
        // subtractions below from overflowing.
        const std::int64_t previous = level > 0 ? challenges->GetConditionValue(c, level - 1) : 0;
        const std::int64_t target = challenges->GetConditionValue(c, level);
        const std::int64_t value =
            UnlockConditionsMP::GetCurrentValueForCondition(challenges->GetCondition(c), profile);
        vantle::ASObject* element = ASEventsChallengesAppend(answer, *list);
        if (element == nullptr)
            return;
        // A level that adds nothing to the one before would divide by 0, so its bar is full.
        const double bar = target == previous ? 1.0
                                              : static_cast<double>(value - previous) /
                                                    static_cast<double>(target - previous);
        menuanswer::Set(*element, "title", menuanswer::Text(challenges->GetDescription(c)));
        menuanswer::Set(*element, "desc", menuanswer::Text(challenges->GetDescription(c, level)));
        menuanswer::Set(*element, "progress", menuanswer::Text(ASEventsChallengesAmount(value - previous)));
        menuanswer::Set(*element, "total", menuanswer::Text(ASEventsChallengesAmount(target - previous)));
        menuanswer::Set(*element, "barPercent", menuanswer::Number(bar));
        // Levels count from 0 in the table and from 1 on the page; adding after the conversion to
        // double cannot overflow.
        menuanswer::Set(*element, "level", menuanswer::Number(static_cast<double>(level) + 1.0));
        menuanswer::Set(*element, "imageId", menuanswer::Number(challenges->GetImageId(c, level)));
        menuanswer::Set(*element, "isCompleted", menuanswer::Flag(progression.first >= progression.second));
        // This list's reward is the credits as a plain number, written into
        // the text's one text placeholder.
        const std::string credits = std::to_string(challenges->GetCredits(c, level));
        menuanswer::Set(
            *element, "reward",
            menuanswer::Text(StringTable::FormatLocalised(kRewardText, rewardText.c_str(), { credits.c_str() })));
        // Summed only for rows that passed the filter, so the heading's counts match the list.
        doneSum += progression.first;
        levelSum += progression.second;
    }
    data->setMember(vantle::String("challenges"), listValue);
    answer.SetText("typeName", categoryName + " (" + std::to_string(doneSum) + "/" + std::to_string(levelSum) + " " +
                                   levelsWord + ")");
    answer.Succeed("CHALLENGE_INFOS_BY_TYPE_READY");
}

// The category names in table order: an empty list without a table.
void askForChallengeNames(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    const ChallengesMP* challenges = Challenges();
    const std::int32_t count = challenges != nullptr ? challenges->GetCategoryCount() : 0;
    // The position in this list is the category number that askForChallengeInfosByType looks up as
    // "id", so skipping a category here would shift the numbers of those after it.
    for (std::int32_t category = 0; category < count; ++category)
        list->pushBack(menuanswer::Text(menuanswer::Localised(challenges->GetCategoryDescription(category))));
    answer.Succeed("CHALLENGE_NAMES_READY");
}
