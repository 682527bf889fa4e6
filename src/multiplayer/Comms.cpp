/*
 * Runs the packet layer of a multiplayer link over a transport that a derived class supplies
 * through DeviceSend: numbering, acknowledging, resending, in-order delivery, an HMAC handshake
 * with tagged datagrams, and the table of devices. Outgoing messages get a header, stay in a
 * per-slot list while reliable and unacknowledged, and pass through Transmit, the slot's batch and
 * SealAndSend. Incoming datagrams are checked in OnDataRecv and split by ParsePackets; game
 * messages end in a ring that the application drains. State lies in parallel arrays indexed by
 * slot. A slot must be marked connected before its handshake runs, and update must be called
 * regularly to drive handshakes, resends and acknowledgements.
 */
#include "multiplayer/Comms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/SystemRandom.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "zanith/IDevice.h"
#include "zanith/ITimer.h"

using namespace linkwire;

namespace {

// Sequence numbers and datagram counters wrap: a is before b when b is less
// than half the number space ahead of it.
bool SerialLess(std::uint32_t a, std::uint32_t b) { return a != b && static_cast<std::uint32_t>(b - a) < 0x80000000u; }

// The cast cuts the result of ~, which works on a promoted int, back to one byte: 0x0F gives 0xF0
// and not 0xFFFFFFF0.
std::uint8_t Complement(std::uint8_t value) { return static_cast<std::uint8_t>(~value); }

// Stop mark of the 32-bit datagram counter. SealAndSend never sends with it, so the last counter
// that goes out is 0xFFFFFFFE, and update disconnects a tagged link that has reached the mark.
constexpr std::uint32_t kCounterUsedUp = 0xFFFFFFFFu;

// The local match's secret, for the run. It is made before the program's
// main begins, so it outlives every object made after: an application that
// static storage destroys at exit still finds it to wipe.
std::vector<std::uint8_t> s_localMatchSecret;

std::vector<std::uint8_t>& LocalMatchSecret() { return s_localMatchSecret; }

} // namespace

// The constructor copies this secret into each new object, so a change here reaches only objects
// made afterwards. With an empty one they fall back on the environment variable.
void Comms::SetLocalMatchSecret(const std::vector<std::uint8_t>& secret)
{
    std::vector<std::uint8_t>& held = LocalMatchSecret();
    // The old bytes are overwritten first, because the assignment alone would leave a longer
    // former secret behind in the vector's spare room or in memory it gives back.
    std::fill(held.begin(), held.end(), std::uint8_t{0});
    held = secret;
}

bool Comms::HasLocalMatchSecret() { return !LocalMatchSecret().empty(); }

Comms::Comms()
{
    // The run's local secret wins over the environment variable. With neither, no secret is set
    // here, and the handshakes get nowhere until SetMatchSecret supplies one.
    if (const std::vector<std::uint8_t>& local = LocalMatchSecret(); !local.empty())
        SetMatchSecret(local.data(), local.size());
    else if (const char* secret = std::getenv(kSecretVariable))
        SetMatchSecret(secret, std::strlen(secret));
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms()...\n");
}

Comms::~Comms()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, " ~Comms()...\n");
    // The table owns its records: AddDevice takes a pointer over, and it is deleted here or in
    // RemoveDevice.
    for (CommsDevice*& device : m_pDevices) {
        delete device;
        device = nullptr;
    }
    // The match secret and the session keys are overwritten with zeros before the object's memory
    // is released.
    std::fill(m_secret.begin(), m_secret.end(), std::uint8_t{0});
    for (LinkAuth& link : m_link) {
        link.sessionKey.fill(0);
        link.tag.Clear();
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 0, "~Comms()\n");
}

// A null pointer gives an empty secret whatever size says, since the length added is then 0.
// Sessions already running keep the key they derived from the old secret; handshakes from now on
// use the new one, so one that is half done no longer matches its peer.
void Comms::SetMatchSecret(const void* secret, std::size_t size)
{
    std::fill(m_secret.begin(), m_secret.end(), std::uint8_t{0});
    const auto* bytes = static_cast<const std::uint8_t*>(secret);
    m_secret.assign(bytes, bytes + (secret ? size : 0));
}

// A clock set on the object comes first, then the timer of the application's device. Without
// either the time is 0, so intervals measured from stamps that are also 0 never run out. Callers
// subtract unsigned stamps from this value: a clock that went backwards would look like a huge
// lapse of time.
std::uint64_t Comms::Now() const
{
    if (m_clock)
        return m_clock->getRealTime();
    const Application* application = Application::s_instance;
    const zanith::IDevice* device = application ? application->GetDevice() : nullptr;
    const zanith::ITimer* timer = device ? device->getTimer() : nullptr;
    return timer ? timer->getRealTime() : 0;
}

// The base has no transport: it drops the packet and reports it as sent, so queues and sequence
// numbers can run without a socket until a derived class overrides this.
bool Comms::DeviceSend(const std::uint8_t*, std::uint32_t, std::uint8_t, bool) { return true; }

// The frame step.

bool Comms::update()
{
    // Handshakes that ran out of time drop their slots here, so the loop below no longer works on
    // them.
    DriveHandshakes();
    const std::uint64_t now = Now();
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot) {
        // Tried for every slot, connected or not: a peer marked as disconnected but not yet
        // removed can still have game messages waiting for room in the ring.
        DeliverHeld(slot);
        if (!m_bDevicesCnx[slot] || !LinkOpen(slot) || !IsDeviceResponsive(slot))
            continue;
        // Untagged links use no counter and cannot run out. On a tagged link SealAndSend would
        // from now on discard everything; ending the connection lets the next handshake begin at
        // counter 0 under a new key.
        if (!m_link[slot].untagged && m_link[slot].sendCounter == kCounterUsedUp) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Comms - datagram counter of device %u used up: disconnected\n", slot);
            DisconnectDevice(slot);
            continue;
        }
        SendMessageFromQueue(slot);
        // Reliable packets carry the acknowledgement in their header, and SendReliableRecord moves
        // this stamp. A separate one is therefore due only when kAckIntervalMs has passed without
        // a new reliable packet.
        if (now - m_lastAckTime[slot] > kAckIntervalMs) {
            SendAck(slot);
            m_lastAckTime[slot] = now;
        }
    }
    // With a server address set and nobody connected, the link looks for the host by itself: it
    // calls Connect for slot 0 as soon as the table holds a device, and searches until then. The
    // pause between searches relies on m_lastDiscoverTime being moved when a search goes out; this
    // loop does not move it.
    if (m_serverAddress[0] != '\0' && m_iDevicesConnected == 0) {
        if (m_iDevicesCount != 0) {
            Connect(0);
        } else if (!m_connecting && !m_connected && now - m_lastDiscoverTime > kDiscoverIntervalMs) {
            DiscoverServers();
        }
    }
    return true;
}

// Sending.

std::uint32_t Comms::DeviceLimit(std::uint32_t device) const { return std::min(device, DEVICE_MAX); }

// False means only that the message broke the size rules. A slot that is out of range or not
// connected, or one dropped for its unacknowledged packets, still gives true, so the result does
// not say that anything was sent.
bool Comms::SendCustomMessage(const std::uint8_t* data, std::uint32_t length, std::uint8_t device, bool reliable)
{
    // The frame must fit the packet record (reliable) and the working buffer.
    if ((reliable && length > kMaxReliablePayload) || length > kMaxPayload || (!data && length)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Comms::SendCustomMessage - message of %u bytes refused\n", length);
        return false;
    }
    if (device == kAllDevices) {
        // Each device scrambles its own copy.
        std::uint8_t copy[kMaxPayload];
        if (length)
            std::memcpy(copy, data, length);
        // The recursive call passes over slots that are not connected. Its result can be ignored,
        // because the size checks it might fail have already been passed here.
        for (std::uint32_t slot = 0; slot < DeviceLimit(m_iDevicesCount); ++slot)
            SendCustomMessage(copy, length, static_cast<std::uint8_t>(slot), reliable);
        return true;
    }
    if (device >= DEVICE_MAX || !m_bDevicesCnx[device])
        return true;
    // The packet is built in place, header, frame and payload: a reliable
    // one in the record that keeps it for resending, so that its payload is
    // copied once on the way to its datagram.
    if (reliable) {
        // The record is already the last one in the slot's list, so the frame is written straight
        // into its final place. Null means that the device left too many packets unacknowledged
        // and has just been disconnected.
        if (PacketRecord* record = NewReliableRecord(device)) {
            WriteCustomFrame(record->bytes + kHeaderSize, data, length, device);
            SendReliableRecord(*record, kHeaderSize + 3 + length, device);
        }
        return true;
    }
    std::uint8_t packet[kHeaderSize + 3 + kMaxPayload];
    WriteCustomFrame(packet + kHeaderSize, data, length, device);
    SendPacket(packet, kHeaderSize + 3 + length, device, false);
    return true;
}

// Writes the type byte, a 16-bit size with its low byte first that counts these three bytes too,
// and then the payload. A payload of 300 bytes has the size 303, written as 47 and 1. Scrambling
// works on the copy inside the frame, so the caller's bytes stay as they are.
void Comms::WriteCustomFrame(std::uint8_t* frame, const std::uint8_t* data, std::uint32_t length,
                             std::uint8_t device) const
{
    frame[0] = BT_MESSAGE_CUSTOM;
    frame[1] = static_cast<std::uint8_t>(length + 3);
    frame[2] = static_cast<std::uint8_t>((length + 3) >> 8);
    if (length)
        std::memcpy(frame + 3, data, length);
    if (m_mode == COMMS_MODE_ONLINE)
        ScramblePayload(frame + 3, length, device);
}

// Sends a body that already begins with its type byte, such as a ping or an id request, and does
// not scramble it. The body is copied behind room for the header, which is filled in later. A slot
// that is not connected is passed over without a log line.
void Comms::SendMessage(const std::uint8_t* body, std::uint32_t size, std::uint8_t device, bool reliable)
{
    if (device == kAllDevices) {
        for (std::uint32_t slot = 0; slot < DeviceLimit(m_iDevicesCount); ++slot)
            SendMessage(body, size, static_cast<std::uint8_t>(slot), reliable);
        return;
    }
    if (device >= DEVICE_MAX || !m_bDevicesCnx[device])
        return;
    if (size > kMaxPayload + 3) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Comms::SendMessage - link message of %u bytes refused\n", size);
        return;
    }
    std::uint8_t packet[kHeaderSize + kMaxPayload + 3];
    std::memcpy(packet + kHeaderSize, body, size);
    SendPacket(packet, kHeaderSize + size, device, reliable);
}

