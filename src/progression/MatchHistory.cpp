/*
 * Keeps a fixed set of match records, fills them from finished matches and converts them to
 * results or JSON and back. AddMatch packs a MatchResult into the narrow fields of one slot, and
 * FillMatchResult unpacks a slot into a caller's view. ToJson and FromJson pass the slots through
 * RecordToJson and RecordFromJson. The date stamped by AddMatch is what GetOldestIndex and
 * GetNewestIndex compare. Mode 0 is handled as a match without teams.
 */
#include "progression/MatchHistory.h"

#include <algorithm>
#include <string>

#include "profile/RanksMP.h"
#include "profile/WallClock.h"
#include "progression/JsonFields.h"
#include "progression/MultiplayerManager.h"
#include "settings/GameSettings.h"

namespace {

using webmoor::Json::Value;

// A number as the history reads it: a boolean as 0 or 1, otherwise as the
// progression's lenient readers take it.
std::int64_t LenientInt(const Value& value) { return value.isBool() ? (value.asBool() ? 1 : 0) : JsonNumber(value); }

// The low bits a field keeps.
std::uint32_t Low(std::int64_t value, std::int32_t bits)
{
    // Masks rather than clamps: Low(300, 8) gives 44 and Low(-1, 5) gives 31. The shift needs bits
    // below 64.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & ((std::uint64_t{1} << bits) - 1));
}

std::int32_t Member(const Value& object, const char* name)
{
    return static_cast<std::int32_t>(LenientInt(webmoor::GetJsonMember(object, name)));
}

// Yields an empty string for a value of another type, so a damaged name or key never reaches
// asString.
std::string MatchHistoryText(const Value& value) { return value.isString() ? value.asString() : std::string(); }

const char* MatchHistoryGameModeKey(std::int32_t mode)
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetGameModeKey(mode) : "Unknown";
}

std::int32_t GameModeByKey(const std::string& key)
{
    const GameSettings* settings = GameSettings::GetInstance();
    // An empty key or absent settings gives mode 0, for which RecordFromJson skips the team
    // fields.
    return settings != nullptr && !key.empty() ? settings->FindGameModeByKey(key.c_str()) : 0;
}

std::int32_t VeteranCount()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    // Without a manager or rank table the count is 0, and AddMatch then caps each veteran rank at
    // 0.
    return manager != nullptr && manager->m_ranks != nullptr ? manager->m_ranks->GetVeteranCount() : 0;
}

} // namespace

MatchHistory& MatchHistory::operator=(const MatchHistory& other)
{
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        m_records[slot] = other.m_records[slot];
        // Set on the destination whatever the source's flag was, so a copy can be told from a
        // record filled in place.
        m_records[slot].copied = true;
    }
    return *this;
}

MatchHistoryRecord* MatchHistory::GetRecord(std::int32_t slot)
{
    // Outside 0 to kSlots - 1 the result is null, which AddMatch and FillMatchResult take as
    // nothing to do. The pointer leads into this history's own array.
    return slot >= 0 && slot < kSlots ? &m_records[slot] : nullptr;
}

const MatchHistoryRecord* MatchHistory::GetRecord(std::int32_t slot) const
{
    return slot >= 0 && slot < kSlots ? &m_records[slot] : nullptr;
}

std::int32_t MatchHistory::GetOldestIndex() const
{
    std::int32_t oldest = 0;
    // The strict comparison keeps the lowest slot on equal dates: dates 50, 20, 20 give slot 1.
    for (std::int32_t slot = 1; slot < kSlots; ++slot)
        if (m_records[slot].header.date < m_records[oldest].header.date)
            oldest = slot;
    return oldest;
}

std::int32_t MatchHistory::GetNewestIndex() const
{
    std::int32_t newest = 0;
    for (std::int32_t slot = 1; slot < kSlots; ++slot)
        if (m_records[slot].header.date > m_records[newest].header.date)
            newest = slot;
    return newest;
}

