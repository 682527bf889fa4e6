#pragma once

#include "zanith/gui/IGUIButton.h"
#include "zanith/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace gui {

// A movable element with a title bar showing its caption and a close button:
// dragged with the left button inside its parent, brought to the front when
// it or an element inside it takes the focus, and closed by its close button
// unless the parent objects to the element-closed event. Its minimise and
// restore buttons exist hidden and do nothing.
class IGUIWindow : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual IGUIButtonPtr getCloseButton() const = 0;
    virtual IGUIButtonPtr getMinimizeButton() const = 0;
    virtual IGUIButtonPtr getRestoreButton() const = 0;
};

using IGUIWindowPtr = boost::intrusive_ptr<IGUIWindow>;

} // namespace gui
} // namespace zanith
