/*
 * Reads mesh data from mapped hardware buffers as plain floats and 32-bit indices. For vertices, a
 * successful Open or OpenPositions comes first, then any number of Get calls, and the destructor
 * ends the mapping. Index reading is static and maps and unmaps its buffer within the one call.
 */
#include "render/MeshBufferReader.h"

#include <cstring>

#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"

namespace {

template <class T>
T LoadValue(const std::uint8_t* p)
{
    // Offsets and strides need not suit T's alignment, so the bytes are copied instead of
    // dereferenced.
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

} // namespace

MeshBufferReader::~MeshBufferReader()
{
    // Set only once mapping has succeeded, so a failed Open leaves nothing to unmap.
    if (m_buffer)
        m_buffer->unmap();
}

bool MeshBufferReader::Open(const zanith::video::SVertexStream& stream, std::uint32_t first, std::uint32_t last,
                            const float* decode)
{
    using namespace zanith::video;
    // One reader serves one stream: a second Open is refused, as it would lose track of the first
    // mapping. The type is checked here because it indexes the size table below.
    if (m_buffer || !stream.buffer || stream.valueType >= EVAVT_COUNT || stream.componentCount == 0 || last <= first)
        return false;
    const std::uint32_t bytes = detail::SVertexAttributeTypeInspection::ValueTypeSize[stream.valueType];
    // The last vertex needs only its components, not a full stride: offset 12, stride 32, last 10
    // and three floats end at 12 + 288 + 12 = 312. The 64-bit sums keep large values from wrapping
    // past the check.
    const std::uint64_t end = stream.offset + std::uint64_t(stream.stride) * (last - 1)
        + std::uint64_t(stream.componentCount) * bytes;
    if (end > stream.buffer->getSize())
        return false;
    m_data = static_cast<const std::uint8_t*>(stream.buffer->map(0, 0, stream.buffer->getSize()));
    if (!m_data)
        return false;
    m_buffer = stream.buffer.get();
    // Only pointers are kept, so the stream and the decode floats must outlive the reader.
    m_stream = &stream;
    m_size = bytes;
    m_decode = decode;
    return true;
}

bool MeshBufferReader::OpenPositions(zanith::video::CVertexStreams& streams, std::uint32_t first, std::uint32_t last)
{
    using zanith::video::CVertexStreams;
    if (streams.streams.empty())
        return false;
    const float* decode = (streams.flags & CVertexStreams::EVSF_SCALED_POSITIONS) ? streams.getScaleOffset(0) : nullptr;
    return Open(streams.streams[0], first, last, decode);
}

float MeshBufferReader::Get(std::uint32_t v, std::uint32_t c) const
{
    using namespace zanith::video;
    if (!m_data || c >= m_stream->componentCount)
        return 0.0f;
    // v counts from the start of the stream, not from Open's first, and is not checked here; it
    // must stay below the last given to Open.
    const std::uint8_t* p = m_data + m_stream->offset + std::size_t(m_stream->stride) * v + std::size_t(m_size) * c;
    float value = 0.0f;
    switch (m_stream->valueType) {
    case EVAVT_BYTE: value = static_cast<float>(static_cast<std::int8_t>(*p)); break;
    case EVAVT_UBYTE: value = static_cast<float>(*p); break;
    case EVAVT_SHORT: value = static_cast<float>(LoadValue<std::int16_t>(p)); break;
    case EVAVT_USHORT: value = static_cast<float>(LoadValue<std::uint16_t>(p)); break;
    case EVAVT_INT: value = static_cast<float>(LoadValue<std::int32_t>(p)); break;
    case EVAVT_UINT: value = static_cast<float>(LoadValue<std::uint32_t>(p)); break;
    case EVAVT_FLOAT: value = LoadValue<float>(p); break;
    default: break;
    }
    // Only the first three components are decoded: raw 100 with scale 0.5 and offset 3 gives 53.
    // Integers are not normalised, so an unsigned byte 255 stays 255.
    return m_decode && c < 3 ? value * m_decode[c] + m_decode[3 + c] : value;
}

bool MeshBufferReader::ReadIndices(const zanith::video::CPrimitiveStream& primitives, std::uint32_t firstIndex,
                                   std::uint32_t count, std::vector<std::uint32_t>& out)
{
    using namespace zanith::video;
    IBuffer* indexBuffer = primitives.IndexBuffer.get();
    if (!indexBuffer || (primitives.IndexType != EIT_16BIT && primitives.IndexType != EIT_32BIT))
        return false;
    const std::uint32_t indexSize = primitives.IndexType == EIT_16BIT ? 2 : 4;
    const std::uint64_t begin = primitives.IndexOffset + std::uint64_t(firstIndex) * indexSize;
    const std::uint64_t end = begin + std::uint64_t(count) * indexSize;
    // Mapping happens only when the range fits: 16-bit indices with IndexOffset 100, firstIndex 6
    // and count 3 cover bytes 112 to 118. On failure out is left untouched.
    const auto* data = end <= indexBuffer->getSize()
        ? static_cast<const std::uint8_t*>(indexBuffer->map(0, 0, indexBuffer->getSize()))
        : nullptr;
    if (!data)
        return false;
    out.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = indexSize == 2 ? LoadValue<std::uint16_t>(data + begin + 2 * i)
                                : LoadValue<std::uint32_t>(data + begin + 4 * i);
    indexBuffer->unmap();
    return true;
}
