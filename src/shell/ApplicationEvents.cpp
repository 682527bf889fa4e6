// Events, pause and resume, the virtual-keyboard bridge and the gyroscope
// and loading-mode switches of the application.
#include "shell/Application.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "brum/Console.h"
#include "brum/CoreEvent.h"
#include "brum/ImplAppBase.h"
#include "brum/InputManager.h"
#include "brum/VirtualKeyboard.h"
#include "brum/input/Keyboard.h"
#include "platform/AppImpl.h"
#include "shell/TouchScreenAndroid.h"
#include "shell/VirtualKeyboardRequest.h"
#include "multiplayer/CWlanIPhone.h"
#include "shell/Gameplay.h"
#include "shell/GyroscopeAndroid.h"
#include "hud/Hud.h"
#include "hud/HudBindings.h"
#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/text/EditTextCharacter.h"
#include "progression/MultiplayerManager.h"
#include "sound/SoundManager.h"
#include "zanith/IDevice.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/CTextureManager.h"

bool isKeyboardActive = false;
bool updateMasterVolume = false;

namespace {

// The system back: the one key that acts while the keyboard request is
// active or a text field has the keyboard.
constexpr std::uint32_t kSystemBackKey = 54;
constexpr std::uint32_t kKeyCount = 128;

// The system back of the menus' navigation keys, which the platform posts
// without a device, as against the keyboard's own editing key of the same
// code (erase before the caret) that a text field takes.
bool IsSystemBack(const brum::KeyEvent& key) { return key.keyCode == kSystemBackKey && key.device == 0; }

// In play the keys and the mouse drive the HUD's controls as fingers would.
void ForwardToHud(const brum::CoreEvent& event)
{
    Hud* hud = Gameplay::CurrentHud();
    if (HudBindings* bindings = hud && hud->GetPlayer() ? hud->GetBindings() : nullptr)
        bindings->OnEvent(event);
}

// Whether a movie's text field has the keyboard (the framework keyboard's
// text entry is on).
bool TextFieldHasKeyboard()
{
    brum::App* app = brum::App::GetInstance();
    brum::InputManager* input = app != nullptr ? app->GetInputManager() : nullptr;
    const brum::Keyboard* keyboard = input != nullptr ? input->GetKeyboard(0) : nullptr;
    return keyboard != nullptr && keyboard->IsTextInput();
}

void Print(const char* text)
{
    std::printf("%s", text);
    std::fflush(stdout);
}

} // namespace

