/*
 * Checks the keyed digest against a published HMAC-SHA-256 result, the comparison helper against
 * an equal and an altered digest, and the nonce maker for two different results. The digest input
 * is a list of pointer and length pieces.
 */
#include "brum/ChallengeResponse.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using brum::ChallengeResponse;

// RFC 4231 test case 2; the input split in two gives the digest of the
// whole.
TEST(ChallengeResponse, DigestOfPiecesIsTheDigestOfTheirConcatenation)
{
    const char key[] = "Jefe";
    const char first[] = "what do ya ";
    const char second[] = "want for nothing?";
    const std::uint8_t expected[] = {0x5b, 0xdc, 0xc1, 0x46, 0xbf, 0x60, 0x75, 0x4e, 0x6a, 0x04, 0x24,
                                     0x26, 0x08, 0x95, 0x75, 0xc7, 0x5a, 0x00, 0x3f, 0x08, 0x9d, 0x27,
                                     0x39, 0x83, 0x9d, 0xec, 0x58, 0xb9, 0x64, 0xec, 0x38, 0x43};
    ChallengeResponse::Digest digest;
    // The key length is 4, so the terminating zero of the array is not part of the key.
    ASSERT_TRUE(ChallengeResponse::Compute(key, 4, {{first, std::strlen(first)}, {second, std::strlen(second)}},
                                           digest));
    EXPECT_EQ(0, std::memcmp(expected, digest.data(), sizeof(expected)));
    EXPECT_TRUE(ChallengeResponse::Matches(expected, digest.data(), sizeof(expected)));
    // One flipped bit in the last byte: a comparison that stopped early would still report a
    // match.
    digest[31] ^= 1;
    EXPECT_FALSE(ChallengeResponse::Matches(expected, digest.data(), sizeof(expected)));
}

TEST(ChallengeResponse, NoncesDiffer)
{
    std::uint8_t a[16] = {};
    std::uint8_t b[16] = {};
    ASSERT_TRUE(ChallengeResponse::MakeNonce(a, sizeof(a)));
    ASSERT_TRUE(ChallengeResponse::MakeNonce(b, sizeof(b)));
    // Both buffers start as zeros, so a maker that reported success without writing would fail
    // here.
    EXPECT_NE(0, std::memcmp(a, b, sizeof(a)));
}

} // namespace
