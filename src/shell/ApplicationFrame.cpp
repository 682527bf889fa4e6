// The game's frame: start-up in the first frames, then input, network,
// states, rendering and sound; the loading pump; the debug overlay.
#include "shell/Application.h"
#include "brum/Console.h"

#include <algorithm>
#include <cstdio>

#include "brum/EventManager.h"
#include "brum/ImplAppBase.h"
#include "level/CustomSceneManager.h"
#include "resources/AKLogger.h"
#include "shell/AccelerometerBase.h"
#include "shell/LoadingState.h"
#include "shell/LocalMatchExit.h"
#include "shell/TouchScreenAndroid.h"
#include "progression/AchievementsManager.h"
#include "menus/AvatarsManager.h"
#include "multiplayer/CWlanIPhone.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "hud/HudBindings.h"
#include "world/World.h"
#include "shell/GyroscopeAndroid.h"
#include "menus/MenuManager.h"
#include "progression/MultiplayerManager.h"
#include "graphics/PostEffects.h"
#include "sound/SoundManager.h"
#include "tymp_engine.h"
#include "zanith/IDevice.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/gui/IGUIStaticText.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/IVideoDriver.h"

namespace {

// Why a joined local match ended when its host went.
const char* HostLossReason(bool admitted, bool otherSecret)
{
    if (admitted)
        return "the match's host left or stopped answering: leaving the match";
    if (!otherSecret)
        return "the match's host did not admit this program: giving up";
    // A joiner's own secret is its join code's; else it is the configured one.
    return Comms::HasLocalMatchSecret() ? "the join code is wrong: the match's host refused it"
                                        : "the match secret (ARKWARDEN_MP_SECRET) is not the host's: giving up";
}

// printf into a std::string; numbers in the C locale (the program never
// switches LC_NUMERIC away from "C").
template <typename... Args>
void Append(std::string& text, const char* format, Args... args)
{
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format, args...);
    if (length > 0)
        text.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

struct DrawCounts
{
    std::int32_t calls = 0;
    std::int32_t primitives = 0;
};

DrawCounts Counts(const zanith::video::IVideoDriver* driver)
{
    if (driver == nullptr)
        return {};
    return {static_cast<std::int32_t>(driver->FrameCounters[1] + driver->FrameCounters[2]),
            static_cast<std::int32_t>(driver->FrameCounters[0])};
}

// The counts drawn since before, without the post-effect draws counted in
// between (one call and two primitives each).
DrawCounts Since(const DrawCounts& before, const DrawCounts& after, std::int32_t postDraws)
{
    return {after.calls - before.calls - postDraws, after.primitives - before.primitives - 2 * postDraws};
}

} // namespace