// Expects kHeaderSize free bytes in front of the body and a length that counts them. An unreliable
// packet gets a header of zeros, so its sequence and acknowledgement fields mean nothing, and is
// forgotten once it is handed to Transmit. A reliable one is copied into a record that lives until
// the peer acknowledges it.
void Comms::SendPacket(std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool reliable)
{
    // The copy into the record further down depends on this limit. ParsePackets refuses longer
    // reliable packets as well, so both ends keep the same bound.
    if (reliable && length > kPacketCapacity) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Comms::SendMessage - link message of %u bytes refused\n",
                      length - kHeaderSize);
        return;
    }
    if (!reliable) {
        packet[0] = 0;
        std::memset(packet + 1, 0, kHeaderSize - 1);
        Transmit(packet, length, device, false);
        return;
    }
    if (PacketRecord* record = NewReliableRecord(device)) {
        std::memcpy(record->bytes, packet, length);
        SendReliableRecord(*record, length, device);
    }
}

// Appends a record to the slot's list and returns it with whatever its last use left in it;
// SendReliableRecord must fill it in. No other reliable message may go to the same slot between
// the two calls, since the sequence number is taken only in the second and the list has to stay in
// ascending order.
Comms::PacketRecord* Comms::NewReliableRecord(std::uint8_t device)
{
    std::list<PacketRecord>& sent = m_sentPackets[device];
    if (sent.size() >= kMaxUnsentRecords) {
        // A device that acknowledges nothing for this long is gone; its list
        // would otherwise grow without end.
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Comms::SendMessage - device %u left %u packets unacknowledged: disconnected\n",
                      static_cast<unsigned>(device), static_cast<unsigned>(sent.size()));
        // Dropping the device can empty this very list, so no record is handed out afterwards, and
        // callers take null as nothing left to send.
        DisconnectDevice(device);
        return nullptr;
    }
    if (m_spareRecords.empty())
        sent.emplace_back();
    else
        sent.splice(sent.end(), m_spareRecords, m_spareRecords.begin());
    return &sent.back();
}

// Fills the header: 1 for reliable, then four bytes each for this packet's number, the highest
// number received from the peer and the acknowledgement bits. The number is used up even when the
// packet has to wait, so the order of the calls fixes the order in which the peer hands the
// messages on.
void Comms::SendReliableRecord(PacketRecord& record, std::uint32_t length, std::uint8_t device)
{
    const std::uint64_t now = Now();
    m_lastAckTime[device] = now;
    const std::uint32_t sequence = m_localSequence[device];
    std::uint8_t* packet = record.bytes;
    packet[0] = 1;
    WriteU32(packet + 1, sequence);
    WriteU32(packet + 5, m_remoteSequence[device]);
    WriteU32(packet + 9, BuildAckBits(device));
    record.sequence = sequence;
    record.time = now;
    record.length = length;
    record.device = device;
    record.sent = false;
    const std::list<PacketRecord>& sent = m_sentPackets[device];
    // Only numbers less than kWindowSize past the oldest unacknowledged one may be under way, as
    // the receiver refuses those too far ahead. With 10 as the oldest, number 10 + kWindowSize
    // waits until 10 is acknowledged and SendMessageFromQueue sends it. The unsigned difference
    // stays right when the numbers wrap. Until the handshake is done the record waits in the same
    // way.
    if (LinkOpen(device) && (sent.size() == 1 || sequence - sent.front().sequence < kWindowSize)) {
        Transmit(record.bytes, record.length, device, true);
        record.sent = true;
    }
    ++m_localSequence[device];
}

// Walks the records oldest first, sends those the window has reached and repeats those older than
// kResendIntervalMs. A repeated packet has the same bytes, old acknowledgement fields included,
// but on a tagged link its datagram gets a new counter, so the replay check lets it in. Call this
// only for an open link: Transmit drops packets quietly otherwise, and the records would still be
// marked as sent.
void Comms::SendMessageFromQueue(std::uint32_t device)
{
    if (device >= DEVICE_MAX || m_sentPackets[device].empty())
        return;
    const std::uint64_t now = Now();
    const std::uint32_t first = m_sentPackets[device].front().sequence;
    for (PacketRecord& record : m_sentPackets[device]) {
        if (!record.sent) {
            if (record.sequence - first >= kWindowSize)
                break; // later records wait in order
            AKLogger::Log(AKLP_MULTIPLAYER_COMM, 0, "SendMessageFromQueue : not send yet  %d \n",
                          static_cast<int>(record.sequence));
            Transmit(record.bytes, record.length, static_cast<std::uint8_t>(device), true);
            record.sent = true;
            record.time = now;
        } else if (now - record.time > kResendIntervalMs) {
            AKLogger::Log(AKLP_MULTIPLAYER_COMM, 0, "SendMessageFromQueue : resend time %d \n",
                          static_cast<int>(record.sequence));
            Transmit(record.bytes, record.length, static_cast<std::uint8_t>(device), true);
            record.time = now;
        }
    }
}

// Carries the ping number and the last round trip measured for this device, which the client
// stores as its own. The number is not raised here, and the echo counts only when it equals
// m_pingCounter - 1: after ping 7 the counter has to stand at 8 when the echo of 7 arrives.
void Comms::SendPing(std::uint8_t device)
{
    if (device >= DEVICE_MAX)
        return;
    m_pingSendTime[device] = Now();
    std::uint8_t body[9];
    body[0] = BT_MESSAGE_PING;
    WriteU32(body + 1, m_pingCounter);
    WriteU32(body + 5, static_cast<std::uint32_t>(m_pingTime[device]));
    SendMessage(body, sizeof(body), device, false);
}

// A slot that has received no reliable packet has nothing to acknowledge and gets no datagram. The
// handshake calls TransmitAck directly, because it needs the datagram even then.
void Comms::SendAck(std::uint32_t device)
{
    if (device >= DEVICE_MAX || m_receivedSequences[device].empty())
        return;
    TransmitAck(device);
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 0, "ack to clientId %d %d\n", static_cast<int>(m_remoteSequence[device]),
                  static_cast<int>(device));
}

// The gate for all regular traffic: a finished handshake, or a link opened without one. Handshake
// messages go to DeviceSend directly and do not pass through it.
bool Comms::LinkOpen(std::uint32_t device) const
{
    return device < DEVICE_MAX && (m_link[device].untagged || m_link[device].state == AuthState::Authenticated);
}

// Adds the packet to the slot's open batch or seals it at once. Several packets can share a
// datagram because the receiver finds each one's size from its type or its frame. The room leaves
// kTrailerSize bytes free, as SealAndSend writes the counter and the tag into the same buffer.
void Comms::Transmit(const std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool reliable)
{
    if (device >= DEVICE_MAX || !LinkOpen(device))
        return;
    const std::uint32_t room = kBatchDatagramSize - kTrailerSize;
    if (m_batchDepth > 0 && length <= room) {
        // With room for, say, 1000 bytes and 900 waiting, a packet of 200 sends the 900 off first
        // and then starts the next datagram.
        if (m_batchLength[device] + length > room)
            FlushBatch(device);
        std::memcpy(m_batch[device] + m_batchLength[device], packet, length);
        m_batchLength[device] += length;
        // One reliable packet is enough for the whole datagram to be passed to DeviceSend as
        // reliable.
        m_batchReliable[device] = m_batchReliable[device] || reliable;
        return;
    }
    // What waits in the batch leaves first, so that packets keep their order.
    FlushBatch(device);
    std::uint8_t datagram[kHeaderSize + kMaxPayload + 3 + kTrailerSize];
    if (length > kHeaderSize + kMaxPayload + 3)
        return;
    std::memcpy(datagram, packet, length);
    SealAndSend(datagram, length, device, reliable);
}

// Appends the counter and the tag, so the buffer must have kTrailerSize free bytes behind length.
// The tag covers a direction byte, the counter and the packets. The direction byte keeps a
// datagram that is returned to its own sender from passing as one from the peer.
void Comms::SealAndSend(std::uint8_t* datagram, std::uint32_t length, std::uint8_t device, bool reliable)
{
    LinkAuth& link = m_link[device];
    if (link.untagged) {
        DeviceSend(datagram, length, device, reliable);
        return;
    }
    // The counter never wraps: an old datagram could pass for a new one.
    // The frame step drops a link whose counter is used up.
    if (link.sendCounter == kCounterUsedUp)
        return;
    // The counter is spent even if the tag then fails. A gap does not trouble the receiver,
    // whereas a number used twice would be dropped as a replay.
    const std::uint32_t counter = link.sendCounter++;
    WriteU32(datagram + length, counter);
    const std::uint8_t direction = m_isServer ? kFromServer : kFromClient;
    brum::ChallengeResponse::Digest tag;
    if (!link.tag.Compute({{&direction, 1}, {datagram + length, 4}, {datagram, length}}, tag))
        return;
    std::memcpy(datagram + length + 4, tag.data(), kTagSize);
    DeviceSend(datagram, length + kTrailerSize, device, reliable);
}

void Comms::FlushBatch(std::uint32_t device)
{
    const std::uint32_t length = m_batchLength[device];
    if (length == 0)
        return;
    const bool reliable = m_batchReliable[device];
    // Cleared whether or not the link is still open: bytes gathered for a link that has closed
    // since are discarded and do not leak into the next connection.
    m_batchLength[device] = 0;
    m_batchReliable[device] = false;
    if (LinkOpen(device))
        SealAndSend(m_batch[device], length, static_cast<std::uint8_t>(device), reliable);
}

// Batches nest: with two open, the first call only lowers the depth from 2 to 1, and the second
// sends what has gathered. A call without an open batch does nothing. What is left over goes out
// in slot order, not in the order in which the slots were written to.
void Comms::EndBatch()
{
    if (m_batchDepth == 0)
        return;
    if (m_batchDepth > 1) {
        --m_batchDepth;
        return;
    }
    // The last datagrams of the batch still belong to it, so that they
    // leave after the ones the transport already holds.
    for (std::uint32_t device = 0; device < DEVICE_MAX; ++device)
        FlushBatch(device);
    m_batchDepth = 0;
    FlushDatagrams();
}

// Acknowledgements.

std::uint32_t Comms::BuildAckBits(std::uint32_t device) const
{
    // Bit n stands for the number n below the highest one received. With 7, 9 and 10 received, the
    // bits are 8, 2 and 1, together 11. The base that goes with them is m_remoteSequence, sent
    // beside them, and RemoveAcknowledged reads the pair back. Numbers more than 31 behind the
    // highest no longer fit.
    if (device >= DEVICE_MAX || m_receivedSequences[device].empty())
        return 0;
    const std::vector<std::uint32_t>& received = m_receivedSequences[device];
    const std::uint32_t highest = received.back();
    std::uint32_t bits = 0;
    std::uint32_t walked = 0;
    for (auto it = received.rbegin(); it != received.rend() && walked < kReceivedMemory; ++it, ++walked) {
        const std::uint32_t distance = highest - *it;
        if (distance <= 31)
            bits |= 1u << distance;
    }
    return bits;
}

