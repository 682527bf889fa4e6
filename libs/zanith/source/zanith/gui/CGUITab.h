#pragma once

#include "zanith/gui/IGUITab.h"

#include <cstdint>

namespace zanith {
namespace gui {

// A tab: optionally filled with its background colour behind its children.
class CGUITab : public IGUITab
{
public:
    CGUITab(std::int32_t number, IGUIEnvironment* environment, IGUIElement* parent, const core::recti& rectangle,
            std::int32_t id);

    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    // A tab read under a tab control joins the control's tabs.
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    std::int32_t getNumber() const override { return Number; }
    void setDrawBackground(bool draw) override { DrawBackground = draw; }
    void setBackgroundColor(video::SColor color) override { BackColor = color; }
    bool isDrawingBackground() const override { return DrawBackground; }
    video::SColor getBackgroundColor() const override { return BackColor; }
    void setTextColor(video::SColor color) override { TextColor = color; }
    video::SColor getTextColor() const override { return TextColor; }

    virtual void setNumber(std::int32_t number) { Number = number; }

private:
    std::int32_t Number;
    bool DrawBackground = false;
    video::SColor BackColor{0};
    video::SColor TextColor{0xFF000000};
};

} // namespace gui
} // namespace zanith
