/*
 * Builds bitmap tags byte by byte, runs them through the tag loaders and checks what is left
 * behind: the bitmap registered in the movie definition and the lines the host logged. The
 * fixture's load does this for one tag, choosing the loader by tag type; later tests load whole
 * movies through the session to reach ids, drawing and images supplied by the host. A recording
 * render handler makes the bitmaps, so their size, name and pixels can be read back. Host lines
 * pile up in the session, so a test clears them between loads it compares.
 */
#include "support/BitmapTags.h"
#include "support/BytesStream.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"

#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/Character.h"
#include "vantle/player/Root.h"
#include "vantle/script/ClassId.h"
#include "vantle/display/bitmapLoaders.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::RecordedBitmap;
using Lines = std::vector<vantle_test::CapturingHost::Line>;

namespace {

// Compared whole with the logged line, so the wording and the trailing newline both have to match.
const char* const kNoJpeg = "vantle is not linked to jpeglib -- can't load jpeg image data!\n";
const char* const kNoJpegZlib = "vantle is not linked to jpeglib/zlib -- can't load jpeg/zipped image data!\n";

using Loader = void (*)(vantle::Stream*, int, vantle::MovieDefinitionSub*);

// Tag types without a case of their own, 20 and 36 among them, fall to the lossless loader. That
// one function serves both the RGB and the RGBA tag, so it has to be told the tag type as well.
Loader loaderFor(int tagType)
{
    switch (tagType) {
    case 6:
        return vantle::define_bits_jpeg_loader;
    case 21:
        return vantle::define_bits_jpeg2_loader;
    case 35:
        return vantle::define_bits_jpeg3_loader;
    case 200:
        return vantle::define_native_image_loader;
    default:
        return vantle::define_bits_lossless_2_loader;
    }
}

// The handler is built from calls, so calls has to be declared before it. The movie comes last and
// is therefore released first, while the player it was created with still exists.
class BitmapTagsTest : public ::testing::Test
{
protected:
    // Reads one tag of that type and body into a movie that loads bitmaps
    // (createBitmaps 0) or not, and answers the bitmap registered as id 1.
    const RecordedBitmap* load(int tagType, const Bytes& body, int createBitmaps = 0)
    {
        // Assigning here lets go of the previous movie, and its bitmap may go with it: finish with
        // the pointer from one load before calling load again.
        movie = new vantle::MovieDefImpl(session.player.get(), createBitmaps);
        BitWriter out;
        vantle_test::writeTag(out, tagType, body, true);
        vantle_test::BytesStream in(out.bytes());
        // This check also does work: openTag reads the tag header and leaves the stream at the
        // body, where the loader starts. It has to run before the loader, and closeTag after it.
        EXPECT_EQ(in.stream.openTag(), tagType);
        loaderFor(tagType)(&in.stream, tagType, movie.get());
        in.stream.closeTag();
        vantle::BitmapCharacterDef* bitmap = movie->getBitmapCharacter(1);
        // The cast holds because the recording handler created the bitmap info. Null means that
        // nothing was registered as id 1.
        return bitmap ? static_cast<const RecordedBitmap*>(bitmap->getBitmapInfo()) : nullptr;
    }
    Lines lines() const { return session.lines(); }

    vantle_test::MovieSession session;
    vantle_test::CallLog calls;
    vantle_test::DrawRecordingHandler handler{calls};
    vantle::SmartPtr<vantle::MovieDefImpl> movie;
};

// Each of the three JPEG tags is loaded twice, once with createBitmaps 0 and once with 1. The
// placeholder is the same both times; what differs is the log, because with 1 no decoding is
// attempted and there is nothing to explain.
TEST_F(BitmapTagsTest, JpegTagsGiveAOneByOnePlaceholderAndSayWhyOnlyWhenBitmapsAreLoaded)
{
    struct Case
    {
        int tagType;
        Bytes body;
        const char* message;
    };
    const Case cases[] = {
        {6, vantle_test::jpegBody(1), kNoJpeg},
        {21, vantle_test::jpegBody(1), kNoJpeg},
        {35, vantle_test::jpeg3Body(1), kNoJpegZlib},
    };
    for (const Case& c : cases) {
        for (int createBitmaps : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "tag " << c.tagType << ", createBitmaps " << createBitmaps);
            // Without this the second load would still see the line logged by the first and the
            // exact comparison below would fail.
            session.host.lines.clear();
            const RecordedBitmap* bitmap = load(c.tagType, c.body, createBitmaps);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->width, 1);
            EXPECT_EQ(bitmap->height, 1);
            // The placeholder has a size but was never given pixel data.
            EXPECT_TRUE(bitmap->pixels.empty());
            EXPECT_EQ(lines(), (createBitmaps == 0 ? Lines{{1, c.message}} : Lines{}));
        }
    }
}