void Application::Frame()
{
    MakeContextCurrent();
    if (m_startupStep == 0)
    {
        m_paused = false;
        StartupStep(0);
        if (m_touchScreen != nullptr && GetEventManager() != nullptr)
            GetEventManager()->AddEventReceiver(m_touchScreen, 200);
        m_startupStep = 1;
        return;
    }
    if (m_startupStep == 1)
    {
        StartupStep(1);
        m_startupStep = 2;
    }
    if (m_paused)
    {
        brum::App::Update();
        return;
    }
    if (m_startupStep == 2)
    {
        if (m_startupProgress <= 100)
        {
            m_startupProgress += 3;
            OnProgressStep(static_cast<std::uint32_t>(m_startupProgress));
        }
        SoundManager* sound = SoundManager::s_instance;
        if (sound == nullptr || sound->InitStep())
            m_startupStep = 3;
        return;
    }

    if (m_device)
        m_device->run();
    if (m_deepLinkPending)
    {
        HandleDeepLink();
        m_deepLinkPending = false;
    }
    AchievementsManager::singleton()->Update();
    brum::App::Update();
    // A recorded run's clock counts this frame once the framework's share
    // has run: read before, the first frame after the start-up read the
    // time Init stored (no frame counted yet) and measured no time.
    FollowRecordedRunTime();
    // A size change the platform took in the events just read holds for
    // the touches read after them.
    FollowScreenSize();

    const std::uint64_t now = Now();
    auto dt = static_cast<std::int32_t>(static_cast<std::uint32_t>(now - m_lastFrameTime));
    if (dt < 1)
    {
        brum::Print("\n");
        brum::Print("****************************SHOULD NOT ENTER HERE");
        dt = m_lastDt;
    }
    else if (dt >= 100)
    {
        dt = 100;
    }
    m_lastFrameTime = now;
    m_lastDt = dt;

    UpdateFrameFactor(dt);
    if (m_countdown > 0)
        --m_countdown;
    if (m_pendingBackKey != -1)
    {
        HandleBackKey(m_pendingBackKey);
        m_pendingBackKey = -1;
    }
    if (m_touchScreen != nullptr)
        m_touchScreen->Update(now);
    if (m_accelerometer != nullptr)
        m_accelerometer->Update();
    UpdateHudButtons();
    // While the settings page's rebinding waits, the mouse is held as in
    // play too, so that its buttons and wheel come as themselves (not as a
    // finger on the page) for the rebinding to take.
    if (brum::ImplAppBase* impl = GetImpl())
        impl->SetRelativeMouse(HudBindings::WantsMouseLook(Gameplay::CurrentHud()) || HudBindings::IsAwaitingKey());
    if (m_pendingMPError != -1)
        ShowErrorMP(m_pendingMPError, false);
    UpdateTransport();
    if (MultiplayerManager::s_instance != nullptr)
        MultiplayerManager::s_instance->Update(dt);
    m_onlineServices.Update(dt);
    if (dt > 0)
        UpdateStates(dt);
    if (!IsNullVideoDriver())
        UpdateAndDraw(dt);
    if (SoundManager* sound = SoundManager::s_instance)
        sound->Update(dt);
    if (m_avatars != nullptr)
        m_avatars->Update(dt);
    if (m_gyroscope != nullptr && m_gyroscopeAiming)
        m_gyroscope->Tick(now);
    UpdateVirtualKeyboard();

    MenuManager* menus = MenuManager::GetInstance();
    if (s_LaunchAutoLogin && menus->HasVisibleClip("menu_startThree"))
    {
        s_LaunchAutoLogin = false;
        menus->DispatchEvent("root.menu_startThree.btn1", "release");
        menus->DispatchEvent("root.menu_mpStart.online_btn", "release");
    }
    if (m_socialRefresh[0])
        HideFacebookButtons();
    if (m_socialRefresh[1])
        HideGooglePlusButtons();
    UpdateKeyNavigation();

    // Whoever started the program (the process tests, the run check) waits
    // for this line before it asks the program to end.
    if (!m_firstFrameDrawn)
    {
        m_firstFrameDrawn = true;
        // On standard output whatever the console, for whoever started
        // the program (the process tests, scripts): the README says so. The
        // console's lines, on the same output, may leave theirs open; with
        // the console off this is the output's one line.
        std::printf(brum::gIsOutputDebugString ? "\nFirst frame drawn\n" : "First frame drawn\n");
        std::fflush(stdout);
    }
}

void Application::UpdateHudButtons()
{
    Gameplay* gameplay = Gameplay::s_instance;
    Hud* hud = gameplay != nullptr ? gameplay->m_hud : nullptr;
    if (hud == nullptr)
        return;
    const bool controller = m_gameKeysActive || m_mogaState != 0;
    if (!controller && !hud->IsHidden())
    {
        if (!m_hudButtonsShown || !hud->IsFireButtonVisible())
        {
            hud->SetButtonsVisible(true);
            m_hudButtonsShown = true;
            m_hudButtonsHidden = false;
        }
    }
    else if (controller && (!m_hudButtonsHidden || hud->IsFireButtonVisible()))
    {
        hud->SetButtonsVisible(false);
        m_hudButtonsHidden = true;
        m_hudButtonsShown = false;
    }
}

