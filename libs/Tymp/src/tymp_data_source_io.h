#pragma once

#include "tymp_records.h"

#include <cstdint>

namespace tymp {
class DecoderInterface;
class StreamInterface;

// Reading steps shared by the loads and conversions of data sources. Each opens
// its own cursors and gives them back before it returns.

// Opens a stream cursor and a decoding cursor to read the sound's format.
// False when either cursor does not open.
bool ReadTrackParams(StreamInterface* stream, DecoderInterface* decoder, TrackParams* format);

// Bytes of the whole decoded sound, computed in 64 bits; -1 for a format that
// describes no whole frame (no channels, samples below 8 bits, negative fields)
// or a size beyond 64 bits.
std::int64_t DecodedSize(const TrackParams& format);

// A block from TympAlloc holding a stream's bytes or a sound's samples.
struct MemoryImage {
    void* bytes = nullptr;
    std::int32_t size = 0;
    TrackParams format; // of the decoded samples
};

// Copies the whole stream into a new block (tag names the allocating step).
// False, with nothing allocated, for an empty stream, a failed allocation or
// a short read.
bool ReadStreamToMemory(StreamInterface* stream, const char* tag, MemoryImage* image);

// Decodes the whole sound into a new block. The decoded size must be at least
// one frame and at most limit bytes. The block holds only the whole frames that
// were decoded, and the format's frame count says how many.
bool DecodeToMemory(StreamInterface* stream, DecoderInterface* decoder, std::int64_t limit, bool rewind,
                    const char* tag, MemoryImage* image);
}
