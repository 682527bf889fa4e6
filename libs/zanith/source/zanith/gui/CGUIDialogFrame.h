#pragma once

#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/gui/IGUIButton.h"
#include "zanith/gui/IGUISkin.h"

#include <cstdint>

namespace brum {
struct CoreEvent;
}

namespace zanith {
namespace gui {

class IGUIElement;
class IGUIEnvironment;

// What the toolkit's dialogs share: the title bar with its caption and close
// button, the OK and Cancel buttons at the right, and the drag with the left
// button that moves the dialog while the pointer stays inside its parent.
// A dialog holds one and hands it its element.
class CGUIDialogFrame
{
public:
    // The rectangle of a dialog of width x height centred in parent's
    // absolute rectangle, relative to the parent (an empty parent rectangle
    // without one); each half is truncated toward zero.
    static core::recti centredIn(const IGUIElement* parent, std::int32_t width, std::int32_t height);

    // A title-bar button of dialog whose right edge is at right: as wide and
    // as high as the skin's window buttons (15 without a skin), no tab stop,
    // following the dialog's right edge, with the skin's icon in its up and
    // down states when the skin has sprites.
    static IGUIButtonPtr addTitleBarButton(IGUIEnvironment* environment, IGUIElement* dialog, std::int64_t right,
                                           EGUI_DEFAULT_TEXT tip, const wchar_t* plainTip, EGUI_DEFAULT_ICON icon);

    // One step of a drag to point: the element moves by the pointer's step
    // from start, which becomes point. Outside its parent's rectangle (its
    // edges count as outside) nothing moves and start keeps its last place
    // inside.
    static void dragTo(IGUIElement& element, core::vector2di& start, const core::vector2di& point);

    // Tells dialog's parent of a result (a GUI event of kind with dialog as
    // its caller), then takes dialog out of the tree: the parent still sees
    // its child while it hears.
    static void finish(IGUIElement& dialog, std::int32_t kind);

    // Adds the close button and then the OK and Cancel buttons to dialog,
    // marked as its parts.
    void addButtons(IGUIEnvironment* environment, IGUIElement* dialog);

    // The left button's press (which gives dialog the focus), release (which
    // gives it up when releaseFocus) and the moves in between. True when the
    // record was the drag's and is consumed; false for the element base.
    bool onMouse(IGUIElement& dialog, const brum::CoreEvent& event, bool releaseFocus);
    void stopDrag() { Dragging = false; }

    // The result that a click on caller asks for: file selected for OK,
    // cancelled for Cancel and the close button, -1 for any other.
    std::int32_t resultOf(const IGUIElement* caller) const;
    bool isDragging() const { return Dragging; }

    // A visible dialog: the window background with its title bar and the
    // caption, then the dialog's children. Nothing of it shows without a
    // skin, its children included.
    void draw(IGUIElement& dialog) const;

    const IGUIButtonPtr& getCloseButton() const { return CloseButton; }
    const IGUIButtonPtr& getOKButton() const { return OKButton; }
    const IGUIButtonPtr& getCancelButton() const { return CancelButton; }
    // Drops the buttons, Cancel first.
    void reset();

private:
    core::vector2di DragStart{0, 0};
    bool Dragging = false;
    IGUIButtonPtr CloseButton;
    IGUIButtonPtr OKButton;
    IGUIButtonPtr CancelButton;
};

} // namespace gui
} // namespace zanith
