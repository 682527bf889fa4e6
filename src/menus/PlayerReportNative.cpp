/*
 * Builds the report object the menus show after a match. The profile supplies the experience and
 * credits, and the rank table from the same sync context turns that experience into a rank, a
 * title and the distance to the next rank. Everything is computed on the call, and the object is
 * returned only once it is filled.
 */
#include "menus/PlayerReportNative.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"

#include <cstdint>
#include <string>

namespace {

// The experience still needed, with one text argument: the amount.
constexpr std::int32_t kXpNeededText = 0x20389;

// The amount is formatted first and then inserted into the localised sentence as text, so its
// digits are already grouped.
std::string XpNeeded(std::int32_t xp)
{
    const char* amount = formatTAmount<int>(xp, false, false);
    return StringTable::FormatLocalised(kXpNeededText, menuanswer::Localised(kXpNeededText), {amount});
}

} // namespace

void NativeGetPlayerReport(const vantle::FunctionCall& fn)
{
    using menuanswer::Localised;
    using menuanswer::Number;
    using menuanswer::Put;
    using menuanswer::Text;
    const NativeCall call(fn);
    SyncContext& context = SyncContext::Current();
    const PlayerProfileBase* profile = context.GetProfile();
    vantle::ASObject* answer = profile != nullptr ? call.NewObject() : nullptr;
    if (answer == nullptr)
        return;
    const RanksMP& ranks = context.GetRanks();
    const std::int32_t xp = profile->GetCurrentXP();
    // The rank is derived from the experience here, so title, number, icon and progress all rest
    // on the same value.
    const std::int32_t rank = ranks.GetRankForXp(xp);
    const std::int32_t count = ranks.GetRankCount();
    Put(*answer, "RankTitle", Text(Localised(ranks.GetRankTitle(rank))));
    Put(*answer, "Rank", Number(rank));
    Put(*answer, "RankIcon", Number(WorldSynchronizer::ComputeDisplayRank(rank, profile->GetVeteranRank(), count)));
    // These starting values stand for the last rank. Below it, with thresholds 1000 and 1500 and
    // 1200 experience, the text names 300 and the progress is 200 / 500 = 0.4.
    double progress = 1.0;
    std::string needed = XpNeeded(0);
    if (rank < count) {
        const std::int32_t low = ranks.GetXpForRank(rank);
        const std::int32_t high = ranks.GetXpForRank(rank + 1);
        needed = XpNeeded(high - xp);
        // Thresholds from the table that do not rise count as the rank
        // done, not as a division by zero.
        if (high > low)
            progress = static_cast<float>(xp - low) / static_cast<float>(high - low);
    }
    Put(*answer, "XpNeeded", Text(needed));
    Put(*answer, "XpPercent", Number(progress));
    Put(*answer, "MoneyReceived", Text(formatTAmount<int>(profile->GetTotalCreditsEarned(), false, false)));
    Put(*answer, "MoneyTotal", Text(formatTAmount<int>(profile->GetCredits(), false, false)));
    call.ReturnObject(answer);
}
