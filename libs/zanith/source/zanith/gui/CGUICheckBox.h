#pragma once

#include "zanith/gui/IGUICheckBox.h"

#include <cstdint>

namespace zanith {
namespace gui {

class CGUICheckBox : public IGUICheckBox
{
public:
    CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                 const core::recti& rectangle);

    bool OnEvent(const brum::CoreEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    void setChecked(bool checked) override { Checked = checked; }
    bool isChecked() const override { return Checked; }

    // Whether the mouse button, return or space is held on the box.
    bool isPressed() const { return Pressed; }

private:
    // Toggles the state and tells the parent; nothing without a parent.
    void toggle();

    bool Pressed = false;
    bool Checked;
    std::uint32_t CheckTime = 0;
};

} // namespace gui
} // namespace zanith
