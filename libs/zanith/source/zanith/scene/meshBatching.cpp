/*
 * Merges the vertices and indices of separate mesh items into shared batch buffers, and rewrites
 * float vertex streams as smaller integers. A batch starts with buildBatchVertexStreams, which
 * lays out and allocates the target streams; batchVertices then writes an item's vertices in world
 * space at a given vertex, and batchIndices writes its triangles as a plain triangle list with the
 * indices rebased. quantizeMeshBuffer builds a new mesh buffer whose scale and offset table is the
 * one batchVertices uses to decode positions and texture coordinates. The remaining functions read
 * material parameters, copy those marked per instance into one array element, and tell how many
 * instances a technique can hold. Failures are reported through return values and the log, not by
 * exceptions.
 */
#include "zanith/scene/meshBatching.h"

#include "Memory/CustomAlloc.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SShaderParameterDef.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zanith::scene {

namespace {

// Indexed by attribute id, so the order must match the ids used below: 0 is the position, 1 to 15
// are texture coordinates, 16 the normal, 19 to 26 tangents and binormals, 29 the instance id.
const char* const AttributeNames[30] = {
    "Position",   "TexCoord0",  "TexCoord1",  "TexCoord2",   "TexCoord3",   "TexCoord4",  "TexCoord5",
    "TexCoord6",  "TexCoord7",  "TexCoord8",  "TexCoord9",   "TexCoord10",  "TexCoord11", "TexCoord12",
    "TexCoord13", "TexCoord14", "Normal",     "Color0",      "Color1",      "Tangent0",   "Tangent1",
    "Tangent2",   "Tangent3",   "Binormal0",  "Binormal1",   "Binormal2",   "Binormal3",  "SkinWeights",
    "SkinIndices", "InstanceId"};

// Rounds up to a multiple of alignment by integer division: 14 with alignment 4 gives 17 / 4 * 4 =
// 16. Alignment 0 returns the value as is, which happens for a batch buffer that received no
// attribute.
std::uint32_t roundUp(std::uint32_t value, std::uint32_t alignment)
{
    return alignment ? (value + alignment - 1) / alignment * alignment : value;
}

// Triangles that one primitive of the type makes.
std::uint32_t trianglesPerPrimitive(std::uint32_t type)
{
    switch (type) {
    case video::EPT_TRIANGLE_STRIP:
    case video::EPT_TRIANGLE_FAN:
    case video::EPT_TRIANGLES:
        return 1;
    case video::EPT_QUAD_STRIP:
    case video::EPT_QUADS:
        return 2;
    // Other primitive types count as 0 triangles, which makes batchIndices write nothing for them.
    default:
        return 0;
    }
}

// Reads element 0 of a parameter whose id selects the place to look: with bit 15 set it is a
// global parameter, otherwise one of the material. For example 0x8005 reads global parameter 5.
template <class T>
bool readBatchParameter(const video::CMaterial& material, std::uint16_t id, T& value)
{
    // This test must come first, because 0xFFFF also has bit 15 set and would otherwise be looked
    // up as global parameter 0x7FFF.
    if (id == 0xFFFF)
        return false;
    if (id & 0x8000) {
        const video::IVideoDriver* driver = material.getMaterialRenderer()->getVideoDriver();
        // Globals are reached through the renderer's driver; without a driver or a manager the
        // read counts as failed.
        const video::CGlobalMaterialParameterManager* globals =
            driver ? driver->getGlobalMaterialParameterManager() : nullptr;
        return globals && globals->getParameter(static_cast<std::uint16_t>(id & 0x7FFF), 0u, value);
    }
    return material.getParameter(id, 0u, value);
}

} // namespace

const char* getVertexAttributeName(std::uint32_t attribute)
{
    // Ids outside the table give a printable text, so the result can be passed to a %s format
    // without a check.
    return attribute < 30 ? AttributeNames[attribute] : "unknown";
}

// Works in three passes: place the template's attributes in the buffers the layout names, create
// those buffers zero-filled, then point the records of the new streams at them. Types and
// component counts come from the template, while its offsets and strides are not used. If the
// streams cannot be allocated, out is null on return.
void buildBatchVertexStreams(boost::intrusive_ptr<video::CVertexStreams>& out, const SBatchBufferLayout& layout,
                             const video::CVertexStreams& templateStreams, video::IVideoDriver* driver,
                             std::uint32_t vertexCount)
{
    struct SEntry
    {
        std::uint32_t alignment = 0;
        std::uint32_t stride = 0;
        boost::intrusive_ptr<video::IBuffer> buffer;
    };
    struct SPlace
    {
        bool placed = false;
        std::uint32_t buffer = 0;
        std::uint32_t offset = 0;
        std::uint16_t valueType = 0;
        std::uint16_t componentCount = 0;
    };
    std::vector<SEntry> entries(layout.BufferCount);
    out = video::CVertexStreams::allocate(templateStreams.attributeMask);
    if (!out)
        return;
    // Indexed by attribute id, since the records of the new streams are matched by id and not by
    // their position in the template.
    SPlace places[30];
    for (const video::SVertexStream& record : templateStreams.streams) {
        const std::uint32_t attribute = record.attributeId;
        if (attribute >= 30 || record.valueType >= video::EVAVT_COUNT)
            continue;
        // An attribute whose buffer index is not below BufferCount is left out of the batch: its
        // place stays unset and its record in the new streams is not changed.
        const std::uint32_t b = layout.AttributeBuffer[attribute];
        if (b >= entries.size())
            continue;
        const std::uint32_t size = video::detail::SVertexAttributeTypeInspection::ValueTypeSize[record.valueType];
        // Attributes start on at least a 4-byte boundary. Three 4-byte components followed by
        // three 1-byte ones get offsets 0 and 12 and end at 15, so the next attribute starts at
        // 16.
        const std::uint32_t alignment = std::max<std::uint32_t>(size, 4);
        SEntry& entry = entries[b];
        entry.alignment = std::max(entry.alignment, alignment);
        const std::uint32_t offset = roundUp(entry.stride, alignment);
        entry.stride = offset + record.componentCount * size;
        places[attribute] = {true, b, offset, record.valueType, record.componentCount};
    }
    for (std::uint32_t b = 0; b < entries.size(); ++b) {
        SEntry& entry = entries[b];
        // The stride is padded to the strictest alignment in the buffer, so the attributes of the
        // second and later vertices are aligned like those of the first.
        entry.stride = roundUp(entry.stride, entry.alignment);
        // The product is taken in 64 bits because the buffer size is a 32-bit field; a larger
        // result is refused instead of wrapping.
        const std::uint64_t bytes = std::uint64_t(vertexCount) * entry.stride;
        if (bytes > 0xFFFFFFFFu || !driver) {
            os::Printer::logf(3, "batch buffer of %u vertices of %u bytes cannot be made", vertexCount, entry.stride);
            // The loop goes on with the next buffer. Records placed in this one end up with a null
            // buffer, and batchVertices passes over such streams.
            continue;
        }
        // With no vertices, no attributes or a failed allocation, a buffer of size 0 is requested.
        // batchVertices then fails its range check on such a buffer before it writes anything.
        void* block = bytes ? ZanithAlloc(static_cast<std::size_t>(bytes), 0) : nullptr;
        // Zeroing gives padding, and attributes that batchVertices leaves unwritten, a defined
        // content.
        if (block)
            std::memset(block, 0, static_cast<std::size_t>(bytes));
        video::IBuffer::SCreationParameters p;
        p.Type = video::EBT_VERTEX;
        p.Usage = layout.Usages ? static_cast<video::E_BUFFER_USAGE>(layout.Usages[b]) : video::EBU_STATIC;
        p.Size = block ? static_cast<std::uint32_t>(bytes) : 0;
        p.ClientData = block;
        p.InitialState = video::IBuffer::EBS_OWNS_CLIENT_DATA;
        p.HostBufferCount = 1;
        entry.buffer = driver->createBuffer(p);
        // The creation state hands the block to the buffer, so it is freed here only when no
        // buffer came back.
        if (!entry.buffer && block)
            ZanithFree(block);
    }
    for (video::SVertexStream& record : out->streams) {
        if (record.attributeId >= 30 || !places[record.attributeId].placed)
            continue;
        const SPlace& place = places[record.attributeId];
        record.buffer = entries[place.buffer].buffer;
        record.offset = place.offset;
        record.valueType = place.valueType;
        record.componentCount = place.componentCount;
        record.stride = static_cast<std::uint16_t>(entries[place.buffer].stride);
    }
    out->updateSingleBufferFlag(false);
    out->vertexCount = vertexCount;
}

