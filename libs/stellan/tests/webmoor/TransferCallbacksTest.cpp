/*
 * Calls the libcurl callbacks directly, without a transfer, and checks their return values and the
 * state they leave. Header lines are collected by the callback object and then parsed by
 * UrlResponseData; body pieces go to a memory buffer or a stream. The return value is the control
 * path: libcurl ends a transfer when a write callback takes fewer bytes than offered or the
 * progress callback returns non-zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UrlConnection_CurlCB.h"
#include "UrlResponseData.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/IOStream.h"

using namespace webmoor;

namespace {

// Passes one line the way libcurl does, as elements of size 1 with the callback object as user
// pointer.
std::size_t Header(UrlConnection_CurlCB& callbacks, const std::string& line)
{
    return UrlConnection_CurlCB::HeaderWriteCB(const_cast<char*>(line.data()), 1, line.size(), &callbacks);
}

} // namespace

TEST(TransferCallbacks, HeaderLinesAreTrimmedAndRestartAtEachResponse)
{
    UrlConnection_CurlCB callbacks;
    EXPECT_EQ(0u, UrlConnection_CurlCB::HeaderWriteCB(const_cast<char*>("x"), 1, 1, nullptr));
    // The result counts the raw line with its CR and LF, 21 + 2 bytes, although the stored line is
    // trimmed.
    EXPECT_EQ(23u, Header(callbacks, "HTTP/1.1 100 Continue\r\n"));
    Header(callbacks, "\r\n");
    Header(callbacks, "HTTP/1.1 200 OK\r\n");
    Header(callbacks, " \tName: v \r\n");
    Header(callbacks, "Empty:\r\n");
    Header(callbacks, "  Sp  :   v\r\n");
    Header(callbacks, "K::v\r\n");
    Header(callbacks, ":skipped\r\n");
    Header(callbacks, "Zero: 0\r\n");
    Header(callbacks, "name: later\r\n");
    Header(callbacks, "\r\n");
    // Nothing of the 100 answer is left. Only the ends are trimmed, so the blanks inside "Sp  :
    // v" stay until the fields are parsed.
    EXPECT_EQ((std::vector<std::string>{"HTTP/1.1 200 OK", "Name: v", "Empty:", "Sp  :   v", "K::v", ":skipped",
                                        "Zero: 0", "name: later", ""}),
              callbacks.headerLines);

    UrlResponseData response;
    response.SetHeaderLines(callbacks.headerLines);
    EXPECT_EQ(nullptr, response.GetHeaderField("Empty"));
    EXPECT_STREQ("v", response.GetHeaderField("sp"));
    EXPECT_STREQ("v", response.GetHeaderField("K"));
    EXPECT_STREQ("0", response.GetHeaderField("ZERO"));
    EXPECT_STREQ("later", response.GetHeaderField("NAME"));
    // Name, Sp, K and Zero remain: a field without a value or without a name is left out, and the
    // second "name" only replaces the value of the first.
    EXPECT_EQ(4u, response.headers.size());
    EXPECT_EQ("Name", response.headers.find("name")->first); // first arrival's case

    callbacks.abort = true;
    EXPECT_EQ(0u, Header(callbacks, "Late: x\r\n"));
}

// With a limit of 3, three progress calls without data pass and the fourth returns -1. The data
// piece in between sets the count back, which is why six calls pass here in all.
TEST(TransferCallbacks, StallLimitCountsProgressWithoutData)
{
    UrlConnection_CurlCB callbacks;
    MutableData body(16);
    callbacks.bodyBuffer = &body;
    callbacks.progressLimit = 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, UrlConnection_CurlCB::ProgressCB(&callbacks, 0, 0, 0, 0));
    char piece[] = "abc";
    EXPECT_EQ(3u, UrlConnection_CurlCB::DataWriteCB(piece, 1, 3, &callbacks));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, UrlConnection_CurlCB::ProgressCB(&callbacks, 0, 0, 0, 0));
    EXPECT_EQ(-1, UrlConnection_CurlCB::ProgressCB(&callbacks, 0, 0, 0, 0));

    // A limit of 0 switches the stall check off, but abort still ends the transfer.
    callbacks.progressLimit = 0;
    callbacks.progressCount = 0;
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(0, UrlConnection_CurlCB::ProgressCB(&callbacks, 0, 0, 0, 0));
    callbacks.abort = true;
    EXPECT_EQ(-1, UrlConnection_CurlCB::ProgressCB(&callbacks, 0, 0, 0, 0));
    EXPECT_EQ(0u, UrlConnection_CurlCB::DataWriteCB(piece, 1, 3, &callbacks));
    EXPECT_EQ(0, UrlConnection_CurlCB::ProgressCB(nullptr, 0, 0, 0, 0));
}

// With a limit of 15, the first 2 * 5 = 10 bytes fit and the next 10 would make 20, so that piece
// is refused whole and the count stays at 10. The last product, 0x100010000, would wrap to 0x10000
// in 32 bits.
TEST(TransferCallbacks, BodyGoesToBufferWithinItsLimit)
{
    UrlConnection_CurlCB callbacks;
    char piece[] = "0123456789";
    EXPECT_EQ(0u, UrlConnection_CurlCB::DataWriteCB(piece, 1, 10, &callbacks)); // no target
    MutableData body(16);
    callbacks.bodyBuffer = &body;
    callbacks.bodyLimit = 15;
    EXPECT_EQ(10u, UrlConnection_CurlCB::DataWriteCB(piece, 2, 5, &callbacks));
    EXPECT_EQ(0u, UrlConnection_CurlCB::DataWriteCB(piece, 1, 10, &callbacks)); // past the limit
    EXPECT_EQ(10u, callbacks.bytesDelivered);
    // A product that does not fit 32 bits is refused, not wrapped.
    EXPECT_EQ(0u, UrlConnection_CurlCB::DataWriteCB(piece, 0x10000, 0x10001, &callbacks));

    callbacks.Reset();
    EXPECT_EQ(nullptr, callbacks.bodyBuffer);
    EXPECT_EQ(0u, callbacks.bytesDelivered);
    EXPECT_EQ(600u, callbacks.progressLimit);
    EXPECT_TRUE(callbacks.headerLines.empty());
}

TEST(TransferCallbacks, PartialFileWriteStopsButCountsWhatWasWritten)
{
    // A stream whose file takes only part of a piece.
    struct ShortStream : IOStream
    {
        // Reports half of the piece as written: 4 of 8 bytes.
        std::int32_t Write(const void*, std::uint32_t size) override { return static_cast<std::int32_t>(size / 2); }
    };
    UrlConnection_CurlCB callbacks;
    // The test does not delete the stream: it passes to the callback object, and CloseOutputStream
    // ends that hold.
    callbacks.outputStream = new (ExternalAlloc::Malloc(sizeof(ShortStream))) ShortStream;
    char piece[] = "01234567";
    EXPECT_EQ(0u, UrlConnection_CurlCB::DataWriteCB(piece, 1, 8, &callbacks));
    EXPECT_EQ(4u, callbacks.bytesDelivered);
    callbacks.CloseOutputStream();
    EXPECT_EQ(nullptr, callbacks.outputStream);
}
