// Database meshes, skinned meshes, morphing meshes and command nodes built
// from raw scene-database bytes: the file is written to a data folder and
// opened by name, so that geometry, skins and morph data kept in the on-demand
// tail are read back from it; each mesh is cloned and every buffer's vertices
// are read through the node's box; each skinned mesh is set up, bound to a root
// and taken through a frame with skinning on and off; morph controllers give
// morphing meshes whose buffers are blended both ways; the scene is built
// with the driver, so level-of-detail instances give LOD mesh nodes over
// real meshes.

#include "DatabaseFuzzEnvironment.h"
#include "MaterialBuilders.h"
#include "TempFolder.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CLODMeshSceneNode.h"
#include "zanith/collada/CMeshSceneNode.h"
#include "zanith/collada/CMorphingMesh.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/shader/CNullShaderManager.h"

#include <algorithm>

using namespace zanith;
using namespace zanith::collada;

namespace {

using SEnvironment = test::DatabaseFuzzEnvironment;

// One frame of a skinned mesh, switched off and on again.
void exerciseSkin(SEnvironment& environment, const CColladaDatabase& db, const res::SRecord& controller)
{
    video::IVideoDriver* driver = environment.driver.get();
    boost::intrusive_ptr<CRootSceneNode> root(new CRootSceneNode(db));
    CColladaFactory::MeshPtr mesh = environment.factory.createSkinnedMesh(db, driver, controller, root.get());
    auto* skin = dynamic_cast<ISkinnedMesh*>(mesh.get());
    if (!skin)
        return;
    const std::uint32_t buffers = std::min<std::uint32_t>(skin->getMeshBufferCount(), 64);
    for (std::uint32_t i = 0; i < buffers; ++i)
        skin->setMaterial(i, video::CMaterial::allocate(environment.renderer, "m", 0), nullptr);
    skin->setBufferUsage(driver, true, CColladaFactory::SSkinnedBufferConfig(), nullptr);
    skin->bindRoot(root.get());
    CColladaFactory::NodePtr node = environment.factory.createSkinnedMeshSceneNode(db, mesh);
    for (bool enabled : {true, false, true}) {
        skin->setSkinningEnabled(enabled);
        skin->onAnimate(0);
        skin->onRegisterSceneNode(0);
        for (std::uint32_t i = 0; i < buffers; ++i) {
            skin->onPrepareBuffer(0, driver, i);
            const std::uint32_t answer = skin->onPrepareBuffer(1, driver, i);
            if (answer & IMesh::EPA_WRITTEN)
                skin->onBufferDrawn(driver, i);
        }
        skin->getBoundingBox();
        if (node) {
            node->setFlagBits(scene::ESNF_BOX_DIRTY);
            node->getTransformedBoundingBox(0);
        }
    }
    skin->isSoftwareSkinned();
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
            const boost::intrusive_ptr<CRootSceneNode> root = environment.factory.createRootSceneNode(db);
            for (std::uint32_t i = 0; i < 4 && root; ++i) {
                const res::SRecord controller = db.getController(i);
                if (!controller)
                    break;
                if (controller.u32(0) != 1)
                    continue;
                const auto morph = boost::dynamic_pointer_cast<CMorphingMesh>(
                    db.createController(environment.driver.get(), controller, root.get()));
                if (!morph)
                    continue;
                for (const bool perDraw : {false, true}) {
                    morph->setBufferUsage(environment.driver.get(), perDraw, {}, nullptr);
                    for (std::uint32_t b = 0; b < morph->getMeshBufferCount() && b < 8; ++b) {
                        morph->blendBuffer(b);
                        if (morph->onPrepareBuffer(1, environment.driver.get(), b) & 4)
                            morph->onBufferDrawn(environment.driver.get(), b);
                    }
                }
            }
            // The scene, with level-of-detail mesh nodes over real meshes.
            if (const boost::intrusive_ptr<CRootSceneNode> built = db.constructScene(environment.driver.get(), 0)) {
                std::vector<scene::ISceneNode::Ptr> lods;
                built->getSceneNodesFromType(ESNT_DAE_LOD_MESH, lods);
                for (const scene::ISceneNode::Ptr& node : lods) {
                    node->onAnimate(0);
                    node->getBoundingBox(0);
                    node->render(0x01000001u);
                }
            }
            for (std::uint32_t i = 0; i < 4; ++i) {
                const res::SRecord controller = db.getController(i);
                if (!controller)
                    break;
                exerciseSkin(environment, db, controller);
            }
            for (std::uint32_t i = 0; i < 4; ++i) {
                const res::SRecord command = db.getCommandNode(i);
                if (!command)
                    break;
                environment.factory.createCommandSceneNode(db, environment.driver.get(), command);
            }
        }
    }
    environment.manager->unloadAll();
    // Pool buffers go now, not after the buffer registry at exit.
    environment.driver->releaseDriverResources();
    return 0;
}
