#include "brum/Stream.h"

#include "brum/Thread.h"

namespace brum {

std::int32_t Stream::Read(void*, std::uint32_t)
{
    return 0;
}

std::int32_t Stream::ReadWithOffset(void*, std::uint32_t, std::uint32_t)
{
    return 0;
}

std::int32_t Stream::Write(const void*, std::uint32_t)
{
    return 0;
}

bool Stream::ReadASync(void*, std::uint32_t, std::uint32_t, ASyncCallback, void*)
{
    return false;
}

std::int32_t Stream::WaitResult()
{
    while (mIsBusy.load())
        Thread::Sleep(1);
    return mASyncResult;
}

bool IOStream::Seek(std::int32_t, std::int32_t)
{
    return false;
}

std::int32_t IOStream::Peek(void*, std::uint32_t)
{
    return 0;
}

} // namespace brum
