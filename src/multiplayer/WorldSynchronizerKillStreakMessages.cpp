// Killstreaks between the peers: the server tells every device of a launch
// it performed (the launch's event message) and awards a killstreak, or gives
// back one whose launch failed, with "kAddKillStreak"; only the player the
// award names takes it, on its own device.

#include <cstdint>
#include <cstdio>
#include <string>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "shell/Gameplay.h"
#include "progression/ArmoryPreset.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/MultiplayerGameSettings.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileOnline.h"

namespace {

constexpr std::int32_t kAddKillStreakSize = 9;
// Shown for 5 s when a failed launch gives the killstreak back.
constexpr std::int32_t kRestoredNotice = 153;
constexpr std::int32_t kRestoredNoticeMs = 5000;

} // namespace

void WorldSynchronizer::SendKillStreakEvent(GameObject* player, std::int32_t eventType, std::int32_t param)
{
    // Only the server launches; what it launched reaches every client as the
    // killstreak's event message.
    if (!IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::SendKillStreakEvent - Can be used only on server");
        return;
    }
    RequestKillStreakMessage(player, eventType, param, false);
}

void WorldSynchronizer::SendAddKillStreak(GameObject* player, std::int32_t index, bool restore, bool bought)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "SendAddKillStreak");
    Comms* comms = Transport();
    if (!IsServer() || comms == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "SendAddKillStreak - Only the server awards killstreaks");
        return;
    }
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeAddKillStreak(out, player, index, restore, bought);
    char line[160];
    std::snprintf(line, sizeof(line), "[SENDING TO %d  ] -- size: %d -- message: %s --", GetNetworkId(player),
                  buffer.Tell(), "kAddKillStreak");
    SendLogged(buffer.Tell(), line, Comms::kAllDevices, true);
}

void WorldSynchronizer::EncodeAddKillStreak(DataStream& stream, GameObject* player, std::int32_t index, bool restore,
                                            bool bought) const
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "EncodeAddKillStreak");
    stream.WriteU8(kAddKillStreak);
    stream.WriteInt(Settings().leadingValue);
    EncodeNetworkObject(stream, player);
    stream.WriteU8(static_cast<std::uint8_t>(static_cast<std::int8_t>(index)));
    stream.WriteU8(restore ? 1 : 0);
    stream.WriteU8(bought ? 1 : 0);
}

bool WorldSynchronizer::DecodeAddKillStreak(DataStream& stream, std::int32_t device)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "WorldSynchronizer::DecodeAddKillStreak");
    if (!HasBytes(stream, kAddKillStreakSize, "DecodeAddKillStreak"))
        return false;
    // Awards are the server's: one from a client would hand out killstreaks.
    if (IsServer() || !IsHostDevice(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeAddKillStreak: client id %d is not the server, dropped", device);
        return false;
    }
    stream.ReadU8();
    // The match id travels with the award, which does not depend on it.
    stream.ReadInt();
    const std::int32_t id = stream.ReadU8();
    const std::int32_t index = stream.ReadS8();
    const std::uint8_t restore = stream.ReadU8();
    const std::uint8_t bought = stream.ReadU8();
    if (restore > 1 || bought > 1) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeAddKillStreak: flags %d %d dropped", restore, bought);
        return false;
    }
    if (index < 0 || index >= MultiplayerManager::GetKillStreaks().GetKillStreakCount() ||
        index >= kKillStreakRecords) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeAddKillStreak: killstreak %d is not in the table", index);
        return false;
    }
    GameObject* player = LookUpNetworkObject(id);
    if (player == nullptr || !player->IsPlayer())
        return true;
    PlayerProfileBase* profile = Context().GetProfile();
    if (bought == 0) {
        MultiplayerGameSettings* settings = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
        const ArmoryPreset* preset = settings != nullptr ? settings->GetPreset(-1) : nullptr;
        if (preset == nullptr || !preset->HasKillStreak(index))
            return true;
    }
    Hud* hud = Gameplay::CurrentHud();
    if (hud != nullptr) {
        if (restore != 0) {
            hud->ShowNotification(kRestoredNotice, kRestoredNoticeMs);
        } else if (const Structs::MPKillStreak* record = MultiplayerManager::GetKillStreaks().GetKillStreak(index)) {
            hud->ShowKillstreakMessage(record->iconNumber, record->announcementText, record->announcementSound);
        }
    }
    if (bought == 0) {
        MultiplayerPlayerStats* stats = m_stats != nullptr ? m_stats->GetPlayerStats(player) : nullptr;
        if (stats != nullptr)
            stats->IncMilitarySupport(index);
        return true;
    }
    // Bought killstreaks are the online profile's.
    if (auto* online = dynamic_cast<PlayerProfileOnline*>(profile))
        online->SetKillStreakBought(index);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "WorldSynchronizer::DecodeAddKillStreak - Killstreak %i - true", index);
    if (hud != nullptr)
        hud->RefreshKillchainButtons();
    return true;
}
