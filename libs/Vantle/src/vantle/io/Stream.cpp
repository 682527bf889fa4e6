#include "vantle/io/Stream.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/io/File.h"

#include <cstring>

namespace vantle {

namespace {

constexpr int kStringReserve = 256;

} // namespace

Stream::Stream(File* input, bool compressed)
    : m_input(input)
    , m_compressed(compressed ? 1 : 0)
    , m_position(input->tell())
{
    m_stringBuffer.reserve(kStringReserve);
}

Stream::~Stream() = default;

std::int64_t Stream::room() const
{
    std::int32_t end = m_tagStack.size() > 0 ? m_tagStack.back().end : m_endPosition;
    return std::int64_t(end) - m_position;
}

bool Stream::readBytes(void* dst, int n)
{
    if (room() < n) {
        m_overrun = true;
        return false;
    }
    int got = m_input->read(dst, n);
    if (got > 0)
        m_position += got;
    if (got != n) {
        m_overrun = true;
        return false;
    }
    return true;
}

bool Stream::nextByte()
{
    if (!readBytes(&m_currentByte, 1)) {
        m_currentByte = 0;
        m_unreadBits = 0;
        return false;
    }
    m_unreadBits = 8;
    return true;
}

std::uint32_t Stream::readUInt(int bits)
{
    if (bits <= m_unreadBits) {
        if (bits < 1)
            return 0;
        int left = m_unreadBits - bits;
        std::uint32_t value = std::uint32_t(m_currentByte >> left);
        m_unreadBits = std::uint8_t(left);
        m_currentByte &= std::uint8_t((1u << left) - 1);
        return value;
    }
    int needed = bits - m_unreadBits;
    int count = (needed + 7) / 8;
    if (count > 4 || room() < count)
        return readUIntByBytes(needed);
    // The common field: up to 32 bits, inside the bounds. The unread bits
    // and the bytes it takes form one word, whose low bits past the field
    // stay for the next read. Where the File's window holds four bytes they
    // are loaded in place, one load instead of a copy through the stack.
    std::uint64_t held = m_currentByte;
    std::uint32_t word;
    File::ReadWindow* window = m_input->readWindow();
    if (window->end - window->next >= 4) {
        const std::uint8_t* b = window->next;
        word = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
        window->next += count;
        m_position += count;
    } else {
        std::uint8_t b[4] = {0, 0, 0, 0};
        m_currentByte = 0;
        m_unreadBits = 0;
        if (!readBytes(b, count))
            return 0;
        word = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    }
    int left = count * 8 - needed;
    // Of the four bytes, the count taken.
    std::uint64_t taken = std::uint64_t(word) >> (32 - count * 8);
    m_currentByte = std::uint8_t(taken & ((1u << left) - 1));
    m_unreadBits = std::uint8_t(left);
    return std::uint32_t((held << needed) | (taken >> left));
}

std::uint32_t Stream::readUIntByBytes(int needed)
{
    // The unread bits, then whole bytes, then the high bits of one more.
    // Bits shifted past the top fall away, so of wider fields the low 32
    // bits survive.
    std::uint32_t value = m_currentByte;
    m_currentByte = 0;
    m_unreadBits = 0;
    int count = (needed + 7) / 8;
    std::uint8_t bytes[8];
    const std::uint8_t* next = bytes;
    // All the bytes in one read when they lie inside the bounds; a field
    // that runs past them takes what there is byte by byte, as far as it
    // gets.
    bool whole = count <= int(sizeof bytes) && room() >= count;
    if (whole && !readBytes(bytes, count))
        return 0;
    for (; needed >= 8; needed -= 8) {
        if (!whole) {
            if (!nextByte())
                return 0;
            m_unreadBits = 0;
            next = &m_currentByte;
        }
        value = (value << 8) | *next++;
    }
    if (needed == 0) {
        m_currentByte = 0;
        return value;
    }
    std::uint8_t last = 0;
    if (whole) {
        last = *next;
    } else if (nextByte()) {
        last = m_currentByte;
    } else {
        return 0;
    }
    int left = 8 - needed;
    m_currentByte = std::uint8_t(last & ((1u << left) - 1));
    m_unreadBits = std::uint8_t(left);
    return (value << needed) | std::uint32_t(last >> left);
}

std::int32_t Stream::readSInt(int bits)
{
    std::uint32_t value = readUInt(bits);
    if (bits > 0 && bits < 32 && (value & (1u << (bits - 1))))
        value |= ~0u << bits;
    return std::int32_t(value);
}

std::uint8_t Stream::readU8()
{
    align();
    std::uint8_t byte = 0;
    return readBytes(&byte, 1) ? byte : 0;
}

std::uint16_t Stream::readU16()
{
    align();
    std::uint8_t b[2];
    if (!readBytes(b, 2))
        return 0;
    return std::uint16_t(b[0] | (b[1] << 8));
}

std::uint32_t Stream::readU32()
{
    align();
    std::uint8_t b[4];
    if (!readBytes(b, 4))
        return 0;
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

float Stream::readFixed()
{
    return float(readS32()) * (1.0f / 65536.0f);
}

float Stream::readFloat()
{
    std::uint32_t bits = readU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double Stream::readDouble()
{
    align();
    std::uint8_t b[8];
    if (!readBytes(b, 8))
        return 0.0;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float Stream::readFloat16()
{
    std::uint32_t h = readU16();
    std::uint32_t sign = (h >> 15) & 1;
    std::uint32_t exponent = (h >> 10) & 0x1F;
    std::uint32_t mantissa = h & 0x3FF;
    std::uint32_t bits = (sign << 31) | ((exponent ? exponent + 111 : 0) << 23) | (mantissa << 13);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t Stream::readEncodedU32()
{
    std::uint32_t value = 0;
    for (int k = 0; k < 5; ++k) {
        std::uint8_t byte = readU8();
        if (m_overrun)
            return 0;
        value |= std::uint32_t(byte & 0x7F) << (7 * k);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

void Stream::readString(String* out)
{
    align();
    m_stringBuffer.resize(0);
    // A read past the end gives 0, which ends the text.
    for (char c = char(readU8()); c != 0; c = char(readU8()))
        m_stringBuffer.push_back(c);
    m_stringBuffer.push_back('\0');
    *out = m_stringBuffer.data();
}

void Stream::readStringWithLength(String* out)
{
    readStringWithLength(readU8(), out);
}

void Stream::readStringWithLength(int count, String* out)
{
    align();
    m_stringBuffer.resize(0);
    if (count > 0 && room() < count) {
        // Too long for what is left: nothing is read.
        m_overrun = true;
        count = 0;
    }
    for (int i = 0; i < count && !m_overrun; ++i)
        m_stringBuffer.push_back(char(readU8()));
    m_stringBuffer.push_back('\0');
    *out = m_stringBuffer.data();
}

int Stream::getPosition() const
{
    return m_input->tell();
}

void Stream::setPosition(int position)
{
    align();
    m_input->seek(position);
    m_position = m_input->tell();
}

int Stream::openTag()
{
    align();
    // Someone may have read the File itself since the last tag.
    m_position = m_input->tell();
    const std::int32_t enclosingEnd = getTagEndPosition();
    const bool enclosingOverrun = m_overrun;
    const int header = m_position;
    m_overrun = false;
    std::uint32_t code = readU16();
    int type = int(code >> 6);
    std::int64_t length = code & 0x3F;
    if (length == 0x3F)
        length = readS32();
    if (m_overrun) {
        // The header itself is cut off: the enclosing level has ended. The
        // type answered is End.
        m_tagStack.push_back({m_position, true});
        return 0;
    }
    std::int64_t end = std::int64_t(m_position) + length;
    if (length < 0 || end > enclosingEnd) {
        logError("error: tag %d at %d claims %lld bytes, past its end at %d\n", type, header,
                 static_cast<long long>(length), int(enclosingEnd));
        // The body is taken as empty, and the enclosing level as ended.
        m_tagStack.push_back({m_position, true});
        m_overrun = true;
        return type;
    }
    m_overrun = enclosingOverrun;
    m_tagStack.push_back({std::int32_t(end), enclosingOverrun});
    return type;
}

void Stream::closeTag()
{
    align();
    if (m_tagStack.size() == 0)
        return;
    OpenTag tag = m_tagStack.back();
    m_tagStack.resize(m_tagStack.size() - 1);
    m_overrun = tag.enclosingOverrun;
    // Bounded reads never pass the end, so this only moves forward.
    if (tag.end != m_position) {
        m_input->seek(tag.end);
        m_position = m_input->tell();
    }
}

int Stream::getTagEndPosition() const
{
    return m_tagStack.size() > 0 ? m_tagStack.back().end : m_endPosition;
}

int decodeEncodedU32(std::uint32_t* value, const std::uint8_t* code, const std::uint8_t* end)
{
    std::uint32_t result = 0;
    for (int k = 0; k < 5; ++k) {
        if (code + k >= end) {
            *value = 0;
            return 0;
        }
        std::uint8_t byte = code[k];
        if (k == 4) {
            result |= std::uint32_t(byte & 0x0F) << 28;
            *value = result;
            return 5;
        }
        result |= std::uint32_t(byte & 0x7F) << (7 * k);
        if (!(byte & 0x80)) {
            *value = result;
            return k + 1;
        }
    }
    *value = result;
    return 5;
}

int decodeEncodedU32(std::uint32_t* value, const std::uint8_t* code)
{
    return decodeEncodedU32(value, code, code + 5);
}

} // namespace vantle
