#include "zanith/gui/CGUIScrollBar.h"

#include "zanith/gui/CGUIButton.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/guiKeyCodes.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Timer.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {

CGUIScrollBar::CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                             const core::recti& rectangle, bool noClip)
    : IGUIScrollBar(EGUIET_SCROLL_BAR, environment, parent, id, rectangle), Horizontal(horizontal)
{
    refreshControls();
    NoClip = noClip;
    IsTabStop = true;
    setTabOrder(-1);
    setValue(0);
}

CGUIScrollBar::~CGUIScrollBar()
{
    DownButton.reset();
    UpButton.reset();
}

std::int32_t CGUIScrollBar::thickness() const
{
    return saturate(Horizontal ? extentY(RelativeRect) : extentX(RelativeRect));
}

std::int32_t CGUIScrollBar::length() const
{
    return saturate(Horizontal ? extentX(RelativeRect) : extentY(RelativeRect));
}

void CGUIScrollBar::setMax(std::int32_t max)
{
    Max = max > 0 ? max : 0;
    const bool enable = Max > 0;
    if (UpButton)
        UpButton->setEnabled(enable);
    if (DownButton)
        DownButton->setEnabled(enable);
    setValue(Value);
}

void CGUIScrollBar::setValue(std::int32_t value)
{
    Value = std::clamp(value, 0, Max);
    updateThumb();
}

void CGUIScrollBar::updateThumb()
{
    const std::int32_t l = thickness();
    ThumbLength = l;
    const float half = float(l) * 0.5f;
    if (Max == 0) {
        ThumbOffset = saturateToInt(half);
        return;
    }
    const float travel = float(std::int64_t(length()) - 3 * std::int64_t(l)) / float(Max);
    ThumbOffset = saturateToInt(double(half + float(Value) * travel));
}

std::int32_t CGUIScrollBar::getValueFromMousePos(std::int32_t x, std::int32_t y) const
{
    const std::int64_t l = thickness();
    const std::int64_t travel = std::int64_t(length()) - 3 * l;
    // Too short a bar has no position for its thumb: the quotient would be
    // infinite or not a number.
    if (travel <= 0)
        return 0;
    const std::int64_t p = Horizontal ? std::int64_t(x) - AbsoluteRect.UpperLeftCorner.X
                                      : std::int64_t(y) - AbsoluteRect.UpperLeftCorner.Y;
    const float fraction = (float(p) - 1.5f * float(l)) / float(travel);
    return saturateToInt(double(fraction * float(Max)));
}

void CGUIScrollBar::refreshControls()
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const IGUISpriteBankPtr bank = skin ? skin->getSpriteBank() : nullptr;
    const video::SColor color = skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor(0xFFFFFFFFu);
    const std::int32_t w = saturate(extentX(RelativeRect)), h = saturate(extentY(RelativeRect));

    struct SLayout
    {
        core::recti rect;
        std::int32_t align[4];
        EGUI_DEFAULT_ICON icon;
    };
    const std::int32_t UL = EGUIA_UPPERLEFT, LR = EGUIA_LOWERRIGHT;
    const SLayout up = Horizontal ? SLayout{core::recti(0, 0, h, h), {UL, UL, UL, LR}, EGDI_CURSOR_LEFT}
                                  : SLayout{core::recti(0, 0, w, w), {UL, LR, UL, UL}, EGDI_CURSOR_UP};
    const SLayout down = Horizontal ? SLayout{core::recti(saturate(std::int64_t(w) - h), 0, w, h), {LR, LR, UL, LR},
                                              EGDI_CURSOR_RIGHT}
                                    : SLayout{core::recti(0, saturate(std::int64_t(h) - w), w, h), {UL, LR, LR, LR},
                                              EGDI_CURSOR_DOWN};
    for (auto [button, layout] : {std::pair{&UpButton, &up}, std::pair{&DownButton, &down}}) {
        if (!*button) {
            *button = new CGUIButton(Environment, this, -1, layout->rect, NoClip);
            (*button)->setSubElement(true);
            (*button)->setTabStop(false);
        }
        if (bank) {
            const std::int32_t sprite = static_cast<std::int32_t>(skin->getIcon(layout->icon));
            (*button)->setSpriteBank(bank);
            (*button)->setSprite(EGBS_BUTTON_UP, sprite, color, false);
            (*button)->setSprite(EGBS_BUTTON_DOWN, sprite, color, false);
        }
        (*button)->setRelativePosition(layout->rect);
        (*button)->setAlignment(layout->align[0], layout->align[1], layout->align[2], layout->align[3]);
    }
}

std::uint64_t CGUIScrollBar::realTime() const { return RealClock ? RealClock->getRealTime() : os::Timer::getRealTime(); }

