// Font, text-setting and video tags read through the player's tag table,
// the font operations, and video characters with their net streams.

#include "support/BytesStream.h"
#include "support/FontTextTags.h"
#include "support/FontVideoTags.h"
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/VideoStreamDefinition.h"
#include "vantle/display/VideoStreamInstance.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/text/Font.h"
#include "vantle/script/ASNetStream.h"
#include "vantle/render/VideoHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::ASValue;
using vantle::Font;
using vantle::Matrix;
using vantle::Rect;
using vantle::SmartPtr;
using vantle::String;
using vantle::VideoStreamDefinition;
using vantle::VideoStreamInstance;
using vantle_test::Bytes;
using Lines = std::vector<vantle_test::CapturingHost::Line>;

namespace {

// Feeds hand-built tags to the loaders registered for them and checks the fonts and video streams
// they leave in a movie definition, along with the messages sent to the host. load wraps a body in
// a tag, runs its loader and returns the number of body bytes read, which shows where a loader
// stops. The derived video fixture goes on from there: it defines a stream by tag, makes an
// instance of it and attaches a fake net stream whose handler records drawing. Its tests follow
// that stream through attaching, status delivery, drawing and collection. The loaders must be
// registered before the first load.
class FontVideoTagsTest : public ::testing::Test
{
protected:
    FontVideoTagsTest() { vantle::tag_loaders::registerAll(); }

    // Reads one tag through the loader registered for its type; answers how
    // many body bytes the loader read.
    int load(int tagType, const Bytes& body)
    {
        // The tag is written with a real header and read back through the stream, so the loader
        // starts where it would inside a movie.
        vantle_test::BitWriter out;
        vantle_test::writeTag(out, tagType, body, true);
        vantle_test::BytesStream in(out.bytes());
        EXPECT_EQ(in.stream.openTag(), tagType);
        // Taken after openTag has passed the header, so the count covers the body alone.
        const int start = in.stream.getPosition();
        vantle::tag_loaders::find(tagType)(&in.stream, tagType, movie.get());
        // Measured before closeTag, so that it is the loader's own position that counts.
        const int read = in.stream.getPosition() - start;
        in.stream.closeTag();
        return read;
    }
    Lines lines() const { return session.lines(); }

    vantle_test::MovieSession session;
    // Declared after session because it is built with the session's player.
    SmartPtr<vantle::MovieDefImpl> movie{new vantle::MovieDefImpl(session.player.get())};
};

} // namespace

TEST_F(FontVideoTagsTest, FontTagsMakeAFontThatLaterTagsDescribe)
{
    vantle_test::FontTag defaults;
    defaults.id = 3;
    defaults.ansi = true;
    defaults.name = "Times New Roman";
    load(48, vantle_test::defineFont2Body(defaults));
    Font* font = movie->getFont(3);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->getName().c_str(), "Times New Roman");
    EXPECT_EQ(font->m_ansi, 1);
    EXPECT_EQ(font->m_bold, 0);

    // Info: name, flags and, in the second form, exactly one language byte;
    // the code table after them is the font body's.
    const Bytes codes = {0x41, 0x42};
    // Two bytes of font id, one of name length, five for Arial and one of flags make 9. The two
    // code bytes stay unread.
    EXPECT_EQ(load(13, vantle_test::fontInfoBody(3, "Arial", 0x20 | 0x04, 13, 0, codes)), 2 + 1 + 5 + 1);
    EXPECT_STREQ(font->getName().c_str(), "Arial");
    EXPECT_EQ(font->m_smallText, 1);
    EXPECT_EQ(font->m_italic, 1);
    // The flags replace the old ones and are not merged with them: the font was ansi before, and
    // this tag leaves that bit out.
    EXPECT_EQ(font->m_ansi, 0);
    // The same fields plus the language byte, 10 in all. Bits 0x02 and 0x01 set bold and wide
    // codes.
    EXPECT_EQ(load(62, vantle_test::fontInfoBody(3, "Arial", 0x04 | 0x02 | 0x01, 62, 1, codes)), 2 + 1 + 5 + 1 + 1);
    EXPECT_EQ(font->m_bold, 1);
    EXPECT_EQ(font->m_wideCodes, 1);

    // The name tag clears italic and bold and keeps the name's hash.
    load(88, vantle_test::fontNameBody(3, "Verdana", "(c) nobody"));
    EXPECT_STREQ(font->getName().c_str(), "Verdana");
    // getHashI ignores case, so the hash of Verdana equals that of verdana. It has to follow the
    // name when a tag changes it, or lookups by hash would use the old name.
    EXPECT_EQ(font->getName().getHashI(), String("verdana").getHashI());
    EXPECT_EQ(font->m_italic, 0);
    EXPECT_EQ(font->m_bold, 0);
    // Wide codes survive, so the name tag resets the two style flags and not the whole set.
    EXPECT_EQ(font->m_wideCodes, 1);

    load(73, vantle_test::alignZonesTag(3, 2, {}));
    EXPECT_EQ(font->m_csmTableHint, 2);
    EXPECT_TRUE(lines().empty());

    // A truncated name tag changes nothing.
    Bytes cut = vantle_test::fontNameBody(3, "Tahoma", "x");
    // Six bytes hold the two-byte id and just a part of the name. The id still finds the font, so
    // the loader must notice the short name before storing it.
    cut.resize(6);
    load(88, cut);
    EXPECT_STREQ(font->getName().c_str(), "Verdana");
}

