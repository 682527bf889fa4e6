#pragma once

#include <cstdint>
#include <cstring>

namespace zanith {
namespace video {
class CVertexStreams;
class IBuffer;
} // namespace video

namespace collada {
namespace ps {

// One attribute stream of a piece of geometry, mapped whole from a given
// vertex on, for the bakers.
struct SMappedStream
{
    video::IBuffer* buffer = nullptr;
    std::uint8_t* first = nullptr; // the attribute of the first vertex
    std::uint32_t stride = 0;
    std::uint32_t room = 0; // vertices that lie in the buffer from the first one on

    template <class T>
    void write(std::uint32_t vertex, const T& value) const
    {
        std::memcpy(first + std::size_t(vertex) * stride, &value, sizeof value);
    }
    template <class T>
    T read(std::uint32_t vertex) const
    {
        T value;
        std::memcpy(&value, first + std::size_t(vertex) * stride, sizeof value);
        return value;
    }
    // Unmaps when mapped.
    void release();

    // Maps the stream of the attribute when it holds at least components values
    // of the value type, for writing (or reading); false when it does not or
    // cannot be mapped.
    bool map(const video::CVertexStreams& streams, std::uint32_t attribute, std::uint32_t valueType,
             std::uint32_t components, std::uint32_t firstVertex, bool forWriting = true);
};

} // namespace ps
} // namespace collada
} // namespace zanith
