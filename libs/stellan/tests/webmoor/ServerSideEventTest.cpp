/*
 * Feeds event-stream text to the parser in pieces and compares the events that come out, then
 * tests the transfer callbacks that sit in front of it. Events queue up inside the parser when an
 * empty line completes them and leave through PopEvent in order. The callbacks decide from the
 * response headers whether incoming data goes to the parser, goes to the plain body buffer or is
 * refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerSideEventListener_CurlCB.h"
#include "ServerSideEventParser.h"

using namespace webmoor;

namespace {

// Feeds all pieces before popping anything. The checks are EXPECT because googletest's ASSERT
// macros need a function that returns void.
std::vector<ServerSideEvent> Parse(const std::vector<std::string>& pieces)
{
    ServerSideEventParser parser;
    for (const std::string& piece : pieces)
        EXPECT_EQ(kSuccess, parser.Feed(piece));
    std::vector<ServerSideEvent> events;
    ServerSideEvent event;
    while (parser.PopEvent(event) == kSuccess)
        events.push_back(event);
    return events;
}

} // namespace

TEST(ServerSideEventParser, StreamsAsOneTable)
{
    // Each row lists the pieces fed and the joined ToString of the resulting events. CR, LF and
    // CRLF all end a line, and a CRLF split between two pieces counts once, so the "split" row
    // gives one event. Field names are case-sensitive and unknown ones are skipped. An id alone
    // makes no event and is not carried into the next one. A retry value keeps its leading digits,
    // so 12x gives 12, while abc and -5 are dropped.
    const struct { std::vector<std::string> pieces; const char* text; } cases[] = {
        {{"data: a\ndata: b\n\n"}, "data:a\ndata:b\n"},
        {{"event: update\r\ndata: x\r\n\r\n"}, "event:update\ndata:x\n"},
        {{"event: update\rdata: x\r\r"}, "event:update\ndata:x\n"},
        {{"event: update\ndata: x\n\n"}, "event:update\ndata:x\n"},
        {{"data:   x\n\n"}, "data:x\n"},
        {{": c\n\n"}, ""},
        {{"id: 7\n\n", "data: y\n\n"}, "data:y\n"},
        {{"retry: 3000\ndata: r\n\n"}, "data:r\nretry:3000\n"},
        {{"retry: abc\ndata: r\n\n"}, "data:r\n"},
        {{"retry: 12x\ndata: r\n\n"}, "data:r\nretry:12\n"},
        {{"retry: -5\ndata: r\n\n"}, "data:r\n"},
        {{"data\n\n"}, "data:\n"},
        {{"foo: 1\nData: 1\n\n"}, ""},
        {{"data: split\r", "\n\r", "\n"}, "data:split\n"},
        {{"data: open"}, ""}, // no empty line yet: nothing
    };
    for (const auto& c : cases) {
        const std::vector<ServerSideEvent> events = Parse(c.pieces);
        std::string text;
        for (const ServerSideEvent& event : events)
            text += event.ToString();
        EXPECT_EQ(c.text, text) << c.pieces.front();
    }
    const std::vector<ServerSideEvent> two = Parse({"data: 1\n\ndata: 2\n\n"});
    ASSERT_EQ(2u, two.size());
    EXPECT_EQ("1", two[0].GetData());
    EXPECT_FALSE(two[0].HasEvent());
    EXPECT_FALSE(two[0].HasId());
}

TEST(ServerSideEventParser, PopAndTextForm)
{
    ServerSideEventParser parser;
    ServerSideEvent event;
    event.SetId("kept");
    // Popping from an empty queue must leave the caller's event as it was, id included.
    EXPECT_EQ(kErrorInvalidState, parser.PopEvent(event));
    EXPECT_EQ("kept", event.GetId());
    EXPECT_FALSE(parser.HasEvents());

    ServerSideEvent full;
    full.SetEvent("e");
    full.AppendData("a");
    full.AppendData("b");
    full.SetId("1");
    full.SetRetry(5);
    EXPECT_EQ("event:e\ndata:a\ndata:b\nid:1\nretry:5\n", full.ToString());
    // ToString ends the last field's line but not the event; the added newline is the empty line
    // that completes it.
    ASSERT_EQ(kSuccess, parser.Feed(full.ToString() + "\n"));
    ASSERT_TRUE(parser.HasEvents());
    ASSERT_EQ(kSuccess, parser.PopEvent(event));
    EXPECT_TRUE(event == full);
}

TEST(ServerSideEventParser, BoundsEndTheStream)
{
    ServerSideEventParser longLine;
    // There is no line end here, so the limit has to apply to a line still being collected, not
    // only to finished ones.
    EXPECT_NE(kSuccess, longLine.Feed("data: " + std::string(70 * 1024, 'x')));

    ServerSideEventParser fields;
    std::string many;
    // With no empty line all 1100 fields belong to one event, which is what reaches the limit.
    for (int i = 0; i < 1100; ++i)
        many += "data: f\n";
    EXPECT_NE(kSuccess, fields.Feed(many));

    ServerSideEventParser queue;
    Result result = kSuccess;
    // Nothing is popped, so the queue keeps growing; the loop stops at the first refusal.
    for (int i = 0; i < 5000 && result == kSuccess; ++i)
        result = queue.Feed("data: e\n\n");
    EXPECT_NE(kSuccess, result);
}

TEST(ServerSideEventListener, RecognisesTheStreamByItsHeaders)
{
    // The line is taken by value because HeaderWrite gets a writable pointer to it.
    const auto header = [](ServerSideEventListener_CurlCB& callbacks, std::string line) {
        return callbacks.HeaderWrite(line.data(), line.size());
    };
    ServerSideEventListener_CurlCB callbacks;
    MutableData body(16);
    callbacks.bodyBuffer = &body;
    header(callbacks, "HTTP/1.1 200 OK\r\n");
    // The header name is matched in lower case too, and the stored type loses its charset
    // parameter.
    header(callbacks, "content-type: text/event-stream; charset=utf-8\r\n");
    EXPECT_EQ("text/event-stream", callbacks.GetContentType());
    std::string piece = "data: hi\n\n";
    EXPECT_EQ(piece.size(), callbacks.DataWrite(piece.data(), piece.size()));
    EXPECT_TRUE(callbacks.GetParser().HasEvents());
    EXPECT_EQ(0u, body.GetSize());

    // A new response forgets the old headers: a chunked answer of another type
    // is refused, a plain one lands in the body.
    header(callbacks, "HTTP/1.1 500 Error\r\n");
    EXPECT_EQ("", callbacks.GetContentType());
    header(callbacks, "Content-Type: application/json\r\n");
    header(callbacks, "Transfer-Encoding: chunked\r\n");
    piece = "{\"error\":1}";
    // Returning fewer bytes than were offered is how a curl write callback reports an error, so 0
    // means refused.
    EXPECT_EQ(0u, callbacks.DataWrite(piece.data(), piece.size()));
    header(callbacks, "HTTP/1.1 500 Error\r\n");
    header(callbacks, "Content-Type: application/json\r\n");
    EXPECT_EQ(piece.size(), callbacks.DataWrite(piece.data(), piece.size()));
    // Exactly one piece is in the body, so the refused one left nothing behind.
    EXPECT_EQ(piece.size(), body.GetSize());

    // Data keeps a live stream from counting as stalled.
    callbacks.progressLimit = 2;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(0, callbacks.Progress());
        EXPECT_EQ(1u, callbacks.DataWrite("x", 1));
    }
    callbacks.Reset();
    EXPECT_FALSE(callbacks.GetParser().HasEvents());
}
