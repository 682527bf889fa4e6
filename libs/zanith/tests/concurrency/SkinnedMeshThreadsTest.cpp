// Meshes of one on-demand skin built, prepared and destroyed on several
// threads at once: they share the skin's block through its use count and one
// blend-data buffer, made once under the shared-content lock.

#include "DatabaseMeshFixtures.h"
#include "SkinnedMeshFiles.h"

#include "zanith/CZanithFactory.h"
#include "zanith/collada/animation/CSkinnedMesh.h"
#include "zanith/collada/animation/CHardwareMatrixSkinTechnique.h"
#include "zanith/collada/animation/CSoftwareSkinTechnique.h"
#include "zanith/res/COnDemandBlock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zanith;
using namespace zanith::collada;

namespace {

// A technique that only builds the output buffer the interface makes.
template <class Base>
class OutputOnlyTechnique : public Base
{
public:
    using Base::Base;
    // Makes the output buffer from the skin record and stops there; the usage configuration is
    // ignored and the result is false on every call.
    bool prepare(detail::SBufferEntry& entry, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool,
                 const CColladaFactory::SSkinnedBufferConfig&, std::uint32_t) override
    {
        this->prepareOutputBuffer(source, entry, *this->getSkinRecord(), driver);
        return false;
    }
    // The answer depends only on the kind of technique: true for the software one and false for
    // the hardware one, whatever material technique is passed.
    bool supports(const video::STechnique*, std::int32_t) override { return this->isSoftware(); }
    std::uint32_t process(std::uint32_t, std::uint32_t, video::IVideoDriver*, detail::SBufferEntry&,
                          scene::CMeshBuffer*) override
    {
        // A constant result; no vertices are skinned, so the test exercises sharing and not the
        // skinning itself.
        return 16;
    }
};

// Both creation hooks return the reduced techniques, so a mesh built through this factory gets one
// whichever kind it asks for.
struct OutputOnlyFactory : CZanithFactory
{
    detail::CSoftwareSkinTechnique* createSoftwareSkinTechnique(const SSkinRecord* skin,
                                                                detail::SSkinState* state) override
    {
        return new OutputOnlyTechnique<detail::CSoftwareSkinTechnique>(skin, state);
    }
    detail::CHardwareMatrixSkinTechnique* createHardwareMatrixSkinTechnique(const SSkinRecord* skin,
                                                                            detail::SSkinState* state) override
    {
        return new OutputOnlyTechnique<detail::CHardwareMatrixSkinTechnique>(skin, state);
    }
};

struct SkinnedMeshThreads : meshtest::DatabaseMeshFixture
{
    // Runs before the members are destroyed, so Instance does not refer to engineFactory when that
    // goes away.
    ~SkinnedMeshThreads() override { CZanithFactory::Instance = savedFactory; }
    // Declared ahead of engineFactory, so it captures Instance before that member is constructed.
    CZanithFactory* savedFactory = CZanithFactory::Instance;
    OutputOnlyFactory engineFactory;
};

} // namespace

// Four threads each build and prepare a mesh from the same controller, then the test thread
// compares what they share, and a second set of threads destroys the meshes. The joins between
// these phases make the plain vectors readable without a lock.
TEST_F(SkinnedMeshThreads, MeshesOfOneSkinShareItsBlockAndBlendData)
{
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildOnDemandSkinDatabase().builder);
    constexpr std::uint32_t Threads = 4;
    // Created up front on the test thread, two per mesh: thread t takes 2t and 2t + 1, so thread 3
    // uses entries 6 and 7 of the 8. This relies on a mesh having at most two buffers.
    std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
    for (std::uint32_t i = 0; i < 2 * Threads; ++i)
        materials.push_back(makeMaterial("m"));
    const res::SRecord controller = db.findController("skin");

    // Sized before the threads start; each thread writes just its own element, so no lock is
    // needed.
    std::vector<boost::intrusive_ptr<CSkinnedMesh>> meshes(Threads);
    std::vector<const video::IBuffer*> blends(Threads, nullptr);
    std::vector<std::thread> threads;
    for (std::uint32_t t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            boost::intrusive_ptr<CSkinnedMesh> mesh(new CSkinnedMesh(db, driver.get(), controller, nullptr, true));
            for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
                mesh->setMaterial(i, materials[2 * t + i], nullptr);
            mesh->setBufferUsage(driver.get(), false, CColladaFactory::SSkinnedBufferConfig(), nullptr);
            // Without an output or its streams the blends entry stays null, which the checks after
            // the join turn into a failure.
            const boost::intrusive_ptr<scene::CMeshBuffer> output = mesh->getMeshBuffer(1);
            if (output && output->VertexStreams) {
                const video::CVertexStreams& streams = *output->VertexStreams;
                blends[t] = streams.streams[streams.findStream(video::EVA_SKIN_INDICES)].buffer.get();
            }
            // Keeps the mesh alive past its thread. The local reference ends with the thread,
            // leaving this one as the holder.
            meshes[t] = mesh;
        });
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();

    // Holding the block here lets its counters be queried after the meshes are gone.
    const boost::intrusive_ptr<res::COnDemandBlock> block = meshes[0]->getSkinBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getUseCount(), static_cast<std::int32_t>(Threads));
    // Four users but a single load: the later meshes found the block already loaded.
    EXPECT_EQ(block->getLoadCount(), 1u);
    ASSERT_NE(blends[0], nullptr);
    for (std::uint32_t t = 0; t < Threads; ++t) {
        EXPECT_EQ(meshes[t]->getSkinBlock(), block);
        EXPECT_EQ(blends[t], blends[0]);
    }

    // Each reset drops the last reference to a mesh, so its destructor runs on that thread,
    // alongside the others.
    for (std::uint32_t t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] { meshes[t].reset(); });
    for (std::thread& thread : threads)
        thread.join();
    // The use count is separate from the reference count: the data is unloaded although this test
    // still holds the block object.
    EXPECT_EQ(block->getUseCount(), 0);
    EXPECT_FALSE(block->isLoaded());
}
