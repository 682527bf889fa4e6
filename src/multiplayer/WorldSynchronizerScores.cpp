// Scores and the match result: the ranking of players and teams, the
// winner test, the score snapshot around an explosion, and the score
// messages the server sends (a zone captured, conquest and king-of-the-hill
// points). Score messages come only from the server and count only for the
// receiver's match and match state.

#include "multiplayer/WorldSynchronizer.h"

#include <algorithm>

#include "multiplayer/Comms.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/MultiplayerMatchSettings.h"
#include "world/World.h"

namespace {

// One type byte, two four-byte integers (match and sequence) and one byte each for team and zone:
// 1 + 4 + 4 + 1 + 1. A change in the encoder must change this size too, because the decoder checks
// it before reading.
constexpr std::int32_t kCaptureZoneSize = 11;
constexpr std::int32_t kIncConquestScoreSize = 11;
// Shorter than the other two because it carries the match but no sequence: 1 + 4 + 1 + 1.
constexpr std::int32_t kIncKotHScoreSize = 7;
// Points one byte of a score message can carry.
constexpr std::int32_t kMaxPointsPerByte = 0x7F;

} // namespace

// ---- The match result.

void WorldSynchronizer::RebuildMatchResult()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Refreshing match result");
    m_matchResultDirty = false;
    ++m_matchResultRefreshes;
    ::MatchResult& result = m_rankedResult;
    result.Clear();
    const bool teams = IsTeamMode();
    if (teams) {
        result.teamCount = ::MatchResult::kTeams;
        for (std::int32_t team = 0; team < ::MatchResult::kTeams; ++team) {
            result.teams[team].team = static_cast<std::uint8_t>(team);
            result.teams[team].score = m_matchState.teamScores[team];
        }
    }
    // Slots are walked in ascending order, bounded by both the slots in use and the fixed table
    // size.
    for (std::int32_t slot = 0; slot < kPlayerSlots && static_cast<std::uint32_t>(slot) < m_playerSlotCount; ++slot) {
        const MatchPlayerStats& stats = m_matchState.players[slot];
        // An empty slot, or one whose stats do not show connection value 1, is left out of the
        // ranking.
        if (m_playerSlots[slot].player == nullptr || stats.GetConnection() != 1)
            continue;
        ::MatchResult::Entry entry;
        if (teams) {
            const std::int32_t team = stats.GetTeam();
            // In a team mode a player on neither team is not ranked at all, so playerCount can be
            // lower than the number of connected players.
            if (team != 0 && team != 1)
                continue;
            entry.teamRecord = &result.teams[team];
            ++result.teams[team].playerCount;
        }
        // The entry points into the slot table and the match state instead of copying them. Values
        // read through it later are the current ones, while the order stays that of the last sort.
        entry.info = &m_playerSlots[slot].info;
        entry.stats = &stats;
        entry.slot = slot;
        result.entries[result.playerCount++] = entry;
    }
    // The view takes entries[0] as the leader, so the sort has to come before it is rebuilt.
    result.Sort(Settings().gameMode, m_localSlot);
    RebuildMatchResultView();
}

void WorldSynchronizer::RebuildMatchResultView()
{
    const ::MatchResult& result = m_rankedResult;
    MatchResultView& view = m_matchResult;
    // The slot index serves as the winner's network id; -1 means that nobody is ranked.
    view.winnerNetworkId = result.playerCount > 0 ? result.entries[0].slot : -1;
    view.winningValue = result.playerCount > 0 ? result.entries[0].stats->GetObjectivePoints() : 0;
    view.teamScores[0] = m_matchState.teamScores[0];
    view.teamScores[1] = m_matchState.teamScores[1];
    // Cleared first, so that a player who is no longer ranked does not keep an old score in the
    // view.
    view.players.clear();
    for (std::int32_t i = 0; i < result.playerCount && i < ::MatchResult::kEntries; ++i)
        view.players[result.entries[i].slot] = {true, result.entries[i].stats->GetScore()};
}