// Each case compresses raw pixel data into a lossless tag and compares the decoded bytes exactly.
// Format 3 is colour-mapped, 4 has 16 bits a pixel and 5 has 32; tag 20 gives three bytes a pixel
// and tag 36 gives four.
TEST_F(BitmapTagsTest, LosslessFormatsDecodeToRgbOrRgba)
{
    struct Case
    {
        const char* what;
        int tagType;
        int format;
        std::uint16_t width;
        std::uint16_t height;
        // One less than the number of colours in the table, so 1 means two colours and 0 means
        // one. Formats without a table pass -1.
        int colorCountByte;
        Bytes pixels;
        Bytes expected;
        // The name the handler recorded shows whether the loader asked for an RGB or an RGBA
        // bitmap.
        const char* name;
    };
    // The 16-bit pixels are little-endian 5-6-5 values: 0x1F, 0xF8 is 0xF81F, red 31, green 0,
    // blue 31, which widens by shifting to F8 00 F8. The 32-bit pixels store alpha first and come
    // out with alpha last. In the RGBA case alpha is 128, so red 64 becomes 64 * 255 / 128 = 127,
    // green 32 becomes 63, and blue 200, being above the alpha, becomes 255.
    const Case cases[] = {
        // Colour-mapped rows are padded to 4 bytes: width 5 takes 8 a row.
        {"mapped RGB", 20, 3, 5, 2, 1, {10, 20, 30, 40, 50, 60, 0, 1, 0, 1, 0, 9, 9, 9, 1, 1, 1, 1, 1, 9, 9, 9},
            {10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60, 40, 50, 60, 40, 50, 60, 40, 50,
                60, 40, 50, 60},
            "RGB"},
        // An index past the table reads as transparent black.
        {"mapped RGBA", 36, 3, 2, 1, 0, {1, 2, 3, 4, 0, 7, 0, 0}, {1, 2, 3, 4, 0, 0, 0, 0}, "RGBA"},
        {"16-bit RGB", 20, 4, 3, 1, -1, {0x1F, 0xF8, 0xE0, 0x07, 0xFF, 0xFF, 0, 0},
            {0xF8, 0x00, 0xF8, 0x00, 0xFC, 0x00, 0xF8, 0xFC, 0xF8}, "RGB"},
        {"16-bit RGBA", 36, 4, 1, 1, -1, {0x1F, 0xF8, 0, 0}, {0xF8, 0x00, 0xF8, 255}, "RGBA"},
        {"32-bit RGB keeps R, G, B", 20, 5, 2, 1, -1, {9, 1, 2, 3, 0, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, "RGB"},
        // Premultiplied colour is divided back; a colour above its alpha is
        // clamped; alpha 0 clears the pixel.
        {"32-bit RGBA", 36, 5, 3, 1, -1, {128, 64, 32, 200, 0, 5, 5, 5, 255, 1, 2, 3},
            {127, 63, 255, 128, 0, 0, 0, 0, 1, 2, 3, 255}, "RGBA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.host.lines.clear();
        const RecordedBitmap* bitmap =
            load(c.tagType, vantle_test::losslessBody(1, c.format, c.width, c.height, c.pixels, c.colorCountByte));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_STREQ(bitmap->name.c_str(), c.name);
        EXPECT_EQ(bitmap->width, c.width);
        EXPECT_EQ(bitmap->height, c.height);
        EXPECT_EQ(bitmap->pixels, c.expected);
        EXPECT_EQ(lines(), (Lines{}));
    }
}

// Three outcomes are told apart here: a silent placeholder of the declared size, a logged 1 x 1
// one when the data is refused, and a logged one of the declared size when the format is unknown.
// None of them carries pixels.
TEST_F(BitmapTagsTest, LosslessPlaceholders)
{
    struct Case
    {
        const char* what;
        Bytes body;
        // 0 loads pixels and 1 does not, as in load. The case with 1 carries a full set of pixels,
        // so their absence can come from this setting alone.
        int createBitmaps;
        int width;
        int height;
        bool logged;
    };
    // 4000 x 4000 pixels at 4 bytes need 64,000,000 bytes. The colour-mapped body needs a table of
    // 256 colours and 16,000,000 index bytes. Deflate shrinks data by about 1000 to 1 at best, so
    // a stream this short can be turned down from its length.
    const Case cases[] = {
        {"no data", vantle_test::losslessBody(1, 5, 30, 20, {}), 0, 30, 20, false},
        {"bitmaps not loaded", vantle_test::losslessBody(1, 5, 30, 20, Bytes(30 * 20 * 4, 7)), 1, 30, 20, false},
        {"beyond the image caps", vantle_test::losslessBody(1, 5, 9000, 2, Bytes(16, 7)), 0, 1, 1, true},
        // A few bytes cannot inflate to 4000 x 4000 pixels: refused before
        // anything that size is allocated.
        {"data far too short", vantle_test::losslessBody(1, 5, 4000, 4000, Bytes(4, 7)), 0, 1, 1, true},
        {"colour-mapped data far too short", vantle_test::losslessBody(1, 3, 4000, 4000, Bytes(4, 7), 255), 0, 1, 1,
            true},
        // A format that has no pixels keeps its declared size without an
        // image of that size being made.
        {"unknown format", vantle_test::losslessBody(1, 7, 4000, 4000, Bytes(4, 7)), 0, 4000, 4000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.host.lines.clear();
        const RecordedBitmap* bitmap = load(36, c.body, c.createBitmaps);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->width, c.width);
        EXPECT_EQ(bitmap->height, c.height);
        EXPECT_TRUE(bitmap->pixels.empty());
        // Counts the lines without comparing their text, so a refusal has to be reported exactly
        // once.
        EXPECT_EQ(lines().size(), c.logged ? 1u : 0u);
    }
}

// Damage does not cost the image: whatever inflated before the error is still converted, and the
// log gets one line however the stream fails.
TEST_F(BitmapTagsTest, DamagedZlibDataIsLoggedOnceAndKeepsWhatWasInflated)
{
    // Truncated before its checksum: the pixels arrive, the stream never
    // ends.
    Bytes truncated = vantle_test::losslessBody(1, 5, 2, 1, {255, 1, 2, 3, 255, 4, 5, 6});
    // A zlib stream ends in a 4-byte checksum. Cutting just that leaves the compressed pixels
    // whole, yet inflate never reaches the end of the stream and reports -5, its buffer error.
    truncated.resize(truncated.size() - 4);
    const RecordedBitmap* bitmap = load(36, truncated);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(lines(), (Lines{{1, "error: inflate_wrapper() inflate() returned -5\n"}}));
    EXPECT_EQ(bitmap->pixels, (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));

    // A bad header: zlib's data error, once.
    session.host.lines.clear();
    Bytes body = vantle_test::losslessBody(1, 5, 1, 1, {255, 1, 2, 3});
    // Byte 7 is the first of the zlib stream: the id takes 2 bytes, the format 1, the width and
    // the height 2 each. Flipping its bits spoils the zlib header.
    body[7] ^= 0xFF;
    load(36, body);
    EXPECT_EQ(lines(), (Lines{{1, "error: inflate_wrapper() inflate() returned -3\n"}}));

    // More data than the image holds: the buffer fills, the rest is left.
    session.host.lines.clear();
    // A 1 x 1 image in format 5 needs 4 inflated bytes of the 4000. The first of the four is
    // dropped for tag 20, which leaves 9, 9, 9.
    bitmap = load(20, vantle_test::losslessBody(1, 5, 1, 1, Bytes(4000, 9)));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels, (Bytes{9, 9, 9}));
    EXPECT_EQ(lines(), (Lines{{1, "error: inflate_wrapper() inflate() returned -5\n"}}));
}

// The declared length alone sets how many bytes reach the handler. It need not match a whole
// number of bytes per pixel: 6 bytes go with 2 pixels here, and 10 with 4.
TEST_F(BitmapTagsTest, NativeImageHandsOverExactlyLengthBytes)
{
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Uncompressed: the bytes after length stay in the tag.
    const RecordedBitmap* bitmap = load(200, vantle_test::nativeImageBody(1, 2, 1, false, 6, data));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_STREQ(bitmap->name.c_str(), "Native");
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 1);
    EXPECT_EQ(bitmap->pixels, (Bytes{1, 2, 3, 4, 5, 6}));

    // Compressed this time. The length counts the bytes after inflating, so the 10 bytes come back
    // unchanged.
    bitmap = load(200, vantle_test::nativeImageBody(1, 2, 2, true, 10, data));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels, data);
    EXPECT_EQ(lines(), (Lines{}));
}

