#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "brum/Stream.h"

namespace brum {

// A stream over an operating-system file. The name is resolved through the
// file-name resolver (location, named folders, the file index's remap table),
// the alternate data folders are tried before the resolved path itself, and a
// file that has a checksum entry is verified when opened with CRC_CHECKED.
// Reads never pass the size this stream knows.
class FileStreamImpl : public IOStream
{
public:
    class Impl;

    FileStreamImpl();
    FileStreamImpl(const char* path, std::uint32_t flags);
    ~FileStreamImpl() override;

    // Opening an open stream closes it first. Fails with error 11 while busy,
    // error 1 when the content does not match its checksum entry, error 0 when
    // the file does not open.
    bool Open(const char* path, std::uint32_t flags);

    // Waits for this stream's asynchronous reads, then closes the file.
    void Close() override;
    std::int32_t Read(void* buffer, std::uint32_t size) override;
    // A positioned read: moves neither the file position nor the tracker, so the
    // read thread can serve asynchronous reads while the owner reads in sequence.
    std::int32_t ReadWithOffset(void* buffer, std::uint32_t size, std::uint32_t offset) override;
    std::int32_t Write(const void* buffer, std::uint32_t size) override;
    bool ReadASync(void* buffer, std::uint32_t size, std::uint32_t offset, ASyncCallback callback,
                   void* userData) override;
    bool IsWritable() const override { return (mFlags & WRITE) != 0; }
    bool IsReadable() const override { return (mFlags & READ) != 0; }

    std::uint32_t GetSize() const override { return mTracker.mSize; }
    bool IsGood() const override { return true; }
    bool Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() const override;
    std::int32_t Peek(void* buffer, std::uint32_t size) override;

    // True when no asynchronous read of this stream is queued or running; false
    // when timeoutMs passed first (a negative time-out waits without limit).
    bool WaitForASyncReads(std::int32_t timeoutMs);

    // The resolved path and its location bits.
    const char* GetPath(std::uint32_t& location) const;
    // Copies the resolved path, cut to size bytes with its terminator; answers
    // the location bits.
    std::uint32_t CopyPath(char* buffer, std::uint32_t size) const;
    std::uint32_t GetFlags() const { return mFlags; }

private:
    friend class ReadASyncThread;

    bool CheckCrcAtOpen(const char* callerPath);

    std::string mPath;
    std::uint32_t mFlags = 0;
    std::atomic<std::int32_t> mPendingASyncReads{0};
    Impl* mImpl;
};

} // namespace brum
