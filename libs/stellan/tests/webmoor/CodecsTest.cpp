#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "webmoor/Codecs.h"

using namespace webmoor;

namespace {

std::string Decoded(const std::string& text, bool skip)
{
    const std::vector<std::uint8_t> bytes = Base64Decode(text, skip);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(Base64, EncodesGroupsWithPaddingAndAppends)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"\xff\xfe\xfd\x00", "//79AA=="},
    };
    for (const auto& c : cases) {
        std::string out = "#";
        EXPECT_TRUE(Base64Encode(c.in, std::strlen(c.in) + (c.in[0] == '\xff' ? 1 : 0), out));
        EXPECT_EQ(std::string("#") + c.out, out);
    }
    std::string untouched = "kept";
    EXPECT_FALSE(Base64Encode(nullptr, 3, untouched));
    EXPECT_FALSE(Base64Encode("abc", 0, untouched));
    EXPECT_EQ("kept", untouched);
}

TEST(Base64, LineBreaksCountTheWholeOutput)
{
    const std::string bytes(58, 'x');
    std::string out;
    ASSERT_TRUE(Base64Encode(bytes.data(), 57, out, 76));
    EXPECT_EQ(76u, out.size());
    EXPECT_EQ(std::string::npos, out.find('\r'));

    out.clear();
    ASSERT_TRUE(Base64Encode(bytes.data(), 58, out, 76));
    ASSERT_EQ(82u, out.size());
    EXPECT_EQ("\r\n", out.substr(76, 2));

    // Ten characters held before: breaks at 8 and 16 of the whole 18 characters.
    out = "0123456789";
    ASSERT_TRUE(Base64Encode("abcdef", 6, out, 8));
    EXPECT_EQ("01234567\r\n89YWJjZG\r\nVm", out);
}

TEST(Base64, DecodesWithAndWithoutSkipping)
{
    EXPECT_EQ("abc", Decoded("YWJj", false));
    EXPECT_EQ("abc", Decoded("YWJj", true));
    EXPECT_EQ("abc", Decoded("YW Jj", true));
    EXPECT_EQ("a", Decoded("YQ==", false));
    EXPECT_EQ("ab", Decoded("YWI", false));
    EXPECT_EQ("abc", Decoded("YWJjZ", false)); // a single leftover character is dropped
    EXPECT_EQ(0u, Base64DecodedSize("===="));
    EXPECT_EQ(0u, Base64DecodedSize("", true));
    EXPECT_EQ(3u, Base64DecodedSize("YW Jj", true));
    EXPECT_EQ(0u, Base64Decode("YWJj", nullptr, 10));
}

TEST(Base64, DecodersStopAtTheirCapacity)
{
    // High bytes map into six bits; nothing is written past the capacity.
    const std::string hostile = "\xff\x80YWJjZGVm\xc3\xa9";
    for (bool skip : {false, true}) {
        std::uint8_t buffer[8];
        std::memset(buffer, 0xAA, sizeof buffer);
        EXPECT_EQ(4u, Base64Decode(hostile, buffer, 4, skip));
        for (int i = 4; i < 8; ++i)
            EXPECT_EQ(0xAA, buffer[i]) << skip;
    }
    std::uint8_t buffer[4] = {0, 0, 0, 0xAA};
    EXPECT_EQ(3u, Base64DecodeUrl("abcdefgh", buffer, 3));
    EXPECT_EQ(0xAA, buffer[3]);
    EXPECT_EQ(3u, Base64DecodeWithAlphabet("YWJjZGVm", buffer, 3,
                                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
    EXPECT_EQ(0xAA, buffer[3]);
}

TEST(Base64, UrlAlphabetIsLeastSignificantFirst)
{
    const char kUrl[] = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_-";
    const std::uint8_t bytes[] = {0x00, 0x01, 0x02, 0xF5};
    const std::uint32_t b0 = bytes[0], b1 = bytes[1], b2 = bytes[2];
    std::string expected;
    expected += kUrl[b0 & 63];
    expected += kUrl[((b1 & 15) << 2) | (b0 >> 6)];
    expected += kUrl[((b2 & 3) << 4) | (b1 >> 4)];
    expected += kUrl[b2 >> 2];
    std::string out;
    ASSERT_TRUE(Base64EncodeUrl(bytes, 3, out));
    EXPECT_EQ(expected, out);

    out.clear();
    ASSERT_TRUE(Base64EncodeUrl(bytes + 3, 1, out));
    EXPECT_EQ(2u, out.size());
    EXPECT_EQ(std::vector<std::uint8_t>({0xF5}), Base64DecodeUrl(out));

    for (std::size_t n = 1; n <= 4; ++n) {
        out.clear();
        Base64EncodeUrl(bytes, n, out);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + n), Base64DecodeUrl(out)) << n;
    }
    EXPECT_TRUE(Base64DecodeUrl("a").empty());
}

