/*
 * Builds a square terrain from the brightness of an image and keeps its vertices twice. The base
 * copy in m_mesh holds grid coordinates and raw heights; the copy in m_renderBuffer holds the same
 * vertices scaled, moved and rotated. loadHeightMap fills the base copy, smooths it, derives
 * normals and copies the result over; later the position, rotation and scale setters rebuild the
 * second copy from the first through applyTransformation. Vertex (x, z) has index x * Size + z in
 * both. Height queries read the base copy, while setTextureScales writes only to the second one.
 */
#include "zanith/scene/CTerrainSceneNode.h"

#include "Memory/CustomAlloc.h"
#include "brum/Fs.h"
#include "zanith/io/IAttributes.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zanith {
namespace scene {

namespace {

// Counted in vertices, so a patch has 16 quads a side. It replaces sizes below 2 and is the size
// given to clones.
constexpr std::int32_t FactoryPatchSize = 17;
constexpr std::uint32_t TexCoordBits = 0xFFFEu; // bits 1 to 15
// Buffer usage "None" and the owned-client-data state of new buffers.
constexpr std::uint32_t UsageNone = video::EBU_NONE;
constexpr std::uint8_t OwnsClientData = video::IBuffer::EBS_OWNS_CLIENT_DATA;
// Map access: read only, write.
constexpr std::uint32_t AccessRead = 0;
constexpr std::uint32_t AccessWrite = 1;

// Where each attribute the terrain writes lies in one vertex of a copy; -1
// for an attribute the copy does not hold (or holds in a form it cannot write).
struct SVertexLayout
{
    std::int32_t Position = -1;
    std::int32_t TexCoord0 = -1;
    std::int32_t TexCoord1 = -1;
    std::int32_t Normal = -1;
    std::int32_t Color = -1;
    std::uint32_t Stride = 0;
    // Borrowed from the streams, not owned. It is null when there is no usable position, and
    // CMappedVertices then maps nothing.
    video::IBuffer* Buffer = nullptr;
};

// The position stream is the reference: its buffer and stride are what the other attributes are
// compared with. If it is missing or does not hold at least three floats, Buffer ends up null, so
// callers need only test the mapping they make from the layout.
SVertexLayout getLayout(const video::CVertexStreams* streams)
{
    SVertexLayout layout;
    if (!streams)
        return layout;
    const std::uint32_t p = streams->findStream(video::EVA_POSITION);
    if (p >= streams->streams.size() || !streams->streams[p].buffer)
        return layout;
    const video::SVertexStream& position = streams->streams[p];
    layout.Buffer = position.buffer.get();
    layout.Stride = position.stride;
    // More components than asked for are accepted, since only the first ones are read or written:
    // a position of four floats passes the test for three.
    auto offsetOf = [&](std::uint32_t attribute, std::uint16_t valueType, std::uint16_t components) {
        const std::uint32_t i = streams->findStream(attribute);
        if (i >= streams->streams.size())
            return -1;
        const video::SVertexStream& s = streams->streams[i];
        // Every stream of a copy lives interleaved in the position's buffer.
        if (s.buffer.get() != layout.Buffer || s.stride != layout.Stride || s.valueType != valueType ||
            s.componentCount < components)
            return -1;
        return static_cast<std::int32_t>(s.offset);
    };
    layout.Position = offsetOf(video::EVA_POSITION, video::EVAVT_FLOAT, 3);
    layout.TexCoord0 = offsetOf(video::EVA_TEXCOORD0, video::EVAVT_FLOAT, 2);
    layout.TexCoord1 = offsetOf(video::EVA_TEXCOORD0 + 1, video::EVAVT_FLOAT, 2);
    layout.Normal = offsetOf(video::EVA_NORMAL, video::EVAVT_FLOAT, 3);
    layout.Color = offsetOf(video::EVA_COLOR0, video::EVAVT_UBYTE, 4);
    if (layout.Position < 0)
        layout.Buffer = nullptr;
    return layout;
}

// One copy's vertex block mapped for the life of the object.
class CMappedVertices
{
public:
    // m_data stays null when the layout has no buffer or the map call gives nothing, so the object
    // must be tested before its vertices are used. The whole buffer is mapped, which lets callers
    // visit vertices in any order.
    CMappedVertices(const SVertexLayout& layout, std::uint32_t access) : m_layout(layout)
    {
        if (layout.Buffer)
            m_data = static_cast<std::uint8_t*>(layout.Buffer->map(access, 0, layout.Buffer->getSize()));
    }
    ~CMappedVertices()
    {
        if (m_data)
            m_layout.Buffer->unmap();
    }
    // A copy would unmap the same buffer a second time.
    CMappedVertices(const CMappedVertices&) = delete;
    CMappedVertices& operator=(const CMappedVertices&) = delete;