// Keeps the list ascending in wrapping order and answers a duplicate with false. The search stops
// at the first number that is not before the new one: 5 goes into 3, 4, 6 in front of the 6, and
// after a wrap 0 goes behind 0xFFFFFFFF. BuildAckBits depends on the newest being last.
bool Comms::InsertReceivedSequence(std::uint32_t device, std::uint32_t sequence)
{
    std::vector<std::uint32_t>& received = m_receivedSequences[device];
    auto it = std::find_if(received.begin(), received.end(),
                           [sequence](std::uint32_t n) { return !SerialLess(n, sequence); });
    if (it != received.end() && *it == sequence)
        return false;
    received.insert(it, sequence);
    return true;
}

// m_receiveBase is the lowest number not yet received, and bit n of the window stands for base +
// n. With base 5 and 6 and 7 already here, the bits are 110; number 5 makes them 111, and the loop
// moves the base to 8. kWindowSize must not exceed 32, or the shift would leave the word.
void Comms::MarkReceived(std::uint32_t device, std::uint32_t sequence)
{
    const std::uint32_t distance = sequence - m_receiveBase[device];
    if (distance < kWindowSize)
        m_receiveWindow[device] |= 1u << distance;
    while (m_receiveWindow[device] & 1u) {
        m_receiveWindow[device] >>= 1;
        ++m_receiveBase[device];
    }
}

// Ends the resending of one record. Its list node goes to m_spareRecords, which all slots share
// and NewReliableRecord draws from, so that many later sends need no allocation.
void Comms::RemoveSentPacket(std::uint32_t device, std::uint32_t sequence)
{
    if (device >= DEVICE_MAX)
        return;
    std::list<PacketRecord>& sent = m_sentPackets[device];
    // The records are in sending order, so their numbers ascend: the search
    // ends at the first one past the number (an acknowledgement repeats
    // numbers long gone, which need no walk through the rest).
    auto it = sent.begin();
    while (it != sent.end() && SerialLess(it->sequence, sequence))
        ++it;
    // A missing number is ordinary in spite of the log text: each acknowledgement covers up to 32
    // numbers and repeats those whose records have already gone.
    if (it == sent.end() || it->sequence != sequence) {
        AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "ERROR : Cannot remove packet from queue : sequence id %u not found.\n",
                      sequence);
        return;
    }
    // A few records are kept for the next sends; the rest are freed.
    if (m_spareRecords.size() < kWindowSize)
        m_spareRecords.splice(m_spareRecords.begin(), sent, it);
    else
        sent.erase(it);
}

void Comms::RemoveAcknowledged(std::uint32_t device, std::uint32_t base, std::uint32_t bits)
{
    // Oldest first (the highest bit is the lowest number): each record
    // removed is then at the front. Only the bits that are set are visited.
    while (bits != 0) {
        // The count of leading zeros gives the highest set bit; it is undefined for 0, which the
        // loop condition rules out. With base 10 and bits 11, which is 1011 in binary, the bits 3,
        // 1 and 0 are visited in turn, and the numbers 7, 9 and 10 are removed.
        const std::uint32_t i = 31u - static_cast<std::uint32_t>(__builtin_clz(bits));
        bits &= ~(1u << i);
        RemoveSentPacket(device, base - i);
    }
}

// Receiving.

bool Comms::OnDataRecv(const std::uint8_t* datagram, std::uint32_t length, std::uint32_t device)
{
    // A result of false means that a game message found no room in the ring. Datagrams that are
    // dropped for other reasons give true, so a reading loop can go on to the next one.
    if (!datagram || device >= DEVICE_MAX)
        return true;
    // Recognised before any tag is looked for, because handshake messages travel without a
    // trailer; HandleHandshake makes its own checks on them.
    if (length >= kHeaderSize + 1 && IsHandshakeType(datagram[kHeaderSize])) {
        HandleHandshake(datagram, length, device);
        return true;
    }
    LinkAuth& link = m_link[device];
    if (link.untagged)
        return ParsePackets(datagram, length, device, false, 0);
    // The shortest tagged datagram holds a header, a type byte and the trailer. The length test
    // also keeps the subtraction of kTrailerSize below from wrapping.
    if (link.state != AuthState::Authenticated || length < kHeaderSize + 1 + kTrailerSize) {
        DropUnchecked(device);
        return true;
    }
    const std::uint32_t packetLength = length - kTrailerSize;
    const std::uint8_t* trailer = datagram + packetLength;
    // The direction is the sender's, the mirror image of SealAndSend: a server checks with the
    // client's byte and a client with the server's.
    const std::uint8_t direction = m_isServer ? kFromClient : kFromServer;
    brum::ChallengeResponse::Digest tag;
    if (!link.tag.Compute({{&direction, 1}, {trailer, 4}, {datagram, packetLength}}, tag) ||
        !brum::ChallengeResponse::Matches(tag.data(), trailer + 4, kTagSize)) {
        DropUnchecked(device);
        return true;
    }
    // A counter seen before, or too far behind the newest, is a replay.
    const std::uint32_t counter = ReadU32(trailer);
    // Bit n of receiveSeen stands for the counter n below receiveHighest. From highest 100 with
    // only bit 0 set, counter 103 shifts by 3 and leaves 1001 in binary. A late 102 is one behind
    // and sets bit 1, and a second 102 is dropped. This runs only after the tag has matched, so a
    // datagram with a wrong tag cannot move the window.
    if (link.receivedAny) {
        if (SerialLess(link.receiveHighest, counter)) {
            const std::uint32_t ahead = counter - link.receiveHighest;
            // Shifting a 64-bit value by 64 or more is undefined in C++, so a jump that large
            // begins with an empty history. For the same reason kReplayWindow must not be larger
            // than 64.
            link.receiveSeen = ahead >= 64 ? 0 : link.receiveSeen << ahead;
            link.receiveSeen |= 1;
            link.receiveHighest = counter;
        } else {
            const std::uint32_t behind = link.receiveHighest - counter;
            if (behind >= kReplayWindow || (link.receiveSeen >> behind) & 1u) {
                DropUnchecked(device);
                return true;
            }
            link.receiveSeen |= std::uint64_t{1} << behind;
        }
    } else {
        link.receivedAny = true;
        link.receiveHighest = counter;
        link.receiveSeen = 1;
    }
    // A datagram with a good tag shows that the peer holds the session, which stops the client's
    // repeated responses in DriveHandshakes.
    link.confirmed = true;
    return ParsePackets(datagram, packetLength, device, true, counter);
}

// Hands bytes to ParsePackets without looking for a tag or a counter, so nothing is refused as a
// replay and no unreliable message is judged stale. The caller answers for where the bytes come
// from.
bool Comms::ParseCheckedDatagram(const std::uint8_t* data, std::uint32_t length, std::uint32_t device)
{
    if (!data || device >= DEVICE_MAX)
        return true;
    return ParsePackets(data, length, device, false, 0);
}

// Both ends must agree on this, since untagged datagrams carry no trailer. Connected keeps the
// mark, but ResetSlot clears it with the rest of the link, so it has to be set after the slot's
// former device is removed.
void Comms::OpenLinkWithoutAuthentication(std::uint32_t device)
{
    if (device < DEVICE_MAX)
        m_link[device].untagged = true;
}

// False for an untagged link even though LinkOpen accepts it: this asks whether the peer has
// proved the secret, not whether packets may pass.
bool Comms::IsDeviceAuthenticated(std::uint32_t device) const
{
    return device < DEVICE_MAX && m_link[device].state == AuthState::Authenticated;
}

// The count and the limit of one line per second are shared by all slots. A line therefore names
// only the device whose datagram brought it, while the number covers all drops so far.
void Comms::DropUnchecked(std::uint32_t device)
{
    ++m_droppedDatagrams;
    const std::uint64_t now = Now();
    if (!m_dropLogged || now - m_lastDropLog >= 1000) {
        m_dropLogged = true;
        m_lastDropLog = now;
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "Comms::OnDataRecv - datagram from device %u failed its check: dropped (%u so far)\n",
                      device, m_droppedDatagrams);
    }
}

// Walks the packets of one datagram. The offset moves past a packet before the packet is handled,
// so a continue skips just that one, while a bad type or size ends the walk, as the start of the
// next packet can no longer be found. The counter has a meaning only when counted is true.
bool Comms::ParsePackets(const std::uint8_t* data, std::uint32_t length, std::uint32_t device, bool counted,
                         std::uint32_t counter)
{
    bool result = true;
    LinkAuth& link = m_link[device];
    // Newest world state wins: an unreliable game message in a datagram that
    // is not newer than the last one that brought one is stale.
    const bool staleUnreliable = counted && link.hasUnreliable && !SerialLess(link.lastUnreliable, counter);
    // All game messages of a datagram share its counter, so staleness is judged once before the
    // loop and the mark moves once after it. When counter 50 has brought one, a late 49 loses its
    // unreliable game messages, while its reliable packets and pings still count.
    bool tookUnreliable = false;
    // Tells a slot that never had a record from one whose device a message has just removed. Only
    // in the second case must the loop stop, because the slot's state was reset under it.
    const bool hadRecord = m_pDevices[device] != nullptr;
    std::uint32_t offset = 0;
    while (offset < length) {
        const std::uint32_t left = length - offset;
        if (left < kHeaderSize + 1)
            break;
        const std::uint8_t* packet = data + offset;
        const std::uint8_t type = packet[kHeaderSize];
        AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, " Comms::OnDataRecv()... MSG type = %d\n", type);
        // The type is an index into kTypeSizes, so this test has to come before the lookup.
        if (type == 0 || type > kHighestType) {
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "received unknown msg\n");
            break;
        }
        // Stamped before the packet is judged: one that is then dropped as stale, as a duplicate
        // or for lack of room still shows that the peer is alive.
        m_lastReceiveTime[device] = Now();
        std::uint32_t size = kTypeSizes[type];
        if (type == BT_MESSAGE_CUSTOM) {
            if (left < kHeaderSize + 3)
                break;
            // This size counts the type byte and its own two bytes. A value under 3 would make the
            // payload length wrap below zero later on.
            size = ReadU16(packet + kHeaderSize + 1);
            if (size < 3)
                break;
        }
        if (kHeaderSize + size > left)
            break;
        offset += kHeaderSize + size;
        // The test does not look at the type, so pings and acknowledgements in the datagram are
        // passed over as well while the ring is full.
        if (IsQueueFull())
            continue; // not acknowledged: a reliable packet comes again
        AKLogger::Log(AKLP_MULTIPLAYER_COMM, 0, "received message : size %d\n", static_cast<int>(kHeaderSize + size));
        const std::uint8_t* message = packet + kHeaderSize;
        if (IsHandshakeType(type))
            continue; // handshake messages travel alone, untagged
        if (packet[0] == 0) {
            if (type == BT_MESSAGE_CUSTOM) {
                if (staleUnreliable)
                    continue;
                tookUnreliable = true;
            }
            if (!HandleLinkMessage(message, size, device))
                result = false;
            if (hadRecord && !m_pDevices[device])
                break;
            continue;
        }
        // No sender's record holds a longer reliable packet; one would only
        // swell what waits for its turn.
        if (kHeaderSize + size > kPacketCapacity)
            continue;
        const std::uint32_t sequence = ReadU32(packet + 1);
        // The acknowledgement fields of a refused packet are not read. For a duplicate nothing is
        // lost by that, since a resent packet has the same bytes as the copy already handled.
        if (!AcceptReliable(device, sequence))
            continue;
        const std::uint32_t ackBase = ReadU32(packet + 5);
        const std::uint32_t ackBits = ReadU32(packet + 9);
        RemoveAcknowledged(device, ackBase, ackBits);
        // Reliable messages are handed on in the order they were sent.
        if (sequence == m_deliverNext[device]) {
            if (!HandleLinkMessage(message, size, device))
                result = false;
            ++m_deliverNext[device];
            // The message just handled may have closed a gap: with 5 and 6 held, the arrival of 4
            // hands on all three in this call.
            DeliverHeld(device);
        } else {
            // AcceptReliable takes only numbers less than kWindowSize ahead of m_deliverNext, so
            // messages that wait get different cells; a window size that divides 2^32 keeps this
            // true when the numbers wrap. The packet counts as received from here on, although the
            // application has not seen it yet.
            m_held[device][sequence % kWindowSize].assign(message, message + size);
        }
        if (hadRecord && !m_pDevices[device])
            break; // a message dropped the device: the rest of its datagram is moot
    }
    // When the device was removed during the loop, the link has been reset, and a mark written now
    // would make the slot's next session treat its early messages as stale.
    if (tookUnreliable && (!hadRecord || m_pDevices[device])) {
        link.hasUnreliable = true;
        link.lastUnreliable = counter;
    }
    return result;
}

