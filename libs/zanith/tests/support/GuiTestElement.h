#pragma once

// A plain element for GUI tests: it keeps what reaches it (events, draws and
// post-render times) and can refuse focus changes.

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIElement.h"
#include "zanith/gui/IGUIEnvironment.h"

#include "brum/CoreEvent.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace test {

class GuiTestElement : public gui::IGUIElement
{
public:
    // What one call of OnEvent brought: the record's type and, for GUI
    // events, its kind and the two elements.
    struct SEvent
    {
        std::uint16_t type;
        std::int32_t kind;
        const gui::IGUIElement* caller;
        const gui::IGUIElement* element;
    };

    GuiTestElement(gui::IGUIEnvironment* environment, gui::IGUIElement* parent, const core::recti& rectangle,
                   std::int32_t id = -1)
        : IGUIElement(gui::EGUIET_ELEMENT, environment, parent, id, rectangle)
    {
    }

    bool OnEvent(const brum::CoreEvent& event) override
    {
        SEvent seen{event.type, -1, nullptr, nullptr};
        if (removeOnInput && event.type >= brum::IET_MOUSE_BTN_DOWN && event.type <= brum::IET_KEY_RELEASED) {
            // Gives the focus away and leaves the tree (held by nobody else,
            // it would be gone) while its handler still runs.
            if (getEnvironment())
                getEnvironment()->removeFocus(this);
            remove();
        }
        const bool gui = gui::CGUIEvent::EVENT >= 0 && event.type == std::uint16_t(gui::CGUIEvent::EVENT);
        if (gui) {
            const auto& e = static_cast<const gui::CGUIEvent&>(event);
            seen.kind = e.EventType;
            seen.caller = e.Caller;
            seen.element = e.Element;
        }
        events.push_back(seen);
        if (gui && seen.caller == this) {
            if (seen.kind == gui::EGET_ELEMENT_FOCUS_LOST && refuseFocusLost)
                return true;
            if (seen.kind == gui::EGET_ELEMENT_FOCUSED && refuseFocused)
                return true;
        }
        if (!gui && consumeInput)
            return true;
        if (gui && seen.kind == consumeKind)
            return true;
        return IGUIElement::OnEvent(event);
    }
    void draw() override
    {
        // Invisible elements are still asked; they draw nothing.
        if (isVisible() && getEnvironment())
            ++draws;
        IGUIElement::draw();
    }
    void onPostRender(std::uint32_t time) override
    {
        if (isVisible())
            postRenderTimes.push_back(time);
        IGUIElement::onPostRender(time);
    }

    // The GUI kinds that reached the element about itself, in order.
    std::vector<std::int32_t> ownKinds() const
    {
        std::vector<std::int32_t> kinds;
        for (const SEvent& e : events)
            if (e.kind >= 0 && e.caller == this)
                kinds.push_back(e.kind);
        return kinds;
    }
    // The input record types that reached the element, in order.
    std::vector<std::uint16_t> inputTypes() const
    {
        std::vector<std::uint16_t> types;
        for (const SEvent& e : events)
            if (e.kind < 0)
                types.push_back(e.type);
        return types;
    }

    void makeTabStop(std::int32_t order, bool group = false)
    {
        IsTabStop = true;
        IsTabGroup = group;
        setTabOrder(order);
    }
    void makeTabGroup() { IsTabGroup = true; }
    std::int32_t getTabOrder() const { return TabOrder; }
    void setMinSize(std::int32_t width, std::int32_t height) { MinSize = core::dimension2di(width, height); }
    void setMaxSize(std::int32_t width, std::int32_t height) { MaxSize = core::dimension2di(width, height); }
    void setNoClip(bool noClip) { NoClip = noClip; }
    void setIgnoreAllClipping(bool ignore) { IgnoreAllClipping = ignore; }
    const core::recti& desired() const { return DesiredRect; }

    std::vector<SEvent> events;
    std::vector<std::uint32_t> postRenderTimes;
    int draws = 0;
    bool refuseFocusLost = false;
    bool refuseFocused = false;
    bool consumeInput = false;
    // GUI events of this kind are answered true (-1: none).
    std::int32_t consumeKind = -1;
    bool removeOnInput = false;
};

} // namespace test
} // namespace zanith
