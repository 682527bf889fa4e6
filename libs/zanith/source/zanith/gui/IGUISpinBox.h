#pragma once

#include "zanith/gui/IGUIEditBox.h"
#include "zanith/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// A numeric field: an edit box whose text is the value, with two buttons
// that add or subtract a step. Values set through it are clamped to its
// range; the parent hears when the user changed the value.
class IGUISpinBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual IGUIEditBoxPtr getEditBox() const = 0;
    // Formats the value into the text, then clamps it to the range.
    virtual void setValue(float value) = 0;
    // The text read as a number: its leading numeric part, or 0.
    virtual float getValue() const = 0;
    // Stored as given, then the value is clamped.
    virtual void setRange(float min, float max) = 0;
    virtual float getMin() const = 0;
    virtual float getMax() const = 0;
    virtual void setStepSize(float step) = 0;
    // -1 shows six decimals; the text is formatted again at once.
    virtual void setDecimalPlaces(std::int32_t places) = 0;
    virtual float getStepSize() const = 0;
};

using IGUISpinBoxPtr = boost::intrusive_ptr<IGUISpinBox>;

} // namespace gui
} // namespace zanith
