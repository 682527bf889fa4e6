/*
 * Turns vertex streams and a primitive description into GL draw calls for each pass of the
 * requested material's technique. drawPrimitivesImpl has prepareDraw bring target, states and
 * index buffer up to date, then for each pass selects the shader, commits parameters, points the
 * attributes and draws. drawIndexedImpl binds just the indices and draws, relying on the state
 * already in GL. bindStreamBuffer settles whether data lies in a GL buffer or client memory and
 * gives the base that offsets are added to. Bindings, enabled arrays and attribute sources are
 * cached in the driver; a shared epoch counter invalidates the sources when buffer names are
 * deleted.
 */
#include "zanith/video/gl/CCommonGLDriver.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/gl/SGLSLFunctions.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace zanith {
namespace video {

namespace {

using RS = detail::renderpass::SRenderState;

// Looked up by primitive type, so the order has to follow the EPT_ values. A quad strip can use
// GL_TRIANGLE_STRIP because its vertices already come in strip order.
const GLenum PrimitiveModes[EPT_COUNT] = {GL_POINTS,         GL_LINE_STRIP,   GL_LINE_LOOP,
                                          GL_LINES,          GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN,
                                          GL_TRIANGLES,      GL_TRIANGLE_STRIP, GL_TRIANGLES};
const GLenum IndexTypes[3] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT};
// Indices from one outlined primitive to the next, from triangle strips on.
const std::uint32_t Strides[5] = {1, 1, 3, 2, 4};

// Defaults of attributes that no stream feeds, by semantic.
const float AttributeDefaults[EVA_COUNT][4] = {
    {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
    {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
    {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
    {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0},
};

bool glValueType(std::uint32_t valueType, GLenum& type)
{
    switch (valueType) {
    case EVAVT_BYTE: type = GL_BYTE; return true;
    case EVAVT_UBYTE: type = GL_UNSIGNED_BYTE; return true;
    case EVAVT_SHORT: type = GL_SHORT; return true;
    case EVAVT_USHORT: type = GL_UNSIGNED_SHORT; return true;
    case EVAVT_FLOAT: type = GL_FLOAT; return true;
    default: return false; // OpenGL ES 2.0 reads no 32-bit integer attributes
    }
}

// GL scales integer data for these semantics to the range 0 to 1, or -1 to 1 if signed: an
// unsigned byte of 255 reaches the shader as 1.0, and as 255.0 for the others.
bool isNormalisedSemantic(std::uint32_t semantic) { return (semantic >= 16 && semantic <= 27) || semantic == 30 || semantic == 31; }

// Moved by every deletion of buffer names and every forget: attribute state
// kept from before it is not trusted.
std::atomic<std::uint32_t> AttributeEpoch{1};

const void* address(const std::uint8_t* base, std::uint64_t offset)
{
    // GL buffers take the offset itself as the pointer.
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + offset);
}

} // namespace

// Returns whether there is data to read. A GL buffer leaves base null, so address() yields plain
// offsets; client memory gives its own address. Buffers whose usage is EBU_NONE go straight to
// client memory.
bool CCommonGLDriver::bindStreamBuffer(IBuffer* buffer, std::uint32_t target, const std::uint8_t*& base)
{
    base = nullptr;
    if (!buffer)
        return false;
    const std::uint32_t slot = target == GL_ELEMENT_ARRAY_BUFFER ? EBT_INDEX : EBT_VERTEX;
    auto* glBuffer = dynamic_cast<CBuffer*>(buffer);
    if (glBuffer && (buffer->getUsage() & 7) != EBU_NONE) {
        // Creates the host buffer at first use. EBS_HOST_FAILED stops a new attempt at each draw,
        // and flags of 0 keep the client copy.
        if (!(buffer->getState() & (IBuffer::EBS_HOST | IBuffer::EBS_HOST_FAILED)))
            buffer->bind(0, 0);
        if (glBuffer->bindForDraw())
            return true;
    }
    // Client memory: nothing bound, the data's address is the base.
    if (m_boundBuffer[slot] != 0) {
        glsl().bindBuffer(target, 0);
        m_boundBuffer[slot] = 0;
    }
    if (glBuffer)
        glBuffer->markUsedByDraw();
    base = static_cast<const std::uint8_t*>(buffer->getClientData());
    return base != nullptr;
}

// Unless full is set, target and states are left as they are. The result is false when indices are
// asked for but have no readable data; without indices it is true and indexBase stays null.
bool CCommonGLDriver::prepareDraw(const CPrimitiveStream& primitives, bool full, const std::uint8_t*& indexBase)
{
    if (full && m_top >= 0) {
        const SStackEntry& top = m_stack[m_top];
        if (top.target.get() != m_boundTarget.get() || (top.target && top.target->getDirty()) || top.firstClear >= 0)
            applyRenderTarget(0);
    }
    if (m_mode == 2) {
        ++FrameCounters[2];
    } else {
        m_mode = 1;
        ++FrameCounters[1];
    }
    FrameCounters[0] += primitives.getPrimitiveCount();
    if (full) {
        if (isOutputStateDirty())
            applyOutputStates(m_outputState);
        if (isMaterialRenderStateDirty())
            applyRenderStates(m_materialRenderStates);
    }
    indexBase = nullptr;
    if (primitives.IndexBuffer && primitives.IndexType != EIT_NONE)
        return bindStreamBuffer(primitives.IndexBuffer.get(), GL_ELEMENT_ARRAY_BUFFER, indexBase);
    return true;
}

// EF_DRAWING has to be cleared on both ways out. A draw without a material, passes or readable
// indices ends early, after prepareDraw has already counted it.
void CCommonGLDriver::drawPrimitivesImpl(CVertexStreams& streams, const CPrimitiveStream& primitives, std::uint32_t)
{
    m_flags |= EF_DRAWING;
    const std::uint8_t* indexBase = nullptr;
    const bool indices = prepareDraw(primitives, true, indexBase);
    CMaterial* material = m_requestedMaterial.get();
    const std::uint8_t technique = material ? currentTechniqueOf(*material) : 0xFF;
    const STechnique* entry = material ? material->getMaterialRenderer()->getTechnique(technique) : nullptr;
    if (!entry || !entry->Passes || !indices) {
        m_flags &= ~std::uint32_t(EF_DRAWING);
        return;
    }
    // Without the material's map each attribute reads the stream of its own kind.
    SAttributeStreamMap defaultMap;
    // 0xFF means that no stream feeds the attribute, which is why streams from 255 on are left out
    // below. If two streams carry the same attributeId, the later one wins.
    std::fill(defaultMap.Map, defaultMap.Map + EVA_COUNT, 0xFF);
    for (std::size_t i = 0; i < streams.streams.size() && i < 0xFF; ++i)
        if (streams.streams[i].attributeId < EVA_COUNT)
            defaultMap.Map[streams.streams[i].attributeId] = static_cast<std::uint8_t>(i);

    for (std::uint8_t p = 0; p < entry->PassCount; ++p) {
        SRenderPass& pass = entry->Passes[p];
        const SAttributeStreamMap* own =
            m_requestedAttributeMap ? m_requestedAttributeMap->get(technique, p) : nullptr;
        const SAttributeStreamMap& map = own ? *own : defaultMap;
        // A lone pass uses the states prepareDraw has dealt with. With two passes,
        // m_materialRenderStates still holds those of the second when the next draw starts, so the
        // first is applied again if it differs.
        if (p > 0 || (entry->PassCount > 1 && m_materialRenderStates != pass.RenderStates)) {
            // Later passes (and the first again after them) bring their own states.
            m_materialRenderStates = pass.RenderStates;
            m_materialRenderStateDirty = 1;
            applyRenderStates(m_materialRenderStates);
        }
        useShader(pass.Shader.get());
        if (p > 0)
            commitPassParameters(pass, nullptr, nullptr);
        commitPassParameters(pass, &streams, &map);
        setVertexAttributes(pass.Shader.get(), streams, map);
        drawPrimitiveStream(primitives, m_renderStateCache.get(RS::PolygonModeFront), indexBase);
    }
    m_flags &= ~std::uint32_t(EF_DRAWING);
}

void CCommonGLDriver::drawIndexedImpl(CVertexStreams&, const CPrimitiveStream& primitives)
{
    m_flags |= EF_DRAWING;
    const std::uint8_t* indexBase = nullptr;
    if (prepareDraw(primitives, false, indexBase))
        drawPrimitiveStream(primitives, m_renderStateCache.get(RS::PolygonModeFront), indexBase);
    m_flags &= ~std::uint32_t(EF_DRAWING);
}

// Polygon mode 2 draws points, 1 outlines surfaces with line loops, and other values fill. base
// matters only with indices. False means nothing was drawn: an unknown type, or quads whose index
// list could not be made.
bool CCommonGLDriver::drawPrimitiveStream(const CPrimitiveStream& stream, std::uint32_t polygonMode,
                                          const std::uint8_t* base)
{
    const std::uint32_t type = stream.PrimitiveType;
    if (type >= EPT_COUNT)
        return false;
    const std::uint32_t count = stream.IndexCount;
    const bool indexed = stream.IndexBuffer && stream.IndexType <= EIT_32BIT;
    const GLenum mode = PrimitiveModes[type];
    const bool surface = type >= EPT_TRIANGLE_STRIP;

    if (indexed) {
        const GLenum indexType = IndexTypes[stream.IndexType];
        const std::uint32_t size = getIndexTypeSize(stream.IndexType);
        // Indices are counted in 64 bits and turned into bytes: with IndexOffset 12 and 16-bit
        // indices, index 4 lies at 20.
        const auto at = [&](std::uint64_t index) { return address(base, stream.IndexOffset + index * size); };
        if (polygonMode == 2) {
            glsl().drawElements(GL_POINTS, static_cast<GLsizei>(count), indexType, at(0));
        } else if (polygonMode == 1 && surface) {
            // Each primitive outlined; only primitives whose indices all lie
            // inside the stream are drawn.
            const std::uint32_t corners = type >= EPT_QUAD_STRIP ? 4 : 3;
            const std::uint32_t stride = Strides[type - EPT_TRIANGLE_STRIP];
            // With 10 indices, 3 corners and a stride of 3, loops start at 0, 3 and 6; one at 9
            // would need index 11, so the rest is left out.
            for (std::uint64_t first = 0; first + corners <= count; first += stride)
                glsl().drawElements(GL_LINE_LOOP, static_cast<GLsizei>(corners), indexType, at(first));
        } else if (type == EPT_QUADS) {
            const std::uint32_t quads = getPrimitiveCount(EPT_QUADS, count);
            for (std::uint64_t q = 0; q < quads; ++q)
                glsl().drawElements(GL_TRIANGLE_STRIP, 4, indexType, at(4 * q));
        } else {
            glsl().drawElements(mode, static_cast<GLsizei>(count), indexType, at(0));
        }
        return true;
    }

    const GLint first = static_cast<GLint>(stream.VertexStart);
    if (polygonMode == 2) {
        glsl().drawArrays(GL_POINTS, first, static_cast<GLsizei>(count));
        return true;
    }
    if (polygonMode == 1 && surface) {
        const std::uint32_t corners = type >= EPT_QUAD_STRIP ? 4 : 3;
        const std::uint32_t stride = Strides[type - EPT_TRIANGLE_STRIP];
        // The 64-bit end cannot wrap. From vertex 10 with 4 vertices, 3 corners and a stride of 1,
        // end is 14 and the loops start at 10 and 11.
        const std::uint64_t end = static_cast<std::uint64_t>(stream.VertexStart) + count;
        for (std::uint64_t f = stream.VertexStart; f + corners <= end; f += stride)
            glsl().drawArrays(GL_LINE_LOOP, static_cast<GLint>(f), static_cast<GLsizei>(corners));
        return true;
    }
    if (type != EPT_QUADS && type != EPT_QUAD_STRIP) {
        glsl().drawArrays(mode, first, static_cast<GLsizei>(count));
        return true;
    }

    // Quads become two triangles each, through a temporary index list.
    const std::uint32_t quads = getPrimitiveCount(type, count);
    if (!quads)
        return true;
    // The highest vertex used: from vertex 100, three quads take 12 vertices and end at 111, while
    // a strip of three takes 8 and ends at 107.
    const std::uint64_t last = static_cast<std::uint64_t>(stream.VertexStart) +
                               (type == EPT_QUADS ? 4ull * quads : 2ull * quads + 2) - 1;
    const bool wide = last > 0xFFFF;
    if (wide && !hasExtension("GL_OES_element_index_uint")) {
        os::Printer::logf(3, "Could not draw %u quads: vertex %llu is beyond 16-bit indices", quads,
                          static_cast<unsigned long long>(last));
        return false;
    }
    const std::uint32_t indexCount = 6 * quads;
    const std::uint32_t indexSize = wide ? 4 : 2;
    void* scratch = core::allocProcessBuffer(indexCount * indexSize);
    if (!scratch) {
        os::Printer::logf(3, "Could not draw %u quads: no memory for their indices", quads);
        return false;
    }
    const auto write = [&](std::uint32_t i, std::uint64_t v) {
        if (wide)
            static_cast<std::uint32_t*>(scratch)[i] = static_cast<std::uint32_t>(v);
        else
            static_cast<std::uint16_t*>(scratch)[i] = static_cast<std::uint16_t>(v);
    };
    for (std::uint32_t q = 0; q < quads; ++q) {
        // Corners in order around the quad: a quad strip lists its second pair reversed.
        std::uint64_t c[4];
        const std::uint64_t v = stream.VertexStart + (type == EPT_QUADS ? 4ull * q : 2ull * q);
        if (type == EPT_QUADS) {
            c[0] = v; c[1] = v + 1; c[2] = v + 2; c[3] = v + 3;
        } else {
            c[0] = v; c[1] = v + 1; c[2] = v + 3; c[3] = v + 2;
        }
        const std::uint32_t k = 6 * q;
        // Both triangles share the diagonal from c[1] to c[3] and wind the same way. For the first
        // quad at vertex 0 the list is 0, 1, 3, 3, 1, 2; for a strip it is 0, 1, 2, 2, 1, 3.
        write(k, c[0]);
        write(k + 1, c[1]);
        write(k + 2, c[3]);
        write(k + 3, c[3]);
        write(k + 4, c[1]);
        write(k + 5, c[2]);
    }
    // Client-memory indices: nothing may stay bound on the element target.
    if (m_boundBuffer[EBT_INDEX] != 0) {
        glsl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_boundBuffer[EBT_INDEX] = 0;
    }
    glsl().drawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                        scratch);
    // drawElements has read client memory by the time it returns, so the list can go at once.
    core::releaseProcessBuffer(scratch);
    return true;
}

// Feeds each attribute from its mapped stream, or from a constant where there is none, then
// switches arrays to match. Without a shader nothing changes; without attributes the mask stays 0
// and the enabled arrays are turned off.
void CCommonGLDriver::setVertexAttributes(IShader* shader, CVertexStreams& streams, const SAttributeStreamMap& map)
{
    if (!shader)
        return;
    std::uint32_t mask = 0;
    const IBuffer* previous = nullptr;
    bool havePrevious = false;
    bool hasData = false;
    const std::uint8_t* base = nullptr;
    const SShaderVertexAttributeDef* attributes = shader->getVertexAttributes();
    for (std::uint32_t i = 0; attributes && i < shader->getVertexAttributeCount(); ++i) {
        const SShaderVertexAttributeDef& a = attributes[i];
        if (a.Type >= EVA_COUNT || a.Index == 0xFFFF)
            continue;
        const GLuint location = a.Index;
        const std::uint32_t index = map.Map[a.Type];
        if (index == 0xFF || index >= streams.streams.size()) {
            setAttributeDefault(location, a.Type);
            continue;
        }
        const SVertexStream& s = streams.streams[index];
        // Consecutive attributes that share a buffer reuse its base and hasData. havePrevious is
        // needed because the first buffer may itself be null, equal to the initial previous.
        if (!havePrevious || s.buffer.get() != previous) {
            hasData = bindStreamBuffer(s.buffer.get(), GL_ARRAY_BUFFER, base);
            previous = s.buffer.get();
            havePrevious = true;
        }
        GLenum type = 0;
        if (!hasData || !glValueType(s.valueType, type) || s.componentCount == 0) {
            setAttributeDefault(location, a.Type);
            continue;
        }
        // GL takes 1 to 4 components. A declared size of 3 with a stream of 4 gives 3; a size of 0
        // counts as 1.
        const GLint components = static_cast<GLint>(std::min<std::uint32_t>(std::max<std::uint16_t>(a.ArraySize, 1),
                                                                            std::min<std::uint16_t>(s.componentCount, 4)));
        const bool normalised = s.valueType != EVAVT_FLOAT && isNormalisedSemantic(a.Type);
        pointAttribute(location, m_boundBuffer[EBT_VERTEX], address(base, s.offset), components, type, normalised,
                       static_cast<std::int32_t>(s.stride));
        if (location < 32)
            mask |= 1u << location;
    }
    // The XOR leaves the locations whose state differs: mask 0b0111 against enabled 0b0101 gives
    // 0b0010, and so one enable call.
    const std::uint32_t changed = mask ^ m_enabledVertexArrays;
    for (std::uint32_t location = 0; location < 32; ++location) {
        if (!((changed >> location) & 1))
            continue;
        if ((mask >> location) & 1)
            glsl().enableVertexAttribArray(location);
        else
            glsl().disableVertexAttribArray(location);
    }
    m_enabledVertexArrays = mask;
}

void CCommonGLDriver::forgetVertexAttributes() { AttributeEpoch.fetch_add(1, std::memory_order_relaxed); }

// GL may reuse a deleted name, so a record with the same number and offset could describe another
// buffer. Deletions can happen on different threads, hence the atomic counter.
void CCommonGLDriver::noteBuffersDeleted() { AttributeEpoch.fetch_add(1, std::memory_order_relaxed); }

// Clears the records when the epoch has moved since the last look, then returns the one for this
// location. Null for 32 and above makes callers go to GL without caching.
CCommonGLDriver::SAttributeSource* CCommonGLDriver::attributeSource(std::uint32_t location)
{
    const std::uint32_t epoch = AttributeEpoch.load(std::memory_order_relaxed);
    if (epoch != m_attributeEpoch) {
        for (SAttributeSource& source : m_attributeSources)
            source.Known = 0;
        m_attributeEpoch = epoch;
    }
    return location < 32 ? &m_attributeSources[location] : nullptr;
}

// Skips the GL call when the record matches in each field. The buffer argument has to be the name
// bound to GL_ARRAY_BUFFER, because GL takes the buffer from that binding when the pointer is set.
void CCommonGLDriver::pointAttribute(std::uint32_t location, std::uint32_t buffer, const void* pointer,
                                     std::int32_t components, std::uint32_t type, bool normalised, std::int32_t stride)
{
    if (SAttributeSource* source = attributeSource(location)) {
        if ((source->Known & SAttributeSource::EK_ARRAY) && source->Buffer == buffer && source->Pointer == pointer &&
            source->Components == components && source->Type == type &&
            source->Normalised == (normalised ? 1 : 0) && source->Stride == stride)
            return;
        source->Known |= SAttributeSource::EK_ARRAY;
        source->Buffer = buffer;
        source->Pointer = pointer;
        source->Components = components;
        source->Type = type;
        source->Normalised = normalised ? 1 : 0;
        source->Stride = stride;
    }
    glsl().vertexAttribPointer(location, components, type, normalised ? GL_TRUE : GL_FALSE, stride, pointer);
}

// Constant and pointer have separate bits in Known because GL keeps both for a location, so
// switching between them need not resend either. A semantic beyond the table takes the last row.
void CCommonGLDriver::setAttributeDefault(std::uint32_t location, std::uint32_t semantic)
{
    const float* d = AttributeDefaults[semantic < EVA_COUNT ? semantic : EVA_COUNT - 1];
    if (SAttributeSource* source = attributeSource(location)) {
        if ((source->Known & SAttributeSource::EK_CONSTANT) && std::equal(d, d + 4, source->Constant))
            return;
        source->Known |= SAttributeSource::EK_CONSTANT;
        std::copy(d, d + 4, source->Constant);
    }
    glsl().vertexAttrib4f(location, d[0], d[1], d[2], d[3]);
}

} // namespace video
} // namespace zanith
