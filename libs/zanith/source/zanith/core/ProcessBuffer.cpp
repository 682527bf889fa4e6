#include "zanith/core/ProcessBuffer.h"

#include "Memory/CustomAlloc.h"
#include "zanith/Initialization.h"
#include "zanith/core/SProcessBufferHeap.h"
#include "zanith/os/Printer.h"
#include "zanith/thread/this_thread.h"

namespace zanith {
namespace core {

namespace {

constexpr std::uint32_t MainThreadHeapSize = 137216;

// A thread without an engine context (a platform thread the framework did not
// start, or one that started before the engine) gets a heap of its own that lives
// as long as the thread, without memory until it sizes it.
SProcessBufferHeap& noHeap()
{
    thread_local SProcessBufferHeap empty(0);
    return empty;
}

SProcessBufferHeap& heap()
{
    SProcessBufferHeap* context = thread::this_thread::getContext();
    return context ? *context : noHeap();
}

} // namespace

const std::uint32_t processBufferHeapInitDummy = registerInitializationHook([](bool start) { processBufferHeapInit(start); });

void* allocProcessBuffer(std::uint32_t size)
{
    return heap().allocate(size);
}

void releaseProcessBuffer(void* pointer)
{
    heap().release(pointer);
}

void setProcessBufferFallback(bool fallback)
{
    heap().fallback = fallback;
}

bool getProcessBufferFallback()
{
    return heap().fallback;
}

int resizeProcessBufferHeap(std::uint32_t size)
{
    return heap().resize(size, false);
}

std::uint32_t getProcessBufferHeapSize()
{
    return heap().getSize();
}

std::uint32_t getProcessBufferFreeSize()
{
    return heap().getFreeSize();
}

std::uint32_t reportProcessBufferBlocks(ILogger* logger, std::int32_t level)
{
    return heap().reportBlocks(logger, level);
}

int processBufferHeapInit(bool start)
{
    if (start)
        return resizeProcessBufferHeap(MainThreadHeapSize);
    // A thread whose heap went with its thread-local objects has none to free.
    SProcessBufferHeap* context = thread::this_thread::getContext();
    if (!context)
        return 0;
    const int result = context->resize(0, false);
    if (result != 1)
        return result;
    os::Printer::log("Freeing process buffer heap would fail due to the following allocated blocks:", 3);
    context->reportBlocks(os::Printer::Logger, 3);
    os::Printer::log("Freeing anyways (at Zanith exit)", 3);
    return context->resize(0, true);
}

} // namespace core
} // namespace zanith
