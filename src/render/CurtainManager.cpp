/*
 * Draws coloured quads, queued anew for each frame, through a single scene node. Added quads wait
 * in a fixed number of slots; registration then enters each waiting quad in the render lists under
 * its slot index, and the first render call writes all of them to the vertex buffer and resets the
 * queue. Each render call draws the six vertices of its own slot. The calls must therefore run as
 * add, register, render: a quad added after the first render call starts again at slot 0, over
 * data the remaining draws still read.
 */
#include "render/CurtainManager.h"

#include "graphics/ColouredQuadStreams.h"
#include "level/SceneObject.h"
#include "render/SetupSceneNode.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/material/SRenderState.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using RS = zanith::video::detail::renderpass::SRenderState;
using zanith::core::vector3df;

// The engine's built-in materials "Unlit Non Textured Blend" and "Unlit
// Textured Additive Blend No Depth No Culling".
constexpr std::uint32_t kBlendMaterialKind = 1;
constexpr std::uint32_t kGlowMaterialKind = 8;
constexpr std::uint8_t kCurtainManagerTextureSemantic = 2;
constexpr std::uint32_t kBlendOne = 1;

struct CurtainManagerVertex
{
    float position[3];
    float uv[2];
    std::uint32_t colour;
};
// 12 bytes of position, 8 of texture coordinates and 4 of colour make 24. The mapped size is
// computed from kVertexSize while the writes step by this struct, so the two must agree.
static_assert(sizeof(CurtainManagerVertex) == CurtainManager::kVertexSize);

// Corner order and texture coordinates of a quad's two triangles.
constexpr std::uint32_t kCornerOfVertex[CurtainManager::kVerticesPerCurtain] = {0, 1, 2, 3, 0, 2};
// The triangles 0, 1, 2 and 3, 0, 2 share the edge from corner 0 to corner 2, so callers must give
// the corners in order round the outline.
constexpr float kUvOfCorner[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

} // namespace

CurtainManager::CurtainManager(zanith::scene::CSceneManager* sceneManager)
    : ISceneNode(-1, vector3df(0, 0, 0), zanith::core::quaternion(0, 0, 0, 1), vector3df(1, 1, 1)),
      m_sceneManager(sceneManager)
{
    setName("CurtainManager");
    SetupSceneNode(this);
    SceneObject::SetGameData(this, kGameDataBit, true);
    zanith::video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    if (!driver) {
        // Without a driver the streams and materials stay null; quads can still be added and
        // registered, and render returns early.
        zanith::os::Printer::log("CurtainManager: no video driver, curtains are not drawn", 3);
        return;
    }
    CreateMaterials(driver);
    CreateStreams(driver);
}

CurtainManager::~CurtainManager() = default;

void CurtainManager::CreateMaterials(zanith::video::IVideoDriver* driver)
{
    zanith::video::CMaterialRendererManager* manager = driver->getMaterialRendererManager();
    if (!manager)
        return;
    m_materials[0] = manager->createMaterial(driver, kBlendMaterialKind, nullptr, nullptr);
    // Same material kind as slot 0; render replaces the blend factors when it draws with this one.
    m_materials[1] = manager->createMaterial(driver, kBlendMaterialKind, nullptr, nullptr);
    m_materials[2] = manager->createMaterial(driver, kGlowMaterialKind, nullptr, nullptr);
    zanith::video::CTextureManager* textures = driver->getTextureManager();
    if (!m_materials[2] || !textures)
        return;
    const boost::intrusive_ptr<zanith::video::ITexture> glow = textures->getTexture("curtain_glow_tga");
    const std::uint16_t parameter =
        m_materials[2]->getMaterialRenderer()->getParameterIDBySemantic(kCurtainManagerTextureSemantic);
    // When the texture or the parameter is absent the material is kept and used without the
    // binding.
    if (glow && parameter != zanith::video::CMaterialRenderer::InvalidParameter)
        m_materials[2]->setParameter(parameter, 0, glow);
}

void CurtainManager::CreateStreams(zanith::video::IVideoDriver* driver)
{
    // Sized once for the full queue, which AddCurtain never exceeds, so a write always fits.
    m_streams = CreateColouredQuadStreams(driver, kMaxCurtains * kVerticesPerCurtain);
    if (!m_streams)
        zanith::os::Printer::log("CurtainManager: the driver made no vertex buffer", 3);
}

