#pragma once

#include <cstddef>
#include <cstdint>

// The wire constants of the multiplayer link: packet header, link message
// types and their sizes, the authentication handshake and the datagram
// trailer, and the fixed tables of the payload scrambling. Everything on the
// wire is little-endian.
namespace linkwire {

// Little-endian integers of the wire.
inline std::uint32_t ReadU32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

inline std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline void WriteU32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

constexpr std::uint32_t kHeaderSize = 13;
constexpr std::uint32_t kWindowSize = 32;
constexpr std::uint32_t kReceivedMemory = 32;
constexpr std::uint64_t kResendIntervalMs = 500;
constexpr std::uint64_t kAckIntervalMs = 200;
constexpr std::uint64_t kDiscoverIntervalMs = 250;
// A reliable packet record: header and link message.
constexpr std::uint32_t kPacketCapacity = 1023;
constexpr std::uint32_t kMaxReliablePayload = kPacketCapacity - kHeaderSize - 3;
constexpr std::uint32_t kMaxPayload = 1024;
// Records a silent device may leave unacknowledged before it is dropped.
constexpr std::uint32_t kMaxUnsentRecords = 512;

enum Type : std::uint8_t
{
    BT_MESSAGE_PING = 1,
    BT_MESSAGE_ACK = 2,
    BT_MESSAGE_REQUEST_CONNECTIONID = 3,
    BT_MESSAGE_REQUEST_CONNECTIONID_ONLINE = 4,
    BT_MESSAGE_ASSIGN_CONNECTIONID = 5,
    BT_MESSAGE_ROOM_FULL = 6,
    BT_MESSAGE_CONNECTION_REFUSED = 7,
    BT_MESSAGE_START_GAME = 8,
    BT_MESSAGE_CUSTOM = 9,
    // The handshake that proves both sides know the match secret; these
    // travel untagged, before a session key exists.
    AUTH_HELLO = 10,
    AUTH_CHALLENGE = 11,
    AUTH_RESPONSE = 12,
};
constexpr std::uint8_t kHighestType = AUTH_RESPONSE;

// The size of each link message from its type byte on; 0 for the custom
// message, whose size is in its frame. The response carries the two nonces
// after its HMAC, so that a server can check it without having kept
// anything for the peer. The hello is padded to the challenge's size, so that
// no answer to a stranger is larger than what asked for it.
constexpr std::uint32_t kTypeSizes[kHighestType + 1] = {0, 9, 13, 1, 5, 11, 1, 1, 1, 0, 50, 50, 65};

inline bool IsHandshakeType(std::uint8_t type) { return type >= AUTH_HELLO && type <= AUTH_RESPONSE; }

constexpr std::uint8_t kAuthVersion = 1;
constexpr std::size_t kNonceSize = 16;
constexpr std::size_t kMacSize = 32;
// Challenge flags.
constexpr std::uint8_t kAuthRoomFull = 1;
constexpr std::uint8_t kAuthRefused = 2;
// A connected peer that has not authenticated in this time is dropped.
constexpr std::uint64_t kAuthTimeoutMs = 3000;
constexpr std::uint64_t kHandshakeIntervalMs = 250;
// A client whose handshake ran out of time starts a fresh one after a pause
// that doubles each time, and gives up after this many handshakes.
constexpr std::uint32_t kAuthAttempts = 3;
constexpr std::uint64_t kAuthRetryPauseMs = 500;
// A server answers a hello from an unknown address without keeping
// anything: its nonce is an HMAC of the sender, the client's nonce and the
// current period under a key of its own, and is good for this period and
// the next one.
constexpr std::uint64_t kCookiePeriodMs = kAuthTimeoutMs;
constexpr std::size_t kCookieKeySize = 32;
constexpr char kCookieLabel[] = "cookie";
// The labels the handshake's HMACs are computed over.
constexpr char kServerLabel[] = "server";
constexpr char kClientLabel[] = "client";
constexpr char kSessionLabel[] = "session";
// The trailer of every datagram of an authenticated link:
// [u32 datagram counter][first 16 bytes of the tag].
constexpr std::uint32_t kTagSize = 16;
constexpr std::uint32_t kTrailerSize = 4 + kTagSize;
// The direction byte the tag covers: who sent the datagram.
constexpr std::uint8_t kFromServer = 'S';
constexpr std::uint8_t kFromClient = 'C';
// A datagram that packs several packets stays within this many bytes, its
// trailer included, so that it crosses a common network path unfragmented;
// a packet that does not fit beside others travels alone.
constexpr std::uint32_t kBatchDatagramSize = 1400;
// Datagram counters remembered behind the newest one, for reordered arrivals.
constexpr std::uint32_t kReplayWindow = 64;

// Payload scrambling: fixed protocol constants, the same on every device.
// They hide nothing from anyone who reads this table.
constexpr std::size_t kKeyLength = 64;
constexpr std::size_t kKeyCharactersUsed = 60;
constexpr std::uint8_t kLowMask = 0xFF;
constexpr std::uint8_t kHighMask = 0x7F;
constexpr char kKeyAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~";
constexpr std::size_t kKeyAlphabetLength = sizeof(kKeyAlphabet) - 1;
static_assert(kKeyAlphabetLength == 66, "the alphabet has 66 characters");
constexpr std::uint8_t kDerivationTable[256] = {
    0x17, 0x8E, 0xD0, 0xA0, 0x81, 0xE3, 0x57, 0xF5, 0x9A, 0xB6, 0x53, 0x45, 0x6C, 0x2F, 0x8F, 0x80,
    0x22, 0x59, 0xA3, 0x33, 0x56, 0x0C, 0x7B, 0x8B, 0xB5, 0x03, 0xF9, 0xBC, 0xFD, 0x84, 0xA8, 0xBA,
    0x0B, 0xEE, 0x86, 0x31, 0x0F, 0x27, 0xC8, 0x51, 0x15, 0x18, 0x35, 0xBD, 0x37, 0x6D, 0x5E, 0x60,
    0x07, 0xF3, 0x21, 0xE4, 0xC4, 0xB0, 0x01, 0xC2, 0x64, 0xAE, 0xB7, 0xC3, 0x7E, 0x2E, 0xCD, 0xFA,
    0x1C, 0x7A, 0x5D, 0x87, 0x67, 0x1E, 0xEB, 0x97, 0x99, 0x41, 0x95, 0x2C, 0xDA, 0x73, 0x58, 0x11,
    0x06, 0xA6, 0x46, 0x1B, 0xE5, 0xCC, 0x74, 0x88, 0x1A, 0x72, 0xB9, 0xD1, 0x00, 0x30, 0x08, 0x16,
    0x76, 0x36, 0xA2, 0x28, 0xA4, 0x96, 0x8C, 0x7D, 0x9B, 0x5B, 0xCA, 0xDB, 0x92, 0xF7, 0x62, 0xBE,
    0x4F, 0x29, 0x04, 0x10, 0x3A, 0x2B, 0xA9, 0xE7, 0x1F, 0x20, 0xD2, 0x43, 0xE8, 0x8A, 0xAA, 0xF1,
    0x70, 0xE0, 0x66, 0x44, 0x5A, 0x79, 0x63, 0x68, 0xEF, 0x39, 0x8D, 0x0D, 0xF2, 0x4D, 0x83, 0xC5,
    0xC0, 0xD9, 0xDD, 0xB1, 0x94, 0xF0, 0xE1, 0x77, 0x54, 0xED, 0xFB, 0x47, 0xCE, 0x25, 0x0E, 0xB4,
    0xD4, 0x5F, 0x2D, 0x19, 0xAC, 0x6A, 0xD8, 0x6B, 0x71, 0x2A, 0xD7, 0xDF, 0x89, 0x3B, 0x3E, 0xE2,
    0x49, 0x48, 0x3F, 0x55, 0xDE, 0x4C, 0x9F, 0xFE, 0x9D, 0x61, 0xE9, 0xC9, 0xEA, 0x13, 0x93, 0x12,
    0xFF, 0xA7, 0xCB, 0xC7, 0x09, 0x6E, 0xA1, 0x1D, 0xB2, 0x38, 0xDC, 0xD6, 0x23, 0x4A, 0xB3, 0x5C,
    0xB8, 0x7C, 0x4B, 0x4E, 0xD5, 0x14, 0x42, 0x85, 0xF6, 0x6F, 0x50, 0x98, 0x26, 0x0A, 0x24, 0xEC,
    0x40, 0x75, 0xF8, 0xC6, 0xAB, 0xFC, 0x32, 0x90, 0xA5, 0x34, 0x78, 0xCF, 0x91, 0x9C, 0x05, 0x52,
    0xAD, 0xAF, 0xC1, 0xF4, 0x02, 0xD3, 0x3D, 0xBF, 0x65, 0x3C, 0xBB, 0x69, 0x9E, 0x82, 0xE6, 0x7F,
};

} // namespace linkwire
