/*
 * Turns the shadow requests of one frame into a single draw of flat, textured squares.
 * AddObjectShadow works out floor height, size and fade for an object and hands them to AddBlob,
 * which fills a fixed queue. When the pass calls render, WriteVertices expands the queue into a
 * mapped vertex buffer and resets it, so blobs must be queued before that draw. The material and
 * the buffer are made once in the constructor; if either is null, the queue still empties but
 * nothing is drawn.
 */
#include "graphics/ShadowManager.h"

#include <algorithm>
#include <cfloat>

#include "graphics/ColouredQuadStreams.h"
#include "level/SceneEntity.h"
#include "level/SceneObject.h"
#include "render/SetupSceneNode.h"
#include "resources/AKLogger.h"
#include "zanith/IDevice.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::core::vector3df;

using Vertex = ColouredQuadVertex;
// WriteVertices computes its mapped byte count from k_vertexSize but steps through the buffer by
// Vertex, so the two sizes must agree.
static_assert(sizeof(Vertex) == ShadowManager::k_vertexSize);

// Blobs sit just above the floor; full up to 20 units of height, gone at 120.
constexpr float k_floorLift = 3.0f;
constexpr float k_fadeStart = 20.0f;
constexpr float k_fadePerUnit = 0.01f;

// Corner offsets (in half sizes along x and z) and texture coordinates of the
// six vertices of a blob's two triangles.
constexpr float k_corner[ShadowManager::k_verticesPerBlob][2] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, 1}};
// Entry k belongs to entry k of k_corner: an offset of -1 maps to 0 and 1 maps to 1, so the image
// covers the square exactly once. Reorder both tables together.
constexpr float k_uv[ShadowManager::k_verticesPerBlob][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 1}};

zanith::video::IVideoDriver* DriverOf(zanith::IDevice* device)
{
    return device ? device->getVideoDriver() : nullptr;
}

} // namespace

// Construction succeeds without a driver: the material and the streams then stay null, which
// render tests before it draws.
ShadowManager::ShadowManager(zanith::IDevice* device)
    : ISceneNode(-1, vector3df(0, 0, 0), zanith::core::quaternion(0, 0, 0, 1), vector3df(1, 1, 1)), m_device(device)
{
    setName("ShadowManager");
    SetupSceneNode(this);
    SceneObject::SetGameData(this, k_gameDataBit, true);
    CreateBlobMaterial();
    CreateBlobStreams();
}

// Defined here because the header only forward-declares the stream and material types, and
// releasing the intrusive pointers needs them complete.
ShadowManager::~ShadowManager() = default;

void ShadowManager::CreateBlobMaterial()
{
    zanith::video::IVideoDriver* driver = DriverOf(m_device);
    if (!driver) {
        AKLogger::LogGeneral("ERROR: ShadowManager has no video driver: blob shadows are not drawn\n");
        return;
    }
    zanith::video::CTextureManager* textures = driver->getTextureManager();
    const boost::intrusive_ptr<zanith::video::ITexture> texture =
        textures ? textures->getTexture("shadow_tga") : nullptr;
    zanith::collada::CColladaDatabase database("ShadowBlob.bsdb");
    m_material = database.createMaterial(driver, "ShadowBlob-fx", nullptr);
    if (!m_material || !m_material->getMaterialRenderer())
        return;
    const std::uint16_t sampler = m_material->getMaterialRenderer()->getParameterID("DiffuseSampler");
    // A missing texture or sampler skips only this assignment; the material is kept and render
    // still draws with it.
    if (texture && sampler != zanith::video::CMaterialRenderer::InvalidParameter)
        m_material->setParameter(sampler, 0, texture);
}

void ShadowManager::CreateBlobStreams()
{
    zanith::video::IVideoDriver* driver = DriverOf(m_device);
    if (!driver)
        return;
    // Sized once for a full queue, 8 blobs of 6 vertices or 48 vertices, so the buffer never has
    // to grow while drawing.
    m_streams = CreateColouredQuadStreams(driver, k_maxBlobs * k_verticesPerBlob);
    if (!m_streams)
        AKLogger::LogGeneral("ERROR: ShadowManager: the driver made no vertex buffer: blob shadows are not drawn\n");
}

void ShadowManager::AddBlob(float x, float y, float z, float size, float alpha)
{
    // Written as a negated comparison so that a NaN alpha is dropped too.
    if (m_blobCount >= k_maxBlobs || !(alpha > 0.0f))
        return;
    m_blobs[m_blobCount++] = {x, y, z, size, alpha};
}

