// Player records and membership: the public records, spawning and
// unspawning, outfits, teams, ranks, experience, kick-out, leaving, the
// match host, reports and the voice chat room.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "characters/Character.h"
#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "profile/RanksMP.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/MultiplayerMatchSettings.h"
#include "progression/KillSignaturesMP.h"
#include "progression/MultiplayerManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PlayerProfileBase.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kJoinNoTeamText = 132265;
constexpr std::int32_t kLeaveText = 132266;
constexpr std::int32_t kJoinTeamText = 132267;
constexpr std::int32_t kNoticeColourText = 132269;
constexpr std::int32_t kMaxVeteranRank = 15;
constexpr std::int32_t kAlwaysTeamOneMetatype = 2214;
// The avatar manager's category of the match's participants.
constexpr std::int32_t kAvatarCategory = 4;
// The record's kill-signature field limits.
constexpr std::int32_t kMaxKillSignatureTexts = 256;
constexpr std::int32_t kMaxKillSignaturePictures = 256;
constexpr std::int32_t kMaxKillSignatureBackgrounds = 64;
constexpr std::int32_t kMaxKillSignatureSounds = 64;
// An experience record: kind, detail, experience (u16), credits (u16), flag
// and a reserved byte. As many fit as the message buffer holds beside the
// id, the count byte and the online experience and credits (125, below
// the count byte's 127).
constexpr std::int32_t kExperienceRecordSize = 8;
constexpr std::int32_t kMaxExperienceRecords =
    (WorldSynchronizer::kMessageBufferSize - 2 - 8) / kExperienceRecordSize;
// The experience kind of a rank rise.
// The world's events that let go of what a leaving character holds.
constexpr std::int32_t kDisconnectedVipEvent = 7;
constexpr std::int32_t kWorldSynchronizerPlayersDropBombEvent = 8;
constexpr std::int32_t kDropFlagEvent = 9;
constexpr std::int32_t kLeaveConquestZoneEvent = 25;

} // namespace

// ---- Records and queries.

PlayerInfo* WorldSynchronizer::GetPlayerInfo(const GameObject* character)
{
    // Network ids below kPlayerSlots are player slots; other ids give null. The getters below turn
    // that null into 0, so they can be asked about an object that is no participant.
    const std::int32_t slot = GetNetworkId(character);
    return slot >= 0 && slot < kPlayerSlots ? &m_playerSlots[slot].info : nullptr;
}

std::int32_t WorldSynchronizer::GetPlayerRank(GameObject* character)
{
    // The local player's rank is read from the profile and not from its slot's record, so it does
    // not depend on FillLocalPlayerInfo having run. GetPlayerVeteranRank does the same.
    if (character != nullptr && character->IsPlayer())
        return Context().GetProfileRank();
    const PlayerInfo* info = GetPlayerInfo(character);
    return info != nullptr ? info->GetRank() : 0;
}

std::int32_t WorldSynchronizer::GetPlayerVeteranRank(GameObject* character)
{
    if (character != nullptr && character->IsPlayer())
        return Context().GetProfileVeteranRank();
    const PlayerInfo* info = GetPlayerInfo(character);
    return info != nullptr ? info->GetVeteranRank() : 0;
}

std::int32_t WorldSynchronizer::ComputeDisplayRank(std::int32_t rank, std::int32_t veteranRank, std::int32_t rankCount)
{
    // Veteran ranks follow on after the ordinary ones. With 70 ranks, veteran rank 3 shows as 73
    // whatever the ordinary rank is, while rank 12 with veteran rank 0 shows as 12.
    return veteranRank > 0 ? rankCount + veteranRank : rank;
}

std::int32_t WorldSynchronizer::GetPlayerDisplayRank(GameObject* character)
{
    return ComputeDisplayRank(GetPlayerRank(character), GetPlayerVeteranRank(character),
                              Context().GetRanks().GetRankCount());
}

std::int32_t WorldSynchronizer::GetPlayerKillSignatureText(const GameObject* character)
{
    const PlayerInfo* info = GetPlayerInfo(character);
    return info != nullptr ? info->GetSignatureText() : 0;
}

std::int32_t WorldSynchronizer::GetPlayerKillSignaturePicture(const GameObject* character)
{
    const PlayerInfo* info = GetPlayerInfo(character);
    return info != nullptr ? info->GetSignaturePicture() : 0;
}

std::int32_t WorldSynchronizer::GetPlayerKillSignatureSound(const GameObject* character)
{
    const PlayerInfo* info = GetPlayerInfo(character);
    return info != nullptr ? info->GetSignatureSound() : 0;
}

std::int32_t WorldSynchronizer::GetPlayerKillSignatureBackground(const GameObject* character)
{
    const PlayerInfo* info = GetPlayerInfo(character);
    return info != nullptr ? info->GetSignatureBackground() : 0;
}

std::int32_t WorldSynchronizer::GetPlayerTeam(const GameObject* character) const
{
    if (character == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::GetPlayerTeam - character is null");
        return -1;
    }
    // This test stands before the owner and slot lookups, so an object of this metatype is on team
    // 1 whoever owns it.
    if (character->m_metatype == kAlwaysTeamOneMetatype)
        return 1;
    // An object that is neither character nor vehicle takes the team of its owner, if the owner is
    // one of those. Only m_owner itself is looked at, not the owner's owner; without a fitting
    // owner the answer is -1.
    const GameObject* holder = character->m_owner;
    if (!character->IsCharacterOrVehicle() && holder != nullptr && holder->IsCharacterOrVehicle())
        return const_cast<GameObject*>(holder)->AsCharacter()->GetTeam();
    if (!character->IsCharacterOrVehicle())
        return -1;
    // Characters and vehicles get their team from the match state, by the slot that holds them.
    // One that sits in no slot has no team here (-1), even if its own team field says otherwise.
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player == character)
            return m_matchState.players[slot].GetTeam();
    return -1;
}

bool WorldSynchronizer::IsPlayerInMatch(const GameObject* character) const
{
    if (character == nullptr)
        return false;
    // Sitting in a slot is not enough: the slot's line must also be marked connected (1). The
    // first slot that holds the character decides.
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player == character)
            return m_matchState.players[slot].GetConnection() == 1;
    return false;
}

