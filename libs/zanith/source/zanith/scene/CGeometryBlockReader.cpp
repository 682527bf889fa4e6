/*
 * Reads and edits a geometry block directly inside its memory image, checking positions before
 * use. readHeader must succeed first, since it locates the arrays the other methods index;
 * readPrimitive then fills the SPrimitive that the per-record methods take. stripTangents may
 * shrink the vertex data, and the size it hands back is the one readSource should be given
 * afterwards. Tables are found through self-relative fields, and values are copied with memcpy
 * because the image promises no alignment.
 */
#include "zanith/scene/CGeometryBlockReader.h"

#include "zanith/os/Printer.h"
#include "zanith/video/CVertexStreams.h"

#include <cstring>
#include <vector>

namespace zanith {
namespace scene {

namespace {

// The byte in a primitive record that says an attribute has no source.
constexpr std::uint8_t NoSource = 0xFF;
// Written over the format and component count of a source whose data was cut. readSource refuses
// it, since such a component count exceeds 4.
constexpr std::uint32_t Removed = 0xFFFFFFFFu;

} // namespace

// Answers 0 for a position outside the image, so a caller that must tell this from a stored 0 has
// to check the bounds itself. The 64-bit position keeps the addition from wrapping.
std::uint32_t CGeometryBlockReader::u32(std::uint64_t position) const
{
    if (position + 4 > m_block.ImageSize)
        return 0;
    std::uint32_t value;
    std::memcpy(&value, m_block.Image + position, 4);
    return value;
}

// A write outside the image is dropped silently.
void CGeometryBlockReader::set32(std::uint64_t position, std::uint32_t value)
{
    if (position + 4 <= m_block.ImageSize)
        std::memcpy(m_block.Image + position, &value, 4);
}

// The field holds a signed distance from its own position. A field at 100 holding -20 designates
// 80, and with a size of 16 the image must reach at least 96. target is written only on success.
bool CGeometryBlockReader::relative(std::uint64_t field, std::uint64_t size, std::uint32_t& target) const
{
    if (field + 4 > m_block.ImageSize)
        return false;
    const std::int64_t at = static_cast<std::int64_t>(field) + static_cast<std::int32_t>(u32(field));
    // The size is compared with what remains after the target, which cannot wrap as a sum of the
    // two could. Size 0 may sit exactly at the image's end.
    if (at < 0 || static_cast<std::uint64_t>(at) > m_block.ImageSize ||
        size > m_block.ImageSize - static_cast<std::uint64_t>(at))
        return false;
    target = static_cast<std::uint32_t>(at);
    return true;
}

// Returns false so that a caller can log and fail in one statement.
bool CGeometryBlockReader::refuse(const char* what) const
{
    os::Printer::logf(3, "Geometry refused: %s", what);
    return false;
}

bool CGeometryBlockReader::readHeader()
{
    if (!m_block.Image || std::uint64_t(m_block.Offset) + SGeometryBlock::HeaderSize > m_block.ImageSize)
        return refuse("header outside the image");
    const std::uint64_t h = m_block.Offset;
    m_singleStride = u32(h + SGeometryBlock::EGF_SINGLE_STRIDE) != 0;
    m_vertexCount = u32(h + SGeometryBlock::EGF_VERTEX_COUNT);
    m_sourceCount = u32(h + SGeometryBlock::EGF_SOURCE_COUNT);
    m_offsetCount = u32(h + SGeometryBlock::EGF_OFFSET_COUNT);
    m_primitiveCount = u32(h + SGeometryBlock::EGF_PRIMITIVE_COUNT);
    // One 32-bit entry per source. The offsets array has a count of its own, which is why users of
    // a source check both counts.
    const std::uint64_t perSource = std::uint64_t(m_sourceCount) * 4;
    if (!relative(h + SGeometryBlock::EGF_STRIDES, perSource, m_strides) ||
        !relative(h + SGeometryBlock::EGF_OFFSETS, std::uint64_t(m_offsetCount) * 4, m_offsets) ||
        !relative(h + SGeometryBlock::EGF_FORMATS, perSource, m_formats) ||
        !relative(h + SGeometryBlock::EGF_COMPONENTS, perSource, m_components) ||
        !relative(h + SGeometryBlock::EGF_DECODES, perSource, m_decodes))
        return refuse("a source array lies outside the image");
    // Interleaved data takes its vertex size from the first stride entry, so there must be one.
    if (m_singleStride && m_sourceCount == 0)
        return refuse("interleaved vertices without a stride");
    // Comes after the arrays, because getDataSize reads the strides through m_strides.
    if (!relative(h + SGeometryBlock::EGF_VERTEX_DATA, getDataSize(), m_vertexData))
        return refuse("vertex data outside the image");
    if (!relative(h + SGeometryBlock::EGF_PRIMITIVES, std::uint64_t(m_primitiveCount) * SGeometryBlock::PrimitiveRecordSize,
                  m_primitives))
        return refuse("primitive records outside the image");
    return true;
}

// Interleaved vertices use the first stride alone: 100 vertices of stride 32 make 3200 bytes.
// Separate arrays add up their strides: 12, 12 and 8 for 100 vertices also make 3200.
std::uint64_t CGeometryBlockReader::getDataSize() const
{
    if (m_singleStride)
        return std::uint64_t(m_vertexCount) * (m_sourceCount ? u32(m_strides) : 0);
    std::uint64_t sum = 0;
    for (std::uint32_t s = 0; s < m_sourceCount; ++s)
        sum += u32(m_strides + std::uint64_t(s) * 4);
    return std::uint64_t(m_vertexCount) * sum;
}

// Fills out field by field while checking, so its content is usable only when the result is true.
bool CGeometryBlockReader::readPrimitive(std::uint32_t index, SPrimitive& out)
{
    if (index >= m_primitiveCount)
        return refuse("no such primitive record");
    out.Record = static_cast<std::uint32_t>(m_primitives + std::uint64_t(index) * SGeometryBlock::PrimitiveRecordSize);
    out.Kind = u32(out.Record + SGeometryBlock::EPF_KIND);
    out.Smallest = u32(out.Record + SGeometryBlock::EPF_SMALLEST);
    out.Largest = u32(out.Record + SGeometryBlock::EPF_LARGEST);
    out.IndexCount = u32(out.Record + SGeometryBlock::EPF_INDEX_COUNT);
    if (out.Kind > 4)
        return refuse("unknown primitive kind");
    // Also keeps the subtraction below from wrapping.
    if (out.Smallest > out.Largest || out.Largest >= m_vertexCount)
        return refuse("vertex range outside the vertices");
    const std::uint32_t range = out.Largest - out.Smallest;
    // The index width is not stored but follows from the range. Vertices 10 to 65544 give a range
    // of 65534 and 2-byte indices; one vertex more gives 65535 and 4-byte indices.
    out.IndexSize = range < 65535 ? 2 : 4;
    if (!relative(out.Record + SGeometryBlock::EPF_INDEX_DATA, std::uint64_t(out.IndexCount) * out.IndexSize,
                  out.IndexData))
        return refuse("index data outside the image");
    // An index beyond the range would address vertices outside the buffer when drawn.
    const std::uint8_t* data = m_block.Image + out.IndexData;
    for (std::uint32_t i = 0; i < out.IndexCount; ++i) {
        std::uint32_t value;
        if (out.IndexSize == 2) {
            std::uint16_t v16;
            std::memcpy(&v16, data + std::uint64_t(i) * 2, 2);
            value = v16;
        } else {
            std::memcpy(&value, data + std::uint64_t(i) * 4, 4);
        }
        // Indices count from Smallest, so the highest valid value is the range and not Largest.
        if (value > range)
            return refuse("an index lies outside the vertex range");
    }
    return true;
}

// Needs a record filled by readPrimitive and an attribute that is one of the record's source
// bytes.
std::uint8_t CGeometryBlockReader::getSourceIndex(const SPrimitive& p, std::uint32_t attribute) const
{
    return m_block.Image[p.Record + SGeometryBlock::EPF_SOURCES + attribute];
}

void CGeometryBlockReader::clearSourceIndex(const SPrimitive& p, std::uint32_t attribute)
{
    m_block.Image[p.Record + SGeometryBlock::EPF_SOURCES + attribute] = NoSource;
}

void CGeometryBlockReader::clearTangents(const SPrimitive& p)
{
    for (std::uint32_t i = 0; i < 4; ++i) {
        clearSourceIndex(p, SGeometryBlock::EPA_TANGENT0 + i);
        clearSourceIndex(p, SGeometryBlock::EPA_BINORMAL0 + i);
    }
}

// Compares half-open byte ranges: data from 200 to 300 does not overlap a table starting at 300,
// but does overlap one of 8 bytes at 296. Empty tables never overlap.
bool CGeometryBlockReader::overlapsTables(const SPrimitive& p, std::uint64_t dataSize) const
{
    const std::uint64_t begin = m_vertexData;
    const std::uint64_t end = begin + dataSize;
    const auto overlaps = [&](std::uint64_t at, std::uint64_t size) { return size && at < end && begin < at + size; };
    const std::uint64_t perSource = std::uint64_t(m_sourceCount) * 4;
    return overlaps(m_block.Offset, SGeometryBlock::HeaderSize) || overlaps(m_strides, perSource) ||
           overlaps(m_offsets, std::uint64_t(m_offsetCount) * 4) || overlaps(m_formats, perSource) ||
           overlaps(m_components, perSource) || overlaps(m_decodes, perSource) ||
           overlaps(m_primitives, std::uint64_t(m_primitiveCount) * SGeometryBlock::PrimitiveRecordSize) ||
           overlaps(p.IndexData, std::uint64_t(p.IndexCount) * p.IndexSize);
}

// Works in two passes. The first plans the cuts on copied strides and offsets and may refuse; the
// second moves the bytes in the same order and writes the arrays back. A record without tangents
// or binormals passes with its data size unchanged.
bool CGeometryBlockReader::stripTangents(const SPrimitive& p, std::uint64_t& dataSize)
{
    // Moving the vertex data must not rewrite the tables that describe it.
    if (overlapsTables(p, dataSize))
        return refuse("vertex data overlaps the geometry's tables");
    // Worked out on copies of the arrays first; the image changes only once every
    // removal is known to stay inside the data.
    std::vector<std::uint32_t> strides(m_sourceCount);
    std::vector<std::uint32_t> offsets(m_offsetCount);
    for (std::uint32_t s = 0; s < m_sourceCount; ++s)
        strides[s] = u32(m_strides + std::uint64_t(s) * 4);
    for (std::uint32_t s = 0; s < m_offsetCount; ++s)
        offsets[s] = u32(m_offsets + std::uint64_t(s) * 4);

    // Offset and stride are those in force when this cut is made, with earlier cuts already
    // applied, so the removals must be carried out in list order.
    struct SRemoval
    {
        std::uint32_t source;
        std::uint32_t offset;
        std::uint64_t width;  // bytes cut from each vertex, or the whole array
        std::uint64_t stride; // vertex size before the cut (interleaved data)
    };
    std::vector<SRemoval> removals;
    std::uint64_t size = dataSize;
    const std::uint64_t n = m_vertexCount;
    const std::uint32_t order[8] = {SGeometryBlock::EPA_TANGENT0,      SGeometryBlock::EPA_TANGENT0 + 1,
                                    SGeometryBlock::EPA_TANGENT0 + 2,  SGeometryBlock::EPA_TANGENT0 + 3,
                                    SGeometryBlock::EPA_BINORMAL0,     SGeometryBlock::EPA_BINORMAL0 + 1,
                                    SGeometryBlock::EPA_BINORMAL0 + 2, SGeometryBlock::EPA_BINORMAL0 + 3};
    for (std::uint32_t attribute : order) {
        const std::uint8_t s = getSourceIndex(p, attribute);
        if (s == NoSource)
            continue;
        // Several attributes may name the same source, whose bytes must be cut only once.
        bool seen = false;
        for (const SRemoval& r : removals)
            seen = seen || r.source == s;
        if (seen)
            continue;
        if (s >= m_sourceCount || s >= m_offsetCount)
            return refuse("a tangent names no source of the geometry");
        const std::uint32_t format = u32(m_formats + std::uint64_t(s) * 4);
        // An earlier strip left this mark; cutting again would take bytes that now belong to
        // another source.
        if (format == Removed)
            return refuse("a tangent names a removed source");
        const std::uint32_t offset = offsets[s];
        SRemoval r{s, offset, 0, 0};
        if (m_singleStride) {
            // In interleaved data the width comes from the format: 4 bytes for format 0, otherwise
            // 12.
            r.width = format ? 12 : 4;
            r.stride = strides[0];
            if (std::uint64_t(offset) + r.width > r.stride)
                return refuse("a tangent lies outside its vertex");
            // With stride 48, a tangent at 24 and a binormal at 36, 12 bytes each, the first cut
            // leaves stride 36 and moves the binormal to 24. The second cut is then recorded with
            // offset 24 and stride 36, and the final stride is 24.
            for (std::uint32_t& stride : strides)
                stride -= static_cast<std::uint32_t>(r.width);
            size = n * strides[0];
            for (std::uint32_t& o : offsets)
                if (o > offset)
                    o -= static_cast<std::uint32_t>(r.width);
        } else {
            // Separate arrays: the source's whole array goes.
            r.width = n * strides[s];
            // For 100 vertices of stride 12 the array is 1200 bytes, so sources behind it move
            // down by 1200. This check also keeps the length of the later move from going
            // negative.
            if (std::uint64_t(offset) + r.width > size)
                return refuse("a tangent array lies outside the vertex data");
            strides[s] = 0;
            size -= r.width;
            for (std::uint32_t& o : offsets)
                if (o > offset)
                    o -= static_cast<std::uint32_t>(r.width);
        }
        removals.push_back(r);
    }

    std::uint8_t* data = getVertexData();
    std::uint64_t current = dataSize;
    for (const SRemoval& r : removals) {
        if (m_singleStride) {
            // Each vertex moves down whole: the bytes before the removed source,
            // then those after it. Nothing past the last vertex is read.
            const std::uint64_t reduced = r.stride - r.width;
            const std::uint64_t tail = r.stride - r.offset - r.width;
            // Ascending order matters: a vertex's new place never lies beyond its old one, so
            // vertices not yet moved stay intact. Source and destination can overlap, hence
            // memmove.
            for (std::uint64_t v = 0; v < n; ++v) {
                std::memmove(data + v * reduced, data + v * r.stride, r.offset);
                std::memmove(data + v * reduced + r.offset, data + v * r.stride + r.offset + r.width, tail);
            }
            current = n * reduced;
        } else {
            // Closes the gap by sliding down everything behind the removed array.
            std::memmove(data + r.offset, data + r.offset + r.width, current - r.offset - r.width);
            current -= r.width;
        }
        set32(m_formats + std::uint64_t(r.source) * 4, Removed);
        set32(m_components + std::uint64_t(r.source) * 4, Removed);
    }
    for (std::uint32_t s = 0; s < m_sourceCount; ++s)
        set32(m_strides + std::uint64_t(s) * 4, strides[s]);
    for (std::uint32_t s = 0; s < m_offsetCount; ++s)
        set32(m_offsets + std::uint64_t(s) * 4, offsets[s]);
    // Only this record's bytes change. Another record that names a cut source still does, and is
    // refused when that source is read.
    clearTangents(p);
    dataSize = size;
    return true;
}

// out may be partly filled when the result is false.
bool CGeometryBlockReader::readSource(std::uint32_t source, std::uint64_t dataSize, std::uint32_t largest,
                                      bool withDecode, SSource& out) const
{
    if (source >= m_sourceCount || source >= m_offsetCount)
        return refuse("an attribute names no source of the geometry");
    out.Offset = u32(m_offsets + std::uint64_t(source) * 4);
    // Interleaved sources share the first stride entry.
    out.Stride = u32(m_strides + std::uint64_t(m_singleStride ? 0 : source) * 4);
    out.Format = u32(m_formats + std::uint64_t(source) * 4);
    out.Components = u32(m_components + std::uint64_t(source) * 4);
    // The upper 16 bits of the format select the value type, which is checked before it indexes
    // the size table below.
    const std::uint32_t valueType = out.Format >> 16;
    if (valueType >= video::EVAVT_COUNT || out.Components < 1 || out.Components > 4 || out.Stride > 0xFFFF)
        return refuse("a source has no valid value type, component count or stride");
    const std::uint64_t element = std::uint64_t(video::detail::SVertexAttributeTypeInspection::ValueTypeSize[valueType]) *
                                  out.Components;
    // The last vertex needs only its element, not a full stride. Offset 24, stride 36, largest 99
    // and a 12-byte element end at 24 + 3564 + 12 = 3600, which just fits 100 vertices.
    if (std::uint64_t(out.Offset) + std::uint64_t(largest) * out.Stride + element > dataSize)
        return refuse("a source lies outside the vertex data");
    out.HasDecode = false;
    if (withDecode) {
        const std::uint64_t field = m_decodes + std::uint64_t(source) * 4;
        // A stored 0 means no decode values; it must be tested before relative, which would take
        // it as pointing at the field itself.
        if (u32(field) != 0) {
            std::uint32_t at;
            if (!relative(field, sizeof out.Decode, at))
                return refuse("decode values outside the image");
            std::memcpy(out.Decode, m_block.Image + at, sizeof out.Decode);
            out.HasDecode = true;
        }
    }
    return true;
}

} // namespace scene
} // namespace zanith
