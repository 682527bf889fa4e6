#pragma once

namespace vantle {
struct FunctionCall;
}

// The player report after a match, from the current profile: {"RankTitle",
// "Rank", "RankIcon" (a veteran's past the rank table), "XpNeeded" (the
// localised text with the experience still needed for the next rank),
// "XpPercent" (the way from this rank to the next, 0 to 1; 1 at the last
// rank), "MoneyReceived" (credits earned in all) and "MoneyTotal" (credits
// held)}. No answer without a profile. Main thread only.
void NativeGetPlayerReport(const vantle::FunctionCall& fn);
