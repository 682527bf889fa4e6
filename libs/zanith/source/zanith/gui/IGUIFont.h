#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/rect.h"
#include "zanith/video/SColor.h"

#include <string>

namespace zanith {
namespace gui {

// A font of the GUI: draws a line of text into a screen rectangle.
class IGUIFont : public IReferenceCounted
{
public:
    // Centred on the rectangle's centre along each axis whose flag is set;
    // clipped to clip when it is given.
    virtual void draw(const std::wstring& text, const core::recti& position, video::SColor color, bool hcenter,
                      bool vcenter, const core::recti* clip) = 0;
};

} // namespace gui
} // namespace zanith
