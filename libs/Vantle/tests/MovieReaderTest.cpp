#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::MovieDefImpl;
using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::CapturingHost;
using vantle_test::MovieSession;

namespace {

const char kHeaderMessage[] = "MovieDefImpl::read() -- file does not start with a SWF header!\n";
const char kEarlyEnd[] = "warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n";

Bytes doActionBody()
{
    return {0x07, 0x00}; // stop, end of actions
}

// A DoInitAction tag for the sprite with that id.
void writeInitAction(BitWriter& out, std::uint16_t spriteId)
{
    BitWriter init;
    init.writeU16(spriteId);
    init.writeBytes(doActionBody());
    vantle_test::writeTag(out, 59, init.bytes());
}

// A body of three frames: "start" on frame 0 with a DoAction, an unknown tag
// of type 150 on frame 1, "Finish" on frame 2, then End.
Bytes threeFrameBody(bool withEnd = true)
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 11008, 8000, 0x1800, 3);
    vantle_test::writeFrameLabel(out, "start");
    vantle_test::writeTag(out, 12, doActionBody());
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 150, Bytes(10, 0xAB));
    vantle_test::writeShowFrame(out);
    vantle_test::writeFrameLabel(out, "Finish");
    vantle_test::writeShowFrame(out);
    if (withEnd)
        vantle_test::writeTag(out, 0, {});
    return out.bytes();
}

TEST(MovieReaderTest, HeaderFieldsInPlainAndCompressedFiles)
{
    struct Case
    {
        std::uint16_t rate;
        std::uint16_t frames;
        std::int32_t widthTwips;
        float expectedRate;
        int expectedFrames;
        int expectedWidth;
    };
    const Case cases[] = {
        {0x1800, 5, 11000, 24.0f, 5, 550},
        {0x0C80, 0, 11008, 12.5f, 1, 551},
        {0x0100, 2, 0, 1.0f, 2, 0},
    };
    for (bool compressed : {false, true}) {
        for (const Case& c : cases) {
            MovieSession session;
            BitWriter out;
            vantle_test::writeMovieHeader(out, c.widthTwips, 400, c.rate, c.frames);
            vantle_test::writeTag(out, 0, {});
            MovieDefImpl* movie = session.load(vantle_test::movieFile(out.bytes(), compressed, 7));
            ASSERT_NE(movie, nullptr);
            EXPECT_EQ(movie->getVersion(), 7);
            EXPECT_FLOAT_EQ(movie->getFrameRate(), c.expectedRate);
            EXPECT_EQ(movie->getFrameCount(), c.expectedFrames);
            EXPECT_EQ(movie->getWidthPixels(), c.expectedWidth);
            EXPECT_EQ(movie->getHeightPixels(), 20);
            EXPECT_TRUE(session.lines().empty()) << session.lines()[0].text;
        }
    }
}

TEST(MovieReaderTest, RefusedHeadersLeaveAnEmptyMovie)
{
    Bytes body = threeFrameBody();
    Bytes wrongSignature = vantle_test::movieFile(body, false);
    wrongSignature[0] = 'Z';
    Bytes tooShort = vantle_test::movieFile(body, true, 10, -std::int32_t(body.size()) - 1);
    Bytes tooLong = vantle_test::movieFile(body, false, 10, std::int32_t(MovieDefImpl::kMaxFileLength));
    for (const Bytes& file : {wrongSignature, tooShort, tooLong, Bytes{'F', 'W', 'S'}}) {
        MovieSession session;
        MovieDefImpl* movie = session.load(file);
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->getFrameCount(), 0);
        EXPECT_FLOAT_EQ(movie->getFrameRate(), 30.0f);
        ASSERT_EQ(session.lines().size(), 1u);
        EXPECT_EQ(session.lines()[0], (CapturingHost::Line{1, kHeaderMessage}));
    }
}

TEST(MovieReaderTest, TagLoopKeepsFramesLabelsAndSkipsUnknownTags)
{
    for (bool compressed : {false, true}) {
        MovieSession session;
        MovieDefImpl* movie = session.load(vantle_test::movieFile(threeFrameBody(), compressed));
        ASSERT_NE(movie, nullptr);
        ASSERT_EQ(session.lines().size(), 1u);
        EXPECT_EQ(session.lines()[0], (CapturingHost::Line{0, "*** no tag loader for type 150\n"}));
        EXPECT_EQ(movie->getLoadingFrame(), 3);
        EXPECT_EQ(movie->getPlaylist(0)->size(), 1);
        EXPECT_EQ(movie->getPlaylist(1)->size(), 0);
        EXPECT_EQ(movie->getPlaylist(3), nullptr);
        int frame = -1;
        EXPECT_TRUE(movie->getLabeledFrame("START", &frame));
        EXPECT_EQ(frame, 0);
        EXPECT_TRUE(movie->getLabeledFrame("finish", &frame));
        EXPECT_EQ(frame, 2);
        EXPECT_TRUE(movie->getLabeledFrame("Finish", nullptr));
        EXPECT_FALSE(movie->getLabeledFrame("middle", &frame));
    }
}

