/*
 * Checks the text helpers against fixed input and output pairs. The percent-encoding cases run
 * through one table of function pointers, while the number cases run under a decimal-comma locale
 * if one can be set, so that a conversion that follows the process locale shows up. The seeded
 * base64 cases first prove a round trip over many lengths, then pin the alphabets and generator
 * values for given seeds. A change to those pinned values would make texts encoded earlier
 * undecodable.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <set>
#include <string>

#include "webmoor/TextEncoding.h"
#include "webmoor/Utilities.h"

using namespace webmoor;

namespace {

// Switches the process to a decimal-comma locale when one is installed.
class CommaLocale
{
public:
    // std::locale throws for a name that is not installed, so each failure moves on to the next
    // name. If none works, m_active stays false and the locale is untouched.
    CommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
            try {
                std::locale::global(std::locale(name));
                std::setlocale(LC_ALL, name);
                m_active = true;
                return;
            } catch (const std::exception&) {
            }
        }
    }
    ~CommaLocale()
    {
        // Goes back to the classic locale, not to whatever was set before, and does so even when
        // no switch took place.
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
    bool Active() const { return m_active; }

private:
    bool m_active = false;
};

} // namespace

TEST(PercentEncoding, EncodesAndDecodes)
{
    // Bytes that are not valid escapes pass through unchanged: in "%41%zz%4" only %41 is decoded,
    // to A. Decoding leaves "+" alone instead of making it a blank.
    const struct { bool (*function)(const std::string&, std::string&); const char* in; const char* out; } cases[] = {
        {&EncodeRfc3986, " ~\xE9+", "%20~%E9%2B"},
        {&EncodeRfc3986, "aZ09-_.", "aZ09-_."},
        {&EncodeRfc1738, "+()~", "+()%7E"},
        {&EncodeRfc1738, "$-_.+!*'(),", "$-_.+!*'(),"},
        {&DecodeRfc3986, "%2b%2B+", "+++"},
        {&DecodeRfc3986, "%41%zz%4", "A%zz%4"},
        {&DecodeRfc3986, "%", "%"},
        {&DecodeRfc3986, "%e9x", "\xE9x"},
    };
    for (const auto& c : cases) {
        // The leading ">" must survive, which shows that the functions append to their output and
        // do not replace it.
        std::string out = ">";
        EXPECT_TRUE(c.function(c.in, out));
        EXPECT_EQ(std::string(">") + c.out, out) << c.in;
    }
    std::string encoded;
    // The length is given because a plain C string would end at the zero byte.
    EncodeRfc3986(std::string("\0a", 2), encoded);
    EXPECT_EQ("%00a", encoded);
}

TEST(NumberText, WritesAndReadsInTheCLocale)
{
    CommaLocale comma;
    if (!comma.Active())
        std::fprintf(stderr, "no decimal-comma locale installed; checking the C locale only\n");
    EXPECT_EQ("true", ToString(true));
    EXPECT_EQ("false", ToString(false));
    EXPECT_EQ("1.50", ToString(1.5f, 2));
    // Under an active comma locale, a locale-aware conversion would give "1234,57" here.
    EXPECT_EQ("1234.57", ToString(1234.5678, 2));
    EXPECT_EQ("-2147483648", ToString(std::int32_t(INT32_MIN)));
    EXPECT_EQ("4294967295", ToString(std::uint32_t(UINT32_MAX)));
    EXPECT_EQ("-9000000000", ToString(std::int64_t(-9000000000LL)));
    EXPECT_EQ("1234567", ToString(std::int32_t(1234567))); // no digit grouping

    EXPECT_EQ(12, StringToInt(" 12ab"));
    EXPECT_EQ(-7, StringToInt("-7"));
    EXPECT_EQ(0, StringToInt("ab"));
    EXPECT_EQ(42u, StringToUInt("42"));
    // Negative and too large inputs give 0; a wrapped -5 would be 4294967291.
    EXPECT_EQ(0u, StringToUInt("-5"));
    EXPECT_EQ(0u, StringToUInt("99999999999"));
    EXPECT_TRUE(StringToBool("true"));
    EXPECT_FALSE(StringToBool("1"));
    EXPECT_FALSE(StringToBool("false"));
    EXPECT_FALSE(StringToBool("yes"));
    EXPECT_FLOAT_EQ(1.5f, StringToFloat("1.5"));
    EXPECT_DOUBLE_EQ(2500.0, StringToDouble("2.5e3"));
    EXPECT_DOUBLE_EQ(0.0, StringToDouble("x"));
}

TEST(SeededBase64, RoundTripsAndDependsOnTheSeed)
{
    std::uint32_t state = 7;
    // Steps of 13 pass through all three remainders modulo 3, so each base64 padding case is met.
    for (std::size_t length = 0; length <= 300; length += 13) {
        std::string bytes(length, '\0');
        for (char& c : bytes) {
            state = state * 1664525u + 1013904223u;
            c = static_cast<char>(state >> 24);
        }
        const std::string text = EncodeSeededBase64(bytes.data(), bytes.size(), 0x1234, 0xABCDEF);
        EXPECT_EQ(bytes, DecodeSeededBase64(text, 0x1234, 0xABCDEF)) << length;
        // Only length 0 is skipped: an empty text decodes to nothing under either seed.
        if (length >= 3) {
            EXPECT_NE(bytes, DecodeSeededBase64(text, 0x1235, 0xABCDEF)) << length;
        }
    }
    EXPECT_EQ("", EncodeSeededBase64(nullptr, 4, 1, 2));
    EXPECT_EQ("", DecodeSeededBase64("", 1, 2));
    // Unlike the percent functions, this overload replaces what the vector held: the 9 is gone
    // afterwards.
    std::vector<std::uint8_t> bytes = {9};
    DecodeSeededBase64(EncodeSeededBase64("hi", 2, 3, 4), 3, 4, bytes);
    EXPECT_EQ(std::vector<std::uint8_t>({'h', 'i'}), bytes);
}

// Keys and stored texts are derived from these: they must never change.
TEST(SeededBase64, AlphabetAndGeneratorArePinned)
{
    const std::string pool = rfc3986unreservedchar;
    ASSERT_EQ(66u, pool.size());
    const struct { std::uint32_t a, b; const char* alphabet; } pinned[] = {
        // Two zero words never leave zero: the pool order itself.
        {0, 0, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-."},
        {1, 2, "68Ip7TsKuFM_WRz3HA0X4O1hGnElVBxkSJePgDL~twmovCQYfr5.i29aZ-dNqjyc"},
        {0xDEADBEEF, 0x12345678, "R2VQSk.Jaq17xK~DiLPnWTXop83YFvfewEd-ZgHB4GyUtj9bz0Mr_uONhIA6lcC5"},
    };
    for (const auto& p : pinned) {
        // The alphabet has no terminating zero, so each string built from it is given the length
        // 64.
        char alphabet[64];
        MakeSeededAlphabet(alphabet, p.a, p.b);
        EXPECT_EQ(std::string(p.alphabet), std::string(alphabet, 64)) << p.a;
        // A repeated character would make two 6-bit values share one letter, and decoding could
        // not tell them apart.
        EXPECT_EQ(64u, std::set<char>(alphabet, alphabet + 64).size());
        for (char c : std::string(alphabet, 64))
            EXPECT_NE(std::string::npos, pool.find(c));
    }
    std::uint32_t a = 0xDEADBEEF, b = 0x12345678;
    std::string values;
    // Each call advances a and b in place, so four calls give four values of one sequence.
    for (int i = 0; i < 4; ++i)
        values += std::to_string(NextScrambleValue(a, b)) + " ";
    EXPECT_EQ("1262384007 4286199387 1249313821 3467623534 ", values);
    EXPECT_EQ("user:pass", JoinPair({"user", "pass"}));
}
