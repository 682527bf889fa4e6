// Projectiles between the peers: thrown and launched grenades, rockets and
// sticky grenades. The thrower's machine decides a throw; the server places
// the projectile in its own world and passes the throw on to the other
// clients, each of which places a copy from its pool. A client may only
// throw for its own character; the server drops the rest with a log line.

#include "multiplayer/WorldSynchronizer.h"

#include <cmath>

#include "characters/Character.h"
#include "multiplayer/Comms.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "weapons/Grenade.h"
#include "weapons/Rocket.h"
#include "world/World.h"

namespace {

// Encodes, sends and decodes the projectile messages and places the local copies. On the sending
// side a Send or Attach method checks the thrower, has the matching Encode method write into the
// shared s_messageBuffer and hands the bytes to SendProjectile. On the receiving side
// DecodeProjectileMessage picks a decoder, which reads the fields in the order they were written,
// checks the sender through IsThrowSender and rejects positions and vectors that are not finite.
// It then takes a free object from the world, sets it up and, on the server, encodes the same
// values again for the other devices. Each Encode method and its decoder must therefore change
// together, byte counts included.
bool WorldSynchronizerProjectilesIsFinite(const zanith::core::vector3df& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// The object that threw it owns the projectile and is marked as having one
// in flight.
void TakeProjectile(GameObject* projectile, GameObject* thrower)
{
    projectile->m_owner = thrower;
    // The thrower can be null here: a client may receive a sticky grenade whose thrower does not
    // resolve. The projectile then has no owner and no flag is set.
    if (thrower != nullptr)
        thrower->m_runtimeFlags |= GameObject::kRuntimeIsOwner;
}

} // namespace

// Decides whether a message from this device may act for the thrower. The message name is used
// only in the log line.
bool WorldSynchronizer::IsThrowSender(std::int32_t device, const GameObject* thrower, const char* message) const
{
    // A client does not compare the thrower with anyone: what matters is that the message comes
    // from the host, which has made that check itself before relaying.
    if (!IsServer())
        return IsHostDevice(device);
    const std::int32_t slot = SenderSlot(device);
    // The slot is tested for being negative before it indexes m_playerSlots, so the order of these
    // conditions matters.
    if (thrower == nullptr || slot < 0 || m_playerSlots[slot].player != thrower) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "%s: client id %d does not control the thrower", message, device);
        return false;
    }
    return true;
}

// Sends the message that already lies in s_messageBuffer; size is the number of bytes written
// there. A negative except means that nobody is left out.
void WorldSynchronizer::SendProjectile(std::int32_t size, const char* name, std::int32_t except)
{
    Comms* comms = Transport();
    if (comms == nullptr)
        return;
    // Leaving a device out takes one send per device, which only the server does. With four
    // devices and except 2, the loop below sends to 0, 1 and 3; in the other cases a single send
    // with device -1 is enough.
    if (except < 0 || !comms->IsServer()) {
        Send(size, name, -1, true);
        return;
    }
    // A relay goes to everyone but the client the throw came from.
    for (std::uint32_t device = 0; device < comms->GetDevicesCount(); ++device)
        if (static_cast<std::int32_t>(device) != except)
            Send(size, name, static_cast<std::int32_t>(device), true);
}

// ---- Grenades.

void WorldSynchronizer::EncodeThrowGrenade(DataStream& stream, std::int32_t kind, GameObject* thrower,
                                           const zanith::core::vector3df& position,
                                           const zanith::core::vector3df& velocity, std::int32_t fuseMs) const
{
    // The layout is 1 byte of message id, 1 of kind, 1 of network id, two vectors of 12 and 4 of
    // fuse, the 31 bytes that DecodeThrowGrenade asks for.
    stream.WriteU8(kThrowGrenade);
    // A kind of -1 leaves as the byte 255, and the signed read in the decoder turns it back into
    // -1.
    stream.WriteU8(static_cast<std::uint8_t>(kind));
    EncodeNetworkObject(stream, thrower);
    EncodePosition(stream, position);
    EncodePosition(stream, velocity);
    stream.WriteInt(fuseMs);
}

