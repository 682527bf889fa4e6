#include "hud/HudBindings.h"

#include "brum/CoreEvent.h"
#include "brum/PropertyMap.h"
#include "hud/HUDControl.h"
#include "hud/HUDEngine.h"
#include "characters/Character.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "shell/TouchScreenAndroid.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/PlayerBindings.h"
#include "settings/RecordedRunSettings.h"

#include <cstring>
#include <utility>

namespace {

using brum::InputBindings;

constexpr const char* kMoveStick = "Thumbstick_move";
// The HUD's input flags of the actions that raise one on their press.
constexpr std::int32_t kFlagGrenade = 21;
constexpr std::int32_t kFlagPause = 30;
constexpr std::int32_t kFlagUse = 35;
// The fingers' binding codes of the actions with a control: past every key
// and mouse code, so that none shares one.
constexpr std::uint32_t kActionCodes = 256;
constexpr std::int32_t kPadSlot = 2;

std::uint32_t ActionCode(InputBindings::Action action) { return kActionCodes + static_cast<std::uint32_t>(action); }

// The menus' navigation key of a controller's Start, which resumes play
// from the pause menu.
constexpr std::int32_t kStartKey = 108;

// Whether a menu stands over play: one of play's menus (pause, shop,
// debriefing) pauses the game, the death menu stands over a dead player,
// the mission's page over the loaded level. The mouse's motion then moves
// the pointer only, and the pause key is the menus'.
bool MenuOverPlay(const Hud* hud)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const Character* player = hud ? hud->GetPlayer() : nullptr;
    return (gameplay && gameplay->m_paused) || (player && player->health <= 0.0f) || LoadingState::IsLoadingActive();
}

// Whether the pause menu is up: its script says it has the focus, or its
// least form (a clip of the in-game menus' movie) shows.
bool PauseMenuShown(Hud& hud)
{
    if (hud.IsPauseMenuFocused())
        return true;
    MenuManager* menus = MenuManager::GetInstance();
    return menus && hud.m_inGameMenuMovieIndex != -1 &&
           menus->FindClip(hud.m_inGameMenuMovieIndex, "menu_pause").isVisible();
}

bool SameBindings(const InputBindings& a, const InputBindings& b)
{
    for (std::int32_t i = 0; i < InputBindings::ACTION_COUNT; ++i) {
        const auto action = static_cast<InputBindings::Action>(i);
        const InputBindings::Binding& x = a.Get(action);
        const InputBindings::Binding& y = b.Get(action);
        if (x.keys[0] != y.keys[0] || x.keys[1] != y.keys[1] || x.pad != y.pad)
            return false;
    }
    return true;
}

} // namespace

HudBindings::HudBindings(brum::EventReceiver* touches, const HUDEngine* engine, Hud* hud,
                         const brum::InputBindings& table)
    : m_hud(hud), m_fingers(touches, engine), m_table(table)
{
    m_fingers.BindKey(ActionCode(InputBindings::ACTION_FIRE), "Fire");
    m_fingers.BindKey(ActionCode(InputBindings::ACTION_AIM), "iron_sight");
    m_fingers.BindKey(ActionCode(InputBindings::ACTION_RELOAD), "reload");
    m_fingers.BindKey(ActionCode(InputBindings::ACTION_CROUCH), "crouch");
    m_fingers.BindKey(ActionCode(InputBindings::ACTION_SPRINT), "sprint");
    m_fingers.BindKey(ActionCode(InputBindings::ACTION_JUMP), "Parkour");
}

