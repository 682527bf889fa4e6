/*
 * Finds one attribute in a set of vertex streams, checks its format and maps its buffer, so that
 * bakers can address vertices by number until release.
 */
#include "zanith/collada/particlesystem/bakers/SMappedStream.h"

#include "zanith/video/CVertexStreams.h"

namespace zanith {
namespace collada {
namespace ps {

// Forgetting the buffer makes a second call, or one after a failed map, do nothing.
void SMappedStream::release()
{
    if (buffer)
        buffer->unmap();
    buffer = nullptr;
}

bool SMappedStream::map(const video::CVertexStreams& streams, std::uint32_t attribute, std::uint32_t valueType,
                        std::uint32_t components, std::uint32_t firstVertex, bool forWriting)
{
    const std::uint32_t index = streams.findStream(attribute);
    if (index >= streams.streams.size())
        return false;
    const video::SVertexStream& s = streams.streams[index];
    if (!s.buffer || s.valueType != valueType || s.componentCount < components)
        return false;
    const std::uint32_t element = components * video::detail::SVertexAttributeTypeInspection::ValueTypeSize[valueType];
    const std::uint32_t step = s.stride ? s.stride : element;
    const std::uint64_t start = s.offset + std::uint64_t(firstVertex) * step;
    const std::uint32_t size = s.buffer->getSize();
    void* data = s.buffer->map(forWriting ? 1 : 0, 0, size);
    if (!data)
        return false;
    buffer = s.buffer.get();
    stride = step;
    first = static_cast<std::uint8_t*>(data) + (start + element <= size ? start : 0);
    // The last vertex needs only its element, not a full stride: size 100, start 12, element 12
    // and step 24 give 76 / 24 + 1 = 4. A start past the end still succeeds, with room 0, so
    // callers must check room.
    room = start + element <= size ? static_cast<std::uint32_t>((size - start - element) / step + 1) : 0;
    return true;
}

} // namespace ps
} // namespace collada
} // namespace zanith
