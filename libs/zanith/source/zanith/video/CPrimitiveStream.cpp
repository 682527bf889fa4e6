/*
 * Does the arithmetic between primitives, indices and triangles, rewrites primitives as triangle
 * lists, and saves and loads a stream's description. For a whole stream, triangleList limits the
 * primitive count to the output capacity, then calls generate when there is no index buffer, or
 * maps the buffer and calls convert. Both write through writeTriangle and pass the advancing
 * output pointer along, so the returned pointer shows how much was written. The public overloads
 * only fix the output index width.
 */
#include "zanith/video/CPrimitiveStream.h"

#include "zanith/io/IAttributes.h"
#include "zanith/video/driverNames.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace video {

namespace {

// Writes one triangle and steps stride bytes, counted from the start of this triangle, not from
// its end: tightly packed 16-bit indices need stride 6. The copy goes through memcpy because an
// arbitrary stride can leave out unaligned for Out. Index plus base is narrowed to Out, so the sum
// has to fit that type.
template <class Out>
Out* writeTriangle(Out* out, std::uint32_t stride, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t base)
{
    const Out triangle[3] = {static_cast<Out>(a + base), static_cast<Out>(b + base), static_cast<Out>(c + base)};
    std::memcpy(out, triangle, sizeof triangle);
    return reinterpret_cast<Out*>(reinterpret_cast<std::uint8_t*>(out) + stride);
}

// Computes the indices from the primitive number alone, as if the vertices were numbered 0, 1, 2
// and so on. Types without a case here write nothing and hand back out unchanged.
template <class Out>
Out* generate(std::uint32_t type, std::uint32_t first, std::uint32_t last, Out* out, std::uint32_t stride,
              std::uint32_t base)
{
    switch (type) {
    case EPT_QUAD_STRIP:
        // Quad k of a strip is triangles 2k and 2k + 1 of the same vertices read as a triangle
        // strip, so quads [1, 3) become triangles [2, 6).
        first *= 2;
        last *= 2;
        [[fallthrough]];
    case EPT_TRIANGLE_STRIP:
        // Odd triangles of a strip run the other way round, so two corners are swapped to keep one
        // winding: triangle 0 is 0, 1, 2 and triangle 1 is 1, 3, 2.
        for (std::uint32_t p = first; p < last; ++p)
            out = (p & 1) ? writeTriangle(out, stride, p, p + 2, p + 1, base) : writeTriangle(out, stride, p, p + 1, p + 2, base);
        return out;
    case EPT_TRIANGLE_FAN:
        // The triangles of a fan share vertex 0: p = 2 gives 0, 3, 4.
        for (std::uint32_t p = first; p < last; ++p)
            out = writeTriangle(out, stride, 0, p + 1, p + 2, base);
        return out;
    case EPT_TRIANGLES:
        for (std::uint32_t p = first; p < last; ++p)
            out = writeTriangle(out, stride, 3 * p, 3 * p + 1, 3 * p + 2, base);
        return out;
    default:
        return out;
    }
}

// Reads source index k of a source type.
struct SSource
{
    const std::uint8_t* data;
    std::uint32_t type;
    std::uint32_t count;
    std::uint32_t operator[](std::uint32_t k) const
    {
        switch (type) {
        case EIT_8BIT:
            return data[k];
        case EIT_16BIT: {
            std::uint16_t v;
            // The index data may start at any byte offset, so wider indices are copied out instead
            // of being read through a cast pointer.
            std::memcpy(&v, data + 2 * std::size_t(k), 2);
            return v;
        }
        // Any other type is read as 32 bits wide; convert turns away types above EIT_32BIT before
        // it makes an SSource.
        default: {
            std::uint32_t v;
            std::memcpy(&v, data + 4 * std::size_t(k), 4);
            return v;
        }
        }
    }
    // Whether indices up to and including k can be read.
    bool has(std::uint64_t k) const { return k < count; }
};

// Works like generate, but looks each corner up in the source indices and also handles separate
// quads. The range [first, last) counts primitives, while sourceCount counts indices; conversion
// stops at the first primitive that would need an index beyond it.
template <class Out>
Out* convert(std::uint32_t type, std::uint32_t first, std::uint32_t last, std::uint32_t sourceType, const void* source,
             std::uint32_t sourceCount, Out* out, std::uint32_t stride, std::uint32_t base)
{
    if (sourceType > EIT_32BIT || !source || first >= last)
        return out;
    const SSource s{static_cast<const std::uint8_t*>(source), sourceType, sourceCount};
    switch (type) {
    case EPT_QUAD_STRIP:
        first *= 2;
        last *= 2;
        [[fallthrough]];
    case EPT_TRIANGLE_STRIP:
        // The bound is computed in 64 bits so that p + 2 cannot wrap to a small number and pass
        // the test. Odd triangles start at another corner than in generate, p + 1, p, p + 2, but
        // that is the same winding.
        for (std::uint32_t p = first; p < last && s.has(std::uint64_t(p) + 2); ++p)
            out = (p & 1) ? writeTriangle(out, stride, s[p + 1], s[p], s[p + 2], base)
                          : writeTriangle(out, stride, s[p], s[p + 1], s[p + 2], base);
        return out;
    case EPT_TRIANGLE_FAN:
        for (std::uint32_t p = first; p < last && s.has(std::uint64_t(p) + 2); ++p)
            out = writeTriangle(out, stride, s[0], s[p + 1], s[p + 2], base);
        return out;
    case EPT_TRIANGLES: {
        // Only whole triangles inside the source are read.
        last = static_cast<std::uint32_t>(std::min<std::uint64_t>(last, sourceCount / 3));
        // The clamp above can move last below first, and last - first would then wrap to a huge
        // unsigned count.
        if (first >= last)
            return out;
        // Source and output have the same layout here, 16-bit, tightly packed and with nothing to
        // add, so the whole range is copied at once: triangles [2, 5) are 18 bytes from byte 12.
        if (sizeof(Out) == 2 && sourceType == EIT_16BIT && stride == 6 && base == 0) {
            const std::size_t bytes = std::size_t(last - first) * 6;
            std::memcpy(out, s.data + std::size_t(first) * 6, bytes);
            return reinterpret_cast<Out*>(reinterpret_cast<std::uint8_t*>(out) + bytes);
        }
        for (std::uint32_t p = first; p < last; ++p)
            out = writeTriangle(out, stride, s[3 * p], s[3 * p + 1], s[3 * p + 2], base);
        return out;
    }
    case EPT_QUADS:
        for (std::uint32_t p = first; p < last && s.has(std::uint64_t(4) * p + 3); ++p) {
            // The quad is cut along the diagonal q0 to q2, and both halves get the same winding.
            const std::uint32_t q0 = s[4 * p], q1 = s[4 * p + 1], q2 = s[4 * p + 2], q3 = s[4 * p + 3];
            out = writeTriangle(out, stride, q1, q0, q2, base);
            out = writeTriangle(out, stride, q2, q0, q3, base);
        }
        return out;
    default:
        return out;
    }
}

template <class Out>
Out* triangleList(const CPrimitiveStream& stream, std::uint32_t capacity, Out* out, std::uint32_t stride)
{
    const std::uint32_t type = stream.PrimitiveType;
    // Relies on the enum order: points and the line types come first and have no triangles.
    if (type <= EPT_LINES)
        return out;
    // A quad becomes two triangles, so six indices. Only whole primitives are written: a capacity
    // of 20 holds 3 quads, using 18 indices.
    const std::uint32_t perPrimitive = (type == EPT_QUAD_STRIP || type == EPT_QUADS) ? 6 : 3;
    const std::uint32_t count = std::min(capacity / perPrimitive, stream.getPrimitiveCount());
    // Indices count from 0 here; the stream's VertexStart is not added.
    if (!stream.IndexBuffer)
        return generate(type, 0, count, out, stride, 0);
    IBuffer& buffer = *stream.IndexBuffer;
    const std::uint32_t size = buffer.getSize();
    const void* data = buffer.map(EBU_READ, 0, size);
    if (!data)
        return out;
    const std::uint32_t indexSize = getIndexTypeSize(stream.IndexType);
    // The index count is cut to what the buffer holds after the offset: with 100 bytes, offset 40
    // and 16-bit indices, at most 30 can be read, even if the stream claims 48. An unknown index
    // type or an offset at or past the end leaves 0, so nothing is converted.
    std::uint32_t available = 0;
    if (indexSize && stream.IndexOffset < size)
        available = std::min(stream.IndexCount, (size - stream.IndexOffset) / indexSize);
    out = convert(type, 0, count, stream.IndexType, static_cast<const std::uint8_t*>(data) + stream.IndexOffset,
                  available, out, stride, 0);
    buffer.unmap();
    return out;
}

} // namespace

