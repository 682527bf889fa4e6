#pragma once

// The game's application over a device of the null driver that answers a
// driver type of its own (8, a drawing driver, unless a test sets 0), of the
// program's kit kind (KitKinds.h: the game's tests record its scene calls),
// with the engine clock stopped at a time the test sets. The framework's
// globals exist, so the application is an event receiver like the program's.

#include "brum/Globals.h"
#include "shell/Application.h"
#include "shell/GameState.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "menus/MenuManager.h"
#include "progression/MultiplayerManager.h"
#include "graphics/PostEffects.h"
#include "profile/SaveGameManager.h"
#include "support/CaseStart.h"
#include "support/KitKinds.h"
#include "support/LogFilterScope.h"
#include "support/ProgramFolder.h"
#include "shell/iFPS.h"
#include "zanith/CZanithFactory.h"
#include "zanith/IOSOperator.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/IDevice.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/CNullDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace gametest {

// The null driver with a driver type of its own; it has no screen to begin
// 2D drawing on, swap or clear.
class FrameDriver : public zanith::video::CNullDriver
{
public:
    explicit FrameDriver(zanith::IDevice* device) : CNullDriver(device) {}

    std::uint32_t getDriverTypeCode() const override { return type; }
    bool begin2D() override { return true; }
    bool end2D() override { return true; }
    void swapBuffers(std::uint32_t) override {}
    void clearBuffersImpl(std::uint32_t) override {}

    std::uint32_t type = 8;
};

class FrameDevice : public zanith::IDevice
{
public:
    using DriverMaker = FrameDriver* (*)(zanith::IDevice* device);

    explicit FrameDevice(DriverMaker makeDriver = &PlainDriver) : IDevice(zanith::SDeviceCreationParameters())
    {
        m_driver = makeDriver(this);
        m_sceneManager = zanith::CZanithFactory::getInstance()->createSceneManager(m_driver, m_fileSystem);
        // The engine's own GUI over the frame driver, as the engine device
        // makes it (it is not registered for input here).
        m_guiEnvironment =
            zanith::CZanithFactory::getInstance()->createGUIEnvironment(m_fileSystem, m_driver, m_osOperator);
    }
    FrameDriver& Driver() const { return static_cast<FrameDriver&>(*m_driver); }
    // Reads through another file system (a level kit's).
    void UseFileSystem(zanith::io::IFileSystem* files) { m_fileSystem = files; }

private:
    static FrameDriver* PlainDriver(zanith::IDevice* device) { return new FrameDriver(device); }
};

// The game application with the fixture's device in place of the engine's.
class TestApplication : public iFPS
{
public:
    // A 1280 × 720 screen, over the given platform layer (owned; null for
    // the framework's base layer).
    explicit TestApplication(brum::ImplAppBase* impl = nullptr) : iFPS(impl)
    {
        GetCreationSettings().width = 1280;
        GetCreationSettings().height = 720;
        KitKinds& kinds = KitKinds::Current();
        device = kinds.device ? kinds.device() : new FrameDevice();
    }
    boost::intrusive_ptr<zanith::IDevice> CreateDevice() override { return device; }
    // As inside the framework's frame loop.
    void SetRunning() { mRunning = true; }

    boost::intrusive_ptr<FrameDevice> device;
};

// Resets what the stand-ins remember between tests and stops the engine clock.
class StandinScope
{
public:
    StandinScope()
    {
        if (brum::gGlobals == nullptr) {
            brum::CreateGlobals();
            m_ownGlobals = true;
        }
        Reset();
        zanith::os::Timer::stop();
        zanith::os::Timer::setTime(1000);
        m_saves = MakeProgramFolder("arkwarden-saves");
        // A settings scope made first keeps its own save folder.
        m_savedFolder = savemanager::SaveGameManager::s_saveFolder;
        if (m_savedFolder.empty())
            savemanager::SaveGameManager::s_saveFolder = m_saves;
    }
    ~StandinScope()
    {
        zanith::os::Timer::start();
        Reset();
        savemanager::SaveGameManager::s_saveFolder = m_savedFolder;
        RemoveProgramFolder(m_saves);
        if (m_ownGlobals) {
            delete brum::gGlobals;
            brum::gGlobals = nullptr;
        }
    }
    StandinScope(const StandinScope&) = delete;
    StandinScope& operator=(const StandinScope&) = delete;

    static void SetTime(std::uint32_t ms) { zanith::os::Timer::setTime(ms); }

    // The frame's render settings and depth ranges as the program starts,
    // before the application's start-up takes them.
    static void ResetRenderSettings()
    {
        Application::s_drawMask = Application::kStartDrawMask;
        Application::s_shadowMaps = false;
        Application::s_shadowFitting = false;
        Application::s_planeReflection = false;
        Application::s_distortionMap = false;
        Application::s_outline = false;
        RANGE_OVERLAY_ENABLED = false;
        RANGE_NORMAL_NEAR = 0.0f;
        RANGE_NORMAL_FAR = 0.97f;
        RANGE_OVERLAY_NEAR = 0.0f;
        RANGE_OVERLAY_FAR = 1.0f;
        RANGE_SKYBOX_NEAR = 0.97f;
        RANGE_SKYBOX_FAR = 0.99f;
        RANGE_FLASH_NEAR = 0.99f;
        RANGE_FLASH_FAR = 1.0f;
    }

private:
    static void Reset()
    {
        CaseStart::Run();
        if (KitKinds::Current().applicationReset)
            KitKinds::Current().applicationReset();
        MenuManager* menus = MenuManager::GetInstance();
        menus->m_movies.clear();
        menus->m_currentMovie = -1;
        menus->m_residentMovie = -1;
        menus->m_suppressDraw = false;
        menus->m_pushedMenus.clear();
        menus->m_briefing = 0;
        ResetRenderSettings();
        Gameplay::s_instance = nullptr;
        Gameplay::s_isSectionLoading = false;
        Gameplay::s_worldFactory = nullptr;
        MultiplayerManager::s_instance = nullptr;
        Application::s_LaunchAutoLogin = false;
        g_mustClearScreen = false;
        enable_Stencil_On_Flash = false;
        iFPS::s_stateFactory = nullptr;
    }

    // What an application's start-up loads into the logger's filters is put
    // back at the end.
    LogFilterScope m_filters{LogFilterScope::Keep{}};
    bool m_ownGlobals = false;
    // Settings saved by a start-up land here, not in the working folder.
    std::string m_saves;
    std::string m_savedFolder;
};

// Runs the application's frames until it has started (step 3), with the
// clock at start.
inline void StartUp(Application& app)
{
    for (int frame = 0; frame < 8 && app.m_startupStep != 3; ++frame)
        app.Frame();
}

} // namespace gametest
