/*
 * Manages a row of tab captions along the top or bottom of a control, shows the page of the active
 * tab, and scrolls the row with two arrow buttons when it does not fit. Tabs holds the pages by
 * index and may contain empty slots, ActiveTab is an index into it or -1, and FirstVisibleTab is
 * where the row starts. Drawing, hit-testing and the fit test each walk the row from 2 pixels
 * inside the left edge using tabWidth, so a change to the layout must be made in all three.
 * Changes to tabs, sizes or scrolling end in updateScrollArrows.
 */
#include "zanith/gui/CGUITabControl.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUITab.h"
#include "zanith/gui/EGUIAlignment.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/CoreEvent.h"

#include <algorithm>

namespace zanith {
namespace gui {
namespace {

// Arrow size and room without a skin.
constexpr std::int32_t PlainArrowSize = 16;
// The same proportion as with a skin, two and a half arrow sizes: 16 * 2.5 = 40.
constexpr std::int32_t PlainArrowsWidth = 40;

} // namespace

// The tab height is taken from the skin before anything is placed, because the arrow size and
// position depend on it. Without an environment no buttons are made, which is why other methods
// test both pointers.
CGUITabControl::CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, const core::recti& rectangle,
                               bool fillBackground, bool border, std::int32_t id)
    : IGUITabControl(environment, parent, id, rectangle), Border(border), FillBackground(fillBackground)
{
    if (!Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    IGUISpriteBankPtr bank;
    video::SColor color(0xFFFFFFFF);
    if (skin) {
        bank = skin->getSpriteBank();
        color = skin->getColor(EGDC_WINDOW_SYMBOL);
        TabHeight = saturate(std::int64_t(skin->getSize(EGDS_BUTTON_HEIGHT)) + 2);
    }
    const auto makeArrow = [&](EGUI_DEFAULT_ICON icon) {
        // The 10 by 10 rectangle is only a start: setTabVerticalAlignment at the end of the
        // constructor gives both arrows their real place.
        IGUIButtonPtr button = Environment->addButton(core::recti(0, 0, 10, 10), this, -1, nullptr, nullptr);
        if (!button)
            return button;
        button->setSpriteBank(bank);
        if (skin) {
            const auto index = static_cast<std::int32_t>(skin->getIcon(icon));
            button->setSprite(EGBS_BUTTON_UP, index, color, false);
            button->setSprite(EGBS_BUTTON_DOWN, index, color, false);
        }
        button->setVisible(false);
        button->setSubElement(true);
        button->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        button->setOverrideFont(Environment->getBuiltInFont());
        return button;
    };
    LeftButton = makeArrow(EGDI_CURSOR_LEFT);
    RightButton = makeArrow(EGDI_CURSOR_RIGHT);
    setTabVerticalAlignment(EGUIA_UPPERLEFT);
}

CGUITabControl::~CGUITabControl() = default;

// An empty slot counts as an empty caption and still takes the extra width, so it keeps a gap in
// the row.
std::int64_t CGUITabControl::tabWidth(const IGUIFont& font, std::size_t index) const
{
    const wchar_t* caption = Tabs[index] ? Tabs[index]->getText() : L"";
    return std::int64_t(font.getDimension(caption).Width) + TabExtraWidth;
}

IGUITabPtr CGUITabControl::addTab(const wchar_t* caption, std::int32_t id)
{
    if (!Environment || !Environment->getSkin())
        return nullptr;
    const std::int64_t w = extentX(AbsoluteRect), h = extentY(AbsoluteRect);
    // The page leaves out the caption row and a one pixel margin. In a control of 200 by 100 with
    // tab height 32 it is (1, 32, 199, 99) with the row on top and (1, 1, 199, 68) with the row
    // below.
    const core::recti rectangle = VerticalAlignment == EGUIA_UPPERLEFT
                                      ? core::recti(1, TabHeight, saturate(w - 1), saturate(h - 1))
                                      : core::recti(1, 1, saturate(w - 1), saturate(h - TabHeight));
    // The count is read before the tab is appended, so the number equals the tab's index.
    IGUITabPtr tab(new CGUITab(getTabCount(), Environment, this, rectangle, id));
    tab->setText(caption);
    tab->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    tab->setVisible(false);
    Tabs.push_back(tab);
    // The first tab becomes active directly, without the EGET_TAB_CHANGED event that setActiveTab
    // would send.
    if (ActiveTab == -1) {
        ActiveTab = 0;
        tab->setVisible(true);
    }
    updateScrollArrows();
    return tab;
}

// Puts an existing tab into the slot its number asks for. A tab already in the list is left alone,
// and number -1 means the next free index at the end.
void CGUITabControl::registerTab(const IGUITabPtr& tab)
{
    if (!tab || std::find(Tabs.begin(), Tabs.end(), tab) != Tabs.end())
        return;
    auto* own = dynamic_cast<CGUITab*>(tab.get());
    if (tab->getNumber() == -1 && own)
        own->setNumber(getTabCount());
    const std::int64_t number = tab->getNumber();
    // The number decides how far the list grows below, so it is bounded by the number of children
    // before any slot is made.
    if (number < 0 || number > std::int64_t(Children.size()) + 1) {
        os::Printer::logf(3, "Tab number %lld beyond the tab control's children, tab not registered",
                          static_cast<long long>(number));
        return;
    }
    // Tabs may arrive out of order: number 3 in a list of one adds three empty slots, and the
    // lower ones wait for their own tabs.
    while (number >= getTabCount())
        Tabs.emplace_back();
    // A tab already in the slot moves to the end and is renumbered. Placing a new tab at 0 in [A,
    // B] gives [new, B, A], with A now numbered 2.
    if (Tabs[number] && Tabs[number] != tab) {
        const IGUITabPtr former = Tabs[number];
        Tabs.push_back(former);
        if (auto* moved = dynamic_cast<CGUITab*>(former.get()))
            moved->setNumber(getTabCount() - 1);
    }
    Tabs[number] = tab;
    if (ActiveTab == -1)
        ActiveTab = static_cast<std::int32_t>(number);
    // The index does not change here, so this call sends no event and only brings the visibility
    // of the pages up to date.
    if (number == ActiveTab)
        setActiveTab(ActiveTab);
    updateScrollArrows();
}

IGUITabPtr CGUITabControl::getTab(std::uint32_t index) const
{
    return index < Tabs.size() ? Tabs[index] : nullptr;
}

bool CGUITabControl::setActiveTab(std::int32_t index)
{
    // The cast turns a negative index into a huge one, so this single test rejects both ends of
    // the range.
    if (static_cast<std::uint32_t>(index) >= Tabs.size())
        return false;
    const std::int32_t previous = ActiveTab;
    ActiveTab = index;
    for (std::size_t i = 0; i < Tabs.size(); ++i)
        if (Tabs[i])
            Tabs[i]->setVisible(static_cast<std::int32_t>(i) == ActiveTab);
    // The parent hears of a change only after the pages have been switched, and choosing the
    // active tab again sends nothing.
    if (index != previous)
        sendToParent(EGET_TAB_CHANGED);
    return true;
}

bool CGUITabControl::setActiveTab(const IGUIElement* tab)
{
    for (std::size_t i = 0; i < Tabs.size(); ++i)
        if (Tabs[i].get() == tab)
            return setActiveTab(static_cast<std::int32_t>(i));
    return false;
}

void CGUITabControl::setTabHeight(std::int32_t height)
{
    TabHeight = std::max(0, height);
    // Reserves two tab heights for the arrows. This holds until setTabVerticalAlignment, which
    // also places the buttons, works out the width anew.
    ArrowsWidth = saturate(2 * std::int64_t(TabHeight));
    updateScrollArrows();
}

void CGUITabControl::setTabExtraWidth(std::int32_t width)
{
    TabExtraWidth = std::max(0, width);
    updateScrollArrows();
}

// Places both arrows side by side at the right end of the row, centred on its height. For a
// control of 200 with tab height 32 and a skin button width of 20, ArrowsWidth is 50 and x is 149,
// so the arrows span 149 to 169 and 170 to 190. With the row on top they run from y 6 to 26.
void CGUITabControl::setTabVerticalAlignment(std::int32_t alignment)
{
    VerticalAlignment = alignment;
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    std::int64_t b = PlainArrowSize, offset = -PlainArrowSize / 2;
    ArrowsWidth = PlainArrowsWidth;
    if (skin) {
        b = std::min(skin->getSize(EGDS_WINDOW_BUTTON_WIDTH), TabHeight);
        ArrowsWidth = saturateToInt(double(b) * 2.5);
        offset = -(b / 2);
    }
    const std::int64_t x = std::int64_t(RelativeRect.LowerRightCorner.X) - 1 - RelativeRect.UpperLeftCorner.X - ArrowsWidth;
    std::int64_t y = 0;
    std::int32_t edge = EGUIA_UPPERLEFT;
    if (alignment == EGUIA_UPPERLEFT) {
        y = TabHeight / 2 + offset;
    } else {
        y = extentY(RelativeRect) - TabHeight / 2 + offset;
        edge = EGUIA_LOWERRIGHT;
    }
    if (LeftButton) {
        // Both horizontal edges are tied to the right side and both vertical ones to the row's
        // side, so the arrows keep their size and follow the row when the control is resized.
        LeftButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, edge, edge);
        LeftButton->setRelativePosition(core::recti(saturate(x), saturate(y), saturate(x + b), saturate(y + b)));
    }
    if (RightButton) {
        RightButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, edge, edge);
        RightButton->setRelativePosition(
            core::recti(saturate(x + b + 1), saturate(y), saturate(x + 2 * b + 1), saturate(y + b)));
    }
    updateScrollArrows();
}