// A refused length gives the 1 x 1 placeholder without pixels and one log line, so the movie still
// has a character under that id.
TEST_F(BitmapTagsTest, NativeImageLengthsTheTagCannotHoldAreRefused)
{
    struct Case
    {
        const char* what;
        Bytes body;
    };
    // The first case claims 100 bytes where 10 follow. The second claims 0xFFFFFFFF inflated bytes
    // from the same small amount. The third has its 300 bytes in the tag, but they are far too
    // many for a single pixel.
    const Case cases[] = {
        {"past the tag", vantle_test::nativeImageBody(1, 64, 64, false, 100, Bytes(10, 1))},
        {"four gigabytes", vantle_test::nativeImageBody(1, 65535, 65535, true, 0xFFFFFFFFu, Bytes(10, 1))},
        {"beyond its pixels", vantle_test::nativeImageBody(1, 1, 1, false, 300, Bytes(300, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.host.lines.clear();
        const RecordedBitmap* bitmap = load(200, c.body);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->width, 1);
        EXPECT_EQ(bitmap->height, 1);
        EXPECT_TRUE(bitmap->pixels.empty());
        EXPECT_EQ(lines().size(), 1u);
    }
}

// Goes through the whole movie reader, so the tags reach their loaders by type and not through
// loaderFor.
TEST_F(BitmapTagsTest, AMovieRegistersItsBitmapsUnderTheirIds)
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::writeTag(out, 36, vantle_test::losslessBody(4, 5, 1, 1, {255, 1, 2, 3}), true);
    vantle_test::writeTag(out, 21, vantle_test::jpegBody(5));
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    vantle::MovieDefImpl* loaded = session.load(vantle_test::movieFile(out.bytes(), false));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->getBitmapCharacter(4), nullptr);
    ASSERT_NE(loaded->getBitmapCharacter(5), nullptr);
    EXPECT_EQ(static_cast<const RecordedBitmap*>(loaded->getBitmapCharacter(4)->getBitmapInfo())->pixels,
        (Bytes{1, 2, 3, 255}));
    // The handler was asked for one bitmap per tag, in the order of the tags: the lossless one
    // first, then the JPEG placeholder.
    EXPECT_EQ(handler.bitmaps, (std::vector<std::string>{"RGBA", ""}));
}

} // namespace

