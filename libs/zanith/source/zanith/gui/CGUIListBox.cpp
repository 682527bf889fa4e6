#include "zanith/gui/CGUIListBox.h"

#include "zanith/core/compareIgnoreCase.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUIScrollBar.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/guiKeyCodes.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Timer.h"

#include "brum/CoreEvent.h"

#include <algorithm>
#include <string>
#include <utility>

namespace zanith {
namespace gui {
namespace {

// Two clicks on one row, or two type-ahead keys, within this many
// milliseconds belong together.
constexpr std::uint32_t RepeatWindow = 500;
// Pixels the wheel scrolls per notch.
constexpr std::int64_t WheelStep = 10;
// Space left of the icon column and between it and the text.
constexpr std::int64_t IconGap = 3;

struct SColorKeys
{
    EGUI_DEFAULT_COLOR skin;
    const char* use;
    const char* color;
};
constexpr SColorKeys ColorKeys[EGUI_LBC_COUNT] = {
    {EGDC_BUTTON_TEXT, "UseColText", "ColText"},
    {EGDC_HIGH_LIGHT_TEXT, "UseColTextHl", "ColTextHl"},
    {EGDC_ICON, "UseColIcon", "ColIcon"},
    {EGDC_ICON_HIGH_LIGHT, "UseColIconHl", "ColIconHl"},
};

bool isKind(EGUI_LIST_BOX_COLOR kind) { return kind >= 0 && kind < EGUI_LBC_COUNT; }

std::string guiListBoxIndexed(const char* key, std::size_t i) { return key + std::to_string(i); }

} // namespace

CGUIListBox::CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                         const core::recti& rectangle, bool clip, bool drawBack, bool moveOverSelect)
    : IGUIListBox(EGUIET_LIST_BOX, environment, parent, id, rectangle), DrawBack(drawBack),
      MoveOverSelect(moveOverSelect)
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const std::int32_t size = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : 0;
    const std::int32_t width = saturate(extentX(RelativeRect)), height = saturate(extentY(RelativeRect));
    ScrollBar = new CGUIScrollBar(false, Environment, this, 0,
                                  core::recti(saturate(std::int64_t(width) - size), 0, width, height), !clip);
    ScrollBar->setSubElement(true);
    ScrollBar->setTabStop(false);
    ScrollBar->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    ScrollBar->setVisible(false);
    ScrollBar->setValue(0);

    NoClip = !clip;
    IsTabStop = true;
    setTabOrder(-1);
    updateAbsolutePosition();
}

CGUIListBox::~CGUIListBox() = default;

const wchar_t* CGUIListBox::getItemText(std::uint32_t index) const
{
    return isGood(index) ? Items[index].Text.c_str() : nullptr;
}

std::int32_t CGUIListBox::addItem(const wchar_t* text, std::int32_t icon)
{
    SListBoxItem item;
    item.Text = text ? text : L"";
    item.Icon = icon;
    Items.push_back(std::move(item));
    updateItemHeight();
    updateIconWidth(icon);
    return static_cast<std::int32_t>(Items.size() - 1);
}

void CGUIListBox::removeItem(std::uint32_t index)
{
    if (!isGood(index))
        return;
    const std::int64_t selected = Selected;
    if (selected == index) {
        Selected = -1;
    } else if (selected > std::int64_t(index)) {
        --Selected;
        SelectTime = os::Timer::getTime();
    }
    Items.erase(Items.begin() + index);
    updateItemHeight();
}

std::int32_t CGUIListBox::getItemIcon(std::uint32_t index) const { return isGood(index) ? Items[index].Icon : -1; }

void CGUIListBox::clear()
{
    Items.clear();
    Selected = -1;
    IconWidth = 0;
    if (ScrollBar)
        ScrollBar->setValue(0);
    updateItemHeight();
}

void CGUIListBox::setSelected(std::int32_t index)
{
    Selected = index >= 0 && isGood(static_cast<std::uint32_t>(index)) ? index : -1;
    SelectTime = os::Timer::getTime();
    scrollToSelection();
}

void CGUIListBox::setItemColor(std::uint32_t index, video::SColor color)
{
    if (!isGood(index))
        return;
    for (SListBoxItemColor& c : Items[index].Colors)
        c = {true, color};
}

void CGUIListBox::setItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind, video::SColor color)
{
    if (isGood(index) && isKind(kind))
        Items[index].Colors[kind] = {true, color};
}

void CGUIListBox::clearItemColor(std::uint32_t index)
{
    if (!isGood(index))
        return;
    for (SListBoxItemColor& c : Items[index].Colors)
        c.Use = false;
}

