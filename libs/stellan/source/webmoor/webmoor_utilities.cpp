#include "webmoor/Utilities.h"

#include "webmoor/Codecs.h"
#include "webmoor/Digest.h"

namespace webmoor {

namespace {

// Feedback masks of the two shift registers: eight bits of A, seven bits of the
// top of B. Fixed for good: seeded alphabets depend on them.
constexpr std::uint32_t kMaskA = 0xE1;
constexpr std::uint32_t kMaskB = 0x5B;

std::uint32_t Parity(std::uint32_t bits)
{
    bits ^= bits >> 4;
    bits ^= bits >> 2;
    bits ^= bits >> 1;
    return bits & 1;
}

} // namespace

const char* const rfc3986unreservedchar = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-._~";

std::uint32_t NextScrambleValue(std::uint32_t& a, std::uint32_t& b)
{
    a = (a >> 1) | (Parity(a & kMaskA) << 31);
    b = (b << 1) | Parity((b >> 25) & kMaskB);
    return a ^ b;
}

void MakeSeededAlphabet(char* output, std::uint32_t seedA, std::uint32_t seedB)
{
    std::string pool = rfc3986unreservedchar;
    for (int i = 0; i < 64; ++i) {
        const std::size_t k = NextScrambleValue(seedA, seedB) % pool.size();
        output[i] = pool[k];
        pool.erase(k, 1);
    }
}

std::string EncodeSeededBase64(const void* bytes, std::size_t length, std::uint32_t seedA, std::uint32_t seedB)
{
    std::string text;
    if (!bytes || length == 0)
        return text;
    char alphabet[64];
    MakeSeededAlphabet(alphabet, seedA, seedB);
    Base64EncodeWithAlphabet(bytes, length, text, alphabet);
    return text;
}

void DecodeSeededBase64(const std::string& text, std::uint32_t seedA, std::uint32_t seedB,
                        std::vector<std::uint8_t>& output)
{
    output.clear();
    if (text.empty())
        return;
    char alphabet[64];
    MakeSeededAlphabet(alphabet, seedA, seedB);
    output.resize(Base64DecodedSize(text));
    output.resize(Base64DecodeWithAlphabet(text, output.data(), output.size(), alphabet));
}

std::string DecodeSeededBase64(const std::string& text, std::uint32_t seedA, std::uint32_t seedB)
{
    std::vector<std::uint8_t> bytes;
    DecodeSeededBase64(text, seedA, seedB, bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::string Sha256Hex(const std::string& text)
{
    char digits[64];
    if (text.empty() || !Sha256HexUpper(text.data(), text.size(), digits))
        return std::string();
    return std::string(digits, 64);
}

std::string JoinPair(const std::pair<std::string, std::string>& pair)
{
    return pair.first + ":" + pair.second;
}

} // namespace webmoor
