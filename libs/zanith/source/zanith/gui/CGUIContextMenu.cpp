/*
 * Lays out, draws and drives a menu whose items may each have a sub-menu of the same class.
 * Adding, removing or renaming items leads to recalculateSize, which gives each item its height
 * and offset and hangs the sub-menus beside them. Mouse moves go to highlight and button releases
 * to sendClick, and both ask an open sub-menu before this menu's own items. The index that
 * highlight stores is what sendClick and draw act on. A choice leaves as an event whose caller is
 * the menu it was made in.
 */
#include "zanith/gui/CGUIContextMenu.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Timer.h"

#include "brum/CoreEvent.h"

#include <algorithm>
#include <string>

namespace zanith {
namespace gui {
namespace {

// The narrowest menu, the room beside an item's text for the check mark and
// the sub-menu arrow, a separator's height, and the margins above the first
// item and below the last.
constexpr std::int64_t MinWidth = 100;
constexpr std::int64_t TextRoom = 40;
constexpr std::int32_t SeparatorHeight = 10;
constexpr std::int64_t TopMargin = 3;
constexpr std::int64_t BottomMargin = 5;
constexpr std::int64_t MinHeight = 10;
// A sub-menu overlaps its owner's right edge by this much.
constexpr std::int64_t SubMenuOverlap = 5;
// The check-mark column left of an item's text.
constexpr std::int32_t CheckRoom = 20;
// The highlight and separators keep this far from the menu's sides.
constexpr std::int64_t SideInset = 5;

// For example, "Text" and 2 give "Text2". Writing and reading both build their keys here and count
// from 0, so saved menus depend on this form.
std::string indexed(const char* key, std::size_t i) { return key + std::to_string(i); }

} // namespace

CGUIContextMenu::CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                                 const core::recti& rectangle, bool getFocus, bool allowFocus)
    : IGUIContextMenu(EGUIET_CONTEXT_MENU, environment, parent, id, rectangle), Pos(rectangle.UpperLeftCorner),
      AllowFocus(allowFocus)
{
    // With a menu font at hand this replaces the size of the given rectangle and keeps only its
    // corner. The qualified name shows that no override can run during construction.
    CGUIContextMenu::recalculateSize();
    if (getFocus && Environment)
        Environment->setFocus(IGUIElementPtr(this));
    NoClip = true;
}

CGUIContextMenu::~CGUIContextMenu() = default;

std::int32_t CGUIContextMenu::addItem(const wchar_t* text, std::int32_t commandId, bool enabled, bool hasSubMenu,
                                      bool checked)
{
    SContextMenuItem item;
    // Only a null text makes a separator; an empty string makes an ordinary item with no text.
    item.IsSeparator = text == nullptr;
    item.Text = text ? text : L"";
    item.Enabled = enabled;
    item.Checked = checked;
    item.CommandId = commandId;
    if (hasSubMenu) {
        // This menu is the sub-menu's parent, so a choice made there arrives in this menu's
        // OnEvent. The sub-menu neither takes nor may hold the focus, which therefore stays with
        // the outer menu. The 100 by 100 size is provisional, as recalculateSize sets its own.
        item.SubMenu = new CGUIContextMenu(Environment, this, commandId, core::recti(0, 0, 100, 100), false, false);
        item.SubMenu->setVisible(false);
    }
    Items.push_back(std::move(item));
    recalculateSize();
    return static_cast<std::int32_t>(Items.size() - 1);
}

void CGUIContextMenu::addSeparator() { addItem(nullptr, -1, true, false, false); }

const wchar_t* CGUIContextMenu::getItemText(std::uint32_t index) const
{
    return isGood(index) ? Items[index].Text.c_str() : nullptr;
}

void CGUIContextMenu::setItemText(std::uint32_t index, const wchar_t* text)
{
    if (!isGood(index))
        return;
    // A null text empties the item here but does not turn it into a separator, unlike in addItem.
    Items[index].Text = text ? text : L"";
    recalculateSize();
}

bool CGUIContextMenu::isItemEnabled(std::uint32_t index) const { return isGood(index) && Items[index].Enabled; }

void CGUIContextMenu::setItemEnabled(std::uint32_t index, bool enabled)
{
    if (isGood(index))
        Items[index].Enabled = enabled;
}

void CGUIContextMenu::setItemChecked(std::uint32_t index, bool checked)
{
    if (isGood(index))
        Items[index].Checked = checked;
}

bool CGUIContextMenu::isItemChecked(std::uint32_t index) const { return isGood(index) && Items[index].Checked; }

void CGUIContextMenu::removeItem(std::uint32_t index)
{
    if (!isGood(index))
        return;
    Items.erase(Items.begin() + index);
    recalculateSize();
}

void CGUIContextMenu::removeAllItems()
{
    Items.clear();
    recalculateSize();
}

// -1 stands for an index out of range, but it is also the default id of an item, so the result
// alone does not tell the two apart.
std::int32_t CGUIContextMenu::getItemCommandId(std::uint32_t index) const
{
    return isGood(index) ? Items[index].CommandId : -1;
}

void CGUIContextMenu::setItemCommandId(std::uint32_t index, std::int32_t id)
{
    if (isGood(index))
        Items[index].CommandId = id;
}

IGUIContextMenu* CGUIContextMenu::getSubMenu(std::uint32_t index) const
{
    return isGood(index) ? Items[index].SubMenu.get() : nullptr;
}

void CGUIContextMenu::setSubMenu(std::uint32_t index, const CGUIContextMenuPtr& menu)
{
    if (!isGood(index))
        return;
    Items[index].SubMenu = menu;
    if (menu) {
        menu->setVisible(false);
        // Without this the sub-menu would take itself out of the tree in OnEvent on losing the
        // focus.
        menu->AllowFocus = false;
        if (Environment && Environment->hasFocus(menu.get()))
            Environment->setFocus(IGUIElementPtr(this));
    }
    recalculateSize();
}

// Without a font nothing changes and the old sizes stay; draw calls this again once the skin's
// menu font differs from the last one it saw.
void CGUIContextMenu::recalculateSize()
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const boost::intrusive_ptr<IGUIFont> font = skin ? skin->getFont(EGDF_MENU) : nullptr;
    if (!font)
        return;
    // With a font 12 high, a text 50 wide, a separator and a text 90 wide, the items start at y 3,
    // 15 and 25. The running y ends at 37, so the menu is 42 high, and its width is 90 + 40 = 130.
    std::int64_t y = TopMargin, width = MinWidth;
    for (SContextMenuItem& item : Items) {
        if (item.IsSeparator) {
            item.Dim = core::dimension2di(static_cast<std::int32_t>(MinWidth), SeparatorHeight);
        } else {
            const core::dimension2d<std::uint32_t> size = font->getDimension(item.Text.c_str());
            item.Dim = core::dimension2di(saturate(std::int64_t(size.Width) + TextRoom), saturate(size.Height));
            width = std::max<std::int64_t>(width, item.Dim.Width);
        }
        item.PosY = saturate(y);
        y += item.Dim.Height;
    }
    std::int64_t height = std::max(y + BottomMargin, MinHeight);
    if (Items.empty()) {
        width = MinWidth;
        height = MinHeight;
    }
    // The upper-left corner stays where it is, so the menu grows to the right and downwards.
    const core::vector2di corner = RelativeRect.UpperLeftCorner;
    setRelativePosition(core::recti(corner.X, corner.Y, saturate(corner.X + width), saturate(corner.Y + height)));

