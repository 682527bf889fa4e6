/*
 * Tests the counting, conversion and attribute functions for primitive streams. The count tests
 * check that primitive, triangle and index counts agree with one another. The conversion tests
 * send small index arrays through two helpers, which fill their output with a marker and hand back
 * just the part before the returned end pointer. Whole streams are then read through a buffer laid
 * over a vector, so that vector has to live as long as the buffer is read. The last test writes
 * streams to attributes and reads them back, with and without an index buffer.
 */
#include "zanith/io/CAttributes.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// A buffer over a caller's bytes, mapped straight from them; counts its maps.
class CpuBuffer : public IBuffer
{
public:
    CpuBuffer(void* data, std::uint32_t size) : IBuffer(nullptr, parameters(data, size)) {}
    // Static because it runs to build the argument of the base constructor, before any part of
    // this object exists.
    static SCreationParameters parameters(void* data, std::uint32_t size)
    {
        SCreationParameters p;
        p.Type = EBT_INDEX;
        p.Size = size;
        p.ClientData = data;
        return p;
    }
    int maps = 0;

protected:
    void bindImpl(std::uint32_t, std::uint32_t) override {}
    void resetHostImpl(std::uint32_t, std::uint32_t) override {}
    // Returns null, yet the stream test below reads real indices: those come from ClientData, not
    // from this hook.
    void* mapImpl(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return nullptr; }
    void unmapImpl() override {}
    boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters&) override { return nullptr; }
    void subDataImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
    void commitRangesImpl(CDirtyRangeSet&, std::uint32_t, std::uint32_t) override {}
};

using Triangles = std::vector<std::uint32_t>;

// Runs one conversion into 32-bit output. The range first to last is half-open and counts
// primitives, not indices, so 1, 3 on a strip gives its second and third triangles. The 12 is the
// output stride in bytes per triangle, three indices of four bytes; the other output widths below
// use 6 and 3.
template <class Index>
Triangles convert(std::uint32_t type, std::uint32_t first, std::uint32_t last, const std::vector<Index>& source,
                  std::uint32_t base = 0)
{
    // The source type follows from the element size, so a test picks it by the vector it passes; a
    // size other than 1 or 2 counts as 32-bit.
    const std::uint32_t sourceType = sizeof(Index) == 1 ? EIT_8BIT : sizeof(Index) == 2 ? EIT_16BIT : EIT_32BIT;
    // The marker makes an entry that was skipped inside the returned range show up as 57005 in the
    // comparison.
    std::vector<std::uint32_t> out(64, 0xDEAD);
    std::uint32_t* end = convertToTriangleListIndices(type, first, last, sourceType, source.data(),
                                                      static_cast<std::uint32_t>(source.size()), out.data(), 12, base);
    return Triangles(out.data(), end);
}

// The counterpart without a source array: the vertex positions themselves, plus the base, become
// the indices. The range and the stride mean the same as in convert.
Triangles generate(std::uint32_t type, std::uint32_t first, std::uint32_t last, std::uint32_t base)
{
    std::vector<std::uint32_t> out(64, 0xDEAD);
    std::uint32_t* end = generateTriangleListIndices(type, first, last, out.data(), 12, base);
    return Triangles(out.data(), end);
}

} // namespace

