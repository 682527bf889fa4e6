#include "QuietApp.h"
#include "FakeGLSL.h"
#include "FileSystemDriver.h"
#include "TempFolder.h"

#include "zanith/TaskKinds.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/shader/IShader.h"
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
#include <memory>
#include <chrono>
#include <thread>

using namespace zanith;
using namespace zanith::video;

namespace {

class ShaderDriver : public videotest::FileSystemDriver
{
public:
    explicit ShaderDriver(io::IFileSystem* fileSystem) : FileSystemDriver(fileSystem, new CGLSLShaderManager()) {}
};

brum::TaskManager& graphicsQueue() { return brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance; }

// Pumps graphics tasks on the main thread one at a time until done is set (or
// a generous deadline passes); answers how many tasks ran. A time-slice
// handler's Consume answers whether its slice ran out, not whether a task ran,
// so it cannot count them: a fast build runs the task well within the slice.
int pumpUntil(const std::atomic<bool>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int ran = 0;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (brum::TaskHandlerConsumeSingle::ExecuteOne(graphicsQueue()))
            ++ran;
        else
            std::this_thread::yield();
    }
    return ran;
}

// The framework's main thread with an application, a driver with a GLSL
// shader manager over a temporary data folder, and a GL that records.
class GLSLShaderManagerThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.StartThread();
        core::SSharedString::poolHook(true);
        app.reset(new test::QuietApp(&events, &input));
        folder.reset(new test::TempFolder());
        folder->write("v.glsl", "void main() {}\n");
        folder->write("f.glsl", "void main() {}\n");
        folder->write("glsl.config", "#define H^");
        fileSystem = new io::CBrumFileSystem(&frameworkFs);
        std::string root = folder->path("");
        root.pop_back();
        fileSystem->addFolderFileArchive(root.c_str(), false, false);
        driver = new ShaderDriver(fileSystem.get());
    }
    void TearDown() override
    {
        driver.reset();
        fileSystem.reset();
        folder.reset();
        app.reset();
        core::SSharedString::poolHook(false);
        registry.EndThread();
    }
    CGLSLShaderManager& shaders() { return *static_cast<CGLSLShaderManager*>(driver->getShaderManager()); }

    brum::ThreadRegistry registry;
    brum::EventManager events;
    brum::InputManager input;
    std::unique_ptr<test::QuietApp> app;
    std::unique_ptr<test::TempFolder> folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem;
    boost::intrusive_ptr<ShaderDriver> driver;
    test::FakeGLSL gl;
};

// A worker asks for a program: the compile and link run on the main thread,
// the worker returns only after the main thread has run its task, and it gets
// what a call on the main thread gets. A request that needs no GL makes no task.
TEST_F(GLSLShaderManagerThreads, WorkerRequestsRunOnTheMainThread)
{
    ASSERT_TRUE(brum::IsMainThread());
    CGLSLShaderManager& shaders = this->shaders();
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
        none = shaders.createShaderFromCodes("other", shaders.getShaderCode("v.glsl#define H\n"), nullptr);
        done = true;
    });
    EXPECT_EQ(pumpUntil(done), 0);
    second.join();
    EXPECT_EQ(again, fromWorker);
    EXPECT_FALSE(none);
}

// Two workers whose first requests both load "glsl.config" on their own
// threads while the main thread compiles: every code gets the header.
TEST_F(GLSLShaderManagerThreads, FirstRequestsLoadTheHeaderOnce)
{
    CGLSLShaderManager& shaders = this->shaders();
    std::atomic<int> finished{0};
    std::atomic<bool> done{false};
    boost::intrusive_ptr<IShaderCode> codes[2];
    std::thread workers[2];
    for (int i = 0; i < 2; ++i)
        workers[i] = std::thread([&, i] {
            codes[i] = shaders.createShaderCode(i ? "f.glsl" : "v.glsl", i ? 19 : 6, "#define W\n");
            if (++finished == 2)
                done = true;
        });
    pumpUntil(done);
    for (std::thread& worker : workers)
        worker.join();
    ASSERT_TRUE(codes[0] && codes[1]);
    EXPECT_STREQ(codes[0]->getName(), "v.glsl#define W\n#define H\n");
    EXPECT_STREQ(codes[1]->getName(), "f.glsl#define W\n#define H\n");
    EXPECT_EQ(gl.lastSources[4], "#define H\n");
}

} // namespace
