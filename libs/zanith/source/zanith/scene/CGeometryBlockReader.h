#pragma once

#include "zanith/scene/SGeometryBlock.h"

#include <cstdint>

namespace zanith {
namespace scene {

// Checked access to a geometry block in place. Every read is bounded by the
// image; a refusal logs one error line naming what did not fit.
class CGeometryBlockReader
{
public:
    struct SPrimitive
    {
        std::uint32_t Record = 0; // image position of the primitive record
        std::uint32_t Kind = 0;
        std::uint32_t Smallest = 0;
        std::uint32_t Largest = 0;
        std::uint32_t IndexCount = 0;
        std::uint32_t IndexData = 0; // image position
        std::uint32_t IndexSize = 2; // bytes per index
    };

    // One source as a stream of the record reads it.
    struct SSource
    {
        std::uint32_t Offset = 0; // of vertex 0 in the vertex data
        std::uint32_t Stride = 0;
        std::uint32_t Format = 0;
        std::uint32_t Components = 0;
        bool HasDecode = false;
        float Decode[6] = {};
    };

    explicit CGeometryBlockReader(const SGeometryBlock& block) : m_block(block) {}

    // The header, the per-source arrays, the vertex data and the primitive records fit.
    bool readHeader();
    // The record at index: kind, vertex range, index data and every index value.
    bool readPrimitive(std::uint32_t index, SPrimitive& out);

    // Bytes of vertex data the strides describe.
    std::uint64_t getDataSize() const;
    std::uint8_t* getVertexData() const { return m_block.Image + m_vertexData; }
    void* getBlockKey() const { return m_block.Image + m_block.Offset; }
    void* getRecordKey(const SPrimitive& p) const { return m_block.Image + p.Record; }
    const void* getIndexData(const SPrimitive& p) const { return m_block.Image + p.IndexData; }
    // After readHeader: the number of primitive records, and the key of record
    // index (the address getRecordKey answers for it), null beyond the count.
    std::uint32_t getPrimitiveCount() const { return m_primitiveCount; }
    void* getPrimitiveRecordKey(std::uint32_t index) const
    {
        return index < m_primitiveCount
                   ? m_block.Image + m_primitives + std::uint64_t(index) * SGeometryBlock::PrimitiveRecordSize
                   : nullptr;
    }

    // The source feeding a record attribute (the order of the record's bytes);
    // 0xFF for none.
    std::uint8_t getSourceIndex(const SPrimitive& p, std::uint32_t attribute) const;
    void clearSourceIndex(const SPrimitive& p, std::uint32_t attribute);
    // Marks every tangent and binormal of the record absent.
    void clearTangents(const SPrimitive& p);

    // Removes the tangent and binormal sources the record names from the vertex
    // data and the arrays, in place; every step is checked first, so a refusal
    // changes nothing. dataSize becomes the size of the remaining data.
    bool stripTangents(const SPrimitive& p, std::uint64_t& dataSize);

    // The source as a stream reads it for vertices 0 to largest: false when it is
    // not a source of the block or its bytes do not lie in dataSize.
    bool readSource(std::uint32_t source, std::uint64_t dataSize, std::uint32_t largest, bool withDecode,
                    SSource& out) const;

private:
    // Whether the vertex data shares bytes with the header, the arrays, the
    // primitive records or the record's index data.
    bool overlapsTables(const SPrimitive& p, std::uint64_t dataSize) const;
    std::uint32_t u32(std::uint64_t position) const;
    void set32(std::uint64_t position, std::uint32_t value);
    // The image position a self-relative field designates, when size bytes fit there.
    bool relative(std::uint64_t field, std::uint64_t size, std::uint32_t& target) const;
    bool refuse(const char* what) const;

    SGeometryBlock m_block;
    std::uint32_t m_vertexCount = 0;
    std::uint32_t m_sourceCount = 0;
    std::uint32_t m_offsetCount = 0;
    bool m_singleStride = false;
    std::uint32_t m_strides = 0;
    std::uint32_t m_offsets = 0;
    std::uint32_t m_formats = 0;
    std::uint32_t m_components = 0;
    std::uint32_t m_decodes = 0;
    std::uint32_t m_vertexData = 0;
    std::uint32_t m_primitiveCount = 0;
    std::uint32_t m_primitives = 0;
};

} // namespace scene
} // namespace zanith
