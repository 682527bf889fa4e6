/*
 * Tests the read-only files that serve bytes from memory or from a limited range of another file.
 * Most tests build a file whose bytes follow from their positions, so a wrong offset shows up as a
 * wrong value. The asynchronous reads finish before they return and leave their outcome in a small
 * record passed as user data. One long test drives a window that reads the memory block directly
 * side by side with a window over a clone of the file and requires equal answers. The others cover
 * end limits, overflow, clone positions and the lifetime of the shared block.
 */
#include "zanith/io/CLimitReadFile.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CMemoryWindowReadFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

using zanith::io::CLimitReadFile;
using zanith::io::CMemoryReadFile;
using zanith::io::CMemoryWindowReadFile;
using zanith::io::IReadFile;
using zanith::io::IReadFilePtr;

namespace {

struct AsyncResult
{
    int calls = 0;
    // Starts at a value that none of the tests expect, so a callback that never ran is not
    // mistaken for a read of 0 bytes.
    std::int32_t bytes = -2;
    bool failed = false;
    IReadFile* file = nullptr;
};

// userData has to point to an AsyncResult that is still alive. Each call overwrites the outcome,
// while the counter adds up, so one record can serve several reads.
void recordAsync(std::int32_t bytes, bool failed, IReadFile* file, void* userData)
{
    AsyncResult* r = static_cast<AsyncResult*>(userData);
    ++r->calls;
    r->bytes = bytes;
    r->failed = failed;
    r->file = file;
}

// A memory file whose byte at position i is i modulo 251, so every window can
// be checked against the position it should read from.
IReadFilePtr patternFile(std::int32_t length, const char* name = "pattern.bin")
{
    // The file takes over this block through the final true below, so it must come from new[] and
    // is not freed here.
    std::uint8_t* block = new std::uint8_t[length];
    // The period is not a power of two, so an offset that is wrong by 256 changes the byte:
    // position 256 holds 5, not 0.
    for (std::int32_t i = 0; i < length; ++i)
        block[i] = static_cast<std::uint8_t>(i % 251);
    IReadFilePtr file;
    zanith::io::createMemoryReadFile(file, block, length, name, true);
    return file;
}

// Takes a position in the underlying file, so a window's start has to be added first: byte 90 of a
// window at 1000 is patternAt(1090), which is 86.
std::uint8_t patternAt(std::int32_t position) { return static_cast<std::uint8_t>(position % 251); }

} // namespace

TEST(MemoryReadFile, ReadsInPiecesUpToTheEndAndSeeksWithinIt)
{
    IReadFilePtr file = patternFile(10);
    std::uint8_t buffer[4];
    EXPECT_EQ(file->read(buffer, 4), 4);
    EXPECT_EQ(file->read(buffer, 4), 4);
    // Only bytes 8 and 9 are left, so the read is cut to 2 and buffer[1] holds the last byte of
    // the file.
    EXPECT_EQ(file->read(buffer, 4), 2);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(file->read(buffer, 4), 0);

    // The end itself is a valid position, one past it is not. A refused seek, absolute or
    // relative, leaves the position where it was.
    EXPECT_TRUE(file->seek(10));
    EXPECT_FALSE(file->seek(11));
    EXPECT_EQ(file->getPos(), 10);
    EXPECT_FALSE(file->seek(-1));
    EXPECT_FALSE(file->seek(-11, true));
    EXPECT_EQ(file->getPos(), 10);
    // Leaves three bytes to read from position 7. In 32 bits, 7 plus the huge size 0xFFFFFFFD
    // wraps to 4, which would look as if it lay before the end.
    EXPECT_TRUE(file->seek(-3, true));
    EXPECT_EQ(file->getPos(), 7);
    // A huge size must not overflow the end test.
    EXPECT_EQ(file->read(buffer, 0xFFFFFFFFu - 2), 3);
}