void WorldSynchronizer::UpdateTeamRelations()
{
    // The match state is the source and the characters' team fields are copies of it. Run this
    // after changing a line's team, or the characters keep acting for the old side. Empty slots
    // are passed over.
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        GameObject* player = m_playerSlots[slot].player;
        Character* character = player != nullptr ? player->AsCharacter() : nullptr;
        if (character != nullptr)
            character->m_team = m_matchState.players[slot].GetTeam();
    }
    if (Context().IsGameOver())
        Context().RefreshLobbyMenus();
}

// A local player without a team (-1) hears the theme of team 0, as does anything else that is not
// team 1.
void WorldSynchronizer::PlayTeamTheme() { Context().PlayTeamTheme(GetLocalTeam() == 1 ? 1 : 0); }

void WorldSynchronizer::FillLocalPlayerInfo()
{
    // A dedicated server has local slot -1 and so no record of its own to fill.
    if (m_localSlot < 0 || m_localSlot >= kPlayerSlots)
        return;
    SyncContext& context = Context();
    PlayerInfo& info = m_playerSlots[m_localSlot].info;
    CheckKillSignatureCatalogue();
    // The profile's choices, cut to the record's field widths (255, none,
    // stays 255 in the byte fields and becomes 63 in the 6-bit ones).
    const SyncContext::KillSignatureChoice signature = context.GetProfileKillSignature();
    // The masks keep the low bits only: 0xFF leaves 0 to 255 and 0x3F leaves 0 to 63. A choice
    // above the field's range is therefore wrapped, not clamped: background 70 would become 6.
    // CheckKillSignatureCatalogue reports catalogues large enough for that to happen.
    info.SetSignatureText(signature.text & 0xFF);
    info.SetSignatureBackground(signature.background & 0x3F);
    info.SetSignatureSound(signature.sound & 0x3F);
    info.SetSignaturePicture(signature.picture & 0xFF);
    std::int32_t veteran = context.GetProfileVeteranRank() & 0x0F;
    if (veteran > kMaxVeteranRank)
        veteran = kMaxVeteranRank;
    info.SetVeteranRank(veteran);
    info.SetRank(context.GetProfileRank() & 0x7F);
    // The settings' name; a player who never chose one is given the
    // localised default name, which the settings keep from then on. That
    // name is no name of the player's own: the record goes without one, and
    // the host names the player after its slot, so that no two players of
    // a match share a name.
    const char* name = context.GetPlayerName();
    if (name == nullptr || name[0] == '\0') {
        context.SetPlayerName("");
        name = context.GetPlayerName();
    }
    // A name equal to the localised default counts as no name. A client then sends a nameless
    // record, which the server names in DecodePlayerInfo; the server's own record does not come in
    // that way, so it is named at the end of this method.
    const char* fallback = context.GetDefaultPlayerName();
    const bool own = name != nullptr && name[0] != '\0' &&
                     (fallback == nullptr || std::strcmp(name, fallback) != 0);
    info.SetName(own ? name : "");
    if (!own && IsServer())
        NameBySlot(info, m_localSlot);
}

void WorldSynchronizer::NameBySlot(PlayerInfo& info, std::int32_t slot)
{
    const char* fallback = Context().GetDefaultPlayerName();
    // The number always fits: the name before it is cut to leave room for
    // a space and two digits.
    char name[32];
    // The slot is clamped and counted from 1, so slot 4 without a default name gives "Player 5".
    // The precision of kMaxName - 3 cuts the base name and not the number, which is the part that
    // tells two players apart.
    std::snprintf(name, sizeof(name), "%.*s %d", static_cast<int>(PlayerInfo::kMaxName - 3),
                  fallback != nullptr && fallback[0] != '\0' ? fallback : "Player",
                  std::clamp<std::int32_t>(slot, 0, kPlayerSlots - 1) + 1);
    info.SetName(name);
}

// The record's kill-signature fields hold 256 texts and pictures and 64
// backgrounds and sounds; a larger catalogue is reported and set-up goes on
// (the tables refuse one at load already).
void WorldSynchronizer::CheckKillSignatureCatalogue()
{
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    if (signatures.GetTextCount() > kMaxKillSignatureTexts)
        AKLogger::Log(AKLP_MULTIPLAYER, 4, "GetKillSignatureMgr()->GetTextCount() > k_maxKillSignatureString");
    if (signatures.GetBackgroundCount() > kMaxKillSignatureBackgrounds)
        AKLogger::Log(AKLP_MULTIPLAYER, 4,
                      "GetKillSignatureMgr()->GetBackgroundCount() <= k_maxKillSignatureBackground");
    if (signatures.GetSoundCount() > kMaxKillSignatureSounds)
        AKLogger::Log(AKLP_MULTIPLAYER, 4, "GetKillSignatureMgr()->GetSoundCount() <= k_maxKillSignatureSounds");
    if (signatures.GetPictureCount() > kMaxKillSignaturePictures)
        AKLogger::Log(AKLP_MULTIPLAYER, 4, "GetKillSignatureMgr()->GetPictureCount() <= k_maxKillSignaturePicture");
}

// ---- Outfits and teams.

void WorldSynchronizer::RecomputeFreeOutfits(bool skipLocal)
{
    // One bit for each outfit, set while it is free. The mask is rebuilt from the occupied slots'
    // match lines rather than trusted from earlier calls, so an outfit changed directly in the
    // match state is accounted for.
    m_freeOutfitMask = (1u << kOutfitCount) - 1;
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        if (m_playerSlots[slot].player == nullptr)
            continue;
        // The local player's outfit stays free when asked for. RequestChangeTeam needs this: the
        // server's player is about to give up that outfit, so it must not count as taken while a
        // new one is picked.
        if (skipLocal && static_cast<std::int32_t>(slot) == m_localSlot)
            continue;
        TakeOutfit(m_matchState.players[slot].GetOutfit());
    }
}

