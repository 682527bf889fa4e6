#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/io/copyBytes.h"

#include <cstdint>
#include <cstdio>

namespace vantle {

class MemBuf;

// The one stream record through which the player reads every byte it loads:
// an opaque state pointer and seven callbacks. Each kind of stream (a host
// file, a stdio FILE, memory, the buffered and the inflating readers) is a
// different set of callbacks over its own state; a File is never subclassed.
//
// Callbacks of the host, stdio and memory forms answer 0 for success, 4 when
// a seek fails and 5 when a close fails; the buffered and inflating readers'
// seeks answer the new position. Calls on a closed File do nothing: reads and
// writes give 0, seeks 4, tell 0 and get_eof true.
class File : public HeapAllocated
{
public:
    using ReadFunc = int (*)(void* dst, int bytes, void* data);
    using WriteFunc = int (*)(const void* src, int bytes, void* data);
    using SeekFunc = int (*)(int position, void* data);
    using SeekToEndFunc = int (*)(void* data);
    using TellFunc = int (*)(const void* data);
    using GetEofFunc = bool (*)(void* data);
    using CloseFunc = int (*)(void* data);

    // Error codes of error().
    static constexpr int kNoError = 0;
    static constexpr int kOpenError = 1;
    // Results of the host, stdio and memory callbacks.
    static constexpr int kSeekError = 4;
    static constexpr int kCloseError = 5;

    // A File over state data with the given callbacks; close may be null.
    File(void* data, ReadFunc read, WriteFunc write, SeekFunc seek, SeekToEndFunc seekToEnd, TellFunc tell,
         GetEofFunc getEof, CloseFunc close);
    // Opens name through the host interface's file opener. error() is 1 when
    // there is no host, the host cannot open the name, or its stream is not
    // open. Host streams only read, so mode changes nothing; the player
    // passes "rb".
    File(const char* name, const char* mode);
    // A stdio FILE; it is closed with the File only when autoClose is set.
    File(std::FILE* file, bool autoClose);
    // A read-only view of size bytes that stay the caller's.
    File(const void* bytes, int size);
    // A new, empty, growable memory buffer.
    struct GrowableBuffer
    {
    };
    explicit File(GrowableBuffer);
    ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Bytes that a stream's state holds ready, [next, end). A read that fits
    // is served inline from here, without the read callback; the state sees
    // the bytes taken by next having moved. The bit stream reads one or two
    // bytes at a time, where the call would cost more than the copy.
    struct ReadWindow
    {
        const std::uint8_t* next = nullptr;
        const std::uint8_t* end = nullptr;
    };
    // The window, empty until the state fills it. A state that has one
    // keeps this pointer; close empties it after the close callback. A
    // reader may also take bytes from it in place, by moving next.
    ReadWindow* readWindow() { return &m_window; }

    // Inline: the bit stream reads a byte at a time through here.
    int read(void* dst, int bytes)
    {
        if (bytes > 0 && bytes <= m_window.end - m_window.next) {
            copyBytes(dst, m_window.next, bytes);
            m_window.next += bytes;
            return bytes;
        }
        return m_read ? m_read(dst, bytes, m_data) : 0;
    }
    int write(const void* src, int bytes);
    int seek(int position);
    int seek_to_end();
    int tell() const;
    bool get_eof();
    // Releases the state through the close callback, then forgets the state
    // and every callback. Answers the callback's result (0 without one).
    int close();

    int error() const { return m_error; }
    bool isOpen() const { return m_read != nullptr; }
    void* getData() const { return m_data; }

    // Formats into 1000 characters at most (longer output is cut) and writes
    // the text through write.
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends the rest of the stream to out, 4096 bytes at a time, until
    // get_eof, a read that delivers nothing, or error() is set.
    void copyToMemBuf(MemBuf* out);
    // Reads up to count bytes into the start of buffer's data (count -1: the
    // buffer's size; never more than its block holds), repeating short reads until
    // the count is reached, get_eof answers true, a read delivers nothing or
    // error() is set. A stream already at its end writes nothing. Bytes past
    // what was read keep their contents. Answers the last end-test answer or
    // read count; callers judge by the bytes, not by the answer.
    int readToBuffer(MemBuf* buffer, int count);

private:
    void install(void* data, ReadFunc read, WriteFunc write, SeekFunc seek, SeekToEndFunc seekToEnd, TellFunc tell,
                 GetEofFunc getEof, CloseFunc close);

    void* m_data = nullptr;
    ReadWindow m_window;
    ReadFunc m_read = nullptr;
    WriteFunc m_write = nullptr;
    SeekFunc m_seek = nullptr;
    SeekToEndFunc m_seekToEnd = nullptr;
    TellFunc m_tell = nullptr;
    GetEofFunc m_getEof = nullptr;
    CloseFunc m_close = nullptr;
    std::int32_t m_error = kNoError;
};

} // namespace vantle
