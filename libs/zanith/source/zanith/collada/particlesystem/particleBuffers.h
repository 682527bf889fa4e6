#pragma once

#include "zanith/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace collada {
namespace ps {

// A buffer of the driver for particle vertices or indices, empty until it
// gets a block; null without a driver or buffer.
boost::intrusive_ptr<video::IBuffer> createParticleBuffer(video::IVideoDriver* driver, video::E_BUFFER_TYPE type,
                                                          std::uint32_t usage, std::uint8_t initialState,
                                                          std::uint8_t hostBufferCount);
// Gives the buffer a new block of size bytes that it owns, its contents to be
// written; false without memory or for a size past 32 bits. sizeChanged, when
// given, says whether the buffer's size changed.
bool giveNewBlock(video::IBuffer& buffer, std::uint64_t size, bool* sizeChanged = nullptr);

} // namespace ps
} // namespace collada
} // namespace zanith