// Takes a reliable number or refuses it. The lower bound is m_receiveBase, since everything before
// it has arrived. The upper one counts from m_deliverNext, which falls behind the base while
// messages wait for room in the ring, because the cells of m_held are counted from there. A number
// refused as too far ahead stays unacknowledged, so its sender repeats it.
bool Comms::AcceptReliable(std::uint32_t device, std::uint32_t sequence)
{
    // Only numbers inside the window from the next one to hand on are taken:
    // a far number, corrupt or forged, must not move the acknowledgement base.
    if (SerialLess(sequence, m_receiveBase[device]) || sequence - m_deliverNext[device] >= kWindowSize)
        return false;
    if (!InsertReceivedSequence(device, sequence))
        return false;
    MarkReceived(device, sequence);
    // The oldest number is forgotten first. That does not reopen it once it lies before
    // m_receiveBase, as the first test then refuses it.
    if (m_receivedSequences[device].size() > kReceivedMemory)
        m_receivedSequences[device].erase(m_receivedSequences[device].begin());
    if (SerialLess(m_remoteSequence[device], sequence))
        m_remoteSequence[device] = sequence;
    return true;
}

// Called when a gap closes and on each update step, the latter for messages that found the ring
// full. An empty cell means that the next number has not arrived, and the loop ends there even if
// later ones are waiting. A stored message is never empty, as it holds at least its type byte.
void Comms::DeliverHeld(std::uint32_t device)
{
    for (;;) {
        std::vector<std::uint8_t>& held = m_held[device][m_deliverNext[device] % kWindowSize];
        if (held.empty())
            return;
        if (held[0] == BT_MESSAGE_CUSTOM && IsQueueFull())
            return; // waits for room in the ring
        HandleLinkMessage(held.data(), static_cast<std::uint32_t>(held.size()), device);
        // Cleared only after the message was read from it. The cell is then free for the number
        // kWindowSize further on.
        held.clear();
        ++m_deliverNext[device];
    }
}

// The message begins at the type byte, not at the packet header, and its size bytes are known to
// be there. Messages that do not fit this end's role are ignored with true; only a full ring gives
// false.
bool Comms::HandleLinkMessage(const std::uint8_t* message, std::uint32_t size, std::uint32_t device)
{
    switch (message[0]) {
    case BT_MESSAGE_PING:
        if (!m_isServer) {
            if (device != 0)
                return true;
            // The client stores the round trip that the server measured earlier and returns the
            // body unchanged, so that the server can recognise its number.
            m_pingTime[0] = ReadU32(message + 5);
            SendMessage(message, 9, 0, false);
        } else if (ReadU32(message + 1) == m_pingCounter - 1) {
            // m_pingSendTime holds the time of the latest ping only, so the echo of an earlier one
            // would give a wrong round trip; the test on the number leaves it out.
            m_pingTime[device] = Now() - m_pingSendTime[device];
            AKLogger::Log(AKLP_MULTIPLAYER_COMM, 0, "ping %d %d \n", static_cast<int>(device),
                          static_cast<int>(m_pingTime[device]));
        }
        return true;
    case BT_MESSAGE_ACK: {
        // The first field, the peer's own next number, is only logged. The other two mean the same
        // as in the header of a reliable packet.
        const std::uint32_t base = ReadU32(message + 5);
        const std::uint32_t bits = ReadU32(message + 9);
        AKLogger::Log(AKLP_MULTIPLAYER_COMM, 0,
                      "acknowledge message : sequenceRecv: %u sequenceAck: %u remoteSequence: %u clientId: %u ack: %u\n",
                      ReadU32(message + 1), base, m_remoteSequence[device], device, bits);
        RemoveAcknowledged(device, base, bits);
        return true;
    }
    case BT_MESSAGE_REQUEST_CONNECTIONID:
    case BT_MESSAGE_REQUEST_CONNECTIONID_ONLINE:
        // Only a server hands out ids.
        if (m_isServer)
            AnswerConnectionIdRequest(device);
        return true;
    case BT_MESSAGE_ASSIGN_CONNECTIONID:
        if (!m_isServer && device == 0)
            ReceiveConnectionId(message, device);
        return true;
    // Heeded only by a client that is joining or has joined, and only from slot 0, the host.
    case BT_MESSAGE_ROOM_FULL:
    case BT_MESSAGE_CONNECTION_REFUSED:
        if (!m_isServer && device == 0 && (m_connecting || m_connected))
            HandleRefusal(message[0] == BT_MESSAGE_ROOM_FULL);
        return true;
    case BT_MESSAGE_CUSTOM:
        AKLogger::Log(AKLP_MULTIPLAYER_COMM, 0, "QueuePut data[ data + offset ] %d size %d\n", message[0],
                      static_cast<int>(size));
        return QueuePut(message, size, static_cast<std::uint8_t>(device));
    default:
        return true;
    }
}

// The incoming ring.

bool Comms::QueuePut(const std::uint8_t* bytes, std::uint32_t length, std::uint8_t device)
{
    if (IsQueueFull()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, " QueuePut : QUEUE IS FULL\n");
        return false;
    }
    // A longer message is cut to the entry's size, and the stored length is that of the part kept.
    const std::uint32_t kept = std::min(length, kQueueEntrySize);
    m_queueDevice[m_queueWrite] = device;
    if (kept)
        std::memcpy(m_queueData[m_queueWrite], bytes, kept);
    m_queueLength[m_queueWrite] = kept;
    m_queueWrite = (m_queueWrite + 1) % kQueueEntries;
    return true;
}

// Returns a pointer into the ring, not a copy, and has already moved the read index on. The bytes
// last only until QueuePut comes round to this entry, so they must be used or copied before more
// messages are received.
std::uint8_t* Comms::QueueGet(std::uint32_t* length, std::uint8_t* device)
{
    if (IsQueueEmpty())
        return nullptr;
    const std::uint32_t entry = m_queueRead;
    std::uint8_t* data = m_queueData[entry];
    if (length)
        *length = m_queueLength[entry];
    if (device)
        *device = m_queueDevice[entry];
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, " Comms::QueueGet() - data[0] = %d, data[1] = %d, len = %d\n", data[0],
                  data[1], static_cast<int>(m_queueLength[entry]));
    m_queueRead = (m_queueRead + 1) % kQueueEntries;
    return data;
}

// Null means an empty ring, or an entry that was taken out and dropped because it was no game
// message. The payload is unscrambled in place with the key of the slot it came from, so that
// device's record has to be in the table when this is called.
std::uint8_t* Comms::GetCustomMessageInQueue(std::uint32_t* length, std::uint8_t* device)
{
    std::uint32_t entryLength = 0;
    std::uint8_t from = 0;
    std::uint8_t* entry = QueueGet(&entryLength, &from);
    if (!entry)
        return nullptr;
    if (entry[0] != BT_MESSAGE_CUSTOM || entryLength < 3) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "Received a non-BT_MESSAGE_CUSTOM message!\n");
        return nullptr;
    }
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "GetCustomMessageInQueue : length : %d\n",
                  static_cast<int>(ReadU16(entry + 1)) - 3);
    std::uint8_t* payload = entry + 3;
    UnscramblePayload(payload, entryLength - 3, from);
    // The length comes from the ring's entry and not from the size in the frame, so a message that
    // QueuePut cut short is reported with the bytes it really holds.
    if (length)
        *length = entryLength - 3;
    if (device)
        *device = from;
    return payload;
}

// Queues a local message as if the device had sent it. Since GetCustomMessageInQueue unscrambles
// whatever it takes out, the payload is scrambled first, and that happens in the caller's buffer;
// only the call for all devices works on copies. With a full ring the message is lost apart from
// QueuePut's log line.
void Comms::PutCustomMessageInQueue(std::uint8_t* data, std::uint32_t length, std::uint8_t device)
{
    if (length > kQueueEntrySize - 3 || (!data && length)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "PutCustomMessageInQueue : message of %u bytes refused\n", length);
        return;
    }
    if (device == kAllDevices) {
        for (std::uint32_t slot = 0; slot < DeviceLimit(m_iDevicesCount); ++slot) {
            std::uint8_t copy[kQueueEntrySize];
            if (length)
                std::memcpy(copy, data, length);
            PutCustomMessageInQueue(copy, length, static_cast<std::uint8_t>(slot));
        }
        return;
    }
    ScramblePayload(data, length, device);
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "PutCustomMessageInQueue : length : %d\n", static_cast<int>(length));
    std::uint8_t frame[kQueueEntrySize];
    frame[0] = BT_MESSAGE_CUSTOM;
    frame[1] = static_cast<std::uint8_t>(length + 3);
    frame[2] = static_cast<std::uint8_t>((length + 3) >> 8);
    if (length)
        std::memcpy(frame + 3, data, length);
    QueuePut(frame, length + 3, device);
}

