#include "support/BytesStream.h"
#include "support/CapturingHost.h"
#include "support/CountingFile.h"
#include "moviebuilder/MovieBuilder.h"

#include "vantle/core/String.h"
#include "vantle/io/BufferedFile.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/io/zlib_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace vantle;
using vantle_test::BitWriter;
using vantle_test::BytesStream;
using vantle_test::Bytes;
using vantle_test::CountingFile;
using vantle_test::PlayerSession;


TEST(VantleStream, BitFieldsReadMostSignificantBitFirstAndBytesAlign)
{
    PlayerSession session;
    BytesStream s({0xA5, 0xFF, 0x42, 0xF8});
    EXPECT_EQ(s.stream.readUInt(3), 5u);
    EXPECT_EQ(s.stream.readUInt(5), 5u);
    EXPECT_EQ(s.stream.readUInt(4), 15u);
    EXPECT_EQ(s.stream.readU8(), 0x42); // the four bits left of 0xFF are dropped
    // 0xF8: 11111 then 000.
    EXPECT_EQ(s.stream.readSInt(0), 0);
    EXPECT_EQ(s.stream.readSInt(5), -1);
    EXPECT_FALSE(s.stream.readBool());
    EXPECT_FALSE(s.stream.isOverrun());

    struct Case
    {
        Bytes bytes;
        int bits;
        std::int32_t signedValue;
        std::uint32_t unsignedValue;
    } cases[] = {
        {{0x78}, 5, 15, 15},                       // 01111
        {{0x80}, 1, -1, 1},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 32, -1, 0xFFFFFFFFu},
        {{0x80, 0, 0, 0}, 32, INT32_MIN, 0x80000000u},
        {{0x12, 0x34, 0x56, 0x78, 0x9A}, 40, 0x3456789A, 0x3456789Au}, // the low 32 bits survive
        {{0xAB, 0xCD}, 12, std::int32_t(0xFFFFFABC), 0xABCu},
    };
    for (const Case& c : cases) {
        BytesStream u(c.bytes);
        EXPECT_EQ(u.stream.readUInt(c.bits), c.unsignedValue) << c.bits;
        BytesStream v(c.bytes);
        EXPECT_EQ(v.stream.readSInt(c.bits), c.signedValue) << c.bits;
        EXPECT_FALSE(v.stream.isOverrun());
    }
}

// Fields of every width from every bit offset, beside a reader that takes
// one bit at a time; and fields that run past the bound, which take the
// bytes before it, give 0 and raise the overrun.
TEST(VantleStream, BitFieldsOfAnyWidthAndOffsetMatchABitAtATime)
{
    PlayerSession session;
    Bytes bytes(600);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 37 + (i >> 3));
    BytesStream s(bytes);
    std::size_t bit = 0;
    for (int round = 0; round < 3; ++round) {
        for (int width = 1; width <= 40; ++width) {
            std::uint32_t expected = 0;
            for (int i = 0; i < width; ++i, ++bit)
                expected = (expected << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
            ASSERT_EQ(s.stream.readUInt(width), expected) << width << " at bit " << bit - std::size_t(width);
        }
    }
    EXPECT_EQ(s.stream.getPosition(), int((bit + 7) / 8));
    EXPECT_FALSE(s.stream.isOverrun());

    struct Case
    {
        int skip; // bits read first
        int bits;
        int position; // after the failed read
    } cases[] = {
        {0, 33, 4},  // five bytes needed, four there
        {3, 30, 4},  // the unread bits, then three bytes of the four needed
        {8, 64, 4},
        {12, 29, 4}, // ends two bits past the bound
        {0, 90, 4},  // wider than any field read whole
    };
    for (const Case& c : cases) {
        BitWriter out;
        vantle_test::writeTag(out, 9, {0xFF, 0xFF, 0xFF, 0xFF});
        out.writeU8(0x55);
        BytesStream t(out.bytes());
        ASSERT_EQ(t.stream.openTag(), 9);
        t.stream.readUInt(c.skip);
        EXPECT_EQ(t.stream.readUInt(c.bits), 0u) << c.skip << "+" << c.bits;
        EXPECT_TRUE(t.stream.isOverrun());
        EXPECT_EQ(t.stream.getPosition(), 2 + c.position) << c.skip << "+" << c.bits;
        EXPECT_EQ(t.stream.readUInt(1), 0u); // nothing left over
        t.stream.closeTag();
        EXPECT_EQ(t.stream.readU8(), 0x55);
    }
}

