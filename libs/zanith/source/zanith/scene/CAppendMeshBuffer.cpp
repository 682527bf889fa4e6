#include "zanith/scene/CAppendMeshBuffer.h"

namespace zanith::scene {

void CAppendMeshBuffer::setVertexStride(std::uint16_t stride)
{
    if (VertexStreams) {
        std::vector<video::SVertexStream>& streams = VertexStreams->streams;
        for (std::uint8_t index : usedStreams)
            if (index < streams.size())
                streams[index].stride = stride;
    }
    vertexStride = stride;
}

} // namespace zanith::scene
