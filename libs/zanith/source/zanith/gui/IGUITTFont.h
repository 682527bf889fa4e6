#pragma once

#include "zanith/gui/IGUIFont.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

class CGUITTFace;

// A font drawn from a TrueType face at one pixel size. Narrow texts are UTF-8.
class IGUITTFont : public IGUIFont
{
public:
    virtual std::int32_t getMaxCharHeightUtf8(const char* text) const = 0;
    virtual std::int32_t getMaxCharHeight(const wchar_t* text) const = 0;
    // When off, every text colour is made opaque before drawing.
    virtual void setTransparency(bool transparency) = 0;
    virtual bool getTransparency() const = 0;
    // Kept for callers; the font itself does not read it.
    virtual void setAuxiliaryFlag(bool flag) = 0;
    virtual bool getAuxiliaryFlag() const = 0;
    // Hands every cached glyph texture back to the texture manager.
    virtual void clearGlyphs() {}
    // The width of a blank in 32 to 8191 without glyph; 0 or less: half the size.
    virtual void setBlankWidth(std::int32_t width) = 0;
    virtual std::int32_t getBlankWidth() const = 0;
    // Uses face at size pixels, with an outline of that strength (1/64 pixel) and colour.
    virtual bool attach(const boost::intrusive_ptr<CGUITTFace>& face, std::uint32_t size, std::int32_t outlineStrength,
                        video::SColor outlineColor) = 0;
    virtual std::int32_t getCharacterFromPosUtf8(const char* text, std::int32_t pixelX) const = 0;
};

} // namespace gui
} // namespace zanith
