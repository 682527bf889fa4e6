#include "FakeGLSL.h"
#include "TempFolder.h"

#include "zanith/TaskKinds.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/CGLSLShaderManager.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/IShader.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/App.h"
#include "brum/EventManager.h"
#include "brum/Fs.h"
#include "brum/InputManager.h"
#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zanith;
using namespace zanith::video;

namespace {

struct QuietApp : brum::App
{
    QuietApp(brum::EventManager* events, brum::InputManager* input) : App(events, input, nullptr, nullptr) {}
    bool OnEvent(const brum::CoreEvent&) override { return false; }
};

class ShaderDriver : public IVideoDriver
{
public:
    explicit ShaderDriver(io::IFileSystem* fileSystem)
        : IVideoDriver(nullptr, new CGLSLShaderManager()), fileSystem(fileSystem)
    {
    }
    io::IFileSystem* getFileSystem() const override { return fileSystem; }
    void setViewPortImpl(const core::recti&) override {}
    void clearBuffersImpl(std::uint32_t) override {}
    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& p) override
    {
        return new CNullDriver::CBuffer(this, p);
    }
    io::IFileSystem* fileSystem;

protected:
    void setTransformImpl(E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                          std::uint32_t) override
    {
    }
};

brum::TaskManager& graphicsQueue() { return brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance; }

// Pumps graphics tasks on the main thread until done is set (or a generous
// deadline passes); answers how many tasks ran.
int pumpUntil(const std::atomic<bool>& done)
{
    brum::TaskHandler<CPU_GRAPHICS_TASK, brum::TaskHandlerConsumeTimeSlice> handler(nullptr, 1000u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int ran = 0;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (handler.Consume())
            ++ran;
        else
            std::this_thread::yield();
    }
    return ran;
}

// A worker asks for a program: the compile and link run on the main thread,
// the worker returns only after the main thread has run its task, and it gets
// what a call on the main thread gets. A request that needs no GL makes no task.
TEST(GLSLShaderManagerThreads, WorkerRequestsRunOnTheMainThread)
{
    brum::ThreadRegistry registry;
    registry.StartThread();
    core::SSharedString::poolHook(true);
    {
        brum::EventManager events;
        brum::InputManager input;
        QuietApp app(&events, &input);
        ASSERT_TRUE(brum::IsMainThread());

        test::TempFolder folder;
        folder.write("v.glsl", "void main() {}\n");
        folder.write("f.glsl", "void main() {}\n");
        brum::Fs frameworkFs;
        boost::intrusive_ptr<io::CBrumFileSystem> fileSystem(new io::CBrumFileSystem(&frameworkFs));
        std::string root = folder.path("");
        root.pop_back();
        fileSystem->addFolderFileArchive(root.c_str(), false, false);
        boost::intrusive_ptr<ShaderDriver> driver(new ShaderDriver(fileSystem.get()));
        CGLSLShaderManager& shaders = *static_cast<CGLSLShaderManager*>(driver->getShaderManager());
        test::FakeGLSL gl;

        std::atomic<bool> done{false};
        boost::intrusive_ptr<IShader> fromWorker;
        std::thread worker([&] {
            fromWorker = shaders.createShader("lit", "v.glsl", nullptr, "f.glsl", "#define F\n");
            done = true;
        });
        // Once the task is queued and nobody has run it, the worker must still wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (graphicsQueue().GetTaskCount() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(graphicsQueue().GetTaskCount(), 1u);
        EXPECT_FALSE(done);
        EXPECT_EQ(pumpUntil(done), 1);
        worker.join();
        ASSERT_TRUE(fromWorker);
        EXPECT_EQ(gl.compileThread, std::this_thread::get_id());
        EXPECT_EQ(shaders.createShader("lit", "v.glsl", nullptr, "f.glsl", "#define F\n"), fromWorker);

        // Registered programs and null codes are answered on the worker itself.
        done = false;
        boost::intrusive_ptr<IShader> again, none;
        std::thread second([&] {
            again = shaders.createShaderFromCodes("lit", nullptr, nullptr);
            none = shaders.createShaderFromCodes("other", shaders.getShaderCode("v.glsl"), nullptr);
            done = true;
        });
        EXPECT_EQ(pumpUntil(done), 0);
        second.join();
        EXPECT_EQ(again, fromWorker);
        EXPECT_FALSE(none);
    }
    core::SSharedString::poolHook(false);
    registry.EndThread();
}

} // namespace