    // A second pass is needed because the final width is known only after the last item is
    // measured. A menu 130 wide hangs its sub-menus at x 125.
    for (const SContextMenuItem& item : Items)
        hangSubMenu(item, width - SubMenuOverlap, item.PosY);
}

// Only the size is read from the absolute rectangle, so the mix with relative coordinates is
// harmless: a sub-menu of 100 by 40 hung at (125, 25) gets the corners (125, 25) and (225, 65).
void CGUIContextMenu::hangSubMenu(const SContextMenuItem& item, std::int64_t x, std::int64_t y)
{
    if (!item.SubMenu)
        return;
    const core::recti& r = item.SubMenu->getAbsolutePosition();
    item.SubMenu->setRelativePosition(
        core::recti(saturate(x), saturate(y), saturate(x + extentX(r)), saturate(y + extentY(r))));
}

video::SColor CGUIContextMenu::textColor(const IGUISkin& skin, const SContextMenuItem& item, bool highlighted)
{
    // Disabled is tested first, so a disabled item stays grey even under the highlight.
    return skin.getColor(!item.Enabled ? EGDC_GRAY_TEXT : highlighted ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT);
}

// Works from the innermost open menu outwards. False tells the calling owner that the point is on
// none of the items here, so that it goes on to test its own.
bool CGUIContextMenu::highlight(const core::vector2di& point, bool canOpenSubMenu)
{
    const std::uint32_t now = os::Timer::getTime();
    std::int32_t open = -1;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].SubMenu && Items[i].SubMenu->isVisible()) {
            open = static_cast<std::int32_t>(i);
            break;
        }
    }
    // A hit in the sub-menu keeps the item that owns it highlighted here, so the whole path to the
    // pointed item stays lit.
    if (open >= 0 && Items[open].SubMenu->highlight(point, canOpenSubMenu)) {
        HighLighted = open;
        ChangeTime = now;
        return true;
    }
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (!getItemHighlightRect(static_cast<std::uint32_t>(i), AbsoluteRect).isPointInside(point))
            continue;
        HighLighted = static_cast<std::int32_t>(i);
        ChangeTime = now;
        for (std::size_t j = 0; j < Items.size(); ++j) {
            if (!Items[j].SubMenu)
                continue;
            // Showing the sub-menu of item i hides the others, so one at most stays open. Without
            // canOpenSubMenu the sub-menu of item i keeps its state and the others are still
            // hidden. setVisible also clears the sub-menu's own highlight and closes the menus
            // below it.
            if (canOpenSubMenu)
                Items[j].SubMenu->setVisible(j == i);
            else if (j != i)
                Items[j].SubMenu->setVisible(false);
        }
        return true;
    }
    // Off the items, the highlight falls back to the owner of the open sub-menu, or to none when
    // no sub-menu is open.
    HighLighted = open;
    return false;
}