namespace {

// Each buffer mapped once per call; unmapped in reverse order.
class CBufferMaps
{
public:
    explicit CBufferMaps(std::uint32_t access) : m_access(access) {}
    ~CBufferMaps()
    {
        for (auto it = m_maps.rbegin(); it != m_maps.rend(); ++it)
            it->first->unmap();
    }
    // Returns the start of the whole mapped buffer, or null if it is empty or cannot be mapped.
    // Interleaved streams share one buffer, so a repeated request must return the first mapping
    // instead of mapping again. The pointer stays valid until this object is destroyed, which also
    // covers the early returns of batchVertices.
    std::uint8_t* get(video::IBuffer* buffer)
    {
        for (const auto& m : m_maps)
            if (m.first == buffer)
                return m.second;
        void* p = buffer->getSize() ? buffer->map(m_access, 0, buffer->getSize()) : nullptr;
        if (!p)
            return nullptr;
        m_maps.emplace_back(buffer, static_cast<std::uint8_t*>(p));
        return static_cast<std::uint8_t*>(p);
    }

private:
    std::uint32_t m_access;
    std::vector<std::pair<video::IBuffer*, std::uint8_t*>> m_maps;
};

constexpr std::uint8_t DiffuseColorType = 6;
constexpr std::uint8_t TextureType = 2;
constexpr std::uint8_t TextureMatrixType = 3;
constexpr std::uint8_t TexCoordScaleType = 56;
constexpr std::uint8_t TexCoordOffsetType = 57;

// Normals, tangents and binormals: these are rotated but not translated, and get a default
// direction when the source has none.
bool isDirection(std::uint32_t a)
{
    return a == video::EVA_NORMAL || (a >= video::EVA_TANGENT0 && a <= 26);
}

// Whether count elements of `bytes` bytes from vertex first lie inside the buffer.
bool covers(const video::SVertexStream& record, std::uint32_t first, std::uint32_t count, std::uint32_t bytes)
{
    // The last element needs only its own bytes, not a full stride: offset 12, stride 20, 3
    // elements of 8 bytes end at 12 + 40 + 8 = 60. The count must be at least 1, because count - 1
    // is unsigned; callers deal with empty ranges first.
    const std::uint64_t end =
        std::uint64_t(record.offset) + std::uint64_t(first + count - 1) * record.stride + bytes;
    return end <= record.buffer->getSize();
}

// The value of the program parameter j of stage 0 through the pass's map:
// a material parameter, a global one (bit 15) or nothing (false).
template <class T>
bool readBound(const video::CMaterial& material, const video::SRenderPass& pass, std::uint16_t j, T& value)
{
    const video::IShader* shader = pass.Shader.get();
    const std::uint16_t automatic = shader->getAutomaticParameterCount(0);
    if (!pass.Bindings || j < automatic || j >= shader->getParameterCount(0))
        return false;
    // The map has no entries for the automatic parameters, which come first in the shader's list.
    // With 3 automatic parameters, parameter 5 is found at Bindings[2].
    const std::uint16_t id = pass.Bindings[j - automatic];
    if (id == 0xFFFF)
        return false;
    return readBatchParameter(material, id, value);
}

// The texture-coordinate transform of one set from the parameters the
// program links to its attribute.
core::CMatrix4 textureTransform(const video::CMaterial& material, const video::SRenderPass& pass,
                                std::uint32_t shaderAttribute)
{
    core::CMatrix4 t;
    const video::IShader* shader = pass.Shader.get();
    if (shaderAttribute >= shader->getVertexAttributeCount())
        return t;
    const video::SShaderParameterDef* defs = shader->getParameters(0);
    const std::uint16_t count = shader->getParameterCount(0);
    // The parameters that transform the set: the attribute's linked
    // parameter, then the textures read with it.
    const video::SShaderVertexAttributeDef& attribute = shader->getVertexAttributes()[shaderAttribute];
    std::vector<std::uint16_t> linked;
    if (attribute.ParameterLink != 0xFFFF)
        linked.push_back(attribute.ParameterLink);
    // A texture belongs to the set if its Extra field holds the attribute's id; 0xFFFF means that
    // it names none.
    for (std::uint16_t j = 0; defs && j < count; ++j)
        if (defs[j].Type == TextureType && defs[j].Extra != 0xFFFF && defs[j].Extra == attribute.Type)
            linked.push_back(j);
    // Several textures may read the same set, but the coordinates can be baked only once, so the
    // first texture that can be read supplies the transform and later ones contribute the
    // identity.
    bool textureSeen = false;
    for (const std::uint16_t j : linked) {
        if (j >= count)
            continue;
        const video::SShaderParameterDef& def = defs[j];
        core::CMatrix4 p;
        if (def.Type == TextureType) {
            boost::intrusive_ptr<video::ITexture> texture;
            if (!textureSeen && readBound(material, pass, j, texture) && texture) {
                textureSeen = true;
                core::vector3df scale, offset;
                texture->getUVTransform(scale, offset);
                p.M[0] = scale.X;
                p.M[5] = scale.Y;
                // The 2D offset goes into M[8] and M[9], the terms batchVertices adds to u and v,
                // as if the coordinate were (u, v, 1).
                p.M[8] = offset.X;
                p.M[9] = offset.Y;
            }
        } else if (def.Type == TextureMatrixType) {
            core::CMatrix4 m;
            if (readBound(material, pass, j, m))
                p = m;
        } else if (def.ValueType == video::ESPVT_FLOAT2 || def.ValueType == video::ESPVT_FLOAT3) {
            const bool two = def.ValueType == video::ESPVT_FLOAT2;
            core::vector3df v;
            core::vector2df v2;
            if (two) {
                if (readBound(material, pass, j, v2))
                    v = core::vector3df(v2.X, v2.Y, 0);
            } else {
                readBound(material, pass, j, v);
            }
            // A scale directly followed by an offset with the same SubID forms a pair and becomes
            // one matrix that scales first and then adds. Scale 2 with offset 0.5 maps u = 0.25 to
            // 0.25 * 2 + 0.5 = 1.
            const bool pairedOffset = def.Type == TexCoordScaleType && j + 1 < count &&
                                      defs[j + 1].Type == TexCoordOffsetType && defs[j + 1].SubID == def.SubID;
            core::vector3df o;
            if (pairedOffset) {
                if (two) {
                    core::vector2df o2;
                    if (readBound(material, pass, static_cast<std::uint16_t>(j + 1), o2))
                        o = core::vector3df(o2.X, o2.Y, 0);
                } else {
                    readBound(material, pass, static_cast<std::uint16_t>(j + 1), o);
                }
            }
            if (def.Type == TexCoordScaleType) {
                p.M[0] = v.X;
                p.M[5] = v.Y;
                if (!two)
                    p.M[10] = v.Z;
                if (pairedOffset) {
                    if (two) {
                        p.M[8] = o.X;
                        p.M[9] = o.Y;
                    } else {
                        p.M[12] = o.X;
                        p.M[13] = o.Y;
                        p.M[14] = o.Z;
                    }
                }
            } else if (two) {
                p.M[8] = v.X;
                p.M[9] = v.Y;
            } else {
                p.M[12] = v.X;
                p.M[13] = v.Y;
                p.M[14] = v.Z;
            }
        } else if (def.ValueType == video::ESPVT_FLOAT4) {
            core::vector4df v;
            if (readBound(material, pass, j, v)) {
                p.M[0] = v.X;
                p.M[5] = v.Y;
                p.M[8] = v.Z;
                p.M[9] = v.W;
            }
        }
        // Each new matrix is multiplied on the left of the result so far, so the order of the
        // linked list matters: the attribute's own link first, then the texture.
        t = p * t;
    }
    return t;
}

// Returns the stored number as a float without normalising it; the caller applies the scale or
// decode values. Types other than float and short are read as signed bytes, so callers must filter
// out what they do not support. The copies through memcpy allow elements at any address.
float meshBatchingReadComponent(const std::uint8_t* element, std::uint16_t valueType, std::uint32_t i)
{
    if (valueType == video::EVAVT_FLOAT) {
        float f;
        std::memcpy(&f, element + 4 * i, 4);
        return f;
    }
    if (valueType == video::EVAVT_SHORT) {
        std::int16_t s;
        std::memcpy(&s, element + 2 * i, 2);
        return static_cast<float>(s);
    }
    const auto b = static_cast<std::int8_t>(element[i]);
    return static_cast<float>(b);
}

void writeFloats(std::uint8_t* out, const float* values, std::uint32_t n) { std::memcpy(out, values, 4 * n); }

} // namespace