bool HudBindings::OnEvent(const brum::CoreEvent& event)
{
    switch (event.type) {
    case brum::IET_MOUSE_MOVED: return OnMouseMoved(static_cast<const brum::MouseEvent&>(event));
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP: {
        const auto& button = static_cast<const brum::MouseEvent&>(event);
        if (button.button < 0 || button.button > 2)
            return false;
        return OnKey(InputBindings::kMouseBase + button.button, event.type == brum::IET_MOUSE_BTN_DOWN);
    }
    case brum::IET_MOUSE_WHEEL: return OnWheel(static_cast<const brum::MouseEvent&>(event));
    case brum::IET_GAMEPAD_BUTTON_PRESSED:
    case brum::IET_GAMEPAD_BUTTON_RELEASED: {
        const auto& button = static_cast<const brum::GamepadButtonEvent&>(event);
        return OnInput(m_table.FindPad(button.button), kPadSlot, event.type == brum::IET_GAMEPAD_BUTTON_PRESSED);
    }
    case brum::IET_GAMEPAD_SENSOR_STICK_CHANGED: return OnStick(static_cast<const brum::GamepadSensorEvent&>(event));
    case brum::IET_KEY_PRESSED:
    case brum::IET_KEY_RELEASED: break;
    default: return false;
    }
    const auto& key = static_cast<const brum::KeyEvent&>(event);
    if (key.keyCode < InputBindings::kMouseBase &&
        OnKey(static_cast<std::int32_t>(key.keyCode), event.type == brum::IET_KEY_PRESSED))
        return true;
    if (key.keyCode >= kKeyOne && key.keyCode <= kKeyNine)
        return event.type != brum::IET_KEY_PRESSED || SelectWeapon(static_cast<std::int32_t>(key.keyCode - kKeyOne));
    return false;
}

bool HudBindings::OnKey(std::int32_t code, bool down)
{
    const InputBindings::Action action = m_table.FindKey(code);
    if (action == InputBindings::ACTION_COUNT)
        return false;
    return OnInput(action, m_table.Get(action).keys[0] == code ? 0 : 1, down);
}

bool HudBindings::OnInput(InputBindings::Action action, std::int32_t slot, bool down)
{
    if (action == InputBindings::ACTION_COUNT)
        return false;
    std::uint8_t& held = m_held[action];
    const bool before = held != 0;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << slot);
    held = static_cast<std::uint8_t>(down ? held | bit : held & ~bit);
    if (before == (held != 0))
        return true;
    // Over a menu of play the pause key is the menus': pressed on the pause
    // menu it resumes as a controller's Start does there (a controller's
    // own Start is a key of the menus already), and it never raises the
    // HUD's pause under a menu.
    if (action != InputBindings::ACTION_PAUSE || !MenuOverPlay(m_hud))
        Act(action, held != 0);
    else if (held != 0 && slot != kPadSlot && PauseMenuShown(*m_hud))
        if (Application* application = Application::s_instance)
            application->DispatchMenuKey(kStartKey);
    return true;
}

void HudBindings::Act(InputBindings::Action action, bool down)
{
    std::int32_t move = -1;
    std::int32_t flag = -1;
    switch (action) {
    case InputBindings::ACTION_MOVE_FORWARD: move = kForward; break;
    case InputBindings::ACTION_MOVE_LEFT: move = kLeft; break;
    case InputBindings::ACTION_MOVE_BACK: move = kBack; break;
    case InputBindings::ACTION_MOVE_RIGHT: move = kRight; break;
    case InputBindings::ACTION_GRENADE: flag = kFlagGrenade; break;
    case InputBindings::ACTION_USE: flag = kFlagUse; break;
    case InputBindings::ACTION_NEXT_WEAPON: flag = kFlagNextWeapon; break;
    case InputBindings::ACTION_PREVIOUS_WEAPON: flag = kFlagPreviousWeapon; break;
    case InputBindings::ACTION_PAUSE: flag = kFlagPause; break;
    default: {
        brum::KeyEvent key;
        key.type = down ? brum::IET_KEY_PRESSED : brum::IET_KEY_RELEASED;
        key.keyCode = ActionCode(action);
        m_fingers.OnEvent(key);
        return;
    }
    }
    if (move != -1) {
        m_moveKeys[move] = down;
        UpdateMoveStick();
    } else if (down && m_hud) {
        m_hud->SetInputFlag(flag);
    }
}

void HudBindings::UpdateMoveStick()
{
    // Stick up (negative y) is forward.
    VirtualFingers::Vector deflection((m_moveKeys[kRight] ? 1.0f : 0.0f) - (m_moveKeys[kLeft] ? 1.0f : 0.0f),
                                      (m_moveKeys[kBack] ? 1.0f : 0.0f) - (m_moveKeys[kForward] ? 1.0f : 0.0f));
    if (deflection.X != 0.0f || deflection.Y != 0.0f)
        deflection.normalize();
    else
        deflection = m_padMove;
    if (deflection.X == 0.0f && deflection.Y == 0.0f) {
        if (m_moveFinger != -1)
            m_fingers.Release(m_moveFinger);
        m_moveFinger = -1;
        return;
    }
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
    // Under a menu the motion is the pointer's: play takes up the look
    // facing where it stopped.
    if (m_hud && !MenuOverPlay(m_hud))
        m_hud->AddMouseLook(motion.X, motion.Y);
    return true;
}

