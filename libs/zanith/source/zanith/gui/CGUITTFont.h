#pragma once

#include "zanith/gui/CGUITTFace.h"
#include "zanith/gui/IGUITTFont.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace video {
class ITexture;
class IVideoDriver;
} // namespace video
namespace gui {

// One glyph of a TrueType font, rasterised on first use into a square
// power-of-two texture of white pixels whose alpha is the coverage.
struct SGUITTGlyph
{
    bool Cached = false;
    std::uint32_t Size = 0;
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::uint32_t BitmapWidth = 0;
    std::uint32_t BitmapHeight = 0;
    std::uint32_t TextureWidth = 0;
    std::uint32_t TextureHeight = 0;
    boost::intrusive_ptr<video::ITexture> Texture;
    // Emboldening in 1/64 pixel; only outline glyphs have one.
    std::int32_t OutlineStrength = 0;
    video::SColor OutlineColor = video::SColor(0);
};

// The TrueType font. Glyphs are always anti-aliased: no monochrome variant
// is made. Glyph textures are named after the glyph, the face and the size,
// so that fonts of other faces or sizes never share them.
class CGUITTFont : public IGUITTFont
{
public:
    explicit CGUITTFont(const boost::intrusive_ptr<video::IVideoDriver>& driver);
    ~CGUITTFont() override;

    void draw(const std::wstring& text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
              const core::recti* clip) override;
    void drawUtf8(const char* text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
                  const core::recti* clip) override;
    void drawToTexture(const wchar_t* text, video::ITexture* target, const core::recti& position, video::SColor color,
                       bool hcenter, bool vcenter) override;
    void drawUtf8ToTexture(const char* text, video::ITexture* target, const core::recti& position,
                           video::SColor color, bool hcenter, bool vcenter) override;
    core::dimension2d<std::uint32_t> getDimension(const wchar_t* text) const override;
    core::dimension2d<std::uint32_t> getDimensionUtf8(const char* text) const override;
    std::int32_t getCharacterFromPos(const wchar_t* text, std::int32_t pixelX) const override;
    void setGlyphOptions(float outline, video::SColor outlineColor) override;
    void setCharacterSpacing(std::int32_t spacing) override { CharacterSpacing = spacing < 0 ? 0 : spacing; }
    std::int32_t getCharacterSpacing() const override { return CharacterSpacing; }

    std::int32_t getMaxCharHeightUtf8(const char* text) const override;
    std::int32_t getMaxCharHeight(const wchar_t* text) const override;
    void setTransparency(bool transparency) override { Transparency = transparency; }
    bool getTransparency() const override { return Transparency; }
    void setAuxiliaryFlag(bool flag) override { AuxiliaryFlag = flag; }
    bool getAuxiliaryFlag() const override { return AuxiliaryFlag; }
    void clearGlyphs() override;
    void setBlankWidth(std::int32_t width) override { BlankWidth = width; }
    std::int32_t getBlankWidth() const override { return BlankWidth; }
    bool attach(const boost::intrusive_ptr<CGUITTFace>& face, std::uint32_t size, std::int32_t outlineStrength,
                video::SColor outlineColor) override;
    std::int32_t getCharacterFromPosUtf8(const char* text, std::int32_t pixelX) const override;

    // The code points of UTF-8 text: a sequence cut short ends the text, an
    // invalid lead byte is skipped as code 0.
    static std::u32string decodeUtf8(const char* text);
    // Glyph bitmaps larger than this on either side are not cached.
    static constexpr std::uint32_t MaxGlyphSide = 1024;
    // The side of the square texture of a glyph bitmap: the smallest power of
    // two strictly greater than both sides.
    static std::uint32_t glyphTextureSide(std::uint32_t width, std::uint32_t height);

    // The cached glyph of FreeType index g (from 1), or null.
    const SGUITTGlyph* getGlyph(std::uint32_t g) const;
    const SGUITTGlyph* getOutlineGlyph(std::uint32_t g) const;

private:
    // The glyph index of code c with its glyphs rasterised; 0 for none.
    std::uint32_t getGlyphIndex(char32_t c) const;
    void rasterise(std::uint32_t g, SGUITTGlyph& glyph, bool outline) const;
    std::int32_t getWidth(char32_t c) const;
    std::int32_t getHeight(char32_t c) const;
    core::dimension2d<std::uint32_t> measure(const std::u32string& text) const;
    std::int32_t characterFromPos(const std::u32string& text, std::int32_t pixelX) const;
    std::int32_t maxCharHeight(const std::u32string& text) const;
    // The outline pass, then the normal pass, from the centred start point.
    void drawText(const std::u32string& text, const core::recti& position, video::SColor color, bool hcenter,
                  bool vcenter, const core::recti* clip) const;
    void drawIntoTexture(const std::u32string& text, video::ITexture* target, const core::recti& position,
                         video::SColor color, bool hcenter, bool vcenter);
    void drawGlyph(const SGUITTGlyph& glyph, std::int32_t x, std::int32_t y, video::SColor color,
                   const core::recti* clip) const;

    boost::intrusive_ptr<video::IVideoDriver> Driver;
    // Entry g - 1 for FreeType glyph index g; rasterised lazily, hence mutable.
    mutable std::vector<SGUITTGlyph> Glyphs;
    mutable std::vector<SGUITTGlyph> OutlineGlyphs;
    boost::intrusive_ptr<CGUITTFace> Face;
    bool AuxiliaryFlag = false;
    bool Transparency = false;
    std::int32_t CharacterSpacing = 0;
    std::int32_t BlankWidth = 0;
};

} // namespace gui
} // namespace zanith
