/*
 * Pins down how String stores, hashes, encodes and cuts its text, together with the UTF-8 coders
 * it relies on and the bounded copy helpers for plain buffers. Storage is observed from outside,
 * by comparing the text's address with the object's own bytes and by watching requests reach a
 * counting allocator. The encoding tests compare raw bytes, mostly in tables whose rows sit at the
 * edges of a range. Each test builds its own strings and buffers, so their order doesn't matter.
 */
#include "support/CapturingHost.h"
#include "support/CountingAllocator.h"
#include "support/Utf8Cases.h"

#include "vantle/core/String.h"
#include "vantle/core/StringI.h"
#include "vantle/core/array.h"
#include "vantle/core/string_copy.h"
#include "vantle/core/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vantle;
using vantle_test::CountingAllocator;

namespace {

// Text is inline when its address falls within the bytes of the String object itself.
bool isInline(const String& s)
{
    const char* object = reinterpret_cast<const char*>(&s);
    return s.c_str() >= object && s.c_str() < object + sizeof s;
}

// Copies by length rather than up to the first zero, so zero bytes inside the text are compared
// too.
std::string bytesOf(const String& s)
{
    return std::string(s.c_str(), std::size_t(s.length()));
}

} // namespace

// Without the pools every buffer request reaches the counting allocator with
// its exact size.
TEST(VantleString, ShortTextStaysInsideAndLongerTextTakesBuffersOf16ByteSteps)
{
    // Declared before the strings, so it is destroyed after them.
    CountingAllocator counting;
    String s("abcdefghijklmn");
    EXPECT_EQ(s.length(), 14);
    EXPECT_TRUE(isInline(s));
    EXPECT_EQ(counting.allocations(), 0);

    // 15 characters and the terminator need 16 bytes, exactly one step; the added character is a
    // zero byte.
    s.resize(15);
    EXPECT_FALSE(isInline(s));
    EXPECT_EQ(counting.lastSize(), 16u);
    EXPECT_EQ(bytesOf(s), std::string("abcdefghijklmn\0", 15));

    // 16 characters and the terminator need 17 bytes, which rounds up to 32.
    String longer("abcdefghijklmnop");
    EXPECT_EQ(counting.lastSize(), 32u);
    EXPECT_EQ(longer.length(), 16);

    // Back to 14: inside the object again, the buffer released.
    const void* buffer = longer.c_str();
    // The buffer's address had to be noted first, since c_str() points into the object after this
    // call.
    longer.resize(14);
    EXPECT_TRUE(isInline(longer));
    EXPECT_EQ(counting.lastFreed(), buffer);
    EXPECT_STREQ(longer.c_str(), "abcdefghijklmn");

    // Growing within the same 16-byte step keeps the buffer.
    String grow("0123456789abcdefghij");
    // 20 characters took a 32-byte buffer. Length 31 plus the terminator still fits, while length
    // 32 needs 33 bytes and moves to 48.
    int before = counting.allocations();
    grow.resize(31);
    EXPECT_EQ(counting.allocations(), before);
    grow.resize(32);
    EXPECT_EQ(counting.lastSize(), 48u);
    EXPECT_EQ(std::string(grow.c_str(), 20), "0123456789abcdefghij");
    EXPECT_EQ(grow.c_str()[32], '\0');
}

// Null makes an empty string when constructing but leaves the current text alone when assigning.
TEST(VantleString, NullTextGivesOrKeepsWhatIsThere)
{
    String empty(nullptr);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_STREQ(empty.c_str(), "");

    String s("kept");
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.c_str(), "kept");

    // Text taken from the string itself survives the change of form.
    String self("a text longer than fourteen");
    // The source lies in the buffer being given up: the 11 characters left fit inside the object.
    // They must be copied before that buffer is released or overwritten.
    self = self.c_str() + 16;
    EXPECT_STREQ(self.c_str(), "an fourteen");
}