std::int32_t WorldSynchronizer::PickFreeOutfit(std::int32_t team)
{
    // Each team has its own half of the outfits: team 0 picks from 0 to 5, team 1 from 6 to 11,
    // and no team (-1) from all twelve, 0 to 11.
    const std::int32_t first = team == 1 ? 6 : 0;
    const std::int32_t last = team == 0 ? 5 : 11;
    std::int32_t free = 0;
    for (std::int32_t outfit = first; outfit <= last; ++outfit)
        free += (m_freeOutfitMask >> outfit & 1) != 0 ? 1 : 0;
    // Besides telling the caller that nothing is left, this return keeps the modulo below from
    // dividing by zero.
    if (free == 0)
        return -1;
    // The pick is the index among the free outfits only, so each of them can be reached. If 1, 3
    // and 4 are free and pick is 1, outfit 1 lowers pick to 0 and outfit 3 is returned. The order
    // of the test matters: pick is lowered only when the outfit's bit is set.
    std::int32_t pick = GameRandom::Next() % free;
    for (std::int32_t outfit = first; outfit <= last; ++outfit)
        if ((m_freeOutfitMask >> outfit & 1) != 0 && pick-- == 0)
            return outfit;
    return -1;
}

std::int32_t WorldSynchronizer::ChooseTeamForNewPlayer(std::int32_t) const
{
    // Outside the team modes a player has no team, and PickFreeOutfit then takes -1 as leave to
    // use either half of the outfits.
    if (!IsTeamMode())
        return -1;
    const std::int32_t count0 = CountTeam(0);
    const std::int32_t count1 = CountTeam(1);
    const std::int32_t limit = Settings().maxPlayers & 0x0F;
    // Team 0 is compared by its real count up to the limit, and by the limit itself once it has
    // gone above it. With a limit of 8, counts of 3 and 2 give team 1 at once, 2 and 3 leave only
    // team 0 as a candidate, and 2 and 2 leave both, so chance decides.
    const bool zeroCandidate = count0 <= limit;
    const std::int32_t compared = zeroCandidate ? count0 : limit;
    if (compared > count1)
        return 1;
    std::int32_t candidates[2];
    std::int32_t count = 0;
    if (zeroCandidate)
        candidates[count++] = 0;
    if (compared == count1)
        candidates[count++] = 1;
    // Both sides above the limit leave no candidate: the smaller side.
    if (count == 0)
        return count1 < count0 ? 1 : 0;
    return candidates[GameRandom::Next() % count];
}

// ---- Spawning and unspawning.

void WorldSynchronizer::SpawnPlayer(std::int32_t slot, bool local, std::int32_t team)
{
    // The server decides here: it clears the slot's line and gives it a team and an outfit. A
    // client takes both from the match state it has received, and its team argument only selects
    // the text of the join message.
    if (slot < 0 || slot >= kPlayerSlots)
        return;
    SyncContext& context = Context();
    const bool server = IsServer();
    // The count is raised before anything else because the loops over the slots stop at it; the
    // new slot would otherwise be invisible to them.
    if (m_playerSlotCount < static_cast<std::uint32_t>(slot + 1))
        m_playerSlotCount = static_cast<std::uint32_t>(slot + 1);
    RecomputeFreeOutfits(false);
    MatchPlayerStats& line = m_matchState.players[slot];
    std::int32_t outfit = line.GetOutfit();
    if (server) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "++++++++++++++++SPAWN PLAYER +++++++++++++++++");
        // The outfit still held in this slot is released before Clear wipes the line that names
        // it, so the player can be given the same one again.
        if (m_playerSlots[slot].player != nullptr)
            ReleaseOutfit(line.GetOutfit());
        line.Clear();
        const std::int32_t chosen = team == -1 ? ChooseTeamForNewPlayer(slot) : team;
        line.SetTeam(chosen);
        // The slot still holds its earlier character at this point, as the new one is stored
        // further down. The theme is thus played here only when the main character is spawned
        // again into a slot it already occupies.
        if (m_world != nullptr && m_playerSlots[slot].player == m_world->m_mainCharacter &&
            m_playerSlots[slot].player != nullptr)
            PlayTeamTheme();
        line.SetConnection(1);
        m_noClientTimer = -1;
        outfit = PickFreeOutfit(chosen);
        // Without a free outfit the player cannot join. The team and connection just set are taken
        // back and the slot is emptied before the count is trimmed, because RefreshSlotCount drops
        // only slots without a player.
        if (outfit < 0) {
            line.SetTeam(-1);
            line.SetConnection(0);
            m_playerSlots[slot].player = nullptr;
            RefreshSlotCount();
            return;
        }
        TakeOutfit(outfit);
        line.SetOutfit(outfit);
    }

    // The local player is the world's main character, whatever outfit the line names. Other
    // participants get the world character that belongs to their outfit, which is why two slots
    // must not share one.
    GameObject* character = local && m_world != nullptr ? m_world->m_mainCharacter : nullptr;
    if (character == nullptr && !local) {
        character = context.GetOutfitCharacter(m_world, outfit);
        if (character == nullptr) {
            // With no character to be had for the outfit, another slot that still holds the same
            // outfit is unspawned, and the lookup is tried once more. Only the first such slot is
            // cleared, since the outfit is expected in one slot at a time.
            for (std::uint32_t other = 0; other < m_playerSlotCount && other < kPlayerSlots; ++other)
                if (static_cast<std::int32_t>(other) != slot && m_playerSlots[other].player != nullptr &&
                    m_matchState.players[other].GetOutfit() == outfit) {
                    UnspawnPlayer(static_cast<std::int32_t>(other), true);
                    break;
                }
            character = context.GetOutfitCharacter(m_world, outfit);
        }
    }
    // A remote participant that no character can stand for ends the connection; a server also
    // clears the line it filled above. A local player goes on without a character, for instance
    // when no world is loaded, and the null tests below allow for that.
    if (character == nullptr) {
        if (!local) {
            SendDisconnect(true);
            if (server) {
                line.Clear();
                RefreshSlotCount();
            }
            return;
        }
    }
    m_playerSlots[slot].player = character;
    if (character != nullptr) {
        if (Character* player = character->AsCharacter())
            player->m_team = line.GetTeam();
        // The character is in its slot and has its team before its network state is made.
        character->CreateNetworkState();
    }
    if (server)
        UpdateTeamRelations();

    // The wait ends only in a playing or between-matches state, and only on the host or the
    // server. A player count of exactly 1 keeps it going, as one participant has nobody to play
    // against.
    if ((IsMatchHost() || server) && m_waitingForPlayers && GetPlayerCount() != 1 &&
        (m_matchState.state == MatchState::kPlaying || m_matchState.state == MatchState::kBetweenMatches))
        m_waitingForPlayers = false;
    // The server's line was cleared above, but a client's line came with the match state, so the
    // score is set to zero explicitly for both.
    line.SetScore(0);
    if (!local) {
        context.ShowPlayerMessage(team == -1 ? kJoinNoTeamText : kJoinTeamText, kNoticeColourText, character);
        if (m_stats != nullptr)
            m_stats->PlayerConnected(character);
    }
    // An avatar is asked for only on line and while fewer than kRoomMaxAvatarRequests are pending.
    // Beyond that the slot's mark is left as it was and not set.
    if (IsOnline() && context.GetPendingAvatarRequests() < kRoomMaxAvatarRequests)
        m_playerSlots[slot].avatar = true;
    m_matchResultDirty = true;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Spawned network object :");
    LogPlayerStats();
    if (!local)
        UpdateScoreDisplay();
}