TEST(Hex, DigitsBothWays)
{
    EXPECT_EQ(127, HexToByte("7f"));
    EXPECT_EQ(127, HexToByte("7F"));
    EXPECT_EQ(0xA0, HexToByte("a0"));
    EXPECT_EQ(0, HexToByte("g1"));
    EXPECT_EQ(0, HexToByte("1"));
    char high = 0, low = 0;
    ByteToHex(0xE9, high, low);
    EXPECT_EQ('E', high);
    EXPECT_EQ('9', low);
}

TEST(Ciphers, TeaMatchesThePublishedVector)
{
    const std::uint8_t key[16] = {};
    std::uint8_t block[8] = {};
    ASSERT_TRUE(TeaEncrypt(block, 8, block, 8, key));
    std::uint32_t v0, v1;
    std::memcpy(&v0, block, 4);
    std::memcpy(&v1, block + 4, 4);
    EXPECT_EQ(0x41EA3A0Au, v0);
    EXPECT_EQ(0x94BAA940u, v1);
    ASSERT_TRUE(TeaDecrypt(block, 8, block, 8, key));
    EXPECT_EQ(std::vector<std::uint8_t>(8, 0), std::vector<std::uint8_t>(block, block + 8));
}

TEST(Ciphers, SizesCapacitiesAndRoundTrips)
{
    using Cipher = bool (*)(const void*, std::uint32_t, void*, std::uint32_t, const void*);
    const struct { const char* name; Cipher encrypt, decrypt; std::uint32_t block; } ciphers[] = {
        {"xxtea", &XxteaEncrypt, &XxteaDecrypt, 4},
        {"xtea", &XteaEncrypt, &XteaDecrypt, 8},
        {"tea", &TeaEncrypt, &TeaDecrypt, 8},
    };
    const std::uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::uint8_t plain[9] = {'p', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
    for (const auto& c : ciphers) {
        SCOPED_TRACE(c.name);
        const std::uint32_t padded = c.block == 4 ? AlignUp4(9) : AlignUp8(9);
        std::uint8_t out[20];
        std::memset(out, 0xAA, sizeof out);
        EXPECT_FALSE(c.encrypt(plain, 9, out, padded - 1, key));
        EXPECT_EQ(0xAA, out[0]); // a refusal writes nothing
        EXPECT_FALSE(c.encrypt(nullptr, 9, out, 20, key));
        EXPECT_FALSE(c.encrypt(plain, 9, out, 20, nullptr));
        ASSERT_TRUE(c.encrypt(plain, 9, out, padded, key));
        EXPECT_EQ(0xAA, out[padded]);
        EXPECT_NE(0, std::memcmp(out, plain, 9));
        EXPECT_FALSE(c.decrypt(out, padded - 1, out, 20, key));
        EXPECT_FALSE(c.decrypt(out, padded, out, padded - 1, key));

        // In place, as the save code uses them.
        std::uint8_t inPlace[20] = {};
        std::memcpy(inPlace, plain, 9);
        ASSERT_TRUE(c.encrypt(inPlace, 9, inPlace, padded, key));
        EXPECT_EQ(0, std::memcmp(inPlace, out, padded));
        ASSERT_TRUE(c.decrypt(inPlace, padded, inPlace, padded, key));
        EXPECT_EQ(0, std::memcmp(inPlace, plain, 9));
        for (std::uint32_t i = 9; i < padded; ++i)
            EXPECT_EQ(0, inPlace[i]);
    }
    std::uint8_t out[16];
    EXPECT_FALSE(XxteaEncrypt(plain, 5, out, 16, key)); // fewer than two words
    EXPECT_FALSE(XteaEncrypt(plain, 9, out, 15, key));
    EXPECT_TRUE(XteaEncrypt(plain, 9, out, 16, key));
    EXPECT_EQ(12u, AlignUp4(9));
    EXPECT_EQ(16u, AlignUp8(16));
}

TEST(Ciphers, XxteaDecryptsASingleWord)
{
    const std::uint8_t key[16] = {9};
    std::uint8_t word[4] = {1, 2, 3, 4};
    EXPECT_TRUE(XxteaDecrypt(word, 4, word, 4, key));
    EXPECT_FALSE(XxteaDecrypt(word, 0, word, 4, key));
}
