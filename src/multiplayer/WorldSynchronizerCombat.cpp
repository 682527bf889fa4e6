// Combat between the peers: hits, respawn confirmations, tags and the
// objects spawned for a spawner. A client's message may only speak for the
// client's own character or for what that character threw, fired or called
// in; the server drops the rest with a log line.

#include "multiplayer/WorldSynchronizer.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "characters/Character.h"
#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "world/World.h"

// A link counts at one level only: the character itself, or an object whose m_owner, m_ownerMP or
// m_launcher is that character. The null test has to come first, because an unset link is null too
// and would otherwise match an empty player slot.
bool WorldSynchronizer::IsActingFor(const GameObject* object, const GameObject* character)
{
    if (object == nullptr || character == nullptr)
        return false;
    return object == character || object->m_owner == character || object->m_ownerMP == character ||
           object->m_launcher == character;
}

// The test filters on the server alone; a client lets everything pass here and relies on other
// checks. On the server a device without a player slot gives a negative number, which is refused
// before it can index m_playerSlots.
bool WorldSynchronizer::SenderActsFor(std::int32_t device, const GameObject* object) const
{
    if (!IsServer())
        return true;
    const std::int32_t slot = SenderSlot(device);
    return slot >= 0 && IsActingFor(object, m_playerSlots[slot].player);
}

namespace {

// The position in this table is the kind index the two lookups below convert to and from: type
// 1303 gives index 2 and index 2 gives 1303 back. Moving or inserting an entry shifts the indices
// of those after it.
constexpr std::int32_t kGrenadeKindTypes[] = {1309, 1306, 1303, 1312, 1319, 1321, 1316, 1317, 1301, 1566, 1570, 1568};

} // namespace

std::int32_t WorldSynchronizer::GetGrenadeKindIndex(std::int32_t type)
{
    for (std::int32_t index = 0; index < static_cast<std::int32_t>(std::size(kGrenadeKindTypes)); ++index)
        if (kGrenadeKindTypes[index] == type)
            return index;
    return -1;
}

// The inverse of GetGrenadeKindIndex. An index outside the table gives -1, so the "not found"
// answer of the other lookup can be passed in here and stays -1.
std::int32_t WorldSynchronizer::GetGrenadeKindType(std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(std::size(kGrenadeKindTypes)) ? kGrenadeKindTypes[index]
                                                                                            : -1;
}

// The id is only a copy for choosing the decoder: the decoders in this file read the id byte
// again, so the stream must still stand at the start of the message. World states count as handled
// whatever they hold; an id without a case here goes on to the game modes.
bool WorldSynchronizer::DecodeOther(std::uint8_t id, DataStream& stream, std::int32_t device)
{
    switch (id) {
    case kSyncWorldStates: DecodeSyncWorldSates(stream, device); return true;
    case kHit: return DecodeHit(stream, device);
    case kConfirmRespawn: return DecodeConfirmRespawn(stream, device);
    case kTag: return DecodeTag(stream, device);
    case kTagPlayer: return DecodeTagPlayer(stream, device);
    case kRespawnRequest: return DecodeRespawnRequest(stream, device);
    case kThrowGrenade:
    case kThrowRocket:
    case kThrowRocketAtTarget:
    case kAttachStickyGrenade: return DecodeProjectileMessage(id, stream, device);
    default: return DecodeGameModeMessage(id, stream, device);
    }
}

// ---- Hits.