bool Application::OnEvent(const brum::CoreEvent& event)
{
    if (m_rebindingKey != -1) {
        const bool key = event.type == brum::IET_KEY_PRESSED || event.type == brum::IET_KEY_RELEASED;
        const auto* navigation = key ? &static_cast<const brum::KeyEvent&>(event) : nullptr;
        if (navigation != nullptr && navigation->device == 0) {
            if (event.type == brum::IET_KEY_PRESSED && m_rebindingKey == kNextNavigationKey) {
                m_rebindingKey = navigation->keyCode;
                return false;
            }
            if (event.type == brum::IET_KEY_RELEASED && m_rebindingKey == navigation->keyCode) {
                m_rebindingKey = -1;
                return false;
            }
        }
        // A button without a navigation key of its own.
        if (m_rebindingKey == kNextNavigationKey)
            m_rebindingKey = -1;
    }
    // The system back (Escape, a controller's Back) cancels the settings
    // page's rebinding, the binding as it was; its release goes nowhere.
    if (event.type == brum::IET_KEY_PRESSED && HudBindings::IsAwaitingKey() &&
        IsSystemBack(static_cast<const brum::KeyEvent&>(event))) {
        HudBindings::StopAwaitingKey();
        m_rebindingKey = kSystemBackKey;
        PushKeyNames();
        return false;
    }
    // A mouse button, wheel turn or controller button the settings page's
    // rebinding waits for is the page's alone.
    if (HudBindings::TakeAwaitedInput(event)) {
        if (event.type == brum::IET_GAMEPAD_BUTTON_PRESSED)
            m_rebindingKey = kNextNavigationKey;
        PushKeyNames();
        return false;
    }
    if (event.type == brum::IET_KEY_PRESSED || event.type == brum::IET_KEY_RELEASED) {
        // The movies get every key event first; while one of their text
        // fields has the keyboard the key is the field's alone, but the
        // system back, which is no editing key and does not reach the field
        // (asked before, so that the Enter that ends the typing is the
        // field's too).
        const bool typing = TextFieldHasKeyboard();
        const bool systemBack = IsSystemBack(static_cast<const brum::KeyEvent&>(event));
        if (MenuManager* menus = MenuManager::GetInstance(); menus && !(typing && systemBack))
            menus->OnEvent(event);
        if (typing && !systemBack)
            return false;
    }
    switch (event.type) {
    case brum::IET_KEY_PRESSED: {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        const std::uint32_t code = key.keyCode;
        brum::Print("\nIET_KEY_PRESSED: %d", static_cast<std::int32_t>(code));
        if (IsKeyboardRequestActive() && code != kSystemBackKey)
            return false;
        OnKeyPressedHook(static_cast<std::int32_t>(code));
        ClearKeysReleased();
        if (code < kKeyCount) {
            m_keysReleased[code] = false;
            m_keysDown[code] = true;
        }
        // A key of the keyboard (not a navigation key, which has no device)
        // that the settings page's rebinding waits for is the page's alone.
        if (key.device != 0 && HudBindings::TakeAwaitedKey(static_cast<std::int32_t>(code))) {
            m_menuTakenKey = code;
            PushKeyNames();
            return false;
        }
        // A key a pushed menu takes does not reach the HUD's controls, nor,
        // when it is let go, the back handler and the dispatcher.
        if (MenuManager* menus = MenuManager::GetInstance();
            menus && menus->OnKey(static_cast<std::int32_t>(code), true)) {
            m_menuTakenKey = code;
            return false;
        }
        ForwardToHud(event);
        return false;
    }
    case brum::IET_KEY_RELEASED: {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        const std::uint32_t code = key.keyCode;
        if (IsKeyboardRequestActive() && code != kSystemBackKey)
            return false;
        const bool taken = m_menuTakenKey == static_cast<std::int64_t>(code);
        if (taken)
            m_menuTakenKey = -1;
        else
            HandleBackKey(static_cast<std::int32_t>(code));
        if (code < kKeyCount) {
            m_keysDown[code] = false;
            m_keysReleased[code] = true;
        }
        if (MenuManager* menus = MenuManager::GetInstance())
            menus->OnKey(static_cast<std::int32_t>(code), false);
        if (m_xperiaDevice == 1 && !taken)
            DispatchMenuKey(static_cast<std::int32_t>(code));
        ForwardToHud(event);
        return false;
    }
    case brum::IET_MOUSE_MOVED:
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP:
    case brum::IET_MOUSE_WHEEL:
    case brum::IET_GAMEPAD_BUTTON_PRESSED:
    case brum::IET_GAMEPAD_BUTTON_RELEASED:
    case brum::IET_GAMEPAD_SENSOR_STICK_CHANGED:
        ForwardToHud(event);
        return false;
    case brum::IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED: {
        const auto& motion = static_cast<const brum::GamepadSensorEvent&>(event);
        if (m_gyroscope == nullptr)
            return false;
        m_gyroscope->SetAngles(motion.x, motion.y, motion.z);
        return true;
    }
    case brum::IET_TOUCHPAD_BEGAN:
    case brum::IET_TOUCHPAD_MOVED:
    case brum::IET_TOUCHPAD_ENDED: {
        // Touch input stays enabled: nothing switches it off.
        if (m_touchScreen == nullptr)
            return false;
        // The tracker keeps the touch; the HUD and then the movies read it
        // in their frame step.
        const auto& touch = static_cast<const brum::TouchEvent&>(event);
        const zanith::core::vector2df point(static_cast<float>(touch.position.x), static_cast<float>(touch.position.y));
        if (event.type == brum::IET_TOUCHPAD_BEGAN)
            m_touchScreen->OnTouchBegan(point, touch.touchId);
        else if (event.type == brum::IET_TOUCHPAD_MOVED)
            m_touchScreen->OnTouchMoved(point, touch.touchId);
        else
            m_touchScreen->OnTouchEnded(point, touch.touchId);
        return false;
    }
    case brum::AET_ORIENTATION:
        return OnOrientation(static_cast<const brum::AppEvent&>(event).value);
    case 4:
    case 5:
    case brum::AET_SYSTEM:
        return OnSystemEvent(static_cast<const brum::AppEvent&>(event).value);
    case brum::AET_DISPLAY:
        return OnDisplayEvent(static_cast<const brum::DisplayEvent&>(event).first);
    default:
        return false;
    }
}

