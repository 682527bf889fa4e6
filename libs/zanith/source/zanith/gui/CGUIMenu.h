#pragma once

#include "zanith/gui/CGUIContextMenu.h"

#include <cstdint>

namespace zanith {
namespace gui {

// A context menu laid out as one row along the top of its parent: its items
// are the bar's cells and their sub-menus drop down below them. An item's
// PosY is its cell's offset from the bar's left edge.
class CGUIMenu : public CGUIContextMenu
{
public:
    CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);

    bool OnEvent(const brum::CoreEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void recalculateSize() override;
    core::recti getItemHighlightRect(std::uint32_t index, const core::recti& menu) const override;
    core::recti getItemRect(std::uint32_t index, const core::recti& menu) const override;
};

} // namespace gui
} // namespace zanith