TEST_F(FontVideoTagsTest, TagsNamingAMissingTargetSaySoExceptTheNameTag)
{
    // Nothing defines id 9 in this movie. A null message stands for a loader that is expected to
    // stay silent.
    struct Case
    {
        int tagType;
        Bytes body;
        const char* message;
    } cases[] = {
        {13, vantle_test::fontInfoBody(9, "Arial", 0, 13, 0, {}), "define_font_info_loader: can't find font w/ id 9\n"},
        {62, vantle_test::fontInfoBody(9, "Arial", 0, 62, 1, {}), "define_font_info_loader: can't find font w/ id 9\n"},
        {73, vantle_test::alignZonesTag(9, 1, {}), "define_font_alignzones: can't find font w/ id 9\n"},
        {74, vantle_test::csmTextSettingsBody(9), "define_csm_textsetting_loader: can't find text w/ id 9\n"},
        {88, vantle_test::fontNameBody(9, "Arial", ""), nullptr},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a message from the previous tag cannot satisfy this one.
        session.host.lines.clear();
        load(c.tagType, c.body);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(lines(), (c.message ? Lines{{1, c.message}} : Lines{})) << c.tagType;
    }
}

TEST_F(FontVideoTagsTest, GlyphsAttributesAndKerning)
{
    SmartPtr<Font> font(new Font(session.player));
    EXPECT_EQ(font->getGlyphShape(0), nullptr);
    // A pair without a record has no adjustment, which reads as 0 and not as an error.
    EXPECT_EQ(font->getKerning('A', 'V'), 0.0f);
    SmartPtr<vantle::ShapeCharacterDef> glyph(new vantle::ShapeCharacterDef(session.player));
    font->addGlyphShape(glyph);
    EXPECT_EQ(font->getGlyphShape(0), glyph.get());
    EXPECT_EQ(font->getGlyphShape(1), nullptr);
    // Negative indexes are turned away like those past the end, so callers may pass a failed
    // lookup's -1.
    EXPECT_EQ(font->getGlyphShape(-1), nullptr);

    // Pairs are ordered; a later record replaces the adjustment.
    font->setKerning('A', 'V', -20.0f);
    font->setKerning('A', 'V', -40.0f);
    // These codes are above 0xFF, so a pair has to keep more than the low byte of each character.
    font->setKerning(0x4E2D, 0x6587, 12.0f);
    EXPECT_EQ(font->getKerning('A', 'V'), -40.0f);
    EXPECT_EQ(font->getKerning('V', 'A'), 0.0f);
    EXPECT_EQ(font->getKerning(0x4E2D, 0x6587), 12.0f);

    font->setName(String("Courier"));
    font->m_bold = 1;
    font->m_ascent = 900;
    font->m_descent = 200;
    font->m_leading = 40;
    font->m_csmTableHint = 1;
    SmartPtr<Font> derived(new Font(session.player));
    // Copies the name, flags, metrics and table hint. Glyph shapes and kerning pairs stay with the
    // source font, as the null shape and 0 kerning below show.
    derived->copyAttributes(*font);
    EXPECT_STREQ(derived->getName().c_str(), "Courier");
    EXPECT_EQ(derived->getName().getHashI(), font->getName().getHashI());
    EXPECT_EQ(derived->m_bold, 1);
    // Nothing sets this flag here, so 1 is the value a new font starts with.
    EXPECT_EQ(derived->m_ansi, 1);
    EXPECT_EQ(derived->m_ascent, 900);
    EXPECT_EQ(derived->m_descent, 200);
    EXPECT_EQ(derived->m_leading, 40);
    EXPECT_EQ(derived->m_csmTableHint, 1);
    EXPECT_EQ(derived->getGlyphShape(0), nullptr);
    EXPECT_EQ(derived->getKerning('A', 'V'), 0.0f);

    // Copying a font onto itself must not clear the name before reading it, nor drop its glyphs.
    font->copyAttributes(*font);
    EXPECT_STREQ(font->getName().c_str(), "Courier");
    EXPECT_EQ(font->getGlyphShape(0), glyph.get());
}

