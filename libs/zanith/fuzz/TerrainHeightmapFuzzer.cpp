// Heightmaps come from content: arbitrary bytes are decoded as an image and
// built into a terrain (grid, smoothing, normals, patches), which then picks
// its levels for a camera, rebuilds its indices, draws, and answers height
// and patch queries. The last byte also chooses the smoothing, the vertex
// layout, the patch size and hand-set patch levels.

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CTerrainSceneNode.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/texture/CTextureManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace zanith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    static boost::intrusive_ptr<scene::CSceneManager> sceneManager = [] {
        boost::intrusive_ptr<scene::CSceneManager> s(new scene::CSceneManager(driver, nullptr, nullptr));
        boost::intrusive_ptr<scene::CCameraSceneNode> camera(
            new scene::CCameraSceneNode(-1, core::vector3df(-5, 40, -5), core::vector3df(60, 0, 60), false));
        s->getRootSceneNode()->addChild(camera);
        s->setActiveCamera(camera);
        camera->refreshAbsolutePosition(false);
        camera->updateViewAndFrustum();
        return s;
    }();
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::uint8_t options = data[size - 1];
    const boost::intrusive_ptr<io::IReadFile> file =
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "heightmap", false);

    // Wide maps are valid but slow to build: the grid is width² vertices.
    const boost::intrusive_ptr<video::CImage> image = driver->getTextureManager()->createImageFromFile(file);
    if (image && image->getWidth() > 300)
        return 0;
    file->seek(0, false);

    const std::uint32_t mask = (options & 4) ? 0x30006u : 4u;
    const std::int32_t patchSize = (options & 8) ? 5 : 17;
    boost::intrusive_ptr<scene::CTerrainSceneNode> terrain(
        new scene::CTerrainSceneNode(nullptr, -1, mask, 17, patchSize, core::vector3df(0, 0, 0), core::quaternion(),
                                     core::vector3df(1, 1, 1)));
    sceneManager->getRootSceneNode()->addChild(terrain);
    if (terrain->loadHeightMap(file, video::SColor(0xFFFFFFFF), options & 3)) {
        terrain->onRegisterSceneNode(0);
        terrain->render(1);
        for (float x : {-1.0f, 0.5f, 3.25f, 100.0f})
            terrain->getHeight(x, x * 0.5f);
        std::vector<std::uint32_t> indices;
        terrain->getPatchIndices(indices, 0, 0, -1);
        terrain->getPatchIndices(indices, 0, 0, 1);
        // Hand-set levels, up to far above what a step can be.
        if (options & 16) {
            terrain->setPatchLODs(static_cast<std::int32_t>(options >> 5) * 9 - 1);
            terrain->setPatchLOD(0, 0, 0);
            terrain->getPatchIndices(indices, 0, 0, -1);
            // The camera has not moved: the hand-set levels are drawn.
            terrain->onRegisterSceneNode(0);
            terrain->setRotation(core::quaternion(0.0f, 0.6f, 0.0f, 0.8f));
            terrain->onRegisterSceneNode(0);
        }
        terrain->setTextureScales(3.0f, 0.0f);
    }
    terrain->remove();
    return 0;
}
