#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/SDeviceCreationParameters.h"
#include "zanith/TaskKinds.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace zanith {

class ILogger;
class IOSOperator;
class ITimer;
namespace io {
class IFileSystem;
}
namespace video {
class IVideoDriver;
class C2DDriver;
} // namespace video
namespace gui {
class CGUIEnvironment;
class ICursorControl;
} // namespace gui
namespace scene {
class CSceneManager;
}
namespace collada {
class CResFileManager;
class CAnimationStreamingManager;
} // namespace collada

// The engine over its platform: creating it starts the engine and its
// services and binds the main-thread task kinds to the calling thread; run,
// once per frame, executes queued main-thread tasks within fixed time slices.
class IDevice : public IReferenceCounted
{
public:
    static constexpr const char* Version = "0.1.0.2";
    static constexpr std::uint64_t GraphicsTimeSlice = 1000; // microseconds
    static constexpr std::uint64_t SceneNodeTimeSlice = 500;

    explicit IDevice(const SDeviceCreationParameters& parameters);
    ~IDevice() override;

    // Counts the frame, ticks the engine clock, runs queued graphics then
    // scene-node tasks (each phase at least one task when any is queued,
    // then until its slice is spent) and checks the window size.
    bool run();
    virtual void yield();
    virtual void sleep(std::uint32_t milliseconds, bool pauseTimer);
    // Closes a device that could not be completed; nothing to do on this platform.
    virtual void closeDevice() {}
    virtual bool checkWindowResize() { return true; }

    // True when version is the engine's; otherwise logs a warning.
    bool checkVersion(const char* version);

    video::IVideoDriver* getVideoDriver() const { return m_driver.get(); }
    video::C2DDriver* get2DDriver() const { return m_driver2D.get(); }
    gui::CGUIEnvironment* getGUIEnvironment() const { return m_guiEnvironment.get(); }
    gui::ICursorControl* getCursorControl() const { return m_cursorControl.get(); }
    scene::CSceneManager* getSceneManager() const { return m_sceneManager.get(); }
    ITimer* getTimer() const { return m_timer.get(); }
    ILogger* getLogger() const { return m_logger.get(); }
    IOSOperator* getOSOperator() const { return m_osOperator.get(); }
    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    collada::CResFileManager* getResFileManager() const { return m_resFileManager.get(); }
    const SDeviceCreationParameters& getCreationParameters() const { return m_parameters; }
    std::uint32_t getFrameCount() const { return m_frameCount; }

protected:
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<video::C2DDriver> m_driver2D;
    boost::intrusive_ptr<gui::CGUIEnvironment> m_guiEnvironment;
    boost::intrusive_ptr<gui::ICursorControl> m_cursorControl;
    boost::intrusive_ptr<scene::CSceneManager> m_sceneManager;
    boost::intrusive_ptr<ITimer> m_timer;
    boost::intrusive_ptr<ILogger> m_logger;
    boost::intrusive_ptr<IOSOperator> m_osOperator;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<collada::CResFileManager> m_resFileManager;
    std::unique_ptr<collada::CAnimationStreamingManager> m_animationStreamingManager;
    SDeviceCreationParameters m_parameters;
    brum::TaskHandler<CPU_GRAPHICS_TASK, brum::TaskHandlerConsumeTimeSlice> m_graphicsTaskHandler{nullptr,
                                                                                                 GraphicsTimeSlice};
    brum::TaskHandler<SCENE_NODE_TASK> m_sceneNodeTaskHandler{nullptr, SceneNodeTimeSlice};
    std::uint32_t m_frameCount = 0;
};

} // namespace zanith
