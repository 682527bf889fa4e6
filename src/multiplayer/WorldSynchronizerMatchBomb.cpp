// The bomb block of the match state in the bomb mode: where the bomb is
// (carried, planted in a bomb zone or lying on the ground) and who stands
// in the defuse zones, so that a client that joins or misses an event still
// sees the bomb where the server has it, and finds the records behind the
// block.

#include <cmath>
#include <cstdint>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/DataStream.h"
#include "shell/ProgressBar.h"
#include "weapons/TriggerZone.h"
#include "world/GameModes.h"
#include "world/World.h"

namespace {

// What the bomb's owner makes of it.
constexpr std::int8_t kBombCarried = 0;
constexpr std::int8_t kBombPlanted = 2;
constexpr std::int8_t kBombDropped = 3;
// The extra part: site marker, bar state and value, defuse-zone bits.
constexpr std::int32_t kBombExtraSize = 1 + 1 + 4 + 2;
// Show and Hide play the bar's animation and change its visibility.
constexpr std::uint32_t kBarFlags = ProgressBar::kBar | ProgressBar::kText;

bool WorldSynchronizerMatchBombIsFinite(const zanith::core::vector3df& position)
{
    return std::isfinite(position.X) && std::isfinite(position.Y) && std::isfinite(position.Z);
}

// The bomb is a trigger zone: after a move its zone is built afresh.
void RefreshBombBounds(GameObject& bomb)
{
    if (auto* zone = bomb.m_type == GameObject::kTypeTriggerZone ? dynamic_cast<TriggerZone*>(&bomb) : nullptr)
        zone->BuildCorners();
}

} // namespace

void WorldSynchronizer::TakeBomb(GameObject& bomb, GameObject& carrier)
{
    SetBombOwner(&carrier);
    carrier.m_flags |= gamemodes::kFlagBombHolder;
    if (carrier.IsPlayer()) {
        bomb.SetVisible(false);
    } else if (!bomb.AttachToObject(&carrier, "bomb_hold")) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeBombBlock: carrier %d has no bomb_hold node",
                      GetNetworkId(&carrier));
    }
    // A carrier the client still counts as dead carries the bomb alive.
    if (Character* character = carrier.AsCharacter(); character != nullptr && character->health <= 0.0f)
        character->SetHealth(1.0f);
}

void WorldSynchronizer::LayBombDown(GameObject& bomb, const zanith::core::vector3df& position)
{
    // The world drops the bomb from its carrier first (the defuse zone
    // left, a running plant or defuse cancelled); an owner that is no
    // character only lets it go.
    if (GameObject* owner = GetBombOwner()) {
        Character* carrier = owner->AsCharacter();
        m_layingBombDown = true;
        const bool dropped =
            m_world != nullptr && carrier != nullptr && m_world->OnMultiplayerEvent(carrier, gamemodes::kDropBomb) != 0;
        m_layingBombDown = false;
        if (!dropped) {
            SetBombOwner(nullptr);
            bomb.Detach();
            bomb.SetVisible(true);
        }
    }
    bomb.SetPosition(position);
    if (Hud* hud = gamemodes::CurrentHud())
        hud->UpdateObjectiveMarkers();
}

void WorldSynchronizer::EncodeBombBlock(DataStream& stream) const
{
    GameObject* bomb = GetBomb();
    GameObject* owner = GetBombOwner();
    const GameObject* linked = bomb != nullptr ? bomb->GetLinkedObject() : nullptr;
    stream.WriteU8(static_cast<std::uint8_t>(GetBombZoneIndex(linked != nullptr ? linked : owner)));
    const std::int32_t ownerZone = GetBombZoneIndex(owner);
    if (ownerZone >= 0) {
        stream.WriteU8(static_cast<std::uint8_t>(kBombPlanted));
        stream.WriteU8(static_cast<std::uint8_t>(ownerZone));
        EncodeProgressBar(stream, SyncContext::Current().GetBombTimerBar());
    } else if (owner != nullptr && owner->IsCharacterOrVehicle()) {
        stream.WriteU8(static_cast<std::uint8_t>(kBombCarried));
        stream.WriteU8(static_cast<std::uint8_t>(GetNetworkId(owner)));
    } else {
        stream.WriteU8(static_cast<std::uint8_t>(kBombDropped));
        EncodePosition(stream, bomb != nullptr ? bomb->GetPosition() : zanith::core::vector3df());
    }

    // The current site marker, the bomb timer's state and value, and the
    // slots of the players in the defuse zones.
    const ProgressBar* timer = SyncContext::Current().GetBombTimerBar();
    stream.WriteU8(static_cast<std::uint8_t>(GetCurrentSiteIndex()));
    stream.WriteU8(timer != nullptr && timer->IsRunning() ? 1 : 0);
    stream.WriteInt(timer != nullptr ? timer->GetValue() : 0);
    std::uint16_t defusers = 0;
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player != nullptr && IsDefuser(m_playerSlots[slot].player))
            defusers = static_cast<std::uint16_t>(defusers | 1u << slot);
    stream.WriteU16(defusers);
}

