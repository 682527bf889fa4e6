#include "shell/Application.h"
#include "brum/Console.h"

#include "multiplayer/Comms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <unistd.h>

#include "Memory/MemorySystem.h"
#include "objects/GameObjectManager.h"
#include "brum/FileStream.h"
#include "brum/Fs.h"
#include "brum/Globals.h"
#include "brum/TaskDirector.h"
#include "brum/TaskManager.h"
#include "brum/TaskThread.h"
#include "brum/TlsNode.h"
#include "platform/AppImpl.h"
#include "random/GameRandom.h"
#include "resources/DataPaths.h"
#include "resources/FileManager.h"
#include "resources/FileStream.h"
#include "resources/FileSystemBrum.h"
#include "shell/AccelerometerAndroid.h"
#include "shell/BITrackingManager.h"
#include "menus/ASEvents.h"
#include "menus/AvatarsManager.h"
#include "multiplayer/CWlanIPhone.h"
#include "render/ColorCorrection.h"
#include "render/CustomTexturePolicySelector.h"
#include "render/CustomZanithFactory.h"
#include "shell/Gameplay.h"
#include "shell/ShellServices.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/GyroscopeAndroid.h"
#include "resources/StringTable.h"
#include "shell/TouchScreenAndroid.h"
#include "shell/iFPS.h"
#include "zanith/CBrumDevice.h"
#include "zanith/CLogger.h"
#include "zanith/IDevice.h"
#include "zanith/ITimer.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/gui/IGUIStaticText.h"
#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/texture/CTextureManager.h"

Application* Application::s_instance = nullptr;
bool Application::s_debugDrawing = false;
bool Application::s_coverDebug = false;

// The product's numbers at the maker's services: configuration, none here.
std::int32_t Application::s_pid = 0;
std::int32_t Application::s_qpi = 0;
char Application::s_platform[32] = "linux";
char Application::s_shop[16] = "linux";
std::int32_t Application::s_port = 7895;
bool Application::s_LaunchAutoLogin = false;

bool gyroscopeSensorSupported = false;
bool g_mustClearScreen = false;
// The engine's own switch, which puts the colour-correction line into the
// shader headers: one flag, under the game's name too.
bool& g_useColorCorrection = zanith::collada::CColladaFactory::g_useColorCorrection;
bool enable_Stencil_On_Flash = false;

namespace {

// The archive that holds the game's resource index: its presence in the data
// folder says the folder holds the game's content.
bool HasGameArchives(const char* dataFolder)
{
    if (dataFolder == nullptr)
        return false;
    const std::string path = std::string(dataFolder) + "/data_5";
    brum::FileStream archive(path.c_str(), brum::ios::READ);
    return archive.IsOpen();
}

} // namespace

Application::Application(brum::ImplAppBase* impl) : brum::App(impl)
{
    // Animation blocks load in place on the thread that asks for them.
    zanith::collada::CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = false;
    MemoryInitialize(0);
    s_instance = this;
    ShellServices::Install();
    m_stringTable = new StringTable();
    blackberryForceColorCorrection = false;
    m_forcedGeneration = 2;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    m_processorCount = processors > 0 ? static_cast<std::int32_t>(processors) : 1;
    m_nativeResolution = true;
    gyroscopeSensorSupported = brum::App::Impl::IsGyroscopeSupported();
    InitKeyNavigationState();
}

Application::~Application()
{
    // The worker threads go first: their tasks may reach anything below.
    brum::TaskDirector& director = brum::TaskDirector::s_TaskDirectorInstance;
    director.RetireThreads(brum::TaskDirector::Holder<brum::CPU_TASK, brum::null_t>::s_ThreadListInstance);
    director.CleanupThreads();

    BITrackingManager::Shutdown();
    GameObjectManager::CloseMetatypesFile(true);
    delete m_fileSystemAdapter;
    delete m_stringTable;
    delete m_avatars;
    if (m_touchScreen != nullptr && GetEventManager() != nullptr)
        GetEventManager()->RemoveEventReceiver(m_touchScreen);
    delete m_touchScreen;
    delete m_accelerometer;
    delete m_gyroscope;
    zanith::core::resizeProcessBufferHeap(0);
    if (s_instance == this)
        s_instance = nullptr;
    delete m_transport;
    // The local match's secret lives for the run, as does the hosting
    // session's.
    Comms::SetLocalMatchSecret({});
    DropHostedSecret();
    DeleteKeyboardRequest();
    for (int i = kDebugTextCount - 1; i >= 0; --i)
    {
        if (m_debugTexts[i])
            m_debugTexts[i]->remove();
        m_debugTexts[i].reset();
    }
    if (zanith::os::Printer::Logger == m_logger.get())
        zanith::os::Printer::Logger = nullptr;
    m_logger.reset();
    m_startupDevice.reset();
    // The engine goes before the framework takes down the window and context.
    m_device.reset();
}