TEST(MovieReaderTest, EndTagAndDeclaredLengthDisagree)
{
    struct Case
    {
        const char* name;
        std::int32_t lengthDelta;
        bool withEnd;
        std::vector<CapturingHost::Line> extra;
    };
    const std::vector<Case> cases = {
        {"End four bytes early", 4, true, {{0, kEarlyEnd}}},
        {"no End, exact length", 0, false, {}},
        {"file shorter than declared", 40, false, {{1, "movie stops at a tag that cannot be read\n"}}},
        {"declared length ends inside a tag", -5, true, {{1, "movie stops at a tag that cannot be read\n"}}},
    };
    for (bool compressed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            MovieSession session;
            MovieDefImpl* movie = session.load(vantle_test::movieFile(threeFrameBody(c.withEnd), compressed, 10,
                                                                      c.lengthDelta));
            ASSERT_NE(movie, nullptr);
            std::vector<CapturingHost::Line> expected = {{0, "*** no tag loader for type 150\n"}};
            expected.insert(expected.end(), c.extra.begin(), c.extra.end());
            std::vector<CapturingHost::Line> lines = session.lines();
            // A tag that claims bytes past the end is also reported by the stream.
            if (lines.size() == 3 && lines[1].text.rfind("error: tag 43 at ", 0) == 0)
                lines.erase(lines.begin() + 1);
            EXPECT_EQ(lines, expected);
        }
    }
}

TEST(MovieReaderTest, TagsPastTheDeclaredFramesAreIgnoredOnce)
{
    MovieSession session;
    BitWriter out;
    vantle_test::writeMovieHeader(out, 200, 200, 0x1800, 1);
    vantle_test::writeShowFrame(out);
    vantle_test::writeFrameLabel(out, "late");
    vantle_test::writeTag(out, 12, doActionBody());
    writeInitAction(out, 5);
    vantle_test::writeTag(out, 0, {});
    MovieDefImpl* movie = session.load(vantle_test::movieFile(out.bytes(), false));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(session.lines(),
              (std::vector<CapturingHost::Line>{{1, "tags past the movie's last frame are ignored\n"}}));
    EXPECT_FALSE(movie->getLabeledFrame("late", nullptr));
    EXPECT_EQ(movie->getPlaylist(0)->size(), 0);
    EXPECT_FALSE(movie->hasInitActions());
}

TEST(MovieReaderTest, InitActionsFileAttributesAndDebugId)
{
    for (std::uint32_t flags : {0x08u, 0x10u}) {
        MovieSession session;
        BitWriter out;
        vantle_test::writeMovieHeader(out, 200, 200, 0x1800, 2);
        vantle_test::writeFileAttributes(out, std::uint8_t(flags));
        Bytes debugId(16);
        for (int i = 0; i < 16; ++i)
            debugId[i] = std::uint8_t(i + 1);
        // A short DebugID keeps nothing; the full one after it is kept.
        vantle_test::writeTag(out, 63, Bytes(15, 0xEE));
        vantle_test::writeTag(out, 63, debugId);
        vantle_test::writeShowFrame(out);
        writeInitAction(out, 5);
        vantle_test::writeTag(out, 0, {});
        MovieDefImpl* movie = session.load(vantle_test::movieFile(out.bytes(), false));
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->usesScriptVersion3(), flags == 0x08u);
        EXPECT_EQ(movie->hasMetadata(), flags == 0x10u);
        EXPECT_EQ(Bytes(movie->getDebugId(), movie->getDebugId() + 16), debugId);
        EXPECT_EQ(session.player->isAS3(), flags == 0x08u);
        EXPECT_TRUE(movie->hasInitActions());
        EXPECT_EQ(movie->getInitActions(0)->size(), 0);
        EXPECT_EQ(movie->getInitActions(1)->size(), 1);
    }
}

TEST(TagLoadersTest, TableHoldsExactlyTheRegisteredTypesInOrder)
{
    const std::vector<int> expected = {0,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17,
                                       18, 19, 20, 21, 22, 24, 26, 28, 32, 33, 37, 34, 35, 36, 39,
                                       43, 45, 46, 48, 56, 57, 58, 59, 60, 61, 62, 63, 64, 66, 69,
                                       70, 71, 73, 74, 75, 76, 77, 82, 83, 84, 86, 88, 200};
    vantle::tag_loaders::registerAll();
    vantle::tag_loaders::registerAll();
    std::vector<int> types;
    for (int i = 0; i < vantle::tag_loaders::count(); ++i)
        types.push_back(vantle::tag_loaders::typeAt(i));
    EXPECT_EQ(types, expected);
    for (int type = -1; type < 300; ++type) {
        bool listed = std::find(expected.begin(), expected.end(), type) != expected.end();
        EXPECT_EQ(vantle::tag_loaders::find(type) != nullptr, listed) << type;
    }
}

TEST(CreateMovieTest, CachedByNameInAnyLetterCase)
{
    MovieSession session;
    MovieDefImpl* first = session.load(vantle_test::movieFile(threeFrameBody(), true), "Menu.swf");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(session.player->createMovie("MENU.SWF"), first);
    EXPECT_EQ(session.player->createMovie("menu.swf"), first);
    EXPECT_EQ(session.host.requested, (std::vector<std::string>{"Menu.swf"}));
    EXPECT_EQ(session.player->getMovieLibrary().size(), 1);
}

TEST(CreateMovieTest, UnopenableNameLeavesNoLibraryEntry)
{
    MovieSession session;
    testing::internal::CaptureStdout();
    EXPECT_EQ(session.player->createMovie("missing.swf"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nerror: file opener can't open 'missing.swf'\n");
    EXPECT_EQ(session.lines(),
              (std::vector<CapturingHost::Line>{{1, "error: file opener can't open 'missing.swf'\n"}}));
    EXPECT_EQ(session.player->getMovieLibrary().size(), 0);
}

TEST(CreateMovieTest, WithoutAHostTheBaseHostIsAsked)
{
    vantle::init(nullptr);
    {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        testing::internal::CaptureStdout();
        EXPECT_EQ(player->createMovie("menu.swf"), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nerror: file opener can't open 'menu.swf'\n");
        EXPECT_EQ(player->getMovieLibrary().size(), 0);
    }
    vantle::shutdown();
}

} // namespace
