/*
 * Turns text into textured quads: characters become FreeType glyph indices, glyphs are rasterised
 * on first use, and each one is drawn through the video driver. The wide and UTF-8 entry points
 * convert their text to code points and then share the same measuring, hit-testing and drawing
 * helpers. Those helpers go through getGlyphIndex, which fills the mutable Glyphs and
 * OutlineGlyphs lists, so even a const measuring call may create textures. attach must succeed
 * before any glyph can be found, and clearGlyphs empties the lists until the next attach.
 */
#include "zanith/gui/CGUITTFont.h"

#include "zanith/gui/saturate.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

#include FT_BITMAP_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zanith {
namespace gui {
namespace {

// FreeType's no-bitmap and no-hinting load flags.
constexpr FT_Int32 GlyphLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

// Each wchar_t becomes one element, and null gives an empty string, so callers can pass the result
// on without a check of their own.
std::u32string widen(const wchar_t* text)
{
    std::u32string out;
    if (text)
        for (; *text; ++text)
            out.push_back(static_cast<char32_t>(*text));
    return out;
}

} // namespace

// Without a face getGlyphIndex returns 0 for every character, so a new font draws nothing until
// attach.
CGUITTFont::CGUITTFont(const boost::intrusive_ptr<video::IVideoDriver>& driver) : Driver(driver) {}

CGUITTFont::~CGUITTFont()
{
    // The glyphs go first because clearGlyphs reaches the texture manager through Driver, which
    // must still be set.
    clearGlyphs();
    Face.reset();
    Driver.reset();
}

// The lead byte gives the sequence length and the top bits, and each further byte adds six bits.
// For E2 82 AC the lead leaves 2, the second byte makes 0x82 and the third 0x20AC. Further bytes
// are masked without a check of their upper bits. Null gives an empty string.
std::u32string CGUITTFont::decodeUtf8(const char* text)
{
    std::u32string out;
    if (!text)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const std::size_t size = std::strlen(text);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char b0 = p[i];
        std::size_t length = 0;
        char32_t code = 0;
        if (b0 < 0x80) {
            length = 1;
            code = b0 & 0x7F;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2;
            code = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3;
            code = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4;
            code = b0 & 0x07;
        } else {
            out.push_back(0);
            ++i;
            continue;
        }
        if (i + length > size)
            break;
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (p[i + k] & 0x3F);
        out.push_back(code);
        i += length;
    }
    return out;
}

// Refuses a missing driver or face before changing anything, so a failed call leaves the font as
// it was. Otherwise both lists get one blank entry per glyph of the face. Their equal length lets
// getGlyphIndex check its index against Glyphs alone and still use it for OutlineGlyphs.
bool CGUITTFont::attach(const boost::intrusive_ptr<CGUITTFace>& face, std::uint32_t size,
                        std::int32_t outlineStrength, video::SColor outlineColor)
{
    if (!Driver || !face || !face->Face)
        return false;
    Face = face;
    // Textures of the former face or size are handed back to the manager before the lists are
    // refilled.
    clearGlyphs();
    const auto count = static_cast<std::size_t>(std::max<FT_Long>(Face->Face->num_glyphs, 0));
    Glyphs.assign(count, SGUITTGlyph());
    OutlineGlyphs.assign(count, SGUITTGlyph());
    for (SGUITTGlyph& glyph : Glyphs)
        glyph.Size = size;
    for (SGUITTGlyph& glyph : OutlineGlyphs) {
        glyph.Size = size;
        glyph.OutlineStrength = outlineStrength;
        glyph.OutlineColor = outlineColor;
    }
    return true;
}

// Hands the textures back to the manager where there is one, drops the font's own references and
// empties both lists. With no entries left every lookup gives 0, so text is neither drawn nor
// measured by glyph until attach runs again.
void CGUITTFont::clearGlyphs()
{
    video::CTextureManager* textures = Driver ? Driver->getTextureManager() : nullptr;
    for (std::vector<SGUITTGlyph>* list : {&Glyphs, &OutlineGlyphs}) {
        for (SGUITTGlyph& glyph : *list) {
            glyph.Cached = false;
            if (glyph.Texture && textures)
                textures->releaseTexture(glyph.Texture);
            glyph.Texture.reset();
        }
        list->clear();
    }
}

void CGUITTFont::setGlyphOptions(float outline, video::SColor outlineColor)
{
    if (!Face)
        return;
    for (SGUITTGlyph& glyph : OutlineGlyphs) {
        // The strength scales with the font size and loses its fraction: size 20 with outline 2.0
        // gives 40, which is 40/64 of a pixel. A result of 0 switches the outline pass off.
        glyph.OutlineStrength = static_cast<std::int32_t>(static_cast<float>(glyph.Size) * outline);
        glyph.OutlineColor = outlineColor;
    }
}

