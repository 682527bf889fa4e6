#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

class File;
class String;

// The reader of a movie file's body: bit fields (most significant bit
// first), little-endian integers and fixed-point numbers, strings, and the
// tag headers with their nesting. Every byte read aligns first.
//
// Reads are bounded: a read that would pass the end of the innermost open
// tag (or, with no tag open, the end position given to setEndPosition), or
// that the File cannot fill, reads nothing, gives 0 and sets the overrun flag.
// The flag stays set until the tag in whose body it arose is closed; a tag
// header that cannot be read, or that claims a body outside its enclosing
// tag, sets it for the enclosing level, so the loop over that level stops.
class Stream : public HeapAllocated
{
public:
    // input is not owned; compressed tells readers that need offsets in the
    // whole file that positions count from the first inflated byte.
    Stream(File* input, bool compressed);
    ~Stream();

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool isCompressed() const { return m_compressed != 0; }
    File* getInput() const { return m_input; }

    // Bit fields. Widths below 1 read nothing and give 0; of wider fields the
    // low 32 bits survive.
    std::uint32_t readUInt(int bits);
    std::int32_t readSInt(int bits);
    bool readBool() { return readUInt(1) != 0; }
    // Drops the unread bits of the current byte.
    void align()
    {
        m_unreadBits = 0;
        m_currentByte = 0;
    }

    std::uint8_t readU8();
    std::int8_t readS8() { return std::int8_t(readU8()); }
    std::uint16_t readU16();
    std::int16_t readS16() { return std::int16_t(readU16()); }
    std::uint32_t readU32();
    std::int32_t readS32() { return std::int32_t(readU32()); }
    // 16.16 fixed point.
    float readFixed();
    float readFloat();
    double readDouble();
    // The movie format's 16-bit float: 5-bit exponent with bias 16.
    float readFloat16();
    // 1 to 5 bytes of 7 bits each, low bits first; a set high bit means
    // another byte follows.
    std::uint32_t readEncodedU32();

    // Reads exactly n bytes or none (then sets the overrun flag), from the
    // current byte position: unread bits are not dropped first.
    bool readBytes(void* dst, int n);
    // Bytes up to the first zero byte.
    void readString(String* out);
    // A u8 count, then that many bytes.
    void readStringWithLength(String* out);
    // count bytes; count below 1 gives the empty string. A zero byte ends
    // the text, but every counted byte is consumed.
    void readStringWithLength(int count, String* out);

    int getPosition() const;
    void setPosition(int position);

    // Reads a tag header, opens the tag and answers its type; the stream is
    // left at the first byte of the body.
    int openTag();
    // Moves to the end of the innermost open tag and closes it.
    void closeTag();
    // The end of the innermost open tag; with none open, the end position.
    int getTagEndPosition() const;

    // The end of the data, for the outermost level (the declared end of the
    // movie); none by default.
    void setEndPosition(int position) { m_endPosition = position; }
    bool isOverrun() const { return m_overrun; }

private:
    struct OpenTag
    {
        std::int32_t end;
        // The overrun flag of the enclosing level, given back on close.
        bool enclosingOverrun;
    };

    bool nextByte();
    // readUInt's general form, for fields longer than 32 bits or that run
    // past the bounds: needed bits beyond the unread ones of the current byte.
    std::uint32_t readUIntByBytes(int needed);
    std::int64_t room() const;

    File* m_input;
    std::uint8_t m_currentByte = 0;
    std::uint8_t m_unreadBits = 0;
    std::uint8_t m_compressed;
    bool m_overrun = false;
    // Kept beside the File's tell, so bounding a read costs no call.
    std::int32_t m_position = 0;
    std::int32_t m_endPosition = INT32_MAX;
    array<OpenTag> m_tagStack;
    array<char> m_stringBuffer;
};

// Decodes the encoding of Stream::readEncodedU32 from bytes in memory: reads
// from code, never at or past end, writes the value and answers the count
// of bytes taken (1 to 5), or 0 when the encoding does not end before end.
int decodeEncodedU32(std::uint32_t* value, const std::uint8_t* code, const std::uint8_t* end);
// The same over five bytes that the caller knows are there.
int decodeEncodedU32(std::uint32_t* value, const std::uint8_t* code);

} // namespace vantle
