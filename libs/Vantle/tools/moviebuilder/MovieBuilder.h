#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The movie builder: writes the bytes of movie files the way the player
// reads them, for the tests, the fuzz seeds and the game's content tool. Its
// names keep the namespace the player's tests have always used.
namespace vantle_test {

using Bytes = std::vector<std::uint8_t>;

// Bit fields most significant bit first; byte writes align first and are
// little-endian.
class BitWriter
{
public:
    void writeUInt(std::uint32_t value, int bits);
    void writeSInt(std::int32_t value, int bits) { writeUInt(std::uint32_t(value), bits); }
    void align();

    void writeU8(std::uint8_t value);
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    // 16.16 fixed point.
    void writeFixed(double value) { writeU32(std::uint32_t(std::int32_t(value * 65536.0))); }
    void writeFloat(float value);
    void writeDouble(double value);
    // The raw 16 bits of the movie format's 16-bit float.
    void writeFloat16(std::uint16_t bits) { writeU16(bits); }
    void writeEncodedU32(std::uint32_t value);
    void writeBytes(const Bytes& bytes);
    // The text and its terminating zero.
    void writeString(const char* text);

    // The bytes so far, the last partial byte padded with zeros.
    const Bytes& bytes();

private:
    Bytes m_bytes;
    std::uint32_t m_pending = 0;
    int m_pendingBits = 0;
};

// Fewest bits that hold each value as a signed field.
int signedBits(std::initializer_list<std::int32_t> values);

// A rectangle in twips, with the fewest bits.
void writeRect(BitWriter& out, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);

struct MatrixRecord
{
    bool hasScale = false;
    std::int32_t scaleX = 0x10000; // 16.16
    std::int32_t scaleY = 0x10000;
    bool hasRotate = false;
    std::int32_t rotate0 = 0; // m10, 16.16
    std::int32_t rotate1 = 0; // m01, 16.16
    std::int32_t translateX = 0; // twips
    std::int32_t translateY = 0;
};
void writeMatrix(BitWriter& out, const MatrixRecord& matrix);

struct CxFormRecord
{
    bool hasMultipliers = false;
    bool hasOffsets = false;
    std::int32_t multipliers[4] = {256, 256, 256, 256}; // 8.8
    std::int32_t offsets[4] = {0, 0, 0, 0};
};
void writeCxForm(BitWriter& out, const CxFormRecord& cxform, bool withAlpha);

void writeRGB(BitWriter& out, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void writeRGBA(BitWriter& out, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// A tag header and its body; bodies of 63 bytes or more, and any body when
// longForm is set, take the long header.
void writeTag(BitWriter& out, int type, const Bytes& body, bool longForm = false);
// A tag header that claims length bytes, whatever follows.
void writeTagHeader(BitWriter& out, int type, std::int32_t length, bool longForm);

// One action record: the code, and for codes 0x80 and above the payload
// with its u16 length.
void writeAction(BitWriter& out, std::uint8_t code, const Bytes& payload = {});

// zlib's compression of bytes.
Bytes compress(const Bytes& bytes);

// The start of a movie body: the frame rectangle (twips), the 8.8 frame
// rate and the frame count.
void writeMovieHeader(BitWriter& out, std::int32_t widthTwips, std::int32_t heightTwips, std::uint16_t rate,
                      std::uint16_t frameCount);
// A FrameLabel tag and a ShowFrame tag.
void writeFrameLabel(BitWriter& out, const char* label);
void writeShowFrame(BitWriter& out);
// A DefineSprite tag: the id, the frame count and the nested tags (an End
// tag is not added).
void writeDefineSprite(BitWriter& out, std::uint16_t id, std::uint16_t frameCount, const Bytes& nestedTags);
// One (id, name) entry of the tags that list characters by name.
struct NamedId
{
    std::uint16_t id;
    const char* name;
};
// ExportAssets and SymbolClass: a u16 count and the entries.
void writeExportAssets(BitWriter& out, std::initializer_list<NamedId> entries);
void writeSymbolClass(BitWriter& out, std::initializer_list<NamedId> entries);
// ImportAssets (type 57) or ImportAssets2 (type 71, with its two reserved
// bytes): the url, a u16 count and the entries.
void writeImportAssets(BitWriter& out, const char* url, std::initializer_list<NamedId> entries, bool version2 = false);
// FileAttributes with its flags byte and the 24 reserved bits.
void writeFileAttributes(BitWriter& out, std::uint8_t flags);
// One clip-event record: the event flags, the key code (written when bit 17
// is set), the action bytes, and a change to the length the record states.
struct ClipEventRecord
{
    std::uint32_t flags;
    std::uint8_t keyCode = 0;
    Bytes actions = {0x07, 0x00};
    std::int32_t lengthDelta = 0;
};
// The clip actions of a placement: reserved u16, all-event flags, the
// records and the closing zero flags; flags are 16 bits wide before
// version 6.
void writeClipActions(BitWriter& out, int version, const std::vector<ClipEventRecord>& records);

// The fields of a PlaceObject2 (26) or PlaceObject3 (70) tag; absent parts
// are not written.
struct PlaceRecord
{
    int type = 26;
    bool move = false;
    std::uint16_t depth = 1;
    int characterId = -1; // -1: none
    const char* className = nullptr;
    const char* name = nullptr;
    const MatrixRecord* matrix = nullptr;
    const CxFormRecord* cxForm = nullptr;
    int ratio = -1;
    int clipDepth = -1;
    const Bytes* filters = nullptr; // the filter list's bytes, count first
    int blendMode = -1;
    bool cacheAsBitmap = false;
    const Bytes* clipActions = nullptr; // from writeClipActions
};
void writePlaceObject2(BitWriter& out, const PlaceRecord& place);
// PlaceObject (4): id, depth, matrix and, when given, a colour transform
// without alpha.
void writePlaceObject(BitWriter& out, std::uint16_t id, std::uint16_t depth, const MatrixRecord& matrix,
                      const CxFormRecord* cxForm = nullptr);
void writeRemoveObject(BitWriter& out, std::uint16_t id, std::uint16_t depth);
void writeRemoveObject2(BitWriter& out, std::uint16_t depth);
void writeSetBackgroundColor(BitWriter& out, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// A whole movie file: "FWS" or "CWS", version, the declared length (the
// header and body, uncompressed), and the body, compressed for "CWS".
Bytes movieFile(const Bytes& body, bool compressed, std::uint8_t version = 10);
// The same with the declared length changed by lengthDelta bytes.
Bytes movieFile(const Bytes& body, bool compressed, std::uint8_t version, std::int32_t lengthDelta);

// Shapes and their styles, as the DefineShape (2, 22, 32, 83) and
// DefineMorphShape (46, 84) tags hold them.
struct GradientStop
{
    std::uint8_t ratio = 0;
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
struct FillStyleRecord
{
    std::uint8_t type = 0x00;
    std::uint8_t r = 0, g = 0, b = 0, a = 255; // solid fills
    MatrixRecord matrix;                       // gradients and bitmaps
    std::vector<GradientStop> stops;
    std::uint8_t countHighBits = 0; // or-ed into the gradient count byte
    std::uint16_t bitmapId = 0;
};
// Colours by tag: RGB below tag 23, RGBA from it.
void writeFillStyle(BitWriter& out, const FillStyleRecord& style, int tagType);
struct LineStyleRecord
{
    std::uint16_t width = 20; // twips
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    // LINESTYLE2 (tag 83) fields.
    std::uint8_t startCap = 0, join = 0, endCap = 0;
    bool hasFill = false, noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    std::uint16_t miterLimit = 0;
    FillStyleRecord fill;
};
void writeLineStyle(BitWriter& out, const LineStyleRecord& style, int tagType);
// A counted style array: fills take the u16 form (255, then the count) from
// 255 styles in tags above 2 or when forced; lines from 255 styles.
void writeFillStyles(BitWriter& out, const std::vector<FillStyleRecord>& styles, int tagType, bool forceLong = false);
void writeLineStyles(BitWriter& out, const std::vector<LineStyleRecord>& styles, int tagType, bool forceLong = false);

// The shape records after the style arrays: the fill and line bit counts,
// then one call per record.
class ShapeRecordWriter
{
public:
    ShapeRecordWriter(BitWriter& out, int fillBits, int lineBits);
    // A straight edge by (dx, dy): horizontal, vertical or general; one
    // longer than an edge record holds (2^16 twips, 3276.8 pixels, either
    // way) in as many records as it takes.
    void line(std::int32_t dx, std::int32_t dy);
    void curve(std::int32_t controlDx, std::int32_t controlDy, std::int32_t anchorDx, std::int32_t anchorDy);
    // A style-change record; -1 leaves a style out.
    void moveTo(std::int32_t x, std::int32_t y) { change(true, x, y, -1, -1, -1); }
    void styles(int fill0, int fill1, int line) { change(false, 0, 0, fill0, fill1, line); }
    void change(bool move, std::int32_t x, std::int32_t y, int fill0, int fill1, int line);
    // A new-styles record with its arrays and new bit counts.
    void newStyles(const std::vector<FillStyleRecord>& fills, const std::vector<LineStyleRecord>& lines, int tagType,
                   int fillBits, int lineBits);
    void end();

private:
    static constexpr int kMaxEdgeBits = 17;
    BitWriter& m_out;
    int m_fillBits;
    int m_lineBits;
};

// A DefineShape body after the id: bounds (twips), for tag 83 the edge
// bounds and the stroke flags byte, the style arrays and the records that
// writeRecords writes.
struct ShapeBounds
{
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
template <class Records>
Bytes shapeBody(std::uint16_t id, int tagType, const ShapeBounds& bounds, const std::vector<FillStyleRecord>& fills,
                const std::vector<LineStyleRecord>& lines, int fillBits, int lineBits, Records writeRecords,
                std::uint8_t strokeFlags = 0)
{
    BitWriter out;
    out.writeU16(id);
    writeRect(out, bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax);
    if (tagType == 83) {
        writeRect(out, bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax);
        out.writeU8(strokeFlags);
    }
    writeFillStyles(out, fills, tagType);
    writeLineStyles(out, lines, tagType);
    ShapeRecordWriter records(out, fillBits, lineBits);
    writeRecords(records);
    return out.bytes();
}

// Morph shapes: styles in start and end pairs.
struct MorphFillRecord
{
    std::uint8_t type = 0x00;
    GradientStop startColor; // solid: the colours
    GradientStop endColor;
    MatrixRecord startMatrix;
    MatrixRecord endMatrix;
    std::vector<std::pair<GradientStop, GradientStop>> stops;
    std::uint16_t bitmapId = 0;
};
struct MorphLineRecord
{
    std::uint16_t startWidth = 20;
    std::uint16_t endWidth = 20;
    GradientStop startColor;
    GradientStop endColor;
    // Tag 84.
    std::uint8_t join = 0;
    std::uint16_t miterLimit = 0;
    bool hasFill = false;
    MorphFillRecord fill;
};
void writeMorphFillStyle(BitWriter& out, const MorphFillRecord& style);
// A DefineMorphShape body after the id, with the end-edges offset computed;
// startRecords and endRecords write the two shapes' records.
template <class Start, class End>
Bytes morphBody(std::uint16_t id, int tagType, const ShapeBounds& startBounds, const ShapeBounds& endBounds,
                const std::vector<MorphFillRecord>& fills, const std::vector<MorphLineRecord>& lines, int fillBits,
                int lineBits, Start startRecords, End endRecords);
void writeMorphStyles(BitWriter& out, int tagType, const std::vector<MorphFillRecord>& fills,
                      const std::vector<MorphLineRecord>& lines);

template <class Start, class End>
Bytes morphBody(std::uint16_t id, int tagType, const ShapeBounds& startBounds, const ShapeBounds& endBounds,
                const std::vector<MorphFillRecord>& fills, const std::vector<MorphLineRecord>& lines, int fillBits,
                int lineBits, Start startRecords, End endRecords)
{
    BitWriter rest;
    writeMorphStyles(rest, tagType, fills, lines);
    {
        ShapeRecordWriter records(rest, fillBits, lineBits);
        startRecords(records);
    }
    rest.align();
    const std::uint32_t offset = std::uint32_t(rest.bytes().size());
    {
        ShapeRecordWriter records(rest, fillBits, lineBits);
        endRecords(records);
    }
    BitWriter out;
    out.writeU16(id);
    writeRect(out, startBounds.xMin, startBounds.xMax, startBounds.yMin, startBounds.yMax);
    writeRect(out, endBounds.xMin, endBounds.xMax, endBounds.yMin, endBounds.yMax);
    if (tagType == 84) {
        writeRect(out, startBounds.xMin, startBounds.xMax, startBounds.yMin, startBounds.yMax);
        writeRect(out, endBounds.xMin, endBounds.xMax, endBounds.yMin, endBounds.yMax);
        out.writeU8(0);
    }
    out.writeU32(offset);
    out.writeBytes(rest.bytes());
    return out.bytes();
}

// DefineEditText (37): what is given is written with its flag set
// (empty optionals leave a field out).
struct EditTextTag
{
    std::uint16_t id = 1;
    ShapeBounds bounds{0, 2000, 0, 400};
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool autoSize = false, noSelect = false, border = false, wasStatic = false, html = false;
    bool useOutlines = false;
    std::int32_t fontId = -1; // with the height
    std::uint16_t height = 240;
    std::string fontClass; // written when not empty
    bool hasColor = false;
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    std::int32_t maxLength = -1;
    bool hasLayout = false;
    std::uint8_t alignment = 0;
    std::uint16_t leftMargin = 0, rightMargin = 0;
    std::int16_t indent = 0, leading = 0;
    std::string variableName;
    bool hasText = false;
    std::string text;
};
Bytes defineEditTextBody(const EditTextTag& field);

} // namespace vantle_test
