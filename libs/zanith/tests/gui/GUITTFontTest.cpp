/*
 * Exercises TrueType fonts from measuring and UTF-8 decoding through glyph textures and drawing to
 * the lifetime of faces in the environment's caches. Tests get fonts by path and size, measure
 * text so that glyphs are loaded, then look at the glyph records, the texture pixels or the quads
 * the rig's driver recorded. Faces share one FreeType library held in a static pointer, which is
 * set while a face is alive and null once the last is gone. The cache test therefore needs every
 * earlier font in the process to have been released.
 */
#include "DejaVuFonts.h"
#include "GuiRig.h"
#include "zanith/gui/CGUITTFace.h"
#include "zanith/gui/CGUITTFont.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zanith {
namespace test {
namespace {


// A file that cannot be opened gives an empty vector, not an error, so the caller has to check for
// that. Binary mode keeps the font's bytes unchanged.
std::vector<char> readBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// No font is made up front: the cache test starts by expecting that no library exists yet.
class GUITTFontTest : public ::testing::Test
{
protected:
    // A failed load stays null through the cast, hence the ASSERT_TRUE after the calls. Asking
    // again for the same path and size returns the cached font, including any options set on it.
    boost::intrusive_ptr<gui::CGUITTFont> font(std::uint32_t size, const char* path = DejaVuSansPath)
    {
        return boost::static_pointer_cast<gui::CGUITTFont>(rig.environment->getTTFont(path, size));
    }

    GuiRig rig;
};

// Spacing adds to the blank's own width, 8 + 2 = 10, until a blank width is set; that one then
// counts alone, 5 and not 7. Negative spacing is held at 0, and a character without a glyph is as
// wide as the font size.
TEST_F(GUITTFontTest, WidthsOfBlanksSpacingAndMissingGlyphs)
{
    auto f = font(16);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getDimension(L" ").Width, 8u);
    f->setCharacterSpacing(-3);
    EXPECT_EQ(f->getCharacterSpacing(), 0);
    f->setCharacterSpacing(2);
    EXPECT_EQ(f->getDimension(L" ").Width, 10u);
    f->setBlankWidth(5);
    EXPECT_EQ(f->getDimension(L" ").Width, 5u);
    // Spacing goes back to 0 so that the sums of glyph widths below hold.
    f->setCharacterSpacing(0);
    // No glyph in DejaVu Sans for a private-use code; controls take nothing.
    EXPECT_EQ(f->getDimension(L"\xE8FF").Width, 16u);
    EXPECT_EQ(f->getDimension(L"\x01\x1F").Width, 0u);

