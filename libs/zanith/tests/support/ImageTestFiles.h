/*
 * Both classes work on a byte vector and a position kept in the object, so image code runs without
 * touching a disk. A partial transfer is reported through the returned byte count, and the
 * position advances by exactly that count, so a caller can carry on from where it stopped. Seeking
 * moves the same position: the reader keeps it inside its data, while the writer lets it pass the
 * end.
 */
#pragma once

// In-memory files for the image loader and writer tests: a read file that counts
// its reads and seeks and can be told to deliver short reads, and a write file
// that can be told to run out of space.

#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace imagetest {

class CountingReadFile : public zanith::io::IReadFile
{
public:
    explicit CountingReadFile(std::vector<std::uint8_t> bytes, const char* name = "test.img")
        : data(std::move(bytes)), name(name)
    {
    }

    std::int32_t read(void* buffer, std::uint32_t size) override
    {
        ++reads;
        // seek and read keep position at or below the data size, so this subtraction doesn't wrap;
        // at the end it gives 0.
        std::uint64_t n = std::min<std::uint64_t>(size, data.size() - position);
        // The counter is already raised, so with shortReadFrom at 2 the third read is the first to
        // be halved: 9 possible bytes become 4, and a single byte becomes 0.
        if (shortReadFrom >= 0 && reads > shortReadFrom)
            n /= 2;
        if (n)
            std::memcpy(buffer, data.data() + position, std::size_t(n));
        position += std::size_t(n);
        return std::int32_t(n);
    }
    bool readAsync(void*, std::uint32_t, zanith::io::ReadAsyncCallback, void*) override { return false; }
    bool readAsync(void*, std::uint32_t, std::uint32_t, zanith::io::ReadAsyncCallback, void*) override { return false; }
    bool seek(std::int32_t target, bool relative) override
    {
        ++seeks;
        const std::int64_t to = relative ? std::int64_t(position) + target : target;
        // The end itself is a valid target; a refused seek still counts but leaves position alone.
        if (to < 0 || to > std::int64_t(data.size()))
            return false;
        position = std::size_t(to);
        return true;
    }
    zanith::io::IReadFilePtr clone(bool) override { return nullptr; }
    std::int32_t getSize() const override { return std::int32_t(data.size()); }
    std::int32_t getPos() const override { return std::int32_t(position); }
    const char* getFileName() const override { return name.c_str(); }
    void setFileName(const char* n) override { name = n; }
    const char* getFullFileName() const override { return name.c_str(); }

    std::vector<std::uint8_t> data;
    std::string name;
    std::size_t position = 0;
    int reads = 0;
    int seeks = 0;
    // Reads after this many deliver half of what they could (-1: never).
    int shortReadFrom = -1;
};

class VectorWriteFile : public zanith::io::IWriteFile
{
public:
    explicit VectorWriteFile(const char* name = "out.img") : name(name) {}

    std::int32_t write(const void* buffer, std::uint32_t size) override
    {
        // capacity limits the end offset, not the size of one call: at position 8 with capacity
        // 10, a write of 4 bytes stores 2 and returns 2.
        const std::size_t room = capacity > position ? capacity - position : 0;
        const std::size_t n = std::min<std::size_t>(size, room);
        // After a seek past the end, resize fills the gap with zero bytes; overwriting earlier
        // bytes leaves the size unchanged.
        if (bytes.size() < position + n)
            bytes.resize(position + n);
        if (n)
            std::memcpy(bytes.data() + position, buffer, n);
        position += n;
        return std::int32_t(n);
    }
    void flush() override {}
    bool seek(std::int32_t target, bool relative) override
    {
        const std::int64_t to = relative ? std::int64_t(position) + target : target;
        if (to < 0)
            return false;
        position = std::size_t(to);
        return true;
    }
    std::int32_t getPos() const override { return std::int32_t(position); }
    const char* getFileName() const override { return name.c_str(); }
    const char* getFullFileName() const override { return name.c_str(); }

    std::vector<std::uint8_t> bytes;
    std::string name;
    std::size_t position = 0;
    // Bytes the "disk" takes before it is full.
    std::size_t capacity = SIZE_MAX;
};

} // namespace imagetest