void CurtainManager::AddCurtain(std::int32_t kind, const vector3df corners[4], std::uint32_t colour)
{
    // Quads beyond the limit are dropped without a message.
    if (m_pendingCount >= kMaxCurtains)
        return;
    Curtain& c = m_curtains[m_pendingCount++];
    c.kind = kind;
    c.colour = colour;
    for (int i = 0; i < 4; ++i)
        c.corners[i] = corners[i];
    // The mean of the corners: (0,0,0), (4,0,0), (4,2,0) and (0,2,0) give (2,1,0).
    c.centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

bool CurtainManager::onRegisterSceneNode(std::uint32_t part)
{
    if (!m_sceneManager)
        return true;
    zanith::scene::INodeRegisterer* registerer = m_sceneManager->getNodeRegisterer();
    for (std::uint32_t i = 0; i < m_pendingCount; ++i) {
        const Curtain& c = m_curtains[i];
        // The index i comes back as the argument of render. The centre is passed by its address
        // inside the slot, so the slot must stay unchanged until the frame is drawn.
        registerer->registerNodeForRendering(this, part, nullptr, i, kRenderPass, &c.centre,
                                             c.kind == 2 ? kGlowPriority : kBlendPriority);
    }
    return true;
}

void CurtainManager::WriteVertices()
{
    zanith::video::IBuffer* buffer = m_streams ? m_streams->streams[0].buffer.get() : nullptr;
    const std::uint32_t count = m_pendingCount;
    // Both counts are reset before anything can fail: if the buffer is missing or cannot be
    // mapped, this frame's quads are dropped and the range test in render rejects every index.
    m_pendingCount = 0;
    m_vertexCount = 0;
    if (!buffer)
        return;
    // Only the used part is mapped: 3 quads take 18 vertices, 432 bytes.
    auto* v = static_cast<CurtainManagerVertex*>(
        buffer->map(zanith::video::EBU_WRITE, 0, count * kVerticesPerCurtain * kVertexSize));
    if (!v)
        return;
    for (std::uint32_t r = 0; r < count; ++r) {
        const Curtain& c = m_curtains[r];
        for (std::uint32_t k = 0; k < kVerticesPerCurtain; ++k) {
            // Quad r owns vertices 6r to 6r + 5; for r = 2 and k = 3 this is vertex 15, which
            // takes corner 3.
            CurtainManagerVertex& out = v[r * kVerticesPerCurtain + k];
            const std::uint32_t corner = kCornerOfVertex[k];
            out.position[0] = c.corners[corner].X;
            out.position[1] = c.corners[corner].Y;
            out.position[2] = c.corners[corner].Z;
            out.uv[0] = kUvOfCorner[corner][0];
            out.uv[1] = kUvOfCorner[corner][1];
            out.colour = c.colour;
        }
    }
    buffer->unmap();
    // Set only after the unmap, so render never draws from a buffer that was not filled.
    m_vertexCount = count * kVerticesPerCurtain;
}

void CurtainManager::render(std::uint32_t part)
{
    zanith::video::IVideoDriver* driver = m_sceneManager ? m_sceneManager->getVideoDriver() : nullptr;
    if (!driver || !m_streams)
        return;
    // The first call of the frame writes every quad; the later ones find the queue empty and only
    // draw.
    if (m_pendingCount > 0)
        WriteVertices();
    // Only the node's own registrations call here; an index past this
    // frame's quads would draw stale vertices.
    if (part >= m_vertexCount / kVerticesPerCurtain)
        return;
    // The slots keep their contents after the queue count is reset, which is why the kind can
    // still be read here.
    const Curtain& c = m_curtains[part];
    // Any kind other than 1 or 2 draws as 0.
    const std::uint32_t kind = c.kind == 1 ? 1 : c.kind == 2 ? 2 : 0;
    if (!m_materials[kind])
        return;

    driver->setMaterial(m_materials[kind], nullptr);
    RS& states = driver->getMaterialRenderStates();
    // Read after setMaterial and put back after the draw, so that the overrides below last for
    // this one draw.
    const std::uint32_t cull = states.get(RS::CullFaceEnable);
    const std::uint32_t source = states.get(RS::BlendFactorSrc);
    const std::uint32_t destination = states.get(RS::BlendFactorDest);
    if (kind == 1) {
        states.set(RS::BlendFactorSrc, kBlendOne);
        states.set(RS::BlendFactorDest, kBlendOne);
    }
    // With culling off a quad shows from both sides, whichever way its corners run.
    states.set(RS::CullFaceEnable, 0);
    driver->setMaterialRenderStateDirty();
    // The identity transform means the corners are taken as world positions; the node's own
    // transform plays no part.
    driver->setTransform(zanith::video::ETS_WORLD, zanith::core::CMatrix4());

    zanith::video::CPrimitiveStream list;
    list.IndexType = zanith::video::EIT_NONE;
    list.PrimitiveType = zanith::video::EPT_TRIANGLES;
    list.IndexCount = kVerticesPerCurtain;
    // The end is exclusive: part 2 draws vertices 12 to 17, with VertexEnd 18.
    list.VertexStart = part * kVerticesPerCurtain;
    list.VertexEnd = list.VertexStart + kVerticesPerCurtain;
    driver->drawPrimitives(*m_streams, list);

    RS& after = driver->getMaterialRenderStates();
    after.set(RS::CullFaceEnable, cull);
    // The blend factors were changed for kind 1 only, so only then are they restored.
    if (kind == 1) {
        after.set(RS::BlendFactorSrc, source);
        after.set(RS::BlendFactorDest, destination);
    }
    driver->setMaterialRenderStateDirty();
}

const zanith::core::aabbox3df& CurtainManager::getBoundingBox(std::uint32_t) const
{
    // A point at the origin, unrelated to where the quads are; code that needs a quad's place must
    // use its centre.
    static const zanith::core::aabbox3df empty(0, 0, 0, 0, 0, 0);
    return empty;
}

void CurtainManager::registerNode(zanith::scene::ICullingDataConsumer& consumer)
{
    // Offered once as part 0 with no look at the queue; when it is empty, onRegisterSceneNode adds
    // nothing.
    consumer.process(this, 0);
}
