/*
 * Serves bounded reads of game data from a stream or a memory block. The DataStream base works
 * through m_window, which clamps each request to the end position and records the first failure.
 * The array readers take a count, check it against the bytes left, allocate, fill, and drop the
 * whole array if the reader is bad by then. Since the bad flag is never cleared, a caller can do
 * many reads and test once.
 */
#include "records/RecordReader.h"

#include <algorithm>
#include <cstring>

#include "Memory/CustomAlloc.h"
#include "records/RecordArrays.h"
#include "resources/ContentLimits.h"

// Bases are built before members, so DataStream gets the address of a window that is not yet
// constructed; Bind fills the window in the body.
RecordReader::RecordReader(Stream* stream, std::int32_t end) : DataStream(&m_window, 0, OwnStream{}) { Bind(stream, end); }

RecordReader::RecordReader(const void* data, std::int32_t size) : DataStream(&m_window, 0, OwnStream{})
{
    // A negative size is taken as 0. The block is opened for reading; the cast only fits Open's
    // parameter.
    m_memory.Open(BufferStream::kRead, std::max(size, 0), const_cast<void*>(data));
    Bind(&m_memory, -1);
}

RecordReader::~RecordReader() = default;

void RecordReader::Bind(Stream* stream, std::int32_t end)
{
    m_window.source = stream;
    const std::int32_t size = stream ? stream->GetSize() : 0;
    // For a stream of 300 bytes, an end of -1 or of 500 both become 300.
    m_window.end = end < 0 || end > size ? size : end;
    if (!stream || !stream->IsOpen())
        m_window.Fail("the stream is not open");
}

void RecordReader::Window::Fail(const char* reason)
{
    if (!bad)
        error = reason;
    bad = true;
}

std::int32_t RecordReader::Window::Read(void* buffer, std::int32_t count)
{
    if (!source || count < 0)
        return 0;
    // With end 100 and the position at 98, a request for 4 bytes is cut to 2 and then marks the
    // reader bad.
    const std::int32_t left = std::max(0, end - source->Tell());
    const std::int32_t got = source->Read(buffer, std::min(count, left));
    if (got != count)
        Fail("the record ends early");
    return got < 0 ? 0 : got;
}

std::int32_t RecordReader::Window::Write(const void*, std::int32_t) { return 0; }

void RecordReader::Window::Seek(std::int32_t offset, std::int32_t origin)
{
    if (!source)
        return;
    // Origin 0 is the start, 1 the current position, other values the window's end. The 64-bit sum
    // keeps a large offset from wrapping past the range check.
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? source->Tell() : end;
    const std::int64_t target = base + offset;
    if (target < 0 || target > end) {
        Fail("a seek leaves the record");
        // The source is still moved, to the edge that was crossed, so its position stays within
        // the window.
        source->Seek(target < 0 ? 0 : end, 0);
        return;
    }
    source->Seek(static_cast<std::int32_t>(target), 0);
}

std::int32_t RecordReader::Window::Tell() { return source ? source->Tell() : 0; }

std::int32_t RecordReader::Window::Peek(void* buffer, std::int32_t count)
{
    if (!source || count < 0)
        return 0;
    // Clamped as in Read, but a short peek does not mark the reader bad.
    const std::int32_t left = std::max(0, end - source->Tell());
    return source->Peek(buffer, std::min(count, left));
}

std::int32_t RecordReader::Remaining() { return std::max(0, m_window.end - m_window.Tell()); }

// A stored 98304 gives 1.5.
float RecordReader::ReadFixed() { return static_cast<float>(ReadInt()) * (1.0f / 65536.0f); }

bool RecordReader::CheckCount(std::int32_t count, std::int32_t elementBytes)
{
    // Counts of 0 or less pass even on a bad reader, so callers still test IsBad themselves.
    if (count <= 0)
        return true;
    // In 32 bits, 1073741824 elements of 4 bytes would wrap to 0 and pass; in 64 bits the product
    // is 4294967296 and is refused.
    const std::int64_t need = static_cast<std::int64_t>(count) * std::max(elementBytes, 1);
    if (need > Remaining() || need >= contentlimits::kMaxAllocation) {
        MarkBad("a count or length is larger than the bytes left");
        return false;
    }
    return !IsBad();
}

