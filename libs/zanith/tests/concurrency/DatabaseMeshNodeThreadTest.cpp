// A database mesh node asked to draw on a worker thread hands the draw to the
// main thread as a graphics task and waits for it; the main thread, waiting
// for the worker's task, keeps draining the graphics queue.

#include "DatabaseMeshFixtures.h"

#include "WorkerTask.h"
#include "zanith/res/COnDemandBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace zanith;

namespace {

using DatabaseMeshNodeThread = meshtest::DatabaseMeshFixture;

} // namespace

TEST_F(DatabaseMeshNodeThread, WorkerDrawsThroughTheMainThread)
{
    boost::intrusive_ptr<meshtest::ScriptedMesh> mesh = makeScriptedMesh(1);
    mesh->drawAnswers = {4};
    boost::intrusive_ptr<collada::CMeshSceneNode> node = addNode(mesh);

    std::size_t drawsWhenReturned = 0;
    std::vector<std::string> callsWhenReturned;
    ASSERT_TRUE(threadtest::runOnWorkerDrainingGraphics([&] {
        node->render(1);
        drawsWhenReturned = driver->draws.size();
        callsWhenReturned = mesh->calls;
    }));

    // The draw had happened, on the main thread, when render returned.
    EXPECT_EQ(drawsWhenReturned, 1u);
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].material, mesh->materials[0].get());
    const std::vector<std::string> expected = {"transform", "prepare 1 0", "drawn 0"};
    EXPECT_EQ(callsWhenReturned, expected);
    EXPECT_EQ(brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance.GetTaskCount(), 0u);
}

// Two workers drawing two nodes at once: every draw carries its own node's
// world transformation, which is set in the same graphics task as the draw.
TEST_F(DatabaseMeshNodeThread, WorkersDrawWithTheirOwnNodesTransformation)
{
    boost::intrusive_ptr<collada::CMeshSceneNode> nodes[2];
    video::CMaterial* materials[2];
    const float x[2] = {100.f, -100.f};
    for (int n = 0; n < 2; ++n) {
        boost::intrusive_ptr<meshtest::ScriptedMesh> mesh = makeScriptedMesh(1);
        materials[n] = mesh->materials[0].get();
        nodes[n] = addNode(mesh);
        nodes[n]->setPosition(core::vector3df(x[n], 0, 0));
        nodes[n]->updateAbsolutePosition();
    }

    constexpr int DrawsEach = 300;
    std::atomic<int> running{2};
    std::thread workers[2];
    for (int n = 0; n < 2; ++n)
        workers[n] = std::thread([&, n] {
            for (int i = 0; i < DrawsEach; ++i)
                nodes[n]->render(1);
            --running;
        });
    while (running.load() > 0) {
        if (!threadtest::runOneGraphicsTask())
            std::this_thread::yield();
    }
    for (std::thread& worker : workers)
        worker.join();

    ASSERT_EQ(driver->draws.size(), 2u * DrawsEach);
    int wrong = 0;
    for (const videotest::DrawRecordingDriver::SDraw& draw : driver->draws) {
        const int n = draw.material == materials[0] ? 0 : 1;
        if (draw.world.getTranslation().X != x[n])
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

// A graphics manager that runs tasks in the caller draws on the worker at once.
TEST_F(DatabaseMeshNodeThread, RunInPlaceDrawsOnTheCaller)
{
    boost::intrusive_ptr<meshtest::ScriptedMesh> mesh = makeScriptedMesh(1);
    boost::intrusive_ptr<collada::CMeshSceneNode> node = addNode(mesh);
    brum::TaskManager& graphics = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    graphics.m_RunInPlace = 1;
    std::thread([&] { node->render(1); }).join();
    graphics.m_RunInPlace = 0;
    EXPECT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(graphics.GetTaskCount(), 0u);
}

// Meshes of one on-demand geometry built on two loading threads at once read
// the block once and share it.
TEST_F(DatabaseMeshNodeThread, ConcurrentBuildersLoadTheBlockOnce)
{
    const meshtest::SOnDemandDatabase file = meshtest::buildOnDemandDatabase();
    const collada::CColladaDatabase db = openDatabase("threads.bsdb", file.builder);
    const res::SRecord geometry = db.findGeometry("geo");
    for (int round = 0; round < 20; ++round) {
        boost::intrusive_ptr<collada::CMesh> meshes[2];
        std::atomic<int> ready{0};
        std::thread builders[2];
        for (int t = 0; t < 2; ++t)
            builders[t] = std::thread([&, t] {
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                meshes[t] = meshOf(factory.createMesh(db, driver.get(), geometry));
            });
        for (std::thread& builder : builders)
            builder.join();
        ASSERT_TRUE(meshes[0] && meshes[1]);
        ASSERT_EQ(meshes[0]->getSharedBlock(), meshes[1]->getSharedBlock());
        const res::COnDemandBlock& block = *meshes[0]->getSharedBlock();
        EXPECT_EQ(block.getUseCount(), 2);
        EXPECT_EQ(block.getLoadCount(), static_cast<std::uint32_t>(round + 1));
        EXPECT_EQ(meshes[0]->getMeshBuffer(1), meshes[1]->getMeshBuffer(1));
    }
}
