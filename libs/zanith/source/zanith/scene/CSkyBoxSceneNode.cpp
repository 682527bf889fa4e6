/*
 * Draws a background cube whose centre follows the active camera, or one face as a flat image when
 * the camera is orthographic. The constructor does all the building: six materials, one static
 * buffer of 24 vertices and the attribute map made from a material renderer and the streams.
 * onRegisterSceneNode only queues the node for the sky box pass, and render then reads those
 * members without changing them. A face's texture is kept in its material, so both drawing paths
 * fetch it through getFaceTexture. If no material renderer manager was available, the streams stay
 * null and render draws nothing.
 */
#include "zanith/scene/CSkyBoxSceneNode.h"

#include "Memory/CustomAlloc.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"

#include <cmath>
#include <cstring>

namespace zanith {
namespace scene {

namespace {

// The built-in material kind "Unlit Textured On Far".
constexpr std::uint32_t SkyMaterialKind = 12;
constexpr std::uint8_t TextureSemantic = 2;
constexpr std::uint8_t DiffuseColorSemantic = 6;
constexpr std::uint32_t ClampToEdge = 2;
// Five floats of four bytes: u and v fill bytes 0 to 7 and x, y, z bytes 8 to 19. The offsets 0
// and 8 passed to setStream follow from this, so a change to the layout of Vertices must change
// all of them together.
constexpr std::uint32_t VertexSize = 20;

// Per vertex: texture (u, v), then position (x, y, z); four vertices a face.
const float Vertices[24][5] = {
    {1, 1, -10, -10, -10}, {0, 1, 10, -10, -10}, {0, 0, 10, 10, -10},   {1, 0, -10, 10, -10},
    {1, 1, 10, -10, -10},  {0, 1, 10, -10, 10},  {0, 0, 10, 10, 10},    {1, 0, 10, 10, -10},
    {1, 1, 10, -10, 10},   {0, 1, -10, -10, 10}, {0, 0, -10, 10, 10},   {1, 0, 10, 10, 10},
    {1, 1, -10, -10, 10},  {0, 1, -10, -10, -10}, {0, 0, -10, 10, -10}, {1, 0, -10, 10, 10},
    {1, 1, 10, 10, -10},   {0, 1, 10, 10, 10},   {0, 0, -10, 10, 10},   {1, 0, -10, 10, -10},
    {0, 0, 10, -10, 10},   {1, 0, 10, -10, -10}, {1, 1, -10, -10, -10}, {0, 1, -10, -10, 10},
};

// Which given texture each face's material takes: the textures come as top,
// bottom, x = 10, x = -10, z = -10, z = 10.
const int TextureOfFace[6] = {4, 2, 5, 3, 0, 1};

// Describes one float attribute inside the interleaved buffer. An index at or past the end means
// that the streams do not hold the attribute, which is then skipped silently.
void setStream(video::CVertexStreams& streams, std::uint32_t attribute, const boost::intrusive_ptr<video::IBuffer>& buffer,
               std::uint32_t offset, std::uint16_t components)
{
    const std::uint32_t index = streams.findStream(attribute);
    if (index >= streams.streams.size())
        return;
    video::SVertexStream& s = streams.streams[index];
    s.buffer = buffer;
    s.offset = offset;
    s.valueType = video::EVAVT_FLOAT;
    s.componentCount = components;
    s.stride = VertexSize;
}

} // namespace

CSkyBoxSceneNode::CSkyBoxSceneNode(video::IVideoDriver* driver,
                                   const boost::intrusive_ptr<video::ITexture> (&textures)[6], std::int32_t id)
    : ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1))
{
    // Stopping here leaves m_streams and all six materials null, the state that render and
    // getFaceTexture test for. Past this check driver cannot be null, because manager came from
    // it.
    video::CMaterialRendererManager* manager = driver ? driver->getMaterialRendererManager() : nullptr;
    if (!manager) {
        os::Printer::log("Cannot build the sky box: no video driver with a material renderer manager", 3);
        return;
    }
    const std::uint16_t rendererId = manager->getDefaultRendererID(driver, SkyMaterialKind, nullptr);
    const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
        rendererId != 0xFFFF ? manager->get(rendererId) : nullptr;
    std::uint16_t colorParameter = 0xFFFF;
    // The parameter ids are looked up once in the kind's default renderer and used for all six
    // materials. Without a renderer both stay at 0xFFFF.
    if (renderer) {
        m_textureParameter = renderer->getParameterIDBySemantic(TextureSemantic);
        colorParameter = renderer->getParameterIDBySemantic(DiffuseColorSemantic);
    }

    for (int face = 0; face < 6; ++face) {
        m_materials[face] = manager->createMaterial(driver, SkyMaterialKind, nullptr, nullptr);
        const boost::intrusive_ptr<video::ITexture>& texture = textures[TextureOfFace[face]];
        // A face without a texture keeps its bare material and the loop goes on. clone depends on
        // this, as it passes six null textures.
        if (!m_materials[face] || !texture)
            continue;
        // Clamping keeps filtering at a face's border from blending in texels of the opposite
        // border, which would show as lines along the cube's edges. The mode is set on the texture
        // object itself, so it holds for other users of that texture too.
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            texture->setWrap(axis, ClampToEdge);
        m_materials[face]->setParameter(m_textureParameter, 0, texture);
        if (colorParameter != 0xFFFF)
            m_materials[face]->setParameterCvt(colorParameter, 0, video::SColor(0xFFFFFFFFu));
    }

    m_streams = video::CVertexStreams::allocate(1, 0);
    video::IBuffer::SCreationParameters parameters;
    parameters.Type = video::EBT_VERTEX;
    parameters.Usage = video::EBU_STATIC;
    parameters.InitialState = video::IBuffer::EBS_OWNS_CLIENT_DATA;
    parameters.HostBufferCount = 1;
    const boost::intrusive_ptr<video::IBuffer> buffer = driver->createBuffer(parameters);
    if (!buffer) {
        os::Printer::log("Cannot build the sky box: the driver made no vertex buffer", 3);
        return;
    }
    // Both attributes share one buffer and differ only in offset and component count. They are set
    // before the attribute map is allocated, because that call is given these streams.
    setStream(*m_streams, video::EVA_POSITION, buffer, 8, 3);
    setStream(*m_streams, video::EVA_TEXCOORD0, buffer, 0, 2);
    m_streams->vertexCount = 24;

    const std::uint32_t size = 24 * VertexSize;
    // 24 vertices of 20 bytes make 480 bytes. The block is handed to a buffer created in the
    // owns-client-data state, so nothing here frees it.
    buffer->reset(size, ZanithAlloc(size, 0), true);
    void* data = buffer->map(1, 0, size);
    if (renderer)
        m_attributeMap = video::CMaterialVertexAttributeMap::allocate(renderer, m_streams.get());
    if (data) {
        std::memcpy(data, Vertices, size);
        buffer->unmap();
    }
    buffer->bind(1, 0);
    m_streams->updateFlags(false);
}

