/*
 * Turns a short byte secret into text that can be typed, and back. Encoding cuts the bytes into
 * five-bit symbols, highest bits first, appends a check symbol computed from the whole secret and
 * sets hyphens between groups. Decoding drops the separators, splits off the check symbol, repacks
 * the remaining bits into bytes and recomputes the check over them. Both directions share the
 * alphabet and the check function, so changing either makes codes already handed out unreadable.
 */
#include "multiplayer/LocalMatchCode.h"

#include "platform/SystemRandom.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kGroup = 4;

// The value of a symbol, -1 for none of the alphabet.
int SymbolValue(char c)
{
    // The cast matters: toupper is undefined for negative values other than EOF, and a plain char
    // may be negative.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == 'I' || upper == 'L')
        return 1;
    if (upper == 'O')
        return 0;
    for (int value = 0; value < 32; ++value)
        if (kAlphabet[value] == upper)
            return value;
    return -1;
}

// The check symbol's value: the top five bits of the secret's SHA-256.
int CheckValue(const std::vector<std::uint8_t>& secret)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(secret.data(), secret.size(), digest);
    // Five bits give 0 to 31, so the value can index the alphabet directly: a first digest byte of
    // 0xB7 gives 22, the symbol 'P'.
    const int value = digest[0] >> 3;
    OPENSSL_cleanse(digest, sizeof digest);
    return value;
}

} // namespace

std::string LocalMatchCode::Encode(const std::vector<std::uint8_t>& secret)
{
    if (secret.empty() || secret.size() > kMaxSecretBytes)
        return {};
    std::string symbols;
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint8_t byte : secret) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 5) {
            held -= 5;
            symbols += kAlphabet[(bits >> held) & 31];
        }
    }
    // The last bits are padded with zeros on the right: 8 bytes are 64 bits, so 12 symbols take 60
    // and a 13th carries the other 4.
    if (held > 0)
        symbols += kAlphabet[(bits << (5 - held)) & 31];
    symbols += kAlphabet[CheckValue(secret)];
    std::string code;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0 && i % kGroup == 0)
            code += '-';
        code += symbols[i];
    }
    return code;
}

bool LocalMatchCode::Decode(std::string_view code, std::vector<std::uint8_t>& secret, std::string& why)
{
    // Cleared before the first test, so a caller gets an empty secret on each failure.
    secret.clear();
    if (code.size() > kMaxCodeLength) {
        why = "a join code is at most " + std::to_string(kMaxCodeLength) + " characters";
        return false;
    }
    std::vector<int> values;
    for (const char c : code) {
        if (c == '-' || c == ' ')
            continue;
        const int value = SymbolValue(c);
        if (value < 0) {
            why = "a join code holds letters and digits only";
            return false;
        }
        values.push_back(value);
    }
    if (values.size() < 3) {
        why = values.empty() ? "no join code was given" : "the join code is too short";
        return false;
    }
    const int check = values.back();
    values.pop_back();
    // A code of n symbols carries the bytes whose symbols number n exactly.
    const std::size_t bytes = values.size() * 5 / 8;
    // 13 symbols give 65 / 8 = 8 bytes, and 8 bytes need 68 / 5 = 13 symbols, so the length fits.
    // 3 symbols give 1 byte, which needs only 2, so it is refused.
    if (bytes == 0 || (bytes * 8 + 4) / 5 != values.size()) {
        why = "the join code has a symbol too many or too few";
        return false;
    }
    // No code is made of a longer secret, so none is read as one.
    if (bytes > kMaxSecretBytes) {
        why = "a join code carries at most " + std::to_string(kMaxSecretBytes) + " bytes";
        return false;
    }
    std::uint32_t bits = 0;
    int held = 0;
    std::vector<std::uint8_t> out;
    out.reserve(bytes);
    for (const int value : values) {
        bits = ((bits << 5) | static_cast<std::uint32_t>(value)) & 0xFFFF;
        held += 5;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> held));
        }
    }
    // The check symbol covers the decoded bytes, not the padding, so without this test several
    // texts would decode to one secret.
    const bool padClear = (bits & ((1u << held) - 1)) == 0;
    if (!padClear || CheckValue(out) != check) {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        why = "the join code is mistyped";
        return false;
    }
    secret = std::move(out);
    return true;
}

bool LocalMatchCode::Generate(std::vector<std::uint8_t>& secret)
{
    secret.assign(kGeneratedBytes, 0);
    if (!brum::platform::FillRandom(secret.data(), secret.size())) {
        secret.clear();
        return false;
    }
    return true;
}