void WorldSynchronizer::EncodeHit(DataStream& stream, GameObject* victim, GameObject* attacker, float damage,
                                  std::int32_t damageType) const
{
    // Seven bytes in a fixed order: id, victim, attacker, damage type, two of damage, weapon
    // index. DecodeHit reads them in the same order and checks for the same total, so a change
    // here needs one there.
    stream.WriteU8(kHit);
    EncodeNetworkObject(stream, victim);
    EncodeNetworkObject(stream, attacker);
    stream.WriteU8(static_cast<std::uint8_t>(damageType));
    // Tenths, truncated toward zero and held to the field's range.
    const float tenths = std::trunc(damage * 10.0f);
    // NaN is replaced before the limits are applied, since fmin ignores a NaN argument and would
    // turn it into 32767, the largest damage. With limits, 12.57 becomes 125 and arrives as 12.5,
    // while 4000 becomes 32767 and arrives as 3276.7.
    const float held = std::fmax(-32768.0f, std::fmin(32767.0f, std::isnan(tenths) ? 0.0f : tenths));
    // The cast goes through the signed type because converting a negative float straight to an
    // unsigned one is undefined. A damage of -1.5 is held as -15, travels as 65521 and is read
    // back by ReadS16 as -15.
    stream.WriteU16(static_cast<std::uint16_t>(static_cast<std::int16_t>(held)));
    const Character* character = attacker != nullptr && attacker->IsCharacterOrVehicle() ? attacker->AsCharacter()
                                                                                         : nullptr;
    // An index of -1 travels as 255 and ReadS8 restores it. An attacker that is no character or
    // vehicle sends 0.
    stream.WriteU8(static_cast<std::uint8_t>(character != nullptr ? character->currentWeaponIndex : 0));
}

// Every check on the sender and on the attacker's state comes before DamageHealth, and a failed
// one returns false with no health taken. The attacker's weapon index is set first, so it is
// already in place while the damage is applied.
bool WorldSynchronizer::DecodeHit(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, 7, "DecodeHit"))
        return false;
    stream.ReadU8();
    GameObject* victim = DecodeNetworkObject(stream);
    GameObject* attacker = DecodeNetworkObject(stream);
    if (victim == nullptr || attacker == nullptr)
        return false;
    if (!SenderActsFor(device, attacker)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeHit: client id %d does not control the attacker", device);
        return false;
    }
    // A participant's character counts only once its respawn is confirmed;
    // the level's other network objects need no confirmation.
    if ((attacker->m_flags & kNetworkObjectFlag) == 0) {
        const std::int32_t slot = GetNetworkId(attacker);
        // A participant's network id is also its slot number, so it must be tested against
        // kPlayerSlots before it indexes m_spawnConfirmed.
        if (slot < 0 || slot >= kPlayerSlots || !m_spawnConfirmed[slot])
            return false;
    }
    const std::int32_t damageType = stream.ReadS8();
    const float damage = static_cast<float>(stream.ReadS16()) * 0.1f;
    const std::int32_t weaponIndex = stream.ReadS8();
    Character* shooter = attacker->IsCharacterOrVehicle() ? attacker->AsCharacter() : nullptr;
    if (shooter != nullptr) {
        // -1 is the character's own "no weapon in hand".
        if (weaponIndex < -1 || weaponIndex >= shooter->weaponCount) {
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeHit: weapon index %d outside the inventory of %d", weaponIndex,
                          shooter->weaponCount);
            return false;
        }
        shooter->currentWeaponIndex = weaponIndex;
    }
    Character* target = victim->AsCharacter();
    if (target == nullptr)
        return false;
    // Kept so that the log shows the health really lost, which can differ from the damage the
    // message asked for.
    const float before = target->health;
    target->DamageHealth(attacker, damage, damageType, false);
    // Said for the hits that took health (the gate may refuse one).
    if (target->health < before)
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "hit: player %d took %.1f from player %d, health %.1f",
                      GetNetworkId(victim), static_cast<double>(before - target->health), GetNetworkId(attacker),
                      static_cast<double>(target->health));
    return true;
}

// ---- Respawn confirmation.

bool WorldSynchronizer::DecodeConfirmRespawn(DataStream& stream, std::int32_t device)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeConfirmRespawn");
    if (!IsServer() || !HasBytes(stream, 2, "DecodeConfirmRespawn"))
        return false;
    stream.ReadU8();
    // Read as an unsigned byte, the id cannot be negative, which is why only its upper bound is
    // tested below before it is used as a slot.
    const std::int32_t id = stream.ReadU8();
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeConfirmRespawn - networkId %i", id);
    GameObject* character = LookUpNetworkObject(id);
    // Only the sender's own character, never another slot's.
    if (character == nullptr || id >= kPlayerSlots || id != SenderSlot(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeConfirmRespawn: client id %d may not confirm network id %d", device,
                      id);
        return false;
    }
    // This opens the gate for the character: until it is set, the server refuses its hits in
    // DecodeHit and its events in EventCharacter.
    m_spawnConfirmed[id] = true;
    m_matchResultDirty = true;
    return true;
}

