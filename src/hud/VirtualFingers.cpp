/*
 * Turns bound keys and direct calls into touch events, as if fingers pressed named HUD controls.
 * SetScreen gives the scale by which a control's design position becomes a screen point. A press
 * takes a free slot and a fresh id and sends a began event; the slot keeps the id and the last
 * point, so that later moves and the release can find the finger. Keys go through the same calls,
 * with the key code noted in the slot.
 */
#include "hud/VirtualFingers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "brum/CoreEvent.h"
#include "hud/HUDControl.h"
#include "hud/HUDEngine.h"
#include "hud/ThumbstickBase.h"

namespace {

// Event positions are 16-bit pixels.
std::int16_t Pixel(float value)
{
    // Clamping would not stop a NaN, whose conversion to an integer is undefined.
    if (!std::isfinite(value))
        return 0;
    const float rounded = std::round(value);
    // The clamp comes before the cast, so 40000 becomes 32767 instead of overflowing.
    return static_cast<std::int16_t>(std::clamp(rounded, static_cast<float>(std::numeric_limits<std::int16_t>::min()),
                                                static_cast<float>(std::numeric_limits<std::int16_t>::max())));
}

} // namespace

VirtualFingers::VirtualFingers(brum::EventReceiver* touches, const HUDEngine* engine)
    : m_touches(touches), m_engine(engine)
{
}

void VirtualFingers::SetScreen(const zanith::core::recti& viewport, const Vector& designSize)
{
    m_origin = Vector(static_cast<float>(viewport.UpperLeftCorner.X), static_cast<float>(viewport.UpperLeftCorner.Y));
    // A design size without width or height leaves that axis unscaled.
    m_designToScreen =
        Vector(designSize.X > 0.0f ? static_cast<float>(viewport.getWidth()) / designSize.X : 1.0f,
               designSize.Y > 0.0f ? static_cast<float>(viewport.getHeight()) / designSize.Y : 1.0f);
}

VirtualFingers::Vector VirtualFingers::DesignToScreen(const Vector& design) const
{
    // With a viewport 1920 wide that starts at 100 and a design width of 960, the scale is 2 and a
    // design x of 50 lands at 100 + 50 * 2 = 200.
    return m_origin + design * m_designToScreen;
}

void VirtualFingers::BindKey(std::uint32_t keyCode, const std::string& control)
{
    // Binding a key again replaces its control, so a key has one binding at most.
    for (KeyBinding& binding : m_keys) {
        if (binding.keyCode == keyCode) {
            binding.control = control;
            return;
        }
    }
    m_keys.push_back({keyCode, control});
}

bool VirtualFingers::OnEvent(const brum::CoreEvent& event)
{
    if (event.type != brum::IET_KEY_PRESSED && event.type != brum::IET_KEY_RELEASED)
        return false;
    const auto& key = static_cast<const brum::KeyEvent&>(event);
    const auto binding = std::find_if(m_keys.begin(), m_keys.end(),
                                      [&key](const KeyBinding& b) { return b.keyCode == key.keyCode; });
    if (binding == m_keys.end())
        return false;
    // Ids start at 1000, so -1 can mean that no finger is down for this key.
    std::int32_t held = -1;
    for (const Finger& finger : m_fingers)
        if (finger.down && finger.key == key.keyCode)
            held = finger.id;
    // The release of a bound key counts as handled even if it holds no finger, for example because
    // its press found no free slot.
    if (event.type == brum::IET_KEY_RELEASED) {
        if (held != -1)
            Release(held);
        return true;
    }
    if (held == -1) {
        const std::int32_t id = PressControl(binding->control.c_str());
        // PressAt fills the slot with key 0, so the key is noted afterwards; without it the key's
        // release would not find the finger.
        if (id != -1)
            m_fingers[Slot(id)].key = key.keyCode;
    }
    return true;
}

bool VirtualFingers::ControlCentre(const char* name, Vector& screen) const
{
    const HUDControl* control = m_engine ? m_engine->FindControl(name) : nullptr;
    if (!control)
        return false;
    screen = DesignToScreen(control->GetAbsolutePosition());
    return true;
}

