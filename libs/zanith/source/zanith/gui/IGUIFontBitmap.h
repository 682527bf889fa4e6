#pragma once

#include "zanith/gui/IGUIFont.h"
#include "zanith/gui/IGUISpriteBank.h"

namespace zanith {
namespace gui {

// A font whose glyphs are sprites of a sprite bank.
class IGUIFontBitmap : public IGUIFont
{
public:
    virtual IGUISpriteBankPtr getSpriteBank() const = 0;
    virtual std::uint32_t getSpriteNoFromChar(const wchar_t* c) const = 0;
};

} // namespace gui
} // namespace zanith
