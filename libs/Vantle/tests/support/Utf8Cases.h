/*
 * Holds a table of UTF-8 byte strings with the codes and the stop offset a decoder must give for
 * them, built on first use and shared by reference.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace vantle_test {

// Byte sequences and what decoding them one character at a time gives: the
// codes before the first 0 and the offset at which decoding stops.
struct Utf8DecodeCase
{
    const char* name;
    // Ends at the literal's own zero, which the truncated case uses as the zero inside its
    // sequence.
    const char* bytes;
    // A malformed sequence counts as one 0xFFFD: the three bytes E0 9F BF give a single code.
    std::vector<std::uint32_t> codes;
    // The offset of the terminating zero, not the one after it.
    int stopOffset;
};

inline const std::vector<Utf8DecodeCase>& utf8DecodeCases()
{
    static const std::vector<Utf8DecodeCase> cases = {
        {"ascii", "Ab", {0x41, 0x62}, 2},
        {"two bytes", "a\xC3\xA9", {0x61, 0xE9}, 3},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}, 3},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, 4},
        {"five bytes as written", "\xF8\x88\x80\x80\x80", {0x200000}, 5},
        {"six bytes as written", "\xFC\x84\x80\x80\x80\x80", {0x4000000}, 6},
        {"overlong two", "\xC0\x80", {0xFFFD}, 2},
        {"overlong three", "\xE0\x9F\xBF", {0xFFFD}, 3},
        {"overlong four", "\xF0\x8F\xBF\xBF", {0xFFFD}, 4},
        {"overlong six", "\xFC\x83\xBF\xBF\xBF\xBF", {0xFFFD}, 6},
        {"surrogate", "\xED\xA0\x80", {0xFFFD}, 3},
        {"not a character", "\xEF\xBF\xBE", {0xFFFD}, 3},
        {"zero inside a sequence", "\xE2\x82", {}, 2},
        {"bad continuation is not consumed", "\xC3\x28", {0xFFFD, 0x28}, 2},
        {"stray continuation", "\x80z", {0xFFFD, 'z'}, 2},
        {"byte FE", "\xFE", {0xFFFD}, 1},
        {"byte FF", "\xFF", {0xFFFD}, 1},
    };
    return cases;
}

} // namespace vantle_test