void CGUIListBox::clearItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind)
{
    if (isGood(index) && isKind(kind))
        Items[index].Colors[kind].Use = false;
}

bool CGUIListBox::hasItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind) const
{
    return isGood(index) && isKind(kind) && Items[index].Colors[kind].Use;
}

video::SColor CGUIListBox::getItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind) const
{
    return isGood(index) && isKind(kind) ? Items[index].Colors[kind].Color : video::SColor(0);
}

video::SColor CGUIListBox::getDefaultColor(EGUI_LIST_BOX_COLOR kind) const
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    return skin && isKind(kind) ? skin->getColor(ColorKeys[kind].skin) : video::SColor(0);
}

video::SColor CGUIListBox::colorOf(const SListBoxItem& item, EGUI_LIST_BOX_COLOR kind) const
{
    return item.Colors[kind].Use ? item.Colors[kind].Color : getDefaultColor(kind);
}

void CGUIListBox::setItem(std::uint32_t index, const wchar_t* text, std::int32_t icon)
{
    if (!isGood(index))
        return;
    Items[index].Text = text ? text : L"";
    Items[index].Icon = icon;
    updateItemHeight();
    updateIconWidth(icon);
}

std::int32_t CGUIListBox::insertItem(std::uint32_t index, const wchar_t* text, std::int32_t icon)
{
    // An index past the end would leave a gap: nothing is inserted.
    if (index > Items.size())
        return -1;
    SListBoxItem item;
    item.Text = text ? text : L"";
    item.Icon = icon;
    Items.insert(Items.begin() + index, std::move(item));
    updateItemHeight();
    updateIconWidth(icon);
    return static_cast<std::int32_t>(index);
}

void CGUIListBox::swapItems(std::uint32_t index1, std::uint32_t index2)
{
    if (isGood(index1) && isGood(index2))
        std::swap(Items[index1], Items[index2]);
}

void CGUIListBox::updateItemHeight()
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const boost::intrusive_ptr<IGUIFont> font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    if (font != Font) {
        Font = font;
        ItemHeight = Font ? saturate(std::int64_t(Font->getDimension(L"A").Height) + 4) : 0;
    }
    TotalItemHeight = saturate(std::int64_t(ItemHeight) * std::int64_t(Items.size()));
    if (!ScrollBar)
        return;
    const std::int64_t height = extentY(AbsoluteRect);
    ScrollBar->setMax(saturate(std::int64_t(TotalItemHeight) - height));
    ScrollBar->setVisible(TotalItemHeight > height);
}

void CGUIListBox::updateIconWidth(std::int32_t icon)
{
    if (!IconBank || icon < 0)
        return;
    const std::vector<SGUISprite>& sprites = IconBank->getSprites();
    if (static_cast<std::size_t>(icon) >= sprites.size() || sprites[icon].Frames.empty())
        return;
    const std::uint32_t rect = sprites[icon].Frames[0].rectNumber;
    const std::vector<core::recti>& positions = IconBank->getPositions();
    if (rect < positions.size())
        IconWidth = std::max(IconWidth, saturate(extentX(positions[rect])));
}

void CGUIListBox::scrollToSelection()
{
    if (!AutoScroll || !ScrollBar)
        return;
    const std::int64_t value = ScrollBar->getValue();
    const std::int64_t p =
        (Selected >= 0 ? std::int64_t(Selected) * ItemHeight : std::int64_t(TotalItemHeight)) - value;
    const std::int64_t room = extentY(AbsoluteRect) - ItemHeight;
    if (p < 0)
        ScrollBar->setValue(saturate(value + p));
    else if (p > room)
        ScrollBar->setValue(saturate(value + p - room));
}

void CGUIListBox::selectAtY(std::int32_t y, bool hover)
{
    // Hovering moves nothing: the release that follows picks the row.
    if (hover)
        return;
    const std::uint32_t now = os::Timer::getTime();
    const std::int32_t old = Selected;
    if (ItemHeight != 0) {
        const std::int64_t row =
            (std::int64_t(y) - AbsoluteRect.UpperLeftCorner.Y - 1 + scrollValue()) / ItemHeight;
        const std::int64_t count = static_cast<std::int64_t>(Items.size());
        Selected = count == 0 ? -1 : static_cast<std::int32_t>(std::clamp<std::int64_t>(row, 0, count - 1));
    }
    scrollToSelection();
    if (Parent)
        sendToParent(Selected == old && now < std::uint64_t(SelectTime) + RepeatWindow ? EGET_LISTBOX_SELECTED_AGAIN
                                                                                         : EGET_LISTBOX_CHANGED);
    SelectTime = now;
}

