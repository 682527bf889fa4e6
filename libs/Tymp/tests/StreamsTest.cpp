/*
 * Checks three kinds of stream, over a C file, a memory buffer and a range of another cursor,
 * through the common stream and cursor interfaces. A test builds a stream, asks it for cursors,
 * reads and seeks through them, then gives each cursor back to the stream that made it before that
 * stream goes away. The contents come from Ramp, and the checks count on the byte at offset i
 * having the value i, so a value read tells where it came from. The kinds do not agree on seeking
 * from the end, so the expected numbers cannot be carried from one test to another.
 */
#include "tymp_stream_cfile.h"
#include "tymp_stream_memory_buffer.h"
#include "tymp_stream_native_segment.h"

#include "tymp_new.h"

#include "TympTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace tymp;

namespace {

// Collects everything from the cursor's current position until Read returns zero or less. The
// chunk must not exceed the 64 bytes of the local buffer. The default of 7 makes the last read a
// short one: 100 bytes come as fourteen full chunks and one of 2.
std::string ReadAll(StreamCursorInterface* cursor, std::int32_t chunk = 7)
{
    std::string bytes;
    char buffer[64];
    std::int32_t n;
    while ((n = cursor->Read(buffer, chunk)) > 0)
        bytes.append(buffer, std::size_t(n));
    return bytes;
}

// An empty file and a missing one look the same to the caller: the stream object exists, its size
// is 0 and it hands out no cursor.
TEST(TympStreamCFile, MeasuresOnceAndGivesIndependentCursors)
{
    AudioFolders folders;
    for (std::size_t size : {1u, 100u, 4096u})
        folders.WriteData("f" + std::to_string(size), Ramp(size));
    folders.WriteData("empty", "");

    for (const char* name : {"empty", "missing"}) {
        StreamInterface* stream = StreamCFileFactory(const_cast<char*>(name));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetSize(), 0) << name;
        EXPECT_EQ(stream->CreateNewCursor(), nullptr) << name;
        TympDelete(stream);
    }

    for (std::size_t size : {1u, 100u, 4096u}) {
        std::string name = "f" + std::to_string(size);
        StreamInterface* stream = StreamCFileFactory(const_cast<char*>(name.c_str()));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetStreamType(), 1);
        EXPECT_EQ(stream->GetSize(), std::int32_t(size));
        StreamCursorInterface* a = stream->CreateNewCursor();
        StreamCursorInterface* b = stream->CreateNewCursor();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(a->IsSeekable());
        EXPECT_FALSE(a->HasDirectAccess());
        EXPECT_EQ(ReadAll(a), Ramp(size));
        // The first cursor has already reached the end here, so a position shared between the two
        // would show up as a nonzero Tell.
        EXPECT_EQ(b->Tell(), 0);
        EXPECT_EQ(ReadAll(b, 64), Ramp(size));
        stream->DestroyCursor(a);
        stream->DestroyCursor(b);
        stream->DestroyCursor(nullptr);
        TympDelete(stream);
    }
}

// Origin 0 counts from the start, 1 from the current position and 2 backwards from the end, so an
// offset of 1 with origin 2 lands on 99 of 100. The end is reported only after that byte has been
// read.
TEST(TympStreamCFile, LastByteIsStillDataAndSeeksStayInside)
{
    AudioFolders folders;
    folders.WriteData("ramp", Ramp(100));
    StreamInterface* stream = StreamCFileFactory(const_cast<char*>("ramp"));
    StreamCursorInterface* cursor = stream->CreateNewCursor();
    ASSERT_NE(cursor, nullptr);

    ASSERT_EQ(cursor->Seek(1, 2), 0); // one byte back from the end
    EXPECT_EQ(cursor->Tell(), 99);
    EXPECT_FALSE(cursor->EndOfStream());
    unsigned char byte = 0;
    EXPECT_EQ(cursor->Read(&byte, 1), 1);
    EXPECT_EQ(byte, 99);
    EXPECT_TRUE(cursor->EndOfStream());

    struct Case {
        std::int32_t offset, origin, result, tell;
    };
    // Successful rows build on each other: 10, then 5 further gives 15. In rows expecting -1, tell
    // is also the starting position, set just before the refused seek. Position 100, just past the
    // last byte, is allowed, while 101 is not.
    const Case cases[] = {
        {10, 0, 0, 10}, {5, 1, 0, 15}, {0, 2, 0, 100}, {100, 0, 0, 100},
        {101, 0, -1, 15}, {-1, 0, -1, 40}, {-50, 1, -1, 0},
    };
    for (const Case& c : cases) {
        if (c.result == -1) {
            ASSERT_EQ(cursor->Seek(c.tell, 0), 0);
        }
        EXPECT_EQ(cursor->Seek(c.offset, c.origin), c.result) << c.offset << "/" << c.origin;
        if (c.result == 0)
            EXPECT_EQ(cursor->Tell(), c.tell);
        else // the position is asked from the file again, which did not move
            EXPECT_EQ(cursor->Tell(), c.tell) << c.offset << "/" << c.origin;
    }

    // ReadRef fills the caller's buffer.
    ASSERT_EQ(cursor->Seek(20, 0), 0);
    unsigned char bytes[4] = {};
    // The pointer is both input and output. This cursor has no direct access, so it leaves the
    // pointer alone and copies into the buffer, whereas the memory cursor replaces it.
    void* where = bytes;
    EXPECT_EQ(cursor->ReadRef(&where, 4), 4);
    EXPECT_EQ(where, static_cast<void*>(bytes));
    EXPECT_EQ(bytes[3], 23);
    EXPECT_EQ(cursor->Read(nullptr, 4), 0);
    EXPECT_EQ(cursor->Read(bytes, 0), 0);

    stream->DestroyCursor(cursor);
    TympDelete(stream);
}

