/*
 * Bakes light from an irradiance field into the vertex colours of meshes. Bake collects the mesh
 * nodes and passes each mesh, with a sample point and matrix taken from the starting node, through
 * BakeMesh and BakeMeshBuffer to BakeVertices. BakeMeshBuffer checks the stream layouts and buffer
 * sizes before it maps anything, and first gives the colours a buffer of their own when they have
 * none or share that of the normals. m_reportedShortBuffer spans all mesh buffers of one Bake
 * call.
 */
#include "render/IrradianceBaker.h"

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "level/SceneObject.h"
#include "render/IrradianceField.h"
#include "render/IrradianceSample.h"
#include "resources/AKLogger.h"
#include "tymp_fixed_point.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/SSharedString.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CMeshSceneNode.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

using zanith::core::CMatrix4;
using zanith::core::vector3df;
using zanith::scene::ISceneNode;
using zanith::video::IBuffer;
using zanith::video::SVertexStream;

namespace {

constexpr std::uint32_t kIrradianceBakerMapRead = 0;
constexpr std::uint32_t kIrradianceBakerMapWrite = 2;
constexpr const char* kBakedTechnique = "_BakedIrradiance";

bool IsMeshNodeType(std::uint32_t type)
{
    return type == zanith::collada::ESNT_DAE_SKINNED_MESH || type == zanith::collada::ESNT_DAE_MESH ||
           type == zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH || type == zanith::scene::ESNT_MESH;
}

// Bytes a stream needs to reach the last of count vertices of width bytes.
std::uint64_t StreamExtent(std::uint32_t offset, std::uint32_t stride, std::uint32_t count, std::uint32_t width)
{
    // The last vertex needs only its width, not a full stride: offset 12, stride 32, count 3 and
    // width 12 give 12 + 64 + 12 = 88. The sum is made in 64 bits so that large strides and counts
    // cannot wrap and pass a size check.
    return count ? std::uint64_t(offset) + std::uint64_t(stride) * (count - 1) + width : 0;
}

// Gives the colour stream a buffer of its own, 4 bytes a
// vertex, made by the normal buffer's driver; false when none could be made.
bool IrradianceBakerGiveColourItsOwnBuffer(zanith::video::CVertexStreams& streams, SVertexStream& colour,
                            zanith::video::IVideoDriver* driver)
{
    // One 32-bit word a vertex must fit the buffer's 32-bit size.
    if (!driver || streams.vertexCount > 0xFFFFFFFFu / 4)
        return false;
    IBuffer::SCreationParameters parameters;
    parameters.Type = zanith::video::EBT_VERTEX;
    parameters.Usage = zanith::video::EBU_NONE;
    parameters.Size = streams.vertexCount * 4;
    // Asks for at least one byte, so that a null result means a failed allocation and not merely
    // zero vertices.
    parameters.ClientData = ZanithAlloc(parameters.Size ? parameters.Size : 1, 0);
    if (!parameters.ClientData)
        return false;
    // The bake writes red, green and blue only: an opaque white start keeps
    // the alpha byte defined.
    std::memset(parameters.ClientData, 0xFF, parameters.Size);
    parameters.InitialState = 1;
    parameters.HostBufferCount = 1;
    boost::intrusive_ptr<IBuffer> buffer = driver->createBuffer(parameters);
    if (!buffer) {
        // The memory is freed here only when no buffer was made; on success it stays allocated as
        // the buffer's client data.
        ZanithFree(parameters.ClientData);
        return false;
    }
    // The layout has to change together with the buffer: the old offset and stride described the
    // previous storage, while the new one is tightly packed, four bytes a vertex from offset 0.
    colour.buffer = buffer;
    colour.offset = 0;
    colour.valueType = zanith::video::EVAVT_UBYTE;
    colour.componentCount = 4;
    colour.stride = 4;
    streams.updateSingleBufferFlag(false);
    return true;
}

std::uint32_t ChannelByte(float c)
{
    // Written as a negated test so that not-a-number gives 0 like a negative value. With the upper
    // clamp the result stays within 0 to 255, which the caller's narrowing to a byte relies on.
    if (!(c >= 0.0f))
        return 0;
    if (c > 1.0f)
        c = 1.0f;
    return tymp::fixed::ToUInt(static_cast<double>(c * 255.0f));
}

} // namespace

