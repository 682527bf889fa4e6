// Where a control stands and how large it is drawn: positions, the away
// look, scaling, the highlight pulse, fades, the sway offset and links.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "hud/HUDControl.h"
#include "hud/HUDControlBase.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"

namespace {

// The away look is given past this squared distance from home (3 pixels).
constexpr float kHomeDistanceSq = 9.0f;

// With no settings object hints count as on, so a pulse asked for with the hint check still
// starts.
bool HintsEnabled()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return !settings || settings->hints;
}

// From value toward target by at most step.
float StepToward(float value, float target, float step)
{
    // Landing on the target itself keeps the value from swinging around it: from 4 toward 10 by 5
    // it goes to 9, then 10.
    if (std::abs(target - value) <= step)
        return target;
    return value + (target > value ? step : -step);
}

} // namespace

// Children keep a copy of this control's absolute position. Each child stores the new one and
// passes its own on in turn, so moving a control has to end here or the controls below it stay
// behind.
void HUDControl::PropagateOrigin()
{
    const Vector origin = GetAbsolutePosition();
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->SetParentOrigin(origin);
}

void HUDControl::SetParentOrigin(const Vector& origin)
{
    m_parentOrigin = origin;
    PropagateOrigin();
}

// The common end of both position setters. It can only switch to the away look: an offset of (3,
// 1) gives 10 and switches, (2, 2) gives 8 and leaves the look as it is. Coming near home again
// does not switch back; ReturnHome does that.
void HUDControl::PlacedAt()
{
    if (m_descriptor->showsImageForm && m_position.getDistanceFromSQ(m_homePosition) > kHomeDistanceSq)
        SetImageForm(false);
    PropagateOrigin();
}

void HUDControl::SetAbsolutePosition(const Vector& point)
{
    // The stored position is relative to the parent and without sway, so both are taken off: point
    // (130, 60), parent origin (100, 50) and sway (2, 0) store (28, 10).
    m_position = point - m_parentOrigin - m_swayOffset;
    PlacedAt();
}

void HUDControl::SetPosition(const Vector& point)
{
    m_position = point;
    PlacedAt();
}

void HUDControl::ReturnHome()
{
    // The distance from home is 0 after this, so PlacedAt leaves the look alone and the home look
    // is set separately below.
    SetPosition(m_homePosition);
    if (m_descriptor->showsImageForm)
        SetImageForm(true);
}

void HUDControl::ReturnHomeAndUnscale()
{
    ReturnHome();
    if (m_scale.X == 0.0f)
        return;
    // A scale of 1.5 over a layout scale of 1 gives 0.667. The factor needs a variable of its own
    // because ScaleBy may change it.
    float factor = m_layoutScale.X / m_scale.X;
    ScaleBy(factor, true, true);
}

void HUDControl::MoveChildrenTo(bool recursive, const Vector& point)
{
    for (std::int32_t i = 0; i < m_childCount; ++i) {
        // The child moves before its own children do, because their relative positions are worked
        // out from the origin this call hands them.
        m_children[i]->SetAbsolutePosition(point);
        if (recursive)
            m_children[i]->MoveChildrenTo(true, point);
    }
}

void HUDControl::RestoreLayout(bool recurse)
{
    // Copied from the layout values instead of scaled back by a factor, so the rounding of earlier
    // scalings does not remain. The position is not touched.
    m_scale = m_layoutScale;
    m_size = m_layoutSize;
    m_hitSize = m_layoutHitSize;
    if (recurse)
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->RestoreLayout(true);
}

HUDControl::Rect HUDControl::GetRect() const
{
    // The control's own sway offset is left out here, unlike in SetAbsolutePosition.
    const Vector topLeft = m_parentOrigin + m_position;
    return Rect(topLeft.X, topLeft.Y, topLeft.X + m_size.X, topLeft.Y + m_size.Y);
}

// The factor is both input and output: it comes back limited to what this control could take, and
// the children receive the limited value.
void HUDControl::ScaleBy(float& factor, bool apply, bool recurse)
{
    // Bounded so that the x scale stays between half and twice the layout's
    // (a zero scale from content bounds nothing rather than divide by it).
    if (m_scale.X != 0.0f) {
        // Scale 1.5, layout 1 and factor 2 would reach 3, so the factor drops to 1.333 and the
        // scale ends at 2.
        if (m_scale.X * factor > 2.0f * m_layoutScale.X)
            factor = 2.0f * m_layoutScale.X / m_scale.X;
        // Scale 0.6, layout 1 and factor 0.5 would reach 0.3, so the factor rises to 0.833 and the
        // scale ends at 0.5.
        if (m_layoutScale.X > 2.0f * m_scale.X * factor)
            factor = m_layoutScale.X / (2.0f * m_scale.X);
    }
    if (factor != 1.0f) {
        m_scale *= factor;
        // Rounding can leave the product a little past a bound, so it is set to the exact multiple
        // of the layout scale, on both axes.
        if (m_scale.X > 2.0f * m_layoutScale.X)
            m_scale = m_layoutScale * 2.0f;
        else if (m_scale.X < m_layoutScale.X * 0.5f)
            m_scale = m_layoutScale * 0.5f;
        // Keeping the margin adds only the growth of the visual size: size 100, hit size 120 and
        // factor 1.5 give 170, against 180 when the hit size is scaled itself. This must come
        // before m_size changes below.
        if (m_descriptor->scaleKeepsMargin)
            m_hitSize = m_hitSize - m_size + m_size * factor;
        else
            m_hitSize *= factor;
        m_size *= factor;
    }
    if (recurse)
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->ScaleBy(factor, apply, recurse);
}