// The two flags choose who owns the bytes: true, false copies them, false, false only refers to
// them, and true, true takes over the block. Borrowed bytes must outlive the stream.
TEST(TympStreamMemoryBuffer, CopiesAdoptsOrBorrows)
{
    std::string source = Ramp(16);

    MemoryBufferParams copy{source.data(), 16, true, false};
    StreamInterface* copied = StreamMemoryBufferFactory(&copy);
    MemoryBufferParams borrow{source.data(), 16, false, false};
    StreamInterface* borrowed = StreamMemoryBufferFactory(&borrow);
    // The block comes from the library's own allocation macro because the stream takes it over,
    // and this test must not free it as well.
    void* block = TYMP_ALLOC(16, "test");
    std::memcpy(block, source.data(), 16);
    MemoryBufferParams adopt{block, 16, true, true};
    StreamInterface* adopted = StreamMemoryBufferFactory(&adopt); // frees the block (ASan finds a leak otherwise)

    // The change comes after all three streams exist, so only the borrowed one may show it; the
    // adopted block was filled earlier and keeps its 0.
    source[0] = 'X';
    for (StreamInterface* stream : {copied, borrowed, adopted}) {
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetStreamType(), 0);
        EXPECT_EQ(stream->GetSize(), 16);
    }
    auto first = [](StreamInterface* stream) {
        StreamCursorInterface* cursor = stream->CreateNewCursor();
        char byte = 0;
        cursor->Read(&byte, 1);
        stream->DestroyCursor(cursor);
        return byte;
    };
    EXPECT_EQ(first(copied), 0);
    EXPECT_EQ(first(borrowed), 'X');
    EXPECT_EQ(first(adopted), 0);
    TympDelete(copied);
    TympDelete(borrowed);
    TympDelete(adopted);
}

// A zero size, a negative size with or without copying, and null params all end in a valid stream
// of size 0 without a cursor, which the caller still has to delete.
TEST(TympStreamMemoryBuffer, EmptyStreams)
{
    char bytes[4] = {1, 2, 3, 4};
    MemoryBufferParams zeroCopy{bytes, 0, true, false};
    MemoryBufferParams negative{bytes, -5, false, false};
    MemoryBufferParams negativeCopy{bytes, -5, true, false};
    for (MemoryBufferParams* params : {&zeroCopy, &negative, &negativeCopy, static_cast<MemoryBufferParams*>(nullptr)}) {
        StreamInterface* stream = StreamMemoryBufferFactory(params);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetSize(), 0);
        EXPECT_EQ(stream->CreateNewCursor(), nullptr);
        TympDelete(stream);
    }

    // Has to be in place before the factory runs. The same four bytes then give an empty stream
    // instead of a null one.
    CountingAllocator refusing("StreamMemoryBuffer");
    MemoryBufferParams copy{bytes, 4, true, false};
    StreamInterface* stream = StreamMemoryBufferFactory(&copy);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetSize(), 0);
    EXPECT_EQ(stream->CreateNewCursor(), nullptr);
    TympDelete(stream);
}