std::uint32_t getIndexTypeSize(std::uint32_t indexType)
{
    switch (indexType) {
    case EIT_8BIT: return 1;
    case EIT_16BIT: return 2;
    case EIT_32BIT: return 4;
    default: return 0;
    }
}

// Leftover indices that do not complete a primitive are dropped: 7 indices make 2 triangles of a
// list, or 2 quads of a strip. The n > 2 and n > 0 tests keep the unsigned subtraction from
// wrapping on short input.
std::uint32_t getPrimitiveCount(std::uint32_t primitiveType, std::uint32_t n)
{
    switch (primitiveType) {
    case EPT_POINTS:
    case EPT_LINE_LOOP: return n;
    case EPT_LINE_STRIP: return n > 0 ? n - 1 : 0;
    case EPT_LINES: return n / 2;
    case EPT_TRIANGLE_STRIP:
    case EPT_TRIANGLE_FAN: return n > 2 ? n - 2 : 0;
    case EPT_TRIANGLES: return n / 3;
    case EPT_QUAD_STRIP: return n > 2 ? (n - 2) / 2 : 0;
    case EPT_QUADS: return n / 4;
    default: return 0;
    }
}

std::uint32_t getTriangleCount(std::uint32_t primitiveType, std::uint32_t n)
{
    switch (primitiveType) {
    case EPT_TRIANGLE_STRIP:
    case EPT_TRIANGLE_FAN:
    case EPT_TRIANGLES: return getPrimitiveCount(primitiveType, n);
    case EPT_QUAD_STRIP:
    case EPT_QUADS: return 2 * getPrimitiveCount(primitiveType, n);
    default: return 0;
    }
}

