#pragma once

#include "zanith/gui/IGUIElement.h"

#include <cstdint>

namespace zanith {
namespace gui {

// An invisible element over its whole parent that holds one modal dialog:
// while it exists the focus cannot leave it, clicks elsewhere are swallowed
// and the dialog's outline blinks for a moment. It leaves the tree with its
// last child. It writes and reads no attributes, not even the element's.
class CGUIModalScreen : public IGUIElement
{
public:
    CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id);

    bool OnEvent(const brum::CoreEvent& event) override;
    void updateAbsolutePosition() override;
    void addChild(const IGUIElementPtr& child) override;
    void removeChild(const IGUIElementPtr& child) override;
    void draw() override;
    void serializeAttributes(io::IAttributes*, const io::SAttributeReadWriteOptions*) const override {}
    void deserializeAttributes(io::IAttributes*, const io::SAttributeReadWriteOptions*) override {}

    // The engine time of the last refused focus change or left press.
    std::uint32_t getMouseDownTime() const { return MouseDownTime; }

private:
    // Below the screen, the screen itself excluded.
    bool isInside(const IGUIElement* element) const { return element && element != this && isMyChild(element); }

    std::uint32_t MouseDownTime = 0;
};

} // namespace gui
} // namespace zanith
