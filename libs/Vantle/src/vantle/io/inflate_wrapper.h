#pragma once

#include <cstdint>

namespace vantle {

class Stream;

// Inflates the zlib data that fills the rest of the stream's current tag into
// buffer (size bytes). It stops at the end of the zlib stream, when the buffer
// is full, when the tag's bytes run out, or on the first zlib error, logging
// once for anything but a clean end; the buffer keeps what was produced.
// Answers the bytes produced.
std::int32_t inflate_wrapper(Stream* in, void* buffer, std::int32_t size);

// The most bytes that compressedBytes of zlib data can inflate to (deflate
// never packs more than about 1032 bytes into one), so that a size read from
// a tag can be refused before anything is allocated for it.
std::int64_t maxInflatedSize(std::int64_t compressedBytes);

} // namespace vantle
