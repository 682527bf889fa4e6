#pragma once

// Streams for the stream tests: one that delivers its bytes and then stops
// (a truncated file or a short read), and one that records the size of every
// read and write it is asked for.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "resources/Stream.h"

namespace gametest {

// Reads deliver at most `limit` bytes in all from the given bytes, then 0;
// writes are kept. Knows no size (GetSize 0) unless told.
class ShortStream : public Stream
{
public:
    ShortStream(std::vector<std::uint8_t> bytes, std::int32_t limit, bool knowsSize = false)
        : m_bytes(std::move(bytes)), m_limit(limit), m_knowsSize(knowsSize)
    {
        m_isOpen = true;
    }

    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        const std::int32_t end = std::min<std::int32_t>(m_limit, static_cast<std::int32_t>(m_bytes.size()));
        const std::int32_t n = std::max(0, std::min(count, end - m_position));
        if (n > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, static_cast<std::size_t>(n));
        m_position += n;
        return n;
    }
    std::int32_t Write(const void* buffer, std::int32_t count) override
    {
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        written.insert(written.end(), p, p + count);
        return count;
    }
    void Seek(std::int32_t offset, std::int32_t origin) override
    {
        const std::int32_t base = origin == 1 ? m_position : origin == 2 ? GetSize() : 0;
        m_position = std::max(0, base + offset);
    }
    std::int32_t Tell() override { return m_position; }
    std::int32_t GetSize() override { return m_knowsSize ? static_cast<std::int32_t>(m_bytes.size()) : 0; }

    std::vector<std::uint8_t> written;

private:
    std::vector<std::uint8_t> m_bytes;
    std::int32_t m_limit;
    bool m_knowsSize;
    std::int32_t m_position = 0;
};

// Answers every read in full with a pattern of bytes and takes at most
// `accept` bytes per write; records the counts asked for.
class RecordingStream : public Stream
{
public:
    explicit RecordingStream(std::int32_t accept = INT32_MAX) : m_accept(accept) {}

    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        reads.push_back(count);
        auto* p = static_cast<std::uint8_t*>(buffer);
        for (std::int32_t i = 0; i < count; ++i)
            p[i] = static_cast<std::uint8_t>(m_next++);
        return count;
    }
    std::int32_t Write(const void* buffer, std::int32_t count) override
    {
        writes.push_back(count);
        const std::int32_t n = std::min(count, m_accept);
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        written.insert(written.end(), p, p + n);
        return n;
    }
    void Seek(std::int32_t, std::int32_t) override {}
    std::int32_t Tell() override { return 0; }

    std::vector<std::int32_t> reads, writes;
    std::vector<std::uint8_t> written;

private:
    std::int32_t m_accept;
    std::uint8_t m_next = 0;
};

} // namespace gametest
