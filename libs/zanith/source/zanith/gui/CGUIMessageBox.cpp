#include "zanith/gui/CGUIMessageBox.h"

#include "zanith/gui/CGUIDialogFrame.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/guiKeyCodes.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"

#include "brum/CoreEvent.h"

#include <cmath>

namespace zanith {
namespace gui {

CGUIMessageBox::CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text,
                               std::uint32_t flags, IGUIElement* parent, std::int32_t id,
                               const core::recti& rectangle)
    : CGUIWindow(environment, parent, id, rectangle), Flags(flags), MessageText(text ? text : L"")
{
    Type = EGUIET_MESSAGE_BOX;
    if (Environment)
        Environment->setFocus(nullptr);
    // The box has only its close button in the title bar; it keeps the
    // other two as every window does.
    if (RestoreButton)
        RestoreButton->remove();
    if (MinButton)
        MinButton->remove();
    if (caption)
        setText(caption);
    if (Environment)
        Environment->setFocus(IGUIElementPtr(this));
    refreshControls();
}

CGUIMessageBox::~CGUIMessageBox()
{
    MessageText.clear();
    StaticText.reset();
    NoButton.reset();
    YesButton.reset();
    CancelButton.reset();
    OkButton.reset();
}

void CGUIMessageBox::refreshControls()
{
    // Every size comes from the skin: without one there is no layout.
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    if (!skin)
        return;
    const std::int64_t bh = skin->getSize(EGDS_BUTTON_HEIGHT);
    const std::int64_t bw = skin->getSize(EGDS_BUTTON_WIDTH);
    const std::int64_t gap = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
    const std::int64_t th = gap + 2;
    const std::int64_t cw = extentX(AbsoluteClippingRect);
    const std::int64_t ch = extentY(AbsoluteClippingRect);

    core::recti message(saturate(bw / 2), saturate(th + bh / 2), saturate(bw / 2 + cw - bw),
                        saturate(th + bh / 2 + ch - 3 * bh));
    if (!StaticText) {
        StaticText = Environment->addStaticText(MessageText.c_str(), message, false, false, this, -1, false);
        StaticText->setWordWrap(true);
        StaticText->setSubElement(true);
    } else {
        StaticText->setRelativePosition(message);
        StaticText->setText(MessageText.c_str());
    }
    const std::int64_t h = StaticText->getTextHeight();
    message.LowerRightCorner.Y = saturate(std::int64_t(message.UpperLeftCorner.Y) + h);
    StaticText->setRelativePosition(message);

    // Fitted to the message and centred vertically in the parent, keeping
    // its horizontal place.
    const std::int64_t boxHeight = h + th + std::int64_t(std::floor(2.5f * float(bh)));
    core::recti box = RelativeRect;
    if (Parent) {
        const std::int64_t top = (extentY(Parent->getAbsolutePosition()) - boxHeight) / 2;
        box.UpperLeftCorner.Y = saturate(top);
        box.LowerRightCorner.Y = saturate(top + boxHeight);
    }
    setRelativePosition(box);

    struct SButton
    {
        std::uint32_t flag;
        IGUIButtonPtr* button;
        EGUI_DEFAULT_TEXT text;
    };
    const SButton buttons[] = {{EMBF_OK, &OkButton, EGDT_MSG_BOX_OK},
                               {EMBF_CANCEL, &CancelButton, EGDT_MSG_BOX_CANCEL},
                               {EMBF_YES, &YesButton, EGDT_MSG_BOX_YES},
                               {EMBF_NO, &NoButton, EGDT_MSG_BOX_NO}};
    std::int64_t count = 0;
    for (const SButton& b : buttons)
        count += (Flags & b.flag) != 0;
    std::int64_t x = (cw - count * (bw + gap)) / 2;
    const std::int64_t y = th + 2 * (bh / 2) + h;
    IGUIButtonPtr first;
    for (const SButton& b : buttons) {
        IGUIButtonPtr& button = *b.button;
        if (!(Flags & b.flag)) {
            if (button) {
                button->remove();
                button.reset();
            }
            continue;
        }
        const core::recti r(saturate(x), saturate(y), saturate(x + bw), saturate(y + bh));
        if (!button) {
            button = Environment->addButton(r, this, -1, nullptr, nullptr);
            button->setSubElement(true);
        } else {
            button->setRelativePosition(r);
        }
        button->setText(skin->getDefaultText(b.text));
        x += bw + gap;
        if (!first)
            first = button;
    }
    if (first && Environment->hasFocus(this))
        Environment->setFocus(first);
}

bool CGUIMessageBox::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return CGUIWindow::OnEvent(event);
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        if (gui->EventType == EGET_BUTTON_CLICKED && gui->Caller) {
            std::int32_t result = -1;
            if (gui->Caller == OkButton.get())
                result = EGET_MESSAGEBOX_OK;
            else if (gui->Caller == CancelButton.get() || gui->Caller == CloseButton.get())
                result = EGET_MESSAGEBOX_CANCEL;
            else if (gui->Caller == YesButton.get())
                result = EGET_MESSAGEBOX_YES;
            else if (gui->Caller == NoButton.get())
                result = EGET_MESSAGEBOX_NO;
            if (result != -1) {
                CGUIDialogFrame::finish(*this, result);
                return true;
            }
        }
        return CGUIWindow::OnEvent(event);
    }

    if (event.type == brum::IET_KEY_PRESSED) {
        const std::uint32_t code = static_cast<const brum::KeyEvent&>(event).keyCode;
        const auto press = [this](const IGUIButtonPtr& button) {
            if (!button)
                return false;
            button->setPressed(true);
            Pressed = true;
            return true;
        };
        if (code == GUIReturnKey) {
            press(OkButton);
        } else if (code == GUIYesKey) {
            press(YesButton);
        } else if (code == GUINoKey) {
            press(NoButton);
        } else if (code == GUICancelKey) {
            if (Pressed) {
                // The pending press is abandoned.
                for (const IGUIButtonPtr* button : {&OkButton, &YesButton, &NoButton})
                    if (*button)
                        (*button)->setPressed(false);
                Pressed = false;
            } else if (!press(CancelButton) && CloseButton && CloseButton->isVisible()) {
                press(CloseButton);
            }
        }
        return CGUIWindow::OnEvent(event);
    }

    if (event.type == brum::IET_KEY_RELEASED && Pressed) {
        const std::uint32_t code = static_cast<const brum::KeyEvent&>(event).keyCode;
        std::int32_t result = -1;
        if (code == GUIReturnKey && OkButton)
            result = EGET_MESSAGEBOX_OK;
        else if (code == GUICancelKey && (CancelButton || CloseButton))
            result = EGET_MESSAGEBOX_CANCEL;
        else if (code == GUIYesKey && YesButton)
            result = EGET_MESSAGEBOX_YES;
        else if (code == GUINoKey && NoButton)
            result = EGET_MESSAGEBOX_NO;
        if (result != -1) {
            CGUIDialogFrame::finish(*this, result);
            return true;
        }
    }
    return CGUIWindow::OnEvent(event);
}

void CGUIMessageBox::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addBool("OkayButton", (Flags & EMBF_OK) != 0, false);
    out->addBool("CancelButton", (Flags & EMBF_CANCEL) != 0, false);
    out->addBool("YesButton", (Flags & EMBF_YES) != 0, false);
    out->addBool("NoButton", (Flags & EMBF_NO) != 0, false);
    out->addStringW("MessageText", MessageText.c_str(), false);
}

void CGUIMessageBox::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    if (in) {
        Flags = (in->getBool("OkayButton") ? EMBF_OK : 0u) | (in->getBool("CancelButton") ? EMBF_CANCEL : 0u) |
                (in->getBool("YesButton") ? EMBF_YES : 0u) | (in->getBool("NoButton") ? EMBF_NO : 0u);
        MessageText = in->getStringW("MessageText");
    }
    IGUIElement::deserializeAttributes(in, options);
    refreshControls();
}

} // namespace gui
} // namespace zanith