TEST(MemoryReadFile, AsyncReadsCallBackAtOnceAndReportShortReads)
{
    IReadFilePtr file = patternFile(10);
    std::uint8_t buffer[8] = {};
    AsyncResult r;
    EXPECT_TRUE(file->readAsync(buffer, 4, 6, recordAsync, &r));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.bytes, 4);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.file, file.get());
    EXPECT_EQ(buffer[0], 6);

    // The first read ended at position 10, so this one, which takes no offset, finds nothing. It
    // still returns true and calls back, with 0 bytes and the failed flag set.
    AsyncResult atEnd;
    EXPECT_TRUE(file->readAsync(buffer, 4, recordAsync, &atEnd));
    EXPECT_EQ(atEnd.bytes, 0);
    EXPECT_TRUE(atEnd.failed);

    // An offset past the end reads nothing rather than whatever stood at the position.
    file->seek(0);
    // The position was just set back to 0, where four bytes could be read; a count of 0 proves
    // that the bad offset was not ignored.
    AsyncResult past;
    EXPECT_TRUE(file->readAsync(buffer, 4, 11, recordAsync, &past));
    EXPECT_EQ(past.bytes, 0);
    EXPECT_TRUE(past.failed);
    // This offset does not fit a signed 32-bit position. The record is used a second time, hence
    // the count of 2.
    EXPECT_TRUE(file->readAsync(buffer, 4, 0x80000000u, recordAsync, &past));
    EXPECT_EQ(past.calls, 2);
    EXPECT_EQ(past.bytes, 0);
}

TEST(MemoryReadFile, OwnedBlockGoesWithTheLastSharingFile)
{
    IReadFilePtr first = patternFile(10, "owned.bin");
    // Remembered so that the last clone can be shown to use the very same block and not a copy.
    const void* block = first->getMemoryData();
    IReadFilePtr second = first->clone(false);
    IReadFilePtr third = second->clone(true);
    first.reset();
    second.reset();
    // AddressSanitizer reports a use after free here if the block went early.
    std::uint8_t byte = 0;
    EXPECT_EQ(third->read(&byte, 1), 1);
    // The pointer is the start of the block even though the read above moved the position to 1.
    EXPECT_EQ(third->getMemoryData(), block);
    EXPECT_STREQ(third->getFileName(), "owned.bin");
    third.reset(); // the leak check fails if the block stays
}

TEST(MemoryReadFile, MemoryDataAndClonePositions)
{
    // Static storage, because the file is created with false and does not own the text, which must
    // outlive it and its clones.
    static const char text[] = "0123456789";
    // The raw pointer is kept to reach the file's own reset further down, since reset on the smart
    // pointer would release the file instead. It is valid only while "file" holds the object.
    CMemoryReadFile* raw = new CMemoryReadFile(text, 10, "text", false);
    IReadFilePtr file(raw);
    file->seek(3);
    // Starts at 99 so that a position which was not filled in would be noticed.
    std::uint32_t position = 99;
    EXPECT_EQ(file->getMemoryData(&position), text);
    EXPECT_EQ(position, 3u);
    EXPECT_TRUE(file->isMemoryFile());

    // The kept clone starts at 3 and the fresh one at 0. Reading through them does not move the
    // original, which stays at 3.
    IReadFilePtr kept = file->clone(true);
    IReadFilePtr fresh = file->clone(false);
    char c = 0;
    kept->read(&c, 1);
    EXPECT_EQ(c, '3');
    fresh->read(&c, 1);
    EXPECT_EQ(c, '0');
    EXPECT_EQ(file->getPos(), 3);

    // The same object now serves the bytes "56789": the size becomes 5 and the position goes back
    // to 0.
    raw->reset(text + 5, 5, "tail");
    EXPECT_EQ(file->getPos(), 0);
    EXPECT_EQ(file->getSize(), 5);
    file->read(&c, 1);
    EXPECT_EQ(c, '5');
}