void IrradianceBaker::Bake(ISceneNode* node)
{
    if (!node)
        return;
    m_reportedShortBuffer = false;
    const std::vector<ISceneNode*> meshes = GetMeshNodes(node);
    const zanith::core::aabbox3df& box = node->getTransformedBoundingBox(0);
    // Point and matrix come from the node passed to Bake, not from each mesh node, so all meshes
    // found share one sample point and one rotation. A box from 2 to 6 along an axis is sampled at
    // 4.
    const vector3df point((box.MinEdge.X + box.MaxEdge.X) * 0.5f, (box.MinEdge.Y + box.MaxEdge.Y) * 0.5f,
                          (box.MinEdge.Z + box.MaxEdge.Z) * 0.5f);
    const CMatrix4 transformation = node->getAbsoluteTransformation();
    for (ISceneNode* meshNode : meshes) {
        // The type test alone does not prove the class, so the cast is checked; a node that fails
        // it or has no mesh is skipped.
        const auto* owner = dynamic_cast<zanith::scene::IMeshSceneNode*>(meshNode);
        const boost::intrusive_ptr<zanith::scene::IMesh> mesh = owner ? owner->getMesh() : nullptr;
        if (mesh)
            BakeMesh(*mesh, point, transformation);
    }
}

std::vector<ISceneNode*> IrradianceBaker::GetMeshNodes(ISceneNode* node)
{
    std::vector<ISceneNode*> list;
    if (node)
        SceneObject::ForEachNode(&IrradianceBaker::FindMeshes, &list, node);
    return list;
}

bool IrradianceBaker::FindMeshes(ISceneNode* node, void* list)
{
    // The cast is unchecked: list has to point to a vector of node pointers, as GetMeshNodes
    // passes it.
    if (node && IsMeshNodeType(node->getType()))
        static_cast<std::vector<ISceneNode*>*>(list)->push_back(node);
    return true;
}

void IrradianceBaker::BakeMesh(zanith::scene::IMesh& mesh, const vector3df& point, const CMatrix4& transformation)
{
    const std::uint32_t count = mesh.getMeshBufferCount();
    // The result is ignored, so one mesh buffer that cannot be baked does not stop the others.
    for (std::uint32_t i = 0; i < count; ++i)
        BakeMeshBuffer(mesh, i, point, transformation);
}