// Writes the source vertices from FirstVertex up to, not including, EndVertex into the target from
// its own FirstVertex on. It goes through the attributes the shader reads, and for each one
// converts the source stream or fills in a default. On false, streams handled before the failure
// have already been written, so the target range must not be taken as unchanged.
bool batchVertices(const SBatchVertexSource& source, const SBatchVertexTarget& target, const core::CMatrix4* world,
                   bool transformPositions, bool transformNormals, bool bakeTextureTransforms)
{
    if (!source.Streams || !target.Streams || !source.StreamMap || !target.StreamMap || !source.Material)
        return false;
    if (source.EndVertex < source.FirstVertex || source.EndVertex - source.FirstVertex > 65535) {
        os::Printer::logf(2, "Cannot batch an item of %u vertices: items hold at most 65535",
                          source.EndVertex - source.FirstVertex);
        return false;
    }
    const std::uint32_t count = source.EndVertex - source.FirstVertex;
    // The sum is made in 64 bits so that it cannot wrap. Vertex 100 plus 50 vertices is refused in
    // a batch of 128.
    if (std::uint64_t(target.FirstVertex) + count > target.Streams->vertexCount) {
        os::Printer::logf(2, "Cannot batch %u vertices at vertex %u of a batch of %u", count, target.FirstVertex,
                          target.Streams->vertexCount);
        return false;
    }
    const video::STechnique* technique = source.Material->getMaterialRenderer()->getTechnique(source.Technique);
    // The first pass alone decides which attributes are written and which parameters transform the
    // texture coordinates.
    const video::SRenderPass* pass =
        technique && technique->PassCount && technique->Passes ? &technique->Passes[0] : nullptr;
    const video::IShader* shader = pass ? pass->Shader.get() : nullptr;
    if (!shader)
        return false;
    // An empty item succeeds here, before the range checks, which need at least one vertex.
    if (!count)
        return true;

    const core::CMatrix4 identity;
    // The identity takes the place of the world matrix when the transform is switched off or no
    // matrix is given, so the loops below need no special case.
    const core::CMatrix4& positionMatrix = transformPositions && world ? *world : identity;
    const core::CMatrix4& directionMatrix = transformNormals && world ? *world : identity;
    // An attribute is written only if the shader reads it, the caller asks for it and the target
    // streams have it.
    const std::uint32_t allowed =
        shader->getVertexAttributeMask() & target.AttributeMask & target.Streams->attributeMask;
    // Access 2 is used for the buffers written and 1 for those read. Both objects unmap their
    // buffers on any return below.
    CBufferMaps targetMaps(2);
    CBufferMaps sourceMaps(1);
    // The diffuse colour is looked up at most once per call, and only if a colour stream turns out
    // to be missing.
    std::uint32_t diffuse = 0;
    bool diffuseKnown = false;

    for (std::uint32_t i = 0; i < shader->getVertexAttributeCount(); ++i) {
        const std::uint32_t a = shader->getVertexAttributes()[i].Type;
        if (a >= 30 || !((allowed >> a) & 1))
            continue;
        const std::uint8_t si = source.StreamMap[a];
        const std::uint8_t ti = target.StreamMap[a];
        // 0xFF in a stream map means that there is no such stream; a record without a buffer
        // counts as missing too.
        const bool present = si != 0xFF && si < source.Streams->streams.size() && source.Streams->streams[si].buffer;
        if (ti >= target.Streams->streams.size())
            continue;
        video::SVertexStream& out = target.Streams->streams[ti];
        if (!out.buffer)
            continue;

        const bool isTexCoord = a >= video::EVA_TEXCOORD0 && a <= 8;
        // Bytes written per vertex, fixed by the kind of attribute and not by the target's value
        // type: three floats, two floats, a 4-byte colour or a single byte. The target streams
        // must have been laid out to match. Kinds without a case here make the whole item fail.
        std::uint32_t written = 0;
        if (a == video::EVA_POSITION || isDirection(a))
            written = 12;
        else if (isTexCoord)
            written = 8;
        else if (a == video::EVA_COLOR0 || a == video::EVA_COLOR1)
            written = 4;
        else if (a == 29)
            written = 1;
        else {
            os::Printer::logf(2, "Cannot batch an item with stream %s", getVertexAttributeName(a));
            return false;
        }
        // There is no default for a position, so the target's bytes are left as they are.
        if (!present && a == video::EVA_POSITION)
            continue;
        // The second colour has no fallback, unlike the first, which can take the material's
        // diffuse colour.
        if (!present && a == video::EVA_COLOR1) {
            os::Printer::logf(2, "Cannot batch an item with stream %s", getVertexAttributeName(a));
            return false;
        }
        // Checked with the bytes really written, before mapping, so that a stream that is too
        // short fails before any of its vertices are touched.
        if (!covers(out, target.FirstVertex, count, written)) {
            os::Printer::logf(2, "Cannot map output buffer for batching stream %s.", getVertexAttributeName(a));
            return false;
        }
        std::uint8_t* base = targetMaps.get(out.buffer.get());
        if (!base) {
            os::Printer::logf(2, "Cannot map output buffer for batching stream %s.", getVertexAttributeName(a));
            return false;
        }
        std::uint8_t* dst = base + out.offset + std::size_t(target.FirstVertex) * out.stride;

        // Defaults for a missing stream: texture coordinates (0, 0), directions (0, 1, 0), the
        // first colour from the material and, in the last branch, the item's InstanceId, which
        // only attribute 29 can reach.
        if (!present) {
            if (isTexCoord) {
                const float zero[2] = {0, 0};
                for (std::uint32_t v = 0; v < count; ++v)
                    writeFloats(dst + std::size_t(v) * out.stride, zero, 2);
            } else if (isDirection(a)) {
                const float up[3] = {0, 1, 0};
                for (std::uint32_t v = 0; v < count; ++v)
                    writeFloats(dst + std::size_t(v) * out.stride, up, 3);
            } else if (a == video::EVA_COLOR0) {
                if (!diffuseKnown) {
                    diffuseKnown = true;
                    // Opaque white stays in place if the material has no diffuse parameter or it
                    // cannot be converted to a colour.
                    diffuse = 0xFFFFFFFFu;
                    const std::uint16_t id =
                        source.Material->getMaterialRenderer()->getParameterIDBySemantic(DiffuseColorType, 0);
                    video::SColor color;
                    if (id != 0xFFFF && source.Material->getParameterCvt(id, 0u, color))
                        diffuse = color.color;
                }
                for (std::uint32_t v = 0; v < count; ++v)
                    std::memcpy(dst + std::size_t(v) * out.stride, &diffuse, 4);
            } else {
                for (std::uint32_t v = 0; v < count; ++v)
                    dst[std::size_t(v) * out.stride] = source.InstanceId;
            }
            continue;
        }

        const video::SVertexStream& in = source.Streams->streams[si];
        if (in.valueType >= video::EVAVT_COUNT)
            continue;
        const std::uint32_t elementBytes =
            in.componentCount * video::detail::SVertexAttributeTypeInspection::ValueTypeSize[in.valueType];
        // Colours and instance ids are copied as 4 and 1 raw bytes whatever the source declares,
        // so the check has to cover that much. A colour of three 1-byte components is therefore
        // checked for 4 bytes.
        const std::uint32_t needed = std::max(elementBytes, written == 1 ? 1u : (written == 4 ? 4u : 0u));
        if (!covers(in, source.FirstVertex, count, needed)) {
            os::Printer::logf(2, "Cannot map input buffer for batching stream %s.", getVertexAttributeName(a));
            return false;
        }
        const std::uint8_t* srcBase = sourceMaps.get(in.buffer.get());
        if (!srcBase) {
            os::Printer::logf(2, "Cannot map input buffer for batching stream %s.", getVertexAttributeName(a));
            return false;
        }
        const std::uint8_t* src = srcBase + in.offset + std::size_t(source.FirstVertex) * in.stride;
        // Takes no more components than are written: at most 3 for positions and directions and 2
        // for texture coordinates. Components the source lacks stay 0.
        const std::uint32_t components = std::min<std::uint32_t>(in.componentCount, written / 4);

        if (a == video::EVA_POSITION) {
            if (in.valueType != video::EVAVT_SHORT && in.valueType != video::EVAVT_FLOAT)
                continue;
            // The first six floats of the table belong to the position: three scales, then three
            // offsets. They apply only if the flag is set.
            const float* decode = (source.Streams->flags & video::CVertexStreams::EVSF_SCALED_POSITIONS) &&
                                          source.Streams->scaleOffset.size() >= 6
                                      ? source.Streams->scaleOffset.data()
                                      : nullptr;
            for (std::uint32_t v = 0; v < count; ++v) {
                float p[3] = {0, 0, 0};
                for (std::uint32_t c = 0; c < components; ++c)
                    p[c] = meshBatchingReadComponent(src + std::size_t(v) * in.stride, in.valueType, c);
                core::vector3df q(p[0], p[1], p[2]);
                // Decoding has to come before the world matrix, since that matrix expects real
                // coordinates. A stored 100 with scale 0.01 and offset 5 becomes 6.
                if (decode)
                    q = core::vector3df(q.X * decode[0] + decode[3], q.Y * decode[1] + decode[4],
                                        q.Z * decode[2] + decode[5]);
                q = positionMatrix.transformVect(q);
                const float w[3] = {q.X, q.Y, q.Z};
                writeFloats(dst + std::size_t(v) * out.stride, w, 3);
            }
        } else if (isTexCoord) {
            if (in.valueType != video::EVAVT_SHORT && in.valueType != video::EVAVT_FLOAT)
                continue;
            const std::uint32_t set = a - video::EVA_TEXCOORD0;
            // Worked out once per stream, because the material's parameters are the same for all
            // vertices of the item. It takes i, the shader's attribute index, not the id a.
            const core::CMatrix4 t = bakeTextureTransforms ? textureTransform(*source.Material, *pass, i) : identity;
            const float* decode = nullptr;
            // Entry 0 of the table is the position, so set n uses entry n + 1 and flag bit 0x8 <<
            // n. Set 1 tests 0x10, reads floats 12 to 17 and needs a table of at least 18.
            if ((source.Streams->flags & (0x8u << set)) && source.Streams->scaleOffset.size() >= 6 * (set + 2))
                decode = source.Streams->scaleOffset.data() + 6 * (set + 1);
            for (std::uint32_t v = 0; v < count; ++v) {
                float uv[2] = {0, 0};
                for (std::uint32_t c = 0; c < components; ++c)
                    uv[c] = meshBatchingReadComponent(src + std::size_t(v) * in.stride, in.valueType, c);
                if (decode) {
                    uv[0] = uv[0] * decode[0] + decode[3];
                    uv[1] = uv[1] * decode[1] + decode[4];
                }
                // Only the 2D part of the matrix is used: the upper 2 x 2 block, with M[8] and
                // M[9] added.
                const float w[2] = {t.M[0] * uv[0] + t.M[4] * uv[1] + t.M[8], t.M[1] * uv[0] + t.M[5] * uv[1] + t.M[9]};
                writeFloats(dst + std::size_t(v) * out.stride, w, 2);
            }
        } else if (isDirection(a)) {
            // The factors are 1/32767 and 1/127, the inverse of what quantizeMeshBuffer applies to
            // normals, so no decode table is needed. Other value types are passed over.
            float scale = 1.0f;
            if (in.valueType == video::EVAVT_SHORT)
                scale = 3.051851e-5f;
            else if (in.valueType == video::EVAVT_BYTE)
                scale = 0.007874016f;
            else if (in.valueType != video::EVAVT_FLOAT)
                continue;
            for (std::uint32_t v = 0; v < count; ++v) {
                float n[3] = {0, 0, 0};
                for (std::uint32_t c = 0; c < components; ++c)
                    n[c] = meshBatchingReadComponent(src + std::size_t(v) * in.stride, in.valueType, c) * scale;
                // The length is not restored afterwards, so any scale the rotation part applies
                // stays in the written direction.
                const core::vector3df r = directionMatrix.rotateVect(core::vector3df(n[0], n[1], n[2]));
                const float w[3] = {r.X, r.Y, r.Z};
                writeFloats(dst + std::size_t(v) * out.stride, w, 3);
            }
        } else {
            // Colours and instance ids are copied bit for bit, without looking at the value type.
            for (std::uint32_t v = 0; v < count; ++v)
                std::memcpy(dst + std::size_t(v) * out.stride, src + std::size_t(v) * in.stride, written);
        }
    }
    return true;
}

