#pragma once

#include "zanith/gui/IGUIFontBitmap.h"
#include "zanith/io/IFileSystem.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace zanith {
namespace video {
class CImage;
class IVideoDriver;
} // namespace video
namespace gui {

class IGUIEnvironment;

// The bitmap font: glyphs are rectangles of textures in a sprite bank of its
// own, read from a font XML file or from a font image whose glyph boxes are
// marked by corner pixels.
class CGUIFont : public IGUIFontBitmap
{
public:
    // Spacing of one glyph: pixels before it, after it, its width, its sprite.
    struct SFontArea
    {
        std::int32_t underhang = 0;
        std::int32_t overhang = 0;
        std::int32_t width = 0;
        std::uint32_t spriteno = 0;
    };

    // The highest texture slot that a font XML file may name.
    static constexpr std::int32_t MaxTextureIndex = 255;

    // With an environment, takes its driver and registers an empty sprite
    // bank under fileName.
    CGUIFont(IGUIEnvironment* environment, const char* fileName);
    ~CGUIFont() override;

    // Reads the rest of a font XML file from reader, which stands after the
    // file's "font" element; texture names are relative to the font's folder.
    bool load(const io::IXMLReaderPtr& reader);
    // A font image, decoded through the driver's texture manager.
    bool load(const char* fileName);
    bool load(const io::IReadFilePtr& file);
    // Builds the glyphs from a font image (changed in place) and makes its
    // texture under name.
    bool loadTexture(const boost::intrusive_ptr<video::CImage>& image, const char* name);

    void draw(const std::wstring& text, const core::recti& position, video::SColor color, bool hcenter,
              bool vcenter, const core::recti* clip) override;
    core::dimension2d<std::uint32_t> getDimension(const wchar_t* text) const override;
    std::int32_t getCharacterFromPos(const wchar_t* text, std::int32_t pixelX) const override;
    std::int32_t getType() const override { return BitmapType; }
    void setKerningWidth(std::int32_t kerning) override { GlobalKerningWidth = kerning; }
    void setKerningHeight(std::int32_t kerning) override { GlobalKerningHeight = kerning; }
    std::int32_t getKerningWidth(const wchar_t* thisLetter = nullptr,
                                 const wchar_t* previousLetter = nullptr) const override;
    std::int32_t getKerningHeight() const override { return GlobalKerningHeight; }
    IGUISpriteBankPtr getSpriteBank() const override { return SpriteBank; }
    std::uint32_t getSpriteNoFromChar(const wchar_t* c) const override;

    // The area of character: its own, or the wrong character's.
    std::uint32_t getAreaFromCharacter(wchar_t c) const;
    // The line height: the tallest rectangle of the sprite bank.
    void setMaxHeight();
    std::int32_t getMaxHeight() const { return MaxHeight; }
    const std::vector<SFontArea>& getAreas() const { return Areas; }

    // The glyph scanners of font images; the number of finished glyphs.
    void readPositions16bit(video::CImage& image, std::int32_t& glyphCount);
    void readPositions32bit(video::CImage& image, std::int32_t& glyphCount);

private:
    // Scans pixels of type Pixel; upperLeft is the marker as the reader
    // compares it (the 16-bit reader sets the alpha bit).
    template <class Pixel>
    void readPositions(video::CImage& image, Pixel upperLeft, std::int32_t& glyphCount);
    bool loadXMLTexture(const io::IXMLReaderPtr& reader);
    bool loadXMLGlyph(const io::IXMLReaderPtr& reader);
    // The area record of character c, or null for a glyph-less font.
    const SFontArea* areaOf(wchar_t c) const;

    std::vector<SFontArea> Areas;
    std::map<wchar_t, std::uint32_t> CharacterMap;
    boost::intrusive_ptr<video::IVideoDriver> Driver;
    IGUISpriteBankPtr SpriteBank;
    IGUIEnvironment* Environment;
    std::string FileName;
    std::uint32_t WrongCharacter = 0;
    std::int32_t MaxHeight = 0;
    std::int32_t GlobalKerningWidth = 0;
    std::int32_t GlobalKerningHeight = 0;
};

} // namespace gui
} // namespace zanith