bool IrradianceBaker::BakeMeshBuffer(zanith::scene::IMesh& mesh, std::uint32_t index, const vector3df& point,
                                     const CMatrix4& transformation)
{
    const boost::intrusive_ptr<zanith::scene::CMeshBuffer> meshBuffer = mesh.getMeshBuffer(index);
    zanith::video::CVertexStreams* streams = meshBuffer ? meshBuffer->VertexStreams.get() : nullptr;
    if (!streams)
        return false;
    const std::uint32_t normalIndex = streams->findStream(zanith::video::EVA_NORMAL);
    const std::uint32_t colourIndex = streams->findStream(zanith::video::EVA_COLOR0);
    // A missing stream shows as an index outside the list, so both are checked before they are
    // used.
    if (normalIndex >= streams->streams.size() || colourIndex >= streams->streams.size())
        return false;
    SVertexStream& normal = streams->streams[normalIndex];
    SVertexStream& colour = streams->streams[colourIndex];
    const std::uint32_t vertices = streams->vertexCount;
    // Normals are read as three floats a vertex, never past their buffer.
    if (!normal.buffer || normal.valueType != zanith::video::EVAVT_FLOAT || normal.componentCount != 3 ||
        normal.stride < 12 || StreamExtent(normal.offset, normal.stride, vertices, 12) > normal.buffer->getSize())
        return false;

    // Ensures that the buffers mapped below for writing and for reading are two different ones.
    // Once moved, the colours have their own buffer, so a later bake skips this block and writes
    // in place.
    if (!colour.buffer || colour.buffer == normal.buffer) {
        if (!IrradianceBakerGiveColourItsOwnBuffer(*streams, colour, normal.buffer->getDriver()))
            return false;
        const boost::intrusive_ptr<zanith::video::CMaterial> material = mesh.getMaterial(index);
        const zanith::video::CMaterialRenderer* renderer =
            material ? material->getMaterialRenderer().get() : nullptr;
        // Looked up without interning: a name nobody interned is no technique.
        const zanith::core::SSharedString name = zanith::core::SSharedString::acquire(kBakedTechnique, false);
        const std::uint8_t technique =
            renderer && name ? renderer->getTechniqueID(name) : zanith::video::CMaterialRenderer::InvalidTechnique;
        const boost::intrusive_ptr<zanith::video::CMaterialVertexAttributeMap> map =
            mesh.getMaterialVertexAttributeMap(index);
        // The baked technique has to be pointed at the colour stream. Without that technique or an
        // attribute map the colours are still written, but no mapping changes.
        if (technique < zanith::video::CMaterialRenderer::InvalidTechnique && map) {
            if (zanith::video::SAttributeStreamMap* table = map->get(technique, 0))
                table->Map[zanith::video::EVA_COLOR0] = static_cast<std::uint8_t>(colourIndex);
        }
    }
    // The colours are written where the stream says they are: a colour kept
    // inside another buffer (after each position, say) leaves the rest of
    // that buffer alone, and a buffer too short for every vertex is not
    // written at all.
    if (colour.valueType != zanith::video::EVAVT_UBYTE || colour.componentCount != 4 || colour.stride < 4 ||
        StreamExtent(colour.offset, colour.stride, vertices, 4) > colour.buffer->getSize()) {
        if (!m_reportedShortBuffer)
            AKLogger::Log(AKLP_3D, 3,
                          "ERROR: baked irradiance skipped: colour buffer of %u bytes for %u vertices\n",
                          colour.buffer->getSize(), vertices);
        m_reportedShortBuffer = true;
        return false;
    }
    // Zero vertices count as success, and returning here avoids mapping what may be an empty
    // buffer.
    if (!vertices)
        return true;

    auto* colours =
        static_cast<std::uint8_t*>(colour.buffer->map(kIrradianceBakerMapWrite, 0, colour.buffer->getSize()));
    if (!colours)
        return false;
    const auto* normals =
        static_cast<const std::uint8_t*>(normal.buffer->map(kIrradianceBakerMapRead, 0, normal.buffer->getSize()));
    if (!normals) {
        // The colour buffer is already mapped at this point and has to be released before leaving.
        colour.buffer->unmap();
        return false;
    }
    // The stream offsets are added once here, so BakeVertices steps from vertex to vertex by the
    // strides alone.
    BakeVertices(colours + colour.offset, colour.stride, normals + normal.offset, normal.stride, point, transformation,
                 vertices);
    normal.buffer->unmap();
    colour.buffer->unmap();
    return true;
}

void IrradianceBaker::BakeVertices(std::uint8_t* colours, std::uint32_t colourStride, const std::uint8_t* normals,
                                   std::uint32_t normalStride, const vector3df& point, const CMatrix4& m,
                                   std::uint32_t count)
{
    // One sample serves the whole mesh buffer, since all its vertices share the point; only the
    // normal differs inside the loop.
    const IrradianceSample sample = m_field.Sample(point);
    for (std::uint32_t v = 0; v < count; ++v) {
        float n[3];
        // Copied bytewise because a stream's offset and stride need not leave the floats aligned.
        // The index is widened before the multiplication, so that the product is not formed in 32
        // bits where size_t is larger.
        std::memcpy(n, normals + std::size_t(v) * normalStride, sizeof n);
        // A normal is a direction, so the translation in elements 12 to 14 is left out. With a
        // matrix that turns X into Y (m[0] = 0, m[1] = 1, m[2] = 0), the normal (1, 0, 0) becomes
        // (0, 1, 0).
        const vector3df turned(n[0] * m[0] + n[1] * m[4] + n[2] * m[8], n[0] * m[1] + n[1] * m[5] + n[2] * m[9],
                               n[0] * m[2] + n[1] * m[6] + n[2] * m[10]);
        vector3df rgb;
        IrradianceSample::Evaluate(sample, turned, rgb, nullptr);
        // Stride 32 puts the colour of vertex 2 at byte 64. An rgb of (1.5, 1, -0.2) is stored as
        // 255, 255, 0, and the fourth byte is not touched: it is 255 in a buffer made here, or
        // else whatever the mesh had.
        std::uint8_t* word = colours + std::size_t(v) * colourStride;
        word[0] = static_cast<std::uint8_t>(ChannelByte(rgb.X));
        word[1] = static_cast<std::uint8_t>(ChannelByte(rgb.Y));
        word[2] = static_cast<std::uint8_t>(ChannelByte(rgb.Z));
    }
}
