#pragma once

#include "zanith/gui/IGUIInOutFader.h"

#include <cstdint>

namespace zanith {
namespace gui {

class CGUIInOutFader : public IGUIInOutFader
{
public:
    CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);

    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    video::SColor getColor() const override { return Color[1]; }
    void setColor(video::SColor color) override;
    void setColor(video::SColor source, video::SColor destination) override;
    void fadeIn(std::uint32_t time) override { startFade(FadingIn, time); }
    void fadeOut(std::uint32_t time) override { startFade(FadingOut, time); }
    bool isReady() const override;

    // The colour drawn at time now: each channel from the fade's start to its end.
    video::SColor getFadeColor(std::uint32_t now) const;

private:
    enum EAction : std::int32_t
    {
        Idle = 0,
        FadingIn = 1,
        FadingOut = 2,
    };

    void startFade(EAction action, std::uint32_t time);

    std::uint32_t StartTime = 0;
    std::uint32_t EndTime = 0;
    std::int32_t Action = Idle;
    // Source (opaque) and destination (transparent).
    video::SColor Color[2];
    video::SColor FullColor{0};
    video::SColor TransColor{0};
};

} // namespace gui
} // namespace zanith
