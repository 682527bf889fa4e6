/*
 * Lays out, draws and drives the parts that dialogs have in common, working on an element handed
 * in by the caller and keeping just the drag state and three button references itself.
 * addButtons() has to run before resultOf() can tell clicks apart, because it fills the buttons
 * that resultOf() compares by address. A press in onMouse() stores the start point, moves go
 * through dragTo(), and a release ends the drag. Sums that could leave the 32-bit range are done
 * in 64 bits and passed through saturate().
 */
#include "zanith/gui/CGUIDialogFrame.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIElement.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/saturate.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {

core::recti CGUIDialogFrame::centredIn(const IGUIElement* parent, std::int32_t width, std::int32_t height)
{
    const core::recti area = parent ? parent->getAbsolutePosition() : core::recti(0, 0, 0, 0);
    // A 400 x 200 dialog in a 640 x 480 parent gets x = 120 and y = 140, so (120, 140, 520, 340).
    // A dialog larger than its parent gets negative offsets and sticks out by about the same
    // amount on both sides.
    const std::int64_t x = (extentX(area) - width) / 2;
    const std::int64_t y = (extentY(area) - height) / 2;
    return core::recti(saturate(x), saturate(y), saturate(x + width), saturate(y + height));
}

IGUIButtonPtr CGUIDialogFrame::addTitleBarButton(IGUIEnvironment* environment, IGUIElement* dialog,
                                                 std::int64_t right, EGUI_DEFAULT_TEXT tip, const wchar_t* plainTip,
                                                 EGUI_DEFAULT_ICON icon)
{
    const IGUISkinPtr skin = environment->getSkin();
    const std::int64_t bw = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
    // With right = 396 and a width of 15 this is (381, 3, 396, 18), three pixels below the
    // dialog's top.
    const core::recti r(saturate(right - bw), 3, saturate(right), saturate(bw + 3));
    IGUIButtonPtr button = environment->addButton(r, dialog, -1, L"", skin ? skin->getDefaultText(tip) : plainTip);
    button->setSubElement(true);
    button->setTabStop(false);
    // Both side edges are tied to the right and both others to the top, so a resize moves the
    // button without stretching it.
    button->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    // A bank can come from a skin alone, so skin needs no further test inside this block.
    if (const IGUISpriteBankPtr bank = skin ? skin->getSpriteBank() : nullptr) {
        const std::int32_t sprite = static_cast<std::int32_t>(skin->getIcon(icon));
        const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
        button->setSpriteBank(bank);
        button->setSprite(EGBS_BUTTON_UP, sprite, color, false);
        button->setSprite(EGBS_BUTTON_DOWN, sprite, color, false);
    }
    return button;
}

void CGUIDialogFrame::dragTo(IGUIElement& element, core::vector2di& start, const core::vector2di& point)
{
    if (const IGUIElement* parent = element.getParent()) {
        const core::recti& area = parent->getAbsolutePosition();
        // Because start is kept, the first point back inside covers the whole gap in one step:
        // from start X = 100, a move to 250 beyond a parent that ends at 200 is ignored, and a
        // return at 180 moves the element by 80. The spot that was grabbed stays under the
        // pointer.
        if (point.X <= area.UpperLeftCorner.X || point.Y <= area.UpperLeftCorner.Y ||
            point.X >= area.LowerRightCorner.X || point.Y >= area.LowerRightCorner.Y)
            return;
    }
    element.move(core::vector2di(saturate(std::int64_t(point.X) - start.X), saturate(std::int64_t(point.Y) - start.Y)));
    start = point;
}

void CGUIDialogFrame::finish(IGUIElement& dialog, std::int32_t kind)
{
    // Leaving may release the last reference.
    const IGUIElementPtr self(&dialog);
    // A dialog without a parent has nobody to tell and is just removed.
    if (IGUIElement* parent = dialog.getParent()) {
        CGUIEvent event;
        event.Caller = &dialog;
        event.EventType = kind;
        parent->OnEvent(event);
    }
    dialog.remove();
}

std::int32_t CGUIDialogFrame::resultOf(const IGUIElement* caller) const
{
    // The buttons are null before addButtons() and after reset(). Without this test a null caller
    // would equal a null CloseButton and read as a cancel.
    if (!caller)
        return -1;
    if (caller == CloseButton.get() || caller == CancelButton.get())
        return EGET_FILE_CHOOSE_DIALOG_CANCELLED;
    return caller == OKButton.get() ? EGET_FILE_SELECTED : -1;
}

