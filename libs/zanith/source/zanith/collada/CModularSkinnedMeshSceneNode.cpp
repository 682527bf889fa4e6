/*
 * Saves and restores the module selection of a modular mesh as named attributes, registers the
 * node as a single entry, and builds mesh buffers ahead of module changes. The selection itself
 * lives in the mesh, so the attribute methods only translate between module indices and names.
 * preallocateModuleBuffers takes the sizes the mesh reports per category, has the driver create
 * matching buffers, draws each one through drawPreallocated, and hands it back to the mesh. Once
 * all categories are done, the mesh updates its slots from the stored buffers.
 */
#include "zanith/collada/CModularSkinnedMeshSceneNode.h"

#include "Memory/CustomAlloc.h"
#include "zanith/GraphicsTask.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/Thread.h"

#include <cstring>
#include <list>
#include <vector>

namespace zanith {
namespace collada {

namespace {

// Single buffers use their index plus one as render data, so this value, -1 seen as unsigned,
// stands apart from them.
constexpr std::uint32_t WholeNodeRenderData = 0xFFFFFFFFu;
constexpr std::uint32_t MeshPass = 3;

// Carries one draw to the graphics queue. It holds pointers to the caller's own pointers and adds
// no references, so the caller has to stay in place until the task has run.
struct SDrawPreallocated
{
    CModularSkinnedMeshSceneNode* node;
    const boost::intrusive_ptr<video::CMaterial>* material;
    const boost::intrusive_ptr<scene::CMeshBuffer>* buffer;
    void operator()() const { node->drawPreallocated(*material, *buffer); }
};

// Ordinary zeroed memory the buffer takes over.
void* zeroed(std::uint64_t size)
{
    // A size of 0 still allocates one byte, so a null result means that the allocation failed and
    // not that nothing was asked for.
    void* block = ZanithAlloc(size ? static_cast<std::size_t>(size) : 1, 0);
    if (block)
        std::memset(block, 0, static_cast<std::size_t>(size));
    return block;
}

} // namespace

// m_modular is a plain pointer beside the counted one passed to the base class. It relies on the
// base keeping that mesh for the whole life of the node.
CModularSkinnedMeshSceneNode::CModularSkinnedMeshSceneNode(const boost::intrusive_ptr<CModularSkinnedMesh>& mesh,
                                                           const res::SRecord& record, std::int32_t id,
                                                           const core::vector3df& position,
                                                           const core::quaternion& rotation,
                                                           const core::vector3df& scale)
    : CSkinnedMeshSceneNode(mesh, record, id, position, rotation, scale), m_modular(mesh.get())
{
}

void CModularSkinnedMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                                       const io::SAttributeReadWriteOptions* options) const
{
    CSkinnedMeshSceneNode::serializeAttributes(out, options);
    if (!out || !m_modular)
        return;
    // The list is rebuilt for each category: module names in index order, then the literal for no
    // module, then the null that ends it. With modules "a" and "b", selection 1 writes "b" and
    // selection -1 writes the literal.
    std::vector<const char*> literals;
    for (std::int32_t c = 0; c < m_modular->getCategoryCount(); ++c) {
        const char* name = m_modular->getCategoryName(c);
        if (!name)
            continue;
        literals.clear();
        const std::int32_t count = m_modular->getModuleCount(c);
        for (std::int32_t m = 0; m < count; ++m) {
            const char* module = m_modular->getModuleName(c, m);
            // A nameless module still takes a place as an empty string. Leaving it out would shift
            // the later names away from their module indices.
            literals.push_back(module ? module : "");
        }
        literals.push_back(NotUsedLiteral);
        literals.push_back(nullptr);
        const std::int32_t selected = m_modular->getModule(c);
        // The range check keeps an index outside the module list from reaching the literal or the
        // closing null by position.
        const char* value = selected >= 0 && selected < count ? literals[selected] : NotUsedLiteral;
        out->addEnum(name, value, literals.data(), false);
    }
}

void CModularSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                                         const io::SAttributeReadWriteOptions* options)
{
    CSkinnedMeshSceneNode::deserializeAttributes(in, options);
    if (!in || !m_modular)
        return;
    for (std::int32_t c = 0; c < m_modular->getCategoryCount(); ++c) {
        const char* name = m_modular->getCategoryName(c);
        const char* value = name ? in->getEnum(name) : nullptr;
        if (!value)
            continue;
        // The stored value is a name, so it is looked up again instead of being used as an index.
        // The literal for no module takes the same path, without a special case here.
        m_modular->setModule(c, m_modular->findModule(c, value), true);
    }
}

bool CModularSkinnedMeshSceneNode::registerWhole(std::uint32_t context)
{
    scene::CSceneManager* sceneManager = getSceneManager();
    scene::INodeRegisterer* registerer = sceneManager ? sceneManager->getNodeRegisterer() : nullptr;
    if (registerer)
        registerer->registerNodeForRendering(this, context, nullptr, WholeNodeRenderData, MeshPass, nullptr,
                                             0x7FFFFFFF);
    // The answer is true even when there is no scene manager or registerer and nothing was
    // registered.
    return true;
}