// Fields are taken in place from the File's window while it holds four
// bytes, and read through the File otherwise: near the end of memory, and
// across the ends of the inflater's read-ahead.
TEST(VantleStream, BitFieldsMatchABitAtATimeUpToTheLastByteOfMemoryAndOfInflatedData)
{
    PlayerSession session;
    Bytes bytes(9001);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 131 + (i >> 5));
    Bytes compressed = vantle_test::compress(bytes);
    for (bool inflated : {false, true}) {
        File memory(inflated ? compressed.data() : bytes.data(), int(inflated ? compressed.size() : bytes.size()));
        std::unique_ptr<File> inflater(inflated ? zlib_adapter::make_inflater(&memory) : nullptr);
        Stream s(inflated ? inflater.get() : &memory, inflated);
        s.setEndPosition(int(bytes.size()));
        const std::size_t total = bytes.size() * 8;
        std::size_t bit = 0;
        for (int width = 1; bit < total; width = width % 32 + 1) {
            // The last field ends on the last bit.
            width = int(std::min<std::size_t>(std::size_t(width), total - bit));
            std::uint32_t expected = 0;
            for (int i = 0; i < width; ++i, ++bit)
                expected = (expected << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
            ASSERT_EQ(s.readUInt(width), expected) << inflated << ": " << width << " at bit " << bit - std::size_t(width);
            ASSERT_EQ(s.getPosition(), int((bit + 7) / 8)) << inflated << " at bit " << bit;
        }
        EXPECT_FALSE(s.isOverrun()) << inflated;
        EXPECT_EQ(s.readUInt(3), 0u);
        EXPECT_TRUE(s.isOverrun()) << inflated;
    }
}

TEST(VantleStream, NumbersReadLittleEndian)
{
    PlayerSession session;
    BitWriter out;
    out.writeBytes({0x00, 0x80, 0xFF, 0xFF}); // fixed -0.5
    out.writeBytes({0x00, 0x00, 0x01, 0x00}); // fixed 1.0
    out.writeFloat16(0x4000);
    out.writeFloat16(0x0000);
    out.writeFloat16(0xC000);
    out.writeFloat16(0x3C00); // exponent 15 with bias 16: one half
    out.writeDouble(-2.5e-300);
    out.writeFloat(3.25f);
    out.writeU16(0xFFFE);
    out.writeU32(0xDEADBEEF);
    out.writeU8(0x80);
    BytesStream s(out.bytes());
    EXPECT_EQ(s.stream.readFixed(), -0.5f);
    EXPECT_EQ(s.stream.readFixed(), 1.0f);
    EXPECT_EQ(s.stream.readFloat16(), 1.0f);
    EXPECT_EQ(s.stream.readFloat16(), 0.0f);
    EXPECT_EQ(s.stream.readFloat16(), -1.0f);
    EXPECT_EQ(s.stream.readFloat16(), 0.5f);
    EXPECT_EQ(s.stream.readDouble(), -2.5e-300);
    EXPECT_EQ(s.stream.readFloat(), 3.25f);
    EXPECT_EQ(s.stream.readS16(), -2);
    EXPECT_EQ(s.stream.readU32(), 0xDEADBEEFu);
    EXPECT_EQ(s.stream.readS8(), -128);
    EXPECT_FALSE(s.stream.isOverrun());
}

TEST(VantleStream, EncodedIntegersTakeOneToFiveBytes)
{
    PlayerSession session;
    struct Case
    {
        Bytes bytes;
        std::uint32_t value;
        int count;
    } cases[] = {
        {{0x7F}, 127, 1},
        {{0x05}, 5, 1},
        {{0x80, 0x01}, 128, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, 5},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFFu, 5}, // bits 4 to 6 of the fifth byte drop
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 0, 5},     // the fifth byte's high bit is not looked at
    };
    for (const Case& c : cases) {
        BytesStream s(c.bytes);
        EXPECT_EQ(s.stream.readEncodedU32(), c.value);
        EXPECT_EQ(s.stream.getPosition(), c.count);
        std::uint32_t value = 1;
        EXPECT_EQ(decodeEncodedU32(&value, c.bytes.data()), c.count);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(decodeEncodedU32(&value, c.bytes.data(), c.bytes.data() + c.bytes.size()), c.count);
        EXPECT_EQ(value, c.value);
    }
    // The bounded form never reads at or past the end.
    const std::uint8_t cut[] = {0x80, 0x80, 0x01};
    std::uint32_t value = 1;
    EXPECT_EQ(decodeEncodedU32(&value, cut, cut + 2), 0);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(decodeEncodedU32(&value, cut, cut), 0);
    BytesStream s({0x80, 0x80});
    EXPECT_EQ(s.stream.readEncodedU32(), 0u);
    EXPECT_TRUE(s.stream.isOverrun());
}

