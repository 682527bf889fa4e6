#include "brum/MessageTag.h"

#include <gtest/gtest.h>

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

// One keyed tag over many messages in turn gives, for each, the digest of a
// fresh HMAC under the same key: nothing of one message carries into the
// next. Keys shorter and longer than a hash block, and the empty key.
TEST(MessageTag, EachMessageTagsAsAFreshHmacUnderTheKey)
{
    const std::string keys[] = {"", "Jefe", std::string(32, '\x5a'), std::string(100, 'k')};
    const std::pair<std::string, std::string> messages[] = {
        {"S", "first datagram"}, {"", ""}, {"C", std::string(512, 'x')}, {"S", "first datagram"}};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key.size());
        MessageTag tag;
        ASSERT_TRUE(tag.SetKey(key.data(), key.size()));
        for (const auto& [a, b] : messages) {
            ChallengeResponse::Digest digest;
            ASSERT_TRUE(tag.Compute({{a.data(), a.size()}, {b.data(), b.size()}}, digest));
            EXPECT_EQ(digest, OneShot(key, a, b));
        }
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