// Strips and fans include their leading vertices even for p = 0, so a triangle strip answers 2
// there. For 3 quads of a strip it answers 8.
std::uint32_t getIndexCount(std::uint32_t primitiveType, std::uint32_t p)
{
    switch (primitiveType) {
    case EPT_POINTS:
    case EPT_LINE_LOOP: return p;
    case EPT_LINE_STRIP: return p + 1;
    case EPT_LINES: return 2 * p;
    case EPT_TRIANGLE_STRIP:
    case EPT_TRIANGLE_FAN: return p + 2;
    case EPT_TRIANGLES: return 3 * p;
    case EPT_QUAD_STRIP: return 2 * (p + 1);
    case EPT_QUADS: return 4 * p;
    default: return 0;
    }
}

// The attributes written depend on whether the stream has an index buffer; without one, the index
// type, offset and vertex end are left out.
void serializePrimitiveStream(const CPrimitiveStream& stream, io::IAttributes* out)
{
    if (!out)
        return;
    out->addEnumByIndex("PrimitiveType", stream.PrimitiveType, getPrimitiveTypeNames(), false);
    const int primitives = static_cast<int>(stream.getPrimitiveCount());
    if (stream.IndexBuffer) {
        out->addEnumByIndex("IndexType", stream.IndexType, getIndexTypeNames(), false);
        out->addInt("Offset", static_cast<int>(stream.IndexOffset), false);
        out->addInt("IndexCount", static_cast<int>(stream.IndexCount), false);
        out->addInt("PrimitiveCount", primitives, true); // derived, not stored
        out->addInt("VertexStart", static_cast<int>(stream.VertexStart), false);
        out->addInt("VertexEnd", static_cast<int>(stream.VertexEnd), false);
    } else {
        out->addInt("VertexStart", static_cast<int>(stream.VertexStart), false);
        out->addInt("IndexCount", static_cast<int>(stream.IndexCount), false);
        out->addInt("PrimitiveCount", primitives, true);
    }
}

