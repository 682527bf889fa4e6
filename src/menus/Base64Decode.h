#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Standard Base64 with "=" padding (RFC 4648) decoded for a picture source
// of the avatar manager, over the web library's decoder. Only well-formed
// text is taken: its length a multiple of four, every character of the
// alphabet, and at most two "=" at the very end. Anything else (and a null
// text) is refused with one log line: false and an empty output. An empty
// text decodes to no bytes.
bool Base64Decode(const char* text, std::size_t length, std::vector<std::uint8_t>& out);
