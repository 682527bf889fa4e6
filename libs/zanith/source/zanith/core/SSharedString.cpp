#include "zanith/core/SSharedString.h"

#include "Memory/CustomAlloc.h"
#include "brum/ReadWriteMutexLock.h"
#include "zanith/Initialization.h"
#include "zanith/os/Printer.h"

#include <boost/unordered_set.hpp>

#include <cstddef>
#include <cstring>
#include <new>

namespace zanith {
namespace core {

namespace {

using Entry = SSharedString::Entry;

std::uint32_t hashText(const char* text)
{
    std::uint32_t h = 0;
    for (const char* c = text; *c; ++c)
        h ^= (h << 6) + std::uint32_t(std::int32_t(static_cast<signed char>(*c))) + 0x9E3779B9u + (h >> 2);
    return h;
}

struct EntryHash
{
    std::size_t operator()(const Entry* entry) const { return hashText(entry->text); }
    std::size_t operator()(const char* text) const { return hashText(text); }
};

// Entries in the set are compared by identity; lookups by text.
struct EntryEqual
{
    bool operator()(const Entry* a, const Entry* b) const { return a == b; }
    bool operator()(const char* text, const Entry* entry) const { return std::strcmp(text, entry->text) == 0; }
    bool operator()(const Entry* entry, const char* text) const { return std::strcmp(text, entry->text) == 0; }
};

struct Pool
{
    Pool() : set(11) { set.max_load_factor(1.0f); }

    boost::unordered_set<Entry*, EntryHash, EntryEqual> set;
    // Lookups share it; insertions and removals hold it alone, so a lookup never
    // meets an entry that is being freed.
    brum::ReadWriteMutexLock lock;
};

std::atomic<Pool*> s_pool{nullptr};

Entry s_emptyEntry{{1}, {0}};

// Raises the count unless it already reached 0: such an entry is being destroyed by
// its last holder and must not come back to life.
bool grabLive(Entry* entry)
{
    std::uint32_t count = entry->count.load(std::memory_order_relaxed);
    while (count != 0)
        if (entry->count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    return false;
}

Entry* findLive(Pool& pool, const char* text)
{
    auto found = pool.set.find(text, EntryHash(), EntryEqual());
    if (found != pool.set.end() && grabLive(*found))
        return *found;
    return nullptr;
}

Entry* createEntry(const char* text)
{
    const std::size_t length = std::strlen(text);
    std::size_t bytes = offsetof(Entry, text) + length + 1;
    if (bytes < sizeof(Entry))
        bytes = sizeof(Entry);
    void* memory = ZanithAlloc(bytes, 0);
    if (!memory)
        return nullptr;
    Entry* entry = new (memory) Entry;
    entry->count.store(1, std::memory_order_relaxed);
    std::memcpy(entry->text, text, length + 1);
    return entry;
}

void freeEntry(Entry* entry)
{
    entry->~Entry();
    ZanithFree(entry);
}

const std::uint32_t s_poolHookRegistered = registerInitializationHook(&SSharedString::poolHook);

} // namespace

SSharedString SSharedString::acquire(const char* text, bool create)
{
    (void)s_poolHookRegistered;
    if (!text)
        return SSharedString();
    if (*text == 0) {
        s_emptyEntry.count.fetch_add(1, std::memory_order_relaxed);
        return SSharedString(&s_emptyEntry);
    }
    Pool* pool = s_pool.load(std::memory_order_acquire);
    if (!pool) {
        os::Printer::log("SSharedString::acquire: the engine has not started, no shared string pool", text, 3);
        return SSharedString();
    }

    pool->lock.ReadLock();
    Entry* entry = findLive(*pool, text);
    pool->lock.ReadUnlock();
    if (entry || !create)
        return SSharedString(entry);

    pool->lock.WriteLock();
    entry = findLive(*pool, text);
    if (!entry) {
        // A dying entry of the same text leaves the set now; its last holder then
        // finds no node for it and just frees it.
        auto dying = pool->set.find(text, EntryHash(), EntryEqual());
        if (dying != pool->set.end())
            pool->set.erase(dying);
        entry = createEntry(text);
        if (entry)
            pool->set.insert(entry);
    }
    pool->lock.WriteUnlock();
    return SSharedString(entry);
}

void SSharedString::destroyEntry(Entry* entry)
{
    if (!entry || entry == &s_emptyEntry)
        return;
    Pool* pool = s_pool.load(std::memory_order_acquire);
    if (!pool) {
        // Released after the engine ended: nothing to look up.
        freeEntry(entry);
        return;
    }
    pool->lock.WriteLock();
    if (entry->count.load(std::memory_order_acquire) != 0) {
        pool->lock.WriteUnlock();
        return;
    }
    auto found = pool->set.find(entry);
    if (found != pool->set.end())
        pool->set.erase(found);
    pool->lock.WriteUnlock();
    freeEntry(entry);
}

void SSharedString::poolHook(bool start)
{
    if (start) {
        if (!s_pool.load(std::memory_order_acquire))
            s_pool.store(new Pool, std::memory_order_release);
        return;
    }
    // Entries still held stay alive; their holders free them without the pool.
    delete s_pool.exchange(nullptr, std::memory_order_acq_rel);
}

SSharedString& SSharedString::operator=(const SSharedString& other)
{
    if (m_entry != other.m_entry) {
        other.grab();
        release();
        m_entry = other.m_entry;
    }
    return *this;
}

SSharedString& SSharedString::operator=(SSharedString&& other) noexcept
{
    if (this != &other) {
        release();
        m_entry = other.m_entry;
        other.m_entry = nullptr;
    }
    return *this;
}

void SSharedString::release()
{
    Entry* entry = m_entry;
    m_entry = nullptr;
    if (entry && entry->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        destroyEntry(entry);
}

} // namespace core
} // namespace zanith