bool WorldSynchronizer::SendThrowGrenade(std::int32_t metatype, GameObject* thrower,
                                         const zanith::core::vector3df& position,
                                         const zanith::core::vector3df& velocity, std::int32_t fuseMs)
{
    // A network-driven player's throws come from its own machine.
    if (thrower == nullptr || thrower->IsLivingHumanPlayer() || Transport() == nullptr)
        return false;
    // Every message here is built in the same static buffer, so it has to be sent before the next
    // one is encoded.
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeThrowGrenade(out, GetGrenadeKindIndex(metatype), thrower, position, velocity, fuseMs);
    SendProjectile(buffer.Tell(), "kThrowGrenade", -1);
    return true;
}

bool WorldSynchronizer::DecodeThrowGrenade(DataStream& stream, std::int32_t device)
{
    // The count includes the message id, which is still unread at this point.
    if (!HasBytes(stream, 31, "DecodeThrowGrenade"))
        return false;
    stream.ReadU8();
    const std::int32_t kind = stream.ReadS8();
    GameObject* thrower = DecodeNetworkObject(stream);
    if (thrower == nullptr || !IsThrowSender(device, thrower, "DecodeThrowGrenade"))
        return false;
    // RequestRespawn marks a client's player as unconfirmed when it places it, so a throw that
    // arrives before the placement is confirmed is dropped. The range test must come before the
    // lookup in m_spawnConfirmed.
    if (IsServer()) {
        const std::int32_t slot = GetNetworkId(thrower);
        if (slot < 0 || slot >= kPlayerSlots || !m_spawnConfirmed[slot])
            return false;
    }
    zanith::core::vector3df position;
    zanith::core::vector3df velocity;
    DecodePosition(position, stream);
    DecodePosition(velocity, stream);
    const std::int32_t fuse = stream.ReadInt();
    // Tested before an object is taken from the pool, so a refused message leaves the world
    // unchanged and is not relayed.
    if (!WorldSynchronizerProjectilesIsFinite(position) || !WorldSynchronizerProjectilesIsFinite(velocity)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeThrowGrenade: position or velocity is not a number");
        return false;
    }
    const std::int32_t type = GetGrenadeKindType(kind);
    // An unknown kind, a missing world or an empty pool all give null. That skips only the local
    // copy: the server still relays the throw below.
    GameObject* object = type >= 0 && m_world != nullptr ? m_world->GetFreeObjectOfMetatype(type) : nullptr;
    if (object != nullptr) {
        TakeProjectile(object, thrower);
        object->SetPosition(position);
        object->Reset();
        // Only a client's copy of a grenade gets this flag, whereas rockets and sticky grenades
        // get it on the server too.
        if (!IsServer())
            object->m_flags |= GameObject::kFlagHumanControlled;
        object->UpdateRoom(0);
        auto* grenade = dynamic_cast<Grenade*>(object);
        if (grenade != nullptr)
            grenade->Throw(thrower, velocity, fuse);
        // The fuse adjustment below must stay after Throw, which is given the raw fuse. With a
        // fuse of 0 and an m_fuseTime of 3000, m_fuseElapsed becomes 2999.
        object->SetEnabled(thrower, true);
        // No fuse of its own: it goes off at once.
        if (grenade != nullptr && fuse < 1)
            grenade->m_fuseElapsed = grenade->m_fuseTime - 1;
    }
    if (IsServer()) {
        BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
        DataStream out(&buffer, 0);
        // A kind that has no type here is passed on as -1, not as the number that was received.
        EncodeThrowGrenade(out, type >= 0 ? kind : -1, thrower, position, velocity, fuse);
        SendProjectile(buffer.Tell(), "kThrowGrenade", device);
    }
    return true;
}

// ---- Rockets.