std::int32_t CGUIListBox::findTypeAheadMatch() const
{
    const std::size_t count = Items.size();
    const std::size_t start = Selected >= 0 ? static_cast<std::size_t>(Selected) + 1 : 0;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = (start + n) % count;
        if (core::startsWithIgnoreCase(Items[i].Text.c_str(), KeyBuffer.c_str()))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void CGUIListBox::typeAhead(wchar_t character)
{
    const std::uint32_t now = os::Timer::getTime();
    if (now - LastKeyTime >= RepeatWindow)
        KeyBuffer.assign(1, character);
    else if (!(KeyBuffer.size() == 1 && KeyBuffer[0] == character))
        KeyBuffer.push_back(character);
    LastKeyTime = now;

    // A longer buffer that the selected row still matches keeps it.
    if (Selected >= 0 && KeyBuffer.size() > 1 && isGood(static_cast<std::uint32_t>(Selected)) &&
        core::startsWithIgnoreCase(Items[Selected].Text.c_str(), KeyBuffer.c_str()))
        return;
    const std::int32_t match = findTypeAheadMatch();
    if (match < 0)
        return;
    if (Parent && match != Selected && !Selecting && !MoveOverSelect) {
        Selected = match;
        sendToParent(EGET_LISTBOX_CHANGED);
    }
    setSelected(match);
}

bool CGUIListBox::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // The parent may remove the list box while it hears of a choice.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        if (gui->EventType == EGET_ELEMENT_FOCUS_LOST && gui->Caller == this)
            Selecting = false;
        if (gui->EventType == EGET_SCROLL_BAR_CHANGED && gui->Caller == ScrollBar.get())
            return true;
        return IGUIElement::OnEvent(event);
    }

    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button != 0)
            break;
        Selecting = true;
        return true;
    }
    case brum::IET_MOUSE_BTN_UP: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button != 0)
            break;
        Selecting = false;
        if (isPointInside(core::vector2di(mouse.position.x, mouse.position.y)))
            selectAtY(mouse.position.y, false);
        return true;
    }
    case brum::IET_MOUSE_MOVED: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if ((Selecting || MoveOverSelect) && isPointInside(core::vector2di(mouse.position.x, mouse.position.y))) {
            selectAtY(mouse.position.y, true);
            return true;
        }
        break;
    }
    case brum::IET_MOUSE_WHEEL: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (ScrollBar)
            ScrollBar->setValue(saturate(std::int64_t(ScrollBar->getValue()) -
                                         WheelStep * saturateToInt(double(mouse.wheel))));
        return true;
    }
    case brum::IET_KEY_PRESSED: {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        const std::int64_t page = ItemHeight != 0 ? extentY(AbsoluteRect) / ItemHeight : 0;
        const std::int64_t count = static_cast<std::int64_t>(Items.size());
        std::int64_t next = 0;
        switch (key.keyCode) {
        case GUIUpKey: next = std::int64_t(Selected) - 1; break;
        case GUIDownKey: next = std::int64_t(Selected) + 1; break;
        case GUIHomeKey: next = 0; break;
        case GUIEndKey: next = count - 1; break;
        case GUIPageUpKey: next = std::int64_t(Selected) - page; break;
        case GUIPageDownKey: next = std::int64_t(Selected) + page; break;
        default:
            if (key.character == 0)
                return IGUIElement::OnEvent(event);
            typeAhead(static_cast<wchar_t>(key.character));
            return true;
        }
        const std::int32_t old = Selected;
        Selected = count == 0 ? -1 : static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, count - 1));
        scrollToSelection();
        if (Selected != old && Parent && !Selecting && !MoveOverSelect)
            sendToParent(EGET_LISTBOX_CHANGED);
        return true;
    }
    case brum::IET_KEY_RELEASED: {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        if (!isGUIPressKey(key.keyCode))
            break;
        if (Parent)
            sendToParent(EGET_LISTBOX_SELECTED_AGAIN);
        return true;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIListBox::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    updateItemHeight();
}

