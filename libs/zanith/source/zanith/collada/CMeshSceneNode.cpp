/*
 * Puts a mesh into the scene: it animates the mesh, registers its buffers, draws them and answers
 * box queries. onRegisterSceneNode passes the buffer index plus one as the part number, and render
 * takes the one off again before calling drawBuffer. drawBuffer works out the matrix and box on
 * the calling thread and leaves the driver calls to renderTask on the main thread. The mesh is
 * asked to prepare a buffer with 0 at registration and with 1 at drawing. The world box comes from
 * the base node or, if a flag says so, from the vertices.
 */
#include "zanith/collada/CMeshSceneNode.h"

#include "zanith/GraphicsTask.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/Thread.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace collada {

namespace {

// The draw of one buffer as a graphics task.
struct SRenderBuffer
{
    // The pointers are borrowed from the drawBuffer call that queues the task; they stay valid
    // because that call waits for it.
    CMeshSceneNode* node;
    IMesh* mesh;
    std::uint32_t buffer;
    const core::CMatrix4* world;
    const core::aabbox3df* worldBox;
    void operator()() const { node->renderTask(*mesh, buffer, *world, *worldBox); }
};

// Adds the float positions [first, end) of a buffer's streams, transformed,
// to box; answers whether any was added.
bool addPositions(const video::CVertexStreams& streams, std::uint32_t first, std::uint32_t end,
                  const core::CMatrix4& matrix, core::aabbox3df& box, bool empty)
{
    const std::uint32_t index = streams.findStream(video::EVA_POSITION);
    // An index past the list means the buffer has no position stream.
    if (index >= streams.streams.size())
        return false;
    const video::SVertexStream& position = streams.streams[index];
    // The positions must be floats with at least three components. Refusing an empty range also
    // keeps end - 1 below from wrapping when end is 0.
    if (!position.buffer || position.valueType != video::EVAVT_FLOAT || position.componentCount < 3 ||
        end <= first)
        return false;
    video::IBuffer& buffer = *position.buffer;
    // The end of the last position read: its start plus 12 bytes for three floats. With offset 0,
    // stride 32 and end 100 this is 32 * 99 + 12 = 3180, and a smaller buffer is refused before it
    // is mapped. The 64-bit factor keeps the product from wrapping.
    const std::uint64_t last = position.offset + std::uint64_t(position.stride) * (end - 1) + 12;
    if (last > buffer.getSize())
        return false;
    const std::uint8_t* data = static_cast<const std::uint8_t*>(buffer.map(0, 0, buffer.getSize()));
    if (!data)
        return false;
    for (std::uint32_t v = first; v < end; ++v) {
        float p[3];
        // Copied because offset and stride need not leave the position aligned for floats.
        std::memcpy(p, data + position.offset + std::uint64_t(position.stride) * v, sizeof p);
        const core::vector3df world = matrix.transformVect(core::vector3df(p[0], p[1], p[2]));
        // The first point replaces the box, so the caller's starting value does not widen it. The
        // flag is this function's own copy, which is why the caller clears its own when the answer
        // is true.
        if (empty)
            box = core::aabbox3df(world);
        else
            box.addInternalPoint(world);
        empty = false;
    }
    // The returns above happen before a mapping is held, so this one call balances the map.
    buffer.unmap();
    return true;
}

} // namespace

CMeshSceneNode::CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, const res::SRecord& record, std::int32_t id,
                               const core::vector3df& position, const core::quaternion& rotation,
                               const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), m_record(record), m_mesh(mesh)
{
    setAutomaticCulling(0, scene::EAC_FRUSTUM_BOX);
}

CMeshSceneNode::~CMeshSceneNode() = default;

bool CMeshSceneNode::onRegisterSceneNode(std::uint32_t context)
{
    scene::CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    // With no mesh or no driver nothing is registered, but the answer is still true.
    if (!m_mesh || !driver)
        return true;
    m_mesh->onRegisterSceneNode(context);
    scene::INodeRegisterer* registerer = sceneManager->getNodeRegisterer();
    const std::uint32_t count = m_mesh->getMeshBufferCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        // A missing buffer is skipped without renumbering, so the part number still leads back to
        // the right buffer.
        if (!m_mesh->getMeshBuffer(i))
            continue;
        const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(i);
        // Asked even when there is no registerer, so the mesh gets its preparation call either
        // way.
        const std::uint32_t answer = m_mesh->onPrepareBuffer(0, driver, i);
        if (answer == IMesh::EPA_WRITTEN || answer == IMesh::EPA_READY) {
            if (!registerer)
                continue;
            registerer->registerNodeForRendering(this, context, material.get(), i + 1, scene::ERP_AUTOMATIC, nullptr,
                                                 scene::INodeRegisterer::NodeRenderingLayer);
            // A second registration under the same part number, for the render target pass, so
            // both passes draw the same buffer through render.
            if (getMeshNodeFlag())
                registerer->registerNodeForRendering(this, context, material.get(), i + 1,
                                                     scene::ERP_RENDER_TARGET, nullptr,
                                                     scene::INodeRegisterer::NodeRenderingLayer);
        } else if (answer == IMesh::EPA_REFRESH_BOX) {
            // Lets a deforming mesh bring its box up to date.
            m_mesh->getBoundingBox();
        }
    }
    return true;
}

void CMeshSceneNode::render(std::uint32_t part)
{
    // Part 1 is buffer 0. Part 0 would wrap to the largest index, for which CMesh gives a null
    // buffer, and drawBuffer then draws nothing.
    if (m_mesh)
        drawBuffer(*m_mesh, part - 1);
}

