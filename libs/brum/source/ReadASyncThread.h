#pragma once

#include <cstdint>

#include "brum/FileStreamImpl.h"
#include "brum/Thread.h"

namespace brum {

// One queued asynchronous read; freed by the read thread after its callback
// (or by a cancel).
struct FileStreamImplCallback
{
    FileStreamImpl* mStream;
    FileStreamImpl* mOwner; // the stream whose pending reads count this request
    Stream::ASyncCallback mCallback;
    void* mBuffer;
    std::uint32_t mOffset;
    std::uint32_t mSize;
    void* mUserData;
};

// The framework's one asynchronous file reader: serves the queue in order, in
// chunks of at most 16384 bytes (the framework's own file streams, in pieces of
// at most 4 MiB), and calls each request's callback on this
// thread. Started by the first request; at process exit it finishes the queue
// and ends, so that its destruction does not wait forever.
class ReadASyncThread : public Thread4k
{
public:
    static constexpr std::uint32_t kChunkSize = 16384;
    static constexpr std::uint32_t kFileChunkSize = 4u << 20;

    ~ReadASyncThread() override;
    void Run() override;

    static void Queue(FileStreamImpl& stream, void* buffer, std::uint32_t size, std::uint32_t offset,
                      Stream::ASyncCallback callback, void* userData);
    // True once no request of stream is queued or served; false when timeoutMs
    // (not negative) passed first.
    static bool WaitFor(const FileStreamImpl& stream, std::int32_t timeoutMs);
    static bool Cancel(Stream::ASyncCallback callback, void* userData);

private:
    // Lets the thread finish the queue and end, and waits for it.
    static void Stop();
    static void Serve(FileStreamImplCallback& request);
    static std::uint32_t ChunkSizeFor(const FileStreamImpl& stream);
};

extern ReadASyncThread gReadASyncThread;

} // namespace brum
