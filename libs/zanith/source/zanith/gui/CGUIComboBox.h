/*
 * Declares a combo box made of a button and a text field, created with the box, and a list that
 * exists only while dropped down. The item texts and the chosen index are held here rather than in
 * the list, so they last when it closes. Opening copies them into the list, and a pick there is
 * read back into the index.
 */
#pragma once

#include "zanith/gui/IGUIButton.h"
#include "zanith/gui/IGUIComboBox.h"
#include "zanith/gui/IGUIListBox.h"
#include "zanith/gui/IGUIStaticText.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace gui {

class CGUIComboBox : public IGUIComboBox
{
public:
    CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIComboBox() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void draw() override;
    // The selected item's text; null without a selection.
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    std::uint32_t getItemCount() const override { return static_cast<std::uint32_t>(Items.size()); }
    const wchar_t* getItemText(std::uint32_t index) const override;
    std::int32_t addItem(const wchar_t* text) override;
    void removeItem(std::uint32_t index) override;
    void clear() override;
    std::int32_t getSelected() const override { return Selected; }
    void setSelected(std::int32_t index) override;
    void setTextAlignment(std::int32_t horizontal, std::int32_t vertical) override;

    // Opens the list below the box, or closes it when it is open.
    void toggleDropDown();

    const IGUIButtonPtr& getListButton() const { return ListButton; }
    const boost::intrusive_ptr<IGUIStaticText>& getSelectedText() const { return SelectedText; }
    // Null while the list is closed.
    const IGUIListBoxPtr& getListBox() const { return ListBox; }
    std::int32_t getHorizontalAlignment() const { return HAlign; }
    std::int32_t getVerticalAlignment() const { return VAlign; }

private:
    // The combo-box-changed event to the parent.
    void sendChangeEvent();

    IGUIButtonPtr ListButton;
    boost::intrusive_ptr<IGUIStaticText> SelectedText;
    // Set on opening and reset on closing; toggleDropDown takes a non-null pointer to mean that
    // the list is open.
    IGUIListBoxPtr ListBox;
    std::vector<std::wstring> Items;
    // -1 means no choice; setSelected refuses other negative values and indices at or past the
    // item count.
    std::int32_t Selected = -1;
    bool HasFocus = false;
    // Only compared by address in draw to notice a focus change; it holds no reference and must
    // not be dereferenced.
    const IGUIElement* LastFocus = nullptr;
    std::int32_t HAlign = EGUIA_UPPERLEFT;
    std::int32_t VAlign = EGUIA_CENTER;
};

} // namespace gui
} // namespace zanith
