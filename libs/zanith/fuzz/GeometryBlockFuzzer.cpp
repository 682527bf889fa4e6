// Scene-database geometry blocks from raw bytes: a flags byte (bit 0 strips
// tangents), the block's offset in the image, then the image. Mesh buffers are
// built from the first records; every vertex their indices address must then
// lie inside the vertex buffer of each stream.

#include "zanith/res/CRuntimeSlots.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/SGeometryBlock.h"
#include "zanith/video/CNullDriver.h"

#include <cstring>
#include <vector>

using namespace zanith;

namespace {

std::uint32_t readIndex(const video::CPrimitiveStream& p, std::uint32_t i)
{
    const auto* data = static_cast<const std::uint8_t*>(p.IndexBuffer->getClientData());
    if (p.IndexType == video::EIT_16BIT) {
        std::uint16_t v;
        std::memcpy(&v, data + std::size_t(i) * 2, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, data + std::size_t(i) * 4, 4);
    return v;
}

void check(const scene::CMeshBuffer& mb)
{
    const video::CPrimitiveStream& p = mb.PrimitiveStream;
    if (!p.IndexBuffer || std::uint64_t(p.IndexCount) * video::getIndexTypeSize(p.IndexType) > p.IndexBuffer->getSize())
        __builtin_trap();
    for (std::uint32_t i = 0; i < p.IndexCount; ++i) {
        const std::uint32_t index = readIndex(p, i);
        if (index >= p.VertexEnd)
            __builtin_trap();
        for (const video::SVertexStream& s : mb.VertexStreams->streams) {
            if (!s.buffer)
                continue;
            const std::uint64_t element =
                std::uint64_t(video::detail::SVertexAttributeTypeInspection::ValueTypeSize[s.valueType]) *
                s.componentCount;
            if (s.offset + std::uint64_t(index) * s.stride + element > s.buffer->getSize())
                __builtin_trap();
            // Reads the element, so the sanitizer sees any byte outside the data.
            const auto* bytes = static_cast<const std::uint8_t*>(s.buffer->getClientData());
            volatile std::uint8_t sink = 0;
            for (std::uint64_t k = 0; k < element; ++k)
                sink = sink + bytes[s.offset + index * std::uint64_t(s.stride) + k];
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5 || size > (1u << 20))
        return 0;
    static boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    driver->TangentStripping = data[0] & 1;
    std::uint32_t offset;
    std::memcpy(&offset, data + 1, 4);
    // The image is exactly as large as the input, so a read past it is caught.
    std::vector<std::uint8_t> image(data + 5, data + size);
    {
        res::CRuntimeSlots slots;
        scene::SGeometryBlock block;
        block.Image = image.data();
        block.ImageSize = static_cast<std::uint32_t>(image.size());
        block.Offset = offset;
        block.Slots = &slots;
        scene::CMeshBuffer::SBufferUsage usage;
        std::vector<boost::intrusive_ptr<scene::CMeshBuffer>> built;
        for (std::uint32_t primitive = 0; primitive < 3; ++primitive)
            if (auto mb = scene::CMeshBuffer::createFromGeometry(driver.get(), block, primitive, usage, usage, 0))
                built.push_back(mb);
        // Again, from the shared buffers.
        if (auto mb = scene::CMeshBuffer::createFromGeometry(driver.get(), block, 0, usage, usage, 0))
            built.push_back(mb);
        for (const auto& mb : built)
            check(*mb);
    }
    return 0;
}