namespace {

// Checks the definition itself: its bounds, its hit test and the geometry it hands to the renderer
// for an instance that has been moved.
TEST_F(BitmapTagsTest, ABitmapCharacterIsOneQuadOverItsPixelsWithItsEdgesInside)
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::writeTag(out, 36, vantle_test::losslessBody(4, 5, 3, 2, Bytes(3 * 2 * 4, 255)), true);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    vantle::SmartPtr<vantle::Root> root = session.loadRoot(vantle_test::movieFile(out.bytes(), false));
    ASSERT_NE(root, nullptr);
    vantle::Character* top = root->getRootMovie();
    vantle::BitmapCharacterDef* bitmap = top->getMovieDefinition()->getBitmapCharacter(4);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->is(vantle::CLASS_BITMAP_CHARACTER));
    EXPECT_TRUE(bitmap->is(vantle::CLASS_CHARACTER_DEF));

    vantle::Rect bounds;
    // Bounds are in pixels from the origin, so the 3 x 2 image gives 0 to 3 and 0 to 2.
    bitmap->getBound(&bounds);
    EXPECT_EQ((std::vector<float>{bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax}),
        (std::vector<float>{0, 3, 0, 2}));
    // The far corner (3, 2) still counts as inside, while 0.01 beyond an edge does not.
    const struct
    {
        float x, y;
        bool inside;
    } points[] = {{0, 0, true}, {3, 2, true}, {1.5f, 1, true}, {-0.01f, 1, false}, {3.01f, 1, false},
        {1, 2.01f, false}};
    for (const auto& p : points)
        EXPECT_EQ(bitmap->pointTestLocal(p.x, p.y, true), p.inside) << p.x << ", " << p.y;

    vantle::Matrix moved;
    moved.m[0][2] = 40.0f;
    moved.m[1][2] = 60.0f;
    vantle::SmartPtr<vantle::Character> instance(bitmap->createCharacterInstance(top, 4));
    ASSERT_NE(instance, nullptr);
    instance->setMatrix(moved);
    // Drops whatever was drawn before, so that the single draw found below is the one made by
    // display.
    handler.draws.clear();
    bitmap->display(instance.get());
    ASSERT_EQ(handler.draws.size(), 1u);
    const vantle_test::RecordedDraw& draw = handler.draws[0];
    EXPECT_EQ(draw.kind, 0);
    // The corners run top left, top right, bottom left, bottom right. Triangles 0 1 2 and 1 2 3
    // share the diagonal between corners 1 and 2.
    EXPECT_EQ(draw.vertices, (std::vector<float>{0, 0, 3, 0, 0, 2, 3, 2}));
    EXPECT_EQ(draw.indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 2, 3}));
    EXPECT_TRUE(draw.coverage.empty());
    EXPECT_EQ(draw.bitmap, bitmap->getBitmapInfo());
    EXPECT_EQ(draw.wrap, 1);
    // Compared with the instance's world matrix and not with 40 and 60, so transforms of its
    // ancestors may take part.
    EXPECT_EQ(draw.matrix.m[0][2], instance->getWorldMatrix().m[0][2]);
    EXPECT_EQ(draw.matrix.m[1][2], instance->getWorldMatrix().m[1][2]);
    EXPECT_EQ(draw.bitmapMatrix.m[0][0], 1.0f);
    EXPECT_EQ(draw.bitmapMatrix.m[0][2], 0.0f);
    top->clearDisplayList();
}

} // namespace