// Converts the source primitives from first up to, not including, last into triangle list indices
// and writes them at triangle targetTriangle of the target. indexBase is handed on to be added, so
// that the indices point at the item's vertices in the batch. Returns the number of bytes written,
// not indices or triangles; 0 means that nothing was written.
std::uint32_t batchIndices(const video::CPrimitiveStream& source, std::uint32_t first, std::uint32_t last,
                           video::CPrimitiveStream& target, std::uint32_t targetTriangle, std::uint32_t indexBase)
{
    // Bytes per triangle: three indices of 2 or 4 bytes.
    std::uint32_t stride = 0;
    if (target.IndexType == video::EIT_16BIT)
        stride = 6;
    else if (target.IndexType == video::EIT_32BIT)
        stride = 12;
    if (!stride || !target.IndexBuffer) {
        os::Printer::log("Trying to batch object with not supported index type", 2);
        return 0;
    }
    if (last <= first)
        return 0;
    // Ten quads make 20 triangles, which take 120 bytes with 16-bit indices; at targetTriangle 5
    // they start at byte 30.
    const std::uint64_t triangles = std::uint64_t(last - first) * trianglesPerPrimitive(source.PrimitiveType);
    const std::uint64_t start = std::uint64_t(targetTriangle) * stride;
    const std::uint64_t bytes = triangles * stride;
    // The target is never grown here: triangles beyond it are refused.
    if (!bytes || start + bytes > target.IndexBuffer->getSize()) {
        if (bytes)
            os::Printer::logf(2, "batching %llu triangles at triangle %u does not fit the target index buffer",
                              static_cast<unsigned long long>(triangles), targetTriangle);
        return 0;
    }
    // Only the range to be written is mapped, so out already points at the first triangle and the
    // triangle number must not be added again.
    auto* out = static_cast<std::uint8_t*>(
        target.IndexBuffer->map(2, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(bytes)));
    if (!out)
        return 0;
    // If the source indices cannot be mapped, end stays equal to out and the result is 0.
    std::uint8_t* end = out;
    if (source.IndexBuffer) {
        video::IBuffer& indices = *source.IndexBuffer;
        const std::uint32_t indexSize = source.IndexType == video::EIT_8BIT ? 1 : source.IndexType == video::EIT_32BIT ? 4 : 2;
        // Counts the whole indices behind the byte offset: 100 bytes, offset 40 and 2-byte indices
        // give 30. The comparison keeps the unsigned subtraction from wrapping when the offset
        // lies beyond the end.
        const std::uint32_t available =
            source.IndexOffset < indices.getSize() ? (indices.getSize() - source.IndexOffset) / indexSize : 0;
        const auto* in = available ? static_cast<const std::uint8_t*>(indices.map(1, 0, indices.getSize())) : nullptr;
        if (in) {
            in += source.IndexOffset;
            // For a 16-bit target only the low 16 bits of indexBase are passed on, so the batch's
            // vertices must stay within the range of 16-bit indices.
            if (stride == 6)
                end = reinterpret_cast<std::uint8_t*>(video::convertToTriangleListIndices(
                    source.PrimitiveType, first, last, source.IndexType, in, available,
                    reinterpret_cast<std::uint16_t*>(out), 6, static_cast<std::uint16_t>(indexBase)));
            else
                end = reinterpret_cast<std::uint8_t*>(video::convertToTriangleListIndices(
                    source.PrimitiveType, first, last, source.IndexType, in, available,
                    reinterpret_cast<std::uint32_t*>(out), 12, indexBase));
            indices.unmap();
        }
    } else if (stride == 6) {
        end = reinterpret_cast<std::uint8_t*>(video::generateTriangleListIndices(
            source.PrimitiveType, first, last, reinterpret_cast<std::uint16_t*>(out), 6,
            static_cast<std::uint16_t>(indexBase)));
    } else {
        end = reinterpret_cast<std::uint8_t*>(video::generateTriangleListIndices(
            source.PrimitiveType, first, last, reinterpret_cast<std::uint32_t*>(out), 12, indexBase));
    }
    target.IndexBuffer->unmap();
    return static_cast<std::uint32_t>(end - out);
}

