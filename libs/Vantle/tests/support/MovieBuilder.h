#pragma once

#include <cstdint>
#include <vector>

// The movie builder: writes the bytes of movie files the way the player
// reads them, for the tests and for the fuzz seeds.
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

} // namespace vantle_test
