#pragma once

#include <cstdint>

// The input of fuzz_bitstream: a count n, then n operations of two bytes
// (kind, argument), then the bytes that the operations read.
namespace vantle_fuzz {

enum BitstreamOp : std::uint8_t {
    kReadUInt,     // width: argument % 40
    kReadSInt,     // width: argument % 40
    kReadU8,
    kReadU16,
    kReadU32,
    kReadFixed,
    kReadFloat16,
    kReadDouble,
    kReadEncodedU32,
    kReadString,
    kReadCountedString,   // a u8 count in the data
    kReadStringOfLength,  // count: argument
    kOpenTag,
    kCloseTag,
    kSetPosition,         // position: argument
    kSetEndPosition,      // position: argument * 8
    kOpCount
};

} // namespace vantle_fuzz