void CMeshSceneNode::drawBuffer(IMesh& mesh, std::uint32_t index)
{
    // The driver of the draw in progress: the scene's own, or the batch
    // compiler that records the draws of a compilation.
    scene::CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getCurrentVideoDriver() : nullptr;
    if (!driver)
        return;
    // The node's own matrix: a mesh that draws with another one (a skin)
    // derives it, as a derived node's transformation does. Computed here, on
    // the drawing thread; only the driver calls go to the main thread.
    const core::CMatrix4 world = mesh.getRenderTransformation(ISceneNode::getAbsoluteTransformation());
    const core::aabbox3df worldBox = getTransformedBoundingBox(0);
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh.getMeshBuffer(index);
    // Tested before onPrepareBuffer, so a missing buffer is neither prepared nor reported as
    // drawn.
    if (!buffer)
        return;
    // With the mesh's buffer flag set, preparing is skipped, and the zero answer also skips
    // onBufferDrawn at the end.
    const std::uint32_t answer = mesh.getBufferFlag(index) ? 0 : mesh.onPrepareBuffer(1, driver, index);

    if (brum::IsMainThread()) {
        renderTask(mesh, index, world, worldBox);
    } else {
        // Driver work stays on the main thread: the task lives on this stack,
        // so this thread waits until the main thread has run it.
        runGraphicsTaskAndWait(SRenderBuffer{this, &mesh, index, &world, &worldBox});
    }
    // On both paths the draw has been issued by now, as the other one waited for the main thread.
    // The call itself runs on the drawing thread.
    if (answer & IMesh::EPA_WRITTEN)
        mesh.onBufferDrawn(driver, index);
}

void CMeshSceneNode::renderTask(IMesh& mesh, std::uint32_t index, const core::CMatrix4& world,
                                const core::aabbox3df& worldBox)
{
    scene::CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getCurrentVideoDriver() : nullptr;
    if (!driver)
        return;
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh.getMeshBuffer(index);
    if (!buffer)
        return;
    // Matrix and material are set before the draw because the driver draws with the state it holds
    // at that moment. The box goes in with the matrix, both as computed by drawBuffer.
    driver->setTransformWithBounds(video::ETS_WORLD, world, worldBox);
    driver->setMaterial(mesh.getMaterial(index), mesh.getMaterialVertexAttributeMap(index));
    driver->drawMeshBuffer(buffer);
}

void CMeshSceneNode::onAnimate(std::uint32_t timeMs)
{
    // The base step runs whatever the flag says; the flag holds back only the mesh's own
    // animation.
    IMeshSceneNode::onAnimate(timeMs);
    if (m_mesh && (getFlags() & scene::ESNF_ANIMATION_ENABLED))
        m_mesh->onAnimate(timeMs);
}

std::int32_t CMeshSceneNode::queryPartValue(std::uint32_t part)
{
    // Takes a part number as render does, so part 1 asks about buffer 0. The answer is the vertex
    // count of the buffer's streams, or -1 without a mesh, buffer or streams.
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = m_mesh ? m_mesh->getMeshBuffer(part - 1) : nullptr;
    return buffer && buffer->VertexStreams ? static_cast<std::int32_t>(buffer->VertexStreams->vertexCount) : -1;
}

const core::aabbox3df& CMeshSceneNode::getBoundingBox(std::uint32_t) const
{
    // Static, so that a reference can be returned when there is no mesh.
    static const core::aabbox3df Empty;
    return m_mesh ? m_mesh->getBoundingBox() : Empty;
}

const core::aabbox3df& CMeshSceneNode::getTransformedBoundingBox(std::uint32_t part)
{
    if (!(getFlags() & scene::ESNF_BOX_FROM_VERTICES))
        return IMeshSceneNode::getTransformedBoundingBox(part);
    // The vertices are walked only when the box is marked dirty; clearing the flag afterwards lets
    // later queries reuse m_vertexBox. The returned reference is to that member, so its values
    // change with the next rebuild.
    if (getFlags() & scene::ESNF_BOX_DIRTY) {
        computeVertexBox();
        clearFlagBits(scene::ESNF_BOX_DIRTY);
    }
    return m_vertexBox;
}

void CMeshSceneNode::computeVertexBox()
{
    core::aabbox3df box(0, 0, 0, 0, 0, 0);
    // Stays true until some buffer adds points, so the first vertex found replaces the zero box
    // and later buffers widen it. A buffer that adds nothing leaves both as they were.
    bool empty = true;
    const std::uint32_t count = m_mesh ? m_mesh->getMeshBufferCount() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = m_mesh->getMeshBuffer(i);
        if (!buffer || !buffer->VertexStreams)
            continue;
        // Only the group's own vertex range is read, so other vertices in the same streams do not
        // enlarge the box.
        const video::CPrimitiveStream& range = buffer->PrimitiveStream;
        if (addPositions(*buffer->VertexStreams, range.VertexStart, range.VertexEnd, getAbsoluteTransformation(), box,
                         empty))
            empty = false;
    }
    // The children's boxes are transformed ones, like the vertices above, so they are merged
    // without another matrix.
    for (ISceneNode& child : getChildren())
        box.addInternalBox(child.getTransformedBoundingBox(0));
    m_vertexBox = box;
}

const char* CMeshSceneNode::getUID() const
{
    // A node with a record answers from it, even if that gives an empty string; the mesh's
    // identifier serves only nodes without a record.
    if (m_record) {
        const char* uid = m_record.string(0);
        return uid ? uid : "";
    }
    return m_mesh ? m_mesh->getIdentifier() : "";
}

boost::intrusive_ptr<video::CMaterial> CMeshSceneNode::getMaterial(std::uint32_t index) const
{
    return m_mesh ? m_mesh->getMaterial(index) : nullptr;
}

} // namespace collada
} // namespace zanith