bool CGUIScrollBar::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // The parent may remove the bar while it hears of a change.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        if (gui->EventType == EGET_BUTTON_CLICKED) {
            if (gui->Caller == UpButton.get())
                setValue(saturate(std::int64_t(Value) - SmallStep));
            else if (gui->Caller == DownButton.get())
                setValue(saturate(std::int64_t(Value) + SmallStep));
            sendToParent(EGET_SCROLL_BAR_CHANGED);
            return true;
        }
        if (gui->EventType == EGET_ELEMENT_FOCUS_LOST && gui->Caller == this)
            Dragging = false;
        return IGUIElement::OnEvent(event);
    }

    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        const core::vector2di point(mouse.position.x, mouse.position.y);
        if (mouse.button != 0 || !isPointInside(point))
            break;
        Dragging = true;
        DraggingThumb = ThumbRect.isPointInside(point);
        TrayPressed = !DraggingThumb;
        TargetValue = getValueFromMousePos(point.X, point.Y);
        return true;
    }
    case brum::IET_MOUSE_BTN_UP:
    case brum::IET_MOUSE_MOVED: {
        if (!Dragging)
            break;
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        const core::vector2di point(mouse.position.x, mouse.position.y);
        if (event.type == brum::IET_MOUSE_BTN_UP && mouse.button == 0)
            Dragging = false;
        const std::int32_t v = getValueFromMousePos(point.X, point.Y);
        const std::int32_t old = Value;
        if (DraggingThumb) {
            setValue(v);
        } else if (isPointInside(point)) {
            if (ThumbRect.isPointInside(point)) {
                TrayPressed = false;
                DraggingThumb = true;
                setValue(v);
            } else {
                TrayPressed = true;
                DraggingThumb = false;
                TargetValue = v;
            }
        } else {
            TrayPressed = false;
            if (event.type == brum::IET_MOUSE_MOVED)
                return true;
            TargetValue = v;
        }
        if (Value != old)
            sendToParent(EGET_SCROLL_BAR_CHANGED);
        return true;
    }
    case brum::IET_MOUSE_WHEEL: {
        if (!Environment->hasFocus(this))
            break;
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        // Fractions of a notch move nothing; positive deltas move towards 0.
        const std::int64_t notches = saturateToInt(double(mouse.wheel));
        setValue(saturate(std::int64_t(Value) - std::int64_t(SmallStep) * notches));
        sendToParent(EGET_SCROLL_BAR_CHANGED);
        return true;
    }
    case brum::IET_KEY_PRESSED: {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        std::int64_t next = 0;
        switch (key.keyCode) {
        case GUIUpKey:
        case GUILeftKey: next = std::int64_t(Value) - SmallStep; break;
        case GUIRightKey:
        case GUIDownKey: next = std::int64_t(Value) + SmallStep; break;
        case GUIHomeKey: next = 0; break;
        case GUIEndKey: next = Max; break;
        case GUIPageUpKey: next = std::int64_t(Value) - LargeStep; break;
        case GUIPageDownKey: next = std::int64_t(Value) + LargeStep; break;
        default: return IGUIElement::OnEvent(event);
        }
        const std::int32_t old = Value;
        setValue(saturate(next));
        if (Value != old)
            sendToParent(EGET_SCROLL_BAR_CHANGED);
        return true;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIScrollBar::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    // The parent may remove the bar while it hears of a step.
    const IGUIElementPtr self(this);

    const std::uint64_t now = realTime();
    if (Dragging && TrayPressed && !DraggingThumb && now > LastStepTime + 200) {
        LastStepTime = now;
        const std::int32_t old = Value;
        if (std::int64_t(TargetValue) >= std::int64_t(Value) + LargeStep)
            setValue(saturate(std::int64_t(Value) + LargeStep));
        else if (std::int64_t(TargetValue) <= std::int64_t(Value) - LargeStep)
            setValue(saturate(std::int64_t(Value) - LargeStep));
        else
            setValue(TargetValue);
        if (Value != old)
            sendToParent(EGET_SCROLL_BAR_CHANGED);
    }

    ThumbRect = AbsoluteRect;
    skin->draw2DRectangle(this, skin->getColor(EGDC_SCROLLBAR), ThumbRect, &AbsoluteClippingRect);
    if (Max != 0) {
        const std::int64_t l = thickness();
        const std::int64_t start = Horizontal ? AbsoluteRect.UpperLeftCorner.X : AbsoluteRect.UpperLeftCorner.Y;
        const std::int32_t first = saturate(start + ThumbOffset + l - ThumbLength / 2);
        const std::int32_t last = saturate(std::int64_t(first) + ThumbLength);
        if (Horizontal) {
            ThumbRect.UpperLeftCorner.X = first;
            ThumbRect.LowerRightCorner.X = last;
        } else {
            ThumbRect.UpperLeftCorner.Y = first;
            ThumbRect.LowerRightCorner.Y = last;
        }
        skin->draw3DButtonPane(this, ThumbRect, &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIScrollBar::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    refreshControls();
    updateThumb();
}

void CGUIScrollBar::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addBool("Horizontal", Horizontal, false);
    out->addInt("Value", Value, false);
    out->addInt("Max", Max, false);
    out->addInt("SmallStep", SmallStep, false);
    out->addInt("LargeStep", LargeStep, false);
}

void CGUIScrollBar::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    Horizontal = in->getBool("Horizontal");
    setMax(in->getInt("Max"));
    setValue(in->getInt("Value"));
    setSmallStep(in->getInt("SmallStep"));
    setLargeStep(in->getInt("LargeStep"));
    refreshControls();
}

} // namespace gui
} // namespace zanith
