#pragma once

#include "brum/CoreEvent.h"

#include <cstdint>

namespace zanith {
namespace gui {

class IGUIElement;

// What a GUI event reports.
enum EGUI_EVENT_TYPE : std::int32_t
{
    EGET_ELEMENT_FOCUS_LOST = 0,
    EGET_ELEMENT_FOCUSED,
    EGET_ELEMENT_HOVERED,
    EGET_ELEMENT_LEFT,
    EGET_ELEMENT_CLOSED,
    EGET_BUTTON_CLICKED,
    EGET_SCROLL_BAR_CHANGED,
    EGET_CHECKBOX_CHANGED,
    EGET_LISTBOX_CHANGED,
    EGET_LISTBOX_SELECTED_AGAIN,
    EGET_FILE_SELECTED,
    EGET_FILE_CHOOSE_DIALOG_CANCELLED,
    EGET_MESSAGEBOX_YES,
    EGET_MESSAGEBOX_NO,
    EGET_MESSAGEBOX_OK,
    EGET_MESSAGEBOX_CANCEL,
    EGET_EDITBOX_ENTER,
    EGET_TAB_CHANGED,
    EGET_MENU_ITEM_SELECTED,
    EGET_COMBO_BOX_CHANGED,
    EGET_SPINBOX_CHANGED,
    EGET_TABLE_CHANGED,
    EGET_TABLE_HEADER_CHANGED,
    EGET_TABLE_SELECTED_AGAIN,
};

// The record an element sends up the tree (and the environment on to the
// application's receivers) to say what happened to it. It is a framework
// event record, so the event manager and receivers that read the header or
// copy the record stay inside it. Delivered synchronously: the pointers are
// plain because the sender holds its elements for the call.
struct CGUIEvent : brum::CoreEvent
{
    // The framework kind of GUI events; -1 until the first record is built.
    static std::int32_t EVENT;

    // Registers "zanith::GUIEvent" with the application's event manager on
    // first use and takes its kind.
    CGUIEvent();

    // The record as a GUI event, or null when it is another kind of record.
    static const CGUIEvent* from(const brum::CoreEvent& event)
    {
        return EVENT >= brum::FIRST_USER_EVENT_TYPE && event.type == static_cast<std::uint16_t>(EVENT)
                   ? static_cast<const CGUIEvent*>(&event)
                   : nullptr;
    }

    IGUIElement* Caller = nullptr;
    IGUIElement* Element = nullptr;
    std::int32_t EventType = -1;
};

static_assert(sizeof(CGUIEvent) <= brum::MAX_EVENT_SIZE, "a GUI event fits an event slot");

} // namespace gui
} // namespace zanith