// Tells whether the captions from startIndex on run past the right edge, less the arrows' room if
// withArrows is set. Three tabs of 60 in a control from 0 to 200 end at 182 and fit, but with 50
// kept for arrows the limit is 150 and they do not. Without a skin, font or tabs the answer is
// false.
bool CGUITabControl::needsScrollArrows(std::int32_t startIndex, bool withArrows) const
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    if (!skin || Tabs.empty())
        return false;
    const boost::intrusive_ptr<IGUIFont> font = skin->getFont();
    if (!font)
        return false;
    if (startIndex >= getTabCount())
        startIndex = getTabCount() - 1;
    if (startIndex < 0)
        startIndex = 0;
    const std::int64_t limit = std::int64_t(AbsoluteRect.LowerRightCorner.X) - (withArrows ? ArrowsWidth : 0);
    std::int64_t x = std::int64_t(AbsoluteRect.UpperLeftCorner.X) + 2;
    for (std::size_t i = static_cast<std::size_t>(startIndex); i < Tabs.size(); ++i) {
        x += tabWidth(*font, i);
        if (x > limit)
            return true;
    }
    return false;
}

void CGUITabControl::updateScrollArrows()
{
    // Once the row has been scrolled the arrows stay, even if all tabs would fit, or there would
    // be no way to scroll back.
    ScrollArrowsShown = needsScrollArrows(0, false) || FirstVisibleTab >= 1;
    if (LeftButton)
        LeftButton->setVisible(ScrollArrowsShown);
    if (RightButton)
        RightButton->setVisible(ScrollArrowsShown);
    // Pages added later would otherwise lie above the arrows.
    if (LeftButton)
        bringToFront(LeftButton);
    if (RightButton)
        bringToFront(RightButton);
}