TEST_F(FontVideoTagsTest, VideoStreamTagsDefineAStreamAndFramesAreOnlyCounted)
{
    // In order: id 5, 30 frames, 320 by 240, deblocking 3, smoothing on and codec 2.
    load(60, vantle_test::videoStreamBody(5, 30, 320, 240, 3, true, 2));
    vantle::CharacterDef* character = movie->getCharacterDef(5);
    ASSERT_NE(character, nullptr);
    ASSERT_TRUE(character->is(vantle::CLASS_VIDEO_STREAM_DEFINITION));
    auto* video = static_cast<VideoStreamDefinition*>(character);
    EXPECT_EQ(video->getFrameCount(), 30);
    EXPECT_EQ(video->getWidth(), 320);
    EXPECT_EQ(video->getHeight(), 240);
    EXPECT_EQ(video->getDeblocking(), 3);
    EXPECT_TRUE(video->getSmoothing());
    EXPECT_EQ(video->getCodecId(), 2);
    Rect bounds;
    video->getBound(&bounds);
    // The bounds are the stream's width and height in the same units, without scaling.
    EXPECT_EQ(bounds.xMax, 320);
    EXPECT_EQ(bounds.yMax, 240);

    // Frames of the stream are read (in range or not); a frame naming a
    // shape or nothing is left unread.
    movie->addCharacter(6, new vantle::ShapeCharacterDef(session.player));
    // Two bytes of stream id and two of frame number. Frame 300 is read just the same although the
    // stream has 30 frames.
    EXPECT_EQ(load(61, vantle_test::videoFrameBody(5, 3)), 4);
    EXPECT_EQ(load(61, vantle_test::videoFrameBody(5, 300)), 4);
    // Two bytes: the loader stops after the id once it finds that the target is not a video
    // stream.
    EXPECT_EQ(load(61, vantle_test::videoFrameBody(6, 0)), 2);
    EXPECT_EQ(load(61, vantle_test::videoFrameBody(7, 0)), 2);
    // The count comes from the stream tag; reading frame tags does not raise it.
    EXPECT_EQ(video->getFrameCount(), 30);

    // A truncated stream tag leaves the definition as it was made.
    Bytes cut = vantle_test::videoStreamBody(8, 30, 320, 240, 3, true, 2);
    // Seven bytes end halfway through the height, after id, frame count and width. The width still
    // reads 0 below, so no field is stored until the body has been read in full.
    cut.resize(7);
    load(60, cut);
    auto* empty = static_cast<VideoStreamDefinition*>(movie->getCharacterDef(8));
    // The definition is found under its id even so: a short body does not keep the character out
    // of the movie.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getWidth(), 0);
    EXPECT_TRUE(lines().empty());
}

namespace {

// A video handler that records what it is asked to draw.
class RecordingVideoHandler : public vantle::VideoHandler
{
public:
    void display(const Matrix& matrix, const Rect& rect, const vantle::RGBA& color) override
    {
        // Stores copies, so a test can look at a draw after the caller's matrix, rectangle and
        // colour are gone.
        draws.push_back({matrix, rect, color});
    }
    struct Draw
    {
        Matrix matrix;
        Rect rect;
        vantle::RGBA color;
    };
    std::vector<Draw> draws;
};

// A net stream that shows its handler's picture.
class FakeNetStream : public vantle::ASNetStream
{
public:
    FakeNetStream(vantle::Player* player, vantle::VideoHandler* handler)
        : vantle::ASNetStream(player)
        , m_handler(handler)
    {
    }
    vantle::VideoHandler* getVideoHandler() override { return m_handler; }

private:
    // Borrowed, not owned: whoever makes the stream has to keep the handler alive for as long as
    // it can be drawn.
    vantle::VideoHandler* m_handler;
};

// Adds a 160 by 120 video instance and a net stream that nothing has attached yet. The base
// fixture is built first, so the loaders and the movie are ready when this constructor loads its
// tag.
class VideoInstanceTest : public FontVideoTagsTest
{
protected:
    VideoInstanceTest()
        : env(session.player.get())
    {
        load(60, vantle_test::videoStreamBody(5, 10, 160, 120, 0, false, 2));
        definition = static_cast<VideoStreamDefinition*>(movie->getCharacterDef(5));
        // The instance has no parent, so the tests call display and advance on it themselves.
        video = static_cast<VideoStreamInstance*>(definition->createCharacterInstance(nullptr, 5));
        stream = new FakeNetStream(session.player, &pictures);
    }

