#pragma once

#include "zanith/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace gui {

// A movable dialog that lists the file system's working directory and lets
// the user pick one file: choosing a file names it, double-clicking a
// directory enters it. OK with a file chosen tells the parent that a file
// was selected, Cancel and the close button that the dialog was cancelled;
// either way the dialog then leaves the tree.
class IGUIFileOpenDialog : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // The chosen file's full name; empty while none is chosen. Valid until
    // the name changes or the dialog goes.
    virtual const wchar_t* getFileName() const = 0;
};

using IGUIFileOpenDialogPtr = boost::intrusive_ptr<IGUIFileOpenDialog>;

} // namespace gui
} // namespace zanith
