#pragma once

#include "zanith/ITimer.h"
#include "zanith/gui/IGUIButton.h"
#include "zanith/gui/IGUIScrollBar.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

class CGUIScrollBar : public IGUIScrollBar
{
public:
    // Makes both arrow buttons (always clipped), then takes noClip.
    CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                  const core::recti& rectangle, bool noClip = false);
    ~CGUIScrollBar() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    std::int32_t getMax() const override { return Max; }
    void setMax(std::int32_t max) override;
    std::int32_t getSmallStep() const override { return SmallStep; }
    void setSmallStep(std::int32_t step) override { SmallStep = step > 0 ? step : 10; }
    std::int32_t getLargeStep() const override { return LargeStep; }
    void setLargeStep(std::int32_t step) override { LargeStep = step > 0 ? step : 50; }
    std::int32_t getValue() const override { return Value; }
    void setValue(std::int32_t value) override;

    // Makes the buttons when missing, then places, aligns and skins them for
    // the current orientation.
    void refreshControls();
    // The value whose thumb centre lies under the pointer, unclamped; 0 when
    // the bar is too short for its thumb to travel.
    std::int32_t getValueFromMousePos(std::int32_t x, std::int32_t y) const;

    // The tray's auto-step reads the real time from clock when one is set,
    // else from the engine's clock.
    void setRealClock(const boost::intrusive_ptr<ITimer>& clock) { RealClock = clock; }

    const IGUIButtonPtr& getUpButton() const { return UpButton; }
    const IGUIButtonPtr& getDownButton() const { return DownButton; }
    bool isHorizontal() const { return Horizontal; }
    std::int32_t getThumbOffset() const { return ThumbOffset; }
    std::int32_t getThumbLength() const { return ThumbLength; }
    // The thumb as last drawn; the whole bar while no thumb is drawn.
    const core::recti& getThumbRect() const { return ThumbRect; }

private:
    // Thickness and length of the bar from its own size.
    std::int32_t thickness() const;
    std::int32_t length() const;
    void updateThumb();
    std::uint64_t realTime() const;

    IGUIButtonPtr UpButton;
    IGUIButtonPtr DownButton;
    core::recti ThumbRect{0, 0, 0, 0};
    bool Dragging = false;
    bool Horizontal;
    bool DraggingThumb = false;
    bool TrayPressed = false;
    std::int32_t Value = 0;
    std::int32_t ThumbOffset = 0;
    std::int32_t ThumbLength = 0;
    std::int32_t Max = 100;
    std::int32_t SmallStep = 10;
    std::int32_t LargeStep = 50;
    std::int32_t TargetValue = 0;
    std::uint64_t LastStepTime = 0;
    boost::intrusive_ptr<ITimer> RealClock;
};

} // namespace gui
} // namespace zanith
