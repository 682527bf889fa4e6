#pragma once

#include <cstdint>
#include <vector>

namespace zanith {
namespace video {
class IBuffer;
class CPrimitiveStream;
class CVertexStreams;
struct SVertexStream;
} // namespace video
} // namespace zanith

// Reads vertex components and indices out of an engine mesh buffer's
// hardware buffers, every offset and range checked against the buffer's
// size first. A vertex stream stays mapped while the reader is open.
class MeshBufferReader
{
public:
    MeshBufferReader() = default;
    ~MeshBufferReader();
    MeshBufferReader(const MeshBufferReader&) = delete;
    MeshBufferReader& operator=(const MeshBufferReader&) = delete;

    // Maps the stream for vertices [first, last); decode, when not null, is
    // the stream's scale (three floats) then offset (three floats). False
    // when the stream's type is unknown or the range does not fit its buffer.
    bool Open(const zanith::video::SVertexStream& stream, std::uint32_t first, std::uint32_t last,
              const float* decode);
    // The streams' position stream (their first), decoded when they keep
    // scaled positions. False as Open, and when there is no stream.
    bool OpenPositions(zanith::video::CVertexStreams& streams, std::uint32_t first, std::uint32_t last);
    // Component c of vertex v as a float, decoded; 0 beyond the stream's
    // components.
    float Get(std::uint32_t v, std::uint32_t c) const;

    // Indices [firstIndex, firstIndex + count) of a 16- or 32-bit index
    // list, widened, into out. False when the list has no buffer, another
    // index type or does not hold the range.
    static bool ReadIndices(const zanith::video::CPrimitiveStream& primitives, std::uint32_t firstIndex,
                            std::uint32_t count, std::vector<std::uint32_t>& out);

private:
    zanith::video::IBuffer* m_buffer = nullptr;
    const zanith::video::SVertexStream* m_stream = nullptr;
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    const float* m_decode = nullptr;
};