namespace {

// Signed integer of (value - centre) / scale, truncated toward zero, held to
// the type's range (NaN gives 0).
std::int32_t quantise(float value, std::int32_t limit)
{
    // NaN is the one value that is not equal to itself; it must be caught here because the
    // comparisons below are false for it and the cast would be undefined.
    if (!(value == value))
        return 0;
    const float t = std::trunc(value);
    // Limiting before the cast keeps large and infinite values out of an undefined conversion. The
    // range is symmetric: with limit 127 the result is never -128.
    if (t > float(limit))
        return limit;
    if (t < -float(limit))
        return -limit;
    return static_cast<std::int32_t>(t);
}

// Positions, normals and the first four texture coordinate sets can be converted; other attributes
// can only be copied.
bool quantisable(std::uint32_t attribute)
{
    return attribute == video::EVA_POSITION || attribute == video::EVA_NORMAL ||
           (attribute >= video::EVA_TEXCOORD0 && attribute <= video::EVA_TEXCOORD0 + 3u);
}

} // namespace

// Builds a new mesh buffer in which attribute a has the value type targetTypes[a], where 255 keeps
// the present type. The whole layout is planned first, then the buffers are created, then the
// streams are filled one by one. The source's vertex data is only read, and out is assigned at the
// very end, so it keeps its old value on failure.
bool quantizeMeshBuffer(boost::intrusive_ptr<CMeshBuffer>& out, const CMeshBuffer& source,
                        const std::uint8_t (&targetTypes)[30], video::IVideoDriver* driver)
{
    const video::CVertexStreams* from = source.VertexStreams.get();
    if (!from || !driver) {
        os::Printer::log("Cannot quantize a mesh buffer without vertex streams or driver", 2);
        return false;
    }
    const std::uint32_t vertexCount = from->vertexCount;

    // Where each record goes: its type, component count and place.
    struct SPlace
    {
        std::uint16_t valueType = 0;
        std::uint16_t componentCount = 0;
        std::uint32_t buffer = 0;
        std::uint32_t offset = 0;
        bool convert = false;
    };
    struct SNewBuffer
    {
        const video::IBuffer* source = nullptr;
        std::uint32_t alignment = 4;
        std::uint32_t stride = 0;
        boost::intrusive_ptr<video::IBuffer> buffer;
    };
    // Parallel to the source's records. Skipped records keep an empty place, and the filling loop
    // repeats the same test so that it never uses one.
    std::vector<SPlace> places(from->streams.size());
    std::vector<SNewBuffer> buffers;
    const auto* sizes = video::detail::SVertexAttributeTypeInspection::ValueTypeSize;
    for (std::size_t r = 0; r < from->streams.size(); ++r) {
        const video::SVertexStream& record = from->streams[r];
        const std::uint32_t a = record.attributeId;
        if (!record.buffer || a >= 30 || record.valueType >= video::EVAVT_COUNT)
            continue;
        SPlace& place = places[r];
        const std::uint8_t wanted = targetTypes[a];
        place.valueType = wanted == 255 ? record.valueType : wanted;
        place.componentCount = record.componentCount;
        // Asking for the type a stream already has is a plain copy, so it is allowed even for
        // attributes that cannot be converted.
        place.convert = place.valueType != record.valueType;
        if (place.convert) {
            // Only what the decode block and the readers can describe: float
            // sources, 16-bit targets (8-bit too for normals).
            const bool typeOk = wanted == video::EVAVT_SHORT || (a == video::EVA_NORMAL && wanted == video::EVAVT_BYTE);
            const std::uint32_t set = a - video::EVA_TEXCOORD0;
            // A texture coordinate needs an entry of its own in the decode table, and the table
            // has one per set below texCoordCount. Normals need none because their scale is fixed.
            const bool decodeOk = a == video::EVA_POSITION || a == video::EVA_NORMAL || set < from->texCoordCount;
            if (!quantisable(a) || record.valueType != video::EVAVT_FLOAT || !typeOk || !decodeOk ||
                record.componentCount > 3 || (a != video::EVA_POSITION && a != video::EVA_NORMAL &&
                                              record.componentCount < 2)) {
                os::Printer::logf(2, "Cannot quantize stream %s to value type %u", getVertexAttributeName(a),
                                  unsigned(wanted));
                return false;
            }
            // Converted texture coordinates keep two components, so a third one is dropped.
            if (a == video::EVA_NORMAL)
                place.componentCount = std::min<std::uint16_t>(record.componentCount, 3);
            else if (a != video::EVA_POSITION)
                place.componentCount = 2;
        }
        // Streams that shared a source buffer share a new one as well. Each distinct source buffer
        // gets one entry, found by its address.
        std::size_t b = 0;
        while (b < buffers.size() && buffers[b].source != record.buffer.get())
            ++b;
        if (b == buffers.size()) {
            buffers.emplace_back();
            buffers.back().source = record.buffer.get();
        }
        SNewBuffer& target = buffers[b];
        const std::uint32_t size = sizes[place.valueType];
        const std::uint32_t alignment = std::max<std::uint32_t>(size, 4);
        target.alignment = std::max(target.alignment, alignment);
        place.buffer = static_cast<std::uint32_t>(b);
        // Three 16-bit components take 6 bytes, so a stream placed after them starts at offset 8,
        // not 6.
        place.offset = roundUp(target.stride, alignment);
        target.stride = place.offset + place.componentCount * size;
    }
    for (SNewBuffer& target : buffers) {
        target.stride = roundUp(target.stride, target.alignment);
        const std::uint64_t bytes = std::uint64_t(vertexCount) * target.stride;
        // The size is stored in 32 bits and the stride in 16, so anything larger is refused before
        // it is narrowed.
        if (bytes > 0xFFFFFFFFu || target.stride > 0xFFFF) {
            os::Printer::logf(2, "Cannot quantize %u vertices of %u bytes", vertexCount, target.stride);
            return false;
        }
        // At least one byte is requested, so that a mesh without vertices does not look like a
        // failed allocation.
        void* block = ZanithAlloc(bytes ? static_cast<std::size_t>(bytes) : 1, 0);
        if (!block)
            return false;
        std::memset(block, 0, static_cast<std::size_t>(bytes));
        video::IBuffer::SCreationParameters p;
        p.Type = video::EBT_VERTEX;
        p.Usage = target.source->getUsage();
        p.Size = static_cast<std::uint32_t>(bytes);
        p.ClientData = block;
        p.InitialState = video::IBuffer::EBS_OWNS_CLIENT_DATA;
        p.HostBufferCount = 1;
        target.buffer = driver->createBuffer(p);
        if (!target.buffer) {
            ZanithFree(block);
            return false;
        }
    }

    // The source's decode values stay with the attributes that are copied.
    const bool hasTable = from->scaleOffset.size() >= (from->texCoordCount + 1u) * 6u;
    boost::intrusive_ptr<video::CVertexStreams> streams(new video::CVertexStreams(
        vertexCount, from->attributeMask, from->texCoordCount, nullptr, hasTable ? from->scaleOffset.data() : nullptr));
    // Bits are only added to these flags later, so streams that were already scaled and are merely
    // copied keep their mark.
    streams->flags = from->flags;
    for (std::size_t r = 0; r < from->streams.size(); ++r) {
        const video::SVertexStream& in = from->streams[r];
        const std::uint32_t a = in.attributeId;
        if (!in.buffer || a >= 30 || in.valueType >= video::EVAVT_COUNT)
            continue;
        const SPlace& place = places[r];
        SNewBuffer& target = buffers[place.buffer];
        const std::uint32_t inBytes = in.componentCount * sizes[in.valueType];
        const std::uint32_t outBytes = place.componentCount * sizes[place.valueType];
        // covers needs at least one vertex, hence the test of vertexCount in front of it.
        if (vertexCount && !covers(in, 0, vertexCount, inBytes)) {
            os::Printer::logf(2, "Cannot map input buffer for batching stream %s.", getVertexAttributeName(a));
            return false;
        }
        // Both buffers are mapped and released within one pass of the loop, so streams that share
        // a buffer never have it mapped twice at once.
        const std::uint8_t* src =
            vertexCount ? static_cast<const std::uint8_t*>(in.buffer->map(0, 0, in.buffer->getSize())) : nullptr;
        std::uint8_t* dst = vertexCount ? static_cast<std::uint8_t*>(target.buffer->map(2, 0, target.buffer->getSize()))
                                        : nullptr;
        if (vertexCount && (!src || !dst)) {
            if (src)
                in.buffer->unmap();
            if (dst)
                target.buffer->unmap();
            os::Printer::logf(2, "Cannot map %s buffer for batching stream %s.", src ? "output" : "input",
                              getVertexAttributeName(a));
            return false;
        }
        src += in.offset;
        dst += place.offset;
        // Reads floats only. It is used just for converted streams, which the planning loop has
        // limited to float sources.
        const auto component = [&](std::uint32_t v, std::uint32_t c) {
            float f;
            std::memcpy(&f, src + std::size_t(v) * in.stride + 4 * c, 4);
            return f;
        };
        // Type and component count are unchanged here, so outBytes is also the size of the source
        // element.
        if (!place.convert) {
            for (std::uint32_t v = 0; v < vertexCount; ++v)
                std::memcpy(dst + std::size_t(v) * target.stride, src + std::size_t(v) * in.stride, outBytes);
        } else if (a == video::EVA_NORMAL) {
            // Normals use the fixed range -1 to 1. As a byte, 0.5 becomes 63.5 and is cut to 63,
            // which batchVertices reads back as about 0.496. Longer components are held to the
            // limit.
            for (std::uint32_t v = 0; v < vertexCount; ++v) {
                std::uint8_t* o = dst + std::size_t(v) * target.stride;
                for (std::uint32_t c = 0; c < place.componentCount; ++c) {
                    if (place.valueType == video::EVAVT_BYTE) {
                        const std::int8_t q = static_cast<std::int8_t>(quantise(component(v, c) * 127.0f, 127));
                        std::memcpy(o + c, &q, 1);
                    } else {
                        const std::int16_t q = static_cast<std::int16_t>(quantise(component(v, c) * 32767.0f, 32767));
                        std::memcpy(o + 2 * c, &q, 2);
                    }
                }
            }
        } else {
            // Per component: the range over all vertices, its centre, and
            // 1/65535 of it as the step (1 for an empty range, which every
            // vertex then meets at the centre).
            float scale[3] = {1, 1, 1}, centre[3] = {0, 0, 0};
            // A range of -10 to 10 gives centre 0 and a step of about 0.000305, so 10 comes to
            // about 32767.5 steps and is stored as 32767. The first vertex sets both bounds, as
            // starting from 0 would widen a range that does not include it.
            for (std::uint32_t c = 0; c < place.componentCount; ++c) {
                float lo = 0, hi = 0;
                for (std::uint32_t v = 0; v < vertexCount; ++v) {
                    const float f = component(v, c);
                    lo = v ? std::min(lo, f) : f;
                    hi = v ? std::max(hi, f) : f;
                }
                centre[c] = (hi + lo) / 2;
                const float step = (hi - lo) * 1.5259022e-05f;
                // A step that is zero, not finite or NaN would spoil the division below, so 1 is
                // used instead.
                scale[c] = step > 0 && std::isfinite(step) ? step : 1.0f;
            }
            for (std::uint32_t v = 0; v < vertexCount; ++v) {
                std::uint8_t* o = dst + std::size_t(v) * target.stride;
                for (std::uint32_t c = 0; c < place.componentCount; ++c) {
                    const std::int16_t q =
                        static_cast<std::int16_t>(quantise((component(v, c) - centre[c]) / scale[c], 32767));
                    std::memcpy(o + 2 * c, &q, 2);
                }
            }
            // Texture coordinate ids start at 1, so the id is also the table entry: the first set
            // uses entry 1, just as batchVertices reads it.
            const std::uint32_t entry = a == video::EVA_POSITION ? 0 : a;
            if (float* decode = streams->getScaleOffset(entry)) {
                for (std::uint32_t c = 0; c < 3; ++c) {
                    // Components that are not stored get scale 1 and offset 0, so decoding leaves
                    // them unchanged and no values from the source's table remain.
                    decode[c] = c < place.componentCount ? scale[c] : 1.0f;
                    decode[3 + c] = c < place.componentCount ? centre[c] : 0.0f;
                }
            }
            // Without this bit batchVertices would take the stored integers as real coordinates.
            // For set n it is 0x8 << n, the same bit tested there.
            streams->flags |= a == video::EVA_POSITION
                                  ? static_cast<std::uint16_t>(video::CVertexStreams::EVSF_SCALED_POSITIONS)
                                  : static_cast<std::uint16_t>(0x8u << (a - 1));
        }
        if (vertexCount) {
            in.buffer->unmap();
            target.buffer->unmap();
        }
        // The record is found by attribute id, because the new streams were built from the mask
        // and need not have the source's order.
        video::SVertexStream& record = streams->streams[streams->findStream(a)];
        record.buffer = target.buffer;
        record.offset = place.offset;
        record.valueType = place.valueType;
        record.componentCount = place.componentCount;
        record.stride = static_cast<std::uint16_t>(target.stride);
    }
    streams->updateSingleBufferFlag(false);

    boost::intrusive_ptr<CMeshBuffer> made(new CMeshBuffer());
    made->VertexStreams = streams;
    // The order and number of vertices have not changed, so the source's indices still fit.
    made->PrimitiveStream = source.PrimitiveStream;
    made->Flag = source.Flag;
    made->Attachment = nullptr;
    made->AttachmentOwned = true;
    out = made;
    return true;
}

