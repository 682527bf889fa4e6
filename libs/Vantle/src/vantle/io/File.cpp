/*
 * Implements File over a host stream, a stdio FILE, a growable buffer and a view of the caller's
 * bytes. A constructor picks the state and the callbacks that understand it, install stores them,
 * and the public methods forward to them or give a fixed answer where one is null. The callbacks
 * cast the state back from void*, so each set fits only its own kind of state. The view shares its
 * position with File::read through the File's read window. The copying and printing helpers use
 * only read, write and get_eof, and so work over every kind.
 */
#include "vantle/io/File.h"

#include "vantle/HostInterface.h"
#include "vantle/core/MemBuf.h"
#include "vantle/io/copyBytes.h"
#include "vantle/vantle.h"

#include "brum/Stream.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace vantle {

namespace {

// Host streams: a framework stream that the host opened for the name.
brum::IOStream* hostStream(void* data)
{
    return static_cast<brum::IOStream*>(data);
}

int host_read(void* dst, int bytes, void* data)
{
    if (bytes < 1)
        return 0;
    std::int32_t got = hostStream(data)->Read(dst, std::uint32_t(bytes));
    // A busy or failing stream answers -1: for the player that is no bytes.
    return got > 0 ? got : 0;
}

int host_write(const void*, int, void*)
{
    return 0;
}

int host_seek(int position, void* data)
{
    brum::IOStream* stream = hostStream(data);
    stream->Seek(position, 0);
    // Success is judged by where the stream ends up, not by what Seek answers.
    return stream->Tell() == position ? 0 : File::kSeekError;
}

int host_seek_to_end(void* data)
{
    hostStream(data)->Seek(0, 2);
    return 0;
}

int host_tell(const void* data)
{
    return hostStream(const_cast<void*>(data))->Tell();
}

bool host_get_eof(void* data)
{
    brum::IOStream* stream = hostStream(data);
    // As unsigned, a Tell of -1 becomes 4294967295, so a stream without a position counts as
    // ended.
    return std::uint32_t(stream->Tell()) >= stream->GetSize();
}

int host_close(void* data)
{
    delete hostStream(data);
    return 0;
}

// stdio FILE.
std::FILE* stdioFile(const void* data)
{
    return static_cast<std::FILE*>(const_cast<void*>(data));
}

int stdio_read(void* dst, int bytes, void* data)
{
    // With items of size 1 the answer is a byte count; a read error just shows as a short count.
    return bytes < 1 ? 0 : int(std::fread(dst, 1, std::size_t(bytes), stdioFile(data)));
}

int stdio_write(const void* src, int bytes, void* data)
{
    return bytes < 1 ? 0 : int(std::fwrite(src, 1, std::size_t(bytes), stdioFile(data)));
}

int stdio_seek(int position, void* data)
{
    // Drops the end and error flags first; a successful fseek would clear only the end flag.
    std::clearerr(stdioFile(data));
    return std::fseek(stdioFile(data), position, SEEK_SET) == 0 ? 0 : File::kSeekError;
}

int stdio_seek_to_end(void* data)
{
    return std::fseek(stdioFile(data), 0, SEEK_END) == 0 ? 0 : File::kSeekError;
}

int stdio_tell(const void* data)
{
    return int(std::ftell(stdioFile(data)));
}

bool stdio_get_eof(void* data)
{
    // feof turns true only after a read has tried to pass the end. After exactly the last byte
    // this is still false, and one more read, giving 0, is needed.
    return std::feof(stdioFile(data)) != 0;
}

int stdio_close(void* data)
{
    return std::fclose(stdioFile(data)) == 0 ? 0 : File::kCloseError;
}

// Memory: a growable buffer of our own.
struct MemoryFile : HeapAllocated
{
    MemBuf buffer;
    // Kept from 0 to the buffer's size: seeks clamp it, and reads and writes advance it only over
    // bytes the buffer holds.
    std::int32_t position = 0;
};

MemoryFile* memoryFile(const void* data)
{
    return static_cast<MemoryFile*>(const_cast<void*>(data));
}

int memory_read(void* dst, int bytes, void* data)
{
    MemoryFile* m = memoryFile(data);
    // At the end this is 0, and a negative request stays negative; both are turned away by the
    // next test.
    int count = std::min(m->buffer.size() - m->position, bytes);
    if (count < 1)
        return 0;
    copyBytes(dst, m->buffer.data() + m->position, count);
    m->position += count;
    return count;
}

int memory_write(const void* src, int bytes, void* data)
{
    MemoryFile* m = memoryFile(data);
    if (bytes < 1)
        return 0;
    // Summed in 64 bits, so a position near the int limit cannot wrap and pass for a write inside
    // the buffer.
    std::int64_t end = std::int64_t(m->position) + bytes;
    if (end > m->buffer.size()) {
        // Overwrite what is there, append the rest.
        int inside = m->buffer.size() - m->position;
        // With size 10, position 8 and 5 bytes to write, inside is 2: the last 3 bytes are
        // appended, then the first 2 go to position 8. Appending first means a failure returns
        // before anything is overwritten or the position moves.
        if (!m->buffer.append(static_cast<const std::uint8_t*>(src) + inside, bytes - inside))
            return 0;
        std::memcpy(m->buffer.data() + m->position, src, std::size_t(inside));
    } else {
        std::memcpy(m->buffer.data() + m->position, src, std::size_t(bytes));
    }
    m->position += bytes;
    return bytes;
}

int memory_seek(int position, void* data)
{
    MemoryFile* m = memoryFile(data);
    if (position < 0) {
        // A failed seek still moves, to the nearer end of the buffer.
        m->position = 0;
        return File::kSeekError;
    }
    if (position > m->buffer.size()) {
        m->position = m->buffer.size();
        return File::kSeekError;
    }
    m->position = position;
    return 0;
}

int memory_seek_to_end(void* data)
{
    MemoryFile* m = memoryFile(data);
    m->position = m->buffer.size();
    return 0;
}

int memory_tell(const void* data)
{
    return memoryFile(data)->position;
}

bool memory_get_eof(void* data)
{
    MemoryFile* m = memoryFile(data);
    return m->position >= m->buffer.size();
}

int memory_close(void* data)
{
    delete memoryFile(data);
    return 0;
}

// A read-only view of bytes that stay the caller's. Its window is its
// position: File::read serves every read inside it, and the callbacks see
// only reads that run past the end.
struct ViewFile : HeapAllocated
{
    const std::uint8_t* begin = nullptr;
    // Points into the File that holds this state, so it is valid only as long as that File.
    File::ReadWindow* window = nullptr;
};

ViewFile* viewFile(const void* data)
{
    return static_cast<ViewFile*>(const_cast<void*>(data));
}

int view_read(void* dst, int bytes, void* data)
{
    File::ReadWindow& w = *viewFile(data)->window;
    // With 3 bytes left, a read of 8 does not fit the window, so File::read passes it on and it
    // gets the 3 here.
    int count = int(std::min<std::ptrdiff_t>(w.end - w.next, bytes));
    if (count < 1)
        return 0;
    copyBytes(dst, w.next, count);
    w.next += count;
    return count;
}

int view_write(const void*, int, void*)
{
    return 0;
}

int view_seek(int position, void* data)
{
    ViewFile* v = viewFile(data);
    File::ReadWindow& w = *v->window;
    if (position < 0) {
        w.next = v->begin;
        return File::kSeekError;
    }
    if (position > w.end - v->begin) {
        w.next = w.end;
        return File::kSeekError;
    }
    w.next = v->begin + position;
    return 0;
}

int view_seek_to_end(void* data)
{
    File::ReadWindow& w = *viewFile(data)->window;
    w.next = w.end;
    return 0;
}

int view_tell(const void* data)
{
    const ViewFile* v = viewFile(data);
    // Derived from the window, so bytes that File::read served inline are counted as well.
    return int(v->window->next - v->begin);
}

bool view_get_eof(void* data)
{
    const File::ReadWindow& w = *viewFile(data)->window;
    return w.next >= w.end;
}

int view_close(void* data)
{
    delete viewFile(data);
    return 0;
}

constexpr int kPrintfBufferSize = 1000;
constexpr int kCopyChunk = 4096;

} // namespace