bool VirtualFingers::StickPoint(const char* base, const Vector& deflection, Vector& screen) const
{
    // A missing engine and a control that is not a stick base both end as null here.
    const auto* stick = dynamic_cast<const ThumbstickBase*>(m_engine ? m_engine->FindControl(base) : nullptr);
    if (!stick)
        return false;
    // With a radius of 100, a deflection of (0.5, 0) lands 50 design pixels from the centre along
    // x.
    const float radius = static_cast<float>(stick->m_radius);
    screen = DesignToScreen(stick->GetAbsolutePosition() + deflection * radius);
    return true;
}

std::int32_t VirtualFingers::Slot(std::int32_t id) const
{
    // The down check matters: a lifted finger has the id -1, which a search for -1 would otherwise
    // match.
    for (std::int32_t i = 0; i < kMaxFingers; ++i)
        if (m_fingers[i].down && m_fingers[i].id == id)
            return i;
    return -1;
}

std::int32_t VirtualFingers::NextId()
{
    // At most four of the 1000 ids are taken, so the loop ends within five tries. After 1999 the
    // ids start again at 1000.
    for (;;) {
        const std::int32_t id = kFirstId + m_nextId;
        m_nextId = (m_nextId + 1) % kIdCount;
        if (Slot(id) == -1)
            return id;
    }
}

void VirtualFingers::Send(std::uint16_t type, std::int32_t id, const Vector& screen)
{
    brum::TouchEvent touch;
    touch.type = type;
    touch.touchPad = 0;
    touch.touchId = id;
    touch.position.x = Pixel(screen.X);
    touch.position.y = Pixel(screen.Y);
    if (m_touches)
        m_touches->OnEvent(touch);
}

std::int32_t VirtualFingers::PressAt(const Vector& screen)
{
    for (std::int32_t i = 0; i < kMaxFingers; ++i) {
        if (m_fingers[i].down)
            continue;
        const std::int32_t id = NextId();
        // The slot is filled before the event goes out, so the finger is already on record while
        // the receiver handles it.
        m_fingers[i] = Finger{true, 0, id};
        m_last[i] = screen;
        Send(brum::IET_TOUCHPAD_BEGAN, id, screen);
        return id;
    }
    return -1;
}

std::int32_t VirtualFingers::PressControl(const char* name)
{
    Vector screen;
    return ControlCentre(name, screen) ? PressAt(screen) : -1;
}

std::int32_t VirtualFingers::PressStick(const char* base, const Vector& deflection)
{
    Vector centre;
    Vector target;
    // Both points are worked out before the press, so an unknown base leaves no finger down.
    if (!StickPoint(base, Vector(0.0f, 0.0f), centre) || !StickPoint(base, deflection, target))
        return -1;
    const std::int32_t id = PressAt(centre);
    if (id != -1)
        MoveTo(id, target);
    return id;
}

bool VirtualFingers::MoveTo(std::int32_t id, const Vector& screen)
{
    const std::int32_t slot = Slot(id);
    if (slot == -1)
        return false;
    m_last[slot] = screen;
    Send(brum::IET_TOUCHPAD_MOVED, id, screen);
    return true;
}

bool VirtualFingers::MoveStick(std::int32_t id, const char* base, const Vector& deflection)
{
    Vector target;
    return StickPoint(base, deflection, target) && MoveTo(id, target);
}

bool VirtualFingers::Release(std::int32_t id)
{
    const std::int32_t slot = Slot(id);
    if (slot == -1)
        return false;
    // Resetting the slot leaves m_last alone, so the ended event still carries the finger's last
    // point.
    m_fingers[slot] = Finger{};
    Send(brum::IET_TOUCHPAD_ENDED, id, m_last[slot]);
    return true;
}

void VirtualFingers::ReleaseAll()
{
    // Release takes the id by value, which matters because it resets the very entry this reference
    // names.
    for (const Finger& finger : m_fingers)
        if (finger.down)
            Release(finger.id);
}

std::int32_t VirtualFingers::GetFingerCount() const
{
    return static_cast<std::int32_t>(
        std::count_if(std::begin(m_fingers), std::end(m_fingers), [](const Finger& f) { return f.down; }));
}
