/*
 * Turns the offset of a stick's tip into a two-axis output, and sums such outputs over a container
 * of sticks and pads. Init copies the tuning from the record; Reset then looks up the tip by name
 * and replaces a radius or dead zone of -1. GetOutput walks the children and adds the tip of the
 * base it was given, while SetSensitivity hands a new pair down the same tree.
 */
#include "hud/ThumbstickBase.h"

#include <algorithm>
#include <cmath>

#include "hud/HUDEngine.h"
#include "hud/TouchPad.h"

namespace {

// The response curve of one axis: 64 scales by the frame factor, 65 makes it
// quadratic (sign kept); any other leaves it.
float Curve(float axis, std::int32_t curve, float frameFactor)
{
    if (curve == 64)
        return axis * frameFactor;
    // Multiplying by the absolute value keeps the sign: an axis of -0.5 gives -0.25 times the
    // frame factor.
    if (curve == 65)
        return axis * frameFactor * std::abs(axis);
    return axis;
}

} // namespace

void ThumbstickBase::Init()
{
    InitFromDescriptor();
    const Structs::ThumbstickBasePureSWF& d = *GetRecord();
    m_deadZone = d.deadZone;
    m_radius = d.radius;
    // The record holds hundredths, so 150 becomes 1.5.
    m_sensitivity = Vector(static_cast<float>(d.sensitivityX) * 0.01f, static_cast<float>(d.sensitivityY) * 0.01f);
}

void ThumbstickBase::Reset()
{
    HUDControlSWF::Reset();
    m_tip = m_engine ? m_engine->FindControl(GetRecord()->tipName) : nullptr;
    if (m_deadZone == -1)
        m_deadZone = 0;
    // A radius of -1 stands for half the hit width: a width of 120 gives 60.
    if (m_radius == -1)
        m_radius = static_cast<std::int32_t>(m_hitSize.X * 0.5f);
}

HUDControl::Vector ThumbstickBase::GetTipOutput() const
{
    const HUDControl* tip = m_tip;
    if (!tip || !tip->m_active)
        return Vector(0.0f, 0.0f);
    // A finger-following tip that no finger holds gives nothing, even before
    // it is back home.
    if (tip->GetDescriptor()->followFinger && !tip->m_pressed)
        return Vector(0.0f, 0.0f);
    // A stick whose radius is its dead zone has no range.
    const float range = static_cast<float>(static_cast<std::int64_t>(m_radius) - m_deadZone);
    if (range <= 0.0f)
        return Vector(0.0f, 0.0f);
    const Vector v = tip->m_position;
    const float length = v.getLength();
    // With a radius of 100 and a dead zone of 20, a tip 60 away gives d = 40 over a range of 80, a
    // strength of 0.5.
    const float d = std::clamp(length - static_cast<float>(m_deadZone), 0.0f, static_cast<float>(m_radius));
    // A tip exactly at the centre keeps its zero vector, which avoids dividing by zero.
    const Vector unit = length == 0.0f ? v : v * (1.0f / length);
    const Vector out = unit * (d / range);
    const Structs::ThumbstickBasePureSWF& r = *GetRecord();
    return Vector(Curve(out.X, r.curveX, m_frameFactor) * m_sensitivity.X,
                  Curve(out.Y, r.curveY, m_frameFactor) * m_sensitivity.Y);
}

HUDControl::Vector ThumbstickBase::GetOutput(HUDControl* control)
{
    Vector out(0.0f, 0.0f);
    if (!control || !control->m_active)
        return out;
    for (std::int32_t i = 0; i < control->GetChildCount(); ++i) {
        HUDControl* child = control->GetChild(i);
        // An inactive pad answers (0, 0) by itself, so only the bases need the active check here.
        if (auto* pad = dynamic_cast<TouchPad*>(child)) {
            out += pad->GetOutput();
        } else if (dynamic_cast<ThumbstickBase*>(child) && child->m_active) {
            // A base below adds what lies below it, not its own tip.
            for (std::int32_t j = 0; j < child->GetChildCount(); ++j) {
                // The recursive call checks that the deeper base is active, and adds its tip as
                // well as what lies below it.
                HUDControl* below = child->GetChild(j);
                if (auto* belowPad = dynamic_cast<TouchPad*>(below))
                    out += belowPad->GetOutput();
                else if (dynamic_cast<ThumbstickBase*>(below))
                    out += GetOutput(below);
            }
        }
    }
    // A plain container fails this cast and gives the sum of its children alone.
    if (const auto* base = dynamic_cast<const ThumbstickBase*>(control))
        out += base->GetTipOutput();
    return out;
}

void ThumbstickBase::SetSensitivity(HUDControl* control, float sx, float sy)
{
    if (!control)
        return;
    if (auto* stick = dynamic_cast<Thumbstick*>(control))
        stick->m_sensitivityInput = Vector(sx, sy);
    for (std::int32_t i = 0; i < control->GetChildCount(); ++i) {
        // A pad maps the pair into its own record's range; a base stores it and passes it on to
        // its children.
        HUDControl* child = control->GetChild(i);
        if (auto* pad = dynamic_cast<TouchPad*>(child))
            pad->SetSensitivity(sx, sy);
        else if (dynamic_cast<ThumbstickBase*>(child))
            SetSensitivity(child, sx, sy);
    }
}