void HUDControl::SetSwayOffset(const Vector& vector)
{
    if (!m_swayEnabled)
        return;
    // The record gives the share of the sway this control follows: (10, 4) at 50 percent becomes
    // (5, 2).
    m_swayOffset = vector * (static_cast<float>(m_descriptor->swayPercent) * 0.01f);
    PropagateOrigin();
}

void HUDControl::SetSwayEnabled(bool enabled)
{
    // A change in either direction clears the offset, so sway begins from rest when it is switched
    // on again.
    if (m_swayEnabled != enabled)
        m_swayOffset = Vector(0.0f, 0.0f);
    m_swayEnabled = enabled;
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->SetSwayEnabled(enabled);
}

void HUDControl::ApplySwayOffset(std::int32_t ms, const Vector& vector)
{
    const std::int32_t percent = m_descriptor->swayPercent;
    // The test for 0 percent also protects the division in the other branch.
    if (percent == 0 || !m_swayEnabled || (Application::s_instance && Application::s_instance->HasSecondOutput())) {
        SetSwayOffset(Vector(0.0f, 0.0f));
    } else {
        // Undoing the percentage lets the comparison and the step work in the units of the
        // incoming vector. The small tolerance below absorbs the rounding of this round trip.
        const Vector current = m_swayOffset / (static_cast<float>(percent) * 0.01f);
        if (std::abs(current.X - vector.X) <= 0.000001f && std::abs(current.Y - vector.Y) <= 0.000001f)
            return;
        // Each axis moves by at most 0.1 per millisecond, so 1.6 in a frame of 16 ms, and does so
        // independently of the other axis.
        const float step = static_cast<float>(ms) * 0.1f;
        SetSwayOffset(Vector(StepToward(current.X, vector.X, step), StepToward(current.Y, vector.Y, step)));
    }
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->ApplySwayOffset(ms, vector);
}

void HUDControl::UpdateVisual()
{
    if (!m_visible && !(m_editMode && BelongsToCurrentGameKind()))
        return;
    if (IsPulsing()) {
        const Structs::HUDControlBase& d = *m_descriptor;
        // The strength k runs from 1 at the ends of the period to 0 in its middle: with a period
        // of 1000, timer 1000 gives 1, 750 gives 0.5 and 500 gives 0.
        const std::int32_t half = d.pulsePeriod / 2;
        // A period below 2 ms has no middle: the pulse stays at its ends' k 0.
        const float k = half > 0 ? std::abs(static_cast<float>(m_pulseTimer - half)) / static_cast<float>(half) : 0.0f;
        // The factor 2.55 turns percent into the 0 to 255 range: 100 percent at k 0.5 gives 127.
        SetAlpha(static_cast<std::int32_t>(static_cast<float>(d.pulseAlpha) * 2.55f * k));
        const float scale = static_cast<float>(d.pulseScale) * 0.01f * k + 1.0f;
        if (m_pulseScale != 0.0f) {
            // Only the change since the last pulse step is applied, so the pulse does not pile up:
            // going from 1.1 to 1.2 scales by about 1.091.
            float factor = scale / m_pulseScale;
            ScaleBy(factor, true, true);
        }
        m_pulseScale = scale;
    }
    // Tested after the pulse, which may just have set the opacity to 0. Sizes come before the
    // position and the children.
    if (m_alpha > 0) {
        UpdateSizes();
        UpdateClipPosition();
        UpdateChildrenVisual();
    }
}

void HUDControl::UpdateFade(std::int32_t ms)
{
    if ((m_fadeSpeed > 0 && m_alpha < 255) || (m_fadeSpeed < 0 && m_alpha > 0)) {
        // The speed is opacity units per second, negative to fade out: 255 over 16 ms gives a step
        // of 4. The product is 64 bits wide so that a long frame cannot overflow it.
        const std::int64_t step = static_cast<std::int64_t>(m_fadeSpeed) * ms / 1000;
        SetAlpha(static_cast<std::int32_t>(std::clamp<std::int64_t>(m_alpha + step, -1, 256)));
    }
}

void HUDControl::StartPulse(std::int32_t id, bool hintCheck)
{
    if (hintCheck && !HintsEnabled())
        return;
    m_pulseId = id;
    m_pulseTimer = m_descriptor->pulsePeriod;
    SetAlpha(255);
}

