#pragma once

#include "zanith/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// One line showing the selected one of a list of texts, with a button that
// drops the whole list down below it. A choice there tells the parent with a
// combo-box-changed event; the setters tell nobody.
class IGUIComboBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual std::uint32_t getItemCount() const = 0;
    virtual const wchar_t* getItemText(std::uint32_t index) const = 0;
    // The first item added becomes the selection.
    virtual std::int32_t addItem(const wchar_t* text) = 0;
    virtual void removeItem(std::uint32_t index) = 0;
    virtual void clear() = 0;
    virtual std::int32_t getSelected() const = 0;
    // -1 selects nothing; an index below -1 or past the items is ignored.
    virtual void setSelected(std::int32_t index) = 0;
    virtual void setTextAlignment(std::int32_t horizontal, std::int32_t vertical) = 0;
};

using IGUIComboBoxPtr = boost::intrusive_ptr<IGUIComboBox>;

} // namespace gui
} // namespace zanith