void CGUITabControl::scrollLeft()
{
    if (FirstVisibleTab > 0)
        --FirstVisibleTab;
    updateScrollArrows();
}

void CGUITabControl::scrollRight()
{
    // Scrolling stops when the remaining captions fit beside the arrows, and in any case at the
    // last tab.
    if (FirstVisibleTab < getTabCount() - 1 && needsScrollArrows(FirstVisibleTab, true))
        ++FirstVisibleTab;
    updateScrollArrows();
}

void CGUITabControl::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    // The fit test uses the absolute rectangle, so it has to run after the base class has updated
    // it.
    updateScrollArrows();
}

void CGUITabControl::removeChild(const IGUIElementPtr& child)
{
    const auto before = Tabs.size();
    Tabs.erase(std::remove_if(Tabs.begin(), Tabs.end(),
                              [&child](const IGUITabPtr& tab) { return tab && tab.get() == child.get(); }),
               Tabs.end());
    // Tabs behind the removed one have moved down, so they are renumbered to match their index
    // again. A child that is not a tab, such as an arrow, leaves the list and its numbers
    // untouched.
    if (Tabs.size() != before)
        for (std::size_t i = 0; i < Tabs.size(); ++i)
            if (auto* tab = dynamic_cast<CGUITab*>(Tabs[i].get()))
                tab->setNumber(static_cast<std::int32_t>(i));
    IGUIElement::removeChild(child);
    updateScrollArrows();
}