// The point only decides whether the click lies in this menu; the item itself comes from
// HighLighted, so highlight has to have run for the pointer's position beforehand.
std::uint32_t CGUIContextMenu::sendClick(const core::vector2di& point)
{
    for (const SContextMenuItem& item : Items) {
        if (item.SubMenu && item.SubMenu->isVisible()) {
            // The sub-menu may go while it reports its choice.
            const CGUIContextMenuPtr sub = item.SubMenu;
            if (const std::uint32_t result = sub->sendClick(point))
                return result;
            // The open sub-menu did not handle the click, so the search ends and this menu's own
            // items get their turn.
            break;
        }
    }
    if (!isPointInside(point) || HighLighted < 0 || !isGood(static_cast<std::uint32_t>(HighLighted)))
        return 0;
    const SContextMenuItem& item = Items[HighLighted];
    // These items swallow the click: 2 makes OnEvent keep the focus, so the menu stays open.
    if (!item.Enabled || item.IsSeparator || item.SubMenu)
        return 2;
    sendSelection();
    return 1;
}

void CGUIContextMenu::sendSelection()
{
    // The parent comes first; the event parent matters only once the menu has none, as after the
    // removal in OnEvent.
    IGUIElement* receiver = Parent ? Parent : EventParent;
    if (!receiver)
        return;
    CGUIEvent event;
    event.Caller = this;
    event.Element = nullptr;
    // The event carries no item index; a receiver can get it from the caller through
    // getSelectedItem.
    event.EventType = EGET_MENU_ITEM_SELECTED;
    receiver->OnEvent(event);
}

// Takes the menu's rectangle and narrows it to the item's rows across the full width. With the
// menu's top at 200, an item at PosY 25 and 12 high covers y 225 to 237. An index out of range
// gives the whole menu rectangle back.
core::recti CGUIContextMenu::getItemHighlightRect(std::uint32_t index, const core::recti& menu) const
{
    core::recti r = menu;
    if (!isGood(index))
        return r;
    r.UpperLeftCorner.Y = saturate(std::int64_t(menu.UpperLeftCorner.Y) + Items[index].PosY);
    r.LowerRightCorner.Y = saturate(std::int64_t(r.UpperLeftCorner.Y) + Items[index].Dim.Height);
    return r;
}

core::recti CGUIContextMenu::getItemRect(std::uint32_t index, const core::recti& menu) const
{
    core::recti r = getItemHighlightRect(index, menu);
    // Of the 40 that recalculateSize adds to a text's width, 20 go to this column on the left and
    // 20 remain on the right for the arrow.
    r.UpperLeftCorner.X = saturate(std::int64_t(r.UpperLeftCorner.X) + CheckRoom);
    return r;
}