// Leftover indices are dropped, as with 5 indices for lines, which make 2. Strips too short for
// one primitive must give 0 rather than wrap below zero: a triangle strip of 2, a quad strip of 1,
// a line strip of 0. An unknown type such as 42 also gives 0.
TEST(PrimitiveStream, CountsAndIndexSizes)
{
    const std::uint32_t counts[][3] = {
        // type, indices, primitives
        {EPT_POINTS, 5, 5},         {EPT_LINE_STRIP, 0, 0}, {EPT_LINE_STRIP, 5, 4},  {EPT_LINE_LOOP, 5, 5},
        {EPT_LINES, 5, 2},          {EPT_TRIANGLE_STRIP, 2, 0}, {EPT_TRIANGLE_STRIP, 5, 3}, {EPT_TRIANGLE_FAN, 5, 3},
        {EPT_TRIANGLES, 7, 2},      {EPT_QUAD_STRIP, 6, 2}, {EPT_QUAD_STRIP, 1, 0},  {EPT_QUADS, 9, 2},
        {42, 9, 0},
    };
    for (const auto& c : counts)
        EXPECT_EQ(getPrimitiveCount(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    EXPECT_EQ(getIndexTypeSize(EIT_8BIT), 1u);
    EXPECT_EQ(getIndexTypeSize(EIT_16BIT), 2u);
    EXPECT_EQ(getIndexTypeSize(EIT_32BIT), 4u);
    EXPECT_EQ(getIndexTypeSize(EIT_NONE), 0u);
}

// Points and lines have no triangles, and a quad counts as two. A quad strip of 7 indices has (7 -
// 2) / 2 = 2 whole quads, hence 4 triangles.
TEST(PrimitiveStream, TriangleAndIndexCountsInvertPrimitiveCounts)
{
    const std::uint32_t triangles[][3] = {
        // type, indices, triangles
        {EPT_POINTS, 9, 0},         {EPT_LINES, 8, 0},          {EPT_LINE_STRIP, 8, 0}, {EPT_TRIANGLE_STRIP, 1, 0},
        {EPT_TRIANGLE_FAN, 6, 4},   {EPT_TRIANGLES, 8, 2},      {EPT_QUAD_STRIP, 7, 4}, {EPT_QUAD_STRIP, 1, 0},
        {EPT_QUADS, 8, 4},          {9, 8, 0},
    };
    for (const auto& c : triangles)
        EXPECT_EQ(getTriangleCount(c[0], c[1]), c[2]) << c[0] << " " << c[1];

    const std::uint32_t indices[][3] = {
        // type, primitives, indices
        {EPT_POINTS, 3, 3},         {EPT_LINE_STRIP, 3, 4},     {EPT_LINE_LOOP, 3, 3},  {EPT_LINES, 2, 4},
        {EPT_LINES, 5, 10},         {EPT_TRIANGLE_STRIP, 3, 5}, {EPT_TRIANGLE_FAN, 3, 5}, {EPT_TRIANGLES, 3, 9},
        {EPT_QUAD_STRIP, 2, 6},     {EPT_QUAD_STRIP, 3, 8},     {EPT_QUADS, 2, 8},      {9, 4, 0},
    };
    for (const auto& c : indices) {
        EXPECT_EQ(getIndexCount(c[0], c[1]), c[2]) << c[0] << " " << c[1];
        // The row with type 9 has to be left out: its index count is 0, which cannot lead back to
        // its 4 primitives.
        if (c[0] < EPT_COUNT) { // the index count of p primitives makes p primitives again
            EXPECT_EQ(getPrimitiveCount(c[0], c[2]), c[1]) << c[0];
        }
    }
}

TEST(PrimitiveStream, ConvertsEveryTriangleKind)
{
    const std::vector<std::uint16_t> abcde{10, 11, 12, 13, 14};
    // The middle triangle comes out as 12, 11, 13 instead of 11, 12, 13. Each second strip
    // triangle swaps its first two corners, so that all of them keep the same winding.
    EXPECT_EQ(convert(EPT_TRIANGLE_STRIP, 0, 3, abcde), (Triangles{10, 11, 12, 12, 11, 13, 12, 13, 14}));
    // The swap depends on the triangle's place in the whole strip, not in the range: starting at
    // triangle 1 still begins with the swapped one.
    EXPECT_EQ(convert(EPT_TRIANGLE_STRIP, 1, 3, abcde), (Triangles{12, 11, 13, 12, 13, 14}));
    EXPECT_EQ(convert(EPT_TRIANGLE_FAN, 0, 3, abcde), (Triangles{10, 11, 12, 10, 12, 13, 10, 13, 14}));
    // One quad becomes two triangles that share the corners 1 and 3, its first and third indices.
    EXPECT_EQ(convert(EPT_QUADS, 0, 1, std::vector<std::uint8_t>{1, 2, 3, 4}), (Triangles{2, 1, 3, 3, 1, 4}));
    EXPECT_EQ(convert(EPT_QUAD_STRIP, 0, 1, std::vector<std::uint32_t>{0, 1, 2, 3}), (Triangles{0, 1, 2, 2, 1, 3}));
    // Triangles 2 and 3 start at source position 2 * 3 = 6, and the base of 100 is added to each
    // index read, giving 106 to 111.
    EXPECT_EQ(convert(EPT_TRIANGLES, 2, 4, std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 100),
              (Triangles{106, 107, 108, 109, 110, 111}));
    for (std::uint32_t type : {EPT_POINTS, EPT_LINE_STRIP, EPT_LINE_LOOP, EPT_LINES})
        EXPECT_TRUE(convert(type, 0, 3, abcde).empty()) << type;
    EXPECT_TRUE(convertToTriangleListIndices(EPT_TRIANGLES, 0, 1, 3, abcde.data(), 5,
                                             static_cast<std::uint32_t*>(nullptr), 12, 0) == nullptr);

    // Never past the source: a strip of five indices has three triangles, a
    // list of seven indices two.
    EXPECT_EQ(convert(EPT_TRIANGLE_STRIP, 0, 10, abcde).size(), 9u);
    EXPECT_EQ(convert(EPT_TRIANGLES, 0, 10, std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6}).size(), 6u);
    // Six indices hold one whole quad, so the request for three gives one quad, or six output
    // indices.
    EXPECT_EQ(convert(EPT_QUADS, 0, 3, std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}).size(), 6u);

    // Generated indices, with the base.
    EXPECT_EQ(generate(EPT_TRIANGLE_FAN, 0, 3, 10), (Triangles{10, 11, 12, 10, 12, 13, 10, 13, 14}));
    // The second triangle is 1, 3, 2 here, where the conversion would give 2, 1, 3. The winding is
    // the same; just the starting corner differs, so the two functions cannot be compared index by
    // index.
    EXPECT_EQ(generate(EPT_TRIANGLE_STRIP, 0, 2, 0), (Triangles{0, 1, 2, 1, 3, 2}));
    // Quad 1 of a strip begins at vertex 2, since each further quad adds two vertices.
    EXPECT_EQ(generate(EPT_QUAD_STRIP, 1, 2, 0), (Triangles{2, 3, 4, 3, 5, 4}));
    EXPECT_TRUE(generate(EPT_QUADS, 0, 2, 0).empty());

    // Narrow outputs truncate base and indices.
    std::uint8_t narrow[3];
    // The indices would be 254, 255 and 256; the last does not fit in eight bits and becomes 0.
    generateTriangleListIndices(EPT_TRIANGLES, 0, 1, narrow, 3, static_cast<std::uint8_t>(254));
    EXPECT_EQ(narrow[0], 254);
    EXPECT_EQ(narrow[2], 0);
}