TEST(LimitReadFile, WindowMapsPositionsOntoTheUnderlyingFile)
{
    IReadFilePtr base = patternFile(2000, "data/pack.zip");
    // The window begins wherever the underlying file stands at construction, so this seek makes it
    // cover positions 1000 to 1099.
    ASSERT_TRUE(base->seek(1000));
    IReadFilePtr window(new CLimitReadFile(base, 100, "1234.bin", nullptr, false));
    EXPECT_EQ(window->getSize(), 100);
    EXPECT_EQ(window->getPos(), 0);
    EXPECT_STREQ(window->getFullFileName(), "data/pack.zip/1234.bin");

    // Seeking in the window moves the underlying file along: 1000 + 50 = 1050.
    EXPECT_TRUE(window->seek(50));
    EXPECT_EQ(window->getPos(), 50);
    EXPECT_EQ(base->getPos(), 1050);
    EXPECT_FALSE(window->seek(101));
    EXPECT_EQ(window->getPos(), 50);
    // A relative seek past the end is cut to the end: 50 + 60 = 110 becomes 100. An absolute one,
    // such as 101 above, is refused instead.
    EXPECT_TRUE(window->seek(60, true));
    EXPECT_EQ(window->getPos(), 100);
    std::uint8_t byte = 0;
    EXPECT_EQ(window->read(&byte, 1), 0);

    // Targets before the start are refused and never reach a read.
    EXPECT_FALSE(window->seek(-1));
    EXPECT_FALSE(window->seek(-101, true));
    EXPECT_EQ(window->getPos(), 100);

    std::vector<std::uint8_t> all(200);
    // From 90 only 10 of the 200 requested bytes lie inside the window, although the file itself
    // goes on to 2000.
    window->seek(90);
    EXPECT_EQ(window->read(all.data(), 200), 10);
    EXPECT_EQ(all[0], patternAt(1090));

    // The full name was composed from the underlying file's name at construction, so renaming
    // changes the short name only.
    window->setFileName("renamed.bin");
    EXPECT_STREQ(window->getFileName(), "renamed.bin");
    EXPECT_STREQ(window->getFullFileName(), "data/pack.zip/1234.bin");
}

TEST(LimitReadFile, WindowsSharingOneFileEachReadTheirOwnBytes)
{
    IReadFilePtr base = patternFile(1000);
    base->seek(100);
    IReadFilePtr first(new CLimitReadFile(base, 50, "a", "a", false));
    base->seek(600);
    IReadFilePtr second(new CLimitReadFile(base, 50, "b", "b", false));
    // The reads alternate on one shared file, so each window has to go by its own position and not
    // by where the other left the file. After five rounds both stand at 15.
    for (int i = 0; i < 5; ++i) {
        std::uint8_t a[3], b[3];
        ASSERT_EQ(first->read(a, 3), 3);
        ASSERT_EQ(second->read(b, 3), 3);
        EXPECT_EQ(a[0], patternAt(100 + 3 * i));
        EXPECT_EQ(b[2], patternAt(602 + 3 * i));
    }

    IReadFilePtr kept = first->clone(true);
    IReadFilePtr fresh = first->clone(false);
    std::uint8_t x = 0;
    // The fresh clone reads first, and the kept one must still deliver byte 15 of the window, at
    // position 115.
    fresh->read(&x, 1);
    EXPECT_EQ(x, patternAt(100));
    kept->read(&x, 1);
    EXPECT_EQ(x, patternAt(115));
    EXPECT_EQ(first->getPos(), 15);
    EXPECT_EQ(kept->getSize(), 50);
}

TEST(LimitReadFile, AsyncReadsStayInsideTheWindow)
{
    IReadFilePtr base = patternFile(300);
    base->seek(100);
    IReadFilePtr window(new CLimitReadFile(base, 20, "w"));
    std::uint8_t buffer[64] = {};
    AsyncResult r;
    // Offset 15 in a window of 20 leaves 5 bytes, taken from position 115 of the file, and the
    // window ends up at its end.
    EXPECT_TRUE(window->readAsync(buffer, 64, 15, recordAsync, &r));
    EXPECT_EQ(r.bytes, 5);
    EXPECT_EQ(buffer[0], patternAt(115));
    EXPECT_EQ(window->getPos(), 20);
    // With nothing left the window returns false and makes no callback, unlike a memory file,
    // which returns true and reports a failure. The counter therefore stays at 1.
    EXPECT_FALSE(window->readAsync(buffer, 4, recordAsync, &r));
    EXPECT_FALSE(window->readAsync(buffer, 4, 0xFFFFFFFFu, recordAsync, &r));
    EXPECT_EQ(r.calls, 1);
}

