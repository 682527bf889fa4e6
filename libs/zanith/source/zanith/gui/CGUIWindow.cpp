#include "zanith/gui/CGUIWindow.h"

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
    const std::int64_t bw = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
    const video::SColor color = skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor(0xFFFFFFFFu);
    const IGUISpriteBankPtr bank = skin ? skin->getSpriteBank() : nullptr;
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
    const SButton buttons[] = {
        {&CloseButton, w - 4, EGDT_WINDOW_CLOSE, L"Close", EGDI_WINDOW_CLOSE, true},
        {&RestoreButton, w - 6 - bw, EGDT_WINDOW_RESTORE, L"Restore", EGDI_WINDOW_RESTORE, false},
        {&MinButton, w - 8 - 2 * bw, EGDT_WINDOW_MINIMIZE, L"Minimize", EGDI_WINDOW_MINIMIZE, false},
    };
    for (const SButton& b : buttons) {
        if (!Environment)
            break;
        const core::recti r(saturate(b.right - bw), 3, saturate(b.right), saturate(bw + 3));
        IGUIButtonPtr& button = *b.button;
        button = Environment->addButton(r, this, -1, L"", skin ? skin->getDefaultText(b.tip) : b.plainTip);
        if (!b.visible)
            button->setVisible(false);
        button->setSubElement(true);
        button->setTabStop(false);
        button->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        if (bank) {
            const std::int32_t sprite = static_cast<std::int32_t>(skin->getIcon(b.icon));
            button->setSpriteBank(bank);
            button->setSprite(EGBS_BUTTON_UP, sprite, color, false);
            button->setSprite(EGBS_BUTTON_DOWN, sprite, color, false);
        }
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
    RestoreButton.reset();
    MinButton.reset();
    CloseButton.reset();
}

bool CGUIWindow::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // The parent may remove the window while it hears of the close.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        switch (gui->EventType) {
        case EGET_ELEMENT_FOCUS_LOST:
            Dragging = false;
            break;
        case EGET_ELEMENT_FOCUSED:
            if (Parent && isMyChild(gui->Caller))
                Parent->bringToFront(self);
            break;
        case EGET_BUTTON_CLICKED:
            if (gui->Caller == CloseButton.get() && CloseButton) {
                // The parent may keep the window by answering the close.
                if (!Parent || !sendToParent(EGET_ELEMENT_CLOSED))
                    remove();
                return true;
            }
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
        if (mouse.button != 0)
            break;
        if (event.type == brum::IET_MOUSE_BTN_UP) {
            Dragging = false;
            return true;
        }
        DragStart = core::vector2di(mouse.position.x, mouse.position.y);
        Dragging = true;
        if (Parent)
            Parent->bringToFront(self);
        return true;
    }
    case brum::IET_MOUSE_MOVED: {
        if (!Dragging)
            break;
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        const core::vector2di point(mouse.position.x, mouse.position.y);
        if (Parent) {
            // Outside the parent the window stays where it is and the start
            // keeps its last place inside.
            const core::recti& area = Parent->getAbsolutePosition();
            if (point.X <= area.UpperLeftCorner.X || point.Y <= area.UpperLeftCorner.Y ||
                point.X >= area.LowerRightCorner.X || point.Y >= area.LowerRightCorner.Y)
                return true;
        }
        move(core::vector2di(saturate(std::int64_t(point.X) - DragStart.X),
                             saturate(std::int64_t(point.Y) - DragStart.Y)));
        DragStart = point;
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
    core::recti title = skin->draw3DWindowBackground(this, true, skin->getColor(EGDC_ACTIVE_BORDER), AbsoluteRect,
                                                     &AbsoluteClippingRect);
    if (!Text.empty()) {
        title.UpperLeftCorner.X = saturate(std::int64_t(title.UpperLeftCorner.X) + skin->getSize(EGDS_TEXT_DISTANCE_X));
        title.UpperLeftCorner.Y = saturate(std::int64_t(title.UpperLeftCorner.Y) + skin->getSize(EGDS_TEXT_DISTANCE_Y));
        title.LowerRightCorner.X =
            saturate(std::int64_t(title.LowerRightCorner.X) + 5 - skin->getSize(EGDS_WINDOW_BUTTON_WIDTH));
        if (const boost::intrusive_ptr<IGUIFont> font = skin->getFont(EGDF_WINDOW))
            font->draw(Text, title, skin->getColor(EGDC_ACTIVE_CAPTION), false, true, &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

} // namespace gui
} // namespace zanith