// With the same width on both sides, base 0 and a stride of 6 bytes, the output has no gaps and
// must equal the source. The end pointer still has to move past all six indices.
TEST(PrimitiveStream, SixteenBitListsCopyAsOneBlock)
{
    const std::vector<std::uint16_t> list{5, 6, 7, 8, 9, 10};
    std::vector<std::uint16_t> out(6, 0);
    std::uint16_t* end = convertToTriangleListIndices(EPT_TRIANGLES, 0, 2, EIT_16BIT, list.data(), 6, out.data(), 6,
                                                      static_cast<std::uint16_t>(0));
    EXPECT_EQ(end, out.data() + 6);
    EXPECT_EQ(out, list);
}

// The third argument's companion, the second, is a capacity in indices. A capacity of 7 leaves
// room for two whole triangles, so 6 of the 12 indices are written.
TEST(PrimitiveStream, WholeStreamsThroughTheIndexBuffer)
{
    std::vector<std::uint16_t> indices{0, 1, 2, 2, 1, 3, 4, 5, 6, 7, 8, 9};
    CPrimitiveStream stream;
    stream.IndexBuffer = new CpuBuffer(indices.data(), static_cast<std::uint32_t>(indices.size() * 2));
    stream.IndexType = EIT_16BIT;
    stream.IndexCount = 12;
    stream.PrimitiveType = EPT_TRIANGLES;

    std::vector<std::uint32_t> out(12, 0);
    EXPECT_EQ(getTriangleListIndices(stream, 7, out.data(), 12), out.data() + 6); // capacity for two
    EXPECT_EQ(out[3], 2u);
    // The buffer must be unmapped again when the call returns, so no nesting is left over.
    EXPECT_EQ(stream.IndexBuffer->getMapNesting(), 0u);

    // An offset and count that reach past the buffer read only what is there.
    stream.IndexOffset = 12;
    stream.IndexCount = 100;
    // The offset is in bytes: 12 bytes skip six 16-bit indices, and the six that remain make two
    // triangles. The capacity of 300 is larger than the vector, so that remainder is what limits
    // the writing.
    EXPECT_EQ(getTriangleListIndices(stream, 300, out.data(), 12), out.data() + 6);
    EXPECT_EQ(out[0], 4u);

    stream.PrimitiveType = EPT_LINES;
    EXPECT_EQ(getTriangleListIndices(stream, 300, out.data(), 12), out.data());

    CPrimitiveStream plain;
    plain.PrimitiveType = EPT_QUAD_STRIP;
    plain.IndexCount = 6;
    plain.VertexStart = 40; // not added
    std::vector<std::uint16_t> narrow(12, 0);
    // Without an index buffer the indices are generated. Six strip vertices make two quads, or
    // four triangles, which fill the 12 entries exactly.
    EXPECT_EQ(getTriangleListIndices(plain, 12, narrow.data(), 6), narrow.data() + 12);
    EXPECT_EQ(narrow[0], 0);
}