bool Application::OnOrientation(std::int32_t code)
{
    std::printf("\n");
    std::printf("OnEventOrientation %i", code);
    std::fflush(stdout);
    // The window keeps landscape while a level loads.
    if (m_loadingMode && GetImpl() != nullptr)
        GetImpl()->SetOrientation(code == 2 ? 270u : 90u);
    return true;
}

bool Application::OnSystemEvent(std::int32_t code)
{
    const auto releaseVideoMemory = [this]() {
        if (!m_device || m_driver == nullptr)
            return false;
        m_driver->releaseUnusedResources();
        if (zanith::video::CTextureManager* textures = m_driver->getTextureManager())
            textures->unbindAllTextures();
        return true;
    };
    switch (code) {
    case 0:
    case 2:
        PauseIfInitialised();
        return true;
    case 1:
        ResumeIfInitialised();
        return true;
    case 3:
        Shutdown(true);
        return true;
    case 4:
        releaseVideoMemory();
        return true;
    case 5:
        m_onlineServices.connectionState = 0;
        return true;
    case 6:
        releaseVideoMemory();
        ++m_memoryWarnings;
        return true;
    default:
        return false;
    }
}

bool Application::OnDisplayEvent(std::uint8_t subType)
{
    // External displays are refused: their reports are taken and dropped.
    if (subType <= 3)
        return true;
    if (subType != 4)
        return false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    GetWindowSize(width, height);
    m_displayState = 3;
    const float scale = GetCreationSettings().scale;
    const float screenX = static_cast<float>(m_screenWidth) * scale;
    const float screenY = static_cast<float>(m_screenHeight) * scale;
    // A zero screen or scale keeps the previous ratio.
    if (screenX != 0.0f)
        m_scaleX = static_cast<float>(width) / screenX;
    if (screenY != 0.0f)
        m_scaleY = static_cast<float>(height) / screenY;
    return true;
}

bool Application::FollowScreenSize()
{
    if (m_device)
        m_device->checkWindowResize();
    if (m_driver == nullptr)
        return false;
    const auto w = static_cast<std::int32_t>(m_driver->getScreenWidth());
    const auto h = static_cast<std::int32_t>(m_driver->getScreenHeight());
    // The window's own shape, as at start: a player may make it taller
    // than wide.
    const std::int32_t width = w;
    const std::int32_t height = h;
    if (width <= 0 || height <= 0 || (width == m_screenWidth && height == m_screenHeight))
        return false;
    brum::Print("\nScreen size %d x %d", width, height);
    m_screenWidth = width;
    m_screenHeight = height;
    // The HUD fits its layout to the new screen over its next frames.
    m_pendingRescale = 3;
    return true;
}

void Application::Pause()
{
    std::printf("\n");
    Print("[Pause] START");
    if (m_paused)
        return;
    if (m_transport != nullptr)
        m_transport->update();
    SoundManager* sound = SoundManager::s_instance;
    if (sound != nullptr && !sound->IsSuspended())
        sound->Suspend();
    m_paused = true;
}

void Application::PauseIfInitialised()
{
    if (m_initialised)
        Pause();
}

void Application::Resume()
{
    OnResumeHook();
    Gameplay* gameplay = Gameplay::s_instance;
    const bool levelRunning =
        gameplay != nullptr && gameplay->IsLevelLoaded() && !gameplay->m_paused && !Hud::IsPlayerInCutscene();
    if (levelRunning) {
        const bool multiplayer = MultiplayerManager::s_instance != nullptr || gameplay->IsMultiplayer();
        const bool dead = !(gameplay->GetPlayerHealth() > 0.0f);
        if (!(multiplayer && dead)) {
            std::printf("\n");
            Print("[Resume] Requesting pause");
            m_pauseRequested = true;
        }
    }
    if (!m_paused)
        return;
    if (m_transport != nullptr)
        m_transport->update();
    if (m_touchScreen != nullptr)
        m_touchScreen->ClearTouches();
    SoundManager* sound = SoundManager::s_instance;
    if (sound != nullptr && sound->IsSuspended())
        sound->Resume();
    m_paused = false;
}

void Application::ResumeIfInitialised()
{
    if (!m_initialised)
        return;
    updateMasterVolume = true;
    Resume();
}

void Application::OnPlatformPause(int state) { OnWindowState(state == 1); }