bool HudBindings::OnWheel(const brum::MouseEvent& wheel)
{
    if (!m_hud || !(wheel.wheel < 0.0f || wheel.wheel > 0.0f))
        return false;
    // A notch is a press and a release at once.
    const std::int32_t code = wheel.wheel < 0.0f ? InputBindings::MOUSE_WHEEL_DOWN : InputBindings::MOUSE_WHEEL_UP;
    OnKey(code, true);
    return OnKey(code, false);
}

bool HudBindings::OnStick(const brum::GamepadSensorEvent& stick)
{
    float x = stick.x;
    float y = stick.y;
    InputBindings::ApplyDeadZone(x, y);
    if (stick.index == InputBindings::kLookStick) {
        m_padLook = VirtualFingers::Vector(x, y);
        return true;
    }
    if (stick.index != InputBindings::kMoveStick)
        return false;
    m_padMove = VirtualFingers::Vector(x, y);
    UpdateMoveStick();
    return true;
}

void HudBindings::Step(std::int32_t ms)
{
    // Once the mouse looks, the view stays where it put it: the pitch does
    // not drift back to its rest between motions.
    if (m_hud && m_mouseKnown)
        m_hud->StartAimTimer();
    if (m_hud && (m_padLook.X != 0.0f || m_padLook.Y != 0.0f))
        m_hud->AddStickLook(m_padLook.X, m_padLook.Y, ms);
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
    for (std::uint8_t& held : m_held)
        held = 0;
    m_padMove = m_padLook = VirtualFingers::Vector(0.0f, 0.0f);
    m_moveFinger = -1;
    m_mouseKnown = false;
}

namespace {

// The action the settings page's rebinding waits for a key for, or none.
InputBindings::Action sAwaited = InputBindings::ACTION_COUNT;

} // namespace

bool HudBindings::AwaitKey(const char* action)
{
    for (std::int32_t a = 0; action != nullptr && a < InputBindings::ACTION_COUNT; ++a)
        if (std::strcmp(action, InputBindings::GetName(static_cast<InputBindings::Action>(a))) == 0) {
            sAwaited = static_cast<InputBindings::Action>(a);
            return true;
        }
    AKLogger::Log(AKLP_MENU, 0, "rebinding: no action named \"%s\"", action != nullptr ? action : "");
    return false;
}

bool HudBindings::IsAwaitingKey() { return sAwaited != InputBindings::ACTION_COUNT; }

InputBindings::Action HudBindings::AwaitedAction() { return sAwaited; }

void HudBindings::StopAwaitingKey() { sAwaited = InputBindings::ACTION_COUNT; }

const brum::InputBindings& HudBindings::Player() { return PlayerBindings::Get(); }

namespace {

// The input given to an action by the rebinding, in its first key slot
// (slot 0) or as its controller input (kPadSlot). No two actions share an
// input: one that had it takes in its place the input the rebound action
// gives up, so that no action is left without the input it had (an action
// that had the new key as its second one swaps its two keys).
void Give(InputBindings& table, InputBindings::Action action, std::int32_t slot, std::int32_t input)
{
    InputBindings::Binding binding = table.Get(action);
    std::int32_t& place = slot == kPadSlot ? binding.pad : binding.keys[0];
    const std::int32_t old = place;
    if (old == input)
        return;
    if (slot != kPadSlot && binding.keys[1] == input)
        binding.keys[1] = old;
    place = input;
    table.Set(action, binding);
    for (std::int32_t a = 0; a < InputBindings::ACTION_COUNT; ++a) {
        const auto other = static_cast<InputBindings::Action>(a);
        if (other == action)
            continue;
        InputBindings::Binding taken = table.Get(other);
        bool changed = false;
        if (slot == kPadSlot && taken.pad == input) {
            taken.pad = old;
            changed = true;
        }
        for (std::int32_t k = 0; slot != kPadSlot && k < 2; ++k)
            if (taken.keys[k] == input) {
                // Not the same key twice in one binding.
                taken.keys[k] = old == taken.keys[1 - k] ? InputBindings::kNone : old;
                changed = true;
            }
        if (changed) {
            table.Set(other, taken);
            AKLogger::Log(AKLP_MENU, 1, "rebinding %s: %s moves from %s\n", InputBindings::GetName(action),
                          slot == kPadSlot ? InputBindings::GetPadName(input) : InputBindings::GetKeyName(input),
                          InputBindings::GetName(other));
        }
    }
    // Kept at once in the settings record, with the other settings; the
    // settings file lists them too.
    if (brum::PropertyMap* properties = brum::PropertyMap::sThis)
        table.Write(*properties);
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->Save();
}

// The awaited action, and the wait ended.
InputBindings::Action TakeAwaited()
{
    return std::exchange(sAwaited, InputBindings::ACTION_COUNT);
}

} // namespace

