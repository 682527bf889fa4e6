#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace brum {

// The framework's small buffer for building and reading binary messages.
class ByteArray
{
public:
    ByteArray() = default;
    virtual ~ByteArray() = default;

    virtual unsigned char* GetData() = 0;
    virtual const unsigned char* GetData() const = 0;
    virtual std::uint32_t GetSize() const = 0;
};

// Reads little-endian values from memory it does not own. The data views
// answer the cursor, the size the whole size. Every read checks what is left
// and answers false, moving nothing, when the value does not fit: the bytes
// may come from another process.
template <class Allocator = std::allocator<char>>
class ByteArrayReader : public ByteArray
{
public:
    using String = std::basic_string<char, std::char_traits<char>, Allocator>;

    ByteArrayReader(const void* start, const void* end)
        : mStart(static_cast<const unsigned char*>(start)), mCursor(mStart),
          mEnd(static_cast<const unsigned char*>(end))
    {
        if (mEnd < mStart)
            mEnd = mStart;
    }

    unsigned char* GetData() override { return const_cast<unsigned char*>(mCursor); }
    const unsigned char* GetData() const override { return mCursor; }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(mEnd - mStart); }

    std::uint32_t GetPosition() const { return static_cast<std::uint32_t>(mCursor - mStart); }
    std::uint32_t GetRemaining() const { return static_cast<std::uint32_t>(mEnd - mCursor); }

    bool Read(void* target, std::uint32_t count)
    {
        if (count > GetRemaining())
            return false;
        if (count != 0)
            std::memcpy(target, mCursor, count);
        mCursor += count;
        return true;
    }

    bool Skip(std::uint32_t count)
    {
        if (count > GetRemaining())
            return false;
        mCursor += count;
        return true;
    }

    bool ReadU8(std::uint8_t& value) { return Read(&value, 1); }

    bool ReadU16(std::uint16_t& value)
    {
        unsigned char bytes[2];
        if (!Read(bytes, 2))
            return false;
        value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
        return true;
    }

    // The next 16-bit value without consuming it.
    bool PeekU16(std::uint16_t& value) const
    {
        if (GetRemaining() < 2)
            return false;
        value = static_cast<std::uint16_t>(mCursor[0] | (mCursor[1] << 8));
        return true;
    }

    bool ReadU32(std::uint32_t& value)
    {
        unsigned char bytes[4];
        if (!Read(bytes, 4))
            return false;
        value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
        return true;
    }

    bool ReadS32(std::int32_t& value)
    {
        std::uint32_t bits = 0;
        if (!ReadU32(bits))
            return false;
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    bool ReadFloat(float& value)
    {
        std::uint32_t bits = 0;
        if (!ReadU32(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }

    // The bytes up to a zero byte (consumed, not stored) or the end.
    void ReadString(String& text)
    {
        const unsigned char* stop = mCursor;
        while (stop < mEnd && *stop != 0)
            ++stop;
        text.assign(reinterpret_cast<const char*>(mCursor), static_cast<std::size_t>(stop - mCursor));
        mCursor = stop < mEnd ? stop + 1 : stop;
    }

private:
    const unsigned char* mStart;
    const unsigned char* mCursor;
    const unsigned char* mEnd;
};

// Owns a growable buffer with a write position and a size (the highest
// position written). Writing past the size grows the buffer with zero bytes;
// writing again below it overwrites without changing the size.
template <class Allocator = std::allocator<unsigned char>>
class ByteArrayWriter : public ByteArray
{
public:
    unsigned char* GetData() override { return mSize != 0 ? mBuffer.data() : nullptr; }
    const unsigned char* GetData() const override { return mSize != 0 ? mBuffer.data() : nullptr; }
    std::uint32_t GetSize() const override { return mSize; }

    std::uint32_t GetPosition() const { return mPosition; }
    void SetPosition(std::uint32_t position) { mPosition = position; }

    void Write(const void* data, std::uint32_t count)
    {
        if (count == 0)
            return;
        const std::size_t end = static_cast<std::size_t>(mPosition) + count;
        if (mBuffer.size() < end)
            mBuffer.resize(end, 0);
        std::memcpy(mBuffer.data() + mPosition, data, count);
        mPosition = static_cast<std::uint32_t>(end);
        if (mPosition > mSize)
            mSize = mPosition;
    }

    void WriteU8(std::uint8_t value) { Write(&value, 1); }

    void WriteU16(std::uint16_t value)
    {
        WriteU8(static_cast<std::uint8_t>(value & 0xFF));
        WriteU8(static_cast<std::uint8_t>(value >> 8));
    }

    void WriteU32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            WriteU8(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }

    void WriteS32(std::int32_t value) { WriteU32(static_cast<std::uint32_t>(value)); }

    void WriteFloat(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        WriteU32(bits);
    }

private:
    std::vector<unsigned char, Allocator> mBuffer;
    std::uint32_t mPosition = 0;
    std::uint32_t mSize = 0;
};

} // namespace brum
