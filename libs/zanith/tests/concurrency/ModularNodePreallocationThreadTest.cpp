// Preallocating a modular node's module buffers on a worker thread hands each
// one-off draw to the main thread as a graphics task and waits for it; the
// main thread, waiting for the worker's task, keeps draining the graphics
// queue.

#include "ModularSkinnedMeshFixtures.h"

#include "WorkerTask.h"

#include <gtest/gtest.h>

using namespace modulartest;

namespace {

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
    std::size_t drawnHere = 0;
    const bool ran = threadtest::runOnWorkerDrainingGraphics(
        [&] {
            node->preallocateModuleBuffers();
            drawsWhenReturned = driver->draws.size();
        },
        [&] {
            const std::size_t before = driver->draws.size();
            const bool one = threadtest::runOneGraphicsTask();
            drawnHere += driver->draws.size() - before;
            return one;
        });
    ASSERT_TRUE(ran);
    // Both draws ran in graphics tasks executed by this (the main) thread,
    // before the worker's call returned.
    EXPECT_EQ(drawsWhenReturned, 2u);
    EXPECT_EQ(drawnHere, 2u);
    EXPECT_EQ(brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance.GetTaskCount(), 0u);
    EXPECT_TRUE(mesh->getPreallocatedBuffer(0, helm.get()));
    EXPECT_TRUE(mesh->getPreallocatedBuffer(0, cap.get()));
}