TEST(TympStreamMemoryBuffer, CursorReadsSeeksAndHandsOutPointers)
{
    std::string bytes = Ramp(100);
    MemoryBufferParams borrow{bytes.data(), 100, false, false};
    StreamInterface* stream = StreamMemoryBufferFactory(&borrow);
    StreamCursorInterface* cursor = stream->CreateNewCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->HasDirectAccess());

    ASSERT_EQ(cursor->Seek(90, 0), 0);
    char buffer[100];
    EXPECT_EQ(cursor->Read(buffer, 100), 10);
    EXPECT_EQ(cursor->Tell(), 100);
    EXPECT_TRUE(cursor->EndOfStream());
    EXPECT_EQ(cursor->Read(buffer, 1), 0);

    struct Case {
        std::int32_t offset, origin, result, tell;
    };
    // Each row starts where the previous one ended, so their order matters. A refused seek keeps
    // the position: from 0, one step back stays at 0. The unknown origin 5 returns 0 yet does not
    // move, and the last row would overflow 32 bits if 100 were simply added.
    const Case cases[] = {
        {1, 2, 0, 99},     {0, 2, 0, 100},  {101, 2, -1, 100}, {-1, 2, -1, 100}, {0, 0, 0, 0},
        {-1, 1, -1, 0},    {100, 1, 0, 100}, {7, 5, 0, 100},   {0x7fffffff, 1, -1, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursor->Seek(c.offset, c.origin), c.result) << c.offset << "/" << c.origin;
        EXPECT_EQ(cursor->Tell(), c.tell) << c.offset << "/" << c.origin;
    }

    ASSERT_EQ(cursor->Seek(10, 0), 0);
    // Starts as null because the cursor supplies the address itself, pointing into the borrowed
    // string at offset 10. The position still advances by the 20 bytes handed out.
    void* where = nullptr;
    EXPECT_EQ(cursor->ReadRef(&where, 20), 20);
    EXPECT_EQ(where, static_cast<void*>(bytes.data() + 10));
    EXPECT_EQ(cursor->Tell(), 30);
    stream->DestroyCursor(cursor);
    TympDelete(stream);
}

TEST(TympStreamNativeSegment, SeesOnlyItsRangeOfTheParent)
{
    std::string bytes = Ramp(200);
    MemoryBufferParams borrow{bytes.data(), 200, false, false};
    StreamInterface* parentStream = StreamMemoryBufferFactory(&borrow);
    StreamCursorInterface* parent = parentStream->CreateNewCursor();

    // Covers parent bytes 50 to 149, with positions counted from the start of the range, so
    // segment offset 90 is parent offset 140.
    StreamNativeSegment segment(NativeSegmentRange{parent, 50, 100});
    EXPECT_EQ(segment.GetSize(), 100);
    EXPECT_EQ(segment.GetStreamType(), -1);
    StreamCursorInterface* cursor = segment.CreateNewCursor();
    ASSERT_NE(cursor, nullptr);

    EXPECT_EQ(cursor->Seek(0, 2), -1); // the end itself is outside
    EXPECT_EQ(cursor->Tell(), -1);
    EXPECT_TRUE(cursor->EndOfStream());
    EXPECT_EQ(cursor->Seek(-1, 1), -1);
    // The offset is added to the end here, so -1 means the last byte; the file and memory cursors
    // use a positive 1 for that.
    EXPECT_EQ(cursor->Seek(-1, 2), 0);
    EXPECT_EQ(cursor->Tell(), 99);

    ASSERT_EQ(cursor->Seek(90, 0), 0);
    unsigned char buffer[100];
    // The parent has 50 more bytes after the range, but the read is cut at the segment's end.
    EXPECT_EQ(cursor->Read(buffer, 100), 10);
    EXPECT_EQ(buffer[0], 140);
    EXPECT_EQ(buffer[9], 149);
    EXPECT_TRUE(cursor->EndOfStream());
    EXPECT_EQ(cursor->Read(buffer, 1), 0);

    // Every read seeks the shared parent first.
    ASSERT_EQ(cursor->Seek(0, 0), 0);
    // Moves the parent away from the segment; a read that trusted the parent's position would
    // return 0 instead of 50.
    parent->Seek(0, 0);
    EXPECT_EQ(cursor->Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 50);
    segment.DestroyCursor(cursor);

    StreamNativeSegment empty(NativeSegmentRange{parent, 0, 0});
    EXPECT_EQ(empty.CreateNewCursor(), nullptr);
    // A null parent with a nonzero length still yields a cursor, but one that reports failure or
    // the end for each call. A zero length yields none.
    StreamNativeSegment orphan(NativeSegmentRange{nullptr, 0, 10});
    StreamCursorInterface* lost = orphan.CreateNewCursor();
    EXPECT_EQ(lost->Tell(), -1);
    EXPECT_EQ(lost->Seek(0, 0), -1);
    EXPECT_EQ(lost->Read(buffer, 1), 0);
    EXPECT_TRUE(lost->EndOfStream());
    orphan.DestroyCursor(lost);

    // The segments do not own the parent cursor, so it is released here through its own stream,
    // after the last use of the segments' cursors.
    parentStream->DestroyCursor(parent);
    TympDelete(parentStream);
}

}
