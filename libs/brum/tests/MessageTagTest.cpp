#include "brum/MessageTag.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <utility>

namespace {

using brum::ChallengeResponse;
using brum::MessageTag;

ChallengeResponse::Digest OneShot(const std::string& key, const std::string& a, const std::string& b)
{
    ChallengeResponse::Digest digest;
    EXPECT_TRUE(ChallengeResponse::Compute(key.data(), key.size(), {{a.data(), a.size()}, {b.data(), b.size()}},
                                           digest));
    return digest;
}

// libcrypto's own one-call HMAC-SHA-256 of the joined inputs.
ChallengeResponse::Digest LibcryptoHmac(const std::string& key, const std::string& message)
{
    ChallengeResponse::Digest digest{};
    unsigned int length = 0;
    static const char kEmpty = 0;
    HMAC(EVP_sha256(), key.empty() ? &kEmpty : key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length);
    EXPECT_EQ(length, ChallengeResponse::kDigestSize);
    return digest;
}

// One keyed tag over many messages in turn gives, for each, the digest of a
// fresh HMAC under the same key, as libcrypto's HMAC computes it: nothing of
// one message carries into the next. Keys shorter than a hash block, of a
// block exactly and longer (hashed first), the empty key; messages across
// block boundaries.
TEST(MessageTag, EachMessageTagsAsAFreshHmacUnderTheKey)
{
    const std::string keys[] = {"", "Jefe", std::string(32, '\x5a'), std::string(64, 'b'), std::string(100, 'k')};
    const std::pair<std::string, std::string> messages[] = {{"S", "first datagram"},
                                                            {"", ""},
                                                            {"C", std::string(512, 'x')},
                                                            {std::string(55, 'a'), std::string(9, 'b')},
                                                            {"S", std::string(1379, 'y')},
                                                            {"S", "first datagram"}};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key.size());
        MessageTag tag;
        ASSERT_TRUE(tag.SetKey(key.data(), key.size()));
        for (const auto& [a, b] : messages) {
            ChallengeResponse::Digest digest;
            ASSERT_TRUE(tag.Compute({{a.data(), a.size()}, {b.data(), b.size()}}, digest));
            EXPECT_EQ(digest, OneShot(key, a, b));
            EXPECT_EQ(digest, LibcryptoHmac(key, a + b));
        }
    }
}

// RFC 4231 test case 2, tagged after other messages under the same key.
TEST(MessageTag, KnownDigestAfterOtherMessages)
{
    const std::string key = "Jefe";
    const std::string text = "what do ya want for nothing?";
    const ChallengeResponse::Digest expected = {0x5b, 0xdc, 0xc1, 0x46, 0xbf, 0x60, 0x75, 0x4e, 0x6a, 0x04, 0x24,
                                                0x26, 0x08, 0x95, 0x75, 0xc7, 0x5a, 0x00, 0x3f, 0x08, 0x9d, 0x27,
                                                0x39, 0x83, 0x9d, 0xec, 0x58, 0xb9, 0x64, 0xec, 0x38, 0x43};
    MessageTag tag;
    ASSERT_TRUE(tag.SetKey(key.data(), key.size()));
    ChallengeResponse::Digest digest;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(tag.Compute({{"other", 5}}, digest));
        ASSERT_TRUE(tag.Compute({{text.data(), 10}, {text.data() + 10, text.size() - 10}}, digest));
        EXPECT_EQ(digest, expected);
    }
}

TEST(MessageTag, CopiesKeepTheKeyAndMovedFromOrClearedTagsHaveNone)
{
    const std::string key = "session key";
    const std::string text = "datagram";
    MessageTag tag;
    ASSERT_TRUE(tag.SetKey(key.data(), key.size()));
    MessageTag copy(tag);
    MessageTag assigned;
    assigned = copy;
    ChallengeResponse::Digest digest;
    for (MessageTag* each : {&tag, &copy, &assigned}) {
        ASSERT_TRUE(each->Compute({{text.data(), text.size()}}, digest));
        EXPECT_EQ(digest, OneShot(key, "", text));
    }

    MessageTag moved(std::move(copy));
    EXPECT_TRUE(moved.HasKey());
    EXPECT_FALSE(copy.HasKey()); // NOLINT(bugprone-use-after-move): a moved-from tag is defined empty
    digest.fill(1);
    EXPECT_FALSE(copy.Compute({{text.data(), text.size()}}, digest));
    EXPECT_EQ(digest, ChallengeResponse::Digest{});

    tag.Clear();
    EXPECT_FALSE(tag.HasKey());
    EXPECT_FALSE(tag.Compute({{text.data(), text.size()}}, digest));
    MessageTag none;
    EXPECT_FALSE(none.Compute({{text.data(), text.size()}}, digest));
}

} // namespace
