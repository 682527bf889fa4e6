#pragma once

#include <cstdint>
#include <string>

#include "kolvane/TCPBase.h"

namespace kolvane {

class RoomCore;

// The link to the game controller, the server that runs a room's match. It
// logs in like the lobby link, then names the room with "connect game"; once
// the server accepts, the link is in its game phase: every message the server
// sends is kept as it came in a ring the game empties with Receive, and the
// game sends raw bytes with Send.
//
// The ring holds at most nine messages (one slot stays free); a message that
// arrives when it is full is dropped. A slot holds its message whole, however
// long (the link's message limit bounds it).
class ControllerCore : public TCPBase
{
public:
    static constexpr std::uint32_t kRingSlots = 10;
    // What a slot reserves at initialisation, so that ordinary messages are
    // stored without allocating.
    static constexpr std::uint32_t kSlotBytes = 1024;

    ControllerCore() = default;

    // Frees the ring.
    Result Terminate() override;
    // Slot and game phase forgotten; dropRequests also empties the ring.
    Result Close(bool dropRequests) override;

    // The link's initialisation and a fresh ring.
    Result Initialize(const Token& token, const Host& authHost, webmoor::Webmoor* library);
    // Points the link at the game controller and queues "connect game" for the
    // room there. 0x80000003 in the game phase; 0x80000002 without a room or
    // for a host that is not a plain host name or address (nothing changes);
    // 0x80000006 when the room has no snapshot (host and port stay changed,
    // nothing is queued).
    Result ConnectGame(RoomCore* room, const std::string& host, std::int32_t port);
    // Queues raw bytes; 0x80000003 outside the game phase.
    Result Send(const void* bytes, std::uint32_t size);
    // Copies the oldest message into the caller's buffer of `capacity` bytes
    // and writes its length. 0x80000003 outside the game phase or with an empty
    // ring; 0x80000005 when the message does not fit (it stays queued and its
    // length is written).
    Result Receive(void* buffer, std::uint32_t capacity, std::uint32_t& length);
    bool IsGameConnected() const { return m_gameConnected; }
    bool IsReady() const { return IsLoggedIn() && m_gameConnected; }
    bool IsReceiveQueueEmpty() const { return m_readIndex == m_writeIndex; }
    const std::string& GetSlot() const { return m_slot; }

protected:
    Result HandleMessage(const char* bytes, std::uint32_t size) override;
    bool IsRawPhase() const override { return m_gameConnected; }

private:
    bool m_gameConnected = false;
    std::string m_slot;
    std::uint32_t m_readIndex = 0;
    std::uint32_t m_writeIndex = 0;
    std::string m_buffers[kRingSlots];
};

} // namespace kolvane