// ---- Tags and spawned objects.

void WorldSynchronizer::EncodeTagPlayer(DataStream& stream, GameObject* tagged, GameObject* tagger) const
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "EncodeTagPlayer");
    stream.WriteU8(kTagPlayer);
    EncodeNetworkObject(stream, tagged);
    EncodeNetworkObject(stream, tagger);
}

// The message is built in the shared s_messageBuffer and only its length is handed on, so nothing
// else may be encoded between EncodeTagPlayer and SendLogged. The number in the log line is the
// tagger's network id; the message itself goes to all devices.
void WorldSynchronizer::SendTagPlayer(GameObject* tagged, GameObject* tagger)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "SendTagPlayer");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeTagPlayer(out, tagged, tagger);
    char line[160];
    std::snprintf(line, sizeof(line), "[SENDING TO %d  ] -- size: %d -- message: %s --", GetNetworkId(tagger),
                  buffer.Tell(), "kTagPlayer");
    SendLogged(buffer.Tell(), line, Comms::kAllDevices, true);
}

// The two roles take different paths. The server checks the tagger and relays the message without
// applying the tag; a client applies it, and only when it came from the host.
bool WorldSynchronizer::DecodeTagPlayer(DataStream& stream, std::int32_t device)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeTagPlayer");
    if (!HasBytes(stream, 3, "DecodeTagPlayer"))
        return false;
    stream.ReadU8();
    GameObject* tagged = DecodeNetworkObject(stream);
    GameObject* tagger = DecodeNetworkObject(stream);
    if (IsServer()) {
        const std::int32_t slot = SenderSlot(device);
        // Stricter than SenderActsFor: the tagger must be the sender's character itself, and an
        // object it owns or launched does not count.
        if (tagger == nullptr || slot < 0 || m_playerSlots[slot].player != tagger) {
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeTagPlayer: client id %d does not control the tagger", device);
            return false;
        }
        SendTagPlayer(tagged, tagger);
        return true;
    }
    if (!IsHostDevice(device))
        return false;
    Character* local = m_world != nullptr && m_world->m_mainCharacter != nullptr
                           ? m_world->m_mainCharacter->AsCharacter()
                           : nullptr;
    Character* taggedCharacter = tagged != nullptr ? tagged->AsCharacter() : nullptr;
    Character* taggerCharacter = tagger != nullptr ? tagger->AsCharacter() : nullptr;
    if (local == nullptr || taggedCharacter == nullptr || taggerCharacter == nullptr)
        return false;
    // The call is made on this peer's own main character with both parties as arguments, so the
    // local player may be neither the tagged nor the tagger.
    local->TagPlayer(taggedCharacter, taggerCharacter);
    return true;
}

bool WorldSynchronizer::DecodeTag(DataStream& stream, std::int32_t device)
{
    // The id and the two objects take one byte each, which leaves twelve of the fifteen for the
    // position.
    if (!HasBytes(stream, 15, "DecodeTag"))
        return false;
    // Nothing of the game sends it, and from a client it would place any
    // network object anywhere: the server refuses it.
    if (IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "kTag from client id %d dropped", device);
        return false;
    }
    stream.ReadU8();
    // The message names the spawner first and the object second, while SpawnNetworkObject takes
    // them the other way round.
    GameObject* spawner = DecodeNetworkObject(stream);
    GameObject* object = DecodeNetworkObject(stream);
    zanith::core::vector3df position;
    DecodePosition(position, stream);
    SpawnNetworkObject(position, object, spawner);
    return true;
}
