// Asynchronous reads through windows of a block of memory, as archive members
// are read: a window of a window of the data, read at fuzzed offsets and sizes.
// Every read that starts calls back once, with exactly the bytes at its place.
#include "zanith/io/CLimitReadFile.h"
#include "zanith/io/CMemoryReadFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Result
{
    int calls = 0;
    std::int32_t got = 0;
};

void Record(std::int32_t bytesRead, bool, zanith::io::IReadFile*, void* userData)
{
    Result* result = static_cast<Result*>(userData);
    ++result->calls;
    result->got = bytesRead;
}

std::uint32_t Take16(const std::uint8_t*& data, std::size_t& size)
{
    if (size < 2)
        return 0;
    const std::uint32_t value = data[0] | (data[1] << 8);
    data += 2;
    size -= 2;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith::io;
    // Header: outer window start and size, inner window start and size, then
    // pairs of read offset and size; the content is all the input.
    const std::uint8_t* header = data;
    std::size_t left = size;
    const std::uint32_t outerStart = Take16(header, left);
    const std::uint32_t outerSize = Take16(header, left);
    const std::uint32_t innerStart = Take16(header, left);
    const std::uint32_t innerSize = Take16(header, left);

    IReadFilePtr memory = new CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz", false);
    if (!memory->seek(static_cast<std::int32_t>(std::min<std::size_t>(outerStart, size))))
        std::abort();
    IReadFilePtr outer = new CLimitReadFile(memory, static_cast<std::int32_t>(outerSize), "outer", nullptr, true);
    outer->seek(static_cast<std::int32_t>(innerStart));
    IReadFilePtr inner = new CLimitReadFile(outer, static_cast<std::int32_t>(innerSize), "inner", nullptr, false);

    // Where each level's reads land, worked out here independently.
    const std::int64_t length = static_cast<std::int64_t>(size);
    const std::int64_t outerBase = std::min<std::int64_t>(outerStart, length);
    const std::int64_t outerEnd = outerBase + outerSize;
    const std::int64_t innerBase = innerStart <= outerSize ? innerStart : 0; // relative to the outer window
    const std::int64_t innerEnd = innerBase + innerSize;

    std::vector<std::uint8_t> buffer;
    for (int i = 0; i < 8 && left >= 4; ++i) {
        // The top bit of the offset reads from the position instead, after a seek to it.
        const std::uint32_t offsetWord = Take16(header, left);
        const bool positional = (offsetWord & 0x8000) != 0;
        const std::uint32_t offset = offsetWord & 0x7FFF;
        const std::uint32_t amount = Take16(header, left);
        const int level = i % 3;

        // The expected start, position in the data and byte count.
        bool expectStart = true;
        std::int64_t at = offset;
        std::int64_t want = amount;
        if (level == 2) {
            if (innerBase + offset >= innerEnd)
                expectStart = false;
            want = std::min<std::int64_t>(want, innerEnd - (innerBase + offset));
            at = innerBase + offset;
        }
        if (level >= 1 && expectStart) {
            if (outerBase + at >= outerEnd)
                expectStart = false;
            want = std::min<std::int64_t>(want, outerEnd - (outerBase + at));
            at += outerBase;
        }
        const std::int64_t expectGot = at > length ? 0 : std::min<std::int64_t>(want, length - at);

        IReadFile& file = level == 0 ? *memory : (level == 1 ? *outer : *inner);
        buffer.assign(static_cast<std::size_t>(amount) + 1, 0xEE);
        Result result;
        if (positional && !file.seek(static_cast<std::int32_t>(offset)))
            continue;
        const bool started = positional ? file.readAsync(buffer.data(), amount, Record, &result)
                                        : file.readAsync(buffer.data(), amount, offset, Record, &result);
        if (started != expectStart || result.calls != (started ? 1 : 0))
            std::abort();
        if (!started)
            continue;
        if (result.got != expectGot)
            std::abort();
        if (expectGot > 0 && std::memcmp(buffer.data(), data + at, static_cast<std::size_t>(expectGot)) != 0)
            std::abort();
        if (buffer[static_cast<std::size_t>(expectGot)] != 0xEE)
            std::abort(); // written past what was read
    }
    return 0;
}