// The connection id and the scrambling key.

std::int32_t Comms::RequestConnectionId()
{
    // Meant to be called repeatedly, with -1 for an id that is not known yet. A server has the id
    // 0 at once. A client sends one request, reliably so that it need not be repeated, and gets -1
    // until ReceiveConnectionId has stored the answer.
    if (m_connectionId != -1)
        return m_connectionId;
    if (m_isServer) {
        m_connectionId = 0;
        return 0;
    }
    if (!m_connected || m_connectionIdRequested)
        return -1;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Requesting connection id to server\n");
    if (m_mode == COMMS_MODE_ONLINE) {
        std::uint8_t body[5];
        body[0] = BT_MESSAGE_REQUEST_CONNECTIONID_ONLINE;
        WriteU32(body + 1, m_onlineConnectionId);
        SendMessage(body, sizeof(body), 0, true);
    } else {
        const std::uint8_t body[1] = {BT_MESSAGE_REQUEST_CONNECTIONID};
        SendMessage(body, sizeof(body), 0, true);
    }
    m_connectionIdRequested = true;
    return -1;
}

// Each request gets new seeds, so a second one from the same device replaces its key. Only the
// seeds travel, at offsets 2 and 6 behind the type and the id, with the method at 10; both ends
// run DeriveKey on them and reach the same key.
void Comms::AnswerConnectionIdRequest(std::uint32_t device)
{
    const std::uint32_t id = GetConnectionIdOfDevice(static_cast<std::uint8_t>(device));
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Received BT_MESSAGE_REQUEST_CONNECTIONID from %i\n", static_cast<int>(id));
    // The scrambling seeds come from the system's random source: a peer
    // that could guess them would read the session.
    std::uint32_t seeds[2] = {};
    if (!brum::platform::FillRandom(seeds, sizeof(seeds))) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Comms - no scrambling seeds for client %i: not answered\n",
                      static_cast<int>(id));
        return;
    }
    const std::uint32_t seed1 = seeds[0];
    const std::uint32_t seed2 = seeds[1];
    std::uint8_t answer[11];
    answer[0] = BT_MESSAGE_ASSIGN_CONNECTIONID;
    answer[1] = static_cast<std::uint8_t>(id);
    WriteU32(answer + 2, seed1);
    WriteU32(answer + 6, seed2);
    answer[10] = static_cast<std::uint8_t>(m_scrambleMethod);
    char key[kKeyLength + 1] = {};
    DeriveKey(key, seed1, seed2);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Scrambling seeds generated for client %i\n", static_cast<int>(id));
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Scrambling method %d used for client %i\n", static_cast<int>(m_scrambleMethod),
                  static_cast<int>(id));
    if (CommsDevice* record = m_pDevices[device]) {
        record->m_key = PackKey(key, seed1, seed2);
        // Method 1 needs only the packed key. The methods that read characters of the key string
        // have numbers above 1.
        if (m_scrambleMethod > 1)
            std::memcpy(record->m_keyString, key, sizeof(key));
    }
    SendMessage(answer, sizeof(answer), static_cast<std::uint8_t>(device), true);
}

// Reads the fields from where AnswerConnectionIdRequest put them. The method is taken from the
// server along with the seeds, because both ends must scramble in the same way.
void Comms::ReceiveConnectionId(const std::uint8_t* message, std::uint32_t device)
{
    // A server hands out 1 to DEVICE_MAX (its own is 0): anything else would
    // index past the tables kept per connection.
    if (message[1] < 1 || message[1] > DEVICE_MAX) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Comms - connection id %u from the server is out of range: ignored\n",
                      static_cast<unsigned>(message[1]));
        return;
    }
    m_connectionId = message[1];
    m_scrambleMethod = message[10];
    const std::uint32_t seed1 = ReadU32(message + 2);
    const std::uint32_t seed2 = ReadU32(message + 6);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Scrambling seeds received from the server\n");
    char key[kKeyLength + 1] = {};
    DeriveKey(key, seed1, seed2);
    if (CommsDevice* record = m_pDevices[device]) {
        record->m_key = PackKey(key, seed1, seed2);
        if (m_scrambleMethod > 1)
            std::memcpy(record->m_keyString, key, sizeof(key));
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Scrambling key generated for the server\n");
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Received BT_MESSAGE_ASSIGN_CONNECTIONID: %i\n", static_cast<int>(m_connectionId));
}

// Reached by a plain refusal message and by a challenge whose flags refuse. The connection is
// given up before the application hears of it. Online, the services get the code and decide what
// follows; otherwise the error is shown and the player returns to the lobby.
void Comms::HandleRefusal(bool roomFull)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1,
                  roomFull ? "Received BT_MESSAGE_ROOM_FULL: %i\n" : "Received BT_MESSAGE_CONNECTION_REFUSED: %i\n",
                  static_cast<int>(m_connectionId));
    Disconnect(0);
    const std::int32_t code = roomFull ? 7 : 18;
    Application* application = Application::s_instance;
    if (m_mode == COMMS_MODE_ONLINE) {
        if (application)
            application->m_onlineServices.OnJoinRoomError(code);
        return;
    }
    if (application) {
        application->ShowErrorMP(code, true);
        application->m_onlineServices.ReturnToLobby();
    }
    if (roomFull) {
        // After a full room the search begins again. Servers not seen lately are removed and the
        // table is closed up first, then the client is started anew, and only then does the
        // discovery go out.
        UpdateServerDiscoveredList();
        StartClient();
        DiscoverServers();
    }
}

// Draws kKeyLength characters from a copy of the alphabet and removes each one taken: from ABCDE
// an index of 1 takes B and leaves ACDE, and the next index is taken modulo 4. The alphabet must
// have at least kKeyLength characters, or the modulus would reach 0. No terminator is written;
// callers pass an array of zeros that is one longer.
void Comms::DeriveKey(char* keyOut, std::uint32_t seed1, std::uint32_t seed2)
{
    char alphabet[kKeyAlphabetLength];
    std::memcpy(alphabet, kKeyAlphabet, kKeyAlphabetLength);
    std::size_t remaining = kKeyAlphabetLength;
    std::uint32_t r1 = seed1;
    std::uint32_t r2 = seed2;
    for (std::size_t i = 0; i < kKeyLength; ++i) {
        // One value moves right and the other left by a bit per step, and the table, looked up
        // with bits of the old value, supplies what enters at the free end. The shift by 31 keeps
        // only the lowest bit of the table's entry.
        r1 = (std::uint32_t{kDerivationTable[r1 & kLowMask]} << 31) | (r1 >> 1);
        r2 = std::uint32_t{kDerivationTable[(r2 >> 25) & kHighMask]} | (r2 << 1);
        const std::size_t index = (r1 ^ r2) % remaining;
        keyOut[i] = alphabet[index];
        std::memmove(alphabet + index, alphabet + index + 1, remaining - index - 1);
        --remaining;
    }
}

// Picks four key characters at positions given by the seeds and packs them with the first in the
// highest byte. Seeds 70 and 5 pick the positions 6, 5, 6 and 5. Positions run up to 63, so the
// string must have at least 64 readable bytes.
std::uint32_t Comms::PackKey(const char* keyString, std::uint32_t seed1, std::uint32_t seed2)
{
    const auto at = [keyString](std::uint32_t position) {
        return std::uint32_t{static_cast<std::uint8_t>(keyString[position])};
    };
    return (at(seed1 % 32) << 24) | (at(seed2 % 64) << 16) | (at(seed1 % 64) << 8) | at(seed2 % 32);
}

void Comms::ScramblePayload(std::uint8_t* payload, std::uint32_t length, std::uint8_t device) const
{
    Scramble(payload, length, device, false);
}

void Comms::UnscramblePayload(std::uint8_t* payload, std::uint32_t length, std::uint8_t device) const
{
    Scramble(payload, length, device, true);
}

// Every pass is an XOR, which undoes itself, so the way back needs the same passes in an order
// that finds each byte they depend on in the same state. Outside online mode, without a device
// record or with an unknown method, the payload stays as it is. Both ends need the same method and
// the same key.
void Comms::Scramble(std::uint8_t* payload, std::uint32_t length, std::uint8_t device, bool back) const
{
    if (m_mode != COMMS_MODE_ONLINE || device >= DEVICE_MAX || !m_pDevices[device] || length == 0)
        return;
    const CommsDevice& record = *m_pDevices[device];
    // The lowest byte of the packed key, which PackKey took from the position seed2 % 32.
    const std::uint8_t k0 = Complement(static_cast<std::uint8_t>(record.m_key));
    const auto* key = reinterpret_cast<const std::uint8_t*>(record.m_keyString);
    const auto xorFrom = [payload, length](std::uint32_t from, std::uint8_t value) {
        for (std::uint32_t i = from; i < length; ++i)
            payload[i] ^= value;
    };
    // A period of 0 (method 3 with a first byte that is a multiple of 60)
    // selects no key character: the pass is left out on both sides.
    const auto xorKeyFrom = [payload, length, key](std::uint32_t from, std::uint32_t period) {
        if (period != 0)
            for (std::uint32_t i = from; i < length; ++i)
                payload[i] ^= Complement(key[i % period]);
    };
    switch (m_scrambleMethod) {
    case 1:
        // The payload's own first byte masks the rest; it is restored first
        // on the way back.
        if (!back)
            xorFrom(1, Complement(payload[0]));
        // With the payload 01 02 and k0 of 10, all in hex, the first pass turns 02 into FC, as the
        // complement of 01 is FE, and this one gives 11 EC. On the way back this pass restores 01
        // FC, and the complement of 01 then turns FC into 02.
        xorFrom(0, k0);
        if (back)
            xorFrom(1, Complement(payload[0]));
        break;
    case 2:
        xorKeyFrom(0, kKeyCharactersUsed);
        break;
    case 3:
        if (!back)
            xorFrom(0, k0);
        // The first byte, already masked with k0, gives the period, and the pass starts at 1 so
        // that this byte stays unchanged for the way back. A first byte of 130 gives a period of
        // 10, and byte 12 then uses key character 2.
        xorKeyFrom(1, payload[0] % kKeyCharactersUsed);
        if (back)
            xorFrom(0, k0);
        break;
    default:
        break;
    }
}

// The handshake: the client says hello with its nonce, the server answers
// with its own and an HMAC under the secret, the client answers that with
// its HMAC; both then hold the session key that tags every datagram.