// Compares the ranks of the two players shown on the score bars. It reads the last ranking as it
// stands and, being const, does not rebuild a dirty one.
bool WorldSynchronizer::BarOneLeads() const
{
    if (IsTeamMode())
        return false;
    const ::MatchResult& result = m_rankedResult;
    std::int32_t place[2] = {-1, -1};
    for (std::int32_t i = 0; i < result.playerCount && i < ::MatchResult::kEntries; ++i)
        for (std::int32_t bar = 0; bar < 2; ++bar)
            if (result.entries[i].slot == m_scoreBarSlots[bar])
                place[bar] = i;
    // A smaller index is a better rank: with bar 0 at place 3 and bar 1 at place 1 the answer is
    // true. A bar whose slot is not ranked keeps -1 and makes it false.
    return place[0] >= 0 && place[1] >= 0 && place[1] < place[0];
}

const ::MatchResult& WorldSynchronizer::GetMatchResult()
{
    // Score changes only set the flag, so several of them in a row cost one rebuild, made when
    // somebody asks for the ranking.
    if (m_matchResultDirty)
        RebuildMatchResult();
    return m_rankedResult;
}

// The end of a match ranks the players afresh from the match state.
void WorldSynchronizer::RefreshMatchResult() { GetMatchResult(); }

bool WorldSynchronizer::IsWinner(const GameObject* character)
{
    // There is no winner while the match is being played, nor on a client whose phase is still 1.
    if (m_matchState.state == MatchState::kPlaying || (!IsServer() && m_clientPhase == 1))
        return false;
    const std::int32_t slot = GetNetworkId(character);
    if (slot < 0 || slot >= kPlayerSlots)
        return false;
    const MatchPlayerStats& stats = m_matchState.players[slot];
    const ::MatchResult& result = GetMatchResult();
    switch (Settings().gameMode) {
    case 5: {
        if (result.teamCount == 0)
            return false;
        // With two devices, a score of 2 in teams[0] is a win for team 0 and a score of 1 is a win
        // for team 1. One of the two sides wins, so there is no draw here.
        const bool attackersWon = result.teams[0].score >= static_cast<std::int32_t>(m_sabotageDevices.size());
        return stats.GetTeam() == 0 ? attackersWon : stats.GetTeam() == 1 && !attackersWon;
    }
    case 0:
        // Everyone tied for the lead wins.
        return result.playerCount > 0 && stats.GetKills() == result.entries[0].stats->GetKills();
    // The other modes are decided by team alone, so a result without two teams has no winner.
    default: return result.teamCount == 2 && stats.GetTeam() == result.teams[0].team;
    }
}

// ---- Score snapshot: an explosion's kills are counted as a world state's
// are, and the end of the match is judged once its damage is done.

void WorldSynchronizer::SnapshotScores()
{
    // Work between this call and SendScoreChanges must count kills in the snapshot's own arrays:
    // applying it writes them over the kills in the match state.
    TakeScoreSnapshot();
}

void WorldSynchronizer::SendScoreChanges()
{
    // Applying clears the flag, so a second call, or one with no snapshot taken, does not put old
    // counts back.
    if (m_scoreSnapshotValid)
        ApplyScoreSnapshot();
}

// ---- Team points.

bool WorldSynchronizer::AddTeamScore(GameObject* character, std::int32_t team, std::int32_t points)
{
    // Player and team are credited independently: an id outside the player slots leaves just the
    // team's points, and a team other than 0 or 1 leaves just the player's.
    const std::int32_t slot = GetNetworkId(character);
    if (slot >= 0 && slot < kPlayerSlots) {
        MatchPlayerStats& stats = m_matchState.players[slot];
        stats.SetObjectivePoints(stats.GetObjectivePoints() + points);
    }
    if (team == 0 || team == 1)
        m_matchState.teamScores[team] = static_cast<std::int16_t>(m_matchState.teamScores[team] + points);
    // Marked before the display is updated, so that a ranking asked for from here on includes the
    // new points.
    m_matchResultDirty = true;
    UpdateScoreDisplay();
    return IsMatchOver();
}

void WorldSynchronizer::AddTeamScore(std::int32_t team, std::int32_t points) { AddTeamScore(nullptr, team, points); }

