/*
 * Tracks where the vertex attributes of a geometry lie in their buffers, and copies and measures
 * that data. The constructor fixes the set of records from the attribute mask; the setStreams
 * overloads then bind buffers, offsets and formats to those records without adding or removing
 * any. Transfers between two objects match records by attribute through findStream, because the
 * same attribute can sit at a different index in each. Reads and writes of buffer contents check
 * the range first, then map the whole buffer and unmap it afterwards. Two of the flags cache facts
 * about the bound buffers, so they need a refresh after records are changed directly.
 */
#include "zanith/video/CVertexStreams.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zanith {
namespace video {

namespace detail {

// Bytes per component, indexed by E_VERTEX_ATTRIBUTE_VALUE_TYPE, so the order must follow that
// enum.
const std::uint8_t SVertexAttributeTypeInspection::ValueTypeSize[EVAVT_COUNT] = {1, 1, 2, 2, 4, 4, 4};

// Indexed by attribute id, so the rows must stay in E_VERTEX_ATTRIBUTE order and number EVA_COUNT.
// The interleaving setStreams derives its offsets and stride from this table, so changing a row
// changes the vertex layout it produces.
const SVertexAttributeTypeInspection::SDefault SVertexAttributeTypeInspection::Defaults[EVA_COUNT] = {
    {EVAVT_FLOAT, 3},                                                                        // Position
    {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, // TexCoord0-4
    {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, // TexCoord5-9
    {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, // TexCoord10-14
    {EVAVT_FLOAT, 3},                                                                        // Normal
    {EVAVT_UBYTE, 4}, {EVAVT_UBYTE, 4},                                                      // Color0, Color1
    {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3},                  // Tangents
    {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3},                  // Binormals
    {EVAVT_FLOAT, 4},                                                                        // SkinWeights
    {EVAVT_UBYTE, 4},                                                                        // SkinIndices
    {EVAVT_UBYTE, 1},                                                                        // InstanceId
};

} // namespace detail

namespace {

using Inspect = detail::SVertexAttributeTypeInspection;

// An unknown type such as EVAVT_NONE gives 0 instead of reading past the table, which makes byte
// counts built on it 0 too.
std::uint32_t elementSize(std::uint32_t valueType) { return valueType < EVAVT_COUNT ? Inspect::ValueTypeSize[valueType] : 0; }

std::uint32_t popCount(std::uint32_t v)
{
    std::uint32_t n = 0;
    // v & (v - 1) clears the lowest set bit, so the loop runs once per set bit: 1100 becomes 1000,
    // then 0, giving 2.
    for (; v; v &= v - 1)
        ++n;
    return n;
}

} // namespace

// Builds one record per set bit of the mask, lowest bit first. Bits 30 and 31 are dropped because
// there are only EVA_COUNT attributes. The flags keep their default values even when source
// records are given, which is why clone copies them separately.
CVertexStreams::CVertexStreams(std::uint32_t vertexCount, std::uint32_t mask, std::uint8_t texCoordCount,
                               const SVertexStream* sourceRecords, const float* sourceTable)
    : attributeMask(mask & 0x3FFFFFFFu), vertexCount(vertexCount), texCoordCount(texCoordCount)
{
    // Counts records, not attributes: sourceRecords must be packed with one entry per set bit.
    // With mask 0x20001, entry 0 goes to the position and entry 1 to EVA_COLOR0.
    std::uint32_t i = 0;
    for (std::uint32_t attribute = 0; attribute < EVA_COUNT; ++attribute) {
        if (!(attributeMask & (1u << attribute)))
            continue;
        if (sourceRecords) {
            streams.push_back(sourceRecords[i]);
        } else {
            SVertexStream record;
            record.attributeId = static_cast<std::uint16_t>(attribute);
            streams.push_back(record);
        }
        ++i;
    }
    // Six floats per entry, three scales then three offsets, with entry 0 for the position; two
    // texture coordinates give 18 floats. Without a source table the scales are 0 as well, so
    // entry 0 must be filled before EVSF_SCALED_POSITIONS is set, or computeBoundingBox collapses
    // the box onto the offset. A source table must hold the same number of floats.
    scaleOffset.assign((texCoordCount + 1u) * 6u, 0.0f);
    if (sourceTable)
        std::memcpy(scaleOffset.data(), sourceTable, scaleOffset.size() * sizeof(float));
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(std::uint8_t texCoordCount, std::uint32_t flags)
{
    // Texture coordinates own bits 1 to 15, so a larger count would spill into the normal's bit
    // 16.
    const std::uint32_t count = std::min<std::uint32_t>(texCoordCount, 15);
    // Bit 0 puts the position in regardless of the flags, and the low 16 bits of flags are
    // ignored. Two texture coordinates with flags 0x20000 give the mask 0x20007.
    std::uint32_t mask = 1u | (flags & 0x3FFF0000u);
    for (std::uint32_t i = 1; i <= count; ++i)
        mask |= 1u << i;
    return new CVertexStreams(0, mask, static_cast<std::uint8_t>(count));
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(std::uint32_t attributeMask)
{
    // Only the number of texture-coordinate bits survives, not which ones were set: mask 0x9 (bits
    // 0 and 3) has one such bit and yields 0x3, the position and EVA_TEXCOORD0.
    return allocate(static_cast<std::uint8_t>(popCount(attributeMask & 0xFFFEu)), attributeMask);
}

// The copy has its own records and scale table but refers to the same buffers, so writing vertex
// data through one object shows in the other.
boost::intrusive_ptr<CVertexStreams> CVertexStreams::clone(const CVertexStreams& source)
{
    boost::intrusive_ptr<CVertexStreams> copy(new CVertexStreams(source.vertexCount, source.attributeMask,
                                                                 source.texCoordCount, source.streams.data(),
                                                                 source.scaleOffset.data()));
    copy->flags = source.flags;
    return copy;
}

std::uint32_t CVertexStreams::findStream(std::uint32_t attribute, std::uint32_t first) const
{
    return findStream(attribute, first, static_cast<std::uint32_t>(streams.size()));
}

// Linear search that returns the first match. A miss gives the total number of records, even when
// end is smaller, so callers test the result against streams.size().
std::uint32_t CVertexStreams::findStream(std::uint32_t attribute, std::uint32_t first, std::uint32_t end) const
{
    end = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(streams.size()));
    for (std::uint32_t i = first; i < end; ++i) {
        if (streams[i].attributeId == attribute)
            return i;
    }
    return static_cast<std::uint32_t>(streams.size());
}

// Reports the attributes that have a buffer bound right now, which can be fewer than attributeMask
// after records were emptied or before they were set.
std::uint32_t CVertexStreams::getStreamMask() const
{
    std::uint32_t mask = 0;
    for (const SVertexStream& s : streams) {
        if (s.buffer && s.attributeId < 32)
            mask |= 1u << s.attributeId;
    }
    return mask;
}

// Answers for the selected attributes only, without using or changing the cached flag. Selected
// records without a buffer are passed over until the first buffered one becomes the reference;
// after that, one without a buffer counts as different. When nothing selected has a buffer the
// answer is true.
bool CVertexStreams::isSingleBuffer(std::uint32_t mask) const
{
    const IBuffer* reference = nullptr;
    bool found = false;
    for (const SVertexStream& s : streams) {
        if (s.attributeId >= 32 || !(mask & attributeMask & (1u << s.attributeId)))
            continue;
        if (!found) {
            if (!s.buffer)
                continue;
            reference = s.buffer.get();
            found = true;
        } else if (s.buffer.get() != reference) {
            return false;
        }
    }
    return true;
}

// Shifts each record, bound or not. The sum is unsigned and wraps, so a delta of 2^32 - n moves
// the offsets back by n.
void CVertexStreams::addOffset(std::uint32_t delta)
{
    for (SVertexStream& s : streams)
        s.offset += delta;
}

namespace {

// No two records that both have a buffer refer to different buffers. Every
// buffered record is compared with the first buffered one, so a record without
// buffer between two different buffers does not hide them.
bool buffersAgree(const std::vector<SVertexStream>& streams)
{
    const IBuffer* reference = nullptr;
    for (const SVertexStream& s : streams) {
        if (!s.buffer)
            continue;
        // Null doubles as "no reference yet", which works because records without a buffer were
        // skipped above. If none has a buffer, the result is true.
        if (!reference)
            reference = s.buffer.get();
        else if (s.buffer.get() != reference)
            return false;
    }
    return true;
}

} // namespace

// forceMultiple clears the flag even when the buffers agree. The setStreams overloads end in this
// function or set the flag themselves; they leave EVSF_ALL_CLIENT_DATA alone, which updateFlags
// recomputes.
void CVertexStreams::updateSingleBufferFlag(bool forceMultiple)
{
    if (forceMultiple || !buffersAgree(streams))
        flags &= static_cast<std::uint16_t>(~EVSF_SINGLE_BUFFER);
    else
        flags |= EVSF_SINGLE_BUFFER;
}

void CVertexStreams::updateFlags(bool forceMultiple)
{
    updateSingleBufferFlag(forceMultiple);
    // Starts from set and is cleared by the first bound buffer that has no client data. Records
    // without a buffer do not count, so an object with nothing bound keeps the flag.
    flags |= EVSF_ALL_CLIENT_DATA;
    for (const SVertexStream& s : streams) {
        if (s.buffer && !s.buffer->getClientData())
            flags &= static_cast<std::uint16_t>(~EVSF_ALL_CLIENT_DATA);
    }
}

// Works in two passes, since the stride is the sum of all selected attribute sizes and is known
// only after the first. For position, EVA_TEXCOORD0 and EVA_COLOR0 the sizes are 12, 8 and 4
// bytes, so the offsets are 0, 12 and 20 and each stride is 24. Attributes in the mask that have
// no record take no space.
std::uint16_t CVertexStreams::setStreams(const boost::intrusive_ptr<IBuffer>& buffer, std::uint32_t mask,
                                         bool keepOthers, bool forceMultiple)
{
    std::uint16_t offset = 0;
    for (SVertexStream& s : streams) {
        if (s.attributeId < EVA_COUNT && (mask & (1u << s.attributeId))) {
            const Inspect::SDefault& d = Inspect::Defaults[s.attributeId];
            s.buffer = buffer;
            s.valueType = d.ValueType;
            s.componentCount = d.ComponentCount;
            s.offset = offset;
            s.stride = 0;
            offset = static_cast<std::uint16_t>(offset + d.ComponentCount * elementSize(d.ValueType));
        } else if (!keepOthers) {
            s.empty();
        }
    }
    for (SVertexStream& s : streams) {
        if (s.attributeId < EVA_COUNT && (mask & (1u << s.attributeId)))
            s.stride = offset;
    }
    // With the other records emptied, the only buffer left is the one just bound, so the flag
    // holds without a comparison; forceMultiple has no effect on this path.
    if (!keepOthers)
        flags |= EVSF_SINGLE_BUFFER;
    else
        updateSingleBufferFlag(forceMultiple);
    return offset;
}

// Records outside the mask are emptied here, unlike in the overload that takes another object.
// Null descriptors empty all records, though the returned mask is the same as with descriptors.
std::uint32_t CVertexStreams::setStreams(const SVertexStreamDesc* descriptors, std::uint32_t mask, bool forceMultiple)
{
    const std::uint32_t taken = mask & attributeMask;
    std::uint32_t next = 0;
    for (SVertexStream& s : streams) {
        if (descriptors && s.attributeId < 32 && (taken & (1u << s.attributeId))) {
            // next advances only for a taken attribute, so descriptors must be packed in record
            // order and hold one entry per bit of taken. A mask bit this object lacks must have no
            // descriptor, or the later ones shift onto the wrong attributes.
            const SVertexStreamDesc& d = descriptors[next++];
            s.buffer = d.buffer;
            s.offset = d.offset;
            s.valueType = static_cast<std::uint16_t>(d.valueType);
            s.componentCount = d.componentCount;
            s.stride = d.stride;
        } else {
            s.empty();
        }
    }
    updateSingleBufferFlag(forceMultiple);
    return taken;
}

// Rebinds the attributes both objects have and leaves the other records as they are. The buffers
// are shared, not copied. A delta of n times the stride makes vertex 0 here refer to vertex n of
// the source, as long as the affected records have that stride.
std::uint32_t CVertexStreams::setStreams(const CVertexStreams& source, std::uint32_t mask, std::uint32_t delta,
                                         bool forceMultiple)
{
    const std::uint32_t taken = attributeMask & source.attributeMask & mask;
    // Nothing in common: records and flags stay untouched, even with forceMultiple.
    if (!taken)
        return 0;
    for (SVertexStream& s : streams) {
        if (s.attributeId >= 32 || !(taken & (1u << s.attributeId)))
            continue;
        const std::uint32_t from = source.findStream(s.attributeId);
        if (from >= source.streams.size())
            continue;
        const SVertexStream& src = source.streams[from];
        s.buffer = src.buffer;
        s.offset = src.offset + delta;
        s.valueType = src.valueType;
        s.componentCount = src.componentCount;
        s.stride = src.stride;
    }
    updateSingleBufferFlag(forceMultiple);
    return taken;
}

// The two records may differ in offset and stride, so data can move between layouts. Value type
// and component count are not compared: the size comes from the destination, and a caller must
// match the formats first, as copyVertices does.
bool copyStreamData(SVertexStream& destination, const SVertexStream& source, std::uint32_t first, std::uint32_t last,
                    std::uint32_t destinationFirst)
{
    // An empty range succeeds even without buffers; a missing buffer fails only when there is
    // something to copy.
    if (!destination.buffer || !source.buffer || last <= first)
        return last <= first;
    const std::uint64_t bytes = std::uint64_t(destination.componentCount) * elementSize(destination.valueType);
    // 64-bit, so the end computations below cannot wrap as 32-bit products of stride and index
    // could.
    const std::uint64_t count = last - first;
    // Both ranges must lie inside their buffers before anything is touched.
    const std::uint64_t sourceEnd = source.offset + std::uint64_t(source.stride) * (last - 1) + bytes;
    // The last vertex needs only the attribute's own bytes, not a full stride. With offset 12,
    // stride 24, 8 bytes and 10 vertices written from 0, the end is 12 + 24 * 9 + 8 = 236, so a
    // buffer of 236 bytes is enough.
    const std::uint64_t destinationEnd =
        destination.offset + std::uint64_t(destination.stride) * (destinationFirst + count - 1) + bytes;
    if (sourceEnd > source.buffer->getSize() || destinationEnd > destination.buffer->getSize()) {
        os::Printer::log("vertex copy refused: range outside a buffer", 3);
        return false;
    }
    IBuffer* in = source.buffer.get();
    IBuffer* out = destination.buffer.get();
    const std::uint8_t* from = static_cast<const std::uint8_t*>(in->map(0, 0, in->getSize()));
    if (!from)
        return false;
    std::uint8_t* to = static_cast<std::uint8_t*>(out->map(1, 0, out->getSize()));
    // The source is already mapped at this point, so it must be released before giving up.
    if (!to) {
        in->unmap();
        return false;
    }
    // Copies one attribute per vertex and leaves the bytes between strides alone, so other
    // attributes interleaved in the destination survive. memmove allows the two places to overlap,
    // which can happen when both records use the same buffer.
    for (std::uint64_t i = 0; i < count; ++i)
        std::memmove(to + destination.offset + destination.stride * (destinationFirst + i),
                     from + source.offset + source.stride * (first + i), bytes);
    out->unmap();
    in->unmap();
    return true;
}

// Handles each attribute on its own, so some may be copied while others are not; callers compare
// the returned mask with what they asked for. Values move as raw bytes, and neither object's
// scaleOffset is applied or copied.
std::uint32_t CVertexStreams::copyVertices(const CVertexStreams& source, std::uint32_t first, std::uint32_t last,
                                           std::uint32_t destinationFirst, std::uint32_t mask)
{
    const std::uint32_t candidates = attributeMask & source.attributeMask & mask;
    std::uint32_t copied = 0;
    for (SVertexStream& s : streams) {
        if (s.attributeId >= 32 || !(candidates & (1u << s.attributeId)))
            continue;
        const std::uint32_t from = source.findStream(s.attributeId);
        if (from >= source.streams.size())
            continue;
        const SVertexStream& src = source.streams[from];
        // No conversion takes place, so an attribute whose formats differ is skipped and its bit
        // stays clear.
        if (!s.buffer || !src.buffer || s.valueType != src.valueType || s.componentCount != src.componentCount)
            continue;
        // An empty range counts as success, so the bits of matching bound attributes are set
        // although no bytes moved.
        if (copyStreamData(s, src, first, last, destinationFirst))
            copied |= 1u << s.attributeId;
    }
    return copied;
}

bool CVertexStreams::computeBoundingBox(std::uint32_t first, std::uint32_t last, core::aabbox3df& box) const
{
    if (streams.empty() || !streams[0].buffer || last < first)
        return false;
    // Records follow increasing attribute order, so the position is record 0 whenever the mask has
    // bit 0.
    const SVertexStream& position = streams[0];
    const std::uint32_t count = last - first;
    // An empty range skips the check, since last - 1 would wrap for last = 0. It then gets the
    // all-zero box from getVertexDataBoundingBox.
    if (count) {
        const std::uint64_t bytes =
            std::uint64_t(std::min<std::uint16_t>(position.componentCount, 3)) * elementSize(position.valueType);
        const std::uint64_t end = position.offset + std::uint64_t(position.stride) * (last - 1) + bytes;
        if (end > position.buffer->getSize()) {
            os::Printer::log("bounding box refused: positions outside their buffer", 3);
            return false;
        }
    }
    IBuffer* buffer = position.buffer.get();
    const std::uint8_t* data = static_cast<const std::uint8_t*>(buffer->map(0, 0, buffer->getSize()));
    if (!data)
        return false;
    getVertexDataBoundingBox(data + position.offset + std::uint64_t(position.stride) * first, position.valueType,
                             position.componentCount, position.stride, count, box);
    buffer->unmap();
    // Stored positions are scaled, so the box is found in stored units and its corners converted
    // once, instead of converting each vertex. A stored X of 100 with scale 0.5 and offset 10
    // becomes 60.
    if (flags & EVSF_SCALED_POSITIONS) {
        const float* so = scaleOffset.data();
        box.MinEdge.X = box.MinEdge.X * so[0] + so[3];
        box.MinEdge.Y = box.MinEdge.Y * so[1] + so[4];
        box.MinEdge.Z = box.MinEdge.Z * so[2] + so[5];
        box.MaxEdge.X = box.MaxEdge.X * so[0] + so[3];
        box.MaxEdge.Y = box.MaxEdge.Y * so[1] + so[4];
        box.MaxEdge.Z = box.MaxEdge.Z * so[2] + so[5];
    }
    return true;
}

namespace {

// Compares in T and converts to float only at the end, so large integers that round to the same
// float are still ordered correctly. Axes the data lacks stay 0: two components give a box that is
// flat in Z.
template <class T>
void boxOf(const std::uint8_t* data, std::uint32_t components, std::uint32_t stride, std::uint32_t count,
           core::aabbox3df& box)
{
    const std::uint32_t n = std::min<std::uint32_t>(components, 3);
    T low[3] = {0, 0, 0};
    T high[3] = {0, 0, 0};
    for (std::uint32_t v = 0; v < count; ++v) {
        const std::uint8_t* vertex = data + std::uint64_t(stride) * v;
        for (std::uint32_t c = 0; c < n; ++c) {
            T value;
            // Copies the bytes out because offset and stride need not align the value for T.
            std::memcpy(&value, vertex + c * sizeof(T), sizeof(T));
            // Vertex 0 seeds both bounds; otherwise the initial zeros would be pulled into a box
            // whose values are all positive or all negative.
            if (v == 0 || value < low[c])
                low[c] = value;
            if (v == 0 || value > high[c])
                high[c] = value;
        }
    }
    box.MinEdge.set(static_cast<float>(low[0]), static_cast<float>(low[1]), static_cast<float>(low[2]));
    box.MaxEdge.set(static_cast<float>(high[0]), static_cast<float>(high[1]), static_cast<float>(high[2]));
}

} // namespace

void getVertexDataBoundingBox(const void* data, std::uint32_t valueType, std::uint32_t components,
                              std::uint32_t stride, std::uint32_t count, core::aabbox3df& box)
{
    // Tested before the empty case, so an unknown type leaves the box as it was even when count is
    // 0.
    if (valueType >= EVAVT_COUNT)
        return;
    if (count == 0 || !data) {
        box = core::aabbox3df(0, 0, 0, 0, 0, 0);
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    switch (valueType) {
    case EVAVT_BYTE: boxOf<std::int8_t>(bytes, components, stride, count, box); break;
    case EVAVT_UBYTE: boxOf<std::uint8_t>(bytes, components, stride, count, box); break;
    case EVAVT_SHORT: boxOf<std::int16_t>(bytes, components, stride, count, box); break;
    case EVAVT_USHORT: boxOf<std::uint16_t>(bytes, components, stride, count, box); break;
    case EVAVT_INT: boxOf<std::int32_t>(bytes, components, stride, count, box); break;
    case EVAVT_UINT: boxOf<std::uint32_t>(bytes, components, stride, count, box); break;
    // Only EVAVT_FLOAT can arrive here, as larger values were turned away above.
    default: boxOf<float>(bytes, components, stride, count, box); break;
    }
}

// Transforms each vertex before measuring instead of transforming a finished box. Types other than
// float return at once with the box unchanged.
void getTransformedVertexDataBoundingBox(const void* data, std::uint32_t valueType, std::uint32_t components,
                                         std::uint32_t stride, std::uint32_t count, const core::CMatrix4& m,
                                         core::aabbox3df& box)
{
    if (valueType != EVAVT_FLOAT)
        return;
    if (count == 0 || !data) {
        box = core::aabbox3df(0, 0, 0, 0, 0, 0);
        return;
    }
    const std::uint32_t n = std::min<std::uint32_t>(components, 3);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t v = 0; v < count; ++v) {
        // Missing components stay 0, so two-component positions are transformed as points with Z =
        // 0.
        float p[3] = {0, 0, 0};
        std::memcpy(p, bytes + std::uint64_t(stride) * v, n * sizeof(float));
        // Row vector times matrix: elements 12 to 14 are the translation, and the fourth column is
        // not used, so there is no perspective divide.
        const float t[3] = {p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12],
                            p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
                            p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]};
        const std::uint32_t axes = v == 0 ? 3 : n;
        for (std::uint32_t a = 0; a < axes; ++a) {
            float& lo = a == 0 ? box.MinEdge.X : a == 1 ? box.MinEdge.Y : box.MinEdge.Z;
            float& hi = a == 0 ? box.MaxEdge.X : a == 1 ? box.MaxEdge.Y : box.MaxEdge.Z;
            if (v == 0 || t[a] < lo)
                lo = t[a];
            if (v == 0 || t[a] > hi)
                hi = t[a];
        }
    }
}

// Filling with 0xFF marks each slot as having no record.
SAttributeStreamMap::SAttributeStreamMap() : IReferenceCounted(0) { std::memset(Map, 0xFF, sizeof Map); }

SAttributeStreamMap::SAttributeStreamMap(const std::uint8_t (&table)[EVA_COUNT]) : IReferenceCounted(0)
{
    std::memcpy(Map, table, sizeof Map);
}

// Reads pairs as (slot, attribute) bytes, so the array must hold 2 * pairCount entries. Slots
// whose attribute has no record keep 0xFF, and pairs with a slot of EVA_COUNT or more are ignored.
// If a slot appears twice, the last pair that finds a record wins.
SAttributeStreamMap::SAttributeStreamMap(const CVertexStreams* streams, std::uint32_t pairCount,
                                         const std::uint8_t* pairs, bool sorted)
    : SAttributeStreamMap()
{
    if (!streams || !pairs)
        return;
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < pairCount; ++i) {
        const std::uint8_t slot = pairs[2 * i];
        const std::uint8_t attribute = pairs[2 * i + 1];
        const std::uint32_t found = streams->findStream(attribute, sorted ? start : 0);
        if (found < streams->streams.size() && slot < EVA_COUNT) {
            Map[slot] = static_cast<std::uint8_t>(found);
            // With sorted, the next search resumes at this record, so attributes in the pairs must
            // not decrease or they will be missed. Resuming at found rather than found + 1 lets
            // one attribute feed several slots: pairs (0,17), (1,17) both get the same record.
            if (sorted)
                start = found;
        }
    }
}

// The base is built anew rather than copied from other, so only the table is taken over.
SAttributeStreamMap::SAttributeStreamMap(const SAttributeStreamMap& other) : IReferenceCounted(0)
{
    std::memcpy(Map, other.Map, sizeof Map);
}

// Leaves the base class out of the assignment, so the reference counting of this object is not
// overwritten by that of other.
SAttributeStreamMap& SAttributeStreamMap::operator=(const SAttributeStreamMap& other)
{
    std::memcpy(Map, other.Map, sizeof Map);
    return *this;
}

// Rebuilds the map so that each attribute's slot names its own record, discarding earlier
// contents; null streams leave all slots at 0xFF. Should an attribute occur in two records, the
// later one wins, whereas findStream returns the first.
void makeAttributeStreamMap(SAttributeStreamMap& map, const CVertexStreams* streams)
{
    std::memset(map.Map, 0xFF, sizeof map.Map);
    if (!streams)
        return;
    for (std::uint32_t i = 0; i < streams->streams.size(); ++i) {
        const std::uint16_t attribute = streams->streams[i].attributeId;
        if (attribute < EVA_COUNT)
            map.Map[attribute] = static_cast<std::uint8_t>(i);
    }
}

} // namespace video
} // namespace zanith