// getHashI ignores case and getHash doesn't; both start from 5381, which is therefore the hash of
// empty text.
TEST(VantleString, HashesFoldCaseAndCopiesShareTheComputedOne)
{
    EXPECT_EQ(String("").getHashI(), 5381);
    EXPECT_EQ(String("").getHash(), 5381u);
    EXPECT_EQ(String("Play").getHashI(), String("play").getHashI());
    EXPECT_NE(String("Play").getHash(), String("play").getHash());

    // From the last byte: h = h * 33 ^ byte, low 23 bits sign-extended.
    std::uint32_t h = 5381;
    // "ba" is "ab" read from its end. 5381 * 33 ^ 98 is 177607, and 177607 * 33 ^ 97 is 5861062.
    for (const char* c = "ba"; *c; ++c)
        h = (h * 33) ^ std::uint32_t(*c);
    EXPECT_EQ(String("ab").getHash(), h);
    // Shifting up and back by 9 keeps 23 bits and spreads the top one as the sign: 5861062 has bit
    // 22 set, so it becomes 5861062 - 8388608 = -2527546.
    EXPECT_EQ(String("AB").getHashI(), std::int32_t(h << 9) >> 9);

    // Some text hashes to a negative value.
    bool sawNegative = false;
    for (int i = 0; i < 64 && !sawNegative; ++i) {
        String s;
        s.format("name%d", i);
        sawNegative = s.getHashI() < 0;
    }
    EXPECT_TRUE(sawNegative);

    String source("Label");
    String copy(source);
    String assigned;
    assigned = source;
    EXPECT_EQ(copy.getHashI(), String("label").getHashI());
    EXPECT_EQ(assigned.getHashI(), copy.getHashI());

    // Changing the text forgets the hash.
    String changing("abc");
    // Reading the hash here makes sure one was computed before the text changes, so a stale value
    // would show up below.
    int old = changing.getHashI();
    changing.appendUtf8Char('d');
    EXPECT_NE(changing.getHashI(), old);
    EXPECT_EQ(changing.getHashI(), String("ABCD").getHashI());
}

TEST(VantleString, StringIComparesWithoutCaseInTheCLocale)
{
    EXPECT_TRUE(StringI("onRelease") == StringI("ONRELEASE"));
    EXPECT_FALSE(StringI("onRelease") == StringI("onReleased"));
    // Only A to Z fold: bytes of other letters compare as they are.
    EXPECT_FALSE(StringI("\xC3\x89") == StringI("\xC3\xA9"));
    EXPECT_FALSE(String("Play") == String("play"));
}

TEST(VantleString, FormatKeepsAtMost499Characters)
{
    String s;
    s.format("%s-%d", "x", 7);
    EXPECT_STREQ(s.c_str(), "x-7");
    std::string longText(600, 'q');
    // Longer output is cut without any error: 600 characters go in and 499 stay.
    s.format("%s", longText.c_str());
    EXPECT_EQ(s.length(), 499);
}

