/*
 * Keeps live tracers packed at the front of a fixed array and turns them into triangles when
 * drawn. AddTrace measures a shot once and stores its speed and streak length as fractions of the
 * distance, onAnimate advances those fractions and removes finished tracers, and render works out
 * positions from the current source and camera. If the constructor cannot get a material or vertex
 * buffer, render does nothing, but tracers are still added and aged.
 */
#include "weapons/BulletTraceManager.h"

#include <cmath>
#include <utility>

#include "graphics/ColouredQuadStreams.h"
#include "level/SceneObject.h"
#include "random/GameRandom.h"
#include "render/SetupSceneNode.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::core::vector3df;

constexpr std::uint32_t kTracerMaterialKind = 6;
constexpr std::uint8_t kTextureSemantic = 2;
constexpr std::uint32_t kVertexCount = BulletTraceManager::kMaxTraces * BulletTraceManager::kVerticesPerTrace;
// A shot shorter than this has no direction to draw along.
constexpr float kShortestShot = 1e-3f;
// The corners follow the order render writes them: head, the head's side point, tail. V therefore
// runs from 0 at the head to 1 at the tail.
constexpr float kUv[BulletTraceManager::kVerticesPerTrace][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}};

void SetPosition(ColouredQuadVertex& v, const vector3df& p)
{
    v.position[0] = p.X;
    v.position[1] = p.Y;
    v.position[2] = p.Z;
}

} // namespace

BulletTraceManager::BulletTraceManager(zanith::scene::CSceneManager* sceneManager)
    : ISceneNode(-1, vector3df(0, 0, 0), zanith::core::quaternion(0, 0, 0, 1), vector3df(1, 1, 1)),
      m_sceneManager(sceneManager)
{
    setName("BulletTraceManager");
    SetupSceneNode(this);
    SceneObject::SetGameData(this, kGameDataBit, true);
    zanith::video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    if (!driver) {
        zanith::os::Printer::log("BulletTraceManager: no video driver, tracers are not drawn", 3);
        return;
    }
    CreateMaterial(driver);
    CreateStreams(driver);
}

// Defined here because the header only forward-declares the types that the intrusive pointers must
// release.
BulletTraceManager::~BulletTraceManager() = default;

void BulletTraceManager::CreateMaterial(zanith::video::IVideoDriver* driver)
{
    zanith::video::CMaterialRendererManager* manager = driver->getMaterialRendererManager();
    if (!manager)
        return;
    m_material = manager->createMaterial(driver, kTracerMaterialKind, nullptr, nullptr);
    zanith::video::CTextureManager* textures = driver->getTextureManager();
    if (!m_material || !textures)
        return;
    const boost::intrusive_ptr<zanith::video::ITexture> texture = textures->getTexture("gunfire_3_tga");
    const std::uint16_t parameter = m_material->getMaterialRenderer()->getParameterIDBySemantic(kTextureSemantic);
    // A missing texture or parameter leaves the material in place, so tracers are still drawn,
    // only without this texture.
    if (texture && parameter != zanith::video::CMaterialRenderer::InvalidParameter)
        m_material->setParameter(parameter, 0, texture);
}

void BulletTraceManager::CreateStreams(zanith::video::IVideoDriver* driver)
{
    m_vertexStreams = CreateColouredQuadStreams(driver, kVertexCount);
    zanith::video::IBuffer* buffer = m_vertexStreams ? m_vertexStreams->streams[0].buffer.get() : nullptr;
    if (!buffer) {
        zanith::os::Printer::log("BulletTraceManager: the driver made no vertex buffer", 3);
        return;
    }
    // Texture coordinates and colours never change: only positions are
    // rewritten when drawing.
    auto* v = static_cast<ColouredQuadVertex*>(
        buffer->map(zanith::video::EBU_WRITE, 0, kVertexCount * sizeof(ColouredQuadVertex)));
    if (!v)
        return;
    for (std::uint32_t i = 0; i < kVertexCount; ++i) {
        SetPosition(v[i], vector3df(0, 0, 0));
        // The remainder picks the corner: vertex 4 is corner 1 of the second tracer.
        v[i].uv[0] = kUv[i % kVerticesPerTrace][0];
        v[i].uv[1] = kUv[i % kVerticesPerTrace][1];
        for (std::uint8_t& c : v[i].colour)
            c = 0xFF;
    }
    buffer->unmap();
}

void BulletTraceManager::AddTrace(zanith::scene::ISceneNode* sourceNode, const vector3df& endPoint, std::int32_t width,
                                  std::int32_t minLength)
{
    if (m_traceCount >= kMaxTraces || !sourceNode)
        return;
    const vector3df start = sourceNode->getAbsolutePosition();
    const float d = endPoint.getDistanceFrom(start);
    // Written as a negation so that a NaN distance is rejected too.
    if (!(d >= kShortestShot))
        return;
    Trace& t = m_traces[m_traceCount];
    t.sourceNode = sourceNode;
    t.start = start;
    t.end = endPoint;
    t.width = width;
    const float shortest = minLength > 0 ? static_cast<float>(minLength) : 0.0f;
    // A shot shorter than the minimum is stretched along its direction: 200 units with a minimum
    // of 1000 moves the end five times as far out, and the streak then fills the whole path.
    if (shortest > d) {
        t.end = start + (endPoint - start) * (shortest / d);
        t.step = kUnitsPerPass / shortest;
        t.length = 1.0f;
    } else {
        // For 2000 units and a minimum of 500, step is 0.2 and length 0.25, so the random start
        // below lies between 0.052 and 0.25.
        t.step = kUnitsPerPass / d;
        t.length = shortest / d;
    }
    // A random head start of up to one step behind the streak's length.
    t.progress = t.length - t.step * 0.01f * static_cast<float>(GameRandom::Next() % 100);
    // Keeps the tracer alive through its first onAnimate, even when one step exceeds the whole
    // shot: that pass brings progress to length - 0.001, which is below 1.
    if (t.progress + t.step > 1.0f)
        t.progress = t.length - t.step - 0.001f;
    ++m_traceCount;
}