void Comms::DriveHandshakes()
{
    const std::uint64_t now = Now();
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot) {
        LinkAuth& link = m_link[slot];
        if (!m_bDevicesCnx[slot] || link.untagged)
            continue;
        // A server is done once the response has proved the secret. A client is not: its response
        // may have been lost, so it repeats it until the server's first tagged datagram arrives.
        const bool settled = link.state == AuthState::Authenticated && (m_isServer || link.confirmed);
        if (settled)
            continue;
        // Also keeps the subtraction below from wrapping, since RetryHandshake puts the start of
        // the next attempt at this same moment in the future.
        if (now < link.retryAt)
            continue;
        if (now - link.since > kAuthTimeoutMs) {
            if (RetryHandshake(slot, now))
                continue;
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "Comms - device %u did not authenticate in time: dropped\n", slot);
            DisconnectDevice(slot);
            continue;
        }
        if (m_isServer || slot != 0)
            continue;
        // handshakeSent lets the first message leave at once, whatever time lastHandshake holds;
        // only repeats wait for the interval.
        if (link.handshakeSent && now - link.lastHandshake < kHandshakeIntervalMs)
            continue;
        // A client that was refused sends nothing more in this attempt, as neither branch fits its
        // state.
        if (link.state == AuthState::None || link.state == AuthState::HelloSent)
            SendHello(slot);
        else if (link.state == AuthState::Authenticated)
            SendResponse(slot);
    }
}

bool Comms::RetryHandshake(std::uint32_t slot, std::uint64_t now)
{
    // Only a client with a secret tries again: the server's peers start
    // their own handshakes, and without a secret there is nothing to prove.
    LinkAuth& link = m_link[slot];
    // The first try counts as well: with kAuthAttempts at 3, attempts 0, 1 and 2 are made and no
    // further one.
    if (m_isServer || slot != 0 || !HasMatchSecret() || link.attempt + 1 >= kAuthAttempts)
        return false;
    const std::uint32_t attempt = link.attempt + 1;
    // The pause doubles: the first retry waits kAuthRetryPauseMs, the second twice and the third
    // four times as long.
    const std::uint64_t pause = kAuthRetryPauseMs << (attempt - 1);
    AKLogger::Log(AKLP_MULTIPLAYER, 2,
                  "Comms - handshake %u of %u with the server ran out of time: trying again in %llu ms\n", attempt,
                  kAuthAttempts, static_cast<unsigned long long>(pause));
    // A fresh nonce and a fresh deadline, counted from the retry.
    link = LinkAuth();
    // The reset above also cleared handshakeSent and the state, so a hello with a new nonce leaves
    // as soon as the pause is over. Only the attempt number has to be carried across.
    link.attempt = attempt;
    link.retryAt = now + pause;
    link.since = link.retryAt;
    return true;
}

// Passes the message straight to DeviceSend, since Transmit would refuse it before the link is
// open and no key exists yet to tag it with. The header stays zero. The time noted here paces the
// repeats of DriveHandshakes.
void Comms::SendHandshake(const std::uint8_t* body, std::uint32_t size, std::uint32_t device)
{
    static_assert(kTypeSizes[AUTH_RESPONSE] >= kTypeSizes[AUTH_HELLO] &&
                      kTypeSizes[AUTH_RESPONSE] >= kTypeSizes[AUTH_CHALLENGE],
                  "the response is the largest handshake message");
    std::uint8_t packet[kHeaderSize + kTypeSizes[AUTH_RESPONSE]] = {};
    std::memcpy(packet + kHeaderSize, body, size);
    m_link[device].lastHandshake = Now();
    m_link[device].handshakeSent = true;
    DeviceSend(packet, kHeaderSize + size, static_cast<std::uint8_t>(device), false);
}

// A repeated hello carries the same nonce, because the state is then no longer None. A new nonce
// would not match a challenge that is already on its way.
void Comms::SendHello(std::uint32_t device)
{
    LinkAuth& link = m_link[device];
    if (!HasMatchSecret()) {
        if (!link.handshakeSent)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Comms - no match secret configured: cannot join\n");
        // Marked as sent although nothing leaves: this keeps the log line to one, while the
        // deadline in DriveHandshakes ends the attempt.
        link.handshakeSent = true;
        link.lastHandshake = Now();
        return;
    }
    if (link.state == AuthState::None) {
        // On failure the state stays None and nothing is stamped, so the next step tries again.
        if (!brum::platform::FillRandom(link.clientNonce, kNonceSize))
            return;
        link.state = AuthState::HelloSent;
        // A new connection's first handshake: nothing is known of the
        // server's secret yet (its retries keep what the earlier ones saw).
        if (link.attempt == 0)
            m_serverHoldsAnotherSecret = false;
    }
    // Zeros after the nonce: the hello is as long as the challenge that
    // answers it.
    std::uint8_t body[kTypeSizes[AUTH_HELLO]] = {};
    static_assert(kTypeSizes[AUTH_HELLO] >= 2 + kNonceSize, "the hello holds its nonce");
    body[0] = AUTH_HELLO;
    body[1] = kAuthVersion;
    std::memcpy(body + 2, link.clientNonce, kNonceSize);
    SendHandshake(body, sizeof(body), device);
}

// Holds the type, the server's nonce, the flags and the MAC. The MAC covers both nonces and the
// flags, so a refusal cannot be made or changed without the secret. Nonce and flags come from the
// link, so a repeat is equal to the first one.
void Comms::SendChallenge(std::uint32_t device)
{
    const LinkAuth& link = m_link[device];
    brum::ChallengeResponse::Digest mac;
    if (!ComputeServerMac(link, link.flags, mac))
        return;
    std::uint8_t body[1 + kNonceSize + 1 + kMacSize];
    body[0] = AUTH_CHALLENGE;
    std::memcpy(body + 1, link.serverNonce, kNonceSize);
    body[1 + kNonceSize] = link.flags;
    std::memcpy(body + 2 + kNonceSize, mac.data(), kMacSize);
    SendHandshake(body, sizeof(body), device);
}

// The MAC is followed by both nonces, so that a server which kept nothing of the hello can check
// the response by itself in CheckStatelessResponse. HandleHandshake leaves them unread and uses
// those in its slot.
void Comms::SendResponse(std::uint32_t device)
{
    const LinkAuth& link = m_link[device];
    brum::ChallengeResponse::Digest mac;
    if (!ComputeClientMac(link, mac))
        return;
    std::uint8_t body[1 + kMacSize + 2 * kNonceSize];
    static_assert(sizeof(body) == kTypeSizes[AUTH_RESPONSE], "the response's size");
    body[0] = AUTH_RESPONSE;
    std::memcpy(body + 1, mac.data(), kMacSize);
    std::memcpy(body + 1 + kMacSize, link.clientNonce, kNonceSize);
    std::memcpy(body + 1 + kMacSize + kNonceSize, link.serverNonce, kNonceSize);
    SendHandshake(body, sizeof(body), device);
}

// A server's handshake with an address that holds no slot: the challenge's
// nonce is made from the sender, its nonce and the period, so the server
// keeps nothing until a response proves the secret. Peers that never answer
// take no slot from the ones that do.

bool Comms::MakeCookie(const void* sender, std::size_t senderSize, const std::uint8_t* clientNonce,
                       std::uint64_t period, std::uint8_t* cookie)
{
    // The key is made at the first use and then kept, because a response can be checked only with
    // the key its challenge was made with.
    if (!m_hasCookieKey) {
        if (!brum::platform::FillRandom(m_cookieKey, sizeof(m_cookieKey)))
            return false;
        m_hasCookieKey = true;
    }
    std::uint8_t periodBytes[8];
    for (int i = 0; i < 8; ++i)
        periodBytes[i] = static_cast<std::uint8_t>(period >> (8 * i));
    brum::ChallengeResponse::Digest digest;
    // The sender's bytes are hashed as they are, so the caller must pass exactly the same ones for
    // the hello and for the response.
    if (!brum::ChallengeResponse::Compute(m_cookieKey, sizeof(m_cookieKey),
                                          {{kCookieLabel, sizeof(kCookieLabel) - 1},
                                           {sender, senderSize},
                                           {clientNonce, kNonceSize},
                                           {periodBytes, sizeof(periodBytes)}},
                                          digest))
        return false;
    std::memcpy(cookie, digest.data(), kNonceSize);
    return true;
}

// Returns the number of bytes written to out, or 0 when nothing should be answered. out needs room
// for the header and a whole challenge. Flags other than the two refusals are masked off.
std::uint32_t Comms::BuildStatelessChallenge(const std::uint8_t* hello, std::uint32_t length, const void* sender,
                                             std::size_t senderSize, std::uint8_t flags, std::uint8_t* out)
{
    if (!m_isServer || !HasMatchSecret() || !hello || !out || length != kHeaderSize + kTypeSizes[AUTH_HELLO] ||
        hello[kHeaderSize] != AUTH_HELLO || hello[kHeaderSize + 1] != kAuthVersion)
        return 0;
    // A temporary that only carries the nonces and flags to ComputeServerMac. No slot is touched.
    LinkAuth link;
    std::memcpy(link.clientNonce, hello + kHeaderSize + 2, kNonceSize);
    link.flags = flags & (kAuthRoomFull | kAuthRefused);
    brum::ChallengeResponse::Digest mac;
    if (!MakeCookie(sender, senderSize, link.clientNonce, Now() / kCookiePeriodMs, link.serverNonce) ||
        !ComputeServerMac(link, link.flags, mac))
        return 0;
    // Built apart: out may be the buffer the hello is in.
    std::uint8_t packet[kHeaderSize + kTypeSizes[AUTH_CHALLENGE]] = {};
    std::uint8_t* body = packet + kHeaderSize;
    body[0] = AUTH_CHALLENGE;
    std::memcpy(body + 1, link.serverNonce, kNonceSize);
    body[1 + kNonceSize] = link.flags;
    std::memcpy(body + 2 + kNonceSize, mac.data(), kMacSize);
    std::memcpy(out, packet, sizeof(packet));
    return sizeof(packet);
}

// Only checks: no slot is taken and no session starts. The nonces are read from the response
// itself, behind its MAC, and the server's must turn out to be a cookie made for this sender
// before the MAC counts.
bool Comms::CheckStatelessResponse(const std::uint8_t* response, std::uint32_t length, const void* sender,
                                   std::size_t senderSize)
{
    if (!m_isServer || !HasMatchSecret() || !response || length != kHeaderSize + kTypeSizes[AUTH_RESPONSE] ||
        response[kHeaderSize] != AUTH_RESPONSE)
        return false;
    const std::uint8_t* mac = response + kHeaderSize + 1;
    LinkAuth link;
    std::memcpy(link.clientNonce, mac + kMacSize, kNonceSize);
    std::memcpy(link.serverNonce, mac + kMacSize + kNonceSize, kNonceSize);
    // The nonce must be one this server made for this sender lately; both
    // periods are checked, so the time taken does not tell which matched.
    const std::uint64_t period = Now() / kCookiePeriodMs;
    // A cookie made in period 41 still passes in 42 and fails in 43, so a response has between one
    // and two periods to arrive. In period 0 the same one is checked twice. The |= runs its right
    // side each time, where || would stop at the first match.
    bool fresh = false;
    for (const std::uint64_t made : {period, period > 0 ? period - 1 : period}) {
        std::uint8_t cookie[kNonceSize];
        fresh |= MakeCookie(sender, senderSize, link.clientNonce, made, cookie) &&
                 brum::ChallengeResponse::Matches(cookie, link.serverNonce, kNonceSize);
    }
    brum::ChallengeResponse::Digest expected;
    return fresh && ComputeClientMac(link, expected) &&
           brum::ChallengeResponse::Matches(expected.data(), mac, kMacSize);
}

