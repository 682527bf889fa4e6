/*
 * Turns wide text into bytes of a chosen encoding and supplies in-memory files to read such bytes
 * from or to capture written output. A test encodes its source, hands the bytes to a TestReadFile
 * and lets a reader consume them from front to back. On the way out, RecordingWriteFile keeps the
 * boundaries between writes and flushes, while StringWriteFile only gathers the bytes in the
 * caller's string. Seeking is refused by all of these files, so code under test has to work
 * strictly forward.
 */
#pragma once

// Files and encodings shared by the XML reader and writer tests.

#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xmltest {

using Bytes = std::vector<unsigned char>;

enum class Encoding { Bit8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Utf32LENoBom };

// The source text (one wide character per unit) in the given encoding, with its
// byte-order mark where the encoding has one.
inline Bytes encode(const std::wstring& text, Encoding encoding)
{
    Bytes out;
    auto put16 = [&](std::uint32_t u, bool be) {
        if (be) {
            out.push_back(static_cast<unsigned char>(u >> 8));
            out.push_back(static_cast<unsigned char>(u));
        } else {
            out.push_back(static_cast<unsigned char>(u));
            out.push_back(static_cast<unsigned char>(u >> 8));
        }
    };
    auto put32 = [&](std::uint32_t u, bool be) {
        // Byte i comes from bit 8 * i for little-endian and from bit 24 - 8 * i for big-endian:
        // 0xFEFF gives FF FE 00 00 or 00 00 FE FF.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(u >> (be ? 24 - 8 * i : 8 * i)));
    };
    // The mark has to come before any text. Bit8 and Utf32LENoBom start with the text itself.
    switch (encoding) {
    case Encoding::Bit8:
        break;
    case Encoding::Utf8Bom:
        out = {0xEF, 0xBB, 0xBF};
        break;
    case Encoding::Utf16LE:
        put16(0xFEFF, false);
        break;
    case Encoding::Utf16BE:
        put16(0xFEFF, true);
        break;
    case Encoding::Utf32LE:
        put32(0xFEFF, false);
        break;
    case Encoding::Utf32BE:
        put32(0xFEFF, true);
        break;
    case Encoding::Utf32LENoBom:
        break;
    }
    for (wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        switch (encoding) {
        case Encoding::Bit8:
        case Encoding::Utf8Bom:
            // Only the low eight bits are kept, one byte per character, so for Utf8Bom a character
            // beyond ASCII must already be split into its UTF-8 bytes in text.
            out.push_back(static_cast<unsigned char>(u));
            break;
        case Encoding::Utf16LE:
        case Encoding::Utf16BE:
            if (u > 0xFFFF) {
                // Characters beyond 16 bits become a surrogate pair, high half first in either
                // byte order: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
                put16(0xD800 + ((u - 0x10000) >> 10), encoding == Encoding::Utf16BE);
                put16(0xDC00 + ((u - 0x10000) & 0x3FF), encoding == Encoding::Utf16BE);
            } else {
                put16(u, encoding == Encoding::Utf16BE);
            }
            break;
        // The three UTF-32 encodings meet here; Utf32LENoBom is written little-endian just like
        // Utf32LE.
        default:
            put32(u, encoding == Encoding::Utf32BE);
            break;
        }
    }
    return out;
}

// A read file over a copy of some bytes. It can announce a size other than the
// real one, to stand for a file that delivers less than it promised.
class TestReadFile : public zanith::io::IReadFile
{
public:
    explicit TestReadFile(Bytes bytes) : m_bytes(std::move(bytes)), m_announcedSize(static_cast<std::int32_t>(m_bytes.size())) {}
    TestReadFile(Bytes bytes, std::int32_t announcedSize) : m_bytes(std::move(bytes)), m_announcedSize(announcedSize) {}

