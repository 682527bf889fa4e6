/*
 * Declares a window that can be dragged and closed and that keeps references to its three title
 * buttons, which are created in the constructor and handed out by the getters.
 */
#pragma once

#include "zanith/gui/IGUIWindow.h"

#include <cstdint>

namespace zanith {
namespace gui {

class CGUIWindow : public IGUIWindow
{
public:
    CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIWindow() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void updateAbsolutePosition() override { IGUIElement::updateAbsolutePosition(); }
    void draw() override;

    IGUIButtonPtr getCloseButton() const override { return CloseButton; }
    IGUIButtonPtr getMinimizeButton() const override { return MinButton; }
    IGUIButtonPtr getRestoreButton() const override { return RestoreButton; }

    bool isDragging() const { return Dragging; }

protected:
    // Meaningful only while Dragging is true; a press sets both.
    core::vector2di DragStart{0, 0};
    bool Dragging = false;
    // All three stay null when the window was built without an environment.
    IGUIButtonPtr CloseButton;
    IGUIButtonPtr MinButton;
    IGUIButtonPtr RestoreButton;
};

} // namespace gui
} // namespace zanith
