// The join code of a local match: every secret a code can carry comes back
// from its code, typed in either case, with or without its hyphens and with
// the letters a player confuses with digits; a text that no secret gives is
// refused with a reason, a mistyped symbol among them.

#include "multiplayer/LocalMatchCode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> SecretOf(std::size_t count, std::uint8_t first)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(first + i * 37));
    return bytes;
}

std::vector<std::uint8_t> DecodedCode(const std::string& code)
{
    std::vector<std::uint8_t> secret;
    std::string why;
    EXPECT_TRUE(LocalMatchCode::Decode(code, secret, why)) << code << ": " << why;
    return secret;
}

TEST(LocalMatchCode, EverySecretComesBackFromItsCode)
{
    for (const std::size_t size : {1u, 2u, 5u, 8u, 26u, 64u}) {
        for (const std::uint8_t first : {0x00, 0x5A, 0xFF}) {
            const std::vector<std::uint8_t> secret = SecretOf(size, first);
            const std::string code = LocalMatchCode::Encode(secret);
            EXPECT_EQ(DecodedCode(code), secret) << code;
            // Groups of four symbols between hyphens.
            for (std::size_t i = 0; i < code.size(); ++i)
                EXPECT_EQ(code[i] == '-', i % 5 == 4) << code;
        }
    }
}

// A secret as ARKWARDEN_MP_SECRET gives it, and the code the front door's
// recorded run types for it (macros/front_join.txt).
TEST(LocalMatchCode, AConfiguredSecretHasItsOwnCode)
{
    const std::string text = "front-door";
    const std::vector<std::uint8_t> secret(text.begin(), text.end());
    EXPECT_EQ(LocalMatchCode::Encode(secret), "CSS6-YVKM-5NJ6-YVVJ-5");
    EXPECT_EQ(DecodedCode("css6yvkm5nj6yvvj5"), secret);
}

TEST(LocalMatchCode, AGeneratedSecretMakesAShortCode)
{
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    ASSERT_TRUE(LocalMatchCode::Generate(first));
    ASSERT_TRUE(LocalMatchCode::Generate(second));
    EXPECT_EQ(first.size(), LocalMatchCode::kGeneratedBytes);
    EXPECT_NE(first, second);
    // 64 bits in 13 symbols and the check: "XXXX-XXXX-XXXX-XX".
    EXPECT_EQ(LocalMatchCode::Encode(first).size(), 17u);
}

TEST(LocalMatchCode, ReadsTheCodeAsAPlayerTypesIt)
{
    const std::vector<std::uint8_t> secret = SecretOf(8, 0x11);
    const std::string code = LocalMatchCode::Encode(secret);
    std::string lower;
    std::string bare;
    std::string spaced;
    for (const char c : code) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c != '-')
            bare += c;
        spaced += c == '-' ? ' ' : c;
    }
    EXPECT_EQ(DecodedCode(lower), secret);
    EXPECT_EQ(DecodedCode(bare), secret);
    EXPECT_EQ(DecodedCode(spaced), secret);
    // I and L read as 1, O as 0.
    const std::vector<std::uint8_t> zeros(5, 0x00);
    const std::string zeroCode = LocalMatchCode::Encode(zeros);
    std::string lettered = zeroCode;
    for (std::size_t i = 0; i + 1 < lettered.size(); ++i)
        if (lettered[i] == '0')
            lettered[i] = 'O';
    EXPECT_EQ(DecodedCode(lettered), zeros) << zeroCode;
    const std::vector<std::uint8_t> ones = {0x08, 0x42, 0x10, 0x84, 0x21};
    std::string ell = LocalMatchCode::Encode(ones);
    for (std::size_t i = 0; i + 1 < ell.size(); ++i)
        if (ell[i] == '1')
            ell[i] = i % 2 ? 'l' : 'I';
    EXPECT_EQ(DecodedCode(ell), ones) << ell;
}

TEST(LocalMatchCode, RefusesWhatNoSecretGives)
{
    const std::string good = LocalMatchCode::Encode(SecretOf(8, 0x11));
    // A symbol changed: each of the 31 others in the first place would be
    // a mistyped code unless its check agreed by chance (1 in 32); at most
    // a few may.
    int mistyped = 0;
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    for (const char c : alphabet) {
        if (c == good[0])
            continue;
        std::string typed = good;
        typed[0] = c;
        std::vector<std::uint8_t> secret;
        std::string why;
        if (!LocalMatchCode::Decode(typed, secret, why)) {
            ++mistyped;
            EXPECT_EQ(why, "the join code is mistyped");
            EXPECT_TRUE(secret.empty());
        }
    }
    EXPECT_GE(mistyped, 25);

    // The two-symbol code of one byte with its last symbol's pad bit set.
    std::string padded = LocalMatchCode::Encode({0x00});
    padded[1] = '1';
    const struct
    {
        std::string code;
        const char* why;
    } kRefused[] = {
        {"", "no join code was given"},
        {"- -", "no join code was given"},
        {"AB", "the join code is too short"},
        {good.substr(0, 4) + "*" + good.substr(5), "a join code holds letters and digits only"},
        {good.substr(0, 4) + "U" + good.substr(5), "a join code holds letters and digits only"},
        {good.substr(0, 4) + "\n" + good.substr(5), "a join code holds letters and digits only"},
        {good.substr(2), "the join code has a symbol too many or too few"},
        {"A" + good, "the join code has a symbol too many or too few"},
        {padded, "the join code is mistyped"},
        {std::string(161, 'A'), "a join code is at most 160 characters"},
        // 116 symbols and the check: 72 bytes, more than any code carries.
        {std::string(117, 'M'), "a join code carries at most 64 bytes"},
    };
    for (const auto& row : kRefused) {
        std::vector<std::uint8_t> secret = {1, 2, 3};
        std::string why;
        EXPECT_FALSE(LocalMatchCode::Decode(row.code, secret, why)) << row.code;
        EXPECT_EQ(why, row.why) << row.code;
        EXPECT_TRUE(secret.empty());
    }
}

TEST(LocalMatchCode, NoCodeCarriesAnEmptyOrOverlongSecret)
{
    EXPECT_EQ(LocalMatchCode::Encode({}), "");
    EXPECT_EQ(LocalMatchCode::Encode(SecretOf(LocalMatchCode::kMaxSecretBytes + 1, 1)), "");
}

} // namespace
