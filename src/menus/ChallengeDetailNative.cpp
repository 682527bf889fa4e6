#include "menus/ChallengeDetailNative.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"

#include "online/OnlineServicesManager.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/UnlockConditionsMP.h"
#include "progression/ChallengesMP.h"
#include "progression/MultiplayerProfileManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The progress texts of a level done (its XP) and of the level under way
// (the player's value and the target).
constexpr std::int32_t kDoneText = 0x200E7;
constexpr std::int32_t kUnderWayText = 0x200E6;

constexpr double kDonePercent = 100.0;

// Element level of a movie's list, by its index as the key.
void ChallengeDetailNativeWrite(vantle::ASObject* list, std::int32_t level, const vantle::ASValue& value)
{
    if (list == nullptr)
        return;
    vantle::ASValue key;
    key.setNumber(level);
    list->setMemberByKey(key, value);
}

// Whole percent of the target reached (truncated, from single precision); 0
// for a level without a target.
std::int32_t ChallengeDetailNativePercent(std::int32_t value, std::int32_t target)
{
    if (target == 0)
        return 0;
    const float percent = static_cast<float>(value) / static_cast<float>(target) * 100.0f;
    // Held to what an integer takes, for tables with negative targets.
    constexpr float kLimit = 1.0e9f;
    return static_cast<std::int32_t>(std::clamp(percent, -kLimit, kLimit));
}

// Online, the named player's profile; otherwise the current one. A profile
// still loading (or one never heard of) has no values to show.
const PlayerProfileBase* ChosenProfile(const char* name)
{
    Application* app = Application::s_instance;
    const PlayerProfileBase* profile = nullptr;
    if (app != nullptr && app->IsOnlineMode())
        profile = app->m_onlineServices.GetMultiplayerProfileManager().GetProfile(name);
    else if (const GameSettings* settings = GameSettings::GetInstance())
        profile = settings->GetProfile();
    return profile != nullptr && profile->IsValid() ? profile : nullptr;
}

} // namespace

void NativeGetChallengeDetail(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t challenge = call.Int(0);
    const std::string name = call.Text(1);
    vantle::ASObject* conditions = call.Object(2);
    vantle::ASObject* progresses = call.Object(3);
    vantle::ASObject* percents = call.Object(4);
    vantle::ASObject* reached = call.Object(5);
    call.ReturnText("");

    const ChallengesMP* challenges = ChallengesMP::Get();
    const PlayerProfileBase* profile = ChosenProfile(name.c_str());
    if (challenges == nullptr || profile == nullptr)
        return;
    const std::int32_t current = challenges->GetCurrentLevel(challenge, profile);
    const std::int32_t levels = challenges->GetLevelCount(challenge);
    for (std::int32_t i = 0; i < levels; ++i) {
        const char* condition = challenges->GetDescription(challenge, i);
        ChallengeDetailNativeWrite(conditions, i, menuanswer::Text(condition != nullptr ? condition : ""));
        vantle::ASValue flag;
        flag.setBool(i <= current);
        ChallengeDetailNativeWrite(reached, i, flag);
        std::string progress;
        double percent = 0.0;
        if (i < current) {
            progress = StringTable::FormatLocalised(kDoneText, menuanswer::Localised(kDoneText),
                                                    { challenges->GetXp(challenge, i) });
            percent = kDonePercent;
        } else if (i == current) {
            const std::int32_t target = challenges->GetConditionValue(challenge, i);
            const std::int32_t value =
                UnlockConditionsMP::GetCurrentValueForCondition(challenges->GetCondition(challenge), profile);
            progress =
                StringTable::FormatLocalised(kUnderWayText, menuanswer::Localised(kUnderWayText), { value, target });
            percent = ChallengeDetailNativePercent(value, target);
        }
        ChallengeDetailNativeWrite(progresses, i, menuanswer::Text(progress));
        vantle::ASValue number;
        number.setNumber(percent);
        ChallengeDetailNativeWrite(percents, i, number);
    }
}
