#pragma once

#include "zanith/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace zanith {
namespace video {

class CVertexStreams;
class IVideoDriver;

// Compile statuses shared by the bindings and the driver's compile path.
enum E_COMPILE_STATUS : std::uint32_t
{
    ECS_DONE = 4,
    ECS_REDIRECTED = 5,
    ECS_NOTHING = 8,
    ECS_MISMATCH = 9,
    ECS_NO_BUFFER = 16
};

// Ties a piece of geometry to one vertex buffer of its driver that holds the
// vertex data of a set of attributes, interleaved in the order of the stream
// records. Owned by the binding slot that holds it; used on the main thread.
class CDriverBinding
{
public:
    explicit CDriverBinding(IVideoDriver* driver) : m_driver(driver) {}
    virtual ~CDriverBinding();
    CDriverBinding(const CDriverBinding&) = delete;
    CDriverBinding& operator=(const CDriverBinding&) = delete;

    // Sizes or creates the buffer for vertexCount vertices of the mask and
    // points the streams at it. Usage None keeps the data in a client copy of
    // a one-host-buffer buffer that is never bound.
    std::uint32_t compile(std::uint32_t vertexCount, std::uint32_t attributeMask, CVertexStreams& streams,
                          std::uint32_t usage, std::uint32_t hostBufferCount, bool keepClientCopy,
                          IBuffer* givenBuffer = nullptr);
    // Points the streams at the compiled buffer again: 16 without a buffer, 9
    // for more vertices or another mask than compiled, else 4.
    std::uint32_t update(std::uint32_t vertexCount, std::uint32_t attributeMask, CVertexStreams& streams);
    void reset();

    IBuffer* getBuffer() const { return m_buffer.get(); }
    std::uint32_t getVertexCount() const { return m_vertexCount; }
    std::uint32_t getAttributeMask() const { return m_attributeMask; }
    std::uint16_t getStride() const { return m_stride; }
    IVideoDriver* getDriver() const { return m_driver; }

    // Read and written by the batched draw path only.
    std::uint32_t BatchFields[3] = {0, 0, 0};

private:
    // A zero-filled block the buffer can own; null without memory.
    static void* allocateBlock(std::uint64_t size);

    boost::intrusive_ptr<IBuffer> m_buffer;
    std::uint32_t m_vertexCount = 0;
    std::uint32_t m_attributeMask = 0;
    std::uint16_t m_stride = 0;
    IVideoDriver* m_driver;
};

// The owner's slot of a binding, created on first use by the driver.
using SDriverBindingSlot = std::unique_ptr<CDriverBinding>;

// Lays the mask's streams out as one interleaved vertex in record order and
// answers its size (the stride); 0 for an empty mask.
std::uint16_t computeStreamLayout(std::uint32_t attributeMask, CVertexStreams& streams);
// Points the mask's streams at buffer with stride, adding offsetDelta to each offset.
void setStreamsBuffer(const boost::intrusive_ptr<IBuffer>& buffer, std::uint16_t stride, std::uint32_t offsetDelta,
                      std::uint32_t attributeMask, CVertexStreams& streams);
// Takes the buffer away from the mask's streams and hands it to the caller
// (the first matching stream's); null when no stream matches.
boost::intrusive_ptr<IBuffer> detachStreamsBuffer(std::uint32_t attributeMask, CVertexStreams& streams);
// Detaches the mask's buffer and empties it (host storage and client copy).
void releaseStreamsBuffer(CVertexStreams* streams, std::uint32_t attributeMask);

} // namespace video
} // namespace zanith