void WorldSynchronizer::RefreshSlotCount()
{
    // Only empty slots at the end are dropped, as slot numbers are also network ids and must not
    // shift. With slots 0, 1 and 3 in use the count is 4; emptying 1 leaves it at 4, and emptying
    // 3 after that brings it down to 1.
    while (m_playerSlotCount > 0 && m_playerSlots[m_playerSlotCount - 1].player == nullptr)
        --m_playerSlotCount;
}

void WorldSynchronizer::UnspawnPlayer(std::int32_t slot, bool withNotice)
{
    if (slot < 0 || slot >= kPlayerSlots)
        return;
    PlayerSlot& entry = m_playerSlots[slot];
    GameObject* character = entry.player;
    if (character == nullptr)
        return;
    if (Settings().customGame && entry.info.IsMatchHost())
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Host disconnected, searching new host");
    // What needs the character in its slot comes first: the statistics, the notice and the mode's
    // clean-up, which looks up the team by slot. The slot is emptied only after these.
    if (m_stats != nullptr)
        m_stats->PlayerDisconnected(character);
    if (withNotice)
        Context().ShowPlayerMessage(kLeaveText, kNoticeColourText, character);
    LeaveGameModeOnUnspawn(character);
    // The outfit number is in the match line, so it has to be released before the line is cleared
    // further down.
    ReleaseOutfit(m_matchState.players[slot].GetOutfit());
    // The human-controlled flag is taken off while Deactivate runs and then put back as it was, so
    // the deactivation treats the character as one that no person controls, yet the character
    // keeps its mark.
    const std::uint32_t human = character->m_flags & GameObject::kFlagHumanControlled;
    character->m_flags &= ~GameObject::kFlagHumanControlled;
    if (!character->IsInactive())
        character->Deactivate(0);
    character->m_flags |= human;
    entry.player = nullptr;
    entry.placeSaid = false;
    // The confirmation belongs to the participant and not to the slot; left standing, it would
    // pass to whoever is given the slot next. DecodeSyncPlayerInfo sets it again.
    m_spawnConfirmed[slot] = false;
    // The next participant of the slot brings a loadout of its own.
    m_loadoutWeapons[slot][0] = m_loadoutWeapons[slot][1] = -1;
    m_matchState.players[slot].Clear();
    // The avatar is found by the player's name. The slot's record is not cleared here, so the name
    // can still be read after the match line is gone.
    Context().RemoveAvatar(kAvatarCategory, entry.info.GetName());
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "++++++++++++++++UNSPAWN PLAYER +++++++++++++++++");
    // Trimming has to follow the emptying of the slot, or this slot would still hold the count up.
    RefreshSlotCount();
    m_matchResultDirty = true;
    UpdateScoreDisplay();
    UpdateTeamRelations();
    if (IsServer())
        ResetKillStreakUses(slot);
}

// A leaving character takes nothing of the mode with it: it leaves the
// defuse zone everywhere; on the server it leaves its conquest zones, gives
// up the VIP role and drops a flag or the bomb it carries, through the
// world's events so that every peer hears of it.
void WorldSynchronizer::LeaveGameModeOnUnspawn(GameObject* character)
{
    const std::int32_t mode = Settings().gameMode;
    // The defuser list is kept on every peer, so this runs before the server test below. The other
    // modes' clean-up is the server's alone.
    if (mode == MultiplayerMatchSettings::kBombMode)
        RemoveDefuser(character);
    Character* player = character->AsCharacter();
    // The world's events are raised for a Character, so an object that is none has nothing more to
    // give up.
    if (!IsServer() || m_world == nullptr || player == nullptr)
        return;
    if (mode == MultiplayerMatchSettings::kConquestMode || mode == MultiplayerMatchSettings::kConquestAmmoMode) {
        // All zones are tried without stopping at the first, since membership is kept in a
        // separate list for each zone and a character may be in several.
        for (std::int32_t zone = 0; zone < kZoneCount; ++zone)
            if (IsZoneMember(zone, character))
                m_world->HandleMultiplayerEvent(player, kLeaveConquestZoneEvent, GetZoneObject(zone));
    } else if (mode == MultiplayerMatchSettings::kVipMode) {
        // GetPlayerTeam searches the slots, which is one reason why UnspawnPlayer calls this
        // method before it empties the slot. Without a team (-1) there is no VIP to ask for.
        const std::int32_t team = GetPlayerTeam(character);
        if (team >= 0 && GetVIP(team) == character)
            m_world->OnMultiplayerEvent(player, kDisconnectedVipEvent);
    } else if (mode == MultiplayerMatchSettings::kFlagMode || mode == MultiplayerMatchSettings::kHillMode) {
        if (m_world->IsFlagHolder(character))
            m_world->OnMultiplayerEvent(player, kDropFlagEvent);
    } else if (mode == MultiplayerMatchSettings::kBombMode) {
        if (GetBombOwner() == character)
            m_world->OnMultiplayerEvent(player, kWorldSynchronizerPlayersDropBombEvent);
    }
}

void WorldSynchronizer::ChangePlayerOutfit(std::int32_t slot)
{
    if (slot < 0 || slot >= kPlayerSlots || m_playerSlots[slot].player == nullptr)
        return;
    GameObject* old = m_playerSlots[slot].player;
    // Statistics are kept by character, so the old one is signed off here and whichever character
    // the slot ends up with is signed on at the end. For the local player that is the same
    // character twice.
    if (m_stats != nullptr)
        m_stats->PlayerDisconnected(old);
    // The local player keeps the main character whatever the outfit says; only other participants
    // are moved to a different world character.
    if (slot != m_localSlot && !(m_world != nullptr && old == m_world->m_mainCharacter)) {
        GameObject* character = Context().GetOutfitCharacter(m_world, m_matchState.players[slot].GetOutfit());
        if (character == nullptr) {
            SendDisconnect(true);
            return;
        }
        // The flags go back to their initial values, so that nothing left over from an earlier use
        // of this character carries into the new participant's play.
        character->m_flags = character->m_initialFlags;
        if (Character* player = character->AsCharacter())
            player->m_team = m_matchState.players[slot].GetTeam();
        character->CreateNetworkState();
        m_playerSlots[slot].player = character;
    }
    if (m_stats != nullptr)
        m_stats->PlayerConnected(m_playerSlots[slot].player);
}

