// Database meshes and command nodes built from raw scene-database bytes: the
// file is written to a data folder and opened by name, so that geometry kept
// in the on-demand tail is read back from it; each mesh is cloned and every
// buffer's vertices are read through the node's box. Skins of the image are
// skinned on the processor over their source geometry's buffers.

#include "FileSystemDriver.h"
#include "TempFolder.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CMeshSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/SSkinRecord.h"
#include "zanith/collada/detail/CSoftwareSkinTechnique.h"
#include "zanith/os/Timer.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IMesh.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/CNullShaderManager.h"

using namespace zanith;
using namespace zanith::collada;

namespace {

struct SEnvironment
{
    SEnvironment() { frameworkFs.SetDataPath(folder.path("").c_str()); }
    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    boost::intrusive_ptr<videotest::FileSystemDriver> driver{
        new videotest::FileSystemDriver(fileSystem.get(), new video::CNullShaderManager())};
    CColladaFactory factory;
};

// Each buffer of the skin's source geometry skinned once into a pool buffer.
void skinBuffers(const CColladaDatabase& db, SEnvironment& environment, const SSkinRecord& skin)
{
    const char* source = skin.getSourceGeometryId();
    const res::SRecord geometry = source ? db.findGeometry(source) : res::SRecord();
    if (!geometry)
        return;
    const boost::intrusive_ptr<scene::IMesh> mesh = db.createMesh(environment.driver.get(), geometry);
    if (!mesh)
        return;
    detail::SSkinState state;
    state.Slots = &db.getResFile()->getRuntimeSlots();
    state.Flags = detail::SSkinState::ESF_BIND_JOINTS;
    detail::CSoftwareSkinTechnique technique(&skin, &state);
    std::uint32_t firstInfluence = 0;
    for (std::uint32_t b = 0; b < mesh->getMeshBufferCount() && b < 4; ++b) {
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(b);
        if (!buffer)
            continue;
        detail::SBufferEntry entry;
        entry.FirstInfluenceVertex = firstInfluence;
        firstInfluence += buffer->PrimitiveStream.VertexEnd;
        technique.prepare(entry, buffer.get(), environment.driver.get(), true, CColladaFactory::SSkinnedBufferConfig(),
                          0);
        ++os::Timer::TickCount;
        technique.process(1, b, environment.driver.get(), entry, buffer.get());
        if (entry.OutputBuffer && entry.OutputBuffer->VertexStreams)
            environment.driver->releaseStreamBuffer(0, *entry.OutputBuffer->VertexStreams, 0xFFFFFFFFu, nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SEnvironment environment;
    if (size > 0x100000)
        return 0;
    environment.folder.write("fuzz.bsdb", std::string(reinterpret_cast<const char*>(data), size));
    {
        const CColladaDatabase db("fuzz.bsdb");
        if (db.getResFile()) {
            for (std::uint32_t i = 0; i < 4; ++i) {
                const res::SRecord geometry = db.getGeometry(i);
                if (!geometry)
                    break;
                CColladaFactory::MeshPtr mesh = environment.factory.createMesh(db, environment.driver.get(), geometry);
                const CColladaFactory::MeshPtr copy = mesh ? mesh->clone() : nullptr;
                CColladaFactory::NodePtr node = environment.factory.createMeshSceneNode(db, mesh);
                mesh.reset();
                if (node) {
                    node->setFlagBits(scene::ESNF_BOX_FROM_VERTICES | scene::ESNF_BOX_DIRTY);
                    node->getTransformedBoundingBox(0);
                }
            }
            for (std::uint32_t i = 0; i < 4; ++i) {
                const res::SRecord command = db.getCommandNode(i);
                if (!command)
                    break;
                environment.factory.createCommandSceneNode(db, environment.driver.get(), command);
            }
            for (std::uint32_t i = 0; i < 4 && db.getRoot().i32(0x80) <= 0; ++i) {
                const res::SRecord controller = db.getController(i);
                if (!controller)
                    break;
                const SSkinRecord skin(controller.relative(8, SSkinRecord::Size));
                if (skin && skin.check())
                    skinBuffers(db, environment, skin);
            }
        }
    }
    environment.manager->unloadAll();
    // Pool buffers go now, not after the buffer registry at exit.
    environment.driver->releaseDriverResources();
    return 0;
}