char* RecordReader::ReadString()
{
    const std::int32_t length = ReadInt();
    if (IsBad() || length == 0)
        return nullptr;
    // Tested here because CheckCount lets negative counts through.
    if (length < 0) {
        MarkBad("a string length is negative");
        return nullptr;
    }
    if (!CheckCount(length, 1))
        return nullptr;
    // A length of 5 takes 6 bytes, the last for the NUL.
    auto* text = static_cast<char*>(CustomAlloc(static_cast<std::size_t>(length) + 1));
    if (!text) {
        MarkBad("out of memory");
        return nullptr;
    }
    if (Read(text, length) != length) {
        CustomFree(text);
        return nullptr;
    }
    text[length] = 0;
    return text;
}

namespace {

// Allocates a zeroed block for count elements of T: null for count <= 0 or
// when memory runs out (the reader is then marked bad).
template <typename T> T* AllocateElements(RecordReader& in, std::int32_t count)
{
    if (count <= 0)
        return nullptr;
    auto* block = static_cast<T*>(CustomAlloc(sizeof(T) * static_cast<std::size_t>(count)));
    if (!block)
        in.MarkBad("out of memory");
    else
        std::memset(static_cast<void*>(block), 0, sizeof(T) * static_cast<std::size_t>(count));
    return block;
}

} // namespace

void RecordReader::ReadWords(std::int32_t* out, std::int32_t count)
{
    // The loop does not stop on a failure, so out is meaningful only while IsBad is false.
    for (std::int32_t i = 0; i < count; ++i)
        out[i] = ReadInt();
}

void RecordReader::ReadWordArray(std::int32_t*& data, std::int32_t& count)
{
    // The old pointer is overwritten, not freed, so data must own nothing on entry.
    data = nullptr;
    count = ReadInt();
    if (!CheckCount(count, 4)) {
        count = 0;
        return;
    }
    data = AllocateElements<std::int32_t>(*this, count);
    for (std::int32_t i = 0; data && i < count; ++i)
        data[i] = ReadInt();
    if (IsBad()) {
        CustomFree(data);
        data = nullptr;
        count = 0;
    }
}

void RecordReader::ReadFixedArray(float*& data, std::int32_t& count)
{
    data = nullptr;
    count = ReadInt();
    if (!CheckCount(count, 4)) {
        count = 0;
        return;
    }
    data = AllocateElements<float>(*this, count);
    for (std::int32_t i = 0; data && i < count; ++i)
        data[i] = ReadFixed();
    if (IsBad()) {
        CustomFree(data);
        data = nullptr;
        count = 0;
    }
}

void RecordReader::ReadStringArray(char**& data, std::int32_t& count)
{
    data = nullptr;
    count = ReadInt();
    // Even an empty string stores its 4-byte length, so 4 is the least an element can take.
    if (!CheckCount(count, 4)) {
        count = 0;
        return;
    }
    data = AllocateElements<char*>(*this, count);
    for (std::int32_t i = 0; data && i < count && !IsBad(); ++i)
        data[i] = ReadString();
    if (IsBad()) {
        // The block was zeroed, so entries the loop never reached are null and the full count can
        // be passed.
        Structs::DeleteArray(data, count);
        data = nullptr;
        count = 0;
    }
}

void RecordReader::ReadArrayOfArrays(Structs::WordArray*& data, std::int32_t& count)
{
    data = nullptr;
    count = ReadInt();
    // The 4 is the stored count of an empty inner list, not the size of a WordArray in memory.
    if (!CheckCount(count, 4)) {
        count = 0;
        return;
    }
    data = AllocateElements<Structs::WordArray>(*this, count);
    for (std::int32_t i = 0; data && i < count && !IsBad(); ++i)
        ReadWordArray(data[i].data, data[i].count);
    if (IsBad()) {
        Structs::DeleteArrayOfArrays(data, count);
        data = nullptr;
        count = 0;
    }
}