// Copies the parameters marked per instance from element 0 of the source material to the given
// element of the target. Nothing is copied unless both passes use the same shader and have
// parameter maps of equal size, and the caller is not told.
void copyInstanceParameters(const video::CMaterial& source, std::uint8_t sourceTechnique, std::uint8_t sourcePass,
                            video::CMaterial& target, std::uint8_t targetTechnique, std::uint8_t targetPass,
                            std::uint32_t element)
{
    const video::STechnique* ts = source.getMaterialRenderer()->getTechnique(sourceTechnique);
    const video::STechnique* tt = target.getMaterialRenderer()->getTechnique(targetTechnique);
    if (!ts || !tt || sourcePass >= ts->PassCount || targetPass >= tt->PassCount)
        return;
    const video::SRenderPass& ps = ts->Passes[sourcePass];
    const video::SRenderPass& pt = tt->Passes[targetPass];
    const video::IShader* shader = ps.Shader.get();
    // The bindings of two passes line up only over one program.
    if (!shader || shader != pt.Shader.get() || !ps.Bindings || !pt.Bindings)
        return;
    const std::uint32_t entries = video::CMaterialRenderer::getParameterMapSize(ps);
    if (entries != video::CMaterialRenderer::getParameterMapSize(pt))
        return;
    // One map serves both stages, so this position runs on and is not reset. If stage 0 has 5
    // parameters, 2 of them automatic, it takes entries 0 to 2 and stage 1 begins at entry 3.
    std::uint32_t at = 0;
    for (std::uint32_t stage = 0; stage < 2; ++stage) {
        const video::SShaderParameterDef* defs = shader->getParameters(stage);
        const std::uint32_t count = shader->getParameterCount(stage);
        const std::uint32_t first = std::min<std::uint32_t>(shader->getAutomaticParameterCount(stage), count);
        // Both counters advance in the loop header, so the parameters skipped with continue still
        // use up their map entry.
        for (std::uint32_t i = first; defs && i < count && at < entries; ++i, ++at) {
            if (!(defs[i].Flags & 1u))
                continue;
            const std::uint16_t from = ps.Bindings[at];
            const std::uint16_t to = pt.Bindings[at];
            // Global parameters do not belong to either material, so a binding to one on either
            // side is skipped, as are unbound entries.
            if ((from | to) & video::CMaterialRenderer::GlobalParameterFlag ||
                from == video::CMaterialRenderer::InvalidParameter || to == video::CMaterialRenderer::InvalidParameter)
                continue;
            const auto type = static_cast<video::E_SHADER_PARAMETER_VALUE_TYPE>(defs[i].ValueType);
            // Raw storage the size of a matrix, aligned for it, through which the value passes by
            // type without a branch for each type.
            alignas(16) std::uint8_t value[sizeof(core::CMatrix4)] = {};
            if (source.getParameter(from, 0u, type, value))
                target.setParameter(to, element, type, value);
        }
    }
}