// ---- Receiving records.

bool WorldSynchronizer::DecodePlayerInfo(DataStream& stream, std::int32_t device, const MatchState* previous,
                                         bool& seen, std::int32_t& slot)
{
    // Two results are given: seen says that a whole record was read and accepted for the slot,
    // while the return value says that a player was spawned by it. A record may well be seen
    // without changing who is in play.
    slot = stream.ReadU8();
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Decode Player Info %d", slot);
    seen = false;
    if (slot >= kPlayerSlots)
        return false;
    // A record cut short cannot be used, and the rest of the stream is skipped so that the
    // caller's loop, which runs while bytes are left, comes to its end.
    if (BytesLeft(stream) < PlayerInfo::kSize) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodePlayerInfo: record of slot %d cut short", slot);
        stream.Skip(static_cast<std::int32_t>(BytesLeft(stream)));
        return false;
    }
    const bool server = IsServer();
    PlayerInfo record;
    // The record is read before the sender is checked, so that a refused one still leaves the
    // stream at the start of the next.
    stream.Read(record.bytes, PlayerInfo::kSize);
    // A client speaks only for its own slot; the host mark is not its to set.
    if (server && slot != SenderSlot(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodePlayerInfo: client id %d may not write slot %d", device, slot);
        return false;
    }
    seen = true;
    // The host mark in a received record is overwritten with the one the server already holds. On
    // a client the mark is taken as the server sent it.
    if (server)
        record.SetMatchHost(m_playerSlots[slot].info.IsMatchHost());
    // A player without a name of its own is named by the host, whose
    // records carry the name to every peer.
    if (server && record.GetName()[0] == '\0')
        NameBySlot(record, slot);
    // The record is kept even if the next test returns: a client then knows the name and rank of a
    // participant whose match line is not yet connected, and spawns nothing for it.
    m_playerSlots[slot].info = record;
    const MatchPlayerStats& line = m_matchState.players[slot];
    if (!server && line.GetConnection() != 1)
        return false;
    if (server && (IsDedicatedServer() || !IsOnline()))
        SendWeaponSettings(slot - 1);

    GameObject* character = m_playerSlots[slot].player;
    // Local means that the slot holds the world's main character. An empty slot is therefore not
    // local, even if it is m_localSlot; the spawn call further down compares the slot number for
    // that reason.
    const bool local = m_world != nullptr && character != nullptr && character == m_world->m_mainCharacter;
    bool spawn = false;
    bool replace = false;
    std::int32_t spawnTeam = -1;
    bool unspawnFirst = false;
    // The server changes a participant's team by taking it out and back in,
    // which gives it a new record of statistics there: the participant's
    // own device starts its record again too, so that both count the same
    // killstreaks won (the server refuses a launch it does not count).
    if (local && previous != nullptr && line.GetTeam() != previous->players[slot].GetTeam() && m_stats != nullptr)
        if (MultiplayerPlayerStats* stats = m_stats->GetPlayerStats(character))
            stats->Reset();
    // Without an earlier match state there is nothing to compare with, so only an empty slot leads
    // to a spawn. With one, the old and new team and outfit decide.
    if (previous == nullptr) {
        spawn = character == nullptr;
    } else {
        // If the slot had team 0 before and has team 1 now, an empty slot is spawned with the new
        // team and an occupied one is replaced. With the team unchanged, an inactive character
        // whose outfit changed is replaced too. A slot that had no team before is spawned when it
        // is empty.
        const std::int32_t before = previous->players[slot].GetTeam();
        const bool outfitChanged = line.GetOutfit() != previous->players[slot].GetOutfit();
        if (before == 0 || before == 1) {
            const bool teamChanged = line.GetTeam() != before;
            if (!teamChanged) {
                if (character == nullptr)
                    spawn = true;
                else if (character->IsInactive() && outfitChanged)
                    replace = true;
                else if (!local && outfitChanged)
                    unspawnFirst = spawn = true;
            } else if (character == nullptr) {
                spawn = true;
                spawnTeam = line.GetTeam();
            } else {
                replace = true;
            }
        } else if (character == nullptr) {
            spawn = true;
        } else if (!character->IsInactive() && !local && outfitChanged) {
            unspawnFirst = spawn = true;
        }
    }
    if (replace) {
        // The local player keeps its main character through a team change, so nothing is spawned
        // and the new side's theme is all that is played.
        if (local) {
            PlayTeamTheme();
            return false;
        }
        // The old character is taken out by hand and not through UnspawnPlayer, which would clear
        // the slot's match line. That line holds the new team and outfit that SpawnPlayer is about
        // to use on a client. It also spares the others a leaving notice for a player who stays.
        character->m_flags &= ~GameObject::kFlagHumanControlled;
        if (!character->IsInactive())
            character->Deactivate(0);
        m_playerSlots[slot].player = nullptr;
        spawn = true;
        // Passing the team and not -1 makes SpawnPlayer show the text for joining a team; on a
        // server it also fixes the side instead of having one chosen.
        spawnTeam = line.GetTeam();
    }
    if (!spawn)
        return false;
    if (unspawnFirst)
        UnspawnPlayer(slot, true);
    if (!server && m_matchState.players[slot].GetConnection() != 1)
        return false;
    SpawnPlayer(slot, slot == m_localSlot, spawnTeam);
    m_playerSlots[slot].info = record;
    return true;
}

