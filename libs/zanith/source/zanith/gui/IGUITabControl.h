#pragma once

#include "zanith/gui/IGUITab.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// A row of tab buttons above or below a body that shows one tab at a time.
// Clicking a button makes its tab the active one and tells the parent; two
// arrow buttons scroll a row that does not fit.
class IGUITabControl : public IGUIElement
{
public:
    IGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_TAB_CONTROL, environment, parent, id, rectangle)
    {
    }

    // A new tab over the body, hidden unless it is the first; null without a
    // skin.
    virtual IGUITabPtr addTab(const wchar_t* caption, std::int32_t id = -1) = 0;
    virtual std::int32_t getTabCount() const = 0;
    // Null when the index names no tab.
    virtual IGUITabPtr getTab(std::uint32_t index) const = 0;
    // False when the index names no entry.
    virtual bool setActiveTab(std::int32_t index) = 0;
    virtual bool setActiveTab(const IGUIElement* tab) = 0;
    virtual std::int32_t getActiveTab() const = 0;
    virtual void setTabHeight(std::int32_t height) = 0;
    virtual std::int32_t getTabHeight() const = 0;
    // Upper-left puts the row above the body, any other value below it.
    virtual void setTabVerticalAlignment(std::int32_t alignment) = 0;
    virtual std::int32_t getTabVerticalAlignment() const = 0;
    // Pixels added to every caption's width.
    virtual void setTabExtraWidth(std::int32_t width) = 0;
    virtual std::int32_t getTabExtraWidth() const = 0;
};

using IGUITabControlPtr = boost::intrusive_ptr<IGUITabControl>;

} // namespace gui
} // namespace zanith
