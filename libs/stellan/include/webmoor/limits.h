#pragma once

#include <cstdint>

// Bounds on data that arrives from outside. Readers of outside data keep their
// limits here, so that they can be found and compared in one place.
namespace webmoor {

// Largest response body a connection keeps in memory (downloads to a file are
// staged in memory as well); a per-connection setting starts from it.
constexpr std::uint32_t kMaxResponseBodyBytes = 64u * 1024u * 1024u;
// Largest total of header bytes kept for one response.
constexpr std::uint32_t kMaxResponseHeaderBytes = 1024u * 1024u;

} // namespace webmoor

namespace webmoor {

// Server-sent event streams: the longest line, the most fields of one event
// and the most events waiting to be taken. Beyond any of them the transfer ends
// as a write error.
constexpr std::uint32_t kMaxEventLineBytes = 64u * 1024u;
constexpr std::uint32_t kMaxPendingEventFields = 1024;
constexpr std::uint32_t kMaxQueuedEvents = 4096;

} // namespace webmoor

namespace webmoor {

// Lobby rooms: the most member slots a room keeps for what a server describes.
constexpr std::uint32_t kMaxRoomMembers = 1024;
// Room searches: the most rooms read from one matchmaker answer.
constexpr std::uint32_t kMaxSearchRooms = 1024;

} // namespace webmoor

namespace webmoor {

// Lobby and game-controller links: the longest message a link keeps, and the
// most bytes one link reads in one update, so that a flooding server neither
// exhausts memory nor holds the frame.
constexpr std::uint32_t kMaxLinkMessageBytes = 1024u * 1024u;
constexpr std::uint32_t kMaxLinkReadBytesPerUpdate = 256u * 1024u;

} // namespace webmoor