// The written fields depend on whether the stream has an index buffer. Without one, the type of
// the indices, the offset and VertexEnd are left out, even though VertexEnd is set to 9 here.
TEST(PrimitiveStream, AttributeForm)
{
    CPrimitiveStream plain;
    plain.PrimitiveType = EPT_TRIANGLE_FAN;
    plain.IndexCount = 6;
    plain.VertexStart = 2;
    plain.VertexEnd = 9;
    boost::intrusive_ptr<io::CAttributes> out(new io::CAttributes(nullptr));
    serializePrimitiveStream(plain, out.get());
    std::vector<std::string> names;
    for (int i = 0; i < out->getAttributeCount(); ++i)
        names.push_back(out->getAttributeName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"PrimitiveType", "VertexStart", "IndexCount", "PrimitiveCount"}));
    EXPECT_STREQ(out->getEnum("PrimitiveType"), "Triangle Fan");
    // Derived from the fan's 6 indices, 6 - 2 = 4; the stream holds no such field.
    EXPECT_EQ(out->getInt("PrimitiveCount"), 4);

    std::vector<std::uint16_t> indices(8, 0);
    CPrimitiveStream indexed;
    indexed.IndexBuffer = new CpuBuffer(indices.data(), 16);
    indexed.IndexType = EIT_16BIT;
    indexed.IndexOffset = 4;
    indexed.IndexCount = 6;
    indexed.VertexEnd = 5;
    boost::intrusive_ptr<io::CAttributes> full(new io::CAttributes(nullptr));
    serializePrimitiveStream(indexed, full.get());
    names.clear();
    for (int i = 0; i < full->getAttributeCount(); ++i)
        names.push_back(full->getAttributeName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"PrimitiveType", "IndexType", "Offset", "IndexCount", "PrimitiveCount",
                                               "VertexStart", "VertexEnd"}));
    EXPECT_STREQ(full->getEnum("IndexType"), "u16");

    // Reading back: indexed fields only onto an indexed stream; the count is never read.
    CPrimitiveStream copy;
    // A value that differs from the stored 5 shows whether the read touched the field.
    copy.VertexEnd = 77;
    deserializePrimitiveStream(copy, full.get());
    EXPECT_EQ(copy.PrimitiveType, EPT_TRIANGLES);
    EXPECT_EQ(copy.IndexCount, 6u);
    EXPECT_EQ(copy.VertexEnd, 77u);
    EXPECT_EQ(copy.IndexOffset, 0u);
    copy.IndexBuffer = indexed.IndexBuffer;
    deserializePrimitiveStream(copy, full.get());
    EXPECT_EQ(copy.IndexOffset, 4u);
    EXPECT_EQ(copy.VertexEnd, 5u);
    EXPECT_EQ(copy.IndexType, EIT_16BIT);

    boost::intrusive_ptr<io::CAttributes> empty(new io::CAttributes(nullptr));
    // Missing attributes do not leave the old values alone: the type turns into 65535 and the
    // count into 0.
    deserializePrimitiveStream(copy, empty.get());
    EXPECT_EQ(copy.PrimitiveType, 65535);
    EXPECT_EQ(copy.IndexCount, 0u);
}
