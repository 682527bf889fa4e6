#include "zanith/gui/CGUIInOutFader.h"

#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Timer.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

namespace zanith {
namespace gui {

CGUIInOutFader::CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                               const core::recti& rectangle)
    : IGUIInOutFader(EGUIET_IN_OUT_FADER, environment, parent, id, rectangle)
{
    setColor(video::SColor(0));
}

void CGUIInOutFader::setColor(video::SColor color)
{
    setColor(video::SColor(color.color | 0xFF000000u), video::SColor(color.color & 0x00FFFFFFu));
}

void CGUIInOutFader::setColor(video::SColor source, video::SColor destination)
{
    Color[0] = source;
    Color[1] = destination;
    if (Action == FadingIn) {
        FullColor = source;
        TransColor = destination;
    } else if (Action == FadingOut) {
        FullColor = destination;
        TransColor = source;
    }
}

void CGUIInOutFader::startFade(EAction action, std::uint32_t time)
{
    StartTime = os::Timer::getTime();
    EndTime = StartTime + time;
    Action = action;
    setColor(Color[0], Color[1]);
}

bool CGUIInOutFader::isReady() const { return os::Timer::getTime() > EndTime; }

video::SColor CGUIInOutFader::getFadeColor(std::uint32_t now) const
{
    float d = 1.0f;
    if (now <= EndTime) {
        float q = static_cast<float>(EndTime - now) / static_cast<float>(EndTime - StartTime);
        // A fade of no length gives 0 / 0.
        if (!(q >= 0.0f))
            q = 0.0f;
        q = std::min(q, 1.0f);
        d = 1.0f - q;
    }
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float full = static_cast<float>((FullColor.color >> shift) & 0xFFu);
        const float trans = static_cast<float>((TransColor.color >> shift) & 0xFFu);
        const float c = std::clamp(full + d * (trans - full), 0.0f, 255.0f);
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return video::SColor(out);
}

void CGUIInOutFader::draw()
{
    if (!IsVisible || Action == Idle || !Environment)
        return;
    const std::uint32_t now = os::Timer::getTime();
    if (now > EndTime && Action == FadingIn) {
        Action = Idle;
        return;
    }
    if (video::IVideoDriver* driver = Environment->getVideoDriver())
        driver->draw2DRectangle(getFadeColor(now), AbsoluteRect, &AbsoluteClippingRect);
    IGUIElement::draw();
}

void CGUIInOutFader::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addColor("FullColor", FullColor, false);
    out->addColor("TransColor", TransColor, false);
}

void CGUIInOutFader::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    FullColor = in->getColor("FullColor");
    TransColor = in->getColor("TransColor");
}

} // namespace gui
} // namespace zanith
