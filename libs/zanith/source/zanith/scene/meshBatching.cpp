#include "zanith/scene/meshBatching.h"

#include "Memory/CustomAlloc.h"
#include "zanith/os/Printer.h"
#include "zanith/video/CGlobalMaterialParameterManager.h"
#include "zanith/video/CMaterial.h"
#include "zanith/video/CMaterialRenderer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IShader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/SRenderPass.h"
#include "zanith/video/SShaderParameterDef.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zanith::scene {

namespace {

const char* const AttributeNames[30] = {
    "Position",   "TexCoord0",  "TexCoord1",  "TexCoord2",   "TexCoord3",   "TexCoord4",  "TexCoord5",
    "TexCoord6",  "TexCoord7",  "TexCoord8",  "TexCoord9",   "TexCoord10",  "TexCoord11", "TexCoord12",
    "TexCoord13", "TexCoord14", "Normal",     "Color0",      "Color1",      "Tangent0",   "Tangent1",
    "Tangent2",   "Tangent3",   "Binormal0",  "Binormal1",   "Binormal2",   "Binormal3",  "SkinWeights",
    "SkinIndices", "InstanceId"};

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
    default:
        return 0;
    }
}

template <class T>
bool readBatchParameter(const video::CMaterial& material, std::uint16_t id, T& value)
{
    if (id == 0xFFFF)
        return false;
    if (id & 0x8000) {
        const video::IVideoDriver* driver = material.getMaterialRenderer()->getVideoDriver();
        const video::CGlobalMaterialParameterManager* globals =
            driver ? driver->getGlobalMaterialParameterManager() : nullptr;
        return globals && globals->getParameter(static_cast<std::uint16_t>(id & 0x7FFF), 0u, value);
    }
    return material.getParameter(id, 0u, value);
}

} // namespace

const char* getVertexAttributeName(std::uint32_t attribute)
{
    return attribute < 30 ? AttributeNames[attribute] : "unknown";
}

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
    SPlace places[30];
    for (const video::SVertexStream& record : templateStreams.streams) {
        const std::uint32_t attribute = record.attributeId;
        if (attribute >= 30 || record.valueType >= video::EVAVT_COUNT)
            continue;
        const std::uint32_t b = layout.AttributeBuffer[attribute];
        if (b >= entries.size())
            continue;
        const std::uint32_t size = video::detail::SVertexAttributeTypeInspection::ValueTypeSize[record.valueType];
        const std::uint32_t alignment = std::max<std::uint32_t>(size, 4);
        SEntry& entry = entries[b];
        entry.alignment = std::max(entry.alignment, alignment);
        const std::uint32_t offset = roundUp(entry.stride, alignment);
        entry.stride = offset + record.componentCount * size;
        places[attribute] = {true, b, offset, record.valueType, record.componentCount};
    }
    for (std::uint32_t b = 0; b < entries.size(); ++b) {
        SEntry& entry = entries[b];
        entry.stride = roundUp(entry.stride, entry.alignment);
        const std::uint64_t bytes = std::uint64_t(vertexCount) * entry.stride;
        if (bytes > 0xFFFFFFFFu || !driver) {
            os::Printer::logf(3, "batch buffer of %u vertices of %u bytes cannot be made", vertexCount, entry.stride);
            continue;
        }
        void* block = bytes ? ZanithAlloc(static_cast<std::size_t>(bytes), 0) : nullptr;
        if (block)
            std::memset(block, 0, static_cast<std::size_t>(bytes));
        video::IBuffer::SCreationParameters p;
        p.Type = video::EBT_VERTEX;
        p.Usage = layout.Usages ? layout.Usages[b] : video::EBU_STATIC;
        p.Size = block ? static_cast<std::uint32_t>(bytes) : 0;
        p.ClientData = block;
        p.InitialState = video::IBuffer::EBS_OWNS_CLIENT_DATA;
        p.HostBufferCount = 1;
        entry.buffer = driver->createBuffer(p);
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

std::uint32_t batchIndices(const video::CPrimitiveStream& source, std::uint32_t first, std::uint32_t last,
                           video::CPrimitiveStream& target, std::uint32_t targetTriangle, std::uint32_t indexBase)
{
    std::uint32_t stride = 0;
    if (target.IndexType == video::EIT_16BIT)
        stride = 6;
    else if (target.IndexType == video::EIT_32BIT)
        stride = 12;
    if (!stride || !target.IndexBuffer) {
        os::Printer::log("Trying to batch object with not supported index type", 3);
        return 0;
    }
    if (last <= first)
        return 0;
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
    auto* out = static_cast<std::uint8_t*>(
        target.IndexBuffer->map(2, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(bytes)));
    if (!out)
        return 0;
    std::uint8_t* end = out;
    if (source.IndexBuffer) {
        video::IBuffer& indices = *source.IndexBuffer;
        const std::uint32_t indexSize = source.IndexType == video::EIT_8BIT ? 1 : source.IndexType == video::EIT_32BIT ? 4 : 2;
        const std::uint32_t available =
            source.IndexOffset < indices.getSize() ? (indices.getSize() - source.IndexOffset) / indexSize : 0;
        const auto* in = available ? static_cast<const std::uint8_t*>(indices.map(1, 0, indices.getSize())) : nullptr;
        if (in) {
            in += source.IndexOffset;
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

std::uint32_t getInstanceCapacity(const video::CMaterial& material, std::uint8_t technique)
{
    const video::STechnique* entry = material.getMaterialRenderer()->getTechnique(technique);
    const video::IShader* shader =
        entry && entry->PassCount && entry->Passes ? entry->Passes[0].Shader.get() : nullptr;
    if (!shader)
        return 0;
    std::uint32_t capacity = 0;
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

bool getBatchParameter(const video::CMaterial& material, std::uint16_t id, core::vector2df& value)
{
    return readBatchParameter(material, id, value);
}

bool getBatchParameter(const video::CMaterial& material, std::uint16_t id, core::vector3df& value)
{
    return readBatchParameter(material, id, value);
}

} // namespace zanith::scene
