#pragma once

#include "zanith/gui/IGUIElement.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// A colour over the element's rectangle that moves on the engine clock from
// opaque to transparent (fading in: what lies below shows) or back (fading
// out: it is covered).
class IGUIInOutFader : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // The transparent colour of the pair.
    virtual video::SColor getColor() const = 0;
    // The colour opaque and transparent.
    virtual void setColor(video::SColor color) = 0;
    // A running fade takes the new pair at once.
    virtual void setColor(video::SColor source, video::SColor destination) = 0;
    virtual void fadeIn(std::uint32_t time) = 0;
    virtual void fadeOut(std::uint32_t time) = 0;
    // Whether the engine time is past the fade's end.
    virtual bool isReady() const = 0;
};

using IGUIInOutFaderPtr = boost::intrusive_ptr<IGUIInOutFader>;

} // namespace gui
} // namespace zanith
