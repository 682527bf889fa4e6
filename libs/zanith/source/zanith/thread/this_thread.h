#pragma once

#include "brum/TlsNode.h"

#include <cstdint>

namespace zanith {

namespace core {
struct SProcessBufferHeap;
}

namespace thread {
namespace this_thread {

// The engine's per-thread record: the thread's process buffer heap (its engine
// context), null until created.
struct SThreadRecord
{
    core::SProcessBufferHeap* context;
    std::uint32_t unused[2];
};

extern const SThreadRecord Tls_sDefaultValue;
extern brum::TlsNode Tls;

// Framework thread start and end callbacks: create the calling thread's context
// (without heap memory until someone sizes it) and destroy it, reporting blocks
// still in use.
void init(void* userData);
void uninit(void* userData);

// The calling thread's context, or null when it has none.
core::SProcessBufferHeap* getContext();

} // namespace this_thread
} // namespace thread
} // namespace zanith
