#pragma once

#include "zanith/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

class IGUIContextMenu;
using IGUIContextMenuPtr = boost::intrusive_ptr<IGUIContextMenu>;

// A pop-up list of command items, separators, check marks and sub-menus.
// Choosing an enabled item tells the menu's parent with a menu-item-selected
// event; the receiver reads the item and its command id back from the menu
// that sent it. Bad item indexes are ignored or answered with null, false
// or -1.
class IGUIContextMenu : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual std::uint32_t getItemCount() const = 0;
    // A null text makes a separator. With hasSubMenu the item gets a hidden
    // sub-menu whose id is commandId.
    virtual std::int32_t addItem(const wchar_t* text, std::int32_t commandId = -1, bool enabled = true,
                                 bool hasSubMenu = false, bool checked = false) = 0;
    virtual void addSeparator() = 0;
    virtual const wchar_t* getItemText(std::uint32_t index) const = 0;
    virtual void setItemText(std::uint32_t index, const wchar_t* text) = 0;
    virtual bool isItemEnabled(std::uint32_t index) const = 0;
    virtual void setItemEnabled(std::uint32_t index, bool enabled) = 0;
    virtual void setItemChecked(std::uint32_t index, bool checked) = 0;
    virtual bool isItemChecked(std::uint32_t index) const = 0;
    virtual void removeItem(std::uint32_t index) = 0;
    virtual void removeAllItems() = 0;
    // The highlighted item: the one chosen, for the receiver of the event.
    virtual std::int32_t getSelectedItem() const = 0;
    virtual std::int32_t getItemCommandId(std::uint32_t index) const = 0;
    virtual void setItemCommandId(std::uint32_t index, std::int32_t id) = 0;
    virtual IGUIContextMenu* getSubMenu(std::uint32_t index) const = 0;
};

} // namespace gui
} // namespace zanith