    // Calls the video's attachVideo member with args.
    void attach(const std::vector<ASValue>& args)
    {
        ASValue method;
        // Found in capitals, so this member lookup ignores case.
        ASSERT_TRUE(video->getMember(String("ATTACHVIDEO"), &method));
        // Pushed last to first, which leaves the first argument on top of the stack. The loop also
        // copes with an empty list, since i is tested before it is lowered.
        for (std::size_t i = args.size(); i-- > 0;)
            env.push(args[i]);
        ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.thisPtr = video.get();
        fn.env = &env;
        fn.nargs = std::int32_t(args.size());
        // Read after the pushes, when the top is the first argument.
        fn.firstArgBottomIndex = env.getTopIndex();
        method.toFunction()->call(fn);
        // The caller removes the arguments. Without this, they would pile up over the repeated
        // calls in one test.
        env.drop(fn.nargs);
    }

    vantle::ASEnvironment env;
    // A plain pointer to the character that movie holds under id 5.
    VideoStreamDefinition* definition = nullptr;
    SmartPtr<VideoStreamInstance> video;
    RecordingVideoHandler pictures;
    SmartPtr<FakeNetStream> stream;
};

} // namespace

TEST_F(VideoInstanceTest, AnUnattachedVideoDrawsNothingAndKeepsItsBounds)
{
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->is(vantle::CLASS_VIDEO_STREAM_INSTANCE));
    EXPECT_EQ(video->getCharacterDef(), definition);
    Matrix m;
    // Doubles x and moves it by 10, so the bounds run from 0 * 2 + 10 = 10 to 160 * 2 + 10 = 330.
    // The y range is unchanged.
    m.m[0][0] = 2;
    m.m[0][2] = 10;
    video->setMatrix(m);
    Rect bounds;
    video->getLocalBounds(&bounds);
    EXPECT_EQ(bounds.xMin, 10);
    EXPECT_EQ(bounds.xMax, 330);
    EXPECT_EQ(bounds.yMax, 120);
    // Both calls have to cope with having no stream.
    video->display();
    video->advance(0.1f);
    EXPECT_TRUE(pictures.draws.empty());

    // Made by script without a definition: 1 by 1.
    SmartPtr<VideoStreamInstance> bare(new VideoStreamInstance(session.player, nullptr, nullptr, -1));
    bare->getLocalBounds(&bounds);
    EXPECT_EQ(bounds.xMax, 1);
    EXPECT_EQ(bounds.yMax, 1);
    EXPECT_EQ(bare->getCharacterDef(), nullptr);
}

