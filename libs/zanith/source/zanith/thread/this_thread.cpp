#include "zanith/thread/this_thread.h"

#include "zanith/core/SProcessBufferHeap.h"
#include "zanith/os/Printer.h"

namespace zanith {
namespace thread {
namespace this_thread {

const SThreadRecord Tls_sDefaultValue = {nullptr, {0, 0}};
brum::TlsNode Tls(&Tls_sDefaultValue, sizeof(SThreadRecord));

namespace {

SThreadRecord* record()
{
    return static_cast<SThreadRecord*>(Tls.Get());
}

void destroyContext(core::SProcessBufferHeap* heap)
{
    if (heap->resize(0, false) == 1) {
        os::Printer::log("Destroying process buffer heap with allocated blocks:", 3);
        heap->reportBlocks(os::Printer::Logger, 3);
    }
    delete heap; // frees the memory all the same
}

// Platform threads that the framework adopted get no end callbacks; their context
// is destroyed when the thread exits instead.
struct ExitGuard
{
    core::SProcessBufferHeap* heap = nullptr;
    ~ExitGuard()
    {
        if (!heap)
            return;
        // The record outlives this guard on the main thread (static objects are
        // destroyed after its thread-local ones, and may still end the engine):
        // it must not keep pointing at the freed heap.
        SThreadRecord* r = record();
        if (r && r->context == heap)
            r->context = nullptr;
        destroyContext(heap);
    }
};

thread_local ExitGuard t_exitGuard;

} // namespace

void init(void*)
{
    SThreadRecord* r = record();
    if (!r || r->context)
        return;
    // The heap belongs to the thread, its record to the thread registry: a
    // record made again for the same thread (a registry that came and went)
    // takes the heap the thread still has rather than a second one.
    if (!t_exitGuard.heap)
        t_exitGuard.heap = new core::SProcessBufferHeap(0);
    r->context = t_exitGuard.heap;
}

void uninit(void*)
{
    SThreadRecord* r = record();
    if (!r || !r->context)
        return;
    core::SProcessBufferHeap* heap = r->context;
    r->context = nullptr;
    t_exitGuard.heap = nullptr;
    destroyContext(heap);
}

core::SProcessBufferHeap* getContext()
{
    SThreadRecord* r = record();
    return r ? r->context : nullptr;
}

} // namespace this_thread
} // namespace thread
} // namespace zanith