// A name attached to a bitmap, by export or by symbol class, makes the loader ask the host for an
// image. The three bitmaps declare different sizes, 1 x 1, 2 x 1 and 1 x 2, so it shows which size
// was kept.
TEST_F(BitmapTagsTest, ExportedAndClassNamedBitmapsShowTheHostsImage)
{
    // "icon": a 100 x 50 image in a 128 x 64 texture; "Logo": a texture that
    // says nothing of its image; "absent" is not the host's.
    session.host.images["icon"] = vantle_test::HostTexture{128, 64, 100, 50};
    session.host.images["Logo"] = vantle_test::HostTexture{32, 32};
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::writeTag(out, 36, vantle_test::losslessBody(4, 5, 1, 1, {255, 1, 2, 3}), true);
    vantle_test::writeTag(out, 36, vantle_test::losslessBody(5, 5, 2, 1, Bytes(8, 255)), true);
    vantle_test::writeTag(out, 36, vantle_test::losslessBody(6, 5, 1, 2, Bytes(8, 255)), true);
    vantle_test::writeExportAssets(out, {{4, "icon"}, {6, "absent"}});
    vantle_test::writeSymbolClass(out, {{5, "Logo"}});
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    vantle::MovieDefImpl* loaded = session.load(vantle_test::movieFile(out.bytes(), false));
    ASSERT_NE(loaded, nullptr);
    auto bitmap = [loaded](int id) {
        vantle::BitmapCharacterDef* character = loaded->getBitmapCharacter(id);
        return character ? static_cast<const RecordedBitmap*>(character->getBitmapInfo()) : nullptr;
    };
    ASSERT_TRUE(bitmap(4) && bitmap(5) && bitmap(6));
    float s = 0.0f, t = 0.0f;

    EXPECT_EQ(bitmap(4)->texture, session.host.images["icon"].texture);
    EXPECT_EQ(bitmap(4)->width, 100);
    EXPECT_EQ(bitmap(4)->height, 50);
    // The scale is the part of the texture the image covers: 100 / 128 across and 50 / 64 down,
    // both 0.78125.
    bitmap(4)->getTextureScale(&s, &t);
    EXPECT_EQ(s, 100.0f / 128.0f);
    EXPECT_EQ(t, 50.0f / 64.0f);

    // With no image size from the host the declared 2 x 1 stays, and the whole texture is used.
    EXPECT_EQ(bitmap(5)->texture, session.host.images["Logo"].texture);
    EXPECT_EQ(bitmap(5)->width, 2);
    EXPECT_EQ(bitmap(5)->height, 1);
    bitmap(5)->getTextureScale(&s, &t);
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(t, 1.0f);

    // The host has nothing under this name, so the bitmap stays as the tag defined it, without a
    // host texture.
    EXPECT_EQ(bitmap(6)->texture, nullptr);
    EXPECT_EQ(bitmap(6)->width, 1);
    EXPECT_EQ(bitmap(6)->height, 2);
    // Each bitmap holds the one reference left: the lookups' own went back.
    EXPECT_EQ(session.host.images["icon"].references(), 1);
    EXPECT_EQ(session.host.images["Logo"].references(), 1);
}
