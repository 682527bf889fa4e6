#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/dimension2d.h"
#include "zanith/core/rect.h"
#include "zanith/video/SColor.h"

#include <cstdint>
#include <string>

namespace zanith {
namespace video {
class ITexture;
}
namespace gui {

// A font of the GUI: measures and draws wide text, where a carriage return,
// a line feed and the pair of both each end a line. The operations that only
// the TrueType font gives meaning to do nothing here.
class IGUIFont : public IReferenceCounted
{
public:
    // Font types that getType answers.
    static constexpr std::int32_t BitmapType = 0;
    static constexpr std::int32_t DefaultType = 2;

    // Centred on the rectangle's centre along each axis whose flag is set;
    // clipped to clip when it is given.
    virtual void draw(const std::wstring& text, const core::recti& position, video::SColor color, bool hcenter,
                      bool vcenter, const core::recti* clip) = 0;
    virtual void drawUtf8(const char* text, const core::recti& position, video::SColor color, bool hcenter,
                          bool vcenter, const core::recti* clip)
    {
    }
    virtual void drawToTexture(const wchar_t* text, video::ITexture* target, const core::recti& position,
                               video::SColor color, bool hcenter, bool vcenter)
    {
    }
    virtual void drawUtf8ToTexture(const char* text, video::ITexture* target, const core::recti& position,
                                   video::SColor color, bool hcenter, bool vcenter)
    {
    }
    virtual core::dimension2d<std::uint32_t> getDimension(const wchar_t* text) const
    {
        return core::dimension2d<std::uint32_t>(0, 0);
    }
    virtual core::dimension2d<std::uint32_t> getDimensionUtf8(const char* text) const
    {
        return core::dimension2d<std::uint32_t>(0, 0);
    }
    // The index of the character under pixel x of the text, or -1.
    virtual std::int32_t getCharacterFromPos(const wchar_t* text, std::int32_t pixelX) const { return -1; }
    virtual std::int32_t getType() const { return DefaultType; }
    virtual void setKerningWidth(std::int32_t kerning) {}
    virtual void setKerningHeight(std::int32_t kerning) {}
    virtual void setGlyphOptions(float outline, video::SColor outlineColor) {}
    // The space after every glyph, with the overhang of thisLetter and the
    // underhang of previousLetter when they are given.
    virtual std::int32_t getKerningWidth(const wchar_t* thisLetter = nullptr,
                                         const wchar_t* previousLetter = nullptr) const
    {
        return 0;
    }
    virtual std::int32_t getKerningHeight() const { return 0; }
    virtual void setCharacterSpacing(std::int32_t spacing) {}
    virtual std::int32_t getCharacterSpacing() const { return 0; }
};

} // namespace gui
} // namespace zanith
