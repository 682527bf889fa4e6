#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>
#include <vector>

namespace zanith::video {

// How one vertex stream reads its buffer.
struct SVertexStream
{
    std::uint32_t offset = 0;         // byte offset of the stream in its buffer
    std::uint16_t attributeId = 0;
    std::uint16_t valueType = 0;
    std::uint16_t componentCount = 0;
    std::uint16_t stride = 0;         // bytes from one vertex to the next
};

// The vertex streams of a mesh buffer; record i describes stream i.
class CVertexStreams : public IReferenceCounted
{
public:
    std::vector<SVertexStream> streams;
};

} // namespace zanith::video