brum::App* Application::CreateApplication(int argc, char** argv)
{
    CreateInstance();
    if (brum::gGlobals != nullptr)
    {
        brum::gGlobals->argc = argc;
        brum::gGlobals->argv = argv;
    }
    return s_instance;
}

Application* Application::CreateInstance()
{
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    if (s_instance == nullptr)
        new iFPS(new brum::App::Impl());
    return s_instance;
}

void Application::FillCreationSettings(CreationSettings& settings)
{
    // The record's options in field order (the framework gives them their
    // meaning): the third 8-bit option asks for a stencil buffer.
    settings.flag5 = true;
    settings.swapInterval = 0;
    settings.stencil = true;
    settings.flag9 = false;
    settings.value11 = 2;
    settings.flag14 = false;
    settings.deviceProfileName = "linux";
    settings.glVersions = 3;
    settings.colorBits = 16;
    settings.depthBits = 24;
    settings.presentOnSwap = true;
    settings.unrotatedPositions = true;
    settings.initialOrientation = 1;
    settings.allowedOrientations = 3;
    std::snprintf(settings.appName, sizeof settings.appName, "%s", "Arkwarden");
}

bool Application::Init(CreationSettings& settings)
{
    FillCreationSettings(settings);
    MemoryHookBeforeInit();
    const bool started = brum::App::Init(settings);
    MemoryHookAfterInit();
    return started;
}

boost::intrusive_ptr<zanith::IDevice> Application::CreateDevice()
{
    // The game's factory, in use since static initialisation, makes the
    // device's file system and its scene manager, the level scene manager.
    // The game's content lies in numbered archives, which only the game's
    // file system opens; without them the engine's own serves the loose
    // files of the demo scene.
    CustomZanithFactory::factory.SetGameContent(HasGameArchives(BlackberryOS_GetDataFolder()));
    return zanith::createDevice(this);
}

void Application::StartupStep(std::int32_t step)
{
    if (step == 0)
    {
        OnProgressStep(1);
        m_startupDevice = CreateDevice();
        std::snprintf(m_dataFolder, sizeof m_dataFolder, "%s", BlackberryOS_GetDataFolder());
        const char* program = brum::gGlobals != nullptr && brum::gGlobals->argc > 0 && brum::gGlobals->argv != nullptr
                                  ? brum::gGlobals->argv[0]
                                  : "";
        m_fileSystemAdapter = new FileSystemBrum(program != nullptr ? program : "");
        m_touchScreen = new TouchScreenAndroid();
        m_hasTouchScreen = GetImpl() != nullptr && GetImpl()->HasTouchScreen();
        m_accelerometer = new AccelerometerAndroid();
        m_gyroscope = new GyroscopeAndroid();
        m_gyroscopeAvailable = gyroscopeSensorSupported;
        OnProgressStep(7);
        brum::Print("\n\n LINUX INITIALIZING \n");
    }
    else if (step == 1)
    {
        // A start-up that cannot go on ends the run (the process then ends
        // with status 1).
        if (!Init(m_startupDevice))
        {
            StopWithFailure();
            return;
        }
        OnProgressStep(18);
        brum::Print("\n\n LINUX IS INITIALIZED \n");
        m_initialised = true;
    }
}

