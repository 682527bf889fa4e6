#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The join code of a local match: what the host's menu shows and the joining
// player types (or names after "-join") so that both hold the same match
// secret. The code is the secret itself in Crockford's base-32 alphabet (no
// I, L, O or U; read in either case, I and L as 1 and O as 0), four symbols
// to a group between hyphens, then one check symbol from the secret's
// SHA-256 that catches a mistyped symbol before any peer is asked. A host
// without a configured secret draws kGeneratedBytes random bytes, which make
// a code of 14 symbols.
class LocalMatchCode
{
public:
    static constexpr std::size_t kGeneratedBytes = 8;
    // The longest secret a code carries, and the longest text read as one.
    static constexpr std::size_t kMaxSecretBytes = 64;
    static constexpr std::size_t kMaxCodeLength = 160;

    // The code of a secret; empty for an empty secret or one longer than
    // kMaxSecretBytes.
    static std::string Encode(const std::vector<std::uint8_t>& secret);
    // The secret a code carries. False with the reason in why (which never
    // quotes the code) for a text that no secret gives: empty, too long, a
    // symbol outside the alphabet, a length no byte count makes, bits set
    // past the secret's end, or a check symbol that does not match.
    static bool Decode(std::string_view code, std::vector<std::uint8_t>& secret, std::string& why);
    // kGeneratedBytes bytes from the kernel's random source; false (and no
    // bytes) when it has none to give.
    static bool Generate(std::vector<std::uint8_t>& secret);
};
