// The bomb block of the match state in the bomb mode: where the bomb is
// (carried, planted in a bomb zone or lying on the ground) and who stands
// in the defuse zones, so that a client that joins or misses an event still
// sees the bomb where the server has it, and finds the records behind the
// block.

#include <cmath>
#include <cstdint>

#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/DataStream.h"

namespace {

// What the bomb's owner makes of it.
constexpr std::int8_t kBombCarried = 0;
constexpr std::int8_t kBombPlanted = 2;
constexpr std::int8_t kBombDropped = 3;
// The bomb timer's progress block: running flag, value, maximum, second
// flag and shown flag.
constexpr std::int32_t kProgressBlockSize = 1 + 4 + 4 + 1 + 1;
// The extra part: site marker, bar state and value, defuse-zone bits.
constexpr std::int32_t kBombExtraSize = 1 + 1 + 4 + 2;

bool IsFinite(const zanith::core::vector3df& position)
{
    return std::isfinite(position.X) && std::isfinite(position.Y) && std::isfinite(position.Z);
}

} // namespace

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
        // The HUD's bomb timer is not reachable from here: the block says
        // "not running, not shown" and the receiver keeps its own bar.
        for (std::int32_t i = 0; i < kProgressBlockSize; ++i)
            stream.WriteU8(0);
    } else if (owner != nullptr && owner->IsCharacterOrVehicle()) {
        stream.WriteU8(static_cast<std::uint8_t>(kBombCarried));
        stream.WriteU8(static_cast<std::uint8_t>(GetNetworkId(owner)));
    } else {
        stream.WriteU8(static_cast<std::uint8_t>(kBombDropped));
        EncodePosition(stream, bomb != nullptr ? bomb->GetPosition() : zanith::core::vector3df());
    }

    // No site marker, no bar state; the slots of the players in the
    // defuse zones.
    stream.WriteU8(0xFF);
    stream.WriteU8(0);
    stream.WriteInt(0);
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
    const std::int64_t stateBytes = state == kBombPlanted   ? 1 + kProgressBlockSize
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
        std::uint8_t progress[kProgressBlockSize];
        stream.Read(progress, kProgressBlockSize);
        if (bomb != nullptr && owner != nullptr) {
            SetBombOwner(owner);
            bomb->SetLinkedObject(nullptr);
            bomb->SetPosition(owner->GetPosition());
        }
    } else if (state == kBombCarried) {
        GameObject* carrier = GetNetworkObject(stream.ReadS8());
        if (bomb != nullptr && carrier != nullptr && carrier->IsCharacterOrVehicle())
            SetBombOwner(carrier);
    } else {
        zanith::core::vector3df position;
        DecodePosition(position, stream);
        if (bomb != nullptr && IsFinite(position)) {
            SetBombOwner(nullptr);
            bomb->SetPosition(position);
        }
    }
    stream.ReadS8();
    stream.ReadU8();
    stream.ReadInt();
    m_defuseZoneBits = stream.ReadU16();
    return true;
}