bool WorldSynchronizer::DecodeSyncPlayerInfo(DataStream& stream, std::int32_t device, const MatchState* previous)
{
    if (!HasBytes(stream, 1, "DecodeSyncPlayerInfo"))
        return false;
    // Records come from the server, or from a client about itself.
    if (!IsServer() && device != 0)
        return false;
    // The message type has been acted on already; it is read here only to reach the first record.
    stream.ReadU8();
    // Marks the slots this message named, for the clean-up after the loop. It starts all false, so
    // a slot whose record was refused or cut short counts as not named.
    bool seenSlots[kPlayerSlots] = {};
    while (BytesLeft(stream) > 0) {
        bool seen = false;
        std::int32_t slot = -1;
        const bool changed = DecodePlayerInfo(stream, device, previous, seen, slot);
        if (!seen)
            continue;
        seenSlots[slot] = true;
        // A slot is confirmed if a player was just spawned in it, or if it already had one whose
        // line is connected. A record for an empty, unconnected slot confirms nothing.
        if (changed || (m_playerSlots[slot].player != nullptr && m_matchState.players[slot].GetConnection() == 1)) {
            m_spawnConfirmed[slot] = true;
            m_matchResultDirty = true;
        }
    }
    if (!IsServer()) {
        // To a client the server's message is the full list of participants, so a player whose
        // slot it did not name has left. The local slot is exempt. UnspawnPlayer may lower
        // m_playerSlotCount during the loop, which cuts off only empty slots at the end.
        for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
            if (static_cast<std::int32_t>(slot) != m_localSlot && m_playerSlots[slot].player != nullptr &&
                !seenSlots[slot])
                UnspawnPlayer(static_cast<std::int32_t>(slot), true);
    }
    UpdateScoreDisplay();
    return true;
}

// ---- Teams.

void WorldSynchronizer::RequestChangeTeam(GameObject* character, std::int32_t team)
{
    // A client changes nothing itself. It asks the server (device 0) and learns the outcome from
    // the match state that follows, so a refusal needs no undoing.
    if (IsClient()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Requesting change team to server");
        // Outgoing messages are built in the one shared s_messageBuffer, so each must be sent
        // before the next is begun. Tell gives the number of bytes written, which is the length to
        // send.
        BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
        DataStream out(&buffer, 0);
        out.WriteU8(kRequestChangeTeam);
        EncodeNetworkObject(out, character);
        out.WriteU8(static_cast<std::uint8_t>(team));
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "EncodeRequestChangeTeam");
        Send(buffer.Tell(), "kRequestChangeTeam", 0, true);
        return;
    }
    if (!IsServer() || (team != 0 && team != 1) || IsTeamFull(team, CountTeam(team)))
        return;
    const std::int32_t slot = GetNetworkId(character);
    if (slot < 0 || slot >= kPlayerSlots)
        return;
    // The team is set first, then the free outfits are counted without the local player's own, and
    // then one is picked from the new team's half. Only after that is the match state sent, so
    // that the clients receive team and outfit together.
    m_matchState.players[slot].SetTeam(team);
    RecomputeFreeOutfits(true);
    m_matchState.players[slot].SetOutfit(PickFreeOutfit(team));
    m_matchResultDirty = true;
    SendSyncMatchState(Comms::kAllDevices);
    PlayTeamTheme();
    UpdateTeamRelations();
}

bool WorldSynchronizer::DecodeRequestChangeTeam(DataStream& stream, std::int32_t device)
{
    // Three bytes: the message type, the object's id and the team.
    if (!IsServer() || !HasBytes(stream, 3, "DecodeRequestChangeTeam"))
        return false;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeRequestChangeTeam");
    stream.ReadU8();
    const std::int32_t id = stream.ReadU8();
    // The cast restores the sign lost in the byte: a team of -1 arrives as 255 and becomes -1
    // again, which the test below refuses.
    const std::int32_t team = static_cast<std::int8_t>(stream.ReadU8());
    GameObject* character = LookUpNetworkObject(id);
    // A client changes only its own character's team.
    if (character == nullptr || id != SenderSlot(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeRequestChangeTeam: client id %d may not move object %d", device, id);
        return false;
    }
    if ((team != 0 && team != 1) || IsTeamFull(team, CountTeam(team)))
        return false;
    Character* player = character->AsCharacter();
    // A team can be changed only out of play, that is while the character is inactive or its
    // health is used up. A living character would otherwise switch sides in the middle of a fight.
    const bool mayChange = character->IsInactive() || (player != nullptr && player->health <= 0.0f);
    if (!mayChange)
        return false;
    // Taken before the slot is emptied; SpawnPlayer needs it to choose between the main character
    // and an outfit's character.
    const bool local = character->IsPlayer();
    // Taking the player out and back in drops what it held in the mode, frees its outfit and
    // restarts its statistics. Since the slot number is reused, the network id stays the same. The
    // match state goes out afterwards, when the new line is complete.
    UnspawnPlayer(id, true);
    SpawnPlayer(id, local, team);
    m_matchResultDirty = true;
    SendSyncMatchState(Comms::kAllDevices);
    UpdateTeamRelations();
    return true;
}

// ---- Ranks, experience, kick-out.

void WorldSynchronizer::SendUpdatePlayerRank(std::int32_t slot, std::int32_t rank)
{
    if (Transport() == nullptr || slot < 0 || slot >= kPlayerSlots || m_playerSlots[slot].player == nullptr)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending UpdatePlayerRank");
    // The sender's own record is changed as well, because the message goes to the other devices
    // and the receiver's method refuses it on a server.
    m_playerSlots[slot].info.SetRank(rank);
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kUpdatePlayerRank);
    out.WriteU8(static_cast<std::uint8_t>(slot));
    out.WriteU8(static_cast<std::uint8_t>(rank));
    Send(buffer.Tell(), "kUpdatePlayerRank", -1, true);
}

bool WorldSynchronizer::DecodeUpdatePlayerRank(DataStream& stream, std::int32_t device)
{
    // Ranks come from the server; the server takes none from its clients.
    if (IsServer() || device != 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeUpdatePlayerRank: ignored from client id %d", device);
        return false;
    }
    if (!HasBytes(stream, 3, "DecodeUpdatePlayerRank"))
        return false;
    stream.ReadU8();
    const std::int32_t slot = stream.ReadU8();
    const std::int32_t rank = stream.ReadU8();
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Decode Update Player Info %d", slot);
    // The slot comes from the message and so is checked against the array before it is used; a
    // rank for an empty slot is dropped.
    if (slot >= kPlayerSlots || m_playerSlots[slot].player == nullptr)
        return false;
    m_playerSlots[slot].info.SetRank(rank);
    m_matchResultDirty = true;
    return true;
}

