#pragma once

#include "zanith/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace gui {

// A box at the left edge with a text beside it; a click, return or space
// toggles it and tells the parent.
class IGUICheckBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // Sends no event.
    virtual void setChecked(bool checked) = 0;
    virtual bool isChecked() const = 0;
};

using IGUICheckBoxPtr = boost::intrusive_ptr<IGUICheckBox>;

} // namespace gui
} // namespace zanith