void HUDControl::StopPulse()
{
    if (m_pulseScale != 0.0f) {
        // Dividing by the last pulse scale takes out the pulse's share and leaves the rest of the
        // scale: a pulse scale of 1.25 gives 0.8.
        float factor = 1.0f / m_pulseScale;
        ScaleBy(factor, true, true);
    }
    m_pulseScale = 1.0f;
    m_pulseId = -1;
    SetAlpha(255);
}

void HUDControl::UpdateLinks(std::int32_t ms, std::int32_t phase)
{
    // Only a control that has had children applies its links. Speeds use
    // this control's frame factor, taken at the start of its update: the
    // linked controls may not have had their update this frame yet (a
    // factor of 0 would turn a follow link into a jump).
    if (!m_children)
        return;
    const Structs::HUDControlBase& d = *m_descriptor;
    for (std::int32_t i = 0; i < m_linkCount; ++i) {
        HUDControl* a = m_linkFirst[i];
        HUDControl* b = m_linkSecond[i];
        if (!a || !b || b->m_linksSuspended)
            continue;
        const float distance = static_cast<float>(d.linkDistances.At(i));
        const float speed = static_cast<float>(d.linkSpeeds.At(i));
        switch (d.linkKinds.At(i, -1)) {
        case 0:
            if (phase == 1)
                ApplyDistanceLink(a, b, distance, speed * m_frameFactor, true);
            break;
        case 1:
            // Kind 1 swaps the two controls, so the second leads and the first is moved, and it
            // runs in phase 0 while the other kinds run in phase 1.
            if (phase == 0)
                ApplyDistanceLink(b, a, distance, speed * m_frameFactor, true);
            break;
        case 2:
            if (phase == 1)
                ApplyShapeLink(a, b, true);
            break;
        case 3:
            if (phase == 1)
                ApplyShapeLink(a, b, false);
            break;
        default:
            break;
        }
    }
}

// Moves y along the line between the two controls while x stays. With speed 0 the distance is met
// at once: at distance 50, a pull from 80 moves y by 30 and a push from 20 does the same outward.
// A positive speed moves by at most a hundredth of it per call, and a pull then closes in on x
// itself without regard to the distance.
void HUDControl::ApplyDistanceLink(HUDControl* x, HUDControl* y, float distance, float speed, bool pull)
{
    const Vector px = x->GetAbsolutePosition();
    const Vector py = y->GetAbsolutePosition();
    const Vector d = py - px;
    const float length = d.getLength();
    float amount;
    if (speed > 0.0f)
        amount = pull ? std::min(length, speed * 0.01f) : std::min(distance, speed * 0.01f);
    else
        amount = pull ? std::max(length - distance, 0.0f) : std::max(distance - length, 0.0f);
    const float newLength = pull ? length - amount : length + amount;
    // Two controls on the same point have no direction between them, so y stays there instead of
    // dividing by 0.
    y->SetAbsolutePosition(length > 0.0f ? px + d / length * newLength : px + d);
    // Moving y carries its children along, so x is put back in case it is one of them.
    x->SetAbsolutePosition(px);
}

void HUDControl::ApplyShapeLink(HUDControl* x, HUDControl* y, bool inside)
{
    switch (x->m_descriptor->hitShape) {
    case 1:
        // Half the width serves as the radius, cut to whole pixels: a width of 101 gives 50. Speed
        // 0 makes the correction immediate.
        ApplyDistanceLink(x, y, std::trunc(x->m_size.X * 0.5f), 0.0f, inside);
        break;
    case 0: {
        // The box of half the visual size around the first control: inside
        // brings each axis' excess back in; outside pushes the second control
        // out along the axis it least penetrates, when it is in on both.
        const Vector px = x->GetAbsolutePosition();
        const Vector py = y->GetAbsolutePosition();
        const Vector d = py - px;
        const Vector half = x->m_size * 0.5f;
        // An offset of 0 counts as positive, so a push still has a direction when both centres
        // coincide.
        const float sx = d.X < 0.0f ? -1.0f : 1.0f;
        const float sy = d.Y < 0.0f ? -1.0f : 1.0f;
        Vector move(0.0f, 0.0f);
        if (inside) {
            // With a half width of 50 and an offset of 63.7, the excess is cut to 13 and the
            // control moves 13 back.
            move.X = -sx * std::max(std::trunc(std::abs(d.X) - half.X), 0.0f);
            move.Y = -sy * std::max(std::trunc(std::abs(d.Y) - half.Y), 0.0f);
        } else {
            const float inX = std::max(std::trunc(half.X - std::abs(d.X)), 0.0f);
            const float inY = std::max(std::trunc(half.Y - std::abs(d.Y)), 0.0f);
            if (inX > 0.0f && inY > 0.0f) {
                // Penetrations of 10 in x and 4 in y push by 4 in y; a tie goes to x.
                if (inX <= inY)
                    move.X = sx * inX;
                else
                    move.Y = sy * inY;
            }
        }
        if (move.X != 0.0f || move.Y != 0.0f)
            y->SetAbsolutePosition(py + move);
        break;
    }
    default:
        break;
    }
}