TEST(VantleUtf8, DecodingFollowsTheByteTable)
{
    for (const auto& c : vantle_test::utf8DecodeCases()) {
        SCOPED_TRACE(c.name);
        const char* p = c.bytes;
        std::vector<std::uint32_t> codes;
        // A code of 0 ends the loop, so the offset checked below is where the decoder left the
        // pointer when it gave that 0.
        while (std::uint32_t code = decodeNextUtf8Char(&p))
            codes.push_back(code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(p - c.bytes, c.stopOffset);
    }
}

// Rows come in pairs around each change of length: 0x7F is the last one-byte code and 0x80 the
// first of two bytes. Beyond 31 bits nothing is written.
TEST(VantleUtf8, EncodingTakesTheShortestFormUpTo31Bits)
{
    struct Case
    {
        std::uint32_t code;
        std::string bytes;
    };
    const Case cases[] = {
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x3FFFFFF, "\xFB\xBF\xBF\xBF\xBF"},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {0x80000000u, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        char buffer[8];
        // Starts at 1 to show that the encoder writes at the index and moves it on by the bytes
        // written; eight bytes leave room for the longest form of six.
        int index = 1;
        encodeUtf8Char(buffer, index, c.code);
        EXPECT_EQ(std::string(buffer + 1, std::size_t(index - 1)), c.bytes);
    }

    String s("a");
    // Code 0 and codes past 31 bits add nothing, so only U+00E9 joins the "a".
    s.appendUtf8Char(0);
    s.appendUtf8Char(0xE9);
    s.appendUtf8Char(0x80000000u);
    EXPECT_EQ(bytesOf(s), "a\xC3\xA9");
}

TEST(VantleUtf8, CountsIndexesAndCutsByCharacter)
{
    const char* text = "a\xC3\xA9";
    EXPECT_EQ(String::utf8CharCount(text, 2), 2);
    EXPECT_EQ(String::utf8CharCount(text, 1), 1);
    EXPECT_EQ(String::utf8CharCount(text, 0), 0);
    EXPECT_EQ(String::utf8CharCount(text, 100), 2);

    String hello("h\xC3\xA9llo");
    EXPECT_EQ(hello.utf8CharAt(1), 0xE9u);
    // A negative index reads the first character, while one past the end gives 0.
    EXPECT_EQ(hello.utf8CharAt(-3), std::uint32_t('h'));
    EXPECT_EQ(hello.utf8CharAt(5), 0u);

    struct Case
    {
        int start;
        int end;
        std::string result;
    };
    // Positions count characters with the end left out: 1 to 3 takes the two-byte character and
    // the first l, three bytes in all.
    const Case cases[] = {
        {1, 3, "\xC3\xA9l"},
        {2, 2, ""},
        {3, 1, "h"},     // the start is never reached: from the beginning
        {-1, 2, "h\xC3\xA9"},
        {3, 99, "lo"},   // an end past the text takes the rest
        {2, -1, ""},     // a negative end ends at the beginning
        {5, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        EXPECT_EQ(bytesOf(String::utf8Substring(hello.c_str(), c.start, c.end)), c.result);
    }
}

TEST(VantleUtf8, WideCodesRoundTrip)
{
    String text("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    array<std::uint16_t> wide;
    // Already in the array, so a size of 4 afterwards shows that toWideChars replaces the contents
    // rather than adding to them.
    wide.push_back(99);
    text.toWideChars(wide);
    ASSERT_EQ(wide.size(), 4);
    EXPECT_EQ(wide[0], 'A');
    EXPECT_EQ(wide[1], 0xE9);
    EXPECT_EQ(wide[2], 0x20AC);
    EXPECT_EQ(wide[3], 0xF600); // cut to 16 bits

    const std::uint16_t codes16[] = {'A', 0xE9, 0x20AC, 0};
    String from16;
    from16.encodeUtf8(codes16);
    EXPECT_EQ(bytesOf(from16), "A\xC3\xA9\xE2\x82\xAC");

    const std::uint32_t codes32[] = {0x1F600, 'z', 0};
    // Starts with a longer text to check that encoding replaces it entirely, and that the hash
    // below follows the new text.
    String from32("previous text, longer than this");
    from32.encodeUtf8(codes32);
    EXPECT_EQ(bytesOf(from32), "\xF0\x9F\x98\x80z");
    EXPECT_EQ(from32.getHashI(), String("\xF0\x9F\x98\x80Z").getHashI());
}

TEST(VantleUtf8, CaseMappingChangesOnlyTheLettersAToZ)
{
    // The C locale's tables: U+00C9 and U+00E9 stay as they are.
    String mixed("Gr\xC3\x89" "en \xC3\xA9\xE2\x82\xAC!");
    EXPECT_EQ(bytesOf(mixed.toLowerCase()), "gr\xC3\x89" "en \xC3\xA9\xE2\x82\xAC!");
    EXPECT_EQ(bytesOf(mixed.toUpperCase()), "GR\xC3\x89" "EN \xC3\xA9\xE2\x82\xAC!");
    // A malformed byte reads as U+FFFD and is written as such.
    EXPECT_EQ(bytesOf(String("a\xFF").toUpperCase()), "A\xEF\xBF\xBD");
}

// A full copy needs room for the terminator: "abc" fails with size 3, leaving an empty text, and
// succeeds with size 4. The buffer is filled with 'x' so that a missing terminator shows.
TEST(VantleStringCopy, BoundedCopiesAlwaysLeaveATerminatedDestination)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(safeStrcpy(buffer, 3, "abc"), 34);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(safeStrcpy(buffer, 4, "abc"), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(safeStrcpy(nullptr, 4, "abc"), 34);
    EXPECT_EQ(safeStrcpy(buffer, 0, "abc"), 34);
    EXPECT_EQ(safeStrcpy(buffer, 4, nullptr), 34);

    struct Case
    {
        std::size_t size;
        const char* source;
        std::size_t count;
        int result;
        const char* copied;
    };
    // Result 1 covers two outcomes. With size 4, a count of 4 cuts "abcdef" to "abc", but a count
    // of 5 exceeds the room and leaves the destination empty.
    const Case cases[] = {
        {8, "abcdef", 3, 0, "abc"},
        {8, "ab", 5, 0, "ab"},
        {4, "abcdef", 4, 1, "abc"}, // cut to the room, still terminated
        {4, "abc", 4, 0, "abc"},
        {4, "abcdef", 5, 1, ""},    // a count beyond the room
        {4, nullptr, 2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.count);
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(safeStrncpy(buffer, c.size, c.source, c.count), c.result);
        EXPECT_STREQ(buffer, c.copied);
    }
}

// A space before ! or ? becomes the two bytes C2 A0, while the one before c stays plain. The
// marker character passed last is replaced by the byte 0x11.
TEST(VantleStringCopy, NonBreakingSpacesAndMarkersWithinTheRoom)
{
    char out[16];
    insertNonBreakingSpaces("Oui !|", out, sizeof out, '|');
    EXPECT_EQ(std::string(out), "Oui\xC2\xA0!\x11");
    insertNonBreakingSpaces("a ?b c", out, sizeof out, '|');
    EXPECT_EQ(std::string(out), "a\xC2\xA0?b c");

    // Cut when full, never inside the no-break space, always terminated.
    char small[6];
    // The no-break space is left out whole, even though three letters, its two bytes and a
    // terminator come to exactly six.
    insertNonBreakingSpaces("Oui !", small, sizeof small, '|');
    EXPECT_EQ(std::string(small), "Oui");
    insertNonBreakingSpaces("abcdefgh", small, sizeof small, '|');
    EXPECT_EQ(std::string(small), "abcde");
}
