/*
 * Writes the pieces of a movie file as bytes: basic records, tags, shapes, text fields and the
 * file header. BitWriter sits under it all, packing bit fields from the high bit down and padding
 * to a byte boundary before whole-byte values. The tag writers mostly fill a BitWriter of their
 * own and hand its bytes to writeTag, because the length goes in front of the body. Shape edges
 * and style changes go through ShapeRecordWriter, which remembers the current index widths. The
 * tags are then joined by the caller and wrapped by movieFile.
 */
#include "moviebuilder/MovieBuilder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace vantle_test {

// Sends the bits out from the highest to the lowest; a byte is stored once eight have gathered. A
// count of 0 writes nothing, and positions from 32 up are written as zeros, which also avoids an
// undefined shift.
void BitWriter::writeUInt(std::uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i) {
        m_pending = (m_pending << 1) | ((i < 32 ? value >> i : 0) & 1);
        if (++m_pendingBits == 8) {
            m_bytes.push_back(std::uint8_t(m_pending));
            m_pending = 0;
            m_pendingBits = 0;
        }
    }
}

// Fills the started byte with zero bits. On a byte boundary it adds nothing, so it may be called
// repeatedly.
void BitWriter::align()
{
    if (m_pendingBits > 0)
        writeUInt(0, 8 - m_pendingBits);
}

void BitWriter::writeU8(std::uint8_t value)
{
    // Whole bytes start on a byte boundary, so bit fields still pending are padded out first. The
    // wider writers inherit this through writeU8.
    align();
    m_bytes.push_back(value);
}

void BitWriter::writeU16(std::uint16_t value)
{
    // Low byte first: 0x1234 is written as 34 12.
    writeU8(std::uint8_t(value));
    writeU8(std::uint8_t(value >> 8));
}

void BitWriter::writeU32(std::uint32_t value)
{
    writeU16(std::uint16_t(value));
    writeU16(std::uint16_t(value >> 16));
}

void BitWriter::writeFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(bits);
}

void BitWriter::writeDouble(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The low word goes first, the opposite of the word order PushItem::number uses for a double
    // in a Push record.
    writeU32(std::uint32_t(bits));
    writeU32(std::uint32_t(bits >> 32));
}

// Seven bits per byte, lowest group first, with the high bit set while more follow: 300 is written
// as AC 02. The loop tests at its end so that 0 still writes one byte.
void BitWriter::writeEncodedU32(std::uint32_t value)
{
    do {
        std::uint8_t byte = value & 0x7F;
        value >>= 7;
        writeU8(value ? byte | 0x80 : byte);
    } while (value);
}