void Application::UpdateTransport()
{
    if (m_transport == nullptr)
        return;
    m_transport->update();
    const std::int32_t status = m_transport->m_error;
    if (status == Comms::COMMS_ERROR_TIMEOUT)
    {
        AKLogger::Log(9, 1, "COMMS_ERROR_TIMEOUT application::update");
        ShowErrorMP(12, true);
        DestroyComms();
    }
    else if (status == Comms::HOST_DISCONNECTED)
    {
        AKLogger::Log(9, 1, "HOST_DISCONNECTED application::update");
        // The host's loss, before it admitted this program (a handshake
        // refused or run out of time) or after, ends the match for it. A
        // host that answered with another secret's challenge was given the
        // wrong secret: a join code's (the join's own) or the configured one.
        const bool admitted = m_transport->m_connectionId != -1;
        const bool otherSecret = !admitted && m_transport->ServerHoldsAnotherSecret();
        ShowErrorMP(11, true);
        DestroyComms();
        const Gameplay* gameplay = Gameplay::s_instance;
        if (gameplay != nullptr && gameplay->m_localMatch)
            LocalMatchExit::Leave(HostLossReason(admitted, otherSecret));
    }
}

void Application::UpdateKeyNavigation()
{
    if (m_xperiaDevice == 1)
    {
        Gameplay* gameplay = Gameplay::s_instance;
        Hud* hud = gameplay != nullptr ? gameplay->m_hud : nullptr;
        if (m_gameKeysActive)
        {
            if (hud != nullptr && hud->CanPause() && hud->GetControlScheme() != 1)
            {
                m_savedHudMode = hud->GetControlScheme();
                hud->SetControlScheme(1);
            }
            DispatchMenuKey(555);
        }
        else if (hud != nullptr && m_savedHudMode >= 0 && hud->GetControlScheme() != m_savedHudMode)
        {
            hud->SetControlScheme(m_savedHudMode);
        }
    }
    else if (m_keyNavigation.m_mainMenuFocus >= 0)
    {
        DispatchMenuKey(666);
    }
}

void Application::UpdateFrameFactor(std::int32_t dt)
{
    float low = 30.0f;
    float high = 36.0f;
    if (m_frameTimeCount > 0)
    {
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < m_frameTimeCount; ++i)
            sum += m_frameTimes[i];
        const float average = static_cast<float>(sum) / static_cast<float>(m_frameTimeCount);
        high = average + 3.0f;
        low = average - 3.0f;
    }
    if (static_cast<float>(dt) < low)
        dt = static_cast<std::int32_t>(low);
    else if (static_cast<float>(dt) > high)
        dt = static_cast<std::int32_t>(high);
    m_frameTimes[m_frameTimeIndex] = dt;
    m_frameTimeIndex = (m_frameTimeIndex + 1) % 10;
    m_frameTimeCount = std::min(m_frameTimeCount + 1, 10);
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < m_frameTimeCount; ++i)
        sum += m_frameTimes[i];
    m_frameFactor = static_cast<float>(sum) / static_cast<float>(m_frameTimeCount) * 0.03f;
}

void Application::UpdateAndDraw(std::int32_t dt)
{
    Gameplay* gameplay = Gameplay::s_instance;
    zanith::scene::CSceneManager* scene = m_device ? m_device->getSceneManager() : nullptr;
    if (scene != nullptr && !(gameplay != nullptr && gameplay->m_paused))
    {
        const float scale = gameplay != nullptr && gameplay->m_world != nullptr ? gameplay->m_world->m_timeScale : 1.0f;
        scene->animate(static_cast<float>(dt) * scale, false);
    }
    if (!NeedsRendering() && !g_mustClearScreen)
        return;
    if (!MustDrawFrame()) {
        // The last frame drawn still shows: this one only takes its time.
        if (brum::ImplAppBase* impl = GetImpl())
            impl->PaceUndrawnFrame();
        return;
    }

    RenderScreen(0);
    if (m_driver != nullptr)
        m_driver->endFrame(0);
    UpdateMemoryWarning();
    if (m_driver != nullptr)
        m_fps = static_cast<std::int32_t>(m_driver->getFPS(0));
    if (m_debugOverlay && m_debugTexts[kStatisticsLine])
    {
        DebugFigures figures;
        figures.fps = m_fps;
        figures.drawCalls = m_drawStatistics[0];
        figures.primitives = m_drawStatistics[1];
        figures.menuCalls = m_drawStatistics[2];
        figures.sceneCalls = m_drawStatistics[4];
        figures.postDraws = PostEffects::s_instance ? PostEffects::s_instance->m_passCount : 0;
        zanith::gui::IGUIStaticText& line = *m_debugTexts[kStatisticsLine];
        line.setText(ComposeDebugLine(figures));
        line.setBackgroundColor(zanith::video::SColor(
            DebugLineColour(figures.drawCalls * 200 + figures.primitives, (m_overlayBlink++ & 1) != 0)));
        line.setOverrideColor(zanith::video::SColor(0xFF000000u));
    }
    if (m_activeProfile.FrameLimiter())
        UpdateFrameLimiter(dt);
}

