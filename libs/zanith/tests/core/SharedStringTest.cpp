#include "RecordingLogger.h"
#include "zanith/core/SSharedString.h"

#include <gtest/gtest.h>

#include <cstring>

using zanith::core::SSharedString;

namespace {

// The pool exists between the engine's start and end.
class SharedString : public ::testing::Test
{
protected:
    void SetUp() override { SSharedString::poolHook(true); }
    void TearDown() override { SSharedString::poolHook(false); }
};

std::uint32_t count(const SSharedString& s)
{
    return s.get()->count.load();
}

} // namespace

TEST_F(SharedString, EqualTextsShareOneCountedEntry)
{
    SSharedString a = SSharedString::acquire("lighting", true);
    ASSERT_TRUE(a);
    EXPECT_STREQ(a.c_str(), "lighting");
    EXPECT_EQ(count(a), 1u);

    SSharedString b = SSharedString::acquire("lighting", true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(count(a), 2u);

    SSharedString c = SSharedString::acquire("lighting", false);
    EXPECT_EQ(a, c);
    EXPECT_EQ(count(a), 3u);

    SSharedString other = SSharedString::acquire("lightinG", true);
    EXPECT_NE(a, other);

    SSharedString copy = c;
    EXPECT_EQ(count(a), 4u);
    copy.release();
    EXPECT_FALSE(copy);
    EXPECT_EQ(count(a), 3u);
}

TEST_F(SharedString, NullUnknownAndEmptyTexts)
{
    EXPECT_FALSE(SSharedString::acquire(nullptr, true));
    EXPECT_FALSE(SSharedString::acquire("never created", false));
    EXPECT_FALSE(SSharedString::acquire("never created", false)); // the failed lookup created nothing

    SSharedString empty = SSharedString::acquire("", true);
    ASSERT_TRUE(empty);
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_EQ(empty, SSharedString::acquire("", false));
    const std::uint32_t held = count(empty);
    {
        SSharedString more = SSharedString::acquire("", false);
        EXPECT_EQ(count(empty), held + 1);
    }
    EXPECT_EQ(count(empty), held);
    empty.release(); // the static entry is never freed; ASan would object
    EXPECT_STREQ(SSharedString::acquire("", true).c_str(), "");
}

TEST_F(SharedString, LastReleaseRemovesTheEntry)
{
    SSharedString a = SSharedString::acquire("shadow", true);
    a.release();
    EXPECT_FALSE(SSharedString::acquire("shadow", false));
    SSharedString again = SSharedString::acquire("shadow", true);
    ASSERT_TRUE(again);
    EXPECT_EQ(count(again), 1u);
}

TEST(SharedStringWithoutPool, AcquireIsRefusedAndLateReleasesFreeTheirEntries)
{
    zanith::test::RecordingLogger logger;
    EXPECT_FALSE(SSharedString::acquire("early", true));
    EXPECT_EQ(logger.lines.size(), 1u);
    EXPECT_TRUE(SSharedString::acquire("", true)); // needs no pool

    SSharedString::poolHook(true);
    SSharedString survivor = SSharedString::acquire("survivor", true);
    SSharedString::poolHook(false);
    // The pool is gone; the release frees the entry without a lookup (ASan checks
    // both that it is freed and that nothing touches the deleted pool).
    survivor.release();
}
