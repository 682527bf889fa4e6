#include "hud/HudBindings.h"

#include "brum/CoreEvent.h"
#include "hud/HUDControl.h"
#include "hud/HUDEngine.h"
#include "characters/Character.h"
#include "hud/Hud.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/TouchScreenAndroid.h"

namespace {

constexpr const char* kMoveStick = "Thumbstick_move";
constexpr const char* kLookControl = "Thumbstick_camera";
// Screen pixels the look finger goes from where it went down before a new
// one takes over there.
constexpr float kLookReach = 256.0f;

} // namespace

HudBindings::HudBindings(brum::EventReceiver* touches, const HUDEngine* engine)
    : m_engine(engine), m_fingers(touches, engine)
{
    m_fingers.BindKey(kKeySpace, "Fire");
    m_fingers.BindKey(kKeyShiftLeft, "sprint");
    m_fingers.BindKey(kKeyShiftRight, "sprint");
    m_fingers.BindKey(kKeyC, "crouch");
    m_fingers.BindKey(kKeyR, "reload");
}

bool HudBindings::OnEvent(const brum::CoreEvent& event)
{
    if (event.type == brum::IET_MOUSE_MOVED)
        return OnMouseMoved(static_cast<const brum::MouseEvent&>(event));
    if (event.type != brum::IET_KEY_PRESSED && event.type != brum::IET_KEY_RELEASED)
        return false;
    const auto& key = static_cast<const brum::KeyEvent&>(event);
    std::int32_t move = -1;
    switch (key.keyCode) {
    case kKeyW: move = kForward; break;
    case kKeyA: move = kLeft; break;
    case kKeyS: move = kBack; break;
    case kKeyD: move = kRight; break;
    default: return m_fingers.OnEvent(event);
    }
    m_moveKeys[move] = event.type == brum::IET_KEY_PRESSED;
    UpdateMoveStick();
    return true;
}

void HudBindings::UpdateMoveStick()
{
    // Stick up (negative y) is forward.
    VirtualFingers::Vector deflection((m_moveKeys[kRight] ? 1.0f : 0.0f) - (m_moveKeys[kLeft] ? 1.0f : 0.0f),
                                      (m_moveKeys[kBack] ? 1.0f : 0.0f) - (m_moveKeys[kForward] ? 1.0f : 0.0f));
    if (deflection.X == 0.0f && deflection.Y == 0.0f) {
        if (m_moveFinger != -1)
            m_fingers.Release(m_moveFinger);
        m_moveFinger = -1;
        return;
    }
    deflection.normalize();
    if (m_moveFinger != -1 && m_fingers.MoveStick(m_moveFinger, kMoveStick, deflection))
        return;
    m_moveFinger = m_fingers.PressStick(kMoveStick, deflection);
}

bool HudBindings::OnMouseMoved(const brum::MouseEvent& move)
{
    const std::int16_t x = move.position.x;
    const std::int16_t y = move.position.y;
    // The difference of two 16-bit positions, taken modulo 2^16.
    const auto step = [](std::int16_t to, std::int16_t from) {
        return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(to - from)));
    };
    const VirtualFingers::Vector motion = m_mouseKnown ? VirtualFingers::Vector(step(x, m_mouse[0]), step(y, m_mouse[1]))
                                                       : VirtualFingers::Vector(0.0f, 0.0f);
    m_mouse[0] = x;
    m_mouse[1] = y;
    m_mouseKnown = true;
    if (motion.X == 0.0f && motion.Y == 0.0f)
        return true;
    if (m_lookFinger != -1) {
        m_lookPoint += motion;
        if ((m_lookPoint - m_lookHome).getLength() <= kLookReach || !PressLookFinger(motion))
            m_fingers.MoveTo(m_lookFinger, m_lookPoint);
        return true;
    }
    PressLookFinger(motion);
    return true;
}

bool HudBindings::PressLookFinger(const VirtualFingers::Vector& motion)
{
    const HUDControl* control = m_engine ? m_engine->FindControl(kLookControl) : nullptr;
    if (!control)
        return false;
    // A finger that has gone far from where it went down is followed by a
    // new one there, so that the motion never runs out of screen. The new
    // one goes down before the old one lifts: a finger lifted and put down
    // again in one frame would not be seen down.
    const VirtualFingers::Vector home = m_fingers.DesignToScreen(control->GetAbsolutePosition());
    const std::int32_t finger = m_fingers.PressAt(home);
    if (finger == -1)
        return false;
    if (m_lookFinger != -1)
        m_fingers.Release(m_lookFinger);
    VirtualFingers::Vector start = motion;
    if (start.getLength() > kLookReach)
        start = start.normalize() * kLookReach;
    m_lookFinger = finger;
    m_lookHome = home;
    m_lookPoint = home + start;
    m_fingers.MoveTo(m_lookFinger, m_lookPoint);
    return true;
}

void HudBindings::ReleaseAll()
{
    m_fingers.ReleaseAll();
    for (bool& held : m_moveKeys)
        held = false;
    m_moveFinger = -1;
    m_lookFinger = -1;
    m_mouseKnown = false;
}

HudBindings* Hud::GetBindings()
{
    Application* app = Application::s_instance;
    if (!m_hudEngine || !app || !app->m_touchScreen)
        return nullptr;
    if (!m_bindings || m_bindingsEngine != m_hudEngine.get()) {
        m_bindings = std::make_unique<HudBindings>(app->m_touchScreen, m_hudEngine.get());
        m_bindingsEngine = m_hudEngine.get();
    }
    // Asked each time, so that a resized window takes effect at once.
    m_bindings->SetScreen(zanith::core::recti(0, 0, app->GetScreenWidth(), app->GetScreenHeight()),
                          VirtualFingers::Vector(static_cast<float>(m_designWidth), static_cast<float>(m_designHeight)));
    return m_bindings.get();
}

bool HudBindings::WantsMouseLook(const Hud* hud)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const Character* player = hud ? hud->GetPlayer() : nullptr;
    return player && gameplay && !gameplay->m_paused && !(player->health <= 0.0f);
}
