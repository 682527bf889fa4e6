#pragma once

#include <cstdint>

// Decoders of the two compressed layouts of a data file, from the whole
// stored entry to a new CustomAlloc block (at least one byte, so that an empty
// file still has a block).
//
// zlib layout: uncompressed size U (u32), a reserved u32, then a zlib stream
// without its two header bytes (the deflate data and its Adler-32).
// LZMA layout: an 8-byte uncompressed size, then raw LZMA data (lc 3, lp 0,
// pb 2, 8 MiB dictionary).
//
// Both refuse a size U above the content limit or above what the stored bytes
// could expand to, and answer false with a level-3 log line on any damage;
// the output is then null.
namespace compressedentry {

// What deflate can expand to at most, per stored byte.
constexpr std::uint64_t kMaxExpansion = 1032;

bool Inflate(const std::uint8_t* entry, std::uint32_t size, std::uint8_t** out, std::uint32_t* outSize);
bool DecodeLzma(const std::uint8_t* entry, std::uint32_t size, std::uint8_t** out, std::uint32_t* outSize);

} // namespace compressedentry