File::File(void* data, ReadFunc read, WriteFunc write, SeekFunc seek, SeekToEndFunc seekToEnd, TellFunc tell,
           GetEofFunc getEof, CloseFunc close)
{
    install(data, read, write, seek, seekToEnd, tell, getEof, close);
}

File::File(const char* name, const char* /*mode*/)
{
    // Set first, so each early return below leaves the File in error; install clears it.
    m_error = kOpenError;
    HostInterface* host = getHostInterface();
    if (!host || !name)
        return;
    brum::IOStream* stream = host->openFile(name);
    if (!stream)
        return;
    if (!stream->IsOpen()) {
        // The opener's stream belongs to this File even when it is not open, and no close callback
        // is installed yet to delete it.
        delete stream;
        return;
    }
    install(stream, host_read, host_write, host_seek, host_seek_to_end, host_tell, host_get_eof, host_close);
}

File::File(std::FILE* file, bool autoClose)
{
    if (!file) {
        m_error = kOpenError;
        return;
    }
    install(file, stdio_read, stdio_write, stdio_seek, stdio_seek_to_end, stdio_tell, stdio_get_eof,
            autoClose ? stdio_close : nullptr);
}

File::File(const void* bytes, int size)
{
    auto* v = new ViewFile;
    install(v, view_read, view_write, view_seek, view_seek_to_end, view_tell, view_get_eof, view_close);
    // The window is filled only after install, which empties it. For null bytes or a size below 1
    // all three pointers stay null, and the view acts as an empty stream already at its end.
    v->window = &m_window;
    if (bytes && size > 0) {
        v->begin = static_cast<const std::uint8_t*>(bytes);
        m_window.next = v->begin;
        m_window.end = v->begin + size;
    }
}