void ShadowManager::AddObjectShadow(SceneEntity* object, float alpha)
{
    float floor = 0.0f;
    // The cheap tests come first, so a full queue or an invisible shadow skips the floor query.
    if (!object || m_blobCount >= k_maxBlobs || !(alpha > 0.0f) || !object->GetShadowFloor(floor))
        return;
    const vector3df& p = object->GetEntityPosition();

    // Starts inside out, so that the first point merged into it would set both edges.
    zanith::core::aabbox3df box(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
    object->GetBoundingBox(box, false);
    float size = ((box.MaxEdge.X - box.MinEdge.X) + (box.MaxEdge.Y - box.MinEdge.Y)) / 2.0f;
    // The height is taken from the bottom of the box, not from the object's position. A bottom 70
    // units above the floor gives (70 - 20) * 0.01 = 0.5, hence a fade of 0.5.
    const float fade = 1.0f - std::clamp(((box.MinEdge.Y - k_fadeStart) - floor) * k_fadePerUnit, 0.0f, 1.0f);

    // The fade is not passed to AddBlob; ShadeBlob is the only place it goes.
    object->ShadeBlob(fade, alpha, size);
    // The blob follows the object in x and z but takes its height from the floor: a floor at 10
    // puts the square at 13.
    AddBlob(p.X, floor + k_floorLift, p.Z, size, alpha);
}

bool ShadowManager::onRegisterSceneNode(std::uint32_t part)
{
    if (zanith::scene::CSceneManager* scene = getSceneManager())
        scene->getNodeRegisterer()->registerNodeForRendering(this, part, nullptr, 0, k_renderPass, nullptr,
                                                             k_renderLayer);
    return true;
}

void ShadowManager::WriteVertices()
{
    // The queue is emptied before the early returns below, so blobs that cannot be written are
    // dropped instead of blocking the next frame's. The zero vertex count tells render to skip the
    // draw.
    const std::int32_t count = m_blobCount;
    m_blobCount = 0;
    m_vertexCount = 0;
    zanith::video::IBuffer* buffer = m_streams ? m_streams->streams[0].buffer.get() : nullptr;
    if (!buffer)
        return;
    // Maps only the part in use: 3 blobs take 3 * 6 * 24 = 432 bytes.
    auto* v = static_cast<Vertex*>(
        buffer->map(zanith::video::EBU_WRITE, 0, static_cast<std::uint32_t>(count) * k_verticesPerBlob * k_vertexSize));
    if (!v)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        const Blob& b = m_blobs[i];
        const float h = b.size / 2.0f;
        // Truncated, then held to a byte (an alpha above 1 is full).
        const float scaled = std::clamp(b.alpha * 255.0f, 0.0f, 255.0f);
        const auto a = static_cast<std::uint8_t>(static_cast<std::int32_t>(scaled));
        for (std::uint32_t k = 0; k < k_verticesPerBlob; ++k) {
            Vertex& out = v[static_cast<std::uint32_t>(i) * k_verticesPerBlob + k];
            // The stored size is the full side, so a blob of size 50 at x 100 spans 75 to 125.
            out.position[0] = b.x + k_corner[k][0] * h;
            out.position[1] = b.y;
            out.position[2] = b.z + k_corner[k][1] * h;
            out.uv[0] = k_uv[k][0];
            out.uv[1] = k_uv[k][1];
            out.colour[0] = out.colour[1] = out.colour[2] = 255;
            out.colour[3] = a;
        }
    }
    buffer->unmap();
    m_vertexCount = count * static_cast<std::int32_t>(k_verticesPerBlob);
}

void ShadowManager::render(std::uint32_t)
{
    if (m_blobCount == 0)
        return;
    zanith::video::IVideoDriver* driver = DriverOf(m_device);
    // Runs before the checks below because it also empties the queue, which must happen even when
    // nothing can be drawn.
    WriteVertices();
    if (!driver || !m_streams || !m_material || m_vertexCount == 0)
        return;
    driver->setMaterial(m_material, nullptr);
    // The vertices already hold world positions, so no node transform may be applied to them.
    driver->setTransform(zanith::video::ETS_WORLD, zanith::core::CMatrix4());
    zanith::video::CPrimitiveStream list;
    list.IndexType = zanith::video::EIT_NONE;
    list.PrimitiveType = zanith::video::EPT_TRIANGLES;
    // Without indices this is the plain vertex count, 18 for 3 blobs; the corners shared by a
    // blob's two triangles are stored twice.
    list.IndexCount = static_cast<std::uint32_t>(m_vertexCount);
    list.VertexStart = 0;
    list.VertexEnd = static_cast<std::uint32_t>(m_vertexCount);
    driver->drawPrimitives(*m_streams, list);
}

const zanith::core::aabbox3df& ShadowManager::getBoundingBox(std::uint32_t) const
{
    // The box does not enclose the blobs, so it cannot serve to cull them. It is static because
    // the caller receives a reference.
    static const zanith::core::aabbox3df empty(0, 0, 0, 0, 0, 0);
    return empty;
}

void ShadowManager::registerNode(zanith::scene::ICullingDataConsumer& consumer)
{
    consumer.process(this, 0);
}
