#pragma once

#include "zanith/core/vector2d.h"
#include "zanith/gui/IGUIContextMenu.h"
#include "zanith/gui/IGUIFont.h"
#include "zanith/gui/IGUISkin.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace gui {

class CGUIContextMenu : public IGUIContextMenu
{
public:
    // With getFocus the menu takes the focus; with allowFocus it may hold it
    // and leaves the tree when it loses it.
    CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
                    bool getFocus = true, bool allowFocus = true);
    ~CGUIContextMenu() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void draw() override;
    void setVisible(bool visible) override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    std::uint32_t getItemCount() const override { return static_cast<std::uint32_t>(Items.size()); }
    std::int32_t addItem(const wchar_t* text, std::int32_t commandId = -1, bool enabled = true,
                         bool hasSubMenu = false, bool checked = false) override;
    void addSeparator() override;
    const wchar_t* getItemText(std::uint32_t index) const override;
    void setItemText(std::uint32_t index, const wchar_t* text) override;
    bool isItemEnabled(std::uint32_t index) const override;
    void setItemEnabled(std::uint32_t index, bool enabled) override;
    void setItemChecked(std::uint32_t index, bool checked) override;
    bool isItemChecked(std::uint32_t index) const override;
    void removeItem(std::uint32_t index) override;
    void removeAllItems() override;
    std::int32_t getSelectedItem() const override { return HighLighted; }
    std::int32_t getItemCommandId(std::uint32_t index) const override;
    void setItemCommandId(std::uint32_t index, std::int32_t id) override;
    IGUIContextMenu* getSubMenu(std::uint32_t index) const override;

    // The item's sub-menu becomes menu (none when null); the menu is hidden
    // and no longer holds the focus.
    virtual void setSubMenu(std::uint32_t index, const boost::intrusive_ptr<CGUIContextMenu>& menu);
    // Sizes the items and the menu from the skin's menu font and hangs the
    // sub-menus beside their items.
    virtual void recalculateSize();
    // Highlights the item under point, asking an open sub-menu first; with
    // canOpenSubMenu its sub-menu is shown. Whether an item is under it.
    virtual bool highlight(const core::vector2di& point, bool canOpenSubMenu);
    // 0 not handled, 1 an item was chosen, 2 the item cannot be chosen.
    virtual std::uint32_t sendClick(const core::vector2di& point);
    virtual core::recti getItemHighlightRect(std::uint32_t index, const core::recti& menu) const;
    virtual core::recti getItemRect(std::uint32_t index, const core::recti& menu) const;

    // Where the menu's events go when it has no parent: on this menu and on
    // every sub-menu.
    void setEventParent(IGUIElement* parent);
    bool hasOpenSubMenu() const;
    void closeAllSubMenus();
    bool isFocusAllowed() const { return AllowFocus; }

protected:
    struct SContextMenuItem
    {
        std::wstring Text;
        bool IsSeparator = false;
        bool Enabled = true;
        bool Checked = false;
        core::dimension2di Dim{0, 0};
        std::int32_t PosY = 0;
        boost::intrusive_ptr<CGUIContextMenu> SubMenu;
        std::int32_t CommandId = -1;
    };

    bool isGood(std::uint32_t index) const { return index < Items.size(); }
    // Places the item's sub-menu with its upper-left corner at (x, y) in this
    // menu's coordinates, keeping its size.
    static void hangSubMenu(const SContextMenuItem& item, std::int64_t x, std::int64_t y);
    // Grey for a disabled item, else the highlighted or the plain text colour.
    static video::SColor textColor(const IGUISkin& skin, const SContextMenuItem& item, bool highlighted);
    // The menu's choice to its parent, or to the event parent without one.
    void sendSelection();

    std::int32_t HighLighted = -1;
    std::vector<SContextMenuItem> Items;
    core::vector2di Pos;
    std::uint32_t ChangeTime = 0;
    IGUIElement* EventParent = nullptr;
    bool AllowFocus;
    boost::intrusive_ptr<IGUIFont> LastFont;
};

using CGUIContextMenuPtr = boost::intrusive_ptr<CGUIContextMenu>;

} // namespace gui
} // namespace zanith
