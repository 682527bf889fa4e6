/*
 * Holds the part of a device that does not depend on the framework's window. The constructor
 * starts the engine, makes the common services and binds two task handlers to the calling thread;
 * a derived class then adds file system, driver, scene and GUI. Each run ticks the clock, serves
 * graphics tasks, then scene node tasks, and ends with the window check. The destructor releases
 * the derived class's services too, users before what they use.
 */
#include "zanith/IDevice.h"

#include "zanith/CDeviceResizeEvent.h"
#include "zanith/CTimer.h"
#include "zanith/ILogger.h"
#include "zanith/IOSOperator.h"
#include "zanith/Initialization.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/gui/ICursorControl.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/registerEventKind.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/C2DDriver.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/App.h"
#include "brum/Clock.h"
#include "brum/EventManager.h"
#include "brum/Task.h"
#include "brum/TaskDirector.h"
#include "brum/Thread.h"

#include <cstring>
#include <string>

namespace zanith {

std::int32_t CDeviceResizeEvent::EVENT = 0;

namespace {

// The flag and the thread are the handler's own fields, passed by reference to be updated. An
// earlier binding is removed first, while the old thread is still known.
void bindToCallingThread(brum::TaskHandlerBase& handler, bool& hasThread, pthread_t& thread)
{
    brum::TaskDirector& director = brum::TaskDirector::s_TaskDirectorInstance;
    if (hasThread)
        director.RemoveHandler(&handler, thread);
    thread = pthread_self();
    hasThread = true;
    director.AddHandler(&handler, thread);
}

// Clearing the flag makes a second call skip the removal.
void unbind(brum::TaskHandlerBase& handler, bool& hasThread, pthread_t& thread)
{
    if (hasThread)
        brum::TaskDirector::s_TaskDirectorInstance.RemoveHandler(&handler, thread);
    hasThread = false;
    thread = pthread_t();
}

// Runs queued tasks of one kind: at least one when any is queued, then until
// the slice is spent. A task that overruns the slice is not interrupted.
void runPhase(brum::TaskManager& manager, std::uint64_t slice)
{
    // The slice is in microseconds. With a slice of 2000 and tasks of 900 each, the checks come at
    // 900, 1800 and 2700, so three tasks run.
    const std::int64_t deadline = brum::GetMicroseconds() + static_cast<std::int64_t>(slice);
    while (brum::TaskHandlerConsumeSingle::ExecuteOne(manager))
        if (brum::GetMicroseconds() >= deadline)
            break;
}

brum::EventManager* deviceEventManager()
{
    brum::App* app = brum::App::GetInstance();
    return app ? app->GetEventManager() : nullptr;
}

} // namespace

IDevice::IDevice(const SDeviceCreationParameters& parameters) : m_parameters(parameters)
{
    // Paired with uninitialize at the end of the destructor, so the services live between the two.
    initialize();

    // Done before any resize check, which needs the kind to fill in its event.
    if (brum::EventManager* events = deviceEventManager())
        registerEventKind(*events, CDeviceResizeEvent::EVENT, CDeviceResizeEvent::Name, CDeviceResizeEvent::Size);

    // Receives a device whose timer, logger and derived part are not set up yet.
    m_resFileManager = new collada::CResFileManager(this);
    m_animationStreamingManager.reset(new collada::CAnimationStreamingManager());

    m_timer = new CTimer();
    m_logger = os::Printer::Logger;

    os::Printer::log((std::string("Zanith Engine version ") + Version).c_str(), 1);

    // The constructing thread becomes the handlers' thread, so build the device on the thread that
    // is to serve graphics tasks.
    bindToCallingThread(m_graphicsTaskHandler, m_graphicsTaskHandler.m_HasThread, m_graphicsTaskHandler.m_Thread);
    bindToCallingThread(m_sceneNodeTaskHandler, m_sceneNodeTaskHandler.m_HasThread,
                        m_sceneNodeTaskHandler.m_Thread);
}

IDevice::~IDevice()
{
    // Goes before the driver and the file system, which the scene manager was created with.
    m_sceneManager.reset();
    m_resFileManager.reset();
    m_animationStreamingManager.reset();

    if (m_guiEnvironment) {
        // Unregistered before release, so that no event is sent to a destroyed environment.
        if (brum::EventManager* events = deviceEventManager())
            events->RemoveEventReceiver(static_cast<gui::IGUIEnvironment*>(m_guiEnvironment.get()));
        m_guiEnvironment.reset();
    }

    m_cursorControl.reset();
    // Released before the driver it was built on.
    m_driver2D.reset();
    m_driver.reset();
    m_osOperator.reset();
    m_timer.reset();
    m_fileSystem.reset();

    // The logger's last holder takes it out of the printer before letting it go.
    if (m_logger && m_logger->getReferenceCount() == 1 && os::Printer::Logger == m_logger.get())
        os::Printer::Logger = nullptr;
    m_logger.reset();

    unbind(m_graphicsTaskHandler, m_graphicsTaskHandler.m_HasThread, m_graphicsTaskHandler.m_Thread);
    unbind(m_sceneNodeTaskHandler, m_sceneNodeTaskHandler.m_HasThread, m_sceneNodeTaskHandler.m_Thread);

    uninitialize();
}

bool IDevice::run()
{
    ++m_frameCount;
    os::Timer::tick();
    runPhase(*m_graphicsTaskHandler.GetTaskManager(), m_graphicsTaskHandler.m_TimeSlice);
    runPhase(*m_sceneNodeTaskHandler.GetTaskManager(), m_sceneNodeTaskHandler.m_TimeSlice);
    // The derived class's answer becomes the result of the frame.
    return checkWindowResize();
}

void IDevice::yield() { brum::Thread::Yield(); }

void IDevice::sleep(std::uint32_t milliseconds, bool pauseTimer)
{
    // The timer is restarted only if this call stopped it; one that was already stopped stays
    // stopped after the sleep.
    const bool running = m_timer && !m_timer->isStopped();
    if (pauseTimer && running) {
        m_timer->stop();
        brum::Thread::Sleep(milliseconds);
        m_timer->start();
    } else {
        brum::Thread::Sleep(milliseconds);
    }
}

bool IDevice::checkVersion(const char* version)
{
    // The match is exact, and a null version counts as a mismatch. A mismatch only logs a warning
    // and answers false, leaving the decision to the caller.
    if (version && std::strcmp(version, Version) == 0)
        return true;
    const std::string warning = std::string("Warning: The library version of the Zanith Engine (") + Version +
                                ") does not match the version the application was compiled with (" +
                                (version ? version : "") + "). This may cause problems.";
    os::Printer::log(warning.c_str(), 2);
    return false;
}

} // namespace zanith
