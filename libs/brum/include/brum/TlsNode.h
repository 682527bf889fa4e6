#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace brum {

// One thread-local variable: every thread that uses the framework gets its own
// copy of size bytes, initialised from the default value. Nodes are usually
// static objects; each pushes itself on the front of one global list.
//
// Reading a variable from a thread that has no copies yet (a platform thread the
// framework did not start) adopts that thread first, which creates its copies.
// Copies are released when the thread ends: by the thread registry for the
// framework's threads, and on exit for adopted ones.
class TlsNode
{
public:
    TlsNode(const void* defaultValue, std::uint32_t size);
    ~TlsNode();

    TlsNode(const TlsNode&) = delete;
    TlsNode& operator=(const TlsNode&) = delete;

    // The calling thread's copy.
    void* Get();

    static TlsNode* GetListHead();
    TlsNode* GetNext() const { return m_next; }

    // Per-thread copies of every node for the calling thread: created where
    // missing, or released.
    static void CreateCopies();
    static void FreeCopies();
    // Platform keys of every node, created where missing. A variable registered
    // later gets its key when first used; each key lives as long as its node.
    static void CreateKeys();

private:
    friend class Thread;
    using Destructor = void (*)(void*);
    TlsNode(const void* defaultValue, std::uint32_t size, Destructor onThreadExit);

    // The calling thread's copy, or null; never adopts or allocates.
    void* Peek();
    bool EnsureKey();
    bool EnsureKeyLocked();

    TlsNode* m_next;
    const void* m_defaultValue;
    std::uint32_t m_size;
    Destructor m_onThreadExit;
    std::atomic<bool> m_hasKey;
    pthread_key_t m_key;
};

} // namespace brum
