#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "webmoor/Digest.h"
#include "webmoor/Utilities.h"

using namespace webmoor;

namespace {

// OpenSSL's digest of the same bytes, in lower-case hexadecimal: the cross-check.
std::string PeerHex(const EVP_MD* md, const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(Digest, PublishedVectors)
{
    char upper[65] = {};
    ASSERT_TRUE(Sha256HexUpper("abc", 3, upper));
    EXPECT_EQ("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", std::string(upper, 64));
    char md5[33] = {};
    ASSERT_TRUE(Md5HexUpper("abc", 3, md5));
    EXPECT_EQ("900150983CD24FB0D6963F7D28E17F72", std::string(md5, 32));
    EXPECT_EQ("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", Sha256Hex("abc"));
    EXPECT_EQ("", Sha256Hex(""));
    EXPECT_FALSE(Sha256HexUpper("abc", 0, upper));
    EXPECT_FALSE(Md5HexUpper(nullptr, 3, md5));
    EXPECT_FALSE(Md5HexUpper("abc", 3, nullptr));
}

TEST(Digest, FinalHexIsLowerCaseTerminatedAndClearsTheContext)
{
    Sha256Context context;
    Sha256Init(&context);
    Sha256Update(&context, "ab", 2);
    Sha256Update(&context, "c", 1);
    char text[66];
    std::memset(text, 'z', sizeof text);
    Sha256FinalHex(&context, text);
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", std::string(text));
    EXPECT_EQ('z', text[65]);
    const Sha256Context zero{};
    EXPECT_EQ(0, std::memcmp(&zero, &context, sizeof context));

    Sha256Init(&context);
    Sha256Final(nullptr, &context);
    EXPECT_EQ(0, std::memcmp(&zero, &context, sizeof context));
}

TEST(Digest, MatchesOpenSslAcrossBlockBoundaries)
{
    for (std::size_t length : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u, 1000000u}) {
        std::string bytes(length, 'a');
        for (std::size_t i = 0; i < length; i += 7)
            bytes[i] = static_cast<char>(i * 31);
        char sha[65];
        Sha256HexLower(bytes.data(), bytes.size(), sha);
        EXPECT_EQ(PeerHex(EVP_sha256(), bytes), std::string(sha)) << length;
        char md5[32];
        ASSERT_TRUE(Md5HexUpper(bytes.data(), bytes.size(), md5));
        EXPECT_EQ(Upper(PeerHex(EVP_md5(), bytes)), std::string(md5, 32)) << length;
    }
    // One million "a", in pieces that straddle blocks.
    Sha256Context context;
    Sha256Init(&context);
    const std::string piece(1001, 'a');
    for (int i = 0; i < 1000; ++i)
        Sha256Update(&context, piece.data(), i % 2 ? 999 : 1001);
    char text[65];
    Sha256FinalHex(&context, text);
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", std::string(text));
}
