// Writes the seed corpus of fuzz_bitstream from the movie builder: tag
// streams with every record the readers decode, as they stand and
// compressed, each with the sequence of reads that decodes them.
#include "BitstreamOps.h"

#include "moviebuilder/MovieBuilder.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <vector>

using namespace vantle_fuzz;
using vantle_test::BitWriter;
using vantle_test::Bytes;

namespace {

// The tag stream that ops() is laid out to walk: tag 39 wraps a list of tags 26, 1 and 0, and tag
// 26 carries the records. The records follow each other with no marker between them, so a change
// in their order or field widths here needs the matching change in ops().
Bytes body()
{
    BitWriter records;
    // The coordinates fix the field width: 11000 is beyond the 8191 that 14 signed bits can hold,
    // so ops() reads four signed fields of 15 bits.
    vantle_test::writeRect(records, -200, 11000, 0, 8000);
    vantle_test::MatrixRecord matrix;
    matrix.hasScale = true;
    // In 16.16 fixed point this is 1.5, and the rotation below is -0.25. As the plain integer
    // 98304 it needs 18 signed bits, which is the width ops() gives the scale pair.
    matrix.scaleX = 0x18000;
    matrix.hasRotate = true;
    matrix.rotate0 = -0x4000;
    matrix.translateX = 20;
    matrix.translateY = -40;
    vantle_test::writeMatrix(records, matrix);
    vantle_test::CxFormRecord cxform;
    cxform.hasMultipliers = true;
    cxform.hasOffsets = true;
    cxform.offsets[1] = -300;
    vantle_test::writeCxForm(records, cxform, true);
    vantle_test::writeRGBA(records, 1, 2, 3, 4);
    // The largest value takes five bytes at seven bits a byte, the longest form of this encoding.
    records.writeEncodedU32(0xFFFFFFFFu);
    records.writeFixed(-0.5);
    records.writeFloat16(0xC000);
    records.writeDouble(1.5);
    records.writeString("label");
    // A length byte of 3 and three bytes with a zero among them: only the count, not a terminator,
    // tells where this string ends.
    records.writeU8(3);
    records.writeBytes({'a', 0, 'b'});

    BitWriter inner;
    vantle_test::writeTag(inner, 26, records.bytes());
    vantle_test::writeTag(inner, 1, {});
    vantle_test::writeTag(inner, 0, {});
    BitWriter out;
    vantle_test::writeTag(out, 39, inner.bytes(), true);
    // A header that declares a length of -8 and has no body behind it; the end tag follows at
    // once.
    vantle_test::writeTagHeader(out, 5, -8, true);
    vantle_test::writeTag(out, 0, {});
    return out.bytes();
}

// Each entry is a read and its argument, such as a bit count. The last entries leave the record
// order: they set the end and the position by hand and ask for 33 bits, one more than a 32-bit
// integer holds.
Bytes ops()
{
    const std::uint8_t sequence[][2] = {
        {kOpenTag, 0},     {kOpenTag, 0},      {kReadUInt, 5},      {kReadSInt, 15},   {kReadSInt, 15},
        {kReadSInt, 15},   {kReadSInt, 15},    {kReadUInt, 1},      {kReadUInt, 5},    {kReadSInt, 18},
        {kReadSInt, 18},   {kReadUInt, 1},     {kReadUInt, 5},      {kReadSInt, 16},   {kReadSInt, 16},
        {kReadUInt, 5},    {kReadSInt, 8},     {kReadSInt, 8},      {kReadUInt, 2},    {kReadUInt, 4},
        {kReadSInt, 10},   {kReadU8, 0},       {kReadU16, 0},       {kReadU8, 0},      {kReadEncodedU32, 0},
        {kReadFixed, 0},   {kReadFloat16, 0},  {kReadDouble, 0},    {kReadString, 0},  {kReadCountedString, 0},
        {kReadU32, 0},     {kCloseTag, 0},     {kOpenTag, 0},       {kCloseTag, 0},    {kOpenTag, 0},
        {kCloseTag, 0},    {kCloseTag, 0},     {kSetEndPosition, 40}, {kOpenTag, 0},   {kCloseTag, 0},
        {kSetPosition, 2}, {kReadStringOfLength, 9}, {kReadUInt, 33},
    };
    Bytes bytes;
    // The number of pairs comes first, in a single byte, so the table can't grow past 255 entries.
    // With 43 pairs the whole prefix is 87 bytes.
    bytes.push_back(std::uint8_t(sizeof sequence / sizeof sequence[0]));
    for (const auto& op : sequence)
        bytes.insert(bytes.end(), op, op + 2);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const Bytes plain = body();
    const std::vector<Bytes> contents = {plain, vantle_test::compress(plain)};
    int index = 0;
    for (const Bytes& content : contents) {
        // The reads go in front of the content, and both seeds get the same ones, though in the
        // second they meet compressed bytes.
        Bytes seed = ops();
        seed.insert(seed.end(), content.begin(), content.end());
        if (!vantle_test::writeSeedFile(argv[1], index++, seed.data(), seed.size()))
            return 1;
    }
    return 0;
}