// The index buffer itself is not loaded, so it must already be set on the stream for the index
// attributes to be read. A missing IndexCount or VertexStart becomes 0, while a missing IndexType,
// Offset or VertexEnd keeps the stream's present value.
void deserializePrimitiveStream(CPrimitiveStream& stream, io::IAttributes* in)
{
    if (!in)
        return;
    const int type = in->existsAttribute("PrimitiveType") ? in->getEnumIndex("PrimitiveType", getPrimitiveTypeNames()) : -1;
    // A missing type turns -1 into 0xFFFF, which matches no primitive type, so the stream then
    // counts 0 primitives.
    stream.PrimitiveType = static_cast<std::uint16_t>(type);
    stream.IndexCount = in->existsAttribute("IndexCount") ? static_cast<std::uint32_t>(in->getInt("IndexCount")) : 0;
    stream.VertexStart = in->existsAttribute("VertexStart") ? static_cast<std::uint32_t>(in->getInt("VertexStart")) : 0;
    if (!stream.IndexBuffer)
        return;
    if (in->existsAttribute("IndexType"))
        stream.IndexType = static_cast<std::uint16_t>(in->getEnumIndexAt(in->findAttribute("IndexType"), getIndexTypeNames()));
    if (in->existsAttribute("Offset"))
        stream.IndexOffset = static_cast<std::uint32_t>(in->getIntAt(in->findAttribute("Offset")));
    if (in->existsAttribute("VertexEnd"))
        stream.VertexEnd = static_cast<std::uint32_t>(in->getIntAt(in->findAttribute("VertexEnd")));
}

std::uint8_t* generateTriangleListIndices(std::uint32_t type, std::uint32_t first, std::uint32_t last, std::uint8_t* out,
                                          std::uint32_t stride, std::uint8_t base)
{
    return generate(type, first, last, out, stride, base);
}
std::uint16_t* generateTriangleListIndices(std::uint32_t type, std::uint32_t first, std::uint32_t last,
                                           std::uint16_t* out, std::uint32_t stride, std::uint16_t base)
{
    return generate(type, first, last, out, stride, base);
}
std::uint32_t* generateTriangleListIndices(std::uint32_t type, std::uint32_t first, std::uint32_t last,
                                           std::uint32_t* out, std::uint32_t stride, std::uint32_t base)
{
    return generate(type, first, last, out, stride, base);
}

std::uint8_t* convertToTriangleListIndices(std::uint32_t type, std::uint32_t first, std::uint32_t last,
                                           std::uint32_t sourceType, const void* source, std::uint32_t sourceCount,
                                           std::uint8_t* out, std::uint32_t stride, std::uint8_t base)
{
    return convert(type, first, last, sourceType, source, sourceCount, out, stride, base);
}
std::uint16_t* convertToTriangleListIndices(std::uint32_t type, std::uint32_t first, std::uint32_t last,
                                            std::uint32_t sourceType, const void* source, std::uint32_t sourceCount,
                                            std::uint16_t* out, std::uint32_t stride, std::uint16_t base)
{
    return convert(type, first, last, sourceType, source, sourceCount, out, stride, base);
}
std::uint32_t* convertToTriangleListIndices(std::uint32_t type, std::uint32_t first, std::uint32_t last,
                                            std::uint32_t sourceType, const void* source, std::uint32_t sourceCount,
                                            std::uint32_t* out, std::uint32_t stride, std::uint32_t base)
{
    return convert(type, first, last, sourceType, source, sourceCount, out, stride, base);
}

std::uint32_t* getTriangleListIndices(const CPrimitiveStream& stream, std::uint32_t capacity, std::uint32_t* out,
                                      std::uint32_t stride)
{
    return triangleList(stream, capacity, out, stride);
}
std::uint16_t* getTriangleListIndices(const CPrimitiveStream& stream, std::uint32_t capacity, std::uint16_t* out,
                                      std::uint32_t stride)
{
    return triangleList(stream, capacity, out, stride);
}

} // namespace video
} // namespace zanith