void MatchHistory::AddMatch(const MatchResult& result, std::int32_t mapIndex, std::int32_t gameMode,
                            std::int32_t slot, std::int32_t localNetworkId)
{
    MatchHistoryRecord* record = GetRecord(slot);
    if (record == nullptr)
        return;
    const std::int32_t players = std::min<std::int32_t>(result.playerCount, MatchResult::kEntries);
    std::int32_t local = result.localRank;
    // A network id other than -1 is matched against the entries' slots, and the index found
    // replaces localRank. If none matches, localRank stands.
    if (localNetworkId != -1) {
        for (std::int32_t i = 0; i < players; ++i) {
            if (result.entries[i].slot == localNetworkId) {
                local = i;
                break;
            }
        }
    }
    const MatchPlayerStats* localStats =
        local >= 0 && local < players ? result.entries[local].stats : nullptr;

    record->Clear();
    MatchHistoryRecord::Header& header = record->header;
    header.mapIndex = Low(mapIndex, 4);
    header.gameMode = Low(gameMode, 4);
    // An unknown local player, -1, is stored as 31 in five bits, and FillMatchResult turns it back
    // into -1.
    header.localPlayerIndex = Low(local, 5);
    header.date = static_cast<std::int32_t>(WallClock::Now());
    if (gameMode != 0) {
        const MatchResult::TeamRecord& first = result.teams[0];
        // The header's team1 is the record of team 0 whatever its place in the result. If teams[0]
        // belongs to team 1, the two are swapped.
        const bool swapped = first.team != 0;
        const MatchResult::TeamRecord& team1 = swapped ? result.teams[1] : result.teams[0];
        const MatchResult::TeamRecord& team2 = swapped ? result.teams[0] : result.teams[1];
        header.team1Score = team1.score;
        header.team2Score = team2.score;
        header.team1PlayerCount = Low(team1.playerCount, 5);
        header.team2PlayerCount = Low(team2.playerCount, 3);
        // Tests the result's first record, not the stored team1, so the order of result.teams
        // decides the win: with team 1 first, a local player of team 1 has won although the scores
        // were stored swapped.
        header.won = local != -1 && localStats != nullptr && first.team == localStats->GetTeam() ? 1 : 0;
    } else {
        if (localStats != nullptr)
            header.team1Score = localStats->GetKills();
        // Without teams the first entry is the winner, so only index 0 counts as a win.
        header.won = local == 0 ? 1 : 0;
    }

    const std::int32_t veterans = VeteranCount();
    for (std::int32_t i = 0; i < players; ++i) {
        const MatchResult::Entry& entry = result.entries[i];
        // A skipped entry leaves its cleared place empty instead of closing the gap, so
        // localPlayerIndex still matches the players' order.
        if (entry.info == nullptr || entry.stats == nullptr)
            continue;
        MatchHistoryRecord::Player& player = record->players[i];
        record->SetName(i, entry.info->GetName());
        player.rank = static_cast<std::int8_t>(entry.info->GetRank());
        // The cap comes before the mask: with 10 veteran ranks, 17 is stored as 10, whereas
        // masking alone would give 1.
        player.veteranRank = Low(std::min(entry.info->GetVeteranRank(), veterans), 4);
        const MatchPlayerStats& stats = *entry.stats;
        // The statistics line's 18-bit field is the match experience and its
        // 10-bit one the score.
        player.score = Low(stats.GetObjectivePoints(), 9);
        player.deaths = Low(stats.GetDeaths(), 11);
        player.kills = Low(stats.GetKills(), 12);
        player.headshots = Low(stats.GetHeadshots(), 10);
        player.matchXp = Low(stats.GetScore(), 16);
        player.team = Low(stats.GetTeam(), 2);
    }
}