void WorldSynchronizer::SendSyncPlayerXp(GameObject* character)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending SyncPlayerXp");
    Comms* comms = Transport();
    if (comms == nullptr || !comms->IsServer())
        return;
    const std::int32_t slot = GetNetworkId(character);
    // Slot 0 is left out along with invalid ids: the message goes to device slot - 1, and slot 0
    // has no such device.
    if (slot < 1 || slot >= kPlayerSlots || !IsPlayerConnected(slot)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Player disconnected, don't send the xp");
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "EncodeSyncPlayerXp");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kSyncPlayerXp);
    // The participant's pending experience records, as many whole ones as
    // the count byte and the buffer hold; they are handed over once.
    std::int32_t count = 0;
    const std::uint8_t* records = m_stats != nullptr ? m_stats->GetXPEvents(character, &count) : nullptr;
    // The cap also keeps the count readable: the receiver takes it as a signed byte, so a count
    // above 127 would turn negative there and its loop would not run at all.
    if (count > kMaxExperienceRecords)
        count = kMaxExperienceRecords;
    out.WriteU8(static_cast<std::uint8_t>(count));
    if (count > 0)
        out.Write(records, count * kExperienceRecordSize);
    if (m_stats != nullptr)
        m_stats->ClearXPEvents(character);
    // These eight bytes are part of the online message only. kMaxExperienceRecords always leaves
    // room for them, so a full batch fits in the buffer on line too.
    if (IsOnline()) {
        out.WriteInt(0);
        out.WriteInt(0);
    }
    Send(buffer.Tell(), "kSyncPlayerXp", slot - 1, true);
}

bool WorldSynchronizer::DecodeSyncPlayerXp(DataStream& stream, std::int32_t device)
{
    if (IsServer() || device != 0 || !HasBytes(stream, 2, "DecodeSyncPlayerXp"))
        return false;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeSyncPlayerXp");
    stream.ReadU8();
    // A negative count runs the loop zero times. A count larger than what was sent is held by the
    // loop's second condition, which asks for a whole record before each read.
    const std::int32_t count = static_cast<std::int8_t>(stream.ReadU8());
    const bool online = IsOnline();
    PlayerProfileBase* profile = Context().GetProfile();
    const RanksMP& ranks = Context().GetRanks();
    bool paid = false;
    for (std::int32_t i = 0; i < count && BytesLeft(stream) >= kExperienceRecordSize; ++i) {
        // The whole record is read before it is judged, so that skipping one leaves the stream at
        // the start of the next.
        std::uint8_t entry[kExperienceRecordSize];
        stream.Read(entry, kExperienceRecordSize);
        // Both amounts are 16-bit values with the low byte first: the bytes 0x2C and 0x01 give 44
        // + 256 = 300.
        const std::int32_t experience = entry[2] | entry[3] << 8;
        const std::int32_t credits = entry[4] | entry[5] << 8;
        // Only the host's message reaches here; an entry that is not valid
        // or names no known action, rank-up or challenge pays nothing.
        if (!MultiplayerStatsManager::IsAcceptedXPEvent(entry[0], entry[6]))
            continue;
        if (m_stats != nullptr)
            m_stats->ShowXPEvent(entry[0], entry[1], experience, credits, entry[6]);
        // Off-line the profile earns here what the match gave. On line the
        // server's totals that end the message are to be the truth, but no
        // server sends a profile's totals yet (only zeros): applying them
        // would wipe the profile, so they are left unread.
        if (online || profile == nullptr)
            continue;
        // The rank is looked up before and after the experience is added, and a rise is shown with
        // the rank reached. One record that lifts the profile from rank 4 to 6 gives a single
        // notice, for 6.
        const std::int32_t before = ranks.GetRankForXp(profile->GetCurrentXP());
        profile->AddXp(experience);
        profile->AddCredits(credits);
        paid = true;
        const std::int32_t after = ranks.GetRankForXp(profile->GetCurrentXP());
        if (m_stats != nullptr && after > before)
            m_stats->ShowXPEvent(MultiplayerStatsManager::kRankUpAction, after, 0, 0, 1);
    }
    // The end of the match saved the profile; what the host pays after it
    // (the win, sent with the next batch of events) is saved as it comes,
    // so that leaving at once loses none of it.
    if (paid && !IsMatchRunning())
        Context().SaveSettings();
    return true;
}

void WorldSynchronizer::KickOutPlayer(GameObject* character)
{
    if (!IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Only the server can kick player out");
        return;
    }
    const std::int32_t slot = GetNetworkId(character);
    if (slot >= 0 && slot < kPlayerSlots)
        SendKickOutPlayer(slot - 1);
}

void WorldSynchronizer::SendKickOutPlayer(std::int32_t device)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending kickout message");
    Comms* comms = Transport();
    if (comms == nullptr || !comms->IsDeviceConnected(0) || device < 1)
        return;
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kKickOutPlayer);
    Send(buffer.Tell(), "kKickOutPlayer", device, true);
}

bool WorldSynchronizer::DecodeKickOutPlayer(DataStream&, std::int32_t device)
{
    if (IsServer() || device != 0)
        return false;
    // The message is its type byte alone, so nothing is read from the stream. What happens here is
    // the error shown to the player.
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeKickOutPlayer");
    Context().ShowErrorMP(15);
    return true;
}

bool WorldSynchronizer::DecodeCorruptedProfile(DataStream& stream, std::int32_t device)
{
    if (IsServer() || device != 0 || !HasBytes(stream, 2, "DecodeCorruptedProfile"))
        return false;
    stream.ReadU8();
    // The message names the player concerned, and the error is shown only on the device whose main
    // character that is. Elsewhere the message is still accepted.
    GameObject* character = DecodeNetworkObject(stream);
    if (character != nullptr && m_world != nullptr && character == m_world->m_mainCharacter)
        Context().ShowErrorMP(13);
    return true;
}

// ---- Leaving.

void WorldSynchronizer::DisconnectDevice(std::int32_t device)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DisconnectDevice with client id %d", device);
    if (Comms* comms = Transport())
        comms->DisconnectDevice(static_cast<std::uint32_t>(device));
}

