#include "hud/HudBindings.h"

#include "brum/CoreEvent.h"
#include "hud/Hud.h"
#include "shell/Application.h"
#include "shell/TouchScreenAndroid.h"

namespace {

constexpr const char* kMoveStick = "Thumbstick_move";

} // namespace

HudBindings::HudBindings(brum::EventReceiver* touches, const HUDEngine* engine) : m_fingers(touches, engine)
{
    m_fingers.BindKey(kKeySpace, "Fire");
    m_fingers.BindKey(kKeyShiftLeft, "sprint");
    m_fingers.BindKey(kKeyShiftRight, "sprint");
    m_fingers.BindKey(kKeyC, "crouch");
    m_fingers.BindKey(kKeyR, "reload");
}

bool HudBindings::OnEvent(const brum::CoreEvent& event)
{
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

void HudBindings::ReleaseAll()
{
    m_fingers.ReleaseAll();
    for (bool& held : m_moveKeys)
        held = false;
    m_moveFinger = -1;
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