void MatchHistory::FillMatchResult(std::int32_t slot, ResultView& view) const
{
    const MatchHistoryRecord* record = GetRecord(slot);
    if (record == nullptr)
        return;
    const MatchHistoryRecord::Header& header = record->header;
    MatchResult& result = view.result;
    result.teamCount = 0;
    // 31 is the mark of a local player the record never knew.
    result.localRank =
        header.localPlayerIndex < MatchResult::kEntries ? static_cast<std::int8_t>(header.localPlayerIndex) : -1;
    if (header.gameMode != 0) {
        result.teamCount = 2;
        result.teams[0] = {0, static_cast<std::uint8_t>(header.team1PlayerCount),
                           static_cast<std::int16_t>(header.team1Score)};
        result.teams[1] = {0, static_cast<std::uint8_t>(header.team2PlayerCount),
                           static_cast<std::int16_t>(header.team2Score)};
    }
    std::uint8_t named = 0;
    for (std::int32_t i = 0; i < MatchResult::kEntries; ++i) {
        const MatchHistoryRecord::Player& player = record->players[i];
        PlayerInfo& info = view.infos[i];
        // The view may still hold another match, so each info and stats block is reset before its
        // fields are set.
        info = PlayerInfo();
        // The block holds the names a match carries; a longer one read
        // from a saved history is cut to them.
        info.SetName(player.name);
        info.SetRank(player.rank);
        info.SetVeteranRank(static_cast<std::int32_t>(player.veteranRank));
        MatchPlayerStats& stats = view.stats[i];
        stats = MatchPlayerStats();
        stats.SetKills(static_cast<std::int32_t>(player.kills));
        stats.SetTeam(static_cast<std::int32_t>(player.team));
        stats.SetScore(static_cast<std::int32_t>(player.matchXp));
        stats.SetObjectivePoints(static_cast<std::int32_t>(player.score));
        stats.SetDeaths(static_cast<std::int32_t>(player.deaths));
        stats.SetHeadshots(static_cast<std::int32_t>(player.headshots));
        MatchResult::Entry& entry = result.entries[i];
        // The entries point into the view itself, so they are valid only while it lives, and a
        // copy of result still refers to this view.
        entry.info = &info;
        entry.stats = &stats;
        entry.teamRecord = nullptr;
        // Unused places are filled in too but not counted: an empty name means no player.
        if (player.name[0] != 0)
            ++named;
    }
    result.playerCount = named;
}

void MatchHistory::ToJson(Value& array) const
{
    // An existing array is kept and its first kSlots elements are replaced; anything else becomes
    // a new array.
    if (!array.isArray())
        array = Value(webmoor::Json::arrayValue);
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        Value object(webmoor::Json::objectValue);
        RecordToJson(object, m_records[slot]);
        array[static_cast<webmoor::Json::ArrayIndex>(slot)] = object;
    }
}

void MatchHistory::FromJson(const Value& array)
{
    for (std::int32_t slot = 0; slot < kSlots; ++slot)
        RecordFromJson(webmoor::GetJsonElement(array, static_cast<std::uint32_t>(slot)), m_records[slot]);
}

void MatchHistory::RecordToJson(Value& object, const MatchHistoryRecord& record)
{
    if (!object.isObject())
        object = Value(webmoor::Json::objectValue);
    const MatchHistoryRecord::Header& header = record.header;
    Value out(webmoor::Json::objectValue);
    out["Date"] = webmoor::Json::Int(header.date);
    // The mode goes out as its text key and RecordFromJson looks the number up again, so the saved
    // data does not depend on mode numbers.
    out["GameMode"] = MatchHistoryGameModeKey(static_cast<std::int32_t>(header.gameMode));
    out["Map"] = webmoor::Json::UInt(header.mapIndex);
    out["IsWin"] = header.won != 0;
    out["LocalPlayerIndex"] = webmoor::Json::UInt(header.localPlayerIndex);
    if (header.gameMode != 0) {
        // A negative score is written as its unsigned 32-bit pattern, -5 as 4294967291, which
        // narrowed to 32 signed bits is -5 again.
        out["Team1Score"] = webmoor::Json::UInt(static_cast<std::uint32_t>(header.team1Score));
        out["Team2Score"] = webmoor::Json::UInt(static_cast<std::uint32_t>(header.team2Score));
        out["Team1PlayerCount"] = webmoor::Json::UInt(header.team1PlayerCount);
        out["Team2PlayerCount"] = webmoor::Json::UInt(header.team2PlayerCount);
    }
    object["Header"] = out;

    // Both arrays get one element per place, empty ones included, because RecordFromJson pairs
    // names, statistics and credentials by index.
    Value details(webmoor::Json::arrayValue);
    Value credentials(webmoor::Json::arrayValue);
    for (std::int32_t i = 0; i < MatchHistoryRecord::kPlayers; ++i) {
        const MatchHistoryRecord::Player& player = record.players[i];
        Value line(webmoor::Json::objectValue);
        line["Name"] = player.name;
        line["Rank"] = webmoor::Json::Int(player.rank);
        line["VeteranRank"] = webmoor::Json::UInt(player.veteranRank);
        line["Score"] = webmoor::Json::UInt(player.score);
        line["Deaths"] = webmoor::Json::UInt(player.deaths);
        line["Kills"] = webmoor::Json::UInt(player.kills);
        line["Headshots"] = webmoor::Json::UInt(player.headshots);
        line["MatchXp"] = webmoor::Json::UInt(player.matchXp);
        line["Team"] = webmoor::Json::UInt(player.team);
        details.append(line);
        credentials.append(record.credentials[i]);
    }
    object["Details"] = details;
    object["Credentials"] = credentials;
}