// Each sub-menu passes the parent on to its own, so the whole tree below is reached. Sub-menus
// attached later are not told.
void CGUIContextMenu::setEventParent(IGUIElement* parent)
{
    EventParent = parent;
    for (const SContextMenuItem& item : Items)
        if (item.SubMenu)
            item.SubMenu->setEventParent(parent);
}

bool CGUIContextMenu::hasOpenSubMenu() const
{
    return std::any_of(Items.begin(), Items.end(),
                       [](const SContextMenuItem& item) { return item.SubMenu && item.SubMenu->isVisible(); });
}

void CGUIContextMenu::closeAllSubMenus()
{
    for (const SContextMenuItem& item : Items)
        if (item.SubMenu)
            item.SubMenu->setVisible(false);
}

// Showing and hiding both start from a clean state, with no highlight and no open sub-menu, so a
// menu shown again does not keep its last choice lit.
void CGUIContextMenu::setVisible(bool visible)
{
    HighLighted = -1;
    ChangeTime = os::Timer::getTime();
    closeAllSubMenus();
    IGUIElement::setVisible(visible);
}

bool CGUIContextMenu::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // The receiver of a choice may remove the menu.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        if (gui->EventType == EGET_ELEMENT_FOCUS_LOST && gui->Caller == this && !isMyChild(gui->Element) &&
            AllowFocus) {
            // The parent is noted before remove takes the menu from the tree, so that a choice
            // reported afterwards still finds a receiver through sendSelection.
            setEventParent(Parent);
            remove();
            return false;
        }
        if (gui->EventType == EGET_ELEMENT_FOCUSED && gui->Caller == this && !AllowFocus)
            return true;
        return IGUIElement::OnEvent(event);
    }

    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
        // The press is only consumed; the choice is made on release.
        if (static_cast<const brum::MouseEvent&>(event).button == 0)
            return true;
        break;
    case brum::IET_MOUSE_BTN_UP: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button != 0)
            break;
        const std::uint32_t result = sendClick(core::vector2di(mouse.position.x, mouse.position.y));
        // A choice (1) or a click that hit nothing (0) gives up the focus, and for a menu with
        // AllowFocus the focus-lost branch above then closes it. The environment and the focus are
        // tested again because the receiver of the choice may have changed both.
        if ((result == 0 || result == 1) && Environment && Environment->hasFocus(this))
            Environment->removeFocus(self);
        return true;
    }
    case brum::IET_MOUSE_MOVED: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        // A menu without the focus does not track the pointer itself; sub-menus are highlighted
        // through the focused menu that owns them.
        if (Environment->hasFocus(this))
            highlight(core::vector2di(mouse.position.x, mouse.position.y), true);
        return true;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIContextMenu::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    const boost::intrusive_ptr<IGUIFont> font = skin->getFont(EGDF_MENU);
    // Has to come before the pane is drawn, since a new font can change AbsoluteRect. It also
    // covers a menu whose items were added before any font was available.
    if (font != LastFont) {
        LastFont = font;
        recalculateSize();
    }
    skin->draw3DMenuPane(this, AbsoluteRect, nullptr);

    const IGUISpriteBankPtr bank = skin->getSpriteBank();
    const std::uint32_t now = os::Timer::getTime();
    const std::int32_t left = saturate(std::int64_t(AbsoluteRect.UpperLeftCorner.X) + SideInset);
    const std::int32_t right = saturate(std::int64_t(AbsoluteRect.LowerRightCorner.X) - SideInset);
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const SContextMenuItem& item = Items[i];
        if (item.IsSeparator) {
            const std::int32_t y = saturate(std::int64_t(AbsoluteRect.UpperLeftCorner.Y) + item.PosY + 3);
            const core::recti line(left, y, right, saturate(std::int64_t(y) + 1));
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW), line, nullptr);
            const core::recti lit(saturate(std::int64_t(left) + 1), line.UpperLeftCorner.Y,
                                  saturate(std::int64_t(right) + 1), line.LowerRightCorner.Y);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), lit, nullptr);
            continue;
        }
        const core::recti r = getItemRect(static_cast<std::uint32_t>(i), AbsoluteRect);
        const bool highlighted = static_cast<std::int32_t>(i) == HighLighted;
        // A disabled item gets no bar even when it is the highlighted one.
        if (highlighted && item.Enabled)
            skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT),
                                  core::recti(left, r.UpperLeftCorner.Y, right, r.LowerRightCorner.Y), nullptr);
        const video::SColor color = textColor(*skin, item, highlighted);
        if (font)
            font->draw(item.Text, r, color, false, true, nullptr);
        if (!bank)
            continue;
        const std::int32_t y = middle(r.UpperLeftCorner.Y, r.LowerRightCorner.Y);
        // Items that are not highlighted pass 0 for both times, so no time elapses for their
        // sprites; the highlighted one counts from ChangeTime.
        const std::uint32_t start = highlighted ? ChangeTime : 0, current = highlighted ? now : 0;
        // The arrow sits 7.5 inside the right edge and the check mark 7.5 left of the text: a
        // right edge at 230 gives x 222, and a text starting at 120 gives x 112. Doubling before
        // the division keeps the half until the end.
        if (item.SubMenu)
            bank->draw2DSprite(skin->getIcon(EGDI_CURSOR_RIGHT),
                               core::vector2di(saturate((2 * std::int64_t(r.LowerRightCorner.X) - 15) / 2), y), nullptr,
                               color, start, current, highlighted, true);
        if (item.Checked)
            bank->draw2DSprite(skin->getIcon(EGDI_CHECK_BOX_CHECKED),
                               core::vector2di(saturate((2 * std::int64_t(r.UpperLeftCorner.X) - 15) / 2), y), nullptr,
                               color, start, current, highlighted, true);
    }
    // Comes last, so that what the base class draws lies over this menu's pane and items.
    IGUIElement::draw();
}

