#pragma once

#include "zanith/gui/IGUIElement.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// One page of a tab control: a child of the control that covers its body and
// holds the page's elements.
class IGUITab : public IGUIElement
{
public:
    IGUITab(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_TAB, environment, parent, id, rectangle)
    {
    }

    // The tab's index in its control; -1 for a tab of no control.
    virtual std::int32_t getNumber() const = 0;
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setBackgroundColor(video::SColor color) = 0;
    virtual bool isDrawingBackground() const = 0;
    virtual video::SColor getBackgroundColor() const = 0;
    // The colour of the tab button's caption.
    virtual void setTextColor(video::SColor color) = 0;
    virtual video::SColor getTextColor() const = 0;
};

using IGUITabPtr = boost::intrusive_ptr<IGUITab>;

} // namespace gui
} // namespace zanith