// Nothing is drawn here. Without a scene manager nothing is queued either, and the result is still
// true.
bool CSkyBoxSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    if (CSceneManager* sceneManager = getSceneManager())
        sceneManager->getNodeRegisterer()->registerNodeForRendering(this, part, nullptr, 0, ERP_SKY_BOX, nullptr,
                                                                    INodeRegisterer::NodeRenderingLayer);
    return true;
}

// face must be below 6; it is not checked here, and render passes 0 to 5. The local starts as null
// so that a material that yields no texture reads as none.
video::ITexture* CSkyBoxSceneNode::getFaceTexture(std::uint32_t face) const
{
    video::ITexture* texture = nullptr;
    if (m_materials[face] && m_textureParameter != 0xFFFF)
        m_materials[face]->getParameter(m_textureParameter, 0u, texture);
    return texture;
}

void CSkyBoxSceneNode::render(std::uint32_t)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera || !m_streams)
        return;

    if (!camera->isOrthogonal()) {
        // The node's own rotation and scale are kept and only the translation is replaced, so the
        // box can be turned while the camera stays at its centre.
        core::CMatrix4 world = getAbsoluteTransformation();
        world.setTranslation(camera->getAbsolutePosition());
        driver->setTransform(video::ETS_WORLD, world);
        for (std::uint32_t face = 0; face < 6; ++face) {
            if (!getFaceTexture(face))
                continue;
            driver->setMaterial(m_materials[face], m_attributeMap);
            // A face is four consecutive vertices drawn without indices as a fan of two triangles.
            // Face 2, for example, has VertexStart 8 and VertexEnd 12, one past its last vertex.
            video::CPrimitiveStream fan;
            fan.IndexType = video::EIT_NONE;
            fan.PrimitiveType = video::EPT_TRIANGLE_FAN;
            fan.IndexCount = 4;
            fan.VertexStart = 4 * face;
            fan.VertexEnd = 4 * face + 4;
            driver->drawPrimitives(*m_streams, fan);
        }
        return;
    }

    core::vector3df d = camera->getTarget() - camera->getAbsolutePosition();
    d.normalize();
    // The signs are dropped to find the axis along which the view direction is longest. Equal
    // lengths go to X first, then to Y.
    const float ax = std::fabs(d.X), ay = std::fabs(d.Y), az = std::fabs(d.Z);
    std::uint32_t face;
    if (ax >= ay && ax >= az)
        face = d.X > 0 ? 0 : 2;
    else if (ay >= az)
        face = d.Y > 0 ? 4 : 5;
    else
        face = d.Z > 0 ? 1 : 3;
    video::ITexture* texture = getFaceTexture(face);
    const video::IRenderTarget* target = driver->getBaseRenderTarget();
    if (!texture || !target)
        return;
    const std::int32_t w = target->getWidth();
    const std::int32_t h = target->getHeight();
    driver->draw2DImage(texture, core::recti(-1, 0, w - 1, h),
                        core::recti(0, 0, static_cast<std::int32_t>(texture->getWidth()),
                                    static_cast<std::int32_t>(texture->getHeight())),
                        nullptr, nullptr, false);
}

// The box is offered as a single part, number 0, although render may draw it in six calls.
void CSkyBoxSceneNode::registerNode(ICullingDataConsumer& consumer)
{
    consumer.process(this, 0);
}

boost::intrusive_ptr<video::CMaterial> CSkyBoxSceneNode::getMaterial(std::uint32_t index) const
{
    return index < 6 ? m_materials[index] : nullptr;
}

ISceneNode::Ptr CSkyBoxSceneNode::clone()
{
    // The constructor is run for its own vertex buffer and streams, and the materials it makes are
    // replaced by this node's below. Without a scene manager the driver is null: the copy then has
    // the materials but no geometry to draw.
    const boost::intrusive_ptr<video::ITexture> none[6];
    CSceneManager* sceneManager = getSceneManager();
    boost::intrusive_ptr<CSkyBoxSceneNode> copy(
        new CSkyBoxSceneNode(sceneManager ? sceneManager->getVideoDriver() : nullptr, none, getID()));
    copy->cloneMembers(this);
    for (int face = 0; face < 6; ++face)
        copy->m_materials[face] = m_materials[face];
    return copy;
}

} // namespace scene
} // namespace zanith