bool Application::MustDrawFrame()
{
    brum::ImplAppBase* impl = GetImpl();
    MenuManager* menus = MenuManager::GetInstance();
    const zanith::gui::IGUIStaticText* keyboardBox = m_debugTexts[kKeyboardBox].get();
    FrameRedraw::Frame frame;
    // The main menu while the armoury shows no weapon and the loading and
    // mission pages draw the movies alone; a paused level draws the picture
    // the menus' background keeps of it.
    frame.stillBelowMovies = DrawsStill(0) && !(menus != nullptr && menus->m_secondScreen);
    frame.menusShown = m_menusOverScene && (s_drawMask & 0x2000) != 0;
    frame.moviesChanged = menus == nullptr || menus->HasChangedSinceDrawn();
    frame.overlayShown = m_debugOverlay || (keyboardBox != nullptr && keyboardBox->isVisible());
    frame.clearAsked = g_mustClearScreen;
    // Asked for every frame, so that a request is taken once.
    frame.platformAsked = impl != nullptr && impl->TakeRedrawRequest();
    frame.canPace = impl != nullptr && impl->CanPaceUndrawnFrames();
    frame.platformShows = impl == nullptr || impl->ShowsNextFrame();
    frame.width = m_screenWidth;
    frame.height = m_screenHeight;
    return m_frameRedraw.MustDraw(frame);
}

void Application::UpdateFrameLimiter(std::int32_t dt)
{
    ++m_limiterFrames;
    m_limiterSum += dt;
    if (m_limiterFrames >= 10)
    {
        const std::int32_t x = m_limiterSum / 10 - m_limiterSleep;
        m_limiterSleep = x < 16 ? 16 - x : x < 33 ? 33 - x : x < 50 ? 50 - x : 0;
        m_limiterFrames = 0;
        m_limiterSum = 0;
    }
    if (m_limiterSleep > 0 && m_device)
        m_device->sleep(static_cast<std::uint32_t>(m_limiterSleep), false);
}

void Application::UpdateMemoryWarning()
{
    zanith::gui::IGUIStaticText* line = m_debugTexts[kMemoryWarningLine].get();
    if (line == nullptr || !m_debugOverlay || m_memoryWarnings <= 0)
        return;
    std::string text;
    Append(text, "MEMORY WARNING : %i", m_memoryWarnings);
    line->setText(text);
    line->setBackgroundColor(zanith::video::SColor(MemoryWarningColour(m_memoryWarnings)));
    line->setOverrideColor(zanith::video::SColor(0xFF000000u));
}

std::uint32_t Application::MemoryWarningColour(std::int32_t warnings)
{
    const std::int32_t c = std::min(std::max(warnings, 1), 3);
    const auto green = static_cast<std::uint32_t>(~((c - 1) * 255 / 2)) & 0xFFu;
    return 0xFF0000FFu | (green << 8);
}

std::uint32_t Application::DebugLineColour(std::int32_t cost, bool blink)
{
    if (cost < 25001)
        return 0xFF7F7F7Fu;
    if (cost < 35001)
        return 0xFF00FFFFu;
    if (cost < 40001)
        return 0xFF007FFFu;
    if (cost < 56501)
        return 0xFF0000FFu;
    return blink ? 0xFFFF00FFu : 0xFF0000FFu;
}