// Finds the caption under a point and activates its tab. It returns true for a hit even if that
// tab was already active, and the caller takes this as the event being used up.
bool CGUITabControl::selectTabAt(std::int32_t px, std::int32_t py)
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const boost::intrusive_ptr<IGUIFont> font = skin ? skin->getFont() : nullptr;
    if (!font)
        return false;
    const core::recti& a = AbsoluteRect;
    std::int64_t top = 0, bottom = 0;
    if (VerticalAlignment == EGUIA_UPPERLEFT) {
        top = std::int64_t(a.UpperLeftCorner.Y) + 2;
        bottom = top + TabHeight;
    } else {
        top = std::int64_t(a.LowerRightCorner.Y) - TabHeight;
        bottom = a.LowerRightCorner.Y;
    }
    if (px < a.UpperLeftCorner.X || px > a.LowerRightCorner.X || py < top || py > bottom)
        return false;
    std::int64_t x = std::int64_t(a.UpperLeftCorner.X) + 2;
    for (std::int64_t i = std::max(0, FirstVisibleTab); i < getTabCount(); ++i) {
        if (ScrollArrowsShown && x > a.LowerRightCorner.X)
            return false;
        const std::int64_t right = x + tabWidth(*font, static_cast<std::size_t>(i));
        // Neighbours share their border pixel, and the left one wins because it is tested first:
        // with widths of 60 from x 2, pixel 62 belongs to the first tab.
        if (x <= px && px <= right) {
            setActiveTab(static_cast<std::int32_t>(i));
            return true;
        }
        x = right;
    }
    return false;
}

// Arrow clicks arrive as GUI events and are told apart by their caller. For the mouse, pressing
// button 0 is consumed without any effect and the tab changes on release. A release outside the
// captions goes to the base class, as does everything while the control is disabled.
bool CGUITabControl::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::OnEvent(event);
    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        if (gui->EventType == EGET_BUTTON_CLICKED && gui->Caller) {
            if (gui->Caller == LeftButton.get()) {
                scrollLeft();
                return true;
            }
            if (gui->Caller == RightButton.get()) {
                scrollRight();
                return true;
            }
        }
        return IGUIElement::OnEvent(event);
    }
    if (event.type == brum::IET_MOUSE_BTN_DOWN || event.type == brum::IET_MOUSE_BTN_UP) {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button == 0) {
            if (event.type == brum::IET_MOUSE_BTN_DOWN)
                return true;
            if (selectTabAt(mouse.position.x, mouse.position.y))
                return true;
        }
    }
    return IGUIElement::OnEvent(event);
}