bool Application::Init(const boost::intrusive_ptr<zanith::IDevice>& device)
{
    // Folders are absolute: the working directory is never changed.
    m_device = device;
    m_driver = device ? device->getVideoDriver() : nullptr;
    if (m_driver != nullptr)
    {
        m_driver->setClearColor(0xFF000000u);
        m_driver->clearBuffers(1);
        m_driver->disableCapability(37);
        if (zanith::video::CTextureManager* textures = m_driver->getTextureManager())
        {
            textures->setOptions((textures->getOptions() | 0x84u) & ~0x2u);
            textures->setTexturePolicySelector(new CustomTexturePolicySelector(textures, &m_activeProfile));
        }
    }
    delete m_avatars;
    m_avatars = new AvatarsManager();
    zanith::collada::ps::CParticleSystemManager::getInstance().setParticleBudget(250);

    FollowRecordedRunTime();
    m_lastFrameTime = Now();
    GameRandom::Seed(static_cast<std::uint32_t>(m_lastFrameTime & 0xFFFFu));

    const std::int32_t w = m_driver != nullptr ? static_cast<std::int32_t>(m_driver->getScreenWidth()) : 0;
    const std::int32_t h = m_driver != nullptr ? static_cast<std::int32_t>(m_driver->getScreenHeight()) : 0;
    // The window's own shape, taller than wide too.
    m_screenWidth = w;
    m_screenHeight = h;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;

    // The debug lines are static texts of the engine's GUI, bordered and
    // unwrapped; none exist without a GUI environment.
    zanith::gui::CGUIEnvironment* gui = m_device ? m_device->getGUIEnvironment() : nullptr;
    const auto text = [gui](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                            bool visible) -> boost::intrusive_ptr<zanith::gui::IGUIStaticText> {
        if (gui == nullptr)
            return nullptr;
        boost::intrusive_ptr<zanith::gui::IGUIStaticText> element =
            gui->addStaticText(L"", zanith::core::recti(left, top, right, bottom), true, false);
        element->setVisible(visible);
        return element;
    };
    for (int i = kDebugTextCount - 1; i >= 0; --i)
        if (m_debugTexts[i])
            m_debugTexts[i]->remove();
    m_debugTexts[kStatisticsLine] = text(0, 0, m_screenWidth, 10, true);
    m_debugTexts[kSecondLine] = text(0, 10, 200, 20, false);
    m_debugTexts[kSpareLine] = text(0, 20, 100, 30, false);
    m_debugTexts[kMemoryWarningLine] = text(0, 10, m_screenWidth, 20, true);
    m_debugTexts[kMessageBox] =
        text(w / 2 - 160, h / 2 - 200, w / 2 + 160, h / 2 + 200, false);
    if (m_debugTexts[kMessageBox])
    {
        m_debugTexts[kMessageBox]->setOverrideColor(zanith::video::SColor(0xFF000000u));
        // The colour only: the box shows no background until asked.
        m_debugTexts[kMessageBox]->setBackgroundColor(zanith::video::SColor(0x7F007FFFu));
        m_debugTexts[kMessageBox]->setDrawBackground(false);
    }

    DetectDeviceAndLoadProfile();

    m_logger = new zanith::CLogger();
    zanith::os::Printer::Logger = m_logger.get();
    m_logger->setLogLevel(1);
    // Shaders built from here on carry the colour-correction define when the
    // device model has a preset.
    g_useColorCorrection = ColorCorrection::SelectPreset();
    if (g_useColorCorrection && m_driver != nullptr && m_driver->getGlobalMaterialParameterManager() != nullptr)
        m_driver->getGlobalMaterialParameterManager()->setParameter(m_driver->getColorMatrixId(), 0,
                                                                    ColorCorrection::ComputeMatrix());
    return true;
}

bool Application::Shutdown(bool)
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay != nullptr && gameplay->m_synchronizer != nullptr)
        gameplay->SendDisconnect();
    DestroyComms();
    Stop();
    return true;
}

bool Application::DrawScene(std::int32_t) { return false; }

bool Application::DrawOverlay(std::int32_t) { return false; }

void Application::UpdateStates(std::int32_t) {}

bool Application::GetClearColor(std::uint32_t&) { return false; }

bool Application::HasSceneLayer(std::int32_t) { return false; }

bool Application::DrawsSceneOnScreen(std::int32_t) { return false; }

bool Application::DrawsStill(std::int32_t) { return false; }

bool Application::NeedsRendering() { return true; }

bool Application::IsLoading() { return false; }

bool Application::IsNullVideoDriver() const { return m_driver == nullptr || m_driver->getDriverTypeCode() == 0; }

std::uint64_t Application::Now() const
{
    zanith::ITimer* timer = m_device ? m_device->getTimer() : nullptr;
    return timer != nullptr ? timer->getTime() : 0;
}

void Application::ResetFrameClock() { m_lastFrameTime = Now(); }

void Application::FollowRecordedRunTime()
{
    const std::int64_t time = GetRecordedRunTime();
    zanith::ITimer* timer = m_device ? m_device->getTimer() : nullptr;
    if (time < 0 || timer == nullptr)
        return;
    // Stopped, the clock moves only when set: the engine's tick samples
    // the machine's time no more.
    if (!timer->isStopped())
        timer->stop();
    timer->setTime(static_cast<std::uint32_t>(time));
}

bool Application::IsArchivedAssetPath(const char* path) { return DataPaths::IsArchived(path); }

bool Application::IsCachedPhysicsFile(const char* path) { return DataPaths::IsCachedPhysicsFile(path); }

const char* Application::ResolveDataPath(const char* path) { return DataPaths::Resolve(path); }

const char* Application::GetResourcePath(std::int32_t resourceId) { return DataPaths::OfResource(resourceId); }

