// Reads arbitrary bytes as a technique-maps file into a manager that holds
// renderers of one and of three techniques, which every successful load
// remaps; the maps are then looked up by name and unloaded.

#include "zanith/core/SSharedString.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/CNullDriver.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace zanith;

// Registers a renderer with one pass per technique. The passes have a null shader and a default
// render state, as only the technique names differ between renderers.
void addRenderer(video::CMaterialRendererManager& manager, video::IVideoDriver* driver, const char* name,
                 std::initializer_list<const char*> techniques)
{
    video::CMaterialRendererManager::SCreationContextHolder holder;
    manager.beginMaterialRenderer(holder, driver, name, true);
    // An empty holder means the manager did not start a renderer, so there is nothing to fill or
    // end.
    if (!holder)
        return;
    for (const char* technique : techniques) {
        holder->beginTechnique(technique, true);
        holder->addRenderPass(boost::intrusive_ptr<video::IShader>(), video::detail::renderpass::SRenderState());
        holder->endTechnique(false, 0);
    }
    manager.endMaterialRenderer(holder);
}

video::IVideoDriver* makeDriver()
{
    // The string pool is hooked before the driver and the named renderers are created.
    core::SSharedString::poolHook(true);
    video::IVideoDriver* driver = new video::CNullDriver(static_cast<IDevice*>(nullptr));
    // This reference is not given back, so the raw pointer stays valid while counted pointers to
    // the driver come and go.
    driver->grab();
    video::CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
    addRenderer(manager, driver, "SceneOpaque", {"HighEnd", "LowEnd", "Shadow"});
    addRenderer(manager, driver, "Scene", {"Shadow"});
    return driver;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    // Built on the first accepted input and then reused, so the renderers persist between inputs.
    static video::IVideoDriver* driver = makeDriver();
    video::CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
    const boost::intrusive_ptr<io::IReadFile> file(
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "TechniqueMaps.xml", false));
    if (manager.loadTechniqueMaps(file)) {
        for (std::uint32_t i = 0; i < manager.getTechniqueMapCount(); ++i)
            manager.getTechniqueMapID(manager.getTechniqueMapName(i), 0);
        manager.getTechniqueMapID("Base", 1);
        // Unloading leaves the shared manager without this input's maps before the next one
        // arrives.
        manager.unloadTechniqueMaps();
    }
    return 0;
}