void WorldSynchronizer::SendDisconnect(bool reliable)
{
    if (Transport() == nullptr)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending disconnected");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kDisconnect);
    // The slot is the sender's own. A server that receives it compares it with the slot it knows
    // for the device and logs a difference.
    out.WriteU8(static_cast<std::uint8_t>(m_localSlot));
    Send(buffer.Tell(), "kDisconnect", -1, reliable);
}

bool WorldSynchronizer::DecodeDisconnect(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, 2, "WorldSynchronizer::DecodeDisconnect"))
        return false;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "WorldSynchronizer::DecodeDisconnect");
    stream.ReadU8();
    const std::int32_t named = stream.ReadU8();
    Comms* comms = Transport();
    // On a client the target stays 0, its connection to the server, whichever slot was named. On
    // the server it becomes the sending device, so the named slot decides nothing on either side.
    std::int32_t target = 0;
    if (comms != nullptr && comms->IsServer()) {
        // A client leaves only itself: the device it speaks from.
        if (named != SenderSlot(device))
            AKLogger::Log(AKLP_MULTIPLAYER, 2,
                          "WorldSynchronizer::DecodeDisconnect - client id %d named slot %d, its own is used", device,
                          named);
        target = device;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "WorldSynchronizer::DecodeDisconnect - Client id %d", target);
    DisconnectDevice(target);
    return true;
}

// ---- The match host, reports, voice chat.

void WorldSynchronizer::SendSetMatchHost(GameObject* character)
{
    if (Transport() == nullptr)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending SetMatchHost");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kSetMatchHost);
    EncodeNetworkObject(out, character);
    Send(buffer.Tell(), "kSetMatchHost", -1, true);
}

bool WorldSynchronizer::DecodeSetMatchHost(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, 2, "DecodeSetMatchHost"))
        return false;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeSetMatchHost");
    const bool server = IsServer();
    stream.ReadU8();
    const std::int32_t id = stream.ReadU8();
    // The two roles accept different senders: a server takes the request from the room's owner
    // about itself, while a client takes the news from device 0 only.
    if (server) {
        // Online a client names only itself, and only as the room's owner;
        // off-line the server is the host.
        const std::int32_t slot = SenderSlot(device);
        if (!IsOnline() || id != slot || slot < 0 || m_playerSlots[slot].player == nullptr ||
            !Context().IsRoomOwner(m_playerSlots[slot].info.GetName())) {
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeSetMatchHost: ignored from client id %d", device);
            return false;
        }
    } else if (device != 0) {
        return false;
    }
    // The old mark is removed from every slot before the new one is set, which keeps the match to
    // one host at a time.
    for (PlayerSlot& entry : m_playerSlots)
        entry.info.SetMatchHost(false);
    GameObject* host = LookUpNetworkObject(id);
    // Ids of kPlayerSlots and above belong to objects that have no player record, so the id is
    // checked before it indexes the slots.
    if (host == nullptr || id >= kPlayerSlots) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "New host is invalid");
        return false;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "New host found");
    m_playerSlots[id].info.SetMatchHost(true);
    if (Settings().customGame) {
        Context().ShowNewHostNotice(host);
        Context().RefreshLobbyMenus();
    }
    // The server passes the accepted host on to its clients, which store it through this same
    // method; being no server, they do not send it again.
    if (server)
        SendSetMatchHost(host);
    return true;
}

void WorldSynchronizer::SendReportPlayer(GameObject* character)
{
    if (!IsClient())
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending Report player ");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kReportPlayer);
    // The id is written as a full int, which with the type byte makes the five bytes that
    // DecodeReportPlayer asks for.
    out.WriteInt(GetNetworkId(character));
    Send(buffer.Tell(), "kReportPlayer", 0, true);
}

bool WorldSynchronizer::DecodeReportPlayer(DataStream& stream, std::int32_t)
{
    // The report is read and nothing further is done with it.
    return IsServer() && HasBytes(stream, 5, "DecodeReportPlayer");
}

void WorldSynchronizer::SendVoiceChatRoom(const char* name, std::int32_t length)
{
    if (Transport() == nullptr || name == nullptr || length < 0)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending Voice chat room info");
    // The length travels in one byte that the receiver reads as signed, so 127 is the largest that
    // arrives positive. It also fits the receiver's 128-byte buffer.
    if (length > 127)
        length = 127;
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kVoiceChatRoom);
    out.WriteU8(static_cast<std::uint8_t>(length));
    out.Write(name, length);
    Send(buffer.Tell(), "kVoiceChatRoom", -1, true);
}

bool WorldSynchronizer::DecodeVoiceChatRoom(DataStream& stream, std::int32_t)
{
    if (!HasBytes(stream, 2, "DecodeVoiceChatRoom"))
        return false;
    stream.ReadU8();
    const std::int32_t length = static_cast<std::int8_t>(stream.ReadU8());
    // An empty name, a negative length or one longer than the rest of the message is refused
    // before anything is copied into the fixed buffer below.
    if (length <= 0 || BytesLeft(stream) < length)
        return false;
    // The name is not terminated after the read; it may only be used together with its length, as
    // the call below does.
    char name[128];
    stream.Read(name, length);
    // Only a dedicated server passes it on; nobody keeps it.
    WorldSynchronizer* synchronizer = Context().GetSynchronizer();
    // Dedicated here means a server whose context's synchronizer has no local slot (-1), or a
    // context without a synchronizer. The answer comes from that object, not from this one.
    const bool dedicated = IsServer() && (synchronizer == nullptr || synchronizer->m_localSlot == -1);
    if (dedicated)
        SendVoiceChatRoom(name, length);
    return true;
}

std::int32_t WorldSynchronizer::GetRoomRankValue() const
{
    std::int32_t sum = 0;
    std::int32_t count = 0;
    const RanksMP& table = Context().GetRanks();
    const std::int32_t ranks = table.GetRankCount();
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        if (m_playerSlots[slot].player == nullptr)
            continue;
        const PlayerInfo& info = m_playerSlots[slot].info;
        // A veteran counts as its veteran rank times the number of ranks, and its ordinary rank is
        // left out. With 70 ranks, one player at veteran rank 2 (140) and one at rank 20 sum to
        // 160, an average of 80.
        sum += info.GetVeteranRank() > 0 ? info.GetVeteranRank() * ranks : info.GetRank();
        ++count;
    }
    // A room without players averages to 0, and the test on count avoids a division by zero. The
    // average is a whole number, rounded down.
    return table.GetRankForXp(count > 0 ? sum / count : 0);
}