void CGUIContextMenu::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addVector2DI("Position", Pos, false);
    if (const auto* owner = dynamic_cast<const CGUIContextMenu*>(Parent)) {
        std::size_t index = 0;
        // If no item of the owner refers to this menu, the index ends at the owner's item count,
        // which setSubMenu refuses as out of range when read back into an owner with as many
        // items.
        while (index < owner->Items.size() && owner->Items[index].SubMenu.get() != this)
            ++index;
        out->addInt("ParentItem", static_cast<std::int32_t>(index), false);
    }
    out->addInt("ItemCount", static_cast<std::int32_t>(Items.size()), false);
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const SContextMenuItem& item = Items[i];
        // A separator is saved by this flag alone, and the reader asks for the other keys only
        // when the flag is false.
        out->addBool(indexed("IsSeparator", i).c_str(), item.IsSeparator, false);
        if (item.IsSeparator)
            continue;
        out->addStringW(indexed("Text", i).c_str(), item.Text.c_str(), false);
        out->addInt(indexed("CommandID", i).c_str(), item.CommandId, false);
        out->addBool(indexed("Enabled", i).c_str(), item.Enabled, false);
        out->addBool(indexed("Checked", i).c_str(), item.Checked, false);
    }
}

void CGUIContextMenu::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    Pos = in->getVector2DI("Position");
    // A sub-menu hooks itself onto its owner's item, so the owner must already have its items by
    // then; an index it does not have is ignored.
    if (auto* owner = dynamic_cast<CGUIContextMenu*>(Parent)) {
        const std::int32_t item = in->getInt("ParentItem");
        if (item >= 0)
            owner->setSubMenu(static_cast<std::uint32_t>(item), CGUIContextMenuPtr(this));
    }
    // Old items go first, or the saved ones would be appended to them.
    removeAllItems();
    // Each item has keys of its own: a count beyond the set's size is false.
    const std::int32_t count = std::clamp(in->getInt("ItemCount"), 0, in->getAttributeCount());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t n = static_cast<std::size_t>(i);
        if (in->getBool(indexed("IsSeparator", n).c_str()))
            addSeparator();
        else
            addItem(in->getStringW(indexed("Text", n).c_str()).c_str(), in->getInt(indexed("CommandID", n).c_str()),
                    in->getBool(indexed("Enabled", n).c_str()), false, in->getBool(indexed("Checked", n).c_str()));
    }
    recalculateSize();
}

} // namespace gui
} // namespace zanith
