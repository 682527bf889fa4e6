/*
 * Loads one material on first use, shares it between shadow volume nodes through a use count, and
 * frees it when the count returns to zero. acquireMaterial builds a renderer from the effect
 * database, allocates the material, adjusts the stencil mask of its techniques, then looks up the
 * technique ids by name. Both acquireMaterial and releaseMaterial change the shared statics under
 * a single mutex. The ids mean something only after a load has succeeded.
 */
#include "zanith/scene/IShadowVolumeSceneNode.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CResFile.h"
#include "zanith/core/SSharedString.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zanith {
namespace scene {

boost::intrusive_ptr<video::CMaterial> IShadowVolumeSceneNode::Material;
// Counts successful acquires not yet released; a failed load leaves it unchanged.
std::uint32_t IShadowVolumeSceneNode::MaterialCount = 0;
std::uint8_t IShadowVolumeSceneNode::TechniqueZPass[2] = {0xFF, 0xFF};
std::uint8_t IShadowVolumeSceneNode::TechniqueZFail[2] = {0xFF, 0xFF};
std::uint8_t IShadowVolumeSceneNode::TechniqueDraw = 0xFF;

namespace {

// The mutex is allocated once and never deleted, so it stays usable even while other static
// objects are being destroyed at exit.
std::mutex& materialLock()
{
    static std::mutex* lock = new std::mutex();
    return *lock;
}

std::uint8_t techniqueOf(const video::CMaterialRenderer& renderer, const char* name)
{
    // Names the renderer has are interned already; nothing new is interned.
    const core::SSharedString interned = core::SSharedString::acquire(name, false);
    return interned ? renderer.getTechniqueID(interned) : video::CMaterialRenderer::InvalidTechnique;
}

} // namespace

IShadowVolumeSceneNode::IShadowVolumeSceneNode(std::int32_t id)
    : ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1))
{
}

void IShadowVolumeSceneNode::registerNode(ICullingDataConsumer& consumer) { consumer.process(this, 0); }

void IShadowVolumeSceneNode::acquireMaterial(video::IVideoDriver* driver)
{
    // Held through the whole load, so two first callers on different threads cannot both build the
    // material.
    std::lock_guard<std::mutex> lock(materialLock());
    if (Material) {
        ++MaterialCount;
        return;
    }
    static std::atomic<bool> reported{false};
    const char* const fileName = "ShadowVolume.bsdb";
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    {
        const collada::CColladaDatabase database(fileName);
        const res::SRecord effect = database.findEffect("ShadowVolume");
        if (database.getResFile() && effect && database.getFactory() && driver)
            renderer = database.getFactory()->createMaterialRenderer(database, driver, effect, "ShadowVolume",
                                                                     fileName, nullptr);
    }
    if (renderer)
        Material = video::CMaterial::allocate(renderer, nullptr, 0);
    // A null driver also ends here, so the code below may dereference it. Since Material stays
    // null, the next call tries the load again.
    if (!Material) {
        if (!reported.exchange(true))
            os::Printer::logf(3, "shadow volumes: no material from effect \"ShadowVolume\" of \"%s\"", fileName);
        return;
    }

    // The stencil reference mask follows the depth the driver has.
    const std::uint32_t bits = std::min<std::uint32_t>(driver->getLimits().StencilBits, 32);
    if (bits != 0 && bits != 8) {
        // With 4 stencil bits this gives (1 << 3) - 1 = 7, stored below as 0x0700. The cap at 32
        // keeps the shift at 31 or less, within the width of the type.
        const std::uint32_t mask = ((1u << (bits - 1)) - 1u) & 0xFFu;
        for (std::uint8_t t = 0; t < renderer->getTechniqueCount(); ++t) {
            const video::STechnique* technique = renderer->getTechnique(t);
            if (!technique || !technique->PassCount)
                continue;
            video::detail::renderpass::SRenderState states = technique->Passes[0].RenderStates;
            // Replaces bits 8 to 15 only; the other states of the first pass are written back as
            // they were.
            states.Word0 = (states.Word0 & ~0xFF00u) | (mask << 8);
            renderer->setRenderState(t, 0, states);
        }
    }

    TechniqueZPass[0] = techniqueOf(*renderer, "DepthPassFirstPass");
    TechniqueZPass[1] = techniqueOf(*renderer, "DepthPassSecondPass");
    TechniqueZFail[0] = techniqueOf(*renderer, "DepthFailFirstPass");
    TechniqueZFail[1] = techniqueOf(*renderer, "DepthFailSecondPass");
    TechniqueDraw = techniqueOf(*renderer, "DrawShadowZone");
    ++MaterialCount;
}

void IShadowVolumeSceneNode::releaseMaterial()
{
    boost::intrusive_ptr<video::CMaterial> released;
    {
        std::lock_guard<std::mutex> lock(materialLock());
        // Without this check a surplus release would wrap the unsigned count round to its maximum.
        if (MaterialCount == 0)
            return;
        if (--MaterialCount == 0)
            released.swap(Material);
    }
    // Dropped outside the lock: the material's release may reach its renderer's manager.
}

} // namespace scene
} // namespace zanith
