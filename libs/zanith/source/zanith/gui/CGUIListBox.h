#pragma once

#include "zanith/gui/IGUIFont.h"
#include "zanith/gui/IGUIListBox.h"
#include "zanith/gui/IGUIScrollBar.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace gui {

class CGUIListBox : public IGUIListBox
{
public:
    // The scroll bar is clipped like the list box (clip) and starts hidden.
    CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
                bool clip = true, bool drawBack = false, bool moveOverSelect = false);
    ~CGUIListBox() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    std::uint32_t getItemCount() const override { return static_cast<std::uint32_t>(Items.size()); }
    const wchar_t* getItemText(std::uint32_t index) const override;
    std::int32_t addItem(const wchar_t* text) override { return addItem(text, -1); }
    std::int32_t addItem(const wchar_t* text, std::int32_t icon) override;
    void removeItem(std::uint32_t index) override;
    std::int32_t getItemIcon(std::uint32_t index) const override;
    void setSpriteBank(const IGUISpriteBankPtr& bank) override { IconBank = bank; }
    void clear() override;
    std::int32_t getSelected() const override { return Selected; }
    void setSelected(std::int32_t index) override;
    void setAutoScroll(bool scroll) override { AutoScroll = scroll; }
    bool isAutoScroll() const override { return AutoScroll; }
    void setItemColor(std::uint32_t index, video::SColor color) override;
    void setItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind, video::SColor color) override;
    void clearItemColor(std::uint32_t index) override;
    void clearItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind) override;
    bool hasItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind) const override;
    video::SColor getItemColor(std::uint32_t index, EGUI_LIST_BOX_COLOR kind) const override;
    video::SColor getDefaultColor(EGUI_LIST_BOX_COLOR kind) const override;
    void setItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) override;
    std::int32_t insertItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) override;
    void swapItems(std::uint32_t index1, std::uint32_t index2) override;

    const IGUIScrollBarPtr& getScrollBar() const { return ScrollBar; }
    std::int32_t getItemHeight() const { return ItemHeight; }
    bool isDrawingBack() const { return DrawBack; }
    bool isMoveOverSelect() const { return MoveOverSelect; }
    const std::wstring& getKeyBuffer() const { return KeyBuffer; }

private:
    struct SListBoxItemColor
    {
        bool Use = false;
        video::SColor Color{0};
    };
    struct SListBoxItem
    {
        std::wstring Text;
        std::int32_t Icon = -1;
        SListBoxItemColor Colors[EGUI_LBC_COUNT];
    };

    void updateItemHeight();
    void updateIconWidth(std::int32_t icon);
    void scrollToSelection();
    void selectAtY(std::int32_t y, bool hover);
    void typeAhead(wchar_t character);
    // Rows that start with the key buffer; -1 when none does.
    std::int32_t findTypeAheadMatch() const;
    // The row's override of kind, else the skin's colour.
    video::SColor colorOf(const SListBoxItem& item, EGUI_LIST_BOX_COLOR kind) const;
    bool isGood(std::uint32_t index) const { return index < Items.size(); }
    std::int32_t scrollValue() const { return ScrollBar ? ScrollBar->getValue() : 0; }

    std::vector<SListBoxItem> Items;
    std::int32_t Selected = -1;
    std::int32_t ItemHeight = 0;
    std::int32_t TotalItemHeight = 0;
    std::int32_t IconWidth = 0;
    boost::intrusive_ptr<IGUIFont> Font;
    IGUISpriteBankPtr IconBank;
    IGUIScrollBarPtr ScrollBar;
    bool Selecting = false;
    bool DrawBack;
    bool MoveOverSelect;
    std::uint32_t SelectTime = 0;
    bool AutoScroll = true;
    std::wstring KeyBuffer;
    std::uint32_t LastKeyTime = 0;
};

} // namespace gui
} // namespace zanith
