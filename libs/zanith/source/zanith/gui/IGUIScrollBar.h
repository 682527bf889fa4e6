#pragma once

#include "zanith/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// A horizontal or vertical bar holding a value from 0 to a maximum, moved by
// its two arrow buttons, its thumb, its tray, the wheel and the arrow, home,
// end and page keys. Changes the user makes are told to the parent as
// scroll-bar events; the setters tell nobody.
class IGUIScrollBar : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual std::int32_t getMax() const = 0;
    // 0 or less stores 0 and disables both buttons; the value is clamped again.
    virtual void setMax(std::int32_t max) = 0;
    virtual std::int32_t getSmallStep() const = 0;
    // 0 or less gives 10.
    virtual void setSmallStep(std::int32_t step) = 0;
    virtual std::int32_t getLargeStep() const = 0;
    // 0 or less gives 50.
    virtual void setLargeStep(std::int32_t step) = 0;
    virtual std::int32_t getValue() const = 0;
    // Clamped to 0 .. max.
    virtual void setValue(std::int32_t value) = 0;
};

using IGUIScrollBarPtr = boost::intrusive_ptr<IGUIScrollBar>;

} // namespace gui
} // namespace zanith
