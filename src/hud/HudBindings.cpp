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
// The fingers' binding codes of the mouse's buttons: past the keyboard's 96
// key codes, so that no key shares one.
constexpr std::uint32_t kMouseButtonCodes = 96;

} // namespace

HudBindings::HudBindings(brum::EventReceiver* touches, const HUDEngine* engine, Hud* hud)
    : m_hud(hud), m_fingers(touches, engine)
{
    m_fingers.BindKey(kKeySpace, "Fire");
    m_fingers.BindKey(kMouseButtonCodes + kMouseLeft, "Fire");
    m_fingers.BindKey(kMouseButtonCodes + kMouseRight, "iron_sight");
    m_fingers.BindKey(kKeyShiftLeft, "sprint");
    m_fingers.BindKey(kKeyShiftRight, "sprint");
    m_fingers.BindKey(kKeyC, "crouch");
    m_fingers.BindKey(kKeyR, "reload");
}

bool HudBindings::OnEvent(const brum::CoreEvent& event)
{
    switch (event.type) {
    case brum::IET_MOUSE_MOVED: return OnMouseMoved(static_cast<const brum::MouseEvent&>(event));
    case brum::IET_MOUSE_BTN_DOWN: return OnMouseButton(static_cast<const brum::MouseEvent&>(event), true);
    case brum::IET_MOUSE_BTN_UP: return OnMouseButton(static_cast<const brum::MouseEvent&>(event), false);
    case brum::IET_MOUSE_WHEEL: return OnWheel(static_cast<const brum::MouseEvent&>(event));
    case brum::IET_KEY_PRESSED:
    case brum::IET_KEY_RELEASED: break;
    default: return false;
    }
    const auto& key = static_cast<const brum::KeyEvent&>(event);
    if (key.keyCode >= kKeyOne && key.keyCode <= kKeyNine)
        return event.type != brum::IET_KEY_PRESSED || SelectWeapon(static_cast<std::int32_t>(key.keyCode - kKeyOne));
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
    if (m_hud)
        m_hud->AddMouseLook(motion.X, motion.Y);
    return true;
}

bool HudBindings::OnMouseButton(const brum::MouseEvent& button, bool down)
{
    if (button.button != kMouseLeft && button.button != kMouseRight)
        return false;
    brum::KeyEvent key;
    key.type = down ? brum::IET_KEY_PRESSED : brum::IET_KEY_RELEASED;
    key.keyCode = kMouseButtonCodes + static_cast<std::uint32_t>(button.button);
    return m_fingers.OnEvent(key);
}

bool HudBindings::OnWheel(const brum::MouseEvent& wheel)
{
    if (!m_hud || !(wheel.wheel < 0.0f || wheel.wheel > 0.0f))
        return false;
    m_hud->SetInputFlag(wheel.wheel < 0.0f ? kFlagNextWeapon : kFlagPreviousWeapon);
    return true;
}

bool HudBindings::SelectWeapon(std::int32_t index)
{
    Character* player = m_hud ? m_hud->GetPlayer() : nullptr;
    if (!player)
        return false;
    // Not while another action (a switch, a reload) has the hand.
    if (index != player->currentWeaponIndex && player->IsWeaponAvailable(index) && !player->HasPendingAction())
        player->SelectWeapon(index);
    return true;
}

void HudBindings::ReleaseAll()
{
    m_fingers.ReleaseAll();
    for (bool& held : m_moveKeys)
        held = false;
    m_moveFinger = -1;
    m_mouseKnown = false;
}

HudBindings* Hud::GetBindings()
{
    Application* app = Application::s_instance;
    if (!m_hudEngine || !app || !app->m_touchScreen)
        return nullptr;
    if (!m_bindings || m_bindingsEngine != m_hudEngine.get()) {
        m_bindings = std::make_unique<HudBindings>(app->m_touchScreen, m_hudEngine.get(), this);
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