void Application::OnWindowState(bool hidden)
{
    if (hidden) {
        if (isKeyboardActive && IsKeyboardRequestActive()) {
            brum::HideVirtualKeyboard();
            CloseKeyboardRequest();
        }
        Print("\n Pause Game");
        if (m_initialised)
            Pause();
        return;
    }
    Print("\n Resume Game");
    if (m_initialised) {
        updateMasterVolume = true;
        Resume();
    }
}

bool Application::IsKeyDown(std::int32_t code) const
{
    return code >= 0 && static_cast<std::uint32_t>(code) < kKeyCount && m_keysDown[code];
}

bool Application::IsKeyReleased(std::int32_t code) const
{
    return code >= 0 && static_cast<std::uint32_t>(code) < kKeyCount && m_keysReleased[code];
}

void Application::ClearKeysDown()
{
    for (bool& key : m_keysDown)
        key = false;
}

void Application::ClearKeysReleased()
{
    for (bool& key : m_keysReleased)
        key = false;
}

void Application::ClearKeyReleased(std::int32_t code)
{
    if (code >= 0 && static_cast<std::uint32_t>(code) < kKeyCount)
        m_keysReleased[code] = false;
}

void Application::SetLoadingMode(bool on)
{
    m_displayMode = (on || m_fixedDisplay) ? 3 : 0;
    if (!m_fixedDisplay)
        m_loadingMode = on;
}

void Application::SetGyroscopeAiming(bool on)
{
    brum::SetGyroscopeReading(on);
    m_gyroscopeAiming = on;
}

bool Application::IsGyroscopeSupported() { return gyroscopeSensorSupported; }

void Application::Calibrate(bool start)
{
    if (!start)
        return;
    std::printf("\n");
    Print("Starting Calibration");
    for (int i = 0; i < 1000; ++i) {
        if (s_calibrationSleep != nullptr)
            s_calibrationSleep(3000);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(3000));
        std::printf("\n");
        std::printf("Calibration enabled, Thread sleep %d", i);
        std::fflush(stdout);
    }
    std::printf("\n");
    Print("Calibration finished");
}

VirtualKeyboardRequest* Application::GetKeyboardRequest()
{
    if (m_keyboardRequest == nullptr)
        m_keyboardRequest = new VirtualKeyboardRequest();
    return m_keyboardRequest;
}

bool Application::IsKeyboardRequestActive() const { return m_keyboardRequest != nullptr && m_keyboardRequest->active; }

void Application::CloseKeyboardRequest()
{
    if (m_keyboardRequest != nullptr)
        m_keyboardRequest->Close();
}

void Application::SetKeyboardText(const char* text) { GetKeyboardRequest()->SetText(text); }

void Application::DeleteKeyboardRequest()
{
    delete m_keyboardRequest;
    m_keyboardRequest = nullptr;
}

MenuFlashBase* Application::GetTopMenuHandle() const
{
    MenuManager::Movie* current = MenuManager::GetInstance()->GetMovie(-1);
    return current != nullptr ? current->componentMovie : nullptr;
}

vantle::RenderFX* Application::GetTopMenuMovie() const
{
    MenuManager::Movie* current = MenuManager::GetInstance()->GetMovie(-1);
    return current != nullptr ? current->Player() : nullptr;
}

vantle::EditTextCharacter* Application::GetFocusedTextField() const
{
    const vantle::RenderFX* movie = GetTopMenuMovie();
    vantle::Character* focused = movie != nullptr ? movie->getFocusedEditText() : nullptr;
    return static_cast<vantle::EditTextCharacter*>(focused);
}

void Application::UpdateVirtualKeyboard()
{
    vantle::EditTextCharacter* focused = GetFocusedTextField();
    if (!brum::kb_visible || focused == nullptr)
        return;
    vantle::CharacterHandle field(focused);
    VirtualKeyboardRequest* request = GetKeyboardRequest();
    if (!isKeyboardActive) {
        isKeyboardActive = true;
        // A password field types in password mode; the fields know no other.
        request->textMode = focused->m_password != 0 ? 1 : 0;
        request->SetText(field.getText().c_str());
        request->Open();
    } else {
        field.setText(vantle::String(request->GetText().c_str()));
    }
    if (!request->active) {
        field.setText(vantle::String(request->GetText().c_str()));
        // Told, so that the field lets go of the focus (an edit text keeps
        // it through a plain clear) and turns its text entry off.
        GetTopMenuMovie()->setFocus(vantle::CharacterHandle(), 0, true);
        isKeyboardActive = false;
    }
}
