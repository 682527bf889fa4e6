#pragma once

#include "zanith/gui/IGUIButton.h"
#include "zanith/gui/IGUITabControl.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace gui {

// The tab control: its two arrow buttons are sub-elements; its tabs are
// children listed in order, each numbered by its place in the list.
class CGUITabControl : public IGUITabControl
{
public:
    CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, const core::recti& rectangle,
                   bool fillBackground = true, bool border = true, std::int32_t id = -1);
    ~CGUITabControl() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void updateAbsolutePosition() override;
    void removeChild(const IGUIElementPtr& child) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    IGUITabPtr addTab(const wchar_t* caption, std::int32_t id = -1) override;
    std::int32_t getTabCount() const override { return static_cast<std::int32_t>(Tabs.size()); }
    IGUITabPtr getTab(std::uint32_t index) const override;
    bool setActiveTab(std::int32_t index) override;
    bool setActiveTab(const IGUIElement* tab) override;
    std::int32_t getActiveTab() const override { return ActiveTab; }
    void setTabHeight(std::int32_t height) override;
    std::int32_t getTabHeight() const override { return TabHeight; }
    void setTabVerticalAlignment(std::int32_t alignment) override;
    std::int32_t getTabVerticalAlignment() const override { return VerticalAlignment; }
    void setTabExtraWidth(std::int32_t width) override;
    std::int32_t getTabExtraWidth() const override { return TabExtraWidth; }

    // Puts a tab read from a file at its number (the end for -1), moving a
    // tab that held that place to the end. Numbers past every child of the
    // control are refused: they cannot come from a control that was written.
    virtual void registerTab(const IGUITabPtr& tab);

    std::int32_t getArrowsWidth() const { return ArrowsWidth; }
    std::int32_t getFirstVisibleTab() const { return FirstVisibleTab; }
    bool areScrollArrowsShown() const { return ScrollArrowsShown; }
    IGUIButtonPtr getLeftButton() const { return LeftButton; }
    IGUIButtonPtr getRightButton() const { return RightButton; }

private:
    // Whether the buttons from startIndex on pass the row's end (less the
    // arrows' room when withArrows).
    bool needsScrollArrows(std::int32_t startIndex, bool withArrows) const;
    void updateScrollArrows();
    void scrollLeft();
    void scrollRight();
    bool selectTabAt(std::int32_t x, std::int32_t y);
    // The width of tab button index in font.
    std::int64_t tabWidth(const IGUIFont& font, std::size_t index) const;

    std::vector<IGUITabPtr> Tabs;
    std::int32_t ActiveTab = -1;
    bool Border;
    bool FillBackground;
    bool ScrollArrowsShown = false;
    std::int32_t TabHeight = 32;
    std::int32_t VerticalAlignment = 0;
    IGUIButtonPtr LeftButton;
    IGUIButtonPtr RightButton;
    std::int32_t ArrowsWidth = 0;
    std::int32_t FirstVisibleTab = 0;
    std::int32_t TabExtraWidth = 20;
};

} // namespace gui
} // namespace zanith
