// Preallocating a modular node's module buffers on a worker thread hands each
// one-off draw to the main thread as a graphics task and waits for it; the
// main thread, waiting for the worker's task, keeps draining the graphics
// queue.

#include "ModularSkinnedMeshFixtures.h"

#include "zanith/TaskKinds.h"

#include "brum/Task.h"
#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace modulartest;

namespace {

struct SFunction
{
    std::function<void()> body;
    void operator()() const { body(); }
};

using ModularNodePreallocationThread = ModularFixture;

} // namespace

TEST_F(ModularNodePreallocationThread, WorkerDrawsThroughTheMainThread)
{
    ModularFile file({{"Head", "helm", {"helm", "cap"}}}, 0, {4});
    const boost::intrusive_ptr<video::CMaterial> helm = makeMaterial(makeRenderer(P | N | W | J, 0));
    const boost::intrusive_ptr<video::CMaterial> cap = makeMaterial(makeRenderer(P | UV | W | J, 0));
    for (const char* name : {"helm", "cap"}) {
        const std::string id = name;
        modules.makers[id] = [this, id, helm, cap](const collada::CColladaDatabase& db) {
            boost::intrusive_ptr<FakeModule> m(new FakeModule(db, id.c_str(), true));
            m->addBuffer(driver.get(), {id == "helm" ? helm : cap, 3, 3, skins[0].get()});
            return m;
        };
    }
    open(file);
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh();
    boost::intrusive_ptr<collada::CModularSkinnedMeshSceneNode> node(new collada::CModularSkinnedMeshSceneNode(
        mesh, res::SRecord(), 0, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1)));
    scene->getRootSceneNode()->addChild(node);

    std::size_t drawsWhenReturned = 0;
    brum::Task job(new brum::task_detail::TRunnable<SFunction>(SFunction{[&] {
        node->preallocateModuleBuffers();
        drawsWhenReturned = driver->draws.size();
    }}));
    brum::TaskManager& cpu = brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
    brum::TaskManager& graphics = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    cpu.PushTask(&job);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        while (!brum::TaskHandlerConsumeSingle::ExecuteOne(cpu) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ran = true;
    });
    std::size_t drawnHere = 0;
    while (job.GetState() != brum::Task::STATE_DONE && std::chrono::steady_clock::now() < deadline) {
        const std::size_t before = driver->draws.size();
        if (!brum::TaskHandlerConsumeSingle::ExecuteOne(graphics))
            std::this_thread::yield();
        drawnHere += driver->draws.size() - before;
    }
    worker.join();
    ASSERT_TRUE(ran);
    ASSERT_EQ(job.GetState(), brum::Task::STATE_DONE);
    // Both draws ran in graphics tasks executed by this (the main) thread,
    // before the worker's call returned.
    EXPECT_EQ(drawsWhenReturned, 2u);
    EXPECT_EQ(drawnHere, 2u);
    EXPECT_EQ(graphics.GetTaskCount(), 0u);
    EXPECT_TRUE(mesh->getPreallocatedBuffer(0, helm.get()));
    EXPECT_TRUE(mesh->getPreallocatedBuffer(0, cap.get()));
}
