#pragma once

// A bitmap font of fixed-width glyphs, so that text widths are exact: every
// printable ASCII character is 8 x 10 pixels, each in a cell of its own in a
// 128 x 128 texture (16 cells a row from the space on), filled opaque white
// except the space. A drawn glyph's source rectangle names its character, so
// what the driver was asked to draw reads back as text.

#include "zanith/gui/CGUIFont.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/CTextureManager.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace zanith {
namespace test {

constexpr std::int32_t FixedGlyphWidth = 8, FixedGlyphHeight = 10;
constexpr wchar_t FixedFirstGlyph = L' ', FixedLastGlyph = L'~';

inline core::recti fixedGlyphCell(wchar_t c)
{
    const std::int32_t i = c - FixedFirstGlyph;
    const std::int32_t x = (i % 16) * FixedGlyphWidth, y = (i / 16) * FixedGlyphHeight;
    return core::recti(x, y, x + FixedGlyphWidth, y + FixedGlyphHeight);
}

// The character whose cell is source; 0 for any other rectangle.
inline wchar_t fixedGlyphOf(const core::recti& source)
{
    for (wchar_t c = FixedFirstGlyph; c <= FixedLastGlyph; ++c)
        if (fixedGlyphCell(c) == source)
            return c;
    return 0;
}

// Null when the driver cannot make the texture.
inline boost::intrusive_ptr<gui::IGUIFont> makeFixedWidthFont(gui::IGUIEnvironment& environment)
{
    video::IVideoDriver* driver = environment.getVideoDriver();
    if (!driver)
        return nullptr;
    boost::intrusive_ptr<video::CImage> image(new video::CImage(video::EPF_R8G8B8A8, video::CImage::Size(128, 128)));
    std::memset(image->getData(), 0, image->getDataSize());
    auto* texels = static_cast<std::uint8_t*>(image->getData());
    std::string xml = "<font type=\"bitmap\"><Texture index=\"0\" filename=\"fixedglyphs.tex\" />";
    for (wchar_t c = FixedFirstGlyph; c <= FixedLastGlyph; ++c) {
        const core::recti cell = fixedGlyphCell(c);
        if (c != L' ')
            for (std::int32_t y = cell.UpperLeftCorner.Y; y < cell.LowerRightCorner.Y; ++y)
                std::memset(texels + y * image->getPitch() + cell.UpperLeftCorner.X * 4, 0xFF, FixedGlyphWidth * 4);
        // Characters that would need escaping in an attribute are left out.
        if (c == L'"' || c == L'&' || c == L'<' || c == L'>')
            continue;
        xml += "<c c=\"" + std::string(1, static_cast<char>(c)) + "\" r=\"" +
               std::to_string(cell.UpperLeftCorner.X) + "," + std::to_string(cell.UpperLeftCorner.Y) + "," +
               std::to_string(cell.LowerRightCorner.X) + "," + std::to_string(cell.LowerRightCorner.Y) + "\" />";
    }
    xml += "</font>";
    video::CTextureManager* textures = driver->getTextureManager();
    // Held until the font holds it: a texture that only the manager holds goes.
    const boost::intrusive_ptr<video::ITexture> texture =
        textures->addTexture(textures->normalizeTextureName("fixedglyphs.tex").c_str(), image, true, 0).first;
    if (!texture)
        return nullptr;
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, xml.data(), static_cast<std::int32_t>(xml.size()), "fixed.xml", false);
    boost::intrusive_ptr<gui::CGUIFont> font(new gui::CGUIFont(&environment, "fixed.xml"));
    if (!font->load(io::createXMLReader(file)))
        return nullptr;
    return font;
}

} // namespace test
} // namespace zanith
