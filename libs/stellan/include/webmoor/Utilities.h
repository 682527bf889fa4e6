#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Base64 with an alphabet derived from two seed words, and small text helpers.
// The alphabet and the scramble generator are stable: keys and stored texts
// derived from them must not change.
namespace webmoor {

// The 66 unreserved characters of RFC 3986, the pool seeded alphabets draw from.
extern const char* const rfc3986unreservedchar;

// One draw of the scramble generator: two shift registers with fixed feedback
// masks; the words advance in place and the value is their exclusive or.
std::uint32_t NextScrambleValue(std::uint32_t& a, std::uint32_t& b);
// 64 distinct characters of the pool, in the order the generator started from
// the seed draws them.
void MakeSeededAlphabet(char* output, std::uint32_t seedA, std::uint32_t seedB);

std::string EncodeSeededBase64(const void* bytes, std::size_t length, std::uint32_t seedA, std::uint32_t seedB);
std::string DecodeSeededBase64(const std::string& text, std::uint32_t seedA, std::uint32_t seedB);
void DecodeSeededBase64(const std::string& text, std::uint32_t seedA, std::uint32_t seedB,
                        std::vector<std::uint8_t>& output);

// Upper-case hexadecimal SHA-256 of the text's bytes; empty for empty text.
std::string Sha256Hex(const std::string& text);
// first ":" second.
std::string JoinPair(const std::pair<std::string, std::string>& pair);

} // namespace webmoor
