#pragma once

// An OpenGL ES 2.0 driver started on a test's EGL context, and the drain of
// the graphics task queue that the main thread consumes in the program.

#include "EGLTestContext.h"

#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "zanith/TaskKinds.h"
#include "zanith/video/COpenGLES2Driver.h"

namespace zanith {
namespace test {

inline boost::intrusive_ptr<video::COpenGLES2Driver> startGLDriver(const EGLTestContext& egl,
                                                                   core::dimension2di size = {64, 64})
{
    boost::intrusive_ptr<video::COpenGLES2Driver> driver(new video::COpenGLES2Driver(nullptr));
    brum::App::GraphicsContextInfo record;
    record.display = egl.getDisplay();
    record.surface = egl.getSurface();
    record.context = egl.getContext();
    if (!driver->setContext(record) || !driver->initialize(size))
        return nullptr;
    return driver;
}

inline brum::TaskManager& graphicsQueue()
{
    return brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
}

// Runs every queued graphics task; answers how many ran.
inline std::uint32_t drainGraphicsQueue()
{
    std::uint32_t count = 0;
    while (brum::Task* task = graphicsQueue().PopTask()) {
        const bool remove = task->GetDeleteAfterRun();
        task->Execute();
        if (remove)
            delete task;
        ++count;
    }
    return count;
}

} // namespace test
} // namespace zanith
