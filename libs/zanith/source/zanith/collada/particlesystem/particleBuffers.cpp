/*
 * Creates driver buffers from a few settings and supplies their memory from the engine allocator.
 */
#include "zanith/collada/particlesystem/particleBuffers.h"

#include "zanith/video/IVideoDriver.h"

#include "Memory/CustomAlloc.h"

namespace zanith {
namespace collada {
namespace ps {

boost::intrusive_ptr<video::IBuffer> createParticleBuffer(video::IVideoDriver* driver, video::E_BUFFER_TYPE type,
                                                          std::uint32_t usage, std::uint8_t initialState,
                                                          std::uint8_t hostBufferCount)
{
    if (!driver)
        return nullptr;
    video::IBuffer::SCreationParameters p;
    p.Type = type;
    p.Usage = usage;
    p.InitialState = initialState;
    p.HostBufferCount = hostBufferCount;
    return driver->createBuffer(p);
}

bool giveNewBlock(video::IBuffer& buffer, std::uint64_t size, bool* sizeChanged)
{
    // Checked before the casts below, which would silently cut a larger size down.
    if (size > 0xFFFFFFFFu)
        return false;
    // Size 0 still takes one byte, so a null block always means that memory ran out; the buffer
    // itself is told 0.
    void* block = ZanithAlloc(static_cast<std::size_t>(size ? size : 1), 0);
    if (!block)
        return false;
    // The buffer owns the block from here on, so it must not be freed here. Both failure returns
    // come earlier and leave the buffer's old block in place.
    const bool changed = buffer.reset(static_cast<std::uint32_t>(size), block, true);
    if (sizeChanged)
        *sizeChanged = changed;
    return true;
}

} // namespace ps
} // namespace collada
} // namespace zanith