// The capacity is the smallest array among the per-instance parameters of both stages, since an
// instance needs an element in each one. Arrays of 32 and 20 allow 20 instances. The result is 0
// if the technique has no shader in its first pass or no parameter is marked.
std::uint32_t getInstanceCapacity(const video::CMaterial& material, std::uint8_t technique)
{
    const video::STechnique* entry = material.getMaterialRenderer()->getTechnique(technique);
    const video::IShader* shader =
        entry && entry->PassCount && entry->Passes ? entry->Passes[0].Shader.get() : nullptr;
    if (!shader)
        return 0;
    std::uint32_t capacity = 0;
    // Tells the first marked parameter from later ones, so that the starting 0 does not win the
    // minimum.
    bool found = false;
    for (std::uint32_t stage = 0; stage < 2; ++stage) {
        const video::SShaderParameterDef* defs = shader->getParameters(stage);
        for (std::uint16_t i = 0; defs && i < shader->getParameterCount(stage); ++i) {
            if (!(defs[i].Flags & 1))
                continue;
            capacity = found ? std::min<std::uint32_t>(capacity, defs[i].ArraySize) : defs[i].ArraySize;
            found = true;
        }
    }
    return found ? capacity : 0;
}

// These overloads give other code access to the reader above, which is local to this source, for
// the two value types offered. A false result means that the id is unbound or the lookup failed.
bool getBatchParameter(const video::CMaterial& material, std::uint16_t id, core::vector2df& value)
{
    return readBatchParameter(material, id, value);
}

bool getBatchParameter(const video::CMaterial& material, std::uint16_t id, core::vector3df& value)
{
    return readBatchParameter(material, id, value);
}

} // namespace zanith::scene