std::string Application::ComposeDebugLine(const DebugFigures& f) const
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const bool level = gameplay != nullptr && gameplay->IsLevelLoaded();
    std::string line;
    Append(line, "FPS:%i", f.fps);
    Append(line, " Cost: %i", f.drawCalls * 200 + f.primitives);
    Append(line, " Draw:%i", f.drawCalls);
    Append(line, " (3D:%i", f.sceneCalls);
    Append(line, ",SWF:%i", f.menuCalls);
    line += ")";
    Append(line, " Tris: %i", f.primitives);
    Append(line, " Posts: %i", f.postDraws);
    Append(line, " Rooms: %i/%i", level ? gameplay->rooms[0] : 0, level ? gameplay->rooms[1] : 0);
    line += "(";
    if (level)
        line += gameplay->roomName;
    Append(line, "[%i, %i, %i", level ? static_cast<int>(gameplay->position[0]) : 0,
           level ? static_cast<int>(gameplay->position[1]) : 0, level ? static_cast<int>(gameplay->position[2]) : 0);
    line += "])";
    Append(line, " Objects: %i/%i", level ? gameplay->objects[0] : 0, level ? gameplay->objects[1] : 0);
    line += " PF: 0/0";
    // The audio engine's counts: data sources, emitters, emitters playing.
    std::int32_t sound[4] = {};
    if (tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine())
        engine->GetDebugInfo(sound);
    Append(line, " SOUND: %i/%i/%i", sound[0], sound[1], sound[2]);
    if (level)
        Append(line, " Stop:%+.2f", static_cast<double>(gameplay->stopValue));
    return line;
}

void Application::RenderScreen(std::int32_t screen)
{
    zanith::video::IVideoDriver* driver = m_driver;
    if (driver == nullptr)
        return;
    std::uint32_t colour = 0;
    bool clear = GetClearColor(colour);
    if (g_mustClearScreen)
    {
        colour = 0;
        clear = true;
    }
    driver->beginScene(screen);
    const DrawCounts start = Counts(driver);
    if (enable_Stencil_On_Flash)
    {
        driver->setStencilMask(0);
        if (clear)
            driver->setClearColor(colour);
        driver->clearBuffers(clear ? 7u : 6u);
    }
    else if (clear)
    {
        driver->setClearColor(colour);
        driver->clearBuffers(3);
    }
    PostEffects* effects = PostEffects::s_instance;
    if (effects)
        effects->m_passCount = 0;

    const std::int32_t width = m_screenWidth;
    const std::int32_t height = m_screenHeight;
    const bool menusOver = m_menusOverScene && (s_drawMask & 0x2000) != 0;
    MenuManager* menus = MenuManager::GetInstance();
    const bool secondScreen = screen == 1;
    const bool secondAttached = menus->m_secondScreen;
    if (secondAttached)
        menus->ResetHudPosition(secondScreen);
    const bool sceneLayer = HasSceneLayer(screen);
    DrawCounts menuPass;
    if (sceneLayer)
    {
        if (effects)
            effects->PreRender(false);
        if (menusOver)
        {
            const float scaleX = driver->Scale2D[0];
            const float scaleY = driver->Scale2D[1];
            driver->Scale2D[0] = driver->Scale2D[1] = 1.0f;
            const DrawCounts before = Counts(driver);
            menus->DisplayMovies(0, 0, width, height, secondScreen, false, true);
            menuPass = Since(before, Counts(driver), 0);
            driver->Scale2D[0] = scaleX;
            driver->Scale2D[1] = scaleY;
        }
    }
    DrawCounts scenePass;
    if ((s_drawMask & 0x37) != 0)
    {
        const DrawCounts before = Counts(driver);
        DrawScene(screen);
        scenePass = Since(before, Counts(driver), effects ? effects->m_passCount : 0);
    }
    if (sceneLayer && effects)
        effects->PostRender(false);
    // The level scene's debug shapes of the frame, 3D after the scene, 2D
    // after the overlay.
    auto* levelScene = dynamic_cast<CustomSceneManager*>(m_device ? m_device->getSceneManager() : nullptr);
    if (levelScene)
        levelScene->DrawDebugShapes();
    if (!g_mustClearScreen)
    {
        DrawOverlay(screen);
        if (levelScene)
            levelScene->DrawDebugShapes2D();
        if (menusOver)
        {
            // While a second screen is attached each screen shows its own
            // share of the movies' clips, given back after its pass.
            if (secondAttached)
            {
                if (secondScreen)
                    menus->PrepareSecondScreen();
                else
                    menus->PrepareDeviceScreen();
            }
            menus->DisplayMovies(0, 0, width, height, secondScreen, false, false);
            if (secondAttached)
                menus->RestoreAfterScreens();
        }
        menus->m_scalesChanged = false;
        if (secondScreen)
            menus->RestoreViewports();
    }
    menus->ClearRedrawFlag();

    const DrawCounts whole = Since(start, Counts(driver), effects ? effects->m_passCount : 0);
    m_drawStatistics[0] = whole.calls;
    m_drawStatistics[1] = whole.primitives;
    m_drawStatistics[2] = menuPass.calls;
    m_drawStatistics[3] = menuPass.primitives;
    m_drawStatistics[4] = scenePass.calls;
    m_drawStatistics[5] = scenePass.primitives;
    const zanith::gui::IGUIStaticText* keyboardBox = m_debugTexts[kKeyboardBox].get();
    if (m_debugOverlay || (keyboardBox != nullptr && keyboardBox->isVisible()))
    {
        const DrawCounts before = Counts(driver);
        driver->begin2D();
        if (zanith::gui::CGUIEnvironment* gui = m_device ? m_device->getGUIEnvironment() : nullptr)
            gui->drawAll();
        driver->end2D();
        const DrawCounts debugPass = Since(before, Counts(driver), 0);
        m_drawStatistics[6] = debugPass.calls;
        m_drawStatistics[7] = debugPass.primitives;
        OnDebugOverlayDrawn();
    }
    driver->endScene();
}

