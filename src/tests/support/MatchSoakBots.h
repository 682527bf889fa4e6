#pragma once

// What the match soaks share, in one process or across processes: the
// bots' seeded draws and walk, the upkeep that keeps the participants in
// play, the soak's length, and the digest of a peer's match that two peers
// compare at the end.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/MatchState.h"
#include "progression/PlayerInfo.h"
#include "multiplayer/WorldSynchronizer.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "support/SyncPeers.h"
#include "world/GameModes.h"
#include "world/World.h"

namespace gametest {

// The soak's length from ARKWARDEN_SOAK_SECONDS, else the default given.
inline std::int64_t SoakMilliseconds(std::int64_t defaultSeconds)
{
    const char* text = std::getenv("ARKWARDEN_SOAK_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return static_cast<std::int64_t>(seconds > 0 ? seconds : defaultSeconds) * 1000;
}

// The bots' own seeded draws, so that a run repeats.
class Draws
{
public:
    explicit Draws(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t Below(std::uint32_t n)
    {
        m_state = m_state * 1103515245u + 12345u;
        return n ? ((m_state >> 16) & 0x7FFF) % n : 0;
    }
    // True once in n draws, on average.
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }
    float Step() { return static_cast<float>(Below(41)) - 20.0f; }

private:
    std::uint32_t m_state;
};

// The level's objects of the objective modes, by type: the flags' bases
// and the flags of both teams, the VIP markers, the bomb's spawn point, the
// bomb and its zone.
constexpr std::int32_t kSoakModeObjectTypes[] = {910, 911, 912, 913, 2547, 2548, 886, 887, 888};

// A soak peer's world, before its synchroniser is made: the local player's
// record makes it the player (a respawn's reset takes the character's
// flags from it), and the objects of the objective modes stand in a row.
inline void PrepareSoakWorld(SyncPeer& peer)
{
    peer.main->GetCharacterRecord()->words[Structs::Character::kCharacterFlags] |=
        static_cast<std::int32_t>(Character::kCharacterPlayer);
    float x = -600.0f;
    for (const std::int32_t type : kSoakModeObjectTypes) {
        GameObject* object = AddToLevel(
            peer.world, MakePooledObject("Mode" + std::to_string(type), type, nullptr, &peer.world));
        object->m_position = {x += 150.0f, 0.0f, -200.0f};
        // The flags and their bases are network objects: a flag's state
        // names its holder, which a client takes from it.
        if (type >= 910 && type <= 913) {
            object->m_initialFlags |= WorldSynchronizer::kNetworkObjectFlag;
            object->m_flags |= WorldSynchronizer::kNetworkObjectFlag;
            if (type >= 912)
                object->m_initialFlags |= GameObject::kFlagNetworkedPlaced;
        }
    }
}

// A flag of capture the flag changing hands through the server's world: a
// holder drops or brings home the flag it holds, anyone else takes one or
// brings its own back. True when the world took the event.
inline bool PlayFlagEvent(World& world, Character* actor, Draws& draws)
{
    const std::int32_t event = world.IsFlagHolder(actor)
                                   ? (draws.OneIn(2) ? gamemodes::kDropFlag : gamemodes::kCaptureFlag)
                                   : (draws.OneIn(3) ? gamemodes::kReturnFlag : gamemodes::kCaptureFlag);
    return world.OnMultiplayerEvent(actor, event) != 0;
}

// The server's step of conquest now and then: a zone changes hands, an
// owner scores. True when a zone changed hands.
inline bool PlayConquest(WorldSynchronizer& sync, Draws& draws)
{
    bool captured = false;
    if (draws.OneIn(120)) {
        const auto zone = static_cast<std::int32_t>(draws.Below(3));
        const auto team = static_cast<std::int32_t>(draws.Below(2));
        sync.SetZoneOwnerTeam(zone, team);
        sync.SendCaptureZoneMessage(team, zone);
        captured = true;
    }
    if (draws.OneIn(60)) {
        sync.AddConquestScore(static_cast<std::int32_t>(draws.Below(2)), 1);
        sync.SendIncConquestScore();
    }
    return captured;
}

// The VIP mode's step on the server's world now and then: a team's VIP
// is killed by the actor, or leaves the match (the world's rule for a
// departed VIP). The world's step of the mode elects the next one. True
// when a VIP fell.
inline bool PlayVip(World& world, WorldSynchronizer& sync, Character* actor, Draws& draws)
{
    const auto team = static_cast<std::int32_t>(draws.Below(2));
    GameObject* vip = sync.GetVIP(team);
    Character* character = vip != nullptr ? vip->AsCharacter() : nullptr;
    if (character == nullptr)
        return false;
    if (draws.OneIn(4))
        return world.HandleMultiplayerEvent(character, gamemodes::kDisconnectedVIP, nullptr) != 0;
    return actor != character && world.HandleMultiplayerEvent(character, gamemodes::kKillVIP, actor) != 0;
}

// The bomb mode's step on the server's world now and then: a free bomb is
// picked up; its carrier drops it or plants it in the first bomb zone; a
// planted bomb is defused (a defuser starts, may give up) and the defuse
// scores, or the bomb goes off and the other team scores. The world times
// the plant, the defuse and the countdown on the HUD's bars, which a soak
// peer has not: the bot stands in for the bars running out, once a match.
class BombBot
{
public:
    // A new match: a new bomb.
    void Reset() { m_resolved = false; }

    // True when the bomb changed hands or state; the match state then tells
    // the clients what only it carries (a drop, the scores).
    bool Step(World& world, WorldSynchronizer& sync, Character* actor, Draws& draws)
    {
        GameObject* owner = sync.GetBombOwner();
        GameObject* site = sync.GetBombZone(0);
        if (sync.GetBomb() == nullptr || actor == nullptr || m_resolved)
            return false;
        if (owner == nullptr)
            return world.OnMultiplayerEvent(actor, gamemodes::kPickBomb) != 0;
        if (Character* carrier = owner->AsCharacter()) {
            if (draws.OneIn(3) || site == nullptr)
                return Told(sync, world.OnMultiplayerEvent(carrier, gamemodes::kDropBomb) != 0);
            return world.HandleMultiplayerEvent(carrier, gamemodes::kStartPlantBomb, site) != 0 &&
                   world.HandleMultiplayerEvent(carrier, gamemodes::kBombPlanted, site) != 0;
        }
        // Planted: someone sets about defusing it, or one of the defusers
        // gives up; the bar runs out on a defuse, or the bomb goes off.
        if (!sync.IsDefuser(actor) && draws.OneIn(2))
            return world.OnMultiplayerEvent(actor, gamemodes::kStartDefuseBomb) != 0;
        if (sync.IsDefuser(actor) && draws.OneIn(3))
            return world.OnMultiplayerEvent(actor, gamemodes::kCancelDefuseBomb) != 0;
        m_resolved = true;
        if (sync.GetDefuserCount() > 0)
            sync.OnBombScored();
        else
            sync.AddTeamScore(1, 1);
        return Told(sync, true);
    }

private:
    static bool Told(WorldSynchronizer& sync, bool changed)
    {
        if (changed)
            sync.SendSyncMatchState(255);
        return changed;
    }

    bool m_resolved = false;
};

// A bot's bounded random walk.
inline void MoveBot(GameObject& player, Draws& draws)
{
    zanith::core::vector3df position = player.m_position;
    position.X = std::fmax(-1500.0f, std::fmin(1500.0f, position.X + draws.Step()));
    position.Z = std::fmax(-1500.0f, std::fmin(1500.0f, position.Z + draws.Step()));
    player.m_position = position;
}

// The participants of the first `slots` slots stay in play, the other
// peers' played by a person: the characters' own life (their updates,
// which bring them back after a reset) does not run in a soak.
inline void KeepInPlay(WorldSynchronizer& sync, std::int32_t slots)
{
    for (std::int32_t slot = 0; slot < slots; ++slot)
        if (GameObject* player = sync.GetPlayer(slot)) {
            player->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
            if (slot != sync.m_localSlot)
                player->m_flags |= GameObject::kFlagHumanControlled;
            if (Character* character = player->AsCharacter()) {
                character->health = character->GetMaxHealth(false);
            }
        }
}

// What a peer holds of the match, in a form two peers can compare: the
// match id and state sequence, the match state without its clock, slot
// occupancy with each record, the zone owners, and the positions of the
// participants' characters, who holds each flag, each team's VIP, where
// the bomb is and who defuses it, and how many killstreaks one participant
// has.
struct MatchDigest
{
    std::int32_t match = 0;
    std::int32_t sequence = 0;
    std::int32_t mode = 0;
    std::vector<std::uint8_t> state;
    std::vector<std::uint8_t> records;
    std::int32_t zoneOwners[3] = {};
    std::vector<zanith::core::vector3df> positions;
    std::int32_t flagHolders[2] = {};
    std::int32_t vips[2] = {};
    std::int32_t bombOwner = 0;
    zanith::core::vector3df bombPosition;
    // Bit n: the participant of slot n is defusing the bomb.
    std::uint32_t defusers = 0;
    std::int32_t killStreaks = 0;

    // A participant's statistics as the peer keeps them.
    static MultiplayerPlayerStats* StatsOf(WorldSynchronizer& sync, std::int32_t slot)
    {
        GameObject* player = sync.GetPlayer(slot);
        return player != nullptr && sync.m_stats != nullptr ? sync.m_stats->GetPlayerStats(player) : nullptr;
    }

    // A participant by its network id, another object by its type (plus
    // 1000), nobody as -1.
    static std::int32_t Name(WorldSynchronizer& sync, GameObject* object)
    {
        if (object == nullptr)
            return -1;
        const std::int32_t id = sync.GetNetworkId(object);
        return id >= 0 && id < MatchState::kSlots ? id : 1000 + object->m_metatype;
    }

    // The digest of the peer's match, with the positions of the first
    // `players` slots and the killstreaks of the participant in
    // `streakSlot`.
    static MatchDigest Of(SyncPeer& peer, std::int32_t players, std::int32_t streakSlot)
    {
        MatchDigest digest;
        WorldSynchronizer& sync = *peer.sync;
        digest.match = peer.settings.leadingValue;
        digest.sequence = peer.settings.secondValue;
        digest.mode = peer.settings.gameMode;
        std::uint8_t bytes[MatchState::kSize] = {};
        sync.m_matchState.Write(bytes);
        // The clock (bytes 112 to 119) runs on each peer's HUD.
        digest.state.assign(bytes, bytes + 112);
        digest.state.push_back(bytes[120]);
        for (std::int32_t slot = 0; slot < MatchState::kSlots; ++slot) {
            const bool occupied = sync.GetPlayer(slot) != nullptr;
            digest.records.push_back(occupied ? 1 : 0);
            if (occupied)
                digest.records.insert(digest.records.end(), sync.m_playerSlots[slot].info.bytes,
                                      sync.m_playerSlots[slot].info.bytes + PlayerInfo::kSize);
        }
        for (std::int32_t zone = 0; zone < 3; ++zone)
            digest.zoneOwners[zone] = sync.GetZoneOwnerTeam(zone);
        digest.positions.resize(static_cast<std::size_t>(players));
        for (std::int32_t slot = 0; slot < players; ++slot)
            if (GameObject* player = sync.GetPlayer(slot))
                digest.positions[static_cast<std::size_t>(slot)] = player->m_position;
        for (std::int32_t team = 0; team < 2; ++team) {
            digest.flagHolders[team] = Name(sync, sync.GetFlagHolder(team));
            digest.vips[team] = Name(sync, sync.GetVIP(team));
        }
        digest.bombOwner = Name(sync, sync.GetBombOwner());
        if (sync.GetBomb() != nullptr && sync.GetBombOwner() == nullptr)
            digest.bombPosition = sync.GetBomb()->GetPosition();
        for (std::int32_t slot = 0; slot < MatchState::kSlots; ++slot)
            if (GameObject* player = sync.GetPlayer(slot); player != nullptr && sync.IsDefuser(player))
                digest.defusers |= 1u << slot;
        if (MultiplayerPlayerStats* stats = StatsOf(sync, streakSlot))
            digest.killStreaks = stats->GetCurrentMilitarySupportCount(0);
        return digest;
    }

    // The digest as one line of text, everything but the positions (which
    // agree only within the packing's step), the killstreaks (see
    // StreaksLine) and what SameObjectives leaves out (the bomb and the VIPs
    // outside their modes, where what a peer keeps of them is left over from
    // an earlier match): equal lines, equal matches. The flags have no holder
    // outside capture the flag.
    std::string Line() const
    {
        std::string line = "digest match " + std::to_string(match) + " sequence " + std::to_string(sequence) +
                           " mode " + std::to_string(mode) + " state " + Hex(state) + " records " + Hex(records) +
                           " zones";
        for (const std::int32_t owner : zoneOwners)
            line += " " + std::to_string(owner);
        line += " flags " + std::to_string(flagHolders[0]) + " " + std::to_string(flagHolders[1]);
        if (mode == 6)
            line += " bomb " + std::to_string(bombOwner);
        line += BombAndVips();
        return line;
    }
    // The killstreaks a participant holds as the peer counts them: "streaks",
    // the slot and the count. Only the server and the participant's own
    // device count them, so a client's line is compared with the server's
    // line of the same slot.
    static std::string StreaksLine(WorldSynchronizer& sync, std::int32_t slot)
    {
        const MultiplayerPlayerStats* stats = StatsOf(sync, slot);
        return "streaks " + std::to_string(slot) + " " +
               std::to_string(stats != nullptr ? stats->GetCurrentMilitarySupportCount(0) : 0);
    }
    // The positions' line: "positions" and X, Z of each slot.
    std::string PositionsLine() const
    {
        std::string line = "positions";
        char number[32];
        for (const zanith::core::vector3df& at : positions) {
            std::snprintf(number, sizeof number, " %.2f %.2f", static_cast<double>(at.X), static_cast<double>(at.Z));
            line += number;
        }
        return line;
    }

    // What the mode plays for, in the mode's own terms, as one line: what a
    // peer holds of the objectives when a match ends, once they have
    // settled. The flags in capture the flag, the bomb (its owner, where
    // it lies when dropped, and its defusers) in the bomb mode, the VIPs in
    // the VIP mode.
    std::string ObjectivesLine() const
    {
        std::string line = "objectives match " + std::to_string(match) + " mode " + std::to_string(mode);
        if (mode == 2)
            line += " flags " + std::to_string(flagHolders[0]) + " " + std::to_string(flagHolders[1]);
        if (mode == 6) {
            char at[64];
            std::snprintf(at, sizeof at, " bomb %d at %.1f %.1f", static_cast<int>(bombOwner),
                          static_cast<double>(bombPosition.X), static_cast<double>(bombPosition.Z));
            line += at;
        }
        return line + BombAndVips();
    }

    // What the mode plays for, to be read in a failure.
    std::string Objectives() const
    {
        return "mode " + std::to_string(mode) + " flags " + std::to_string(flagHolders[0]) + " " +
               std::to_string(flagHolders[1]) + " VIPs " + std::to_string(vips[0]) + " " + std::to_string(vips[1]) +
               " bomb " + std::to_string(bombOwner) + " at " + std::to_string(bombPosition.X) + " " +
               std::to_string(bombPosition.Z) + " defusers " + std::to_string(defusers);
    }
    // Whether the two agree on what the mode plays for: the flags' holders
    // (none outside capture the flag, mode 2), the bomb's owner or place and
    // its defusers in the bomb mode (6), each team's VIP in the VIP mode (7).
    bool SameObjectives(const MatchDigest& other) const
    {
        if (mode != other.mode)
            return false;
        if (flagHolders[0] != other.flagHolders[0] || flagHolders[1] != other.flagHolders[1])
            return false;
        if (mode == 6)
            return bombOwner == other.bombOwner && defusers == other.defusers &&
                   std::fabs(bombPosition.X - other.bombPosition.X) <= 2.0f &&
                   std::fabs(bombPosition.Z - other.bombPosition.Z) <= 2.0f;
        if (mode == 7)
            return vips[0] == other.vips[0] && vips[1] == other.vips[1];
        return true;
    }

private:
    // The bomb's defusers in the bomb mode, the VIPs in the VIP mode.
    std::string BombAndVips() const
    {
        if (mode == 6)
            return " defusers " + std::to_string(defusers);
        if (mode == 7)
            return " vips " + std::to_string(vips[0]) + " " + std::to_string(vips[1]);
        return "";
    }

    static std::string Hex(const std::vector<std::uint8_t>& bytes)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text;
        for (const std::uint8_t byte : bytes) {
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
        return text;
    }
};

} // namespace gametest