TEST_F(VideoInstanceTest, AnAttachedStreamDeliversItsStatusAndItsPictureIsDrawnTinted)
{
    attach({vantle_test::objectValue(stream.get())});
    EXPECT_EQ(video->getStream(), stream.get());
    vantle::CxForm tint;
    // Halves red and quarters alpha, leaving green as it is. The products are cut and not rounded:
    // 255 * 0.5 = 127.5 gives 127, and 255 * 0.25 = 63.75 gives 63.
    tint.m[0][0] = 0.5f;
    tint.m[3][0] = 0.25f;
    video->setCxForm(tint);
    Matrix m;
    m.m[1][2] = 7;
    video->setMatrix(m);

    stream->pushStatus("NetStream.Play.Start", "status");
    // Advancing the video is what empties the stream's queue of status events; the test never
    // advances the stream itself.
    video->advance(0.1f);
    EXPECT_EQ(stream->getStatusCount(), 0);
    video->display();
    ASSERT_EQ(pictures.draws.size(), 1u);
    const RecordingVideoHandler::Draw& d = pictures.draws[0];
    // The rectangle is the definition's own 160 by 120. The video's matrix goes to the handler
    // separately and is not applied to it beforehand.
    EXPECT_EQ(d.rect.xMax, 160);
    EXPECT_EQ(d.rect.yMax, 120);
    EXPECT_EQ(d.matrix.m[1][2], 7);
    EXPECT_EQ(d.color.r, 127);
    EXPECT_EQ(d.color.g, 255);
    EXPECT_EQ(d.color.a, 63);

    // The same stream again changes nothing; null or a number detaches.
    attach({vantle_test::objectValue(stream.get())});
    EXPECT_EQ(video->getStream(), stream.get());
    attach({ASValue()});
    EXPECT_EQ(video->getStream(), nullptr);
    // Attached again first, so that the number has something to detach.
    attach({vantle_test::objectValue(stream.get())});
    attach({vantle_test::numberValue(5)});
    EXPECT_EQ(video->getStream(), nullptr);
    video->display();
    // Still the one draw from before: a detached video does not reach the old stream's handler.
    EXPECT_EQ(pictures.draws.size(), 1u);

    // Objects of another kind are not shown.
    SmartPtr<vantle::ASObject> other(new vantle::ASObject(session.player));
    attach({vantle_test::objectValue(other.get())});
    EXPECT_EQ(video->getStream(), nullptr);
    // Unsuitable values are dropped without a word, while a wrong argument count is reported.
    EXPECT_TRUE(lines().empty());
}

TEST_F(VideoInstanceTest, AttachVideoNeedsOneArgument)
{
    // Attached beforehand, to show that a refused call leaves the current stream in place.
    attach({vantle_test::objectValue(stream.get())});
    for (std::size_t count : {0u, 2u}) {
        session.host.lines.clear();
        // Two good streams are refused as well: the count is checked, whatever the values are.
        attach(std::vector<ASValue>(count, vantle_test::objectValue(stream.get())));
        EXPECT_EQ(lines(), (Lines{{1, "attachVideo needs 1 arg\n"}}));
        EXPECT_EQ(video->getStream(), stream.get());
    }
    ASValue method;
    EXPECT_FALSE(video->getMember(String("attachVideos"), &method));

    // Called on another receiver than a video, it does nothing.
    session.host.lines.clear();
    SmartPtr<vantle::ASObject> other(new vantle::ASObject(session.player));
    env.push(vantle_test::objectValue(stream.get()));
    vantle::FunctionCall fn;
    fn.thisPtr = other.get();
    fn.env = &env;
    fn.nargs = 1;
    fn.firstArgBottomIndex = env.getTopIndex();
    // Called directly because a plain object has no such member to look up. The count of 1 is
    // right, so what stops the call is the receiver.
    vantle::attachVideo(fn);
    env.drop(1);
    EXPECT_TRUE(lines().empty());
}

TEST_F(VideoInstanceTest, VersionThreeVideosAreOfTheVideoClass)
{
    // Switched before the new video is made; the fixture's own video was built under the earlier
    // setting.
    session.player->setAS3(true);
    SmartPtr<VideoStreamInstance> made(new VideoStreamInstance(session.player, nullptr, nullptr, -1));
    ASSERT_NE(made->getClass(), nullptr);
    EXPECT_STREQ(made->getClass()->getName().c_str(), "Video");
}

TEST_F(VideoInstanceTest, TheCollectorKeepsTheStreamOfAReachedVideo)
{
    attach({vantle_test::objectValue(stream.get())});
    vantle::Player* player = session.player.get();
    SmartPtr<vantle::ASObject> keeper(new vantle::ASObject(player));
    keeper->setMember(String("video"), vantle_test::objectValue(video.get()));
    // Drops the fixture's reference, so the stream must be kept by way of keeper and the video.
    stream = nullptr;

    // The order matters: start the pass, mark from keeper, then collect what was not reached. The
    // mark has to travel from keeper through its member to the video and on to the stream.
    player->startCollect();
    keeper->thisAlive();
    player->collectAll();
    ASSERT_NE(video->getStream(), nullptr);
    // Each advance of the video delivers its stream's status events.
    video->getStream()->pushStatus("NetStream.Play.Stop", "status");
    video->advance(0.1f);
    EXPECT_EQ(video->getStream()->getStatusCount(), 0);

    // Unreached, the video lets its stream go.
    keeper->setMember(String("video"), ASValue());
    player->startCollect();
    keeper->thisAlive();
    player->collectAll();
    EXPECT_EQ(video->getStream(), nullptr);
}