// Draws the captions of the inactive tabs, then the active one, the line between row and page, the
// body and finally the children, which include the visible page and the arrows.
void CGUITabControl::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    video::IVideoDriver* driver = Environment->getVideoDriver();
    const core::recti& a = AbsoluteRect;
    const core::recti* clip = &AbsoluteClippingRect;
    if (Tabs.empty() && driver)
        driver->draw2DRectangle(skin->getColor(EGDC_3D_HIGH_LIGHT), a, clip);
    const boost::intrusive_ptr<IGUIFont> font = skin->getFont();
    if (!font)
        return;

    const bool above = VerticalAlignment == EGUIA_UPPERLEFT;
    std::int64_t rowTop = 0, rowBottom = 0;
    if (above) {
        rowTop = std::int64_t(a.UpperLeftCorner.Y) + 2;
        rowBottom = rowTop + TabHeight;
    } else {
        rowTop = std::int64_t(a.LowerRightCorner.Y) - 1 - TabHeight;
        rowBottom = std::int64_t(a.LowerRightCorner.Y) - 2;
    }
    const std::int32_t y1 = saturate(rowTop), y2 = saturate(rowBottom);
    std::int64_t x = std::int64_t(a.UpperLeftCorner.X) + 2;
    std::int64_t activeLeft = 0, activeRight = 0;
    IGUITab* active = nullptr;
    for (std::int64_t i = std::max(0, FirstVisibleTab); i < getTabCount(); ++i) {
        const std::int64_t right = x + tabWidth(*font, static_cast<std::size_t>(i));
        // With arrows shown the walk ends at the first caption that starts beyond the right edge,
        // as selectTabAt does.
        if (ScrollArrowsShown && x > a.LowerRightCorner.X)
            break;
        IGUITab* tab = Tabs[static_cast<std::size_t>(i)].get();
        const core::recti button(saturate(x), y1, saturate(right), y2);
        // The active tab is only noted here and drawn after the loop, because its button is 2
        // pixels wider on each side and must overlap its neighbours.
        if (i == ActiveTab) {
            active = tab;
            activeLeft = x;
            activeRight = right;
        } else {
            skin->draw3DTabButton(this, false, button, clip, VerticalAlignment);
            if (tab)
                font->draw(tab->getText(), button, tab->getTextColor(), true, true, clip);
        }
        x = right;
    }

    if (active && activeLeft != 0 && activeRight != 0) {
        const std::int32_t left = saturate(activeLeft), right = saturate(activeRight);
        const core::recti button = above ? core::recti(saturate(activeLeft - 2), saturate(rowTop - 2),
                                                       saturate(activeRight + 2), y2)
                                         : core::recti(saturate(activeLeft - 2), y1, saturate(activeRight + 2),
                                                       saturate(rowBottom + 2));
        skin->draw3DTabButton(this, true, button, clip, VerticalAlignment);
        font->draw(active->getText(), button, active->getTextColor(), true, true, clip);
        // The line is drawn in two pieces, left and right of the active button, so that this tab
        // looks joined to its page. With the control's top at 100 and tab height 32 it runs from y
        // 133 to 134.
        if (above) {
            const video::SColor color = skin->getColor(EGDC_3D_HIGH_LIGHT);
            skin->draw2DRectangle(this, color, core::recti(a.UpperLeftCorner.X, saturate(rowBottom - 1),
                                                           saturate(activeLeft - 1), y2), clip);
            skin->draw2DRectangle(this, color, core::recti(right, saturate(rowBottom - 1), a.LowerRightCorner.X, y2),
                                  clip);
        } else {
            const video::SColor color = skin->getColor(EGDC_3D_DARK_SHADOW);
            skin->draw2DRectangle(this, color, core::recti(a.UpperLeftCorner.X, saturate(rowTop - 1),
                                                           saturate(std::int64_t(left) - 1), y1), clip);
            skin->draw2DRectangle(this, color, core::recti(right, saturate(rowTop - 1), a.LowerRightCorner.X, y1),
                                  clip);
        }
    } else if (above) {
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT),
                              core::recti(a.UpperLeftCorner.X, saturate(rowBottom - 1), a.LowerRightCorner.X, y2), clip);
    } else {
        // The line under the body ends at the control's right edge.
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW),
                              core::recti(a.UpperLeftCorner.X, saturate(rowTop - 1), a.LowerRightCorner.X, y1), clip);
    }

    skin->draw3DTabBody(this, Border, FillBackground, a, clip, TabHeight, VerticalAlignment);
    IGUIElement::draw();
}

void CGUITabControl::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addInt("ActiveTab", ActiveTab, false);
    out->addBool("Border", Border, false);
    out->addBool("FillBackground", FillBackground, false);
    out->addInt("TabHeight", TabHeight, false);
    out->addEnumByIndex("TabVerticalAlignment", VerticalAlignment, getAlignmentNames(), false);
}

void CGUITabControl::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    if (!in) {
        IGUIElement::deserializeAttributes(in, options);
        return;
    }
    Border = in->getBool("Border");
    FillBackground = in->getBool("FillBackground");
    // With no active tab set, the first tab registered from here on becomes the active one. It
    // remains so if the stored index is out of range, since setActiveTab then changes nothing.
    ActiveTab = -1;
    setTabHeight(in->getInt("TabHeight"));
    IGUIElement::deserializeAttributes(in, options);
    setActiveTab(in->getInt("ActiveTab"));
    // The alignment comes after the tab height because the arrows' size and place are worked out
    // from it, and this also replaces the ArrowsWidth that setTabHeight left.
    setTabVerticalAlignment(in->getEnumIndex("TabVerticalAlignment", getAlignmentNames()));
}

} // namespace gui
} // namespace zanith