bool WorldSynchronizer::IsCurrentScoreMessage(std::int32_t match, std::int32_t sequence, const char* message) const
{
    const MultiplayerMatchSettings& settings = Settings();
    // The writer narrows the sequence to a signed 16-bit value in the same way, so both sides
    // compare like with like.
    const std::int32_t ownSequence = static_cast<std::int16_t>(settings.secondValue);
    // The match must be equal, but the sender may be ahead: with an own sequence of 3, messages
    // with 3 or 4 pass and one with 2 is dropped.
    if (match == settings.leadingValue && ownSequence <= sequence)
        return true;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "%s: match %d sequence %d is not this match state (%d, %d)", message, match,
                  sequence, settings.leadingValue, ownSequence);
    return false;
}

namespace {

void WriteMatchAndSequence(DataStream& stream, const MultiplayerMatchSettings& settings)
{
    stream.WriteInt(settings.leadingValue);
    stream.WriteInt(static_cast<std::int16_t>(settings.secondValue));
}

// Score messages travel from the server only.
bool FromServer(bool server, bool hostDevice, const char* message, std::int32_t device)
{
    // The server refuses score messages from every device, as its own state already has the
    // points; a client accepts them from the host device alone.
    if (!server && hostDevice)
        return true;
    AKLogger::Log(AKLP_MULTIPLAYER, 2, "%s from device %d dropped: only the server sends it", message, device);
    return false;
}

} // namespace

// ---- Conquest.

void WorldSynchronizer::SendZoneCapture(std::int32_t zone, std::int32_t team)
{
    // The order of the arguments changes here: zone and team come in, team and zone go on.
    SendCaptureZoneMessage(team, zone);
}

void WorldSynchronizer::EncodeCaptureZone(DataStream& stream, std::int32_t team, std::int32_t zone) const
{
    stream.WriteU8(kCaptureZone);
    WriteMatchAndSequence(stream, Settings());
    stream.WriteU8(static_cast<std::uint8_t>(team));
    stream.WriteU8(static_cast<std::uint8_t>(zone));
}

void WorldSynchronizer::SendCaptureZoneMessage(std::int32_t team, std::int32_t zone)
{
    if (!IsServer())
        return;
    // The message is built in the buffer that the other senders here also use, and Send is given
    // just its length. No other message may be encoded between these steps.
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeCaptureZone(out, team, zone);
    Send(buffer.Tell(), "SendCaptureZoneMessage", Comms::kAllDevices, true);
}

bool WorldSynchronizer::DecodeCaptureZone(DataStream& stream, std::int32_t device)
{
    // The size is checked before the first read, so a short message is refused without consuming
    // anything.
    if (!HasBytes(stream, kCaptureZoneSize, "DecodeCaptureZone") ||
        !FromServer(IsServer(), IsHostDevice(device), "DecodeCaptureZone", device))
        return false;
    stream.ReadU8();
    const std::int32_t match = stream.ReadInt();
    const std::int32_t sequence = stream.ReadInt();
    // Read as signed, so a -1 written as byte 255 comes back as -1 and fails the range check
    // below.
    const std::int32_t team = stream.ReadS8();
    const std::int32_t zone = stream.ReadS8();
    if (!IsCurrentScoreMessage(match, sequence, "DecodeCaptureZone"))
        return false;
    if (team < 0 || team > 1 || zone < 0 || zone >= kZoneCount) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeCaptureZone: team %d or zone %d out of range", team, zone);
        return false;
    }
    if (m_world != nullptr)
        m_world->CaptureZone(team, zone);
    return true;
}

void WorldSynchronizer::AddConquestScore(std::int32_t team, std::int32_t points)
{
    // The server's own score rises at once; the queue holds the same points for the clients until
    // the next message.
    AddTeamScore(nullptr, team, points);
    if (team == 0 || team == 1)
        m_queuedConquestPoints[team] += points;
}

void WorldSynchronizer::EncodeIncConquestScore(DataStream& stream) const
{
    stream.WriteU8(kIncConquestScore);
    WriteMatchAndSequence(stream, Settings());
    for (std::int32_t team = 0; team < 2; ++team) {
        // A negative queue is sent as 0, since a set sign bit would spill into the team bit.
        const std::int32_t points = std::clamp(m_queuedConquestPoints[team], 0, kMaxPointsPerByte);
        // The top bit is the team and the lower seven are the points: team 1 with 5 points gives
        // 128 + 5 = 133. Both teams are written even with 0 points, which keeps the message at its
        // fixed size.
        stream.WriteU8(static_cast<std::uint8_t>(team << 7 | points));
    }
}