TEST(LimitReadFile, HugeSizeAndMissingFileStayBounded)
{
    IReadFilePtr base = patternFile(100);
    base->seek(60);
    // Start 60 plus this size would overflow a signed 32-bit end, so the size is reduced by 60.
    // The file has 100 bytes, so reads still stop after 40.
    IReadFilePtr window(new CLimitReadFile(base, 0x7FFFFFFF, "big"));
    EXPECT_EQ(window->getSize(), 0x7FFFFFFF - 60);
    std::uint8_t buffer[64];
    EXPECT_EQ(window->read(buffer, 64), 40);
    EXPECT_EQ(window->read(buffer, 64), 0);

    // A negative size becomes an empty window.
    IReadFilePtr negative(new CLimitReadFile(base, -5, "neg"));
    EXPECT_EQ(negative->getSize(), 0);

    // Without an underlying file the requested size is dropped to 0, even seeking to 0 fails, and
    // cloning still gives a usable empty file.
    IReadFilePtr none(new CLimitReadFile(nullptr, 10, "none"));
    EXPECT_EQ(none->getSize(), 0);
    EXPECT_EQ(none->read(buffer, 4), 0);
    EXPECT_FALSE(none->seek(0));
    EXPECT_EQ(none->clone(true)->getSize(), 0);
}

// A window read straight from a memory file's block answers every call as a
// window over its own clone of the file does (the way an archive's members
// were opened before), inside the block and past its end.
TEST(MemoryWindowReadFile, AnswersAsAWindowOverACloneOfTheFile)
{
    IReadFilePtr base = patternFile(100, "data/pack.zip");
    // Ranges in order: inside the block, the whole block, 20 bytes past its end, starting at the
    // end, a negative size, and a size whose end overflows 32 bits.
    const struct
    {
        std::int32_t offset;
        std::int32_t size;
    } windows[] = {{10, 30}, {0, 100}, {90, 30}, {100, 10}, {40, -5}, {60, 0x7FFFFFFF}};
    enum Kind
    {
        Read,
        Seek,
        SeekBy,
        ReadAsyncAt,
        ReadAsyncHere,
    };
    // The steps run in order on the same pair of files, so each starts from the position the
    // previous one left. In the window of 30 bytes, for example, the seek to 25 lets the 64-byte
    // read return 5, and the next read returns 0.
    const struct
    {
        Kind kind;
        // 64 bits wide so that negative distances and the unsigned offset 0xFFFFFFFF fit in one
        // field.
        std::int64_t value;  // a position, a distance or an offset
        std::uint32_t size;
    } steps[] = {
        {Read, 0, 4},          {Read, 0, 0},          {SeekBy, 3, 0},         {Read, 0, 7},
        {Seek, 0, 0},          {Seek, -1, 0},         {Seek, 25, 0},          {Read, 0, 64},
        {Read, 0, 1},          {SeekBy, -100, 0},     {SeekBy, 1000, 0},      {Read, 0, 8},
        {ReadAsyncAt, 2, 6},   {Read, 0, 3},          {ReadAsyncAt, 29, 6},   {ReadAsyncAt, 30, 1},
        {ReadAsyncAt, 0xFFFFFFFFll, 4},               {Seek, 5, 0},           {ReadAsyncHere, 0, 200},
        {Read, 0, 4},          {Seek, 12, 0},         {ReadAsyncHere, 0, 0},  {Seek, 31, 0},
        {Read, 0, 2},
    };
    for (const auto& w : windows) {
        // The reference window takes its start from the position of its clone, so the file has to
        // stand at the offset when it is cloned.
        ASSERT_TRUE(base->seek(w.offset));
        IReadFilePtr expected(new CLimitReadFile(base->clone(true), w.size, "7.bin", nullptr, false));
        // Moved away before the direct window is made, which shows that it goes by the offset
        // argument alone. The position 3 is checked again at the end.
        ASSERT_TRUE(base->seek(3));
        IReadFilePtr window = CMemoryWindowReadFile::create(base, w.offset, w.size, "7.bin");
        ASSERT_TRUE(window) << w.offset;
        EXPECT_EQ(window->getSize(), expected->getSize()) << w.offset;
        EXPECT_STREQ(window->getFullFileName(), "data/pack.zip/7.bin");
        EXPECT_FALSE(window->getMemoryData());
        EXPECT_FALSE(window->isMemoryFile());
        int at = 0;
        for (const auto& s : steps) {
            // Larger than the biggest request of 200. The fill 0xEE does not occur in the file,
            // whose bytes run from 0 to 99, so comparing whole buffers also catches writes beyond
            // the returned count.
            std::uint8_t want[256], got[256];
            std::fill(std::begin(want), std::end(want), 0xEE);
            std::fill(std::begin(got), std::end(got), 0xEE);
            // Fresh for each step, so the call counts tell whether this very step called back.
            AsyncResult wantAsync, gotAsync;
            switch (s.kind) {
            case Read:
                EXPECT_EQ(window->read(got, s.size), expected->read(want, s.size));
                break;
            case Seek:
                EXPECT_EQ(window->seek(static_cast<std::int32_t>(s.value)),
                          expected->seek(static_cast<std::int32_t>(s.value)));
                break;
            case SeekBy:
                EXPECT_EQ(window->seek(static_cast<std::int32_t>(s.value), true),
                          expected->seek(static_cast<std::int32_t>(s.value), true));
                break;
            case ReadAsyncAt:
                EXPECT_EQ(window->readAsync(got, s.size, static_cast<std::uint32_t>(s.value), recordAsync, &gotAsync),
                          expected->readAsync(want, s.size, static_cast<std::uint32_t>(s.value), recordAsync,
                                              &wantAsync));
                break;
            case ReadAsyncHere:
                EXPECT_EQ(window->readAsync(got, s.size, recordAsync, &gotAsync),
                          expected->readAsync(want, s.size, recordAsync, &wantAsync));
                break;
            }
            EXPECT_TRUE(std::equal(std::begin(want), std::end(want), std::begin(got)))
                << "window at " << w.offset << ", step " << at;
            EXPECT_EQ(window->getPos(), expected->getPos()) << "window at " << w.offset << ", step " << at;
            EXPECT_EQ(gotAsync.calls, wantAsync.calls) << "window at " << w.offset << ", step " << at;
            EXPECT_EQ(gotAsync.bytes, wantAsync.bytes) << "window at " << w.offset << ", step " << at;
            EXPECT_EQ(gotAsync.failed, wantAsync.failed) << "window at " << w.offset << ", step " << at;
            // The callback receives the memory file, not the window. It is compared with base
            // because the reference works on a clone of its own.
            if (gotAsync.calls) {
                EXPECT_EQ(gotAsync.file, base.get());
            }
            ++at;
        }
        // Copies keep the limits, and the position when asked to.
        for (bool keep : {true, false}) {
            IReadFilePtr copy = window->clone(keep);
            IReadFilePtr reference = expected->clone(keep);
            EXPECT_EQ(copy->getPos(), reference->getPos());
            EXPECT_EQ(copy->getSize(), reference->getSize());
            EXPECT_STREQ(copy->getFullFileName(), reference->getFullFileName());
            std::uint8_t want[16] = {}, got[16] = {};
            EXPECT_EQ(copy->read(got, 16), reference->read(want, 16));
            EXPECT_TRUE(std::equal(std::begin(want), std::end(want), std::begin(got)));
        }
        // The memory file itself never moves.
        EXPECT_EQ(base->getPos(), 3);
    }
}

