#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace core {
class CMatrix4;
}

namespace video {

enum E_VERTEX_ATTRIBUTE : std::uint8_t
{
    EVA_POSITION = 0,
    EVA_TEXCOORD0 = 1,
    EVA_NORMAL = 16,
    EVA_COLOR0 = 17,
    EVA_COLOR1 = 18,
    EVA_TANGENT0 = 19,
    EVA_BINORMAL0 = 23,
    EVA_SKIN_WEIGHTS = 27,
    EVA_SKIN_INDICES = 28,
    EVA_INSTANCE_ID = 29,
    EVA_COUNT = 30,
    EVA_NONE = 255
};

enum E_VERTEX_ATTRIBUTE_VALUE_TYPE : std::uint8_t
{
    EVAVT_BYTE = 0,
    EVAVT_UBYTE,
    EVAVT_SHORT,
    EVAVT_USHORT,
    EVAVT_INT,
    EVAVT_UINT,
    EVAVT_FLOAT,
    EVAVT_COUNT,
    EVAVT_NONE = 255
};

namespace detail {

struct SVertexAttributeTypeInspection
{
    struct SDefault
    {
        std::uint16_t ValueType;
        std::uint8_t ComponentCount;
    };
    static const std::uint8_t ValueTypeSize[EVAVT_COUNT];
    static const SDefault Defaults[EVA_COUNT];
};

} // namespace detail

// Where one vertex attribute comes from.
struct SVertexStream
{
    boost::intrusive_ptr<IBuffer> buffer;
    std::uint32_t offset = 0;         // of the attribute of vertex 0 in the buffer
    std::uint16_t attributeId = 0;
    std::uint16_t valueType = EVAVT_NONE;
    std::uint16_t componentCount = 0;
    std::uint16_t stride = 0;         // bytes from one vertex to the next

    void empty()
    {
        buffer.reset();
        offset = 0;
        valueType = EVAVT_NONE;
        componentCount = 0;
        stride = 0;
    }
};

// How callers hand streams in.
struct SVertexStreamDesc
{
    SVertexStreamDesc() = default;
    explicit SVertexStreamDesc(const SVertexStream& s)
        : buffer(s.buffer), offset(s.offset), valueType(s.valueType), componentCount(s.componentCount), stride(s.stride)
    {
    }
    boost::intrusive_ptr<IBuffer> buffer;
    std::uint32_t offset = 0;
    std::uint32_t valueType = EVAVT_NONE;
    std::uint16_t componentCount = 0;
    std::uint16_t stride = 0;
};

// The vertex streams of a piece of geometry: one record per attribute of the
// attribute mask, in increasing attribute order, and a scale-and-offset entry
// for the position and each texture coordinate.
class CVertexStreams : public IReferenceCounted
{
public:
    enum E_FLAG : std::uint16_t
    {
        EVSF_SINGLE_BUFFER = 1,
        EVSF_ALL_CLIENT_DATA = 2,
        EVSF_SCALED_POSITIONS = 4
    };

    // Records for the mask, copied from source records (and table) when given.
    CVertexStreams(std::uint32_t vertexCount = 0, std::uint32_t attributeMask = 0, std::uint8_t texCoordCount = 0,
                   const SVertexStream* sourceRecords = nullptr, const float* sourceTable = nullptr);

    // Position, texCoordCount texture coordinates and bits 16 to 29 of flags.
    static boost::intrusive_ptr<CVertexStreams> allocate(std::uint8_t texCoordCount, std::uint32_t flags);
    // As above with the number of texture-coordinate bits of the mask.
    static boost::intrusive_ptr<CVertexStreams> allocate(std::uint32_t attributeMask);
    static boost::intrusive_ptr<CVertexStreams> clone(const CVertexStreams& source);

    // The index of the attribute's record searching [first, end); end when none.
    std::uint32_t findStream(std::uint32_t attribute, std::uint32_t first = 0) const;
    std::uint32_t findStream(std::uint32_t attribute, std::uint32_t first, std::uint32_t end) const;
    std::uint32_t getStreamMask() const;
    bool isSingleBuffer(std::uint32_t attributeMask) const;
    void addOffset(std::uint32_t delta);
    void updateSingleBufferFlag(bool forceMultiple);
    void updateFlags(bool forceMultiple);

    // Interleaves the attributes of the mask in buffer with their default
    // types; answers the vertex size.
    std::uint16_t setStreams(const boost::intrusive_ptr<IBuffer>& buffer, std::uint32_t attributeMask,
                             bool keepOthers, bool forceMultiple);
    // One descriptor per attribute of mask AND the object's mask, in order.
    std::uint32_t setStreams(const SVertexStreamDesc* descriptors, std::uint32_t attributeMask, bool forceMultiple);
    // Takes the records of another object (offsets plus delta).
    std::uint32_t setStreams(const CVertexStreams& source, std::uint32_t attributeMask, std::uint32_t offsetDelta,
                             bool forceMultiple);

    // Copies source vertices [first, last) to destination vertices from
    // destinationFirst; answers the attributes copied.
    std::uint32_t copyVertices(const CVertexStreams& source, std::uint32_t first, std::uint32_t last,
                               std::uint32_t destinationFirst, std::uint32_t attributeMask);
    // The box of positions [first, last); false (box untouched) when the
    // position data cannot be read.
    bool computeBoundingBox(std::uint32_t first, std::uint32_t last, core::aabbox3df& box) const;

    float* getScaleOffset(std::uint32_t entry) { return entry <= texCoordCount ? &scaleOffset[entry * 6] : nullptr; }

    std::uint32_t attributeMask = 0;
    std::uint32_t vertexCount = 0;
    std::uint8_t texCoordCount = 0;
    std::uint16_t flags = EVSF_SINGLE_BUFFER | EVSF_ALL_CLIENT_DATA;
    std::vector<SVertexStream> streams;
    std::vector<float> scaleOffset;
};

// Copies vertices between two records through whole-buffer maps; false when a
// buffer cannot be mapped or a range lies outside a buffer.
bool copyStreamData(SVertexStream& destination, const SVertexStream& source, std::uint32_t first, std::uint32_t last,
                    std::uint32_t destinationFirst);

// The box of up to three components of each vertex, compared in the value
// type; untouched for an unknown value type, all zeros for no vertices.
void getVertexDataBoundingBox(const void* data, std::uint32_t valueType, std::uint32_t componentCount,
                              std::uint32_t stride, std::uint32_t vertexCount, core::aabbox3df& box);
void getTransformedVertexDataBoundingBox(const void* data, std::uint32_t valueType, std::uint32_t componentCount,
                                         std::uint32_t stride, std::uint32_t vertexCount,
                                         const core::CMatrix4& transform, core::aabbox3df& box);

// Which record feeds each of the 30 attribute slots; 0xFF for none.
struct SAttributeStreamMap : public IReferenceCounted
{
    SAttributeStreamMap();
    explicit SAttributeStreamMap(const std::uint8_t (&table)[EVA_COUNT]);
    SAttributeStreamMap(const CVertexStreams* streams, std::uint32_t pairCount, const std::uint8_t* pairs,
                        bool sorted);
    SAttributeStreamMap(const SAttributeStreamMap& other);
    SAttributeStreamMap& operator=(const SAttributeStreamMap& other);

    std::uint8_t Map[EVA_COUNT];
};

void makeAttributeStreamMap(SAttributeStreamMap& map, const CVertexStreams* streams);

} // namespace video
} // namespace zanith