    const std::uint32_t a = f->getDimension(L"a").Width;
    const std::uint32_t b = f->getDimension(L"b").Width;
    EXPECT_GT(a, 0u);
    // The width is the plain sum of both characters and the height is the font size, which even an
    // empty text keeps.
    EXPECT_EQ(f->getDimension(L"ab"), core::dimension2d<std::uint32_t>(a + b, 16));
    EXPECT_EQ(f->getDimension(L""), core::dimension2d<std::uint32_t>(0, 16));
    EXPECT_EQ(f->getCharacterFromPos(L"ab", 0), 0);
    // One pixel past the width of "a" lies inside "b", index 1; one pixel past both widths hits
    // nothing and gives -1.
    EXPECT_EQ(f->getCharacterFromPos(L"ab", static_cast<std::int32_t>(a + 1)), 1);
    EXPECT_EQ(f->getCharacterFromPos(L"ab", static_cast<std::int32_t>(a + b + 1)), -1);
    EXPECT_EQ(f->getCharacterFromPos(L"", 0), -1);
    EXPECT_GT(f->getMaxCharHeight(L"Hg"), f->getMaxCharHeight(L"a"));
    EXPECT_EQ(f->getMaxCharHeightUtf8(""), 0);
}

TEST_F(GUITTFontTest, Utf8Decoding)
{
    // For C3 A9 the lead byte gives 3 and the next one 0x29, so 3 * 64 + 41 = 233, which is E9. A
    // byte that cannot start a character becomes code 0 and decoding goes on with the next byte.
    // The literal with 80 is split in two because the compiler would take the "a" as another hex
    // digit.
    struct Case
    {
        const char* bytes;
        std::u32string codes;
    } cases[] = {
        {"\xC3\xA9", U"\xE9"},
        {"a\xE2\x82\xAC", U"a\x20AC"},
        {"\xF0\x9F\x98\x80", U"\x1F600"},
        {"ab\xE2\x82", U"ab"},  // cut short: ends the text
        {"\x80" "a", std::u32string{0, U'a'}}, // stray continuation byte
        {"\xF8z", std::u32string{0, U'z'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::CGUITTFont::decodeUtf8(c.bytes), c.codes) << c.bytes;

    auto f = font(16);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getDimensionUtf8("\xC3\xA9"), f->getDimension(L"\xE9"));
    // Pixel 1 falls in the two-byte character, so the answer is the first index.
    EXPECT_EQ(f->getCharacterFromPosUtf8("\xC3\xA9" "a", 1), 0);
    rig.driver->quads.clear();
    f->drawUtf8("\xC3\xA9", core::recti(0, 0, 100, 40), video::SColor(0xFFFFFFFF), false, false, nullptr);
    ASSERT_EQ(rig.driver->quads.size(), 1u);
}

TEST_F(GUITTFontTest, GlyphTexturesHoldCoverageInWhite)
{
    auto f = font(16);
    ASSERT_TRUE(f);
    // Measuring comes first because it loads the glyph that is looked up below.
    f->getDimension(L"W");
    // getGlyph takes a glyph index, not a character, so a second face is opened just to translate
    // "W". The index belongs to the font file and not to a size, so it serves the 32 pixel font
    // below as well. The call needs the shared library, which f keeps alive.
    FT_Face ftFace = nullptr;
    ASSERT_EQ(FT_New_Face(gui::CGUITTFace::Library->Library, DejaVuSansPath, 0, &ftFace), 0);
    const std::uint32_t g = FT_Get_Char_Index(ftFace, L'W');
    FT_Done_Face(ftFace);
    const gui::SGUITTGlyph* glyph = f->getGlyph(g);
    ASSERT_TRUE(glyph && glyph->Cached && glyph->Texture);
    // Square power of two strictly above each side.
    struct SSide
    {
        // A side equal to a power of two moves up to the next one: 8 by 16 needs 32, since 16 is
        // not above 16. An empty glyph still gets a side of 1.
        std::uint32_t width, height, side;
    };
    for (const SSide& c : {SSide{10, 14, 16}, SSide{8, 16, 32}, SSide{0, 0, 1}, SSide{1024, 3, 2048}})
        EXPECT_EQ(gui::CGUITTFont::glyphTextureSide(c.width, c.height), c.side) << c.width << "x" << c.height;
    EXPECT_GT(glyph->TextureWidth, glyph->BitmapWidth);
    EXPECT_GT(glyph->TextureWidth, glyph->BitmapHeight);
    EXPECT_EQ(glyph->TextureWidth, glyph->TextureHeight);
    // A power of two shares no bit with the number below it, as in 16 & 15 = 0.
    EXPECT_EQ(glyph->TextureWidth & (glyph->TextureWidth - 1), 0u);
    EXPECT_EQ(glyph->Texture->getWidth(), glyph->TextureWidth);
    const auto* pixels = static_cast<const unsigned char*>(glyph->Texture->getData());
    ASSERT_NE(pixels, nullptr);
    bool covered = false;
    // Pixels are four bytes each with alpha last, stored row after row without gaps.
    for (std::uint32_t i = 0; i < glyph->TextureWidth * glyph->TextureHeight; ++i) {
        const unsigned char* p = pixels + i * 4;
        if (p[3] == 0) {
            // The OR is 0 only if all three colour bytes are 0; the AND below is 255 only if all
            // three are 255.
            EXPECT_EQ(p[0] | p[1] | p[2], 0) << i;
        } else {
            covered = true;
            EXPECT_EQ(p[0] & p[1] & p[2], 255) << i;
            // The remainder is the column: in a texture 16 wide, pixel 35 lies in column 3 of row
            // 2.
            EXPECT_LT(i % glyph->TextureWidth, glyph->BitmapWidth);
        }
    }
    // Without this a texture left wholly transparent would pass the loop.
    EXPECT_TRUE(covered);

    // Two sizes alive at once draw their own glyphs.
    auto big = font(32);
    big->getDimension(L"W");
    ASSERT_TRUE(big->getGlyph(g)->Texture);
    EXPECT_NE(big->getGlyph(g)->Texture, glyph->Texture);
    EXPECT_GT(big->getGlyph(g)->BitmapWidth, glyph->BitmapWidth);

    // Attaching again drops every cached glyph and its texture.
    video::CTextureManager* textures = rig.driver->getTextureManager();
    // Counted after the big font has loaded its glyph, so that dropping the glyph shows as a
    // smaller count.
    const std::uint16_t before = textures->getTextureCount();
    boost::intrusive_ptr<gui::CGUITTFace> ownFace(new gui::CGUITTFace());
    ASSERT_TRUE(ownFace->load(DejaVuSansMonoPath));
    ASSERT_TRUE(big->attach(ownFace, 20, 0, video::SColor(0)));
    EXPECT_FALSE(big->getGlyph(g)->Cached);
    EXPECT_FALSE(big->getGlyph(g)->Texture);
    EXPECT_LT(textures->getTextureCount(), before);
}

TEST_F(GUITTFontTest, DrawingPlacesGlyphsOnTheBaselineAndOutlinesBeneath)
{
    auto f = font(24);
    ASSERT_TRUE(f);
    // The box is made 60 wider than the text, which leaves 30 on either side when it is centred.
    const std::uint32_t width = f->getDimension(L"Hg").Width;
    rig.driver->quads.clear();
    f->draw(L"Hg", core::recti(10, 20, 10 + static_cast<std::int32_t>(width) + 60, 60),
            video::SColor(0x80FFFFFF), true, false, nullptr);
    ASSERT_EQ(rig.driver->quads.size(), 2u);
    // Centred: the pen starts 30 pixels right of the left edge.
    const auto& h = rig.driver->quads[0];
    // The pen is at 10 + 30 = 40; the tolerance allows for the gap between the pen and the glyph's
    // bitmap.
    EXPECT_NEAR(h.destination.UpperLeftCorner.X, 40, 3);
    // The top of "H" lies its height above the baseline, 24 below the top.
    EXPECT_EQ(h.destination.UpperLeftCorner.Y, 20 + 24 - f->getMaxCharHeight(L"H"));
    // Transparency off: opaque.
    EXPECT_EQ(h.colors[0].getAlpha(), 255u);
    // With transparency on, the colour's alpha 0x80 arrives as 128.
    f->setTransparency(true);
    rig.driver->quads.clear();
    f->draw(L"H", core::recti(0, 0, 100, 40), video::SColor(0x80FFFFFF), false, false, nullptr);
    ASSERT_EQ(rig.driver->quads.size(), 1u);
    EXPECT_EQ(rig.driver->quads[0].colors[0].getAlpha(), 128u);

    f->setGlyphOptions(0.1f, video::SColor(0xFFFF0000));
    rig.driver->quads.clear();
    f->draw(L"H", core::recti(0, 0, 100, 40), video::SColor(0xFFFFFFFF), false, false, nullptr);
    // The outline is a quad of its own and must come first, or it would hide the glyph.
    ASSERT_EQ(rig.driver->quads.size(), 2u);
    const auto& outline = rig.driver->quads[0];
    const auto& glyph = rig.driver->quads[1];
    EXPECT_EQ(outline.colors[0], video::SColor(0xFFFF0000));
    // Equality is allowed, since a thin outline may round to the same pixel as the glyph.
    EXPECT_LE(outline.destination.UpperLeftCorner.X, glyph.destination.UpperLeftCorner.X);
    EXPECT_LE(outline.destination.UpperLeftCorner.Y, glyph.destination.UpperLeftCorner.Y);
}

TEST_F(GUITTFontTest, CachesShareFacesAndRemoveThemWithTheirLastFont)
{
    EXPECT_FALSE(gui::CGUITTFace::Library);
    auto f12 = rig.environment->getTTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.TTF", 12);
    // The file is opened by the name as given; only the key is lower-cased.
    EXPECT_FALSE(f12);
    // The failed attempt must not block a later request with the right name.
    f12 = rig.environment->getTTFont(DejaVuSansPath, 12);
    auto f14 = rig.environment->getTTFont(DejaVuSansPath, 14);
    ASSERT_TRUE(f12 && f14);
    EXPECT_NE(f12, f14);
    EXPECT_EQ(rig.environment->getTTFont(DejaVuSansPath, 12), f12);
    EXPECT_TRUE(gui::CGUITTFace::Library);
    // Refused because fonts of this face are still cached.
    EXPECT_FALSE(rig.environment->removeTTFace(DejaVuSansPath));
    EXPECT_FALSE(rig.environment->removeTTFont(DejaVuSansPath, 13));
    EXPECT_FALSE(rig.environment->removeTTFont("nofont.ttf", 12));
    EXPECT_FALSE(rig.environment->removeTTFace("nofont.ttf"));
    EXPECT_TRUE(rig.environment->removeTTFont(DejaVuSansPath, 12));
    EXPECT_FALSE(rig.environment->removeTTFace(DejaVuSansPath));
    EXPECT_TRUE(rig.environment->removeTTFont(DejaVuSansPath, 14));
    // False again, but now because the face left the cache together with its last font.
    EXPECT_FALSE(rig.environment->removeTTFace(DejaVuSansPath));
    // Fonts still held go on working after the caches forget them.
    EXPECT_GT(f14->getDimension(L"x").Width, 0u);
    // Both held fonts have to go before the library does; clearing the caches was not enough.
    f12.reset();
    f14.reset();
    EXPECT_FALSE(gui::CGUITTFace::Library);

    // A file FreeType cannot open gives nothing, and nothing is cached.
    const char junk[] = "not a font at all";
    io::IReadFilePtr file;
    // The last argument leaves the array with the test, as it lives on the stack. The size
    // includes the closing zero of the string.
    io::createMemoryReadFile(file, junk, sizeof junk, "junk.ttf", false);
    EXPECT_FALSE(rig.environment->getTTFont(file, 12));
    EXPECT_FALSE(rig.environment->removeTTFace(file));
    EXPECT_FALSE(gui::CGUITTFace::Library);
}

TEST_F(GUITTFontTest, AFaceFromAReadFileOutlivesTheCallersFile)
{
    const std::vector<char> bytes = readBytes(DejaVuSansMonoPath);
    ASSERT_FALSE(bytes.empty());
    // Declared outside the block so that the font outlives the file and its last outside
    // reference.
    boost::intrusive_ptr<gui::IGUITTFont> f;
    {
        // The file owns its bytes and frees them when its last holder lets go.
        auto* owned = new std::uint8_t[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), owned);
        io::IReadFilePtr file;
        io::createMemoryReadFile(file, owned, static_cast<std::int32_t>(bytes.size()), "Mono.ttf", true);
        f = rig.environment->getTTFont(file, 16);
        ASSERT_TRUE(f);
        // Once the cache has let go as well, only f can keep the face and the file's bytes alive
        // for the measuring below.
        EXPECT_TRUE(rig.environment->removeTTFont(file, 16));
    }
    // The face keeps its own reference on the file's bytes.
    EXPECT_EQ(f->getDimension(L"mmm").Width, 3 * f->getDimension(L"m").Width);
}

} // namespace
} // namespace test
} // namespace zanith