void BitWriter::writeBytes(const Bytes& bytes)
{
    align();
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void BitWriter::writeString(const char* text)
{
    align();
    // The extra one copies the terminating zero, which ends the string in the file.
    m_bytes.insert(m_bytes.end(), text, text + std::strlen(text) + 1);
}

// Pads the last byte before handing out the buffer, so calling it in the middle of a run of bit
// fields splits them. The reference points into the writer and must not outlive it.
const Bytes& BitWriter::bytes()
{
    align();
    return m_bytes;
}

// Finds the smallest two's complement width that holds every value, from 1 to 32. 127 takes 8
// bits, 128 takes 9 and -128 takes 8; a lone 0 takes 1. An empty list gives 0. Callers that want
// width 0 for zero values test for that themselves.
int signedBits(std::initializer_list<std::int32_t> values)
{
    int bits = 0;
    for (std::int32_t v : values) {
        int n = 1;
        // The limits are computed in 64 bits so that the shifts and the negation cannot overflow
        // for wide n.
        while (n < 32 && (v < -(std::int64_t(1) << (n - 1)) || v >= (std::int64_t(1) << (n - 1))))
            ++n;
        bits = std::max(bits, n);
    }
    return bits;
}

// The four fields share one width, taken from the widest. For 0, 11000, 0, 8000 that is 15 bits,
// so the record has 5 + 4 * 15 = 65 bits and fills nine bytes once padded.
void writeRect(BitWriter& out, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax)
{
    bool zero = xMin == 0 && xMax == 0 && yMin == 0 && yMax == 0;
    int bits = zero ? 0 : signedBits({xMin, xMax, yMin, yMax});
    out.align();
    out.writeUInt(std::uint32_t(bits), 5);
    for (std::int32_t v : {xMin, xMax, yMin, yMax})
        out.writeSInt(v, bits);
}

namespace {

// Two signed fields behind their 5-bit width; zeros take width 0.
void writeFieldPair(BitWriter& out, std::int32_t a, std::int32_t b)
{
    // One width serves both fields, so 100 and -20 are written with 8 bits each, the width 100
    // needs.
    int bits = a == 0 && b == 0 ? 0 : signedBits({a, b});
    out.writeUInt(std::uint32_t(bits), 5);
    out.writeSInt(a, bits);
    out.writeSInt(b, bits);
}

} // namespace

// Starts on a byte boundary but does not pad its end; the next aligned write does. Without scale
// and rotation, and with a zero translation, it is 1 + 1 + 5 = 7 bits.
void writeMatrix(BitWriter& out, const MatrixRecord& matrix)
{
    out.align();
    out.writeUInt(matrix.hasScale, 1);
    if (matrix.hasScale)
        writeFieldPair(out, matrix.scaleX, matrix.scaleY);
    out.writeUInt(matrix.hasRotate, 1);
    if (matrix.hasRotate)
        writeFieldPair(out, matrix.rotate0, matrix.rotate1);
    // The translation has no presence flag, so its width field is written even when both values
    // are zero.
    writeFieldPair(out, matrix.translateX, matrix.translateY);
}

void writeCxForm(BitWriter& out, const CxFormRecord& cxform, bool withAlpha)
{
    const int channels = withAlpha ? 4 : 3;
    // A single width covers the multipliers and offsets that are present. Without alpha the fourth
    // channel is left out of both the measuring and the writing.
    std::int32_t widest = 0;
    for (int c = 0; c < channels; ++c) {
        if (cxform.hasMultipliers)
            widest = std::max(widest, signedBits({cxform.multipliers[c]}));
        if (cxform.hasOffsets)
            widest = std::max(widest, signedBits({cxform.offsets[c]}));
    }
    out.align();
    // The flag for offsets comes before the one for multipliers, yet the multiplier values are
    // written before the offsets. A reader relies on both orders.
    out.writeUInt(cxform.hasOffsets, 1);
    out.writeUInt(cxform.hasMultipliers, 1);
    out.writeUInt(std::uint32_t(widest), 4);
    if (cxform.hasMultipliers)
        for (int c = 0; c < channels; ++c)
            out.writeSInt(cxform.multipliers[c], widest);
    if (cxform.hasOffsets)
        for (int c = 0; c < channels; ++c)
            out.writeSInt(cxform.offsets[c], widest);
}

void writeRGB(BitWriter& out, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    out.writeU8(r);
    out.writeU8(g);
    out.writeU8(b);
}

void writeRGBA(BitWriter& out, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    writeRGB(out, r, g, b);
    out.writeU8(a);
}

// The header word holds the type above the low six bits and the length in them: type 9 with length
// 3 gives 579, written as 43 02.
void writeTagHeader(BitWriter& out, int type, std::int32_t length, bool longForm)
{
    // 0x3F in the length bits marks the long form, so a length of 63 or more cannot use the short
    // one. A negative length also takes the long form and is written as its two's complement.
    if (!longForm && length >= 0 && length < 0x3F) {
        out.writeU16(std::uint16_t((type << 6) | length));
        return;
    }
    out.writeU16(std::uint16_t((type << 6) | 0x3F));
    out.writeU32(std::uint32_t(length));
}

void writeTag(BitWriter& out, int type, const Bytes& body, bool longForm)
{
    writeTagHeader(out, type, std::int32_t(body.size()), longForm);
    out.writeBytes(body);
}

void writeAction(BitWriter& out, std::uint8_t code, const Bytes& payload)
{
    // A code below 0x80 is the whole record, and its payload is ignored, as in
    // ActionAssembler::op.
    out.writeU8(code);
    if (code < 0x80)
        return;
    out.writeU16(std::uint16_t(payload.size()));
    out.writeBytes(payload);
}

Bytes compress(const Bytes& bytes)
{
    // compressBound gives the worst-case size for the buffer; compress2 then replaces size with
    // the actual one, to which the result is cut. A failure gives an empty result.
    uLongf size = compressBound(uLong(bytes.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

void writeMovieHeader(BitWriter& out, std::int32_t widthTwips, std::int32_t heightTwips, std::uint16_t rate,
                      std::uint16_t frameCount)
{
    writeRect(out, 0, widthTwips, 0, heightTwips);
    out.writeU16(rate);
    out.writeU16(frameCount);
}

void writeFrameLabel(BitWriter& out, const char* label)
{
    BitWriter body;
    body.writeString(label);
    writeTag(out, 43, body.bytes());
}

void writeDefineSprite(BitWriter& out, std::uint16_t id, std::uint16_t frameCount, const Bytes& nestedTags)
{
    BitWriter body;
    body.writeU16(id);
    body.writeU16(frameCount);
    // The nested tags go in as they stand. No end tag is added, so the caller supplies it with
    // them.
    body.writeBytes(nestedTags);
    writeTag(out, 39, body.bytes());
}

namespace {

void writeNamedIds(BitWriter& body, std::initializer_list<NamedId> entries)
{
    body.writeU16(std::uint16_t(entries.size()));
    for (const NamedId& entry : entries) {
        body.writeU16(entry.id);
        body.writeString(entry.name);
    }
}

} // namespace

void writeExportAssets(BitWriter& out, std::initializer_list<NamedId> entries)
{
    BitWriter body;
    writeNamedIds(body, entries);
    writeTag(out, 56, body.bytes());
}

void writeSymbolClass(BitWriter& out, std::initializer_list<NamedId> entries)
{
    BitWriter body;
    writeNamedIds(body, entries);
    writeTag(out, 76, body.bytes());
}

void writeImportAssets(BitWriter& out, const char* url, std::initializer_list<NamedId> entries, bool version2)
{
    BitWriter body;
    body.writeString(url);
    // The second version puts two bytes between the URL and the list of ids, and has its own tag
    // type.
    if (version2) {
        body.writeU8(1);
        body.writeU8(0);
    }
    writeNamedIds(body, entries);
    writeTag(out, version2 ? 71 : 57, body.bytes());
}

void writeFileAttributes(BitWriter& out, std::uint8_t flags)
{
    BitWriter body;
    body.writeU8(flags);
    // Fills the body up to four bytes after the flag byte.
    body.writeUInt(0, 24);
    writeTag(out, 69, body.bytes());
}

// Writes the event list as a reserved word, the union of all event flags, the records, and a zero
// flags field that ends the list. The flags fields are 32 bits wide from version 6 and 16 bits
// before.
void writeClipActions(BitWriter& out, int version, const std::vector<ClipEventRecord>& records)
{
    auto writeFlags = [&out, version](std::uint32_t flags) {
        if (version >= 6)
            out.writeU32(flags);
        else
            out.writeU16(std::uint16_t(flags));
    };
    out.writeU16(0);
    std::uint32_t all = 0;
    for (const ClipEventRecord& record : records)
        all |= record.flags;
    writeFlags(all);
    for (const ClipEventRecord& record : records) {
        writeFlags(record.flags);
        bool keyPress = (record.flags & (1u << 17)) != 0;
        // The key code counts towards the length: 10 bytes of actions with a key press give 11. A
        // nonzero lengthDelta makes the stated length differ from the bytes that follow.
        out.writeU32(std::uint32_t(std::int32_t(record.actions.size()) + (keyPress ? 1 : 0) + record.lengthDelta));
        if (keyPress)
            out.writeU8(record.keyCode);
        out.writeBytes(record.actions);
    }
    writeFlags(0);
}

// Writes the flags first and then the fields they announce. An optional field is absent when its
// pointer is null or its number negative, so 0 counts as a value. Type 70 has a second flag byte
// and some extra fields; for other types those members of the record are ignored.
void writePlaceObject2(BitWriter& out, const PlaceRecord& place)
{
    BitWriter body;
    body.writeUInt(place.clipActions != nullptr, 1);
    body.writeUInt(place.clipDepth >= 0, 1);
    body.writeUInt(place.name != nullptr, 1);
    body.writeUInt(place.ratio >= 0, 1);
    body.writeUInt(place.cxForm != nullptr, 1);
    body.writeUInt(place.matrix != nullptr, 1);
    body.writeUInt(place.characterId >= 0, 1);
    body.writeUInt(place.move, 1);
    if (place.type == 70) {
        body.writeUInt(0, 3);
        body.writeUInt(0, 1);
        body.writeUInt(place.className != nullptr, 1);
        body.writeUInt(place.cacheAsBitmap, 1);
        body.writeUInt(place.blendMode >= 0, 1);
        body.writeUInt(place.filters != nullptr, 1);
    }
    // From here the order is fixed by the format and differs from the flag order: the clip depth
    // has the second flag but follows the name. Each test must match the one used for its flag, or
    // a reader would take later bytes for the wrong field.
    body.writeU16(place.depth);
    if (place.type == 70 && place.className)
        body.writeString(place.className);
    if (place.characterId >= 0)
        body.writeU16(std::uint16_t(place.characterId));
    if (place.matrix)
        writeMatrix(body, *place.matrix);
    if (place.cxForm)
        writeCxForm(body, *place.cxForm, true);
    if (place.ratio >= 0)
        body.writeU16(std::uint16_t(place.ratio));
    if (place.name)
        body.writeString(place.name);
    if (place.clipDepth >= 0)
        body.writeU16(std::uint16_t(place.clipDepth));
    if (place.type == 70 && place.filters)
        body.writeBytes(*place.filters);
    if (place.type == 70 && place.blendMode >= 0)
        body.writeU8(std::uint8_t(place.blendMode));
    if (place.clipActions)
        body.writeBytes(*place.clipActions);
    writeTag(out, place.type, body.bytes());
}

void writePlaceObject(BitWriter& out, std::uint16_t id, std::uint16_t depth, const MatrixRecord& matrix,
                      const CxFormRecord* cxForm)
{
    BitWriter body;
    body.writeU16(id);
    body.writeU16(depth);
    writeMatrix(body, matrix);
    // No flag announces the colour transform; the tag's length is what shows whether it is there.
    // It has no alpha channel in this tag.
    if (cxForm)
        writeCxForm(body, *cxForm, false);
    writeTag(out, 4, body.bytes());
}

void writeRemoveObject(BitWriter& out, std::uint16_t id, std::uint16_t depth)
{
    BitWriter body;
    body.writeU16(id);
    body.writeU16(depth);
    writeTag(out, 5, body.bytes());
}

void writeRemoveObject2(BitWriter& out, std::uint16_t depth)
{
    BitWriter body;
    body.writeU16(depth);
    writeTag(out, 28, body.bytes());
}

void writeSetBackgroundColor(BitWriter& out, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    BitWriter body;
    writeRGB(body, r, g, b);
    writeTag(out, 9, body.bytes());
}

void writeShowFrame(BitWriter& out)
{
    // The tag has no body, so it is just the two header bytes 40 00.
    writeTag(out, 1, {});
}

Bytes movieFile(const Bytes& body, bool compressed, std::uint8_t version)
{
    return movieFile(body, compressed, version, 0);
}

Bytes movieFile(const Bytes& body, bool compressed, std::uint8_t version, std::int32_t lengthDelta)
{
    BitWriter out;
    out.writeU8(compressed ? 'C' : 'F');
    out.writeU8('W');
    out.writeU8('S');
    out.writeU8(version);
    // The length is that of the uncompressed file, including the eight header bytes, even when the
    // body is compressed: a body of 100 bytes gives 108. lengthDelta shifts the stated number
    // without changing the body.
    out.writeU32(std::uint32_t(std::int64_t(8 + body.size()) + lengthDelta));
    // Just the body is compressed; the signature, version and length stay readable as they are.
    out.writeBytes(compressed ? compress(body) : body);
    return out.bytes();
}

void writeFillStyle(BitWriter& out, const FillStyleRecord& style, int tagType)
{
    auto colour = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        // Shape tags below 23 store colours without alpha, so the style's alpha is dropped for
        // them.
        if (tagType < 23)
            writeRGB(out, r, g, b);
        else
            writeRGBA(out, r, g, b, a);
    };
    out.writeU8(style.type);
    if (style.type == 0x00) {
        colour(style.r, style.g, style.b, style.a);
    } else if (style.type == 0x10 || style.type == 0x12 || style.type == 0x13) {
        writeMatrix(out, style.matrix);
        // The stop count shares its byte with countHighBits, which is combined by OR and so should
        // leave the count's bits clear.
        out.writeU8(std::uint8_t(style.stops.size() | style.countHighBits));
        for (const GradientStop& stop : style.stops) {
            out.writeU8(stop.ratio);
            // Type 0x13 writes its stops with alpha whatever the tag type, and a further u16
            // follows them. A type outside the listed ones ends after its type byte.
            if (style.type == 0x13)
                writeRGBA(out, stop.r, stop.g, stop.b, stop.a);
            else
                colour(stop.r, stop.g, stop.b, stop.a);
        }
        if (style.type == 0x13)
            out.writeU16(0x0100);
    } else if (style.type >= 0x40 && style.type <= 0x43) {
        out.writeU16(style.bitmapId);
        writeMatrix(out, style.matrix);
    }
}

void writeLineStyle(BitWriter& out, const LineStyleRecord& style, int tagType)
{
    out.writeU16(style.width);
    // Tag types other than 83 have the short form: a width and a colour. Type 83 goes on with 16
    // bits of flags, 2 + 2 + 1 + 1 + 1 + 1 in the first byte and 5 + 1 + 2 in the second.
    if (tagType != 83) {
        if (tagType < 23)
            writeRGB(out, style.r, style.g, style.b);
        else
            writeRGBA(out, style.r, style.g, style.b, style.a);
        return;
    }
    out.writeUInt(style.startCap, 2);
    out.writeUInt(style.join, 2);
    out.writeUInt(style.hasFill, 1);
    out.writeUInt(style.noHScale, 1);
    out.writeUInt(style.noVScale, 1);
    out.writeUInt(style.pixelHinting, 1);
    out.writeUInt(0, 5);
    out.writeUInt(style.noClose, 1);
    out.writeUInt(style.endCap, 2);
    if (style.join == 2)
        out.writeU16(style.miterLimit);
    // A fill takes the place of the colour; the two are never both written.
    if (style.hasFill)
        writeFillStyle(out, style.fill, 83);
    else
        writeRGBA(out, style.r, style.g, style.b, style.a);
}

namespace {

// In the long form the byte 255 is a marker and a u16 count follows it: 300 is written as FF 2C
// 01.
void writeCount(BitWriter& out, std::size_t count, bool longForm)
{
    if (longForm) {
        out.writeU8(255);
        out.writeU16(std::uint16_t(count));
    } else {
        out.writeU8(std::uint8_t(count));
    }
}

} // namespace

void writeFillStyles(BitWriter& out, const std::vector<FillStyleRecord>& styles, int tagType, bool forceLong)
{
    // For tag types up to 2 the count stays a single byte unless forceLong asks otherwise.
    writeCount(out, styles.size(), forceLong || (tagType > 2 && styles.size() >= 255));
    for (const FillStyleRecord& style : styles)
        writeFillStyle(out, style, tagType);
}

void writeLineStyles(BitWriter& out, const std::vector<LineStyleRecord>& styles, int tagType, bool forceLong)
{
    // 255 itself already needs the long form, as a single byte of that value is the marker.
    writeCount(out, styles.size(), forceLong || styles.size() >= 255);
    for (const LineStyleRecord& style : styles)
        writeLineStyle(out, style, tagType);
}

ShapeRecordWriter::ShapeRecordWriter(BitWriter& out, int fillBits, int lineBits)
    : m_out(out)
    , m_fillBits(fillBits)
    , m_lineBits(lineBits)
{
    // The two widths open the record list. change() must write its style indexes with the same
    // widths, which is why they are kept as members.
    m_out.writeUInt(std::uint32_t(fillBits), 4);
    m_out.writeUInt(std::uint32_t(lineBits), 4);
}

void ShapeRecordWriter::line(std::int32_t dx, std::int32_t dy)
{
    // An edge record's deltas have at most 17 bits (4 bits count them, less
    // 2): a longer edge is written as two halves, each again as needed.
    if (signedBits({dx, dy}) > kMaxEdgeBits) {
        line(dx / 2, dy / 2);
        // The second half is the remainder, not another division, so odd lengths lose nothing:
        // 65537 becomes 32768 and 32769.
        line(dx - dx / 2, dy - dy / 2);
        return;
    }
    // The width is stored less 2, so at least 2 bits are used even for deltas that would fit in
    // one.
    const int n = std::max(signedBits({dx, dy}), 2);
    m_out.writeUInt(1, 1);
    m_out.writeUInt(1, 1);
    m_out.writeUInt(std::uint32_t(n - 2), 4);
    // A slanted edge stores both deltas. A horizontal or vertical one stores a 0 bit, a bit that
    // is 1 for vertical, and a single delta. An edge of 0, 0 is written as vertical.
    if (dx != 0 && dy != 0) {
        m_out.writeUInt(1, 1);
        m_out.writeSInt(dx, n);
        m_out.writeSInt(dy, n);
    } else if (dx == 0) {
        m_out.writeUInt(0, 1);
        m_out.writeUInt(1, 1);
        m_out.writeSInt(dy, n);
    } else {
        m_out.writeUInt(0, 1);
        m_out.writeUInt(0, 1);
        m_out.writeSInt(dx, n);
    }
}

// One width serves all four deltas. The 4-bit field holds n - 2 up to 15, so no delta may need
// more than 17 bits; unlike line(), this does not split longer ones.
void ShapeRecordWriter::curve(std::int32_t controlDx, std::int32_t controlDy, std::int32_t anchorDx,
                              std::int32_t anchorDy)
{
    const int n = std::max(signedBits({controlDx, controlDy, anchorDx, anchorDy}), 2);
    m_out.writeUInt(1, 1);
    m_out.writeUInt(0, 1);
    m_out.writeUInt(std::uint32_t(n - 2), 4);
    m_out.writeSInt(controlDx, n);
    m_out.writeSInt(controlDy, n);
    m_out.writeSInt(anchorDx, n);
    m_out.writeSInt(anchorDy, n);
}

// A negative index leaves that style as it is and writes no value. At least one part must be
// present: with no move and three negative indexes, the six zero bits would be the same as those
// of end().
void ShapeRecordWriter::change(bool move, std::int32_t x, std::int32_t y, int fill0, int fill1, int line)
{
    m_out.writeUInt(0, 1);
    m_out.writeUInt(0, 1); // new styles
    m_out.writeUInt(line >= 0, 1);
    m_out.writeUInt(fill1 >= 0, 1);
    m_out.writeUInt(fill0 >= 0, 1);
    m_out.writeUInt(move, 1);
    if (move) {
        const int m = signedBits({x, y});
        m_out.writeUInt(std::uint32_t(m), 5);
        m_out.writeSInt(x, m);
        m_out.writeSInt(y, m);
    }
    // The values run fill0, fill1, line, the reverse of their flags above. Each index has to fit
    // the current width, as higher bits are dropped.
    if (fill0 >= 0)
        m_out.writeUInt(std::uint32_t(fill0), m_fillBits);
    if (fill1 >= 0)
        m_out.writeUInt(std::uint32_t(fill1), m_fillBits);
    if (line >= 0)
        m_out.writeUInt(std::uint32_t(line), m_lineBits);
}

void ShapeRecordWriter::newStyles(const std::vector<FillStyleRecord>& fills, const std::vector<LineStyleRecord>& lines,
                                  int tagType, int fillBits, int lineBits)
{
    m_out.writeUInt(0, 1);
    // Five flag bits with just the first set: new styles, with no move and no index. The style
    // arrays start on a byte boundary, since their count is written as a whole byte.
    m_out.writeUInt(0x10, 5);
    writeFillStyles(m_out, fills, tagType);
    writeLineStyles(m_out, lines, tagType);
    m_out.writeUInt(std::uint32_t(fillBits), 4);
    m_out.writeUInt(std::uint32_t(lineBits), 4);
    // The new widths hold from here on, so later change() calls write indexes into the new arrays
    // with them.
    m_fillBits = fillBits;
    m_lineBits = lineBits;
}

void ShapeRecordWriter::end()
{
    // A non-edge record with no flags set ends the shape. The padding to a whole byte is left to
    // the next aligned write or to bytes().
    m_out.writeUInt(0, 6);
}

// Each property is written as a start and end pair, and colours carry alpha throughout. In a
// gradient the start and end stops alternate, each with its own ratio, and the count is that of
// pairs.
void writeMorphFillStyle(BitWriter& out, const MorphFillRecord& style)
{
    auto colour = [&](const GradientStop& c) { writeRGBA(out, c.r, c.g, c.b, c.a); };
    out.writeU8(style.type);
    if (style.type == 0x00) {
        colour(style.startColor);
        colour(style.endColor);
    } else if (style.type == 0x10 || style.type == 0x12) {
        writeMatrix(out, style.startMatrix);
        writeMatrix(out, style.endMatrix);
        out.writeU8(std::uint8_t(style.stops.size()));
        for (const auto& pair : style.stops) {
            out.writeU8(pair.first.ratio);
            colour(pair.first);
            out.writeU8(pair.second.ratio);
            colour(pair.second);
        }
    } else if (style.type >= 0x40 && style.type <= 0x43) {
        out.writeU16(style.bitmapId);
        writeMatrix(out, style.startMatrix);
        writeMatrix(out, style.endMatrix);
    }
}

void writeMorphStyles(BitWriter& out, int tagType, const std::vector<MorphFillRecord>& fills,
                      const std::vector<MorphLineRecord>& lines)
{
    writeCount(out, fills.size(), fills.size() >= 255);
    for (const MorphFillRecord& style : fills)
        writeMorphFillStyle(out, style);
    writeCount(out, lines.size(), lines.size() >= 255);
    for (const MorphLineRecord& style : lines) {
        out.writeU16(style.startWidth);
        out.writeU16(style.endWidth);
        if (tagType == 84) {
            // Type 84 adds 16 bits of flags after the widths: 2 + 2 + 1 + 11. Those the record
            // does not model are written as zeros.
            out.writeUInt(0, 2);
            out.writeUInt(style.join, 2);
            out.writeUInt(style.hasFill, 1);
            out.writeUInt(0, 11);
            if (style.join == 2)
                out.writeU16(style.miterLimit);
            if (style.hasFill) {
                writeMorphFillStyle(out, style.fill);
                // A filled line has no colours, so the two colour fields below are skipped for it.
                continue;
            }
        }
        writeRGBA(out, style.startColor.r, style.startColor.g, style.startColor.b, style.startColor.a);
        writeRGBA(out, style.endColor.r, style.endColor.g, style.endColor.b, style.endColor.a);
    }
}

Bytes defineEditTextBody(const EditTextTag& field)
{
    BitWriter out;
    out.writeU16(field.id);
    writeRect(out, field.bounds.xMin, field.bounds.xMax, field.bounds.yMin, field.bounds.yMax);
    out.align();
    const bool hasFont = field.fontId >= 0;
    // The array order is the bit order in the file, from the high bit of the first byte, so
    // entries must not be rearranged. Each flag that announces a field uses the same test as the
    // code that writes it.
    const bool flags[16] = {field.hasText, field.wordWrap, field.multiline, field.password, field.readOnly,
        field.hasColor, field.maxLength >= 0, hasFont, !field.fontClass.empty(), field.autoSize, field.hasLayout,
        field.noSelect, field.border, field.wasStatic, field.html, field.useOutlines};
    for (const bool flag : flags)
        out.writeUInt(flag ? 1 : 0, 1);
    if (hasFont)
        out.writeU16(std::uint16_t(field.fontId));
    if (!field.fontClass.empty())
        out.writeString(field.fontClass.c_str());
    // The height depends on the font id alone; a field with just a font class gets none.
    if (hasFont)
        out.writeU16(field.height);
    if (field.hasColor)
        out.writeBytes({field.r, field.g, field.b, field.a});
    if (field.maxLength >= 0)
        out.writeU16(std::uint16_t(field.maxLength));
    if (field.hasLayout) {
        out.writeU8(field.alignment);
        out.writeU16(field.leftMargin);
        out.writeU16(field.rightMargin);
        // Indent and leading are cast for writing, so negative values go out in two's complement.
        out.writeU16(std::uint16_t(field.indent));
        out.writeU16(std::uint16_t(field.leading));
    }
    // The variable name has no flag and is always written; an empty one is a single zero byte. The
    // initial text, when present, comes last.
    out.writeString(field.variableName.c_str());
    if (field.hasText)
        out.writeString(field.text.c_str());
    return out.bytes();
}

} // namespace vantle_test
