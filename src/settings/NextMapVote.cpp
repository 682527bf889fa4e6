/*
 * Hands out map indices from a shuffled order, one place per Reset, and stores each as the
 * settings' next world id when settings exist. The order and cursor are static, so they carry over
 * between calls until Clear. A used-up order is shuffled again as it stands, not rebuilt, which
 * lets Shuffle keep the maps just handed out away from the front.
 */
#include "settings/NextMapVote.h"

#include <utility>

#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "progression/MultiplayerMaps.h"

std::vector<std::int32_t> NextMapVote::s_order;
std::int32_t NextMapVote::s_cursor = -1;

namespace {

void StoreNextWorld(std::int32_t value)
{
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->nextWorldId = value;
}

std::int32_t NextWorld()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->nextWorldId : 0;
}

} // namespace

std::int32_t NextMapVote::Reset() { return Reset(MultiplayerMaps::GetCount()); }

std::int32_t NextMapVote::Reset(std::int32_t mapCount)
{
    if (mapCount < 1) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::NextMapVote::Reset - count < 0, not possible, m_worldId = 0");
        StoreNextWorld(0);
        return 0;
    }
    const auto count = static_cast<std::size_t>(mapCount);
    // Cursor -1 or a changed count rebuilds the order as 0, 1, 2 and so on. With four maps, calls
    // one to four take places 0 to 3; the fifth finds cursor 4 and reshuffles.
    if (s_cursor == -1 || s_order.size() != count) {
        s_order.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            s_order[i] = static_cast<std::int32_t>(i);
    } else if (s_cursor >= 0 && s_cursor < mapCount) {
        return Take(s_cursor++);
    }
    Shuffle(mapCount);
    s_cursor = 1;
    return Take(0);
}

void NextMapVote::Clear()
{
    s_order.clear();
    s_cursor = -1;
}

void NextMapVote::Shuffle(std::int32_t mapCount)
{
    // The first place never takes one of the table's last two maps and the
    // second never its last one; a range below one swaps nothing.
    for (std::int32_t i = 0; i + 1 < mapCount; ++i) {
        // With four maps, place 0 swaps within places 0 to 1 and place 1 within 1 to 2; three or
        // fewer maps never move.
        const std::int32_t k = i <= 1 ? 2 - i : 0;
        const std::int32_t range = mapCount - i - k;
        if (range < 1)
            continue;
        const std::int32_t j = i + GameRandom::Next() % range;
        std::swap(s_order[static_cast<std::size_t>(i)], s_order[static_cast<std::size_t>(j)]);
    }
}

std::int32_t NextMapVote::Take(std::int32_t index)
{
    const std::int32_t value = s_order[static_cast<std::size_t>(index)];
    // Logged before the store, because NextWorld still reads the old id here.
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "WorldSynchronizer::NextMapVote::Reset - old world id %i, new world id %i",
                  NextWorld(), value);
    StoreNextWorld(value);
    return value;
}