TEST(VantleStream, StringsEndAtZeroOrTheirCount)
{
    PlayerSession session;
    BytesStream s({0x41, 0x42, 0x00, 0x43, 0x03, 'x', 0, 'y', 'z', 'w'});
    String text;
    s.stream.readString(&text);
    EXPECT_STREQ(text.c_str(), "AB");
    EXPECT_EQ(s.stream.getPosition(), 3);
    EXPECT_EQ(s.stream.readU8(), 0x43);
    // A counted string with a zero inside ends there but consumes its count.
    s.stream.readStringWithLength(&text);
    EXPECT_STREQ(text.c_str(), "x");
    EXPECT_EQ(s.stream.getPosition(), 8);
    s.stream.readStringWithLength(0, &text);
    EXPECT_STREQ(text.c_str(), "");
    s.stream.readStringWithLength(2, &text);
    EXPECT_STREQ(text.c_str(), "zw");
    EXPECT_FALSE(s.stream.isOverrun());

    // Longer than what is left: nothing is read.
    BytesStream t({'a', 'b', 'c'});
    t.stream.setEndPosition(3);
    t.stream.readStringWithLength(50, &text);
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_TRUE(t.stream.isOverrun());
    EXPECT_EQ(t.stream.getPosition(), 0);
    // Without an end position the File's end stops the text.
    BytesStream u({'a', 'b', 'c'});
    u.stream.readStringWithLength(50, &text);
    EXPECT_STREQ(text.c_str(), "abc");
    EXPECT_TRUE(u.stream.isOverrun());
    BytesStream w({'a', 'b', 'c'});
    w.stream.readString(&text);
    EXPECT_STREQ(text.c_str(), "abc");
    EXPECT_TRUE(w.stream.isOverrun());
    // Longer than the reserved buffer.
    std::string longText(1000, 'q');
    BitWriter out;
    out.writeString(longText.c_str());
    BytesStream v(out.bytes(), true);
    EXPECT_TRUE(v.stream.isCompressed());
    v.stream.readString(&text);
    EXPECT_EQ(std::string(text.c_str()), longText);
}

TEST(VantleStream, TagHeadersOpenAndCloseNestedBodies)
{
    PlayerSession session;
    {
        BytesStream s({0x3F, 0x03, 0x05, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5, 0x40, 0x00});
        EXPECT_EQ(s.stream.openTag(), 12);
        EXPECT_EQ(s.stream.getPosition(), 6);
        EXPECT_EQ(s.stream.getTagEndPosition(), 11);
        s.stream.closeTag();
        EXPECT_EQ(s.stream.openTag(), 1);
        EXPECT_EQ(s.stream.getTagEndPosition(), 13);
        s.stream.closeTag();
        EXPECT_FALSE(s.stream.isOverrun());
    }

    // A sprite-like tag holding two tags; the loaders read part of a body,
    // all of it, and a bit field whose bits closing drops.
    BitWriter inner;
    vantle_test::writeTag(inner, 4, {0xAA, 0xBB, 0xCC, 0xDD});
    vantle_test::writeTag(inner, 26, {0xF0}, true);
    vantle_test::writeTag(inner, 0, {});
    BitWriter out;
    vantle_test::writeTag(out, 39, inner.bytes());
    out.writeU8(0x77);
    BytesStream s(out.bytes());
    s.stream.setEndPosition(int(s.bytes.size()));
    EXPECT_EQ(s.stream.getTagEndPosition(), int(s.bytes.size()));
    EXPECT_EQ(s.stream.openTag(), 39);
    EXPECT_EQ(s.stream.openTag(), 4);
    EXPECT_EQ(s.stream.readU8(), 0xAA);
    s.stream.closeTag();
    EXPECT_EQ(s.stream.getPosition(), 2 + 6);
    EXPECT_EQ(s.stream.openTag(), 26);
    EXPECT_EQ(s.stream.readUInt(3), 7u);
    s.stream.closeTag();
    EXPECT_EQ(s.stream.openTag(), 0);
    s.stream.closeTag();
    s.stream.closeTag();
    EXPECT_EQ(s.stream.readU8(), 0x77); // aligned, right after the outer body
    EXPECT_FALSE(s.stream.isOverrun());
}