void CGUIListBox::draw()
{
    if (!IsVisible || !Environment)
        return;
    updateItemHeight();
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    const bool barShown = ScrollBar && ScrollBar->isVisible();
    const std::int32_t barSize = skin->getSize(EGDS_SCROLLBAR_SIZE);
    const std::int32_t right =
        barShown ? saturate(std::int64_t(AbsoluteRect.LowerRightCorner.X) - barSize) : AbsoluteRect.LowerRightCorner.X;

    core::recti client(saturate(std::int64_t(AbsoluteRect.UpperLeftCorner.X) + 1),
                       saturate(std::int64_t(AbsoluteRect.UpperLeftCorner.Y) + 1), right,
                       saturate(std::int64_t(AbsoluteRect.LowerRightCorner.Y) - 1));
    client.repair();
    client.clipAgainst(AbsoluteClippingRect);

    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, DrawBack, AbsoluteRect, &client);

    const boost::intrusive_ptr<IGUIFont> font = skin->getFont(EGDF_DEFAULT);
    const std::uint32_t now = os::Timer::getTime();
    const std::int64_t left = std::int64_t(AbsoluteRect.UpperLeftCorner.X) + 1;
    const std::int64_t top = AbsoluteRect.UpperLeftCorner.Y, bottom = AbsoluteRect.LowerRightCorner.Y;
    // Only the rows that overlap the pane are visited, from the one whose
    // bottom edge may touch its top.
    const std::int64_t scroll = scrollValue();
    const std::size_t first =
        ItemHeight > 0 ? static_cast<std::size_t>(std::max<std::int64_t>(0, scroll / ItemHeight - 1)) : 0;
    for (std::size_t i = first; i < Items.size(); ++i) {
        const std::int64_t rowTop = top - scroll + std::int64_t(i) * ItemHeight;
        const std::int64_t rowBottom = rowTop + ItemHeight;
        if (rowTop > bottom)
            break;
        if (rowBottom < top)
            continue;
        const SListBoxItem& item = Items[i];
        const bool selected = static_cast<std::int64_t>(i) == Selected;
        const core::recti row(saturate(left), saturate(rowTop), right, saturate(rowBottom));
        if (selected)
            skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), row, &client);
        if (!font)
            continue;
        if (IconBank && item.Icon >= 0 && isDrawableAt(left, rowTop, IconWidth, ItemHeight)) {
            const core::vector2di centre(saturate(left + IconGap + IconWidth / 2), saturate(rowTop + ItemHeight / 2));
            IconBank->draw2DSprite(static_cast<std::uint32_t>(item.Icon), centre, &client,
                                   colorOf(item, selected ? EGUI_LBC_ICON_HIGHLIGHT : EGUI_LBC_ICON),
                                   selected ? SelectTime : 0, selected ? now : 0, false, true);
        }
        core::recti textRect = row;
        textRect.UpperLeftCorner.X = saturate(left + IconGap + IconWidth + IconGap);
        font->draw(item.Text, textRect, colorOf(item, selected ? EGUI_LBC_TEXT_HIGHLIGHT : EGUI_LBC_TEXT), false,
                   true, &client);
    }
    IGUIElement::draw();
}

void CGUIListBox::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addBool("DrawBack", DrawBack, false);
    out->addBool("MoveOverSelect", MoveOverSelect, false);
    out->addBool("AutoScroll", AutoScroll, false);
    out->addInt("ItemCount", static_cast<std::int32_t>(Items.size()), false);
    for (std::size_t i = 0; i < Items.size(); ++i) {
        out->addStringW(guiListBoxIndexed("text", i).c_str(), Items[i].Text.c_str(), false);
        for (std::int32_t k = 0; k < EGUI_LBC_COUNT; ++k) {
            const SListBoxItemColor& c = Items[i].Colors[k];
            out->addBool(guiListBoxIndexed(ColorKeys[k].use, i).c_str(), c.Use, false);
            if (c.Use)
                out->addColor(guiListBoxIndexed(ColorKeys[k].color, i).c_str(), c.Color, false);
        }
    }
}

void CGUIListBox::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    clear();
    if (in) {
        DrawBack = in->getBool("DrawBack");
        MoveOverSelect = in->getBool("MoveOverSelect");
        AutoScroll = in->getBool("AutoScroll");
    }
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    // Each row has a key of its own: a count beyond the set's size is false.
    const std::int32_t count = std::clamp(in->getInt("ItemCount"), 0, in->getAttributeCount());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t row = static_cast<std::size_t>(i);
        addItem(in->getStringW(guiListBoxIndexed("text", row).c_str()).c_str());
        for (std::int32_t k = 0; k < EGUI_LBC_COUNT; ++k) {
            if (in->getBool(guiListBoxIndexed(ColorKeys[k].use, row).c_str()))
                setItemColor(static_cast<std::uint32_t>(i), static_cast<EGUI_LIST_BOX_COLOR>(k),
                             in->getColor(guiListBoxIndexed(ColorKeys[k].color, row).c_str()));
        }
    }
}

} // namespace gui
} // namespace zanith
