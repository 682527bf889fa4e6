#pragma once

#include "zanith/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace gui {

// A movable dialog with a hue ring and a scroll bar and number box for each
// of alpha, red, green, blue, hue, saturation and lightness. It tells its
// parent that a colour was selected (OK) or that it was cancelled (Cancel or
// the close button), and then leaves the tree. The channel values are the
// scroll bars' positions; the rows do not follow each other.
class IGUIColorSelectDialog : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;
};

using IGUIColorSelectDialogPtr = boost::intrusive_ptr<IGUIColorSelectDialog>;

} // namespace gui
} // namespace zanith
