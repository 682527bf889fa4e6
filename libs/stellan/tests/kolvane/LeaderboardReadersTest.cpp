/*
 * Checks how ReadEntryPage turns the JSON of a leaderboard page into an EntryPage: where reading
 * stops, which code it gives and what the page holds afterwards. The texts are put together from
 * kHead and Entry and go through Read, which parses them and hands the value to the reader. The
 * first test runs a table of whole and broken pages over a page that is already filled; the others
 * look at the converted values and their order.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "kolvane/LeaderboardRecords.h"
#include "support/LeaderboardPageBuilder.h"
#include "webmoor/Json.h"

using namespace kolvane;
using kolvane::leaderboard::EntryPage;
using kolvane::leaderboard::ReadEntryPage;

namespace {

// The index is pasted in as raw JSON, so a caller can pass 1.5 or a number beyond 32 bits as
// easily as 1. The other two arguments are whole members with their leading comma; an empty
// credential gives an entry that lacks the member but still parses.
std::string Entry(const std::string& index, const std::string& credential, const std::string& more = "")
{
    return R"({"index":)" + index + R"(,"rank":1,"score":10)" + credential + more + "}";
}

// Left open after "data": so that the caller supplies the list and the closing brace; adding "5}"
// gives a page whose list is the number 5.
const char kHead[] = R"({"id":"i","created":"c","total_entries":7,"data":)";

Result Read(const std::string& text, EntryPage& page)
{
    webmoor::Json::Value value;
    // Text that does not parse gives a code no case expects, so a slip in a test's JSON is not
    // taken for the reader's own answer. For the text null the parse result is ignored and the
    // value reaches the reader either way.
    if (webmoor::ParseJson(text, value) != webmoor::kSuccess && text != "null")
        return 0xFFFFFFFFu;
    return ReadEntryPage(value, page);
}

} // namespace

// How far a page reads: the first failure ends it with its code, and the
// entries read before it stay.
TEST(LeaderboardReaders, APageReadsUpToItsFirstFailure)
{
    const std::string a = Entry("1", R"(,"credential":"a:1")");
    const std::string b = Entry("2", R"(,"credential":"b:2")");
    struct Case
    {
        const char* name;
        std::string text;
        Result result;
        // Entries left in the page after the read. The page starts with three, so 3 means the old
        // list was not touched.
        std::size_t entries;
    };
    // A null is not treated alike everywhere: as index, element or list it gives
    // kErrorInvalidState, as score kErrorInvalidArgument. A missing or null list keeps the three
    // old entries, while the scalar 5 still empties them.
    const Case cases[] = {
        {"two entries", kHead + ("[" + a + "," + b + "]}"), kSuccess, 2},
        {"an empty list", kHead + std::string("[]}"), kSuccess, 0},
        {"a scalar list holds nothing", kHead + std::string("5}"), kSuccess, 0},
        {"an entry without credential", kHead + ("[" + a + "," + Entry("2", "") + "," + b + "]}"),
         kErrorInvalidArgument, 1},
        {"a null element", kHead + ("[" + a + ",null," + b + "]}"), kErrorInvalidState, 1},
        {"an element that is no object", kHead + ("[" + a + ",3]}"), kErrorInvalidState, 1},
        {"a display name that is a number", kHead + ("[" + Entry("1", R"(,"credential":"a","display_name":5)") + "]}"),
         kErrorInvalidArgument, 0},
        {"a null score", kHead + std::string(R"([{"index":1,"rank":1,"score":null,"credential":"a"}]})"),
         kErrorInvalidArgument, 0},
        {"a null index", kHead + std::string(R"([{"index":null,"rank":1,"score":1,"credential":"a"}]})"),
         kErrorInvalidState, 0},
        {"a real index", kHead + ("[" + Entry("1.5", R"(,"credential":"a")") + "]}"), kErrorInvalidArgument, 0},
        {"a null list", kHead + std::string("null}"), kErrorInvalidState, 3},
        {"no list", R"({"id":"i","created":"c","total_entries":7})", kErrorInvalidArgument, 3},
        {"no id", R"({"created":"c","total_entries":7,"data":[]})", kErrorInvalidArgument, 3},
        {"not an object", "null", kErrorInvalidState, 3},
        {"an array", "[]", kErrorInvalidState, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A page reused from an earlier read of three entries.
        EntryPage page;
        ASSERT_EQ(kSuccess, Read(kolvanetest::LeaderboardPage(3), page));
        ASSERT_EQ(3u, page.entries.size());
        EXPECT_EQ(c.result, Read(c.text, page));
        EXPECT_EQ(c.entries, page.entries.size());
        if (c.entries == 1 || c.entries == 2) {
            EXPECT_EQ("a:1", page.entries[0].credential);
        }
    }
}

TEST(LeaderboardReaders, AnEntryKeepsItsFurtherMembersAsTypedAttributes)
{
    EntryPage page;
    // 4294967301 is 4294967296 + 5, which is why an index of 5 is expected.
    const std::string text =
        kHead + ("[" + Entry("4294967301", R"(,"credential":"a:1","display_name":"Ann")",
                             R"(,"clan":"Red","level":12,"badge":null)") +
                 "," + Entry("2", R"(,"credential":"b:2","display_name":null)", R"(,"best":{"k":[1]})") + "]}");
    ASSERT_EQ(kSuccess, Read(text, page));
    EXPECT_EQ("i", page.id);
    EXPECT_EQ("c", page.created);
    EXPECT_EQ(7, page.total_entries);
    ASSERT_EQ(2u, page.entries.size());
    const leaderboard::Entry& first = page.entries[0];
    // An index beyond 32 bits keeps its low 32 bits.
    EXPECT_EQ(5, first.index);
    EXPECT_EQ(1, first.rank);
    EXPECT_EQ("10", first.score.GetText());
    EXPECT_EQ(webmoor::CustomArgument::kInt, first.score.GetType());
    ASSERT_TRUE(first.display_name.isSet);
    EXPECT_EQ("Ann", first.display_name.value);
    // Only clan and level count: members with a field of their own are not repeated here, and the
    // null badge is dropped.
    ASSERT_EQ(2u, first.attributes.Size());
    EXPECT_EQ("Red", first.attributes["clan"].GetText());
    EXPECT_EQ(webmoor::CustomArgument::kString, first.attributes["clan"].GetType());
    EXPECT_EQ("12", first.attributes["level"].GetText());
    EXPECT_EQ(webmoor::CustomArgument::kInt, first.attributes["level"].GetType());
    EXPECT_FALSE(first.attributes.Contains("badge"));

    const leaderboard::Entry& second = page.entries[1];
    // A null display name reads as unset, while a number in its place ends the page with an error.
    EXPECT_FALSE(second.display_name.isSet);
    ASSERT_EQ(1u, second.attributes.Size());
    EXPECT_EQ(webmoor::CustomArgument::kJson, second.attributes["best"].GetType());
}

// A list given as an object: its member values, in JsonCpp's (name) order.
TEST(LeaderboardReaders, AnObjectListGivesItsMemberValues)
{
    EntryPage page;
    // z is written before a, and the credentials repeat the member names, so the order checked
    // below cannot come from the text.
    const std::string text = kHead + (R"({"z":)" + Entry("1", R"(,"credential":"z")") + R"(,"a":)" +
                                      Entry("2", R"(,"credential":"a")") + "}}");
    ASSERT_EQ(kSuccess, Read(text, page));
    ASSERT_EQ(2u, page.entries.size());
    EXPECT_EQ("a", page.entries[0].credential);
    EXPECT_EQ("z", page.entries[1].credential);
}
