#pragma once

#include "zanith/gui/IGUIElement.h"
#include "zanith/gui/IGUISpriteBank.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// The colour kinds of a list box row; each falls back to a skin colour.
enum EGUI_LIST_BOX_COLOR
{
    EGUI_LBC_TEXT = 0,
    EGUI_LBC_TEXT_HIGHLIGHT,
    EGUI_LBC_ICON,
    EGUI_LBC_ICON_HIGHLIGHT,
    EGUI_LBC_COUNT
};

// A vertical list of text rows with optional icons and per-row colours,
// scrolled by its own scroll bar. The user picks a row with the pointer, the
// navigation keys or by typing the first letters of its text; the parent
// hears of it as list-box events. Row indexes out of range are ignored or
// answered with null, -1, false or 0.
class IGUIListBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual std::uint32_t getItemCount() const = 0;
    virtual const wchar_t* getItemText(std::uint32_t index) const = 0;
    virtual std::int32_t addItem(const wchar_t* text) = 0;
    virtual std::int32_t addItem(const wchar_t* text, std::int32_t icon) = 0;
    virtual void removeItem(std::uint32_t index) = 0;
    virtual std::int32_t getItemIcon(std::uint32_t index) const = 0;
    virtual void setSpriteBank(const IGUISpriteBankPtr& bank) = 0;
    virtual void clear() = 0;
    virtual std::int32_t getSelected() const = 0;
    // A bad index clears the selection. Tells nobody.
    virtual void setSelected(std::int32_t index) = 0;
    virtual void setAutoScroll(bool scroll) = 0;
    virtual bool isAutoScroll() const = 0;
    virtual void setItemColor(std::uint32_t index, video::SColor color) = 0;
    virtual void setItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind, video::SColor color) = 0;
    virtual void clearItemColor(std::uint32_t index) = 0;
    virtual void clearItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind) = 0;
    virtual bool hasItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind) const = 0;
    virtual video::SColor getItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind) const = 0;
    virtual video::SColor getDefaultColor(EGUI_LIST_BOX_COLOR kind) const = 0;
    virtual void setItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) = 0;
    // Before index; an index equal to the count appends. A larger one inserts
    // nothing and answers -1. The selection index stays.
    virtual std::int32_t insertItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) = 0;
    virtual void swapItems(std::uint32_t index1, std::uint32_t index2) = 0;
};

using IGUIListBoxPtr = boost::intrusive_ptr<IGUIListBox>;

} // namespace gui
} // namespace zanith
