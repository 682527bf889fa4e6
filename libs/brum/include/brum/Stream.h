#pragma once

#include <atomic>
#include <cstdint>

#include "brum/NonCopyable.h"
#include "brum/ios.h"

namespace brum {

// The abstract byte stream that every file access of the program ends in. Other
// subsystems implement it too (archive-backed streams), so the defaults below are
// part of the contract: reads and writes of a bare stream do nothing.
class Stream : private NonCopyable, public ios
{
public:
    // Called once per asynchronous read, on the read thread, with the number of
    // bytes read or -1.
    using ASyncCallback = void (*)(std::int32_t result, Stream& stream, void* userData);

    // Error codes of GetError.
    static constexpr std::uint32_t ERROR_NONE = 0;
    static constexpr std::uint32_t ERROR_CRC = 1;
    static constexpr std::uint32_t ERROR_BUSY = 11;

    Stream() = default;
    virtual ~Stream() = default;

    virtual void Close() = 0;
    virtual std::int32_t Read(void* buffer, std::uint32_t size);
    virtual std::int32_t ReadWithOffset(void* buffer, std::uint32_t size, std::uint32_t offset);
    virtual std::int32_t Write(const void* buffer, std::uint32_t size);
    virtual bool ReadASync(void* buffer, std::uint32_t size, std::uint32_t offset, ASyncCallback callback,
                           void* userData);
    virtual bool HasCapability1() const { return true; }
    virtual bool HasCapability2() const { return true; }
    virtual bool HasCapability3() const { return true; }
    virtual bool IsWritable() const = 0;
    virtual bool IsReadable() const = 0;
    virtual bool IsOpen() const { return mIsOpen; }

    std::uint32_t GetError() const { return mError; }
    bool IsBusy() const { return mIsBusy.load(); }
    // Waits (polling every millisecond) until the busy flag clears, then answers
    // the result that the owner of the busy operation left.
    std::int32_t WaitResult();

protected:
    std::uint32_t mError = 0;
    bool mIsOpen = false;
    std::atomic<bool> mIsBusy{false};
    std::int32_t mASyncResult = 0;
};

// A stream with a size and a position: adds seeking, telling and peeking, and a
// tracker that follows the size and position the stream itself has seen.
class IOStream : public Stream
{
public:
    virtual std::uint32_t GetSize() const = 0;
    virtual bool IsGood() const = 0;
    virtual bool Seek(std::int32_t offset, std::int32_t origin);
    virtual std::int32_t Tell() const = 0;
    virtual std::int32_t Peek(void* buffer, std::uint32_t size);

    bool IsEOF() const { return Tell() >= static_cast<std::int32_t>(GetSize()); }

protected:
    // Origins of Seek: 0 start, 1 current, 2 end.
    struct Tracker
    {
        std::uint32_t mSize = 0;
        std::uint32_t mPos = 0;

        void Reset() { mSize = mPos = 0; }
        std::uint32_t Advance(std::uint32_t n)
        {
            if (n != 0)
                mPos += n;
            return mPos;
        }
        // Advances and lets the size follow the position upward (writes).
        void AdvanceGrow(std::uint32_t n)
        {
            mPos += n;
            if (mPos > mSize)
                mSize = mPos;
        }
        void Seek(std::int32_t offset, std::int32_t origin)
        {
            if (origin == 0)
                mPos = 0;
            else if (origin == 2)
                mPos = mSize;
            mPos += static_cast<std::uint32_t>(offset);
        }
    };

    Tracker mTracker;
};

} // namespace brum
