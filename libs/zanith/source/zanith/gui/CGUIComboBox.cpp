/*
 * Runs a box that shows one chosen text and, on a click of its button, hangs a list of all its
 * texts below itself. The texts and the chosen index live in the box; the list is built from them
 * on opening and dropped on closing. Events from the button and the list arrive in OnEvent, which
 * opens or closes the list, takes over its choice and then tells the parent. Each change of the
 * chosen index goes through setSelected, which also updates the shown text.
 */
#include "zanith/gui/CGUIComboBox.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUIListBox.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"

#include "brum/CoreEvent.h"

#include <algorithm>
#include <string>

namespace zanith {
namespace gui {
namespace {

// The button's width without a skin, and the inset of the button and the
// display from the box's edges.
constexpr std::int32_t PlainButtonWidth = 15;
constexpr std::int64_t Inset = 2;
// The open list shows at most this many rows and scrolls the rest.
constexpr std::size_t MaxListRows = 5;

} // namespace

CGUIComboBox::CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                           const core::recti& rectangle)
    : IGUIComboBox(EGUIET_COMBO_BOX, environment, parent, id, rectangle)
{
    IsTabStop = true;
    setTabOrder(-1);
    NoClip = true;
    // Without an environment the box gets no button and no text field, which is why setSelected,
    // setTextAlignment and draw test SelectedText before using it.
    if (!Environment)
        return;
    const std::int64_t width = extentX(rectangle), height = extentY(rectangle);
    const IGUISkinPtr skin = Environment->getSkin();
    const std::int64_t w = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : PlainButtonWidth;

    // Child rectangles are relative to the box and worked out in 64 bits before saturate narrows
    // them. In a box of 100 by 20 without a skin the button runs from x 83 to 98 and y 2 to 18,
    // and the text field from x 2 to 83.
    ListButton = Environment->addButton(
        core::recti(saturate(width - Inset - w), Inset, saturate(width - Inset), saturate(height - Inset)), this, -1,
        L"", nullptr);
    if (skin && skin->getSpriteBank()) {
        const std::int32_t sprite = static_cast<std::int32_t>(skin->getIcon(EGDI_CURSOR_DOWN));
        ListButton->setSpriteBank(skin->getSpriteBank());
        ListButton->setSprite(EGBS_BUTTON_UP, sprite, skin->getColor(EGDC_WINDOW_SYMBOL), false);
        ListButton->setSprite(EGBS_BUTTON_DOWN, sprite, skin->getColor(EGDC_WINDOW_SYMBOL), false);
    }
    // Both side edges are tied to the box's right edge, so the button keeps its width when the box
    // is resized, while the text field stretches.
    ListButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    ListButton->setSubElement(true);
    ListButton->setTabStop(false);

    SelectedText = Environment->addStaticText(
        L"", core::recti(Inset, Inset, saturate(width - Inset - extentX(ListButton->getAbsolutePosition())),
                         saturate(height - Inset)),
        false, false, this, -1, false);
    SelectedText->setSubElement(true);
    SelectedText->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    SelectedText->setTextAlignment(EGUIA_UPPERLEFT, EGUIA_CENTER);
    // Lets the colours that draw sets with setOverrideColor take effect.
    SelectedText->enableOverrideColor(true);
}

CGUIComboBox::~CGUIComboBox() = default;

const wchar_t* CGUIComboBox::getText() const
{
    return Selected >= 0 ? getItemText(static_cast<std::uint32_t>(Selected)) : nullptr;
}

const wchar_t* CGUIComboBox::getItemText(std::uint32_t index) const
{
    return index < Items.size() ? Items[index].c_str() : nullptr;
}

// Returns the new item's index. With nothing chosen, item 0 becomes the choice, which need not be
// the new one: after setSelected(-1) on two items, adding a third returns 2 and selects 0.
std::int32_t CGUIComboBox::addItem(const wchar_t* text)
{
    Items.emplace_back(text ? text : L"");
    if (Selected == -1)
        setSelected(0);
    return static_cast<std::int32_t>(Items.size() - 1);
}

void CGUIComboBox::removeItem(std::uint32_t index)
{
    if (index >= Items.size())
        return;
    // The choice is dropped while the item still exists, so neither Selected nor the shown text
    // outlives it.
    if (std::int64_t(index) == Selected)
        setSelected(-1);
    Items.erase(Items.begin() + index);
}

void CGUIComboBox::clear()
{
    Items.clear();
    setSelected(-1);
}

// An index of -1 clears the choice; any other value outside the items is ignored and the old
// choice stays. No event is sent from here, so only a pick from the list reaches the parent.
void CGUIComboBox::setSelected(std::int32_t index)
{
    if (index < -1 || (index >= 0 && static_cast<std::size_t>(index) >= Items.size()))
        return;
    Selected = index;
    if (SelectedText)
        SelectedText->setText(index >= 0 ? Items[index].c_str() : L"");
}

void CGUIComboBox::setTextAlignment(std::int32_t horizontal, std::int32_t vertical)
{
    HAlign = horizontal;
    VAlign = vertical;
    if (SelectedText)
        SelectedText->setTextAlignment(horizontal, vertical);
}

void CGUIComboBox::sendChangeEvent() { sendToParent(EGET_COMBO_BOX_CHANGED); }

void CGUIComboBox::toggleDropDown()
{
    if (!Environment)
        return;
    if (ListBox) {
        // The list may be in the middle of telling of the choice: it stays
        // alive until its handler has returned.
        const IGUIListBoxPtr closing = ListBox;
        // The focus goes to the box before the list leaves the tree. The focus-lost branch of
        // OnEvent ignores a move to the box itself, so this step does not toggle a second time.
        Environment->setFocus(IGUIElementPtr(this));
        closing->remove();
        ListBox.reset();
        return;
    }
    if (Parent)
        Parent->bringToFront(IGUIElementPtr(this));
    // An empty box still opens one row: 0 items give 1 row, 3 give 3 and 12 give 5. With a font 12
    // high a row takes 16, so 12 items make a list 80 high.
    const std::size_t rows = std::clamp<std::size_t>(Items.size(), 1, MaxListRows);
    const IGUISkinPtr skin = Environment->getSkin();
    const boost::intrusive_ptr<IGUIFont> font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    const std::int64_t rowHeight = font ? std::int64_t(font->getDimension(L"A").Height) + 4 : 1;
    const std::int64_t h = rowHeight * std::int64_t(rows);
    const std::int64_t width = extentX(AbsoluteRect), height = extentY(AbsoluteRect);

    ListBox = new CGUIListBox(Environment, this, -1,
                              core::recti(0, saturate(height), saturate(width), saturate(height + h)), false, true,
                              true);
    ListBox->setSubElement(true);
    // Filled afresh on each opening and in the order of Items, so a row's number is also the index
    // that setSelected takes.
    for (const std::wstring& item : Items)
        ListBox->addItem(item.c_str());
    ListBox->setSelected(Selected);
    Environment->setFocus(ListBox);
}

bool CGUIComboBox::OnEvent(const brum::CoreEvent& event)
{
    const CGUIEvent* gui = CGUIEvent::from(event);
    if (!IsEnabled || !Environment || !gui)
        return IGUIElement::OnEvent(event);
    // The parent may remove the box while it hears of the choice.
    const IGUIElementPtr self(this);

    switch (gui->EventType) {
    case EGET_ELEMENT_FOCUS_LOST:
        // The list closes when the focus leaves it, or one of its children, for an outside
        // element. A move to the button is left to the click that follows: closing here as well
        // would make that click open the list again.
        if (ListBox && (Environment->hasFocus(ListBox.get()) || ListBox->isMyChild(gui->Caller)) &&
            gui->Element != this && gui->Element != ListButton.get() && !ListBox->isMyChild(gui->Element))
            toggleDropDown();
        break;
    case EGET_BUTTON_CLICKED:
        if (gui->Caller != ListButton.get())
            break;
        toggleDropDown();
        return true;
    case EGET_LISTBOX_CHANGED:
    case EGET_LISTBOX_SELECTED_AGAIN:
        if (ListBox && gui->Caller == ListBox.get()) {
            // The choice is stored and the list closed before the parent hears of it, so its
            // handler finds getSelected up to date and getListBox null.
            setSelected(ListBox->getSelected());
            if (Selected < 0 || static_cast<std::size_t>(Selected) >= Items.size())
                setSelected(-1);
            toggleDropDown();
            sendChangeEvent();
        }
        return true;
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIComboBox::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    const IGUIElementPtr focus = Environment->getFocus();
    // The text field's colours are set only when the focused element differs from the one seen at
    // the last draw.
    if (focus.get() != LastFocus && SelectedText) {
        HasFocus = focus && isMyChild(focus.get());
        LastFocus = focus.get();
        SelectedText->setBackgroundColor(skin->getColor(EGDC_HIGH_LIGHT));
        SelectedText->setDrawBackground(HasFocus);
        SelectedText->setOverrideColor(skin->getColor(HasFocus ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT));
    }
    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, true, AbsoluteRect, &AbsoluteClippingRect);
    IGUIElement::draw();
}

void CGUIComboBox::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    const char* const* names = getAlignmentNames();
    out->addEnumByIndex("HTextAlign", HAlign, names, false);
    out->addEnumByIndex("VTextAlign", VAlign, names, false);
    out->addInt("Selected", Selected, false);
    out->addInt("ItemCount", static_cast<std::int32_t>(Items.size()), false);
    for (std::size_t i = 0; i < Items.size(); ++i)
        out->addStringW(("Item" + std::to_string(i) + "Text").c_str(), Items[i].c_str(), false);
}

void CGUIComboBox::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    const char* const* names = getAlignmentNames();
    const std::int32_t h = in->getEnumIndex("HTextAlign", names), v = in->getEnumIndex("VTextAlign", names);
    // A negative index for a name leaves the current alignment in place.
    setTextAlignment(h >= 0 ? h : HAlign, v >= 0 ? v : VAlign);
    clear();
    // Each item has a key of its own: a count beyond the set's size is false.
    const std::int32_t count = std::clamp(in->getInt("ItemCount"), 0, in->getAttributeCount());
    for (std::int32_t i = 0; i < count; ++i)
        addItem(in->getStringW(("Item" + std::to_string(i) + "Text").c_str()).c_str());
    // Must follow the items, since setSelected checks the index against their number. Adding them
    // has already chosen item 0, so a saved -1 clears that, while a saved index past the end
    // leaves it.
    setSelected(in->getInt("Selected"));
}

} // namespace gui
} // namespace zanith