// Only looks the entry up and rasterises nothing, so a glyph not yet used comes back with its
// Cached flag false.
const SGUITTGlyph* CGUITTFont::getGlyph(std::uint32_t g) const
{
    return g >= 1 && g <= Glyphs.size() ? &Glyphs[g - 1] : nullptr;
}

std::uint32_t CGUITTFont::glyphTextureSide(std::uint32_t width, std::uint32_t height)
{
    // Both sides are at most the largest glyph side, so this cannot overflow.
    std::uint32_t side = 1;
    // Doubling goes on while either side still reaches the texture side: 12 by 16 gives 32, as 16
    // is not greater than 16, and an empty bitmap gives 1.
    while (side <= width || side <= height)
        side <<= 1;
    return side;
}

const SGUITTGlyph* CGUITTFont::getOutlineGlyph(std::uint32_t g) const
{
    return g >= 1 && g <= OutlineGlyphs.size() ? &OutlineGlyphs[g - 1] : nullptr;
}

// Index 0 is FreeType's answer for a character the face lacks, and it doubles as the failure value
// here. A nonzero result says that the glyph exists, not that it has a texture, because rasterise
// may give up. The outline variant is made only when it has a strength.
std::uint32_t CGUITTFont::getGlyphIndex(char32_t c) const
{
    if (!Face || !Face->Face)
        return 0;
    const auto g = static_cast<std::uint32_t>(FT_Get_Char_Index(Face->Face, c));
    if (g == 0 || g > Glyphs.size())
        return 0;
    if (!Glyphs[g - 1].Cached)
        rasterise(g, Glyphs[g - 1], false);
    if (OutlineGlyphs[g - 1].OutlineStrength != 0 && !OutlineGlyphs[g - 1].Cached)
        rasterise(g, OutlineGlyphs[g - 1], true);
    return g;
}