File::File(GrowableBuffer)
{
    install(new MemoryFile, memory_read, memory_write, memory_seek, memory_seek_to_end, memory_tell, memory_get_eof,
            memory_close);
}

File::~File()
{
    close();
}

// Resets the window and the error along with the callbacks, so anything a constructor wants to
// keep in either must be set after this call.
void File::install(void* data, ReadFunc read, WriteFunc write, SeekFunc seek, SeekToEndFunc seekToEnd,
                   TellFunc tell, GetEofFunc getEof, CloseFunc close)
{
    m_data = data;
    m_window = ReadWindow();
    m_read = read;
    m_write = write;
    m_seek = seek;
    m_seekToEnd = seekToEnd;
    m_tell = tell;
    m_getEof = getEof;
    m_close = close;
    m_error = kNoError;
}

int File::write(const void* src, int bytes)
{
    return m_write ? m_write(src, bytes, m_data) : 0;
}

int File::seek(int position)
{
    return m_seek ? m_seek(position, m_data) : kSeekError;
}

int File::seek_to_end()
{
    return m_seekToEnd ? m_seekToEnd(m_data) : kSeekError;
}

int File::tell() const
{
    return m_tell ? m_tell(m_data) : 0;
}

bool File::get_eof()
{
    return m_getEof ? m_getEof(m_data) : true;
}

int File::close()
{
    int result = 0;
    if (m_close)
        result = m_close(m_data);
    m_data = nullptr;
    // File::read looks at the window before the callback, so a window left filled would go on
    // serving bytes after the close.
    m_window = ReadWindow();
    m_read = nullptr;
    m_write = nullptr;
    m_seek = nullptr;
    m_seekToEnd = nullptr;
    m_tell = nullptr;
    m_getEof = nullptr;
    // Makes a second close, such as the destructor's after an explicit one, do nothing and answer
    // 0.
    m_close = nullptr;
    return result;
}

int File::printf(const char* format, ...)
{
    char text[kPrintfBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The length is measured on the text because vsnprintf answers the uncut length: for 1500
    // characters it gives 1500, while text holds 999 and the closing zero.
    return write(text, int(std::strlen(text)));
}

void File::copyToMemBuf(MemBuf* out)
{
    std::uint8_t chunk[kCopyChunk];
    while (m_error == kNoError && !get_eof()) {
        int got = read(chunk, kCopyChunk);
        // A stream that never reaches its end must not hold the loop.
        if (got <= 0 || !out->append(chunk, got))
            return;
    }
}

int File::readToBuffer(MemBuf* buffer, int count)
{
    if (!buffer || buffer->isBorrowed())
        return 0;
    if (count == -1)
        count = buffer->size();
    // The callers size the buffer first; a larger count must not write past
    // the block it holds.
    count = std::min(count, buffer->capacity());
    // From here result holds either an end test, 1 at the end and 0 before it, or the answer of a
    // read.
    int result = get_eof();
    if (result)
        return result;
    int offset = 0;
    while (count >= 1) {
        result = read(buffer->data() + offset, count);
        if (m_error != kNoError || result <= 0)
            break;
        // For a count of 10 and reads of 6 and 4, offset goes to 6 and then 10 and count to 4 and
        // then 0. The answer is then the last end test, not 10.
        count -= result;
        offset += result;
        result = get_eof();
        if (result)
            break;
    }
    return result;
}

} // namespace vantle