TEST(MemoryWindowReadFile, IsMadeOnlyInsideAMemoryFile)
{
    IReadFilePtr base = patternFile(100);
    // A window may start exactly at the end, where it is empty. One past the end, a negative
    // offset or a null file gives no window.
    EXPECT_TRUE(CMemoryWindowReadFile::create(base, 100, 0, "end"));
    EXPECT_FALSE(CMemoryWindowReadFile::create(base, 101, 0, "past"));
    EXPECT_FALSE(CMemoryWindowReadFile::create(base, -1, 10, "before"));
    EXPECT_FALSE(CMemoryWindowReadFile::create(nullptr, 0, 10, "none"));
    // A window is a file of the block but no memory file: no window of it.
    IReadFilePtr window(new CLimitReadFile(base, 50, "w"));
    EXPECT_FALSE(CMemoryWindowReadFile::create(window, 0, 10, "inner"));
}

// The window holds the memory file: the block stays while the window reads it.
TEST(MemoryWindowReadFile, OutlivesTheFileItWasMadeOf)
{
    IReadFilePtr base = patternFile(100);
    IReadFilePtr window = CMemoryWindowReadFile::create(base, 70, 20, "w");
    // Cloned before the window is read, so the copy stays at 0 and later starts at byte 70 while
    // the window has run to its end.
    IReadFilePtr copy = window->clone(true);
    base.reset();
    std::uint8_t buffer[32];
    EXPECT_EQ(window->read(buffer, 32), 20);
    EXPECT_EQ(buffer[19], patternAt(89));
    // With the file and the window released, the copy alone has to keep the block alive.
    window.reset();
    EXPECT_EQ(copy->read(buffer, 5), 5);
    EXPECT_EQ(buffer[0], patternAt(70));
}