    explicit operator bool() const { return m_data != nullptr; }
    std::uint8_t* data() const { return m_data; }
    // offset is in bytes and must not be the -1 of an absent attribute, which would point into the
    // vertex before. With a stride of 32, vertex 3 at offset 12 lies at byte 108. The index is
    // widened before the multiplication so that large grids do not wrap.
    float* at(std::uint32_t vertex, std::int32_t offset) const
    {
        return reinterpret_cast<float*>(m_data + static_cast<std::size_t>(vertex) * m_layout.Stride + offset);
    }
    core::vector3df position(std::uint32_t vertex) const
    {
        const float* p = at(vertex, m_layout.Position);
        return core::vector3df(p[0], p[1], p[2]);
    }
    void setVector(std::uint32_t vertex, std::int32_t offset, const core::vector3df& v) const
    {
        float* p = at(vertex, offset);
        p[0] = v.X;
        p[1] = v.Y;
        p[2] = v.Z;
    }
    void setPair(std::uint32_t vertex, std::int32_t offset, float u, float v) const
    {
        float* p = at(vertex, offset);
        p[0] = u;
        p[1] = v;
    }
    const SVertexLayout& layout() const { return m_layout; }

private:
    SVertexLayout m_layout;
    std::uint8_t* m_data = nullptr;
};

// The rotation matrix of the stored quaternion, in the row form the terrain
// transforms with: row r is (M[r][0], M[r][1], M[r][2]).
struct SRotationRows
{
    // The quaternion must have unit length, or the rows scale as well as rotate. A quarter turn
    // about y, (0, 0.7071, 0, 0.7071), gives the rows (0, 0, -1), (0, 1, 0) and (1, 0, 0), which
    // take the vector (1, 0, 0) to (0, 0, 1).
    explicit SRotationRows(const core::quaternion& q)
    {
        const float x = q.X, y = q.Y, z = q.Z, w = q.W;
        M[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
        M[0][1] = 2.0f * x * y + 2.0f * z * w;
        M[0][2] = 2.0f * x * z - 2.0f * y * w;
        M[1][0] = 2.0f * x * y - 2.0f * z * w;
        M[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
        M[1][2] = 2.0f * y * z + 2.0f * x * w;
        M[2][0] = 2.0f * x * z + 2.0f * y * w;
        M[2][1] = 2.0f * y * z - 2.0f * x * w;
        M[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    }
    core::vector3df operator*(const core::vector3df& v) const
    {
        return core::vector3df(M[0][0] * v.X + M[0][1] * v.Y + M[0][2] * v.Z,
                               M[1][0] * v.X + M[1][1] * v.Y + M[1][2] * v.Z,
                               M[2][0] * v.X + M[2][1] * v.Y + M[2][2] * v.Z);
    }
    float M[3][3];
};

// An empty request still asks for one byte, so a null result means that the allocation failed and
// not that the size was 0.
void* allocateZeroed(std::size_t size)
{
    void* block = ZanithAlloc(size != 0 ? size : 1, 0);
    if (block)
        std::memset(block, 0, size);
    return block;
}

// The buffer is made before its size is known; loadHeightMap gives it a block through reset.
// driver must not be null, and a null result is left to the caller to handle.
boost::intrusive_ptr<video::IBuffer> createDriverBuffer(video::IVideoDriver* driver, video::E_BUFFER_TYPE type)
{
    video::IBuffer::SCreationParameters parameters;
    parameters.Type = type;
    parameters.Usage = UsageNone;
    parameters.InitialState = OwnsClientData;
    parameters.HostBufferCount = 1;
    return driver->createBuffer(parameters);
}

// A zero vector comes back unchanged, because dividing it by its length would fill it with NaN.
core::vector3df unitOrZero(core::vector3df v)
{
    const float length = v.getLength();
    return length != 0.0f ? v / length : v;
}

} // namespace

CTerrainSceneNode::CTerrainSceneNode(const boost::intrusive_ptr<io::IFileSystem>& fileSystem, std::int32_t id,
                                     std::uint32_t vertexMask, std::int32_t maxLOD, std::int32_t patchSize,
                                     const core::vector3df& position, const core::quaternion& rotation,
                                     const core::vector3df& scale, video::IVideoDriver* driver)
    : ISceneNode(id, position, rotation, scale), m_fileSystem(fileSystem), m_driver(driver)
{
    if (patchSize < 2) {
        // A patch needs at least one quad: patch counts divide by it.
        os::Printer::logf(2, "Terrain patch size %d is below 2; %d is used", patchSize, FactoryPatchSize);
        patchSize = FactoryPatchSize;
    }
    if (maxLOD > MaxLevelOfDetail) {
        os::Printer::logf(2, "Terrain maximum level of detail %d is above %d; %d is used", maxLOD, MaxLevelOfDetail,
                          MaxLevelOfDetail);
        maxLOD = MaxLevelOfDetail;
    }
    // The placement is stored although no vertices exist yet; the first load reads it from here.
    m_data.Position = position;
    m_data.Rotation = rotation;
    m_data.Scale = scale;
    m_data.PatchSize = patchSize;
    // Quads along a patch side, one fewer than its vertices: 17 vertices span 16 quads.
    m_data.CalcPatchSize = patchSize - 1;
    m_data.MaxLOD = maxLOD;
    // The minimum starts above the maximum, so the box is empty and the first point merged into it
    // would set both corners.
    m_data.BoundingBox = core::aabbox3df(99999.9f, 99999.9f, 99999.9f, -99999.9f, -99999.9f, -99999.9f);

    // Both copies take the same vertexMask so that their vertices have the same layout;
    // loadHeightMap copies one block over the other with memcpy.
    boost::intrusive_ptr<CMeshBuffer> base(new CMeshBuffer);
    base->VertexStreams = video::CVertexStreams::allocate(vertexMask);
    m_renderBuffer = new CMeshBuffer;
    m_renderBuffer->VertexStreams = video::CVertexStreams::allocate(vertexMask);
    for (CMeshBuffer* buffer : {base.get(), m_renderBuffer.get()}) {
        buffer->PrimitiveStream.PrimitiveType = video::EPT_TRIANGLES;
        buffer->PrimitiveStream.IndexType = video::EIT_NONE;
    }
    // Only the base copy becomes a buffer of the mesh. Code that reaches for mesh buffer 0
    // therefore gets untransformed grid coordinates.
    m_mesh = new CMesh;
    m_mesh->addMeshBuffer(base, nullptr, nullptr);
}

CTerrainSceneNode::~CTerrainSceneNode() = default;

// The scene manager's driver comes first. The one given to the constructor lets a terrain load its
// image before it belongs to a scene, which is what clone needs.
video::IVideoDriver* CTerrainSceneNode::getLoadingDriver() const
{
    CSceneManager* sceneManager = getSceneManager();
    if (sceneManager && sceneManager->getVideoDriver())
        return sceneManager->getVideoDriver();
    return m_driver.get();
}

// Creates every missing buffer before attaching the first one, so a failure returns false with
// both copies as they were. Buffers from an earlier load are kept and used again.
bool CTerrainSceneNode::createBuffers(video::IVideoDriver* driver)
{
    CMeshBuffer* base = m_mesh->getMeshBuffer(0).get();
    const std::uint32_t p = base->VertexStreams->findStream(video::EVA_POSITION);
    // The two vertex buffers are attached together below, so the base copy answers for both.
    const bool haveVertices = p < base->VertexStreams->streams.size() && base->VertexStreams->streams[p].buffer;
    boost::intrusive_ptr<video::IBuffer> baseVertices, renderVertices, indices;
    if (!haveVertices) {
        baseVertices = createDriverBuffer(driver, video::EBT_VERTEX);
        renderVertices = createDriverBuffer(driver, video::EBT_VERTEX);
        if (!baseVertices || !renderVertices)
            return false;
    }
    if (!m_renderBuffer->PrimitiveStream.IndexBuffer) {
        indices = createDriverBuffer(driver, video::EBT_INDEX);
        if (!indices)
            return false;
    }
    if (baseVertices) {
        base->VertexStreams->setStreams(baseVertices, 0xFFFFFFFFu, false, false);
        m_renderBuffer->VertexStreams->setStreams(renderVertices, 0xFFFFFFFFu, false, false);
    }
    if (indices) {
        video::CPrimitiveStream& primitives = m_renderBuffer->PrimitiveStream;
        primitives.IndexBuffer = indices;
        primitives.IndexType = video::EIT_16BIT;
        primitives.PrimitiveType = video::EPT_TRIANGLES;
        primitives.IndexOffset = 0;
        primitives.IndexCount = 0;
        primitives.VertexStart = 0;
        primitives.VertexEnd = 0;
    }
    return true;
}

bool CTerrainSceneNode::loadHeightMap(const boost::intrusive_ptr<io::IReadFile>& file, video::SColor vertexColor,
                                      std::int32_t smoothFactor)
{
    if (!file) {
        os::Printer::log("Unable to load heightmap.", 1);
        return false;
    }
    const std::uint64_t start = os::Timer::getRealTime();

    // A null driver leads to a null image and so to the return below, which is why createBuffers
    // can rely on having a driver.
    video::IVideoDriver* driver = getLoadingDriver();
    video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    const boost::intrusive_ptr<video::CImage> image = textures ? textures->createImageFromFile(file) : nullptr;
    if (!image || image->getPixelFormat() == video::EPF_UNKNOWN) {
        os::Printer::log("Unable to load heightmap.", 1);
        return false;
    }
    const std::uint32_t width = image->getWidth();
    // One vertex per pixel of a row: a grid needs two, and size² vertices (and
    // the index capacity) must stay well inside 32-bit sizes.
    const std::uint32_t stride = video::CVertexStreams::clone(*m_mesh->getMeshBuffer(0)->VertexStreams)
                                     ->setStreams(nullptr, 0xFFFFFFFFu, false, false);
    // The stride is measured on a clone of the streams, because setting a null buffer on the real
    // ones would detach what an earlier load attached. The byte count is formed in 64 bits so that
    // it cannot wrap before it is compared.
    if (width < 2 || width > static_cast<std::uint32_t>(MaxHeightmapSize) ||
        std::uint64_t(width) * width * stride > 0xFFFFFFFFull) {
        os::Printer::logf(3, "Heightmap width %u is outside 2 to %d pixels", width, MaxHeightmapSize);
        os::Printer::log("Unable to load heightmap.", 1);
        return false;
    }
    if (!createBuffers(driver)) {
        os::Printer::log("Cannot build the terrain: the driver made no buffer", 3);
        os::Printer::log("Unable to load heightmap.", 1);
        return false;
    }

    // Every failing return lies above this line, so a load that fails keeps the earlier terrain
    // and its file name.
    m_heightmapFile = file->getFileName() ? file->getFileName() : "";
    const std::int32_t size = static_cast<std::int32_t>(width);
    m_data.Size = size;
    struct SLimit
    {
        std::int32_t PatchSize, MaxLOD;
    };
    // Each limit is the power of two in the patch's quad count: 17 vertices give 16 quads, 2 to
    // the power 4, so the limit is 4. A patch size not listed keeps its value. This must come
    // before the distances and patches are computed.
    for (const SLimit limit : {SLimit{9, 3}, SLimit{17, 4}, SLimit{33, 5}, SLimit{65, 6}, SLimit{129, 7}})
        if (m_data.PatchSize == limit.PatchSize && m_data.MaxLOD > limit.MaxLOD)
            m_data.MaxLOD = limit.MaxLOD;

    const std::uint32_t vertexCount = width * width;
    CMeshBuffer& base = *m_mesh->getMeshBuffer(0);
    const SVertexLayout baseLayout = getLayout(base.VertexStreams.get());
    const SVertexLayout renderLayout = getLayout(m_renderBuffer->VertexStreams.get());
    const std::size_t blockSize = std::size_t(baseLayout.Stride) * vertexCount;
    // This replaces the blocks of an earlier load. The layouts taken above stay usable, because
    // they hold the buffer objects and byte offsets, not pointers into the blocks.
    for (const SVertexLayout* layout : {&baseLayout, &renderLayout})
        layout->Buffer->reset(static_cast<std::uint32_t>(blockSize), allocateZeroed(blockSize), true);
    base.VertexStreams->vertexCount = vertexCount;
    m_renderBuffer->VertexStreams->vertexCount = vertexCount;

    // The order matters: smoothing works on the heights, the normals must follow the smoothed
    // heights, and the copy below takes over both.
    fillBaseCopy(*image, vertexColor);
    for (std::int32_t pass = 0; pass < smoothFactor; ++pass)
        smoothHeights();
    computeNormals();

    {
        // The block copy brings over normals, texture coordinates and colours; the positions are
        // then overwritten with scaled and moved ones, still without rotation. Both mappings end
        // with this scope, before the patch calculations start.
        CMappedVertices from(baseLayout, AccessRead);
        CMappedVertices to(renderLayout, AccessWrite);
        if (from && to) {
            std::memcpy(to.data(), from.data(), blockSize);
            for (std::uint32_t v = 0; v < vertexCount; ++v) {
                const core::vector3df p = from.position(v);
                to.setVector(v, renderLayout.Position,
                             core::vector3df(m_data.Position.X + m_data.Scale.X * p.X,
                                             m_data.Position.Y + m_data.Scale.Y * p.Y,
                                             m_data.Position.Z + m_data.Scale.Z * p.Z));
            }
        }
    }

    computeLODDistances();
    createPatches();
    computePatchBounds();
    // The pivot must be set before setRotation, which rewrites all positions of the render copy
    // turned around it.
    m_data.RotationPivot = m_data.Center;
    setRotation(m_data.Rotation);

    // Indices: 16-bit while every vertex index fits below the 0xFFFF mark.
    video::CPrimitiveStream& primitives = m_renderBuffer->PrimitiveStream;
    // A grid of 255 by 255 has 65025 vertices and gets 16-bit indices; 256 by 256 has 65536 and
    // gets 32-bit ones.
    primitives.IndexType = vertexCount < 65535 ? video::EIT_16BIT : video::EIT_32BIT;
    const std::uint64_t q = static_cast<std::uint64_t>(m_data.CalcPatchSize);
    const std::uint64_t patches = static_cast<std::uint64_t>(m_data.PatchCount);
    // Room for every quad of every patch at full detail, six indices each. With 16 quads a patch
    // side and 4 patches a terrain side that is 16 * 16 * 4 * 4 * 6 = 24576 indices.
    m_indexCapacity = static_cast<std::uint32_t>(q * q * patches * patches * 6);
    const std::size_t indexBytes = std::size_t(m_indexCapacity) * video::getIndexTypeSize(primitives.IndexType);
    primitives.IndexBuffer->reset(static_cast<std::uint32_t>(indexBytes), allocateZeroed(indexBytes), true);
    primitives.IndexOffset = 0;
    // The index block holds only zeros at this point, so the count stays 0 until real indices are
    // written.
    primitives.IndexCount = 0;
    primitives.VertexStart = 0;
    primitives.VertexEnd = vertexCount;
    m_indicesToRender = 0;

    const double seconds = static_cast<double>(os::Timer::getRealTime() - start) / 1000.0;
    char text[255];
    std::snprintf(text, sizeof text, "Generated terrain data (%dx%d) in %.4f seconds", size, size, seconds);
    os::Printer::log(text, 1);
    return true;
}

void CTerrainSceneNode::fillBaseCopy(const video::CImage& image, video::SColor vertexColor)
{
    CMappedVertices out(getLayout(m_mesh->getMeshBuffer(0)->VertexStreams.get()), AccessWrite);
    if (!out)
        return;
    const SVertexLayout& layout = out.layout();
    const std::int32_t size = m_data.Size;
    // loadHeightMap has refused widths below 2, so the divisor is at least 1.
    const float step = 1.0f / static_cast<float>(size - 1);
    for (std::int32_t x = 0; x < size; ++x) {
        for (std::int32_t z = 0; z < size; ++z) {
            const std::uint32_t v = static_cast<std::uint32_t>(x * size + z);
            // Columns run against x; a pixel outside the image reads black.
            const video::SColor pixel =
                image.getPixel(static_cast<std::uint32_t>(size - 1 - x), static_cast<std::uint32_t>(z));
            // The weights add up to 1, so raw heights run from 0 for black to about 255 for white;
            // a pixel of pure red 100 gives 30.
            const float height = 0.3f * static_cast<float>(pixel.getRed()) +
                                 0.59f * static_cast<float>(pixel.getGreen()) +
                                 0.11f * static_cast<float>(pixel.getBlue());
            out.setVector(v, layout.Position, core::vector3df(static_cast<float>(x), height, static_cast<float>(z)));
            // u runs against x just as the pixel columns do. Vertex x = 0 takes its height from
            // the last column and has u = 1, so a texture drawn over the terrain lines up with the
            // image.
            const float u = 1.0f - static_cast<float>(x) * step;
            const float w = static_cast<float>(z) * step;
            if (layout.TexCoord0 >= 0)
                out.setPair(v, layout.TexCoord0, u, w);
            if (layout.TexCoord1 >= 0)
                out.setPair(v, layout.TexCoord1, u, w);
            if (layout.Normal >= 0)
                out.setVector(v, layout.Normal, core::vector3df(0.0f, 1.0f, 0.0f));
            // The colour is four packed bytes, so it is copied as such and not assigned through
            // the float pointer.
            if (layout.Color >= 0)
                std::memcpy(out.at(v, layout.Color), &vertexColor.color, sizeof vertexColor.color);
        }
    }
}

// Replaces each inner height by the mean of its four neighbours. The outermost rows and columns
// keep their heights, as they lack a neighbour, and a grid of 2 by 2 is left unchanged. Neighbours
// of 0, 4, 8 and 4 give 4.
void CTerrainSceneNode::smoothHeights()
{
    CMappedVertices grid(getLayout(m_mesh->getMeshBuffer(0)->VertexStreams.get()), AccessWrite);
    if (!grid)
        return;
    const std::int32_t size = m_data.Size;
    // The height is the second float of the position, hence one float past its offset.
    const std::int32_t y = grid.layout().Position + static_cast<std::int32_t>(sizeof(float));
    auto height = [&](std::int32_t x, std::int32_t z) -> float& {
        return *grid.at(static_cast<std::uint32_t>(x * size + z), y);
    };
    // In place: heights already replaced in this pass are the ones read.
    for (std::int32_t x = 1; x < size - 1; ++x)
        for (std::int32_t z = 1; z < size - 1; ++z)
            height(x, z) = (height(x - 1, z) + height(x + 1, z) + height(x, z - 1) + height(x, z + 1)) / 4.0f;
}

// Works in two passes: first a unit normal for each triangle, then for each vertex the sum over
// the cells around it. Grid coordinates are used, so the node's scale has no part in the result.
void CTerrainSceneNode::computeNormals()
{
    CMappedVertices grid(getLayout(m_mesh->getMeshBuffer(0)->VertexStreams.get()), AccessWrite);
    if (!grid || grid.layout().Normal < 0)
        return;
    const std::int32_t size = m_data.Size;
    const std::int32_t cells = size - 1;
    auto position = [&](std::int32_t x, std::int32_t z) {
        return grid.position(static_cast<std::uint32_t>(x * size + z));
    };
    // The two triangles of every cell, split along (a, b)-(a + 1, b + 1) as
    // they are drawn, oriented so that a level grid faces +y.
    std::vector<core::vector3df> cellNormals(static_cast<std::size_t>(cells) * cells * 2);
    for (std::int32_t a = 0; a < cells; ++a) {
        for (std::int32_t b = 0; b < cells; ++b) {
            const core::vector3df p00 = position(a, b);
            const core::vector3df p01 = position(a, b + 1);
            const core::vector3df p10 = position(a + 1, b);
            const core::vector3df p11 = position(a + 1, b + 1);
            // Two slots for each cell, row after row: with 4 cells a side, cell (1, 2) owns slots
            // 12 and 13. The second pass must compute the same index.
            const std::size_t k = (static_cast<std::size_t>(a) * cells + b) * 2;
            cellNormals[k] = unitOrZero((p01 - p00).crossProduct(p11 - p00));
            cellNormals[k + 1] = unitOrZero((p11 - p00).crossProduct(p10 - p00));
        }
    }
    for (std::int32_t x = 0; x < size; ++x) {
        for (std::int32_t z = 0; z < size; ++z) {
            core::vector3df sum(0.0f, 0.0f, 0.0f);
            bool any = false;
            // Both triangles of each neighbouring cell count, with equal weight because their
            // normals have unit length. An inner vertex sums eight normals, one on an edge four
            // and a corner two; the range test drops cells beyond the border.
            for (const std::int32_t a : {x - 1, x})
                for (const std::int32_t b : {z - 1, z})
                    if (a >= 0 && b >= 0 && a < cells && b < cells) {
                        const std::size_t k = (static_cast<std::size_t>(a) * cells + b) * 2;
                        sum += cellNormals[k];
                        sum += cellNormals[k + 1];
                        any = true;
                    }
            grid.setVector(static_cast<std::uint32_t>(x * size + z), grid.layout().Normal,
                           any ? unitOrZero(sum) : core::vector3df(0.0f, 1.0f, 0.0f));
        }
    }
}

// Starts from the base copy each time, so repeated changes do not add up rounding errors. Only
// positions are rewritten. Before the first load Size is 0 and the call does nothing, which lets
// the setters be used early.
void CTerrainSceneNode::applyTransformation()
{
    if (m_mesh->getMeshBufferCount() == 0 || m_data.Size == 0)
        return;
    {
        // The inner scope releases both buffers before the distances and bounds are computed.
        CMappedVertices from(getLayout(m_mesh->getMeshBuffer(0)->VertexStreams.get()), AccessRead);
        CMappedVertices to(getLayout(m_renderBuffer->VertexStreams.get()), AccessWrite);
        if (!from || !to)
            return;
        const SRotationRows rotation(m_data.Rotation);
        const core::vector3df& pivot = m_data.RotationPivot;
        // Each point is expressed relative to the pivot, rotated, and moved back. With position
        // 100, pivot 150 and scale 2, grid coordinate 40 gives q = -50 + 80 = 30, and without
        // rotation 150 + 30 = 180, the same as 100 + 2 * 40.
        const core::vector3df offset = m_data.Position - pivot;
        const std::uint32_t count = static_cast<std::uint32_t>(m_data.Size) * static_cast<std::uint32_t>(m_data.Size);
        for (std::uint32_t v = 0; v < count; ++v) {
            const core::vector3df p = from.position(v);
            const core::vector3df q(offset.X + m_data.Scale.X * p.X, offset.Y + m_data.Scale.Y * p.Y,
                                    offset.Z + m_data.Scale.Z * p.Z);
            to.setVector(v, to.layout().Position, pivot + rotation * q);
        }
    }
    // Both are computed from the new placement, so they must follow the rewriting of the vertices.
    computeLODDistances();
    computePatchBounds();
}

// The value is stored first because applyTransformation reads it from m_data. The other two
// setters keep the same order.
void CTerrainSceneNode::setScale(const core::vector3df& scale)
{
    m_data.Scale = scale;
    applyTransformation();
    m_forceRecalculation = true;
}

void CTerrainSceneNode::setRotation(const core::quaternion& rotation)
{
    m_data.Rotation = rotation;
    applyTransformation();
    m_forceRecalculation = true;
}

// The render copy holds final positions, so even a plain move rewrites all Size * Size vertices.
void CTerrainSceneNode::setPosition(const core::vector3df& position)
{
    m_data.Position = position;
    applyTransformation();
    m_forceRecalculation = true;
}

// Only stores the pivot. The vertices stay where they are until the next call that runs
// applyTransformation.
void CTerrainSceneNode::setRotationPivot(const core::vector3df& pivot)
{
    m_centerAsPivot = false;
    m_data.RotationPivot = pivot;
}

// Takes x and z back to grid coordinates, finds the cell and interpolates on the triangle that is
// drawn there. A mesh without buffers answers 0; a terrain not yet loaded, a zero scale or a point
// outside the grid answers NoHeight.
float CTerrainSceneNode::getHeight(float x, float z) const
{
    if (m_mesh->getMeshBufferCount() == 0)
        return 0.0f;
    if (m_data.Size < 2 || m_data.Scale.X == 0.0f || m_data.Scale.Z == 0.0f)
        return NoHeight;
    const SRotationRows rotation(m_data.Rotation);
    // Reading M by columns applies its transpose, which undoes a rotation. Without rotation, x =
    // 30 with position 5 and scale 10 gives gx = 2.5: cell 2, fraction 0.5.
    const float gx = (rotation.M[0][0] * x + rotation.M[2][0] * z - m_data.Position.X) / m_data.Scale.X;
    const float gz = (rotation.M[0][2] * x + rotation.M[2][2] * z - m_data.Position.Z) / m_data.Scale.Z;
    const float cellX = std::floor(gx);
    const float cellZ = std::floor(gz);
    // Cells are numbered 0 to Size - 2. The far edge counts as outside: with Size 5, gx = 4 falls
    // into cell 4, above the last cell 3, so the reads at cx + 1 stay inside the grid.
    const float lastCell = static_cast<float>(m_data.Size - 2);
    // Negated so that NaN lands outside too.
    if (!(cellX >= 0.0f && cellX <= lastCell && cellZ >= 0.0f && cellZ <= lastCell))
        return NoHeight;
    CMappedVertices grid(getLayout(m_mesh->getMeshBuffer(0)->VertexStreams.get()), AccessRead);
    if (!grid)
        return NoHeight;
    const std::int32_t cx = static_cast<std::int32_t>(cellX);
    const std::int32_t cz = static_cast<std::int32_t>(cellZ);
    const std::int32_t size = m_data.Size;
    auto h = [&](std::int32_t a, std::int32_t b) {
        return grid.position(static_cast<std::uint32_t>(a * size + b)).Y;
    };
    const float fx = gx - cellX;
    const float fz = gz - cellZ;
    float height;
    // The cell is split along its diagonal, as in computeNormals. With corner heights 0 at (0, 0),
    // 10 at (1, 0) and 30 at (1, 1), fx = 0.5 and fz = 0.25 give 0 + 5 + 5 = 10. On the diagonal
    // both formulas agree, so the surface has no step.
    if (fx > fz)
        height = h(cx, cz) + fx * (h(cx + 1, cz) - h(cx, cz)) + fz * (h(cx + 1, cz + 1) - h(cx + 1, cz));
    else
        height = h(cx, cz) + fz * (h(cx, cz + 1) - h(cx, cz)) + fx * (h(cx + 1, cz + 1) - h(cx, cz + 1));
    // The interpolated height is a raw one: 10 with a Y scale of 2 and a Y position of 5 becomes
    // 25.
    return m_data.Position.Y + height * m_data.Scale.Y;
}

void CTerrainSceneNode::setTextureScales(float scale1, float scale2)
{
    // Without texture coordinates the scales are not even stored, so they keep their earlier
    // values.
    if ((m_renderBuffer->VertexStreams->attributeMask & TexCoordBits) == 0)
        return;
    m_textureScale1 = scale1;
    m_textureScale2 = scale2;
    CMappedVertices out(getLayout(m_renderBuffer->VertexStreams.get()), AccessWrite);
    const std::int32_t size = m_data.Size;
    if (!out || size < 2)
        return;
    const SVertexLayout& layout = out.layout();
    // A scale is the number of texture repeats across the terrain. With Size 257 and scale 8 the
    // step is 8 / 256, so x = 32 gives u = 0, one full repeat away from the 1 at x = 0.
    const float step1 = scale1 / static_cast<float>(size - 1);
    const float step2 = scale2 / static_cast<float>(size - 1);
    for (std::int32_t x = 0; x < size; ++x) {
        for (std::int32_t z = 0; z < size; ++z) {
            const std::uint32_t v = static_cast<std::uint32_t>(x * size + z);
            const float u1 = 1.0f - static_cast<float>(x) * step1;
            const float v1 = static_cast<float>(z) * step1;
            if (layout.TexCoord0 >= 0)
                out.setPair(v, layout.TexCoord0, u1, v1);
            if (layout.TexCoord1 >= 0) {
                // A second scale of 0 makes the second coordinate set repeat the first.
                if (scale2 == 0.0f)
                    out.setPair(v, layout.TexCoord1, u1, v1);
                else
                    out.setPair(v, layout.TexCoord1, 1.0f - static_cast<float>(x) * step2,
                                static_cast<float>(z) * step2);
            }
        }
    }
}

// Materials belong to the mesh that holds the base copy, so the index is that of a mesh buffer.
boost::intrusive_ptr<video::CMaterial> CTerrainSceneNode::getMaterial(std::uint32_t index) const
{
    return m_mesh->getMaterial(index);
}

std::uint32_t CTerrainSceneNode::getMaterialCount() const { return m_mesh->getMeshBufferCount(); }

// Only the image name and the scales are written, not the vertices; reading them back builds the
// grid from the image again.
void CTerrainSceneNode::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out)
        return;
    out->addString("Heightmap", m_heightmapFile.c_str(), false);
    out->addFloat("TextureScale1", m_textureScale1, false);
    out->addFloat("TextureScale2", m_textureScale2, false);
}

void CTerrainSceneNode::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    const std::string name = in->getString("Heightmap");
    float scale1 = in->getFloat("TextureScale1");
    float scale2 = in->getFloat("TextureScale2");
    // An empty name or the one already loaded skips the load, so reading unchanged attributes does
    // not rebuild the terrain. A name that is refused or cannot be opened leaves the current
    // terrain in place.
    if (!name.empty() && name != m_heightmapFile) {
        boost::intrusive_ptr<io::IReadFile> file;
        // The name comes from a scene file: it must stay inside the data folders.
        if (!brum::fs::StaysInsideFolder(name.c_str()))
            os::Printer::log("Heightmap file name outside the data folders refused", name.c_str(), 3);
        else if (m_fileSystem)
            file = m_fileSystem->createAndOpenFile(name.c_str());
        if (file)
            loadHeightMap(file, video::SColor(0xFFFFFFFFu), 0);
        else
            os::Printer::log("could not open heightmap", name.c_str(), 1);
    }
    // A stored scale of 0 counts as not set and becomes 1.
    if (std::fabs(scale1) <= 1e-6f)
        scale1 = 1.0f;
    if (std::fabs(scale2) <= 1e-6f)
        scale2 = 1.0f;
    // The small tolerance avoids rewriting the coordinates of every vertex when the scales have
    // not really changed.
    if (std::fabs(scale1 - m_textureScale1) > 1e-6f || std::fabs(scale2 - m_textureScale2) > 1e-6f)
        setTextureScales(scale1, scale2);
    ISceneNode::deserializeAttributes(in, options);
}

// The copy shares no vertices with this terrain: it reads the image file again and builds its own
// grid, with white vertex colours and no smoothing passes. If the file cannot be opened, the copy
// stays without a grid.
ISceneNode::Ptr CTerrainSceneNode::clone()
{
    // The driver is passed on because the copy is not yet in a scene when it loads. It starts with
    // the patch size 17 and the matching level limit 4.
    boost::intrusive_ptr<CTerrainSceneNode> copy(new CTerrainSceneNode(
        m_fileSystem, getID(), m_renderBuffer->VertexStreams->attributeMask, 4, FactoryPatchSize, m_data.Position,
        m_data.Rotation, m_data.Scale, getLoadingDriver()));
    copy->cloneMembers(this);
    if (m_fileSystem && !m_heightmapFile.empty()) {
        const boost::intrusive_ptr<io::IReadFile> file = m_fileSystem->createAndOpenFile(m_heightmapFile.c_str());
        if (file)
            copy->loadHeightMap(file, video::SColor(0xFFFFFFFFu), 0);
    }
    // This must follow the load, which writes coordinates for a scale of 1.
    copy->setTextureScales(m_textureScale1, m_textureScale2);
    // The copy is given this terrain's material pointers along with their attribute maps. The
    // smaller count keeps the index valid in both meshes.
    const std::uint32_t count = std::min(m_mesh->getMeshBufferCount(), copy->m_mesh->getMeshBufferCount());
    for (std::uint32_t i = 0; i < count; ++i)
        if (m_mesh->getMeshBuffer(i) && copy->m_mesh->getMeshBuffer(i))
            copy->m_mesh->setMaterial(i, m_mesh->getMaterial(i), m_mesh->getMaterialVertexAttributeMap(i));
    return copy;
}

} // namespace scene
} // namespace zanith