bool HudBindings::TakeAwaitedKey(std::int32_t code)
{
    if (sAwaited == InputBindings::ACTION_COUNT)
        return false;
    const InputBindings::Action action = TakeAwaited();
    if (code >= InputBindings::kMouseBase || InputBindings::GetKeyName(code) == nullptr) {
        AKLogger::Log(AKLP_MENU, 0, "rebinding %s: key %d has no name, the binding stays",
                      InputBindings::GetName(action), code);
        return true;
    }
    Give(PlayerBindings::Get(), action, 0, code);
    return true;
}

bool HudBindings::TakeAwaitedInput(const brum::CoreEvent& event)
{
    if (sAwaited == InputBindings::ACTION_COUNT)
        return false;
    std::int32_t input = InputBindings::kNone;
    std::int32_t slot = 0;
    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN: {
        const std::int32_t button = static_cast<const brum::MouseEvent&>(event).button;
        if (button >= 0 && button <= 2)
            input = InputBindings::kMouseBase + button;
        break;
    }
    case brum::IET_MOUSE_WHEEL: {
        const float wheel = static_cast<const brum::MouseEvent&>(event).wheel;
        if (wheel != 0.0f)
            input = wheel < 0.0f ? InputBindings::MOUSE_WHEEL_DOWN : InputBindings::MOUSE_WHEEL_UP;
        break;
    }
    case brum::IET_GAMEPAD_BUTTON_PRESSED: {
        const std::int32_t button = static_cast<const brum::GamepadButtonEvent&>(event).button;
        // The controller's Back is the system back, which leaves the page
        // and so ends the wait, as Escape does.
        if (button >= 0 && button < InputBindings::PAD_LEFT_TRIGGER && button != InputBindings::PAD_BACK) {
            input = button;
            slot = kPadSlot;
        }
        break;
    }
    default:
        break;
    }
    if (input == InputBindings::kNone)
        return false;
    Give(PlayerBindings::Get(), TakeAwaited(), slot, input);
    return true;
}

void HudBindings::UseStoredBindings(const brum::InputBindings& table) { PlayerBindings::UseStored(table); }

HudBindings* Hud::GetBindings()
{
    Application* app = Application::s_instance;
    if (!m_hudEngine || !app || !app->m_touchScreen)
        return nullptr;
    if (!m_bindings || m_bindingsEngine != m_hudEngine.get()) {
        // Play's keys are play's: no rebinding waits past the menus.
        HudBindings::StopAwaitingKey();
        m_bindings = std::make_unique<HudBindings>(app->m_touchScreen, m_hudEngine.get(), this,
                                                   RecordedRunSettings::Bindings());
        m_bindingsEngine = m_hudEngine.get();
    }
    m_bindings->Follow(RecordedRunSettings::Bindings());
    // Asked each time, so that a resized window takes effect at once.
    m_bindings->SetScreen(zanith::core::recti(0, 0, app->GetScreenWidth(), app->GetScreenHeight()),
                          VirtualFingers::Vector(static_cast<float>(m_designWidth), static_cast<float>(m_designHeight)));
    return m_bindings.get();
}

bool HudBindings::WantsMouseLook(const Hud* hud)
{
    // The mission's page waits over the loaded level for a click on its
    // button: the cursor is the page's until play begins.
    return hud && hud->GetPlayer() && Gameplay::s_instance && !MenuOverPlay(hud);
}

void HudBindings::Follow(const brum::InputBindings& table)
{
    if (SameBindings(table, m_table))
        return;
    // What the old table held lets go: the new one may not know its inputs.
    ReleaseAll();
    m_table = table;
}