void WorldSynchronizer::EncodeThrowRocket(DataStream& stream, GameObject* shooter, GameObject* target,
                                          const zanith::core::vector3df& start,
                                          const zanith::core::vector3df& direction) const
{
    // The message id itself tells the receiver whether a target byte follows, so an untargeted
    // rocket is one byte shorter. The target comes before the shooter.
    if (target != nullptr) {
        stream.WriteU8(kThrowRocketAtTarget);
        EncodeNetworkObject(stream, target);
    } else {
        stream.WriteU8(kThrowRocket);
    }
    EncodeNetworkObject(stream, shooter);
    EncodePosition(stream, start);
    EncodePosition(stream, direction);
}

bool WorldSynchronizer::SendThrowRocket(GameObject* shooter, GameObject* target, const zanith::core::vector3df& start,
                                        const zanith::core::vector3df& direction)
{
    if (shooter == nullptr || shooter->IsLivingHumanPlayer() || Transport() == nullptr)
        return false;
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeThrowRocket(out, shooter, target, start, direction);
    SendProjectile(buffer.Tell(), "kThrowRocket", -1);
    return true;
}

bool WorldSynchronizer::DecodeThrowRocket(DataStream& stream, std::int32_t device)
{
    const bool targeted = stream.ReadU8() == kThrowRocketAtTarget;
    // The id has already been read, so it is not counted: 1 byte for the shooter and two vectors
    // of 12 make 25, and a target adds 1.
    if (!HasBytes(stream, targeted ? 26 : 25, "DecodeThrowRocket"))
        return false;
    GameObject* target = targeted ? DecodeNetworkObject(stream) : nullptr;
    GameObject* shooter = DecodeNetworkObject(stream);
    if (shooter == nullptr || !IsThrowSender(device, shooter, "DecodeThrowRocket"))
        return false;
    zanith::core::vector3df start;
    zanith::core::vector3df direction;
    DecodePosition(start, stream);
    DecodePosition(direction, stream);
    if (!WorldSynchronizerProjectilesIsFinite(start) || !WorldSynchronizerProjectilesIsFinite(direction)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeThrowRocket: position or direction is not a number");
        return false;
    }
    GameObject* object = m_world != nullptr ? m_world->GetFreeObjectOfMetatype(kRocketMetatype) : nullptr;
    if (object != nullptr) {
        TakeProjectile(object, shooter);
        object->SetPosition(start);
        object->Reset();
        object->SetLinkedObject(target);
        // The message carries no rotation, so the rocket takes the one the shooter has on this
        // machine.
        object->SetRotation(shooter->m_rotation);
        object->m_flags |= GameObject::kFlagHumanControlled;
        object->UpdateRoom(0);
        if (auto* rocket = dynamic_cast<Rocket*>(object))
            rocket->Launch(shooter, direction);
        object->SetEnabled(shooter, true);
    }
    if (IsServer()) {
        BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
        DataStream out(&buffer, 0);
        // A target that could not be resolved here is null, so the relay goes out as a plain
        // kThrowRocket.
        EncodeThrowRocket(out, shooter, target, start, direction);
        SendProjectile(buffer.Tell(), "kThrowRocket", device);
    }
    return true;
}

// ---- Sticky grenades.

void WorldSynchronizer::EncodeAttachStickyGrenade(DataStream& stream, GameObject* thrower, GameObject* target,
                                                  const zanith::core::vector3df& position, std::int32_t fuseCounter,
                                                  std::int32_t kind) const
{
    stream.WriteU8(kAttachStickyGrenade);
    EncodeNetworkObject(stream, thrower);
    EncodeNetworkObject(stream, target);
    EncodePosition(stream, position);
    // This is the fuse time already elapsed, not the time left, so the receiver's copy can carry
    // on from the same count.
    stream.WriteInt(fuseCounter);
    stream.WriteU8(static_cast<std::uint8_t>(kind));
}

