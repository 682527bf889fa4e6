#include "menus/MatchmakingPlan.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The minutes left a joined match must still have.
constexpr std::int32_t kMinTimeRemaining = 2;
constexpr std::int32_t kMaxTimeRemaining = 30;
// How far the rank of a joined room may be from the player's.
constexpr std::int32_t kRankSpread = 5;

std::string Range(std::int64_t low, std::int64_t high) { return std::to_string(low) + "-" + std::to_string(high); }

} // namespace

kolvane::RoomSearchPlan MatchmakingPlan(std::int32_t gameMode, std::int32_t rank, std::int32_t rankCount,
                                        const kolvane::RoomSettings& settings)
{
    kolvane::RoomSearchPlan plan;
    plan.settings = settings;
    std::vector<kolvane::RoomFilter> filters;
    kolvane::RoomFilter filter;
    filter.attributes.Add("GameMode", webmoor::CustomArgument(gameMode));
    filter.attributes.Add("IsCustomMatch", webmoor::CustomArgument(false));
    filter.attributes.Add("limit", webmoor::CustomArgument(std::int32_t{1}));
    filter.game_started = true;
    filters.push_back(filter);
    filter.attributes.Add("TimeRemaining", webmoor::CustomArgument(Range(kMinTimeRemaining, kMaxTimeRemaining)));
    filters.push_back(filter);
    // 64-bit sums: a rank near the integer's ends does not wrap.
    const std::int64_t low = std::max<std::int64_t>(std::int64_t{rank} - kRankSpread, 0);
    const std::int64_t high = std::min<std::int64_t>(rankCount, std::int64_t{rank} + kRankSpread);
    filter.attributes.Add("Rank", webmoor::CustomArgument(Range(low, high)));
    filters.push_back(filter);
    plan.filters = filters;
    return plan;
}
