#pragma once

#include "zanith/gui/IGUIButton.h"
#include "zanith/gui/IGUIElement.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// A strip across the parent's whole width, below the full-width bars at its
// top, with image buttons added from left to right.
class IGUIToolBar : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // Texts and images may be null.
    virtual IGUIButtonPtr addButton(std::int32_t id = -1, const wchar_t* text = nullptr,
                                    const wchar_t* toolTipText = nullptr,
                                    const boost::intrusive_ptr<video::ITexture>& image = nullptr,
                                    const boost::intrusive_ptr<video::ITexture>& pressedImage = nullptr,
                                    bool isPushButton = false, bool useAlphaChannel = false) = 0;
};

using IGUIToolBarPtr = boost::intrusive_ptr<IGUIToolBar>;

} // namespace gui
} // namespace zanith