void MatchHistory::RecordFromJson(const Value& object, MatchHistoryRecord& record)
{
    // Saved around Clear so that loading new contents does not alter whether the record counts as
    // a copy.
    const bool copied = record.copied;
    record.Clear();
    record.copied = copied;

    const Value in = webmoor::GetJsonMember(object, "Header");
    MatchHistoryRecord::Header& header = record.header;
    header.date = Member(in, "Date");
    // Must be set before the team fields below, whose reading depends on it. The widths passed to
    // Low equal those in AddMatch.
    header.gameMode = Low(GameModeByKey(MatchHistoryText(webmoor::GetJsonMember(in, "GameMode"))), 4);
    header.mapIndex = Low(Member(in, "Map"), 4);
    header.won = webmoor::JsonTruth(webmoor::GetJsonMember(in, "IsWin")) ? 1 : 0;
    header.localPlayerIndex = Low(Member(in, "LocalPlayerIndex"), 5);
    if (header.gameMode != 0) {
        header.team1Score = Member(in, "Team1Score");
        header.team2Score = Member(in, "Team2Score");
        header.team1PlayerCount = Low(Member(in, "Team1PlayerCount"), 5);
        header.team2PlayerCount = Low(Member(in, "Team2PlayerCount"), 3);
    }

    const Value details = webmoor::GetJsonMember(object, "Details");
    const Value credentials = webmoor::GetJsonMember(object, "Credentials");
    for (std::int32_t i = 0; i < MatchHistoryRecord::kPlayers; ++i) {
        const Value line = webmoor::GetJsonElement(details, static_cast<std::uint32_t>(i));
        MatchHistoryRecord::Player& player = record.players[i];
        record.SetName(i, MatchHistoryText(webmoor::GetJsonMember(line, "Name")).c_str());
        // Eight bits reinterpreted as signed keep negative ranks: -1 masks to 255 and becomes -1
        // again.
        player.rank = static_cast<std::int8_t>(Low(Member(line, "Rank"), 8));
        player.veteranRank = Low(Member(line, "VeteranRank"), 4);
        player.score = Low(Member(line, "Score"), 9);
        player.deaths = Low(Member(line, "Deaths"), 11);
        player.kills = Low(Member(line, "Kills"), 12);
        player.headshots = Low(Member(line, "Headshots"), 10);
        player.matchXp = Low(Member(line, "MatchXp"), 16);
        player.team = Low(Member(line, "Team"), 2);
        record.credentials[i] = MatchHistoryText(webmoor::GetJsonElement(credentials, static_cast<std::uint32_t>(i)));
    }
}

void MatchHistory::Clear()
{
    // Iterates by reference, so the stored records themselves are cleared.
    for (MatchHistoryRecord& record : m_records)
        record.Clear();
}
