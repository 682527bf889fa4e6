/*
 * Feeds byte sequences built in memory to the record reader and the record types on top of it, and
 * compares what comes back with what was put in. The builder lays out fields in stored order and
 * the reads must take them in that order, since the reader keeps one moving position and an error
 * state for the whole sequence. Damaged inputs are read under a counting allocator, which shows
 * that a bad count or length is refused before it sizes a block.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "records/Color_.h"
#include "records/CompactIntList.h"
#include "records/FramedRecordIndex.h"
#include "records/GameObjectHeader.h"
#include "records/RecordArrays.h"
#include "records/RecordReader.h"
#include "records/SVector3_.h"
#include "support/CountingAllocator.h"
#include "support/LevelKit.h"

namespace {

using gametest::Over;
using gametest::RecordBytes;

TEST(RecordReader, ReadsEveryFieldEncoding)
{
    // The reads below depend on this order: a field added here needs its read at the same place,
    // or later checks see the wrong bytes.
    const gametest::Bytes bytes = RecordBytes()
                                      .Word(7)
                                      .Flag(2)
                                      .Word(65536)
                                      .Word(-32768)
                                      .String("")
                                      .String("abc")
                                      .Words({1, -2, 3})
                                      .Word(0)
                                      .Word(-5)
                                      .Word(2).String("x").String("yz")
                                      .Word(2).Words({4}).Words({})
                                      .Words({131072})
                                      .Get();
    RecordReader in = gametest::Over(bytes);
    EXPECT_EQ(in.ReadInt(), 7);
    EXPECT_TRUE(in.ReadBool());
    // Fixed-point words carry 16 fraction bits: 65536 / 65536 is 1.0 and -32768 / 65536 is -0.5.
    // Both are exact in a float, so plain equality holds.
    EXPECT_EQ(in.ReadFixed(), 1.0f);
    EXPECT_EQ(in.ReadFixed(), -0.5f);
    // A length of 0 is null, and the next field starts right behind it.
    EXPECT_EQ(in.ReadString(), nullptr);
    char* text = in.ReadString();
    EXPECT_STREQ(text, "abc");
    // The caller owns a returned string and gives it back through CustomFree.
    CustomFree(text);
    std::int32_t* words = nullptr;
    std::int32_t count = 0;
    in.ReadWordArray(words, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(words[1], -2);
    CustomFree(words);
    // Counts of 0 or below allocate nothing and are kept as stored.
    in.ReadWordArray(words, count);
    // The pointer still held the address of the block freed above, so null shows that the read
    // overwrites it for an empty array too.
    EXPECT_EQ(words, nullptr);
    EXPECT_EQ(count, 0);
    in.ReadWordArray(words, count);
    EXPECT_EQ(words, nullptr);
    EXPECT_EQ(count, -5);
    char** strings = nullptr;
    in.ReadStringArray(strings, count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(strings[1], "yz");
    // Released before the next read, which overwrites the count that belongs to these strings.
    Structs::DeleteArray(strings, count);
    Structs::WordArray* arrays = nullptr;
    in.ReadArrayOfArrays(arrays, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(arrays[0].data[0], 4);
    EXPECT_EQ(arrays[1].data, nullptr);
    Structs::DeleteArrayOfArrays(arrays, count);
    float* fixed = nullptr;
    in.ReadFixedArray(fixed, count);
    EXPECT_EQ(fixed[0], 2.0f);
    CustomFree(fixed);
    EXPECT_FALSE(in.IsBad());
    // Nothing left over means that the fields consumed exactly their stored sizes, the null string
    // and empty arrays included.
    EXPECT_EQ(in.Remaining(), 0);
}

// Counts and lengths are checked against the bytes left before anything is
// allocated; a read past the end marks the reader bad and keeps nothing.
TEST(RecordReader, RefusesWhatTheBytesCannotHold)
{
    struct Case
    {
        const char* what;
        gametest::Bytes bytes;
        int reader; // 0 word, 1 string, 2 word array, 3 string array, 4 array of arrays
    };
    // The huge counts are chosen for 32-bit arithmetic: 0x40000000 entries of 4 bytes wrap to 0,
    // so a check on the product alone would let them through. "Word count one too many" is the
    // near miss, with 3 words announced and 8 bytes left.
    const std::vector<Case> cases = {
        {"cut word", {1, 2}, 0},
        {"string past the end", RecordBytes().Word(5).Raw({'a', 'b'}).Get(), 1},
        {"negative string length", RecordBytes().Word(-1).Get(), 1},
        {"huge word count", RecordBytes().Word(0x7FFFFFFF).Get(), 2},
        {"word count one too many", RecordBytes().Word(3).Word(1).Word(2).Get(), 2},
        {"huge string count", RecordBytes().Word(0x40000000).Get(), 3},
        {"string inside cut", RecordBytes().Word(2).String("a").Word(9).Get(), 3},
        {"inner array cut", RecordBytes().Word(1).Word(4).Word(1).Get(), 4},
    };
    for (const Case& c : cases) {
        // Made anew for each case, before the read, so that Largest() speaks for this input. A
        // huge count arrives in 4 bytes, which limits the largest block to 2 * 4 + 1 = 9 bytes.
        gametest::CountingAllocator counting;
        RecordReader in = gametest::Over(c.bytes);
        // A value no reader should leave behind: finding 0 afterwards shows that the failed read
        // reset the count.
        std::int32_t count = -7;
        switch (c.reader) {
        case 0: in.ReadInt(); break;
        case 1: EXPECT_EQ(in.ReadString(), nullptr) << c.what; break;
        case 2: {
            std::int32_t* data = nullptr;
            in.ReadWordArray(data, count);
            EXPECT_EQ(data, nullptr) << c.what;
            break;
        }
        case 3: {
            char** data = nullptr;
            in.ReadStringArray(data, count);
            EXPECT_EQ(data, nullptr) << c.what;
            break;
        }
        default: {
            Structs::WordArray* data = nullptr;
            in.ReadArrayOfArrays(data, count);
            EXPECT_EQ(data, nullptr) << c.what;
        }
        }
        EXPECT_TRUE(in.IsBad()) << c.what;
        EXPECT_STRNE(in.GetError(), "") << c.what;
        // Pointer blocks take 8 bytes for each 4 stored.
        EXPECT_LE(counting.Largest(), 2 * c.bytes.size() + 1) << c.what;
        // The word and string readers take no count, so it is still -7 for them.
        if (c.reader >= 2) {
            EXPECT_EQ(count, 0) << c.what;
        }
    }
}

// A bounded reader over a stream stops at its end even when the stream goes on.
TEST(RecordReader, StopsAtTheRecordEnd)
{
    const gametest::Bytes bytes = RecordBytes().Word(1).Word(2).Word(3).Get();
    BufferStream stream(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), const_cast<std::uint8_t*>(bytes.data()));
    stream.Seek(4, 0);
    // The 8 is an end position in the stream, not a length: starting at 4, it leaves one word.
    // Taken as a length it would let the third word through.
    RecordReader in(&stream, 8);
    EXPECT_EQ(in.Remaining(), 4);
    EXPECT_EQ(in.ReadInt(), 2);
    EXPECT_FALSE(in.IsBad());
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_TRUE(in.IsBad());
    // The refused read did not move the stream, so the third word is still unread.
    EXPECT_EQ(stream.Tell(), 8);
}

TEST(Records, HeaderChainAndSubRecordsReadInFileOrder)
{
    // Three reads share one reader. The colour takes the first three words after the header and
    // the position the next three, so a field too many in one would shift the others.
    const gametest::Bytes bytes =
        gametest::BuildObjectHeader(12, 3, "SlaveMPRifle_00", RecordBytes().Word(1).Word(2).Word(3).Word(-4).Word(5).Word(6).Get());
    RecordReader in = gametest::Over(bytes);
    Structs::GameObjectHeader header;
    Structs::Color_ color;
    Structs::SVector3_ position;
    EXPECT_TRUE(header.Read(in));
    EXPECT_TRUE(color.Read(in));
    EXPECT_TRUE(position.Read(in));
    EXPECT_EQ(header.typeId, 12);
    EXPECT_EQ(header.metatype, 3);
    EXPECT_STREQ(header.name, "SlaveMPRifle_00");
    EXPECT_EQ(color.b, 3);
    EXPECT_EQ(position.x, -4);
    EXPECT_EQ(position.z, 6);
    EXPECT_EQ(header.GetRecord(), &header);

    // The 15-character name alone is longer than these 10 bytes, so the header cannot be complete.
    // The name stays null and there is nothing to free.
    RecordReader cut(bytes.data(), 10);
    Structs::GameObjectHeader partial;
    EXPECT_FALSE(partial.Read(cut));
    EXPECT_EQ(partial.name, nullptr);
}

TEST(CompactIntList, CountFlagsAndBounds)
{
    std::int32_t values[] = {5, 6, 7};
    CompactIntList list;
    // Sets the four bits above the 28-bit count first, so that a count of 3 shows the two parts do
    // not mix.
    list.SetFlags(0xF0000000u);
    list.Set(values, 3);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0), 5);
    EXPECT_EQ(list.GetAt(2), 7);
    // An index outside the list gives -1, which a list could also store, so the value alone does
    // not prove a miss.
    EXPECT_EQ(list.GetAt(3), -1);
    EXPECT_EQ(list.GetAt(-1), -1);
    list.Reset();
    EXPECT_EQ(list.GetCount(), 0);
    // Reset drops the count and three of the four flag bits; the top one stays.
    EXPECT_EQ(list.GetFlags(), 0x80000000u);
    EXPECT_EQ(list.GetAt(0), -1);
    // The count is signed in its 28 bits.
    list.Set(values, -2);
    // In 28 bits, -2 is 0x0FFFFFFE and has to be sign-extended when read. With a negative count
    // even index 0 is out of range.
    EXPECT_EQ(list.GetCount(), -2);
    EXPECT_EQ(list.GetAt(0), -1);
}

TEST(FramedRecordIndex, PositionsAndRefusals)
{
    const gametest::Bytes good = gametest::BuildFramedRecords({{1, 2, 3}, {}, {9}});
    RecordReader in = gametest::Over(good);
    FramedRecordIndex index;
    ASSERT_TRUE(index.Read(in));
    ASSERT_EQ(index.GetCount(), 3);
    // Positions point at the data, behind the count and the record's own length word: 4 + 4 = 8.
    // The first record ends at 11, the empty one has its length up to 15, and the third starts at
    // 15 + 4 = 19.
    EXPECT_EQ(index.Get(0)->position, 8);
    EXPECT_EQ(index.Get(0)->length, 3);
    EXPECT_EQ(index.Get(2)->position, 19);
    EXPECT_EQ(index.Get(3), nullptr);
    EXPECT_EQ(index.Get(-1), nullptr);

    const std::vector<gametest::Bytes> bad = {
        RecordBytes().Word(0x10000000).Get(),              // count beyond the file
        RecordBytes().Word(-1).Get(),                      // negative count
        RecordBytes().Word(1).Word(100).Word(0).Get(),     // length beyond the file
        RecordBytes().Word(2).Word(0).Word(-4).Get(),      // negative length
    };
    for (const gametest::Bytes& bytes : bad) {
        gametest::CountingAllocator counting;
        RecordReader badIn = gametest::Over(bytes);
        FramedRecordIndex badIndex;
        EXPECT_FALSE(badIndex.Read(badIn));
        // In the last input the first record is valid and the second is not; the count of 0 shows
        // that a partly read index is dropped.
        EXPECT_EQ(badIndex.GetCount(), 0);
        EXPECT_LE(counting.Largest(), 64u);
    }
}

} // namespace