void Application::UpdateWhileLoading()
{
    if (m_pendingBackKey != -1)
    {
        HandleBackKey(m_pendingBackKey);
        m_pendingBackKey = -1;
    }
    if (!LoadingState::IsLoadingActive())
        return;
    brum::App::Update();
    const std::uint64_t now = Now();
    const auto elapsed = static_cast<std::uint32_t>(now - m_lastFrameTime);
    if (elapsed <= 99)
        return;
    m_lastFrameTime = now;
    if (m_transport != nullptr)
        m_transport->update();
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay != nullptr)
        gameplay->ProcessPreMatchMessages();
    MenuManager* menus = MenuManager::GetInstance();
    menus->Update(static_cast<std::int32_t>(elapsed));
    // A level's load under a menu of the current movie (the loading screen,
    // a component movie, always counts): the loading music once its stack
    // has stood for 1.5 s.
    if (gameplay != nullptr && gameplay->m_hud != nullptr && menus->HasVisibleMenu(-1))
    {
        if (menus->GetTopMovieTime() > 1500)
            gameplay->StartLoadingMusic();
        gameplay->StartLoadingLoop();
    }
    if (IsNullVideoDriver())
        return;
    m_driver->beginScene(0);
    std::uint32_t colour = 0;
    if (GetClearColor(colour))
    {
        m_driver->setClearColor(0);
        m_driver->clearBuffers(3);
    }
    menus->DisplayMovies(0, 0, m_screenWidth, m_screenHeight, false, false, false);
    m_driver->endScene();
    m_driver->endFrame(0);
}

void Application::ClearTrackedTouches()
{
    if (s_instance != nullptr && s_instance->m_touchScreen != nullptr)
        s_instance->m_touchScreen->ClearTouches();
}

void Application::PumpWhileLoading()
{
    if (s_instance != nullptr)
        s_instance->UpdateWhileLoading();
}