void CGUIDialogFrame::addButtons(IGUIEnvironment* environment, IGUIElement* dialog)
{
    // In a dialog 400 wide the close button ends at 396, OK is (320, 30, 390, 50) and Cancel (320,
    // 55, 390, 75).
    const std::int64_t w = extentX(dialog->getRelativePosition());
    CloseButton = addTitleBarButton(environment, dialog, w - 4, EGDT_WINDOW_CLOSE, L"Close", EGDI_WINDOW_CLOSE);
    const IGUISkinPtr skin = environment->getSkin();
    struct SButton
    {
        // Points at the member, so that the loop assigns the new button to OKButton or
        // CancelButton itself.
        IGUIButtonPtr* button;
        std::int32_t top;
        EGUI_DEFAULT_TEXT text;
        const wchar_t* plainText;
    };
    const SButton buttons[] = {{&OKButton, 30, EGDT_MSG_BOX_OK, L"OK"},
                               {&CancelButton, 55, EGDT_MSG_BOX_CANCEL, L"Cancel"}};
    for (const SButton& b : buttons) {
        const core::recti r(saturate(w - 80), b.top, saturate(w - 10), b.top + 20);
        IGUIButtonPtr& button = *b.button;
        button = environment->addButton(r, dialog, -1, skin ? skin->getDefaultText(b.text) : b.plainText, nullptr);
        button->setSubElement(true);
        button->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    }
}

bool CGUIDialogFrame::onMouse(IGUIElement& dialog, const brum::CoreEvent& event, bool releaseFocus)
{
    IGUIEnvironment* environment = dialog.getEnvironment();
    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button != 0)
            return false;
        if (event.type == brum::IET_MOUSE_BTN_UP) {
            // Cleared without asking whether a press came first, so a release that ends no drag is
            // consumed as well.
            Dragging = false;
            if (releaseFocus && environment)
                environment->removeFocus(&dialog);
            return true;
        }
        Dragging = true;
        DragStart = core::vector2di(mouse.position.x, mouse.position.y);
        if (environment)
            environment->setFocus(&dialog);
        return true;
    }
    case brum::IET_MOUSE_MOVED: {
        if (!Dragging)
            return false;
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        dragTo(dialog, DragStart, core::vector2di(mouse.position.x, mouse.position.y));
        return true;
    }
    default:
        return false;
    }
}

void CGUIDialogFrame::draw(IGUIElement& dialog) const
{
    IGUIEnvironment* environment = dialog.getEnvironment();
    const IGUISkinPtr skin = environment ? environment->getSkin() : nullptr;
    if (!dialog.isVisible() || !skin)
        return;
    const core::recti* clip = &dialog.getAbsoluteClippingRect();
    core::recti title = skin->draw3DWindowBackground(&dialog, true, skin->getColor(EGDC_ACTIVE_BORDER),
                                                     dialog.getAbsolutePosition(), clip);
    const wchar_t* caption = dialog.getText();
    if (caption && *caption) {
        // Clear of the close button.
        title.UpperLeftCorner.X = saturate(std::int64_t(title.UpperLeftCorner.X) + 2);
        // A title from 0 to 400 with a button width of 15 leaves the caption 2 to 380.
        title.LowerRightCorner.X =
            saturate(std::int64_t(title.LowerRightCorner.X) - 5 - skin->getSize(EGDS_WINDOW_BUTTON_WIDTH));
        if (const boost::intrusive_ptr<IGUIFont> font = skin->getFont(EGDF_WINDOW))
            font->draw(caption, title, skin->getColor(EGDC_ACTIVE_CAPTION), false, true, clip);
    }
    // The qualified call goes straight to the base drawing. A virtual call would land in the
    // dialog's own draw() and recurse if that one calls this method.
    dialog.IGUIElement::draw();
}

void CGUIDialogFrame::reset()
{
    // The same order in which the members would be destroyed, the reverse of their declaration.
    // Afterwards resultOf() gives -1 for any caller.
    CancelButton.reset();
    OKButton.reset();
    CloseButton.reset();
}

} // namespace gui
} // namespace zanith