void CGUITTFont::rasterise(std::uint32_t g, SGUITTGlyph& glyph, bool outline) const
{
    FT_Face face = Face->Face;
    // The pixel size is set again for each glyph because the face is shared by fonts of other
    // sizes. Width 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(face, 0, glyph.Size) != 0 || FT_Load_Glyph(face, g, GlyphLoadFlags) != 0)
        return;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return;
    if (outline) {
        // The slot must own its bitmap before FT_Bitmap_Embolden may enlarge it.
        FT_GlyphSlot_Own_Bitmap(slot);
        FT_Bitmap_Embolden(CGUITTFace::Library->Library, &slot->bitmap, glyph.OutlineStrength,
                           glyph.OutlineStrength);
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.Top = slot->bitmap_top;
    glyph.Left = slot->bitmap_left;
    glyph.BitmapWidth = bitmap.width;
    glyph.BitmapHeight = bitmap.rows;
    // Huge bitmaps (a hostile face or size) would need huge textures: the
    // glyph keeps its measures and draws nothing.
    if (bitmap.width > MaxGlyphSide || bitmap.rows > MaxGlyphSide || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    const std::uint32_t side = glyphTextureSide(bitmap.width, bitmap.rows);
    glyph.TextureWidth = side;
    glyph.TextureHeight = side;

    video::CTextureManager* textures = Driver->getTextureManager();
    if (!textures)
        return;
    boost::intrusive_ptr<video::CImage> image =
        textures->createImage(video::EPF_R8G8B8A8, core::dimension2d<std::uint32_t>(side, side));
    if (!image || !image->getData())
        return;
    auto* pixels = static_cast<unsigned char*>(image->getData());
    // Pixels without coverage stay transparent black, including the margin between the bitmap and
    // the larger square. The loop below can therefore skip zero values.
    std::memset(pixels, 0, static_cast<std::size_t>(side) * side * 4);
    for (std::uint32_t y = 0; y < bitmap.rows; ++y) {
        // Rows are pitch bytes apart, which can differ from the width because of padding.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (std::uint32_t x = 0; x < bitmap.width; ++x) {
            const unsigned char v = row[x];
            if (v == 0)
                continue;
            unsigned char* pixel = pixels + (static_cast<std::size_t>(y) * side + x) * 4;
            pixel[0] = 255;
            pixel[1] = 255;
            pixel[2] = 255;
            pixel[3] = v;
        }
    }
    // The face and size belong to the name: another live font's glyph of the
    // same index must not be handed this texture.
    char name[96];
    std::snprintf(name, sizeof name, "TTFontGlyph%u%s@%p#%u", g, outline ? "o" : "", static_cast<void*>(Face.get()),
                  glyph.Size);
    glyph.Texture = textures->addTexture(name, image, true, 0).first;
    // The flag is set only once a texture exists. After any earlier return the next lookup of this
    // glyph tries again.
    glyph.Cached = glyph.Texture != nullptr;
}

// A glyph advances by its left bearing plus its bitmap width, not by FreeType's advance: Left 1,
// width 9 and spacing 2 give 12. Where that sum is not positive, as for a blank, the code decides:
// from 0x2000 up the full size, from 0x20 up BlankWidth or half the size, and 0 for control codes.
// A set BlankWidth is used without the spacing.
std::int32_t CGUITTFont::getWidth(char32_t c) const
{
    const std::uint32_t g = getGlyphIndex(c);
    if (g != 0) {
        const SGUITTGlyph& glyph = Glyphs[g - 1];
        const std::int32_t w = glyph.Left + static_cast<std::int32_t>(glyph.BitmapWidth);
        if (w > 0)
            return w + CharacterSpacing;
    }
    const auto size = static_cast<std::int32_t>(Glyphs.empty() ? 0 : Glyphs.front().Size);
    if (c >= 0x2000)
        return CharacterSpacing + size;
    if (c >= 0x20)
        return BlankWidth >= 1 ? BlankWidth : CharacterSpacing + size / 2;
    return 0;
}

std::int32_t CGUITTFont::getHeight(char32_t c) const
{
    const std::uint32_t g = getGlyphIndex(c);
    if (g != 0)
        return static_cast<std::int32_t>(Glyphs[g - 1].BitmapHeight);
    return c >= 0x20 && !Glyphs.empty() ? static_cast<std::int32_t>(Glyphs.front().Size) : 0;
}

// The sum is kept in 64 bits and capped at the largest 32-bit signed value. The height is the font
// size, whatever the characters are.
core::dimension2d<std::uint32_t> CGUITTFont::measure(const std::u32string& text) const
{
    std::int64_t width = 0;
    for (char32_t c : text)
        width += getWidth(c);
    const std::uint32_t size = Glyphs.empty() ? 0 : Glyphs.front().Size;
    return core::dimension2d<std::uint32_t>(static_cast<std::uint32_t>(std::min<std::int64_t>(width, 0x7FFFFFFF)),
                                            size);
}

core::dimension2d<std::uint32_t> CGUITTFont::getDimension(const wchar_t* text) const { return measure(widen(text)); }

core::dimension2d<std::uint32_t> CGUITTFont::getDimensionUtf8(const char* text) const
{
    return measure(decodeUtf8(text));
}

// Finds the first character whose right edge reaches pixelX. With two widths of 10, pixel 10 gives
// index 0 and pixel 15 gives 1, while 21 lies past the end and gives -1.
std::int32_t CGUITTFont::characterFromPos(const std::u32string& text, std::int32_t pixelX) const
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        sum += getWidth(text[i]);
        if (sum >= pixelX)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t CGUITTFont::getCharacterFromPos(const wchar_t* text, std::int32_t pixelX) const
{
    return characterFromPos(widen(text), pixelX);
}

std::int32_t CGUITTFont::getCharacterFromPosUtf8(const char* text, std::int32_t pixelX) const
{
    return characterFromPos(decodeUtf8(text), pixelX);
}

std::int32_t CGUITTFont::maxCharHeight(const std::u32string& text) const
{
    std::int32_t height = 0;
    for (char32_t c : text)
        height = std::max(height, getHeight(c));
    return height;
}

std::int32_t CGUITTFont::getMaxCharHeight(const wchar_t* text) const { return maxCharHeight(widen(text)); }

std::int32_t CGUITTFont::getMaxCharHeightUtf8(const char* text) const { return maxCharHeight(decodeUtf8(text)); }

void CGUITTFont::drawGlyph(const SGUITTGlyph& glyph, std::int32_t x, std::int32_t y, video::SColor color,
                           const core::recti* clip) const
{
    if (!glyph.Texture)
        return;
    if (!Transparency)
        color.setAlpha(255);
    // Top is measured upwards from the baseline, which lies Size below y: with y 100, Size 20 and
    // Top 14 the bitmap starts at 106.
    const core::vector2di at(x + glyph.Left, y + static_cast<std::int32_t>(glyph.Size) - glyph.Top);
    // Stopping one short of the texture's side loses no ink, because the side is strictly greater
    // than both bitmap sides.
    const core::recti source(0, 0, static_cast<std::int32_t>(glyph.TextureWidth) - 1,
                             static_cast<std::int32_t>(glyph.TextureHeight) - 1);
    Driver->draw2DImage(glyph.Texture.get(), at, source, clip, color, true);
}

void CGUITTFont::drawText(const std::u32string& text, const core::recti& position, video::SColor color, bool hcenter,
                          bool vcenter, const core::recti* clip) const
{
    const core::dimension2d<std::uint32_t> d = measure(text);
    std::int32_t startX = position.UpperLeftCorner.X;
    std::int32_t startY = position.UpperLeftCorner.Y;
    // Half the spare room goes before the text: a box of 100 at X 10 with text of 40 starts at 40.
    // Text wider than the box starts left of it.
    if (hcenter)
        startX = saturate(startX + (extentX(position) - std::int64_t(d.Width)) / 2);
    if (vcenter)
        startY = saturate(startY + (extentY(position) - std::int64_t(d.Height)) / 2);

    // attach and setGlyphOptions give all outline entries the same strength, so the first one
    // speaks for all. The whole outline pass runs first so that no outline covers the face of a
    // neighbouring character.
    if (!OutlineGlyphs.empty() && OutlineGlyphs.front().OutlineStrength != 0) {
        std::int32_t x = startX;
        for (char32_t c : text) {
            const std::uint32_t g = getGlyphIndex(c);
            if (g != 0) {
                const SGUITTGlyph& normal = Glyphs[g - 1];
                const SGUITTGlyph& outline = OutlineGlyphs[g - 1];
                // Emboldening enlarges the bitmap but leaves its bearings alone, so half the
                // growth is taken off to centre the outline: widths 14 and 10 shift it left by 2.
                const std::int32_t dx = (static_cast<std::int32_t>(outline.BitmapWidth) -
                                         static_cast<std::int32_t>(normal.BitmapWidth)) / 2;
                const std::int32_t dy = (static_cast<std::int32_t>(outline.BitmapHeight) -
                                         static_cast<std::int32_t>(normal.BitmapHeight)) / 2;
                drawGlyph(outline, x - dx, startY - dy, outline.OutlineColor, clip);
            }
            // Both passes advance by the normal glyph's width, which keeps outlines and faces
            // aligned.
            x += getWidth(c);
        }
    }
    std::int32_t x = startX;
    for (char32_t c : text) {
        const std::uint32_t g = getGlyphIndex(c);
        if (g != 0)
            drawGlyph(Glyphs[g - 1], x, startY, color, clip);
        x += getWidth(c);
    }
}

void CGUITTFont::draw(const std::wstring& text, const core::recti& position, video::SColor color, bool hcenter,
                      bool vcenter, const core::recti* clip)
{
    if (!Driver || text.empty())
        return;
    drawText(widen(text.c_str()), position, color, hcenter, vcenter, clip);
}

void CGUITTFont::drawUtf8(const char* text, const core::recti& position, video::SColor color, bool hcenter,
                          bool vcenter, const core::recti* clip)
{
    if (!Driver || !text || !*text)
        return;
    drawText(decodeUtf8(text), position, color, hcenter, vcenter, clip);
}

// The text is drawn over the texture's image through a render target that
// keeps it: the old image is never sampled while it is the target being drawn
// into, which OpenGL ES leaves undefined.
void CGUITTFont::drawIntoTexture(const std::u32string& text, video::ITexture* target, const core::recti& position,
                                 video::SColor color, bool hcenter, bool vcenter)
{
    if (!Driver || !target || text.empty())
        return;
    boost::intrusive_ptr<video::IRenderTarget> renderTarget =
        Driver->createTextureRenderTarget(boost::intrusive_ptr<video::ITexture>(target), 0, video::EAAS_NONE);
    // A failed push returns before begin2D, so the pop below always matches a successful push.
    if (!renderTarget || !Driver->pushRenderTarget(renderTarget))
        return;
    Driver->begin2D();
    drawText(text, position, color, hcenter, vcenter, nullptr);
    Driver->end2D();
    Driver->popRenderTarget();
}

void CGUITTFont::drawToTexture(const wchar_t* text, video::ITexture* target, const core::recti& position,
                               video::SColor color, bool hcenter, bool vcenter)
{
    drawIntoTexture(widen(text), target, position, color, hcenter, vcenter);
}

void CGUITTFont::drawUtf8ToTexture(const char* text, video::ITexture* target, const core::recti& position,
                                   video::SColor color, bool hcenter, bool vcenter)
{
    drawIntoTexture(decodeUtf8(text), target, position, color, hcenter, vcenter);
}

} // namespace gui
} // namespace zanith