void WorldSynchronizer::SendIncConquestScore()
{
    if (!IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::SendIncConquestScore - Only the server can send the conquest score.");
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "WorldSynchronizer::SendIncConquestScore");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeIncConquestScore(out);
    // The encoder reads the queue, so it is reduced only after encoding. With 200 points queued,
    // this message carries 127 and 73 remain.
    Send(buffer.Tell(), "kIncConquestScore", Comms::kAllDevices, true);
    // A byte carries at most 127 points: what did not fit waits for the
    // next message instead of being lost.
    for (std::int32_t& points : m_queuedConquestPoints)
        points = std::max(points - kMaxPointsPerByte, 0);
}

bool WorldSynchronizer::DecodeIncConquestScore(DataStream& stream, std::int32_t device)
{
    if (IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::DecodeIncConquestScore - Only the client can decode the conquest score.");
        return false;
    }
    if (!HasBytes(stream, kIncConquestScoreSize, "DecodeIncConquestScore") ||
        !FromServer(false, IsHostDevice(device), "DecodeIncConquestScore", device))
        return false;
    stream.ReadU8();
    const std::int32_t match = stream.ReadInt();
    const std::int32_t sequence = stream.ReadInt();
    // A braced list is evaluated from left to right, so the bytes are read in stream order.
    const std::uint8_t bytes[2] = {stream.ReadU8(), stream.ReadU8()};
    if (!IsCurrentScoreMessage(match, sequence, "DecodeIncConquestScore"))
        return false;
    // The team comes from the byte's top bit and not from its position: 133 >> 7 is team 1, 133 &
    // 127 is 5 points.
    for (const std::uint8_t byte : bytes)
        AddTeamScore(nullptr, byte >> 7, byte & kMaxPointsPerByte);
    return true;
}

// ---- King of the hill.

void WorldSynchronizer::IncKotHScore(GameObject* character, std::int32_t team, std::int32_t points)
{
    const bool server = IsServer();
    // The id travels as one byte, where -1 would arrive as 255, so the server neither counts nor
    // sends points for an object without an id.
    if (server && GetNetworkId(character) < 0)
        return;
    // A client also gets here but adds the points to its own copy only.
    AddTeamScore(character, team, points);
    if (server)
        SendIncKotHScore(character, team, points);
}

void WorldSynchronizer::EncodeIncKotHScore(DataStream& stream, GameObject* character, std::int32_t team,
                                           std::int32_t points) const
{
    stream.WriteU8(kIncKotHScore);
    stream.WriteInt(Settings().leadingValue);
    stream.WriteU8(static_cast<std::uint8_t>(GetNetworkId(character)));
    // Packed like a conquest byte, so team 1 with 3 points gives 131. The points must lie between
    // 0 and 127, as nothing is kept back for a later message.
    stream.WriteU8(static_cast<std::uint8_t>((team & 1) << 7 | (points & kMaxPointsPerByte)));
}

// Has no server test of its own and relies on IncKotHScore to call it on the server alone.
void WorldSynchronizer::SendIncKotHScore(GameObject* character, std::int32_t team, std::int32_t points)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending Inc King of the Hill Score (+%d)", points);
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeIncKotHScore(out, character, team, points);
    Send(buffer.Tell(), "kIncKotHScore", Comms::kAllDevices, true);
}

bool WorldSynchronizer::DecodeIncKotHScore(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, kIncKotHScoreSize, "DecodeIncKotHScore") ||
        !FromServer(IsServer(), IsHostDevice(device), "DecodeIncKotHScore", device))
        return false;
    stream.ReadU8();
    const std::int32_t match = stream.ReadInt();
    // Takes the single id byte from the stream, so it must stay between the match and the points
    // byte.
    GameObject* character = DecodeNetworkObject(stream);
    const std::uint8_t byte = stream.ReadU8();
    if (match != Settings().leadingValue)
        return false;
    // Credits player and team in one call, as the server did when it sent the message.
    AddTeamScore(character, byte >> 7, byte & kMaxPointsPerByte);
    return true;
}