boost::intrusive_ptr<video::CMaterial> CModularSkinnedMeshSceneNode::getCategoryMaterial(const char* category) const
{
    return m_modular ? m_modular->getSlotMaterial(m_modular->findCategory(category)) : nullptr;
}

void CModularSkinnedMeshSceneNode::drawPreallocated(const boost::intrusive_ptr<video::CMaterial>& material,
                                                    const boost::intrusive_ptr<scene::CMeshBuffer>& buffer)
{
    scene::CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    // No attribute map goes with the material; the buffer's streams were allocated from the
    // attribute mask of this same material's shader.
    driver->setMaterial(material, nullptr);
    driver->drawMeshBuffer(buffer);
}

void CModularSkinnedMeshSceneNode::preallocateModuleBuffers()
{
    scene::CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    if (!m_modular || !driver)
        return;
    std::list<CModularSkinnedMesh::SBufferSize> sizes;
    for (std::int32_t c = 0; c < m_modular->getCategoryCount(); ++c) {
        m_modular->collectModuleBufferSizes(c, sizes);
        for (const CModularSkinnedMesh::SBufferSize& entry : sizes) {
            const std::uint32_t mask = CModularSkinnedMesh::getShaderAttributeMask(entry.Material.get());
            boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(mask);

            // The vertex buffer starts without size or data, because the bytes per vertex are
            // known only after setStreams has laid out the attributes below.
            video::IBuffer::SCreationParameters vertexParameters;
            vertexParameters.Type = video::EBT_VERTEX;
            vertexParameters.Usage = video::EBU_NONE;
            vertexParameters.InitialState = 1;
            vertexParameters.HostBufferCount = 1;
            boost::intrusive_ptr<video::IBuffer> vertices = driver->createBuffer(vertexParameters);
            // Indices are 16 bits wide, so 300 of them take 600 bytes.
            const std::uint64_t indexBytes = std::uint64_t(entry.IndexCount) * 2;
            video::IBuffer::SCreationParameters indexParameters;
            indexParameters.Type = video::EBT_INDEX;
            indexParameters.Usage = video::EBU_NONE;
            indexParameters.Size = static_cast<std::uint32_t>(indexBytes);
            // With every index 0, each triangle names vertex 0 three times and covers no pixels,
            // so the draw leaves no visible trace.
            indexParameters.ClientData = zeroed(indexBytes);
            indexParameters.InitialState = video::IBuffer::EBS_OWNS_CLIENT_DATA;
            indexParameters.HostBufferCount = 1;
            boost::intrusive_ptr<video::IBuffer> indices = driver->createBuffer(indexParameters);
            // An index buffer that was created owns its zeroed block and frees it itself. If
            // creation failed, nobody took the block over, so it is freed here. Either way only
            // this material is skipped.
            if (!vertices || !indices) {
                if (!indices)
                    ZanithFree(indexParameters.ClientData);
                os::Printer::log("modular skinned mesh node: the driver made no buffer to preallocate", 3);
                continue;
            }
            // Each buffer owns its own zeroed data, so nothing refers to
            // memory released after the draw.
            const std::uint32_t vertexSize = streams->setStreams(vertices, mask, false, false);
            // vertexSize is the row size that setStreams returned; 100 vertices of 32 bytes need
            // 3200 bytes.
            const std::uint64_t vertexBytes = std::uint64_t(entry.VertexCount) * vertexSize;
            vertices->reset(static_cast<std::uint32_t>(vertexBytes), zeroed(vertexBytes), true);
            streams->vertexCount = entry.VertexCount;

            boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer);
            buffer->VertexStreams = streams;
            buffer->PrimitiveStream.IndexBuffer = indices;
            buffer->PrimitiveStream.IndexOffset = 0;
            buffer->PrimitiveStream.IndexCount = entry.IndexCount;
            buffer->PrimitiveStream.VertexStart = 0;
            buffer->PrimitiveStream.VertexEnd = entry.VertexCount;
            buffer->PrimitiveStream.IndexType = video::EIT_16BIT;
            buffer->PrimitiveStream.PrimitiveType = video::EPT_TRIANGLES;

            // The draw leaves the driver's compiled data in the buffer. GL
            // work stays on the main thread: from any other thread it goes
            // through the graphics queue, and this thread waits for it.
            if (brum::IsMainThread()) {
                drawPreallocated(entry.Material, buffer);
            } else {
                // The task points at the loop's locals, which is sound only because this call
                // returns after the task is finished.
                runGraphicsTaskAndWait(SDrawPreallocated{this, &entry.Material, &buffer});
            }
            // From here on the streams claim no vertices, while the index count and both
            // allocations keep their full size.
            streams->vertexCount = 0;
            // Stored after the draw, so the mesh receives a buffer that already carries the
            // driver's data.
            m_modular->setPreallocatedBuffer(c, entry.Material.get(), buffer);
        }
        // The list is shared by all categories; emptying it keeps these entries from being built
        // again for the next one.
        sizes.clear();
    }
    // Runs once, after the buffers of all categories have been stored.
    m_modular->updatePreallocatedBuffers();
}

} // namespace collada
} // namespace zanith