bool WorldSynchronizer::AttachStickyGrenade(Grenade* grenade, GameObject* target)
{
    if (grenade == nullptr)
        return false;
    const std::int32_t kind = GetGrenadeKindIndex(grenade->m_metatype);
    if (!IsStickyGrenadeKind(kind)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::AttachStickyGrenade - Trying to attach a grenade with metatype %i which is "
                      "not supported",
                      grenade->m_metatype);
        return false;
    }
    if (Transport() == nullptr)
        return false;
    // The null test on the thrower is needed as well as the comparison: without a main character,
    // two null pointers would compare equal.
    if (m_world == nullptr || grenade->GetThrower() == nullptr || grenade->GetThrower() != m_world->m_mainCharacter) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::AttachStickyGrenade - You can attach a grenade only with your main "
                      "character as thrower");
        return false;
    }
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeAttachStickyGrenade(out, grenade->GetThrower(), target, grenade->m_position, grenade->GetFuseElapsed(), kind);
    SendProjectile(buffer.Tell(), "kAttachStickyGrenade", -1);
    return true;
}

bool WorldSynchronizer::DecodeAttachStickyGrenade(DataStream& stream, std::int32_t device)
{
    // Three single bytes for the message id, thrower and target, 12 for the position, 4 for the
    // fuse count and 1 for the kind make 20.
    if (!HasBytes(stream, 20, "DecodeAttachStickyGrenade"))
        return false;
    stream.ReadU8();
    GameObject* thrower = DecodeNetworkObject(stream);
    GameObject* target = DecodeNetworkObject(stream);
    zanith::core::vector3df position;
    DecodePosition(position, stream);
    const std::int32_t fuseCounter = stream.ReadInt();
    const std::int32_t kind = stream.ReadS8();
    if (!IsStickyGrenadeKind(kind)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::DecodeAttachStickyGrenade - Trying to attach a grenade with metatype %i "
                      "which is not supported",
                      GetGrenadeKindType(kind));
        return false;
    }
    // The server takes a sticky grenade only from its thrower's client.
    if (IsServer() && !IsThrowSender(device, thrower, "DecodeAttachStickyGrenade"))
        return false;
    if (!IsServer() && !IsHostDevice(device))
        return false;
    if (!WorldSynchronizerProjectilesIsFinite(position)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeAttachStickyGrenade: position is not a number");
        return false;
    }
    GameObject* object = m_world != nullptr ? m_world->GetFreeObjectOfMetatype(GetGrenadeKindType(kind)) : nullptr;
    // The cast of a null pointer is null, so the one test below covers an empty pool as well as an
    // object that is not a Grenade.
    auto* grenade = dynamic_cast<Grenade*>(object);
    if (grenade == nullptr)
        return false;
    TakeProjectile(grenade, thrower);
    grenade->SetPosition(position);
    grenade->Reset();
    grenade->m_flags |= GameObject::kFlagHumanControlled;
    grenade->UpdateRoom(0);
    grenade->SetEnabled(thrower, true);
    // Set directly because Throw, which is given the thrower for a thrown grenade, is not called
    // for one that is already stuck.
    grenade->m_thrower = thrower;
    grenade->StickTo(target, true);
    // Written after Reset and StickTo, so the sender's count stands whatever those calls leave in
    // the field.
    grenade->m_fuseElapsed = fuseCounter;
    // Only a client can get here with a null thrower, since IsThrowSender has already refused it
    // on the server.
    if (thrower == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::DecodeAttachStickyGrenade - The thrower for a sticky grenade is null");
        return false;
    }
    if (IsServer()) {
        BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
        DataStream out(&buffer, 0);
        EncodeAttachStickyGrenade(out, thrower, target, position, fuseCounter, kind);
        SendProjectile(buffer.Tell(), "kAttachStickyGrenade", device);
    }
    return true;
}

// The id only selects the decoder. The stream must still begin with that byte, because each
// decoder reads it again, and the rocket decoder uses it to tell its two forms apart.
bool WorldSynchronizer::DecodeProjectileMessage(std::uint8_t id, DataStream& stream, std::int32_t device)
{
    switch (id) {
    case kThrowGrenade: return DecodeThrowGrenade(stream, device);
    case kThrowRocket:
    case kThrowRocketAtTarget: return DecodeThrowRocket(stream, device);
    case kAttachStickyGrenade: return DecodeAttachStickyGrenade(stream, device);
    default: return false;
    }
}