bool WorldSynchronizer::DecodeBombBlock(DataStream& stream)
{
    if (!HasBytes(stream, 2, "DecodeBombBlock"))
        return false;
    const std::int8_t zone = stream.ReadS8();
    const std::int8_t state = stream.ReadS8();
    const std::int64_t stateBytes = state == kBombPlanted   ? 1 + ProgressBlock::kSize
                                    : state == kBombCarried ? 1
                                    : state == kBombDropped ? 3 * 4
                                                            : -1;
    if (stateBytes < 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeBombBlock: unknown bomb state %d", state);
        return false;
    }
    if (!HasBytes(stream, stateBytes + kBombExtraSize, "DecodeBombBlock"))
        return false;

    GameObject* bomb = GetBomb();
    if (bomb != nullptr)
        bomb->SetLinkedObject(GetBombZone(zone));
    if (state == kBombPlanted) {
        GameObject* owner = GetBombZone(stream.ReadS8());
        const ProgressBlock timer = ReadProgressBlock(stream);
        if (owner != nullptr) {
            // The zone holds the bomb, as the server's plant made it.
            SetBombOwner(owner);
            owner->m_flags |= gamemodes::kFlagBombHolder;
            if (bomb != nullptr) {
                bomb->SetLinkedObject(nullptr);
                bomb->SetVisible(true);
                bomb->Detach();
                bomb->SetPosition(owner->GetPosition());
            }
            DecodeProgressBar(timer, SyncContext::Current().GetBombTimerBar());
        }
    } else if (state == kBombCarried) {
        GameObject* carrier = GetNetworkObject(stream.ReadS8());
        if (bomb != nullptr && carrier != nullptr && carrier->IsCharacterOrVehicle())
            TakeBomb(*bomb, *carrier);
    } else {
        zanith::core::vector3df position;
        DecodePosition(position, stream);
        if (bomb != nullptr && WorldSynchronizerMatchBombIsFinite(position))
            LayBombDown(*bomb, position);
    }
    // Wherever the block put the bomb, it stands on the floor of its room.
    if (bomb != nullptr) {
        gamemodes::PlaceOnGround(bomb, bomb->GetPosition());
        RefreshBombBounds(*bomb);
    }
    stream.ReadS8();
    stream.ReadU8();
    stream.ReadInt();
    m_defuseZoneBits = stream.ReadU16();
    // The bits are the server's defusers: a client that joined after a
    // defuse began, or missed its start or its end, holds them as the
    // server does.
    m_defusers.clear();
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot)
        if ((m_defuseZoneBits & 1u << slot) != 0 && m_playerSlots[slot].player != nullptr)
            m_defusers.push_back(m_playerSlots[slot].player);
    return true;
}

void WorldSynchronizer::EncodeProgressBar(DataStream& stream, const ProgressBar* bar)
{
    // Without a bar the block says "stopped and hidden".
    stream.WriteU8(bar != nullptr && bar->IsRunning() ? 1 : 0);
    stream.WriteInt(bar != nullptr ? bar->GetValue() : 0);
    stream.WriteInt(bar != nullptr ? bar->GetTotal() : 0);
    stream.WriteU8(bar != nullptr && bar->IsReversed() ? 1 : 0);
    stream.WriteU8(bar != nullptr && bar->IsVisible(kBarFlags) ? 1 : 0);
}

WorldSynchronizer::ProgressBlock WorldSynchronizer::ReadProgressBlock(DataStream& stream)
{
    ProgressBlock block;
    block.running = stream.ReadU8() != 0;
    block.value = stream.ReadInt();
    block.maximum = stream.ReadInt();
    block.reversed = stream.ReadU8() != 0;
    block.shown = stream.ReadU8() != 0;
    return block;
}

void WorldSynchronizer::DecodeProgressBar(const ProgressBlock& block, ProgressBar* bar)
{
    if (bar == nullptr)
        return;
    bar->SetTotal(block.maximum);
    if (block.shown) {
        bar->Show(kBarFlags);
        if (block.running)
            bar->Start(block.maximum, block.value, block.reversed);
        else
            bar->Reset();
    } else {
        bar->Hide(kBarFlags);
    }
    bar->SetValue(block.value);
}
