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
