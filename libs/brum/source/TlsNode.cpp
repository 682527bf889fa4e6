#include "brum/TlsNode.h"

#include "brum/Thread.h"

#include <cstdio>
#include <cstring>

namespace brum {

namespace {

// Guards the node list and the creation and deletion of keys. A plain platform
// mutex with a static initialiser, so that nodes can register during static
// initialisation in any order.
pthread_mutex_t gNodeMutex = PTHREAD_MUTEX_INITIALIZER;
TlsNode* gListHead = nullptr;

class NodeListGuard
{
public:
    NodeListGuard() { pthread_mutex_lock(&gNodeMutex); }
    ~NodeListGuard() { pthread_mutex_unlock(&gNodeMutex); }
    NodeListGuard(const NodeListGuard&) = delete;
    NodeListGuard& operator=(const NodeListGuard&) = delete;
};

void FreeCopy(void* copy)
{
    delete[] static_cast<char*>(copy);
}

} // namespace

TlsNode::TlsNode(const void* defaultValue, std::uint32_t size)
    : TlsNode(defaultValue, size, &FreeCopy)
{
}

TlsNode::TlsNode(const void* defaultValue, std::uint32_t size, Destructor onThreadExit)
    : m_next(nullptr), m_defaultValue(defaultValue), m_size(size), m_onThreadExit(onThreadExit),
      m_hasKey(false), m_key()
{
    NodeListGuard guard;
    m_next = gListHead;
    gListHead = this;
}

TlsNode::~TlsNode()
{
    NodeListGuard guard;
    for (TlsNode** link = &gListHead; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    if (m_hasKey.load())
        pthread_key_delete(m_key);
}

TlsNode* TlsNode::GetListHead()
{
    NodeListGuard guard;
    return gListHead;
}

bool TlsNode::EnsureKeyLocked()
{
    if (m_hasKey.load(std::memory_order_relaxed))
        return true;
    // The destructor releases the copy of a thread that ends without the
    // registry's end of thread (a platform thread the framework adopted).
    if (pthread_key_create(&m_key, m_onThreadExit) != 0) {
        std::fprintf(stderr, "TlsNode: no platform key left for a thread-local variable\n");
        return false;
    }
    m_hasKey.store(true, std::memory_order_release);
    return true;
}

bool TlsNode::EnsureKey()
{
    if (m_hasKey.load(std::memory_order_acquire))
        return true;
    NodeListGuard guard;
    return EnsureKeyLocked();
}

void* TlsNode::Peek()
{
    return EnsureKey() ? pthread_getspecific(m_key) : nullptr;
}

void* TlsNode::Get()
{
    if (void* copy = Peek())
        return copy;
    // A thread without copies is adopted first, which creates them.
    Thread::GetCurrentThread();
    if (void* copy = Peek())
        return copy;
    // No registry to adopt the thread, or a variable registered after this
    // thread's start: give the thread its copies directly.
    CreateCopies();
    return Peek();
}

void TlsNode::CreateCopies()
{
    NodeListGuard guard;
    for (TlsNode* node = gListHead; node; node = node->m_next) {
        if (!node->EnsureKeyLocked() || pthread_getspecific(node->m_key))
            continue;
        char* copy = new char[node->m_size];
        if (node->m_defaultValue)
            std::memcpy(copy, node->m_defaultValue, node->m_size);
        else
            std::memset(copy, 0, node->m_size);
        pthread_setspecific(node->m_key, copy);
    }
}

void TlsNode::FreeCopies()
{
    NodeListGuard guard;
    for (TlsNode* node = gListHead; node; node = node->m_next) {
        if (!node->m_hasKey.load())
            continue;
        if (void* copy = pthread_getspecific(node->m_key)) {
            pthread_setspecific(node->m_key, nullptr);
            FreeCopy(copy);
        }
    }
}

void TlsNode::CreateKeys()
{
    NodeListGuard guard;
    for (TlsNode* node = gListHead; node; node = node->m_next)
        node->EnsureKeyLocked();
}

} // namespace brum