// Puts the slot where it would be after an ordinary hello and challenge. It must follow Connected,
// which clears the link, and come before the same response goes to OnDataRecv, where the state
// Challenged lets it start the session.
void Comms::AdoptStatelessChallenge(std::uint32_t slot, const std::uint8_t* response)
{
    if (slot >= DEVICE_MAX || !response)
        return;
    LinkAuth& link = m_link[slot];
    const std::uint8_t* nonces = response + kHeaderSize + 1 + kMacSize;
    std::memcpy(link.clientNonce, nonces, kNonceSize);
    std::memcpy(link.serverNonce, nonces + kNonceSize, kNonceSize);
    link.flags = 0;
    link.state = AuthState::Challenged;
}

// Holds this end's next number, the highest one received and the bits. It is unreliable, so
// acknowledgements are not acknowledged in turn. A lost one is made good by the next, which
// repeats the latest numbers.
void Comms::TransmitAck(std::uint32_t device)
{
    std::uint8_t packet[kHeaderSize + 13] = {};
    packet[kHeaderSize] = BT_MESSAGE_ACK;
    WriteU32(packet + kHeaderSize + 1, m_localSequence[device]);
    WriteU32(packet + kHeaderSize + 5, m_remoteSequence[device]);
    WriteU32(packet + kHeaderSize + 9, BuildAckBits(device));
    Transmit(packet, sizeof(packet), static_cast<std::uint8_t>(device), false);
}

// Both MACs and the session key are computed from the same secret and nonces, each under its own
// label, so that a value made for one purpose does not pass for another. The flags are a separate
// argument because the client checks those it has received before any of them reach its link.
bool Comms::ComputeServerMac(const LinkAuth& link, std::uint8_t flags, brum::ChallengeResponse::Digest& mac) const
{
    return brum::ChallengeResponse::Compute(m_secret.data(), m_secret.size(),
                                            {{kServerLabel, sizeof(kServerLabel) - 1},
                                             {link.clientNonce, kNonceSize},
                                             {link.serverNonce, kNonceSize},
                                             {&flags, 1}},
                                            mac);
}

bool Comms::ComputeClientMac(const LinkAuth& link, brum::ChallengeResponse::Digest& mac) const
{
    return brum::ChallengeResponse::Compute(m_secret.data(), m_secret.size(),
                                            {{kClientLabel, sizeof(kClientLabel) - 1},
                                             {link.clientNonce, kNonceSize},
                                             {link.serverNonce, kNonceSize}},
                                            mac);
}

// The key depends on both nonces, so each handshake gives a new one, and only that allows the
// counters to begin again at 0. When a step fails, the state stays as it was and the link does not
// open.
bool Comms::StartSession(LinkAuth& link)
{
    if (!brum::ChallengeResponse::Compute(m_secret.data(), m_secret.size(),
                                          {{kSessionLabel, sizeof(kSessionLabel) - 1},
                                           {link.clientNonce, kNonceSize},
                                           {link.serverNonce, kNonceSize}},
                                          link.sessionKey) ||
        !link.tag.SetKey(link.sessionKey.data(), link.sessionKey.size()))
        return false;
    // Set only once the tag key is in place, because LinkOpen lets datagrams through from here on.
    link.state = AuthState::Authenticated;
    link.sendCounter = 0;
    link.receivedAny = false;
    link.hasUnreliable = false;
    return true;
}

// Needs at least a header and a type byte, which OnDataRecv has checked. A slot that is not
// connected or is untagged, or an end without a secret, ignores the message without counting it.
// Messages that fail later go to DropUnchecked and leave the connection alone; only the deadline
// or a refusal with a matching MAC ends it.
void Comms::HandleHandshake(const std::uint8_t* data, std::uint32_t length, std::uint32_t device)
{
    const std::uint8_t type = data[kHeaderSize];
    if (!m_bDevicesCnx[device] || !HasMatchSecret() || m_link[device].untagged)
        return;
    // A handshake datagram holds one handshake message and nothing else, and
    // goes the one way its type goes: anything else that looks like one is a
    // damaged datagram (a flipped type byte), dropped and counted as such.
    const bool towardsServer = type != AUTH_CHALLENGE;
    if (length != kHeaderSize + kTypeSizes[type] || towardsServer != m_isServer) {
        DropUnchecked(device);
        return;
    }
    LinkAuth& link = m_link[device];
    const std::uint8_t* body = data + kHeaderSize + 1;
    if (type == AUTH_HELLO) {
        if (body[0] != kAuthVersion) {
            DropUnchecked(device);
            return;
        }
        // A late copy once the peer has proved itself: dropped like any
        // datagram that is of no use.
        if (link.state == AuthState::Authenticated) {
            DropUnchecked(device);
            return;
        }
        const bool answered = link.state == AuthState::Challenged || link.state == AuthState::Refused;
        const bool repeated = answered && std::memcmp(link.clientNonce, body + 1, kNonceSize) == 0;
        // While a challenge is out, a hello with another nonce (a damaged
        // or forged copy) would replace the one the peer answers: dropped.
        if (answered && !repeated) {
            DropUnchecked(device);
            return;
        }
        // The same nonce again means that the challenge was probably lost, so the old one is
        // repeated. With a new server nonce, a response to the first copy would no longer match.
        if (!repeated) {
            std::memcpy(link.clientNonce, body + 1, kNonceSize);
            if (!brum::platform::FillRandom(link.serverNonce, kNonceSize))
                return;
            // A refused peer still gets a challenge, which tells it the reason under a MAC. The
            // state Refused then drops any response it sends.
            link.flags = GetAdmissionFlags(device) & (kAuthRoomFull | kAuthRefused);
            link.state = link.flags ? AuthState::Refused : AuthState::Challenged;
        }
        SendChallenge(device);
        return;
    }
    if (type == AUTH_CHALLENGE) {
        if (device != 0 || link.state != AuthState::HelloSent) {
            DropUnchecked(device);
            return;
        }
        // The check works on a copy, so a challenge that fails it leaves nonce and state
        // untouched, and the right one can still be accepted afterwards.
        LinkAuth answered = link;
        std::memcpy(answered.serverNonce, body, kNonceSize);
        const std::uint8_t flags = body[kNonceSize];
        brum::ChallengeResponse::Digest expected;
        // A challenge that does not check may be anyone's (or a damaged
        // copy): dropped like any unchecked datagram. The hello goes on
        // until the deadline ends the attempt.
        if (!ComputeServerMac(answered, flags, expected) ||
            !brum::ChallengeResponse::Matches(expected.data(), body + kNonceSize + 1, kMacSize)) {
            m_serverHoldsAnotherSecret = true;
            DropUnchecked(device);
            return;
        }
        // The flags are acted on only now that the MAC, which covers them, has matched.
        if (flags & (kAuthRoomFull | kAuthRefused)) {
            link.state = AuthState::Refused;
            HandleRefusal((flags & kAuthRoomFull) != 0);
            return;
        }
        std::memcpy(link.serverNonce, body, kNonceSize);
        if (!StartSession(link))
            return;
        // What did not check was a stray copy after all.
        m_serverHoldsAnotherSecret = false;
        link.confirmed = false;
        SendResponse(device);
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms - authenticated the server\n");
        return;
    }
    // AUTH_RESPONSE
    if (link.state != AuthState::Challenged && link.state != AuthState::Authenticated) {
        DropUnchecked(device);
        return;
    }
    brum::ChallengeResponse::Digest expected;
    // Likewise a response that does not check; a peer that never proves
    // the secret is dropped at its deadline.
    if (!ComputeClientMac(link, expected) || !brum::ChallengeResponse::Matches(expected.data(), body, kMacSize)) {
        DropUnchecked(device);
        return;
    }
    // A repeated response means that the client has not seen the acknowledgement below, so only
    // that is sent again. Starting the session a second time would set the send counter back to 0
    // under the same key, and the client would drop the datagrams as replays.
    if (link.state != AuthState::Authenticated) {
        if (!StartSession(link))
            return;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms - device %u authenticated\n", device);
    }
    // The first tagged datagram tells the client that the server holds the
    // session: an acknowledgement of whatever it has received so far.
    TransmitAck(device);
}

// Identity and the device table.

std::uint32_t Comms::GetConnectionIdOfDevice(std::uint8_t slot) const { return m_isServer ? slot + 1u : 0u; }

// On a server the inverse of GetConnectionIdOfDevice: id 3 is slot 2. The server's own id 0 wraps
// to 0xFFFFFFFF, which a test against DEVICE_MAX rejects. A client has only its host, in slot 0.
std::uint32_t Comms::GetDeviceOfConnectionId(std::uint32_t id) const { return m_isServer ? id - 1u : 0u; }

bool Comms::IsDeviceConnected(std::uint32_t slot) const
{
    return slot < DeviceLimit(m_iDevicesCount) && m_bDevicesCnx[slot];
}

// Counts the records themselves. m_iDevicesCount is something else, one past the highest slot in
// use: with records in slots 0 and 3 it is 4, while this gives 2.
std::uint32_t Comms::CountDevices() const
{
    return static_cast<std::uint32_t>(std::count_if(std::begin(m_pDevices), std::end(m_pDevices),
                                                    [](const CommsDevice* d) { return d != nullptr; }));
}

CommsDevice* Comms::GetDevice(std::uint32_t slot) const
{
    return slot < DeviceLimit(m_iDevicesCount) ? m_pDevices[slot] : nullptr;
}

// Swaps the two records only. Connection flags, sequence numbers and link state stay with their
// slots, so it suits slots without a running link.
void Comms::MoveDeviceToFront(std::uint32_t slot)
{
    if (slot > 0 && slot < DEVICE_MAX)
        std::swap(m_pDevices[slot], m_pDevices[0]);
}

// The array is zeroed and the copy stops one byte short, so the text is terminated even when a
// longer address is cut. Null leaves it empty, which also turns off the search that update makes
// by itself.
void Comms::SetServerAddress(const char* address)
{
    std::memset(m_serverAddress, 0, sizeof(m_serverAddress));
    if (address)
        std::strncpy(m_serverAddress, address, sizeof(m_serverAddress) - 1);
}

