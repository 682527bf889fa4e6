#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

namespace zanith::video {
class CVertexStreams;
class IVideoDriver;
} // namespace zanith::video

// The vertex layout of the game's screen-facing and floor quads (blob
// shadows, curtains): position (3 floats at 0), texture coordinate (2 floats
// at 12), colour (4 bytes at 20), 24 bytes a vertex.
struct ColouredQuadVertex
{
    float position[3];
    float uv[2];
    std::uint8_t colour[4];
};
static_assert(sizeof(ColouredQuadVertex) == 24);

// Vertex streams of that layout over one dynamic vertex buffer (rewritten
// each frame) of vertexCount zeroed vertices; null when the driver makes no
// buffer.
boost::intrusive_ptr<zanith::video::CVertexStreams> CreateColouredQuadStreams(zanith::video::IVideoDriver* driver,
                                                                              std::uint32_t vertexCount);