    std::int32_t read(void* buffer, std::uint32_t size) override
    {
        // The position never passes the end, so this cannot wrap. Reads are limited by the real
        // bytes, not by the announced size: with 10 bytes left, a request for 16 returns 10 and
        // the next one 0.
        const std::size_t left = m_bytes.size() - m_position;
        const std::size_t amount = size < left ? size : left;
        if (amount)
            std::memcpy(buffer, m_bytes.data() + m_position, amount);
        m_position += amount;
        // Counts reads at the end of the data too, where 0 is returned.
        ++readCalls;
        return static_cast<std::int32_t>(amount);
    }
    bool readAsync(void*, std::uint32_t, zanith::io::ReadAsyncCallback, void*) override { return false; }
    bool readAsync(void*, std::uint32_t, std::uint32_t, zanith::io::ReadAsyncCallback, void*) override { return false; }
    bool seek(std::int32_t, bool) override { return false; }
    zanith::io::IReadFilePtr clone(bool) override { return nullptr; }
    std::int32_t getSize() const override { return m_announcedSize; }
    std::int32_t getPos() const override { return static_cast<std::int32_t>(m_position); }
    const char* getFileName() const override { return "test.xml"; }
    void setFileName(const char*) override {}
    const char* getFullFileName() const override { return "test.xml"; }

    int readCalls = 0;

private:
    // Must stay declared before m_announcedSize, because the one-argument constructor takes that
    // size from the already filled m_bytes.
    Bytes m_bytes;
    std::int32_t m_announcedSize;
    std::size_t m_position = 0;
};

// A write file that keeps every write call apart, and the flushes between them.
class RecordingWriteFile : public zanith::io::IWriteFile
{
public:
    std::int32_t write(const void* buffer, std::uint32_t size) override
    {
        const auto* p = static_cast<const unsigned char*>(buffer);
        calls.push_back(Bytes(p, p + size));
        bytes.insert(bytes.end(), p, p + size);
        return static_cast<std::int32_t>(size);
    }
    void flush() override
    {
        ++flushes;
        flushedAt.push_back(bytes.size());
    }
    bool seek(std::int32_t, bool) override { return false; }
    std::int32_t getPos() const override { return static_cast<std::int32_t>(bytes.size()); }
    const char* getFileName() const override { return "out.xml"; }
    const char* getFullFileName() const override { return "out.xml"; }

    // The output read back as UTF-32LE characters.
    std::wstring text() const
    {
        // Each four bytes make one character, lowest byte first, so 41 00 00 00 gives 'A'. One to
        // three bytes left over at the end are dropped.
        std::wstring result;
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            result.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                                  (static_cast<std::uint32_t>(bytes[i + 3]) << 24)));
        return result;
    }

    Bytes bytes;
    std::vector<Bytes> calls;
    // The total number of bytes written at each flush: writes of 4 and 8 bytes, each followed by a
    // flush, leave 4 and 12.
    std::vector<std::size_t> flushedAt;
    int flushes = 0;
};

// A write file that appends to a string its caller keeps, so that a caller
// writing out again and again can keep its storage.
class StringWriteFile : public zanith::io::IWriteFile
{
public:
    // Whatever the string held before is discarded here, so each new file object starts its output
    // afresh.
    explicit StringWriteFile(std::string& storage) : bytes(storage) { bytes.clear(); }
    std::int32_t write(const void* buffer, std::uint32_t size) override
    {
        bytes.append(static_cast<const char*>(buffer), size);
        return static_cast<std::int32_t>(size);
    }
    void flush() override {}
    bool seek(std::int32_t, bool) override { return false; }
    std::int32_t getPos() const override { return static_cast<std::int32_t>(bytes.size()); }
    const char* getFileName() const override { return "memory.xml"; }
    const char* getFullFileName() const override { return "memory.xml"; }
    // Refers to the caller's own string, which must outlive this object and still holds the output
    // afterwards.
    std::string& bytes;
};

} // namespace xmltest