// Fills the gap with the last tracer, so removal takes constant time but does not keep the order.
// The index must be that of a live tracer.
void BulletTraceManager::RemoveTrace(std::int32_t i)
{
    --m_traceCount;
    if (i != m_traceCount)
        m_traces[i] = std::move(m_traces[m_traceCount]);
    // Gives up the node reference in the vacated slot, which matters when the last tracer itself
    // is removed and nothing was moved out.
    m_traces[m_traceCount].sourceNode.reset();
}

void BulletTraceManager::Clear()
{
    while (m_traceCount > 0)
        RemoveTrace(0);
}

bool BulletTraceManager::onRegisterSceneNode(std::uint32_t part)
{
    if (m_traceCount > 0 && m_sceneManager)
        if (zanith::scene::INodeRegisterer* registerer = m_sceneManager->getNodeRegisterer())
            registerer->registerNodeForRendering(this, part, nullptr, 0, kRenderPass, nullptr, 0);
    return true;
}

void BulletTraceManager::onAnimate(std::uint32_t timeMs)
{
    for (std::int32_t i = 0; i < m_traceCount;) {
        m_traces[i].progress += m_traces[i].step;
        if (m_traces[i].progress > 1.0f)
            RemoveTrace(i);
        else
            ++i;
    }
    ISceneNode::onAnimate(timeMs);
}

void BulletTraceManager::render(std::uint32_t)
{
    zanith::video::IVideoDriver* driver = m_sceneManager ? m_sceneManager->getVideoDriver() : nullptr;
    zanith::video::IBuffer* buffer = m_vertexStreams ? m_vertexStreams->streams[0].buffer.get() : nullptr;
    if (!driver || !buffer || !m_material || m_traceCount == 0)
        return;
    driver->setMaterial(m_material, nullptr);
    // Positions are written in world space, so the node's own transform must not be applied.
    driver->setTransform(zanith::video::ETS_WORLD, zanith::core::CMatrix4());

    const zanith::scene::ICameraSceneNode* camera = m_sceneManager->getActiveCamera();
    const vector3df eye = camera ? camera->getAbsolutePosition() : vector3df(0, 0, 0);
    const std::uint32_t count = static_cast<std::uint32_t>(m_traceCount) * kVerticesPerTrace;
    auto* v = static_cast<ColouredQuadVertex*>(
        buffer->map(zanith::video::EBU_WRITE, 0, count * sizeof(ColouredQuadVertex)));
    if (!v)
        return;
    for (std::int32_t i = 0; i < m_traceCount; ++i) {
        Trace& t = m_traces[i];
        if (t.sourceNode) {
            const vector3df p = t.sourceNode->getAbsolutePosition();
            // Both ends shift by the source's movement, so the streak follows its source while
            // direction and distance stay the same and the stored fractions remain valid.
            t.end += p - t.start;
            t.start = p;
        }
        const vector3df along = t.end - t.start;
        const vector3df head = t.start + along * t.progress;
        // With progress 0.5 and length 0.25 on a 2000 unit shot, the head is at 1000 and the tail
        // at 500. Early on the tail can lie behind the start.
        const vector3df tail = t.start + along * (t.progress - t.length);
        // Perpendicular to both the streak and the line to the eye, which turns the triangle's
        // width towards the camera. It is zero when the eye is in line with the streak or the
        // length is 0, so it is not normalised then and the triangle has no area.
        vector3df n = (tail - head).crossProduct(eye - head);
        if (n.getLengthSQ() > 0.0f)
            n.normalize();
        SetPosition(v[3 * i], head);
        SetPosition(v[3 * i + 1], head + n * static_cast<float>(t.width));
        SetPosition(v[3 * i + 2], tail);
    }
    buffer->unmap();

    zanith::video::CPrimitiveStream list;
    list.IndexType = zanith::video::EIT_NONE;
    list.PrimitiveType = zanith::video::EPT_TRIANGLES;
    // Without indices this is the number of vertices to draw, three per live tracer.
    list.IndexCount = count;
    list.VertexStart = 0;
    list.VertexEnd = count;
    driver->drawPrimitives(*m_vertexStreams, list);
}

const zanith::core::aabbox3df& BulletTraceManager::getBoundingBox(std::uint32_t) const
{
    // Static, so the returned reference stays valid. The box does not grow with the tracers.
    static const zanith::core::aabbox3df empty(0, 0, 0, 0, 0, 0);
    return empty;
}

void BulletTraceManager::registerNode(zanith::scene::ICullingDataConsumer& consumer)
{
    consumer.process(this, 0);
}