// Counted from the flags and not taken from m_iDevicesConnected, which ClearDeviceConnection
// leaves unchanged.
std::uint32_t Comms::GetConnectedDevicesCount() const
{
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < DeviceLimit(m_iDevicesCount); ++slot)
        count += m_bDevicesCnx[slot] ? 1 : 0;
    return count;
}

// Goes on from where the last call stopped and skips empty slots. m_iterator has to be set back
// before a new walk; this method only moves it forward.
CommsDevice* Comms::GetNextDevice()
{
    while (m_iterator < DeviceLimit(m_iDevicesCount)) {
        if (CommsDevice* device = m_pDevices[m_iterator++])
            return device;
    }
    return nullptr;
}

// Runs over the whole table and not up to m_iDevicesCount, because RemoveDevice can lower that
// count during the loop.
void Comms::RemoveUnconnectedDevices()
{
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot)
        if (!m_bDevicesCnx[slot])
            RemoveDevice(slot);
}

CommsDevice* Comms::GetDeviceByID(std::int32_t id) const
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "call GetDeviceByID: idx: SEARCH: %d\n", id);
    for (std::uint32_t slot = 0; slot < DeviceLimit(m_iDevicesCount); ++slot) {
        const CommsDevice* device = m_pDevices[slot];
        if (!device)
            continue;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "testing elem %d against; BTid: %d\n", static_cast<int>(slot), device->m_id);
        if (device->m_id == id)
            return m_pDevices[slot];
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "GetDeviceByID failed\n");
    return nullptr;
}

// Starts the slot's link but leaves its sequence numbers and lists alone; ResetSlot clears those
// when the former device is removed. Call it once for each connection, as m_iDevicesConnected goes
// up every time.
void Comms::Connected(std::uint32_t slot)
{
    if (slot >= DEVICE_MAX)
        return;
    m_bDevicesCnx[slot] = true;
    ++m_iDevicesConnected;
    m_connected = true;
    m_connecting = false;
    // Every connection starts its proof of the match secret afresh.
    const bool untagged = m_link[slot].untagged;
    m_link[slot] = LinkAuth();
    m_link[slot].untagged = untagged;
    // The handshake's deadline in DriveHandshakes is counted from here.
    m_link[slot].since = Now();
    AKLogger::Log(AKLP_MULTIPLAYER, 1,
                  "Comms::Connected iDeviceID = %d, m_isServer = %d, m_iDevicesConnected = %d, m_bDevicesCnx[%i] = true\n",
                  static_cast<int>(slot), m_isServer ? 1 : 0, static_cast<int>(m_iDevicesConnected),
                  static_cast<int>(slot));
}

// Leaves the device's record and its queues in place; RemoveDevice clears them. m_connected falls
// only when no slot is connected any more, so a server stays connected while one client remains.
void Comms::Disconnect(std::uint32_t device)
{
    if (device < DEVICE_MAX)
        m_bDevicesCnx[device] = false;
    if (m_iDevicesConnected > 0)
        --m_iDevicesConnected;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms::Disconnect - iDeviceID %i - m_iDevicesConnected is now : %i\n",
                  static_cast<int>(device), static_cast<int>(m_iDevicesConnected));
    if (std::none_of(std::begin(m_bDevicesCnx), std::end(m_bDevicesCnx), [](bool connected) { return connected; }))
        m_connected = false;
}

void Comms::ClearDeviceConnection(std::uint32_t device)
{
    if (device < DEVICE_MAX)
        m_bDevicesCnx[device] = false;
}

void Comms::DisconnectDevice(std::uint32_t slot)
{
    ClearDeviceConnection(slot);
    RemoveDevice(slot);
    // On a client slot 0 is the host, so losing it ends the whole session. The error is stored
    // before Disconnect runs.
    if (!m_isServer && slot == 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms::DisconnectDevice host disconnected\n");
        m_error = HOST_DISCONNECTED;
        Disconnect(0);
    }
}

// On true the table owns the device and deletes it later; on false it still belongs to the caller.
// A slot of -1 asks for the place after the highest one in use. With matchByName, a record of the
// same name either refuses the new one or, with replace, gives up its slot to it, whatever slot
// was asked for.
bool Comms::AddDevice(CommsDevice* device, std::int32_t slot, bool replace, bool matchByName)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms::AddDevice - state 0 - iDeviceID %i\n", static_cast<int>(slot));
    if (!device)
        return false;
    if (matchByName && device->m_name[0] != '\0') {
        AKLogger::Log(AKLP_MULTIPLAYER, 0, "Comms::AddDevice - state 1\n");
        for (std::uint32_t i = 0; i < DEVICE_MAX; ++i) {
            if (!m_pDevices[i] || std::strncmp(m_pDevices[i]->m_name, device->m_name, sizeof(device->m_name)) != 0)
                continue;
            if (!replace)
                return false;
            RemoveDevice(i);
            AKLogger::Log(AKLP_MULTIPLAYER, 0, "Comms::AddDevice - state 2\n");
            slot = static_cast<std::int32_t>(i);
            break;
        }
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 0, "Comms::AddDevice - state 2\n");
    if (slot == -1) {
        // This choice of slot leaves the last one free: if DEVICE_MAX were 8, a count of 6 would
        // still give slot 6 and a count of 7 would be refused. The last slot can only be had by
        // asking for it.
        if (m_iDevicesCount > DEVICE_MAX - 2) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1,
                          "Comms::AddDevice - Unable to add device because m_iDevicesCount (%i) >= DEVICE_MAX - 1 (%i)\n",
                          static_cast<int>(m_iDevicesCount), static_cast<int>(DEVICE_MAX - 1));
            return false;
        }
        slot = static_cast<std::int32_t>(m_iDevicesCount);
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms::AddDevice - New iDeviceID %i\n", static_cast<int>(slot));
    }
    // A request for a taken or impossible slot fails alone: the peers
    // already in the table stay.
    if (slot < 0 || static_cast<std::uint32_t>(slot) >= DEVICE_MAX || m_pDevices[slot]) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "Comms::AddDevice - slot %i is not free: device refused\n",
                      static_cast<int>(slot));
        return false;
    }
    m_pDevices[slot] = device;
    // The count is one past the highest slot in use, not the number of devices: slot 4 in an empty
    // table makes it 5.
    if (static_cast<std::uint32_t>(slot) >= m_iDevicesCount)
        m_iDevicesCount = static_cast<std::uint32_t>(slot) + 1;
    return true;
}

// The next peer in this slot begins at sequence 0, so a value left over from the last one would
// make its packets look like duplicates or fall outside the window. Any new array kept per slot
// belongs here too. The slot is not checked; the caller has to.
void Comms::ResetSlot(std::uint32_t slot)
{
    m_receivedSequences[slot].clear();
    m_receiveWindow[slot] = 0;
    m_receiveBase[slot] = 0;
    m_sentPackets[slot].clear();
    m_batchLength[slot] = 0;
    m_batchReliable[slot] = false;
    m_lastReceiveTime[slot] = 0;
    m_remoteSequence[slot] = 0;
    m_localSequence[slot] = 0;
    m_pingTime[slot] = 0;
    m_pingSendTime[slot] = 0;
    m_deliverNext[slot] = 0;
    for (std::vector<std::uint8_t>& held : m_held[slot])
        held.clear();
    m_link[slot].sessionKey.fill(0);
    m_link[slot] = LinkAuth();
}

// Deletes the record and resets the slot's link state with it. A slot without a record is not
// reset, but the count is brought up to date all the same.
void Comms::RemoveDevice(std::uint32_t slot)
{
    if (slot >= DEVICE_MAX)
        return;
    if (m_pDevices[slot]) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, " Comms::RemoveDevice()... deviceId = %d\n", static_cast<int>(slot));
        delete m_pDevices[slot];
        m_pDevices[slot] = nullptr;
        ResetSlot(slot);
    }
    // Passes over every empty slot at the end: with devices in 0 and 3 the count is 4, and
    // removing 3 brings it down to 1. Holes before the last device stay.
    while (m_iDevicesCount > 0 && !m_pDevices[m_iDevicesCount - 1]) {
        --m_iDevicesCount;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms::RemoveDevice - m_iDevicesCount : %i\n", static_cast<int>(m_iDevicesCount));
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, " ... Comms::RemoveDevice()\n");
}

void Comms::ClearDevicesList()
{
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot)
        RemoveDevice(slot);
    m_iDevicesCount = 0;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms::ClearDevicesList - m_iDevicesCount : %i\n", static_cast<int>(m_iDevicesCount));
}

// Moves the records down in their order: devices in 0, 2 and 3 end up in 0, 1 and 2, and the count
// becomes 3. Only the pointers move, while the state kept per slot does not, so the table must not
// hold running links behind a hole.
void Comms::RemoveHolesInDevicesList()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 0, "Comms::RemoveHolesInDevicesList - numHolesFound : 0 -  m_iDevicesCount : 0\n");
    std::uint32_t holes = 0;
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot) {
        if (!m_pDevices[slot]) {
            ++holes;
            AKLogger::Log(AKLP_MULTIPLAYER, 0,
                          "Comms::RemoveHolesInDevicesList - Device %i is a hole - numHolesFound : %i - m_iDevicesCount : %i\n",
                          static_cast<int>(slot), static_cast<int>(holes), static_cast<int>(count));
            continue;
        }
        // Before the first hole, count equals slot and the record is already in place. Moving it
        // onto itself and then clearing the old place would lose it.
        if (holes > 0) {
            m_pDevices[count] = m_pDevices[slot];
            m_pDevices[slot] = nullptr;
            AKLogger::Log(AKLP_MULTIPLAYER, 0,
                          "Comms::RemoveHolesInDevicesList - Device %i not null, we close the hole %i - numHolesFound : "
                          "%i - m_iDevicesCount : %i\n",
                          static_cast<int>(slot), static_cast<int>(count), static_cast<int>(holes),
                          static_cast<int>(count + 1));
        } else {
            AKLogger::Log(AKLP_MULTIPLAYER, 0,
                          "Comms::RemoveHolesInDevicesList - Device %i not null, no hole found for the moment - "
                          "numHolesFound : %i - m_iDevicesCount : %i\n",
                          static_cast<int>(slot), static_cast<int>(holes), static_cast<int>(count + 1));
        }
        ++count;
    }
    m_iDevicesCount = count;
}

// Removes the servers that have not been marked in m_seen since the last call, then closes the
// gaps they leave. A server has to be seen again before the next call to stay.
void Comms::UpdateServerDiscoveredList()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 0, "Comms::UpdateServerDiscoveredList\n");
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot)
        if (m_pDevices[slot] && !m_seen[slot])
            RemoveDevice(slot);
    // Cleared before the holes are closed: the marks belong to slots, and after the move they
    // would stand for other records.
    std::fill(std::begin(m_seen), std::end(m_seen), false);
    RemoveHolesInDevicesList();
}