TEST(VantleStream, ReadsPastATagOrTheDataGiveZeroAndRaiseOverrun)
{
    PlayerSession session;
    BitWriter out;
    vantle_test::writeTag(out, 9, {0x11, 0x22, 0x33});
    vantle_test::writeTag(out, 2, {0x44});
    BytesStream s(out.bytes());
    EXPECT_EQ(s.stream.openTag(), 9);
    EXPECT_EQ(s.stream.readU16(), 0x2211);
    EXPECT_EQ(s.stream.readU16(), 0); // one byte left: nothing is read
    EXPECT_TRUE(s.stream.isOverrun());
    EXPECT_EQ(s.stream.readU8(), 0x33);
    EXPECT_EQ(s.stream.readU32(), 0u);
    EXPECT_EQ(s.stream.readUInt(1), 0u);
    EXPECT_TRUE(s.stream.isOverrun());
    String text;
    s.stream.readString(&text); // no zero before the end: ends there
    EXPECT_STREQ(text.c_str(), "");
    // Closing the tag ends its overrun; the next tag reads normally.
    s.stream.closeTag();
    EXPECT_FALSE(s.stream.isOverrun());
    EXPECT_EQ(s.stream.openTag(), 2);
    EXPECT_EQ(s.stream.readU8(), 0x44);
    s.stream.closeTag();
    EXPECT_FALSE(s.stream.isOverrun());
    // Past the data: no header, the type answered is End.
    EXPECT_EQ(s.stream.openTag(), 0);
    EXPECT_TRUE(s.stream.isOverrun());
    s.stream.closeTag();
    EXPECT_TRUE(s.stream.isOverrun());
    EXPECT_EQ(s.stream.readDouble(), 0.0);
    EXPECT_EQ(s.stream.readFixed(), 0.0f);
}

TEST(VantleStream, TagsThatClaimMoreThanTheirEnclosingLevelAreRefused)
{
    struct Case
    {
        const char* what;
        std::int32_t innerLength;
        bool innerLong;
    } cases[] = {
        {"negative length", -8, true},
        {"past the enclosing tag", 20, true},
        {"past the enclosing tag, short form", 12, false},
    };
    for (const Case& c : cases) {
        PlayerSession session;
        BitWriter inner;
        vantle_test::writeTagHeader(inner, 5, c.innerLength, c.innerLong);
        inner.writeBytes({1, 2, 3, 4});
        BitWriter out;
        vantle_test::writeTag(out, 39, inner.bytes());
        vantle_test::writeTag(out, 1, {});
        BytesStream s(out.bytes());
        s.stream.setEndPosition(int(s.bytes.size()));
        EXPECT_EQ(s.stream.openTag(), 39) << c.what;
        int bodyStart = s.stream.getPosition();
        EXPECT_EQ(s.stream.openTag(), 5) << c.what;
        EXPECT_TRUE(s.stream.isOverrun()) << c.what;
        ASSERT_EQ(session.host.lines.size(), 1u) << c.what;
        EXPECT_EQ(session.host.lines[0].level, 1);
        // The body reads as empty; closing never moves back.
        EXPECT_EQ(s.stream.readU8(), 0) << c.what;
        int afterHeader = s.stream.getPosition();
        EXPECT_GT(afterHeader, bodyStart);
        s.stream.closeTag();
        EXPECT_EQ(s.stream.getPosition(), afterHeader) << c.what;
        // The enclosing level stays overrun until it closes.
        EXPECT_TRUE(s.stream.isOverrun()) << c.what;
        s.stream.closeTag();
        EXPECT_FALSE(s.stream.isOverrun()) << c.what;
        EXPECT_EQ(s.stream.openTag(), 1) << c.what;
    }

    // At the outer level the end position is the bound.
    PlayerSession session;
    BitWriter out;
    vantle_test::writeTagHeader(out, 7, 100, true);
    out.writeBytes(Bytes(200, 0));
    BytesStream s(out.bytes());
    s.stream.setEndPosition(50);
    s.stream.openTag();
    EXPECT_TRUE(s.stream.isOverrun());
    s.stream.closeTag();
    EXPECT_TRUE(s.stream.isOverrun());
}

TEST(VantleStream, ReadingACompressedMovieNeverRewindsTheInflater)
{
    PlayerSession session;
    // A body of many tags whose loaders read past their ends.
    BitWriter body;
    for (int i = 0; i < 400; ++i) {
        Bytes tagBody(std::size_t(i % 90), std::uint8_t(i));
        vantle_test::writeTag(body, 10 + i % 50, tagBody, i % 3 == 0);
    }
    vantle_test::writeTag(body, 0, {});
    Bytes movie = vantle_test::movieFile(body.bytes(), true);
    const int endPosition = int(body.bytes().size());

    CountingFile under(movie);
    std::uint8_t header[8];
    ASSERT_EQ(under.file()->read(header, 8), 8);
    std::unique_ptr<File> inflater(zlib_adapter::make_inflater(under.file()));
    Stream stream(inflater.get(), true);
    stream.setEndPosition(endPosition);
    int tags = 0;
    while (stream.getPosition() < endPosition && !stream.isOverrun()) {
        int type = stream.openTag();
        for (int k = 0; k < 40; ++k)
            stream.readU32();
        stream.closeTag();
        ++tags;
        if (type == 0)
            break;
    }
    EXPECT_EQ(tags, 401);
    EXPECT_EQ(stream.getPosition(), endPosition);
    EXPECT_EQ(under.seeks(), 0);
}
