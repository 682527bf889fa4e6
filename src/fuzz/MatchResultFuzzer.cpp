// Reads arbitrary bytes as a match result (the counts, the local rank and
// the team entries as any byte may set them, then twelve player lines of a
// public record, a statistics line, a player slot and whether the entry has
// its records), writes it into a history slot the bytes choose and reads it
// back as a scoreboard and through the history's JSON form: nothing is read
// past the result's twelve entries, every name stays terminated, and the
// scoreboard counts and ranks only its own entries.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "progression/MatchHistory.h"
#include "webmoor/Json.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// The input's bytes in order, zero past its end.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    void Fill(std::uint8_t* out, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = Next();
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 12)
        return 0;
    Bytes in(data, size);
    MatchResult result;
    result.playerCount = in.Next();
    result.localRank = static_cast<std::int8_t>(in.Next());
    result.teamCount = in.Next();
    const std::int32_t gameMode = in.Next();
    const std::int32_t map = in.Next();
    const std::int32_t networkId = static_cast<std::int8_t>(in.Next());
    const std::int32_t slot = static_cast<std::int8_t>(in.Next()) % 7;
    for (MatchResult::TeamRecord& team : result.teams) {
        team.team = in.Next();
        team.playerCount = in.Next();
        team.score = static_cast<std::int16_t>(in.Next() | in.Next() << 8);
    }
    std::vector<PlayerInfo> infos(MatchResult::kEntries);
    std::vector<MatchPlayerStats> stats(MatchResult::kEntries);
    for (std::int32_t i = 0; i < MatchResult::kEntries; ++i) {
        in.Fill(infos[static_cast<std::size_t>(i)].bytes, PlayerInfo::kSize);
        in.Fill(stats[static_cast<std::size_t>(i)].bytes, MatchPlayerStats::kSize);
        MatchResult::Entry& entry = result.entries[i];
        entry.slot = in.Next();
        const std::uint8_t present = in.Next();
        entry.info = (present & 1) != 0 ? &infos[static_cast<std::size_t>(i)] : nullptr;
        entry.stats = (present & 2) != 0 ? &stats[static_cast<std::size_t>(i)] : nullptr;
    }

    MatchHistory history;
    history.AddMatch(result, map, gameMode, slot, networkId);
    for (std::int32_t s = 0; s < MatchHistory::kSlots; ++s) {
        const MatchHistoryRecord* record = history.GetRecord(s);
        for (const MatchHistoryRecord::Player& player : record->players)
            Check(std::memchr(player.name, 0, MatchHistoryRecord::kNameSize) != nullptr);
        MatchHistory::ResultView view;
        history.FillMatchResult(s, view);
        Check(view.result.playerCount <= MatchResult::kEntries);
        Check(view.result.localRank < MatchResult::kEntries);
        Check(view.result.teamCount <= MatchResult::kTeams);
    }
    webmoor::Json::Value array;
    history.ToJson(array);
    MatchHistory read;
    read.FromJson(webmoor::ParseJson(webmoor::WriteJson(array)));
    for (std::int32_t s = 0; s < MatchHistory::kSlots; ++s)
        Check(read.GetRecord(s)->header.date == history.GetRecord(s)->header.date);
    return 0;
}
