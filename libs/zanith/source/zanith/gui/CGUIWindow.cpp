/*
 * Runs a window with a title bar: it creates the three title buttons, lets the left mouse button
 * drag the window, and closes it on a click on the close button. OnEvent first sorts out GUI
 * events such as focus and clicks, then raw mouse events; what it does not consume goes to the
 * base class. Dragging and DragStart link a press to the moves that follow. The parent takes part
 * by raising the window and by having the first say on a close.
 */
#include "zanith/gui/CGUIWindow.h"

#include "zanith/gui/CGUIDialogFrame.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {

CGUIWindow::CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                       const core::recti& rectangle)
    : IGUIWindow(EGUIET_WINDOW, environment, parent, id, rectangle)
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    // Without a skin, 15 stands in for the button width, so that the buttons can still be placed.
    const std::int64_t bw = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
    const std::int64_t w = extentX(RelativeRect);

    struct SButton
    {
        IGUIButtonPtr* button;
        std::int64_t right;
        EGUI_DEFAULT_TEXT tip;
        const wchar_t* plainTip;
        EGUI_DEFAULT_ICON icon;
        bool visible;
    };
    // Right edges, counted from the window's left: each button lies bw + 2 further left than the
    // one before. With w = 200 and bw = 15 they are 196, 179 and 162. Restore and minimize start
    // hidden.
    const SButton buttons[] = {
        {&CloseButton, w - 4, EGDT_WINDOW_CLOSE, L"Close", EGDI_WINDOW_CLOSE, true},
        {&RestoreButton, w - 6 - bw, EGDT_WINDOW_RESTORE, L"Restore", EGDI_WINDOW_RESTORE, false},
        {&MinButton, w - 8 - 2 * bw, EGDT_WINDOW_MINIMIZE, L"Minimize", EGDI_WINDOW_MINIMIZE, false},
    };
    for (const SButton& b : buttons) {
        // Without an environment the three pointers stay null, so code that uses them has to
        // check.
        if (!Environment)
            break;
        *b.button = CGUIDialogFrame::addTitleBarButton(Environment, this, b.right, b.tip, b.plainTip, b.icon);
        if (!b.visible)
            (*b.button)->setVisible(false);
    }
    IsTabStop = true;
    IsTabGroup = true;
    // The order search holds the window, its own tab group, for a moment: a
    // window without a parent has no other holder yet and must not go.
    grab();
    setTabOrder(-1);
    releaseReference();
}

CGUIWindow::~CGUIWindow()
{
    // Drops only the window's own references; a button still held elsewhere lives on.
    RestoreButton.reset();
    MinButton.reset();
    CloseButton.reset();
}

bool CGUIWindow::OnEvent(const brum::CoreEvent& event)
{
    // A disabled window neither drags nor closes; the base class alone sees the event.
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // The parent may remove the window while it hears of the close.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        switch (gui->EventType) {
        case EGET_ELEMENT_FOCUS_LOST:
            // The release may go elsewhere once focus is gone, and the window would then keep
            // following the pointer.
            Dragging = false;
            break;
        case EGET_ELEMENT_FOCUSED:
            if (Parent && isMyChild(gui->Caller))
                Parent->bringToFront(self);
            break;
        case EGET_BUTTON_CLICKED:
            // The second test matters when CloseButton is null: an event without a caller would
            // otherwise compare equal and close the window.
            if (gui->Caller == CloseButton.get() && CloseButton) {
                // The parent may keep the window by answering the close.
                if (!Parent || !sendToParent(EGET_ELEMENT_CLOSED))
                    remove();
                return true;
            }
            // Clicks on restore and minimize have no action here and pass on to the base class.
            break;
        default:
            break;
        }
        return IGUIElement::OnEvent(event);
    }

    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        // Other mouse buttons neither start nor end a drag.
        if (mouse.button != 0)
            break;
        if (event.type == brum::IET_MOUSE_BTN_UP) {
            Dragging = false;
            return true;
        }
        // The point from which the first move of this drag is measured, so it has to be set at
        // each press.
        DragStart = core::vector2di(mouse.position.x, mouse.position.y);
        Dragging = true;
        if (Parent)
            Parent->bringToFront(self);
        return true;
    }
    case brum::IET_MOUSE_MOVED: {
        // Moves without a press on the window before them are left to the base class.
        if (!Dragging)
            break;
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        CGUIDialogFrame::dragTo(*this, DragStart, core::vector2di(mouse.position.x, mouse.position.y));
        return true;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIWindow::draw()
{
    if (!IsVisible || !Environment)
        return;
    // Nothing of a window shows without a skin, its children included.
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    // Drawing the background also yields the title bar's rectangle, which the lines below narrow
    // for the caption.
    core::recti title = skin->draw3DWindowBackground(this, true, skin->getColor(EGDC_ACTIVE_BORDER), AbsoluteRect,
                                                     &AbsoluteClippingRect);
    if (!Text.empty()) {
        title.UpperLeftCorner.X = saturate(std::int64_t(title.UpperLeftCorner.X) + skin->getSize(EGDS_TEXT_DISTANCE_X));
        title.UpperLeftCorner.Y = saturate(std::int64_t(title.UpperLeftCorner.Y) + skin->getSize(EGDS_TEXT_DISTANCE_Y));
        // Keeps the caption off the buttons at the right: a right edge of 300 with a button width
        // of 15 becomes 300 + 5 - 15 = 290.
        title.LowerRightCorner.X =
            saturate(std::int64_t(title.LowerRightCorner.X) + 5 - skin->getSize(EGDS_WINDOW_BUTTON_WIDTH));
        if (const boost::intrusive_ptr<IGUIFont> font = skin->getFont(EGDF_WINDOW))
            font->draw(Text, title, skin->getColor(EGDC_ACTIVE_CAPTION), false, true, &AbsoluteClippingRect);
    }
    // Comes last, so that the children are painted over the background and caption.
    IGUIElement::draw();
}

} // namespace gui
} // namespace zanith
