#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "webmoor/ExternalAlloc.h"
#include "webmoor/Managed.h"
#include "webmoor/Mutex.h"
#include "webmoor/NonCopyable.h"
#include "webmoor/Result.h"

namespace webmoor {

// A table of live objects addressed by 32-bit ids: type id in bits 0-6, slot in
// bits 7-22, generation (the low 9 bits of the registration counter) in bits
// 23-31. Lookups take the slot straight from the id; freed slots are reused
// last-freed-first. The table never calls into the objects it holds, and its
// mutex is always the innermost lock.
//
// Each Tag has its own process-wide instance, type ids and counter, so that
// another library keeps a separate table with the same algorithm.
template <typename Tag>
class HandleTable : public NonCopyable
{
public:
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;
    static constexpr std::uint32_t kMaxSlots = 0x10000;
    static constexpr std::uint32_t kMaxTypeIds = 128;
    static constexpr Result kErrorNoTypeIdLeft = 0x80000010;

    HandleTable() = default;
    ~HandleTable() override { ExternalAlloc::Free(m_entries); }

    // The process-wide table, made on first use; null only when its allocation failed.
    static HandleTable* GetInstance()
    {
        static HandleTable* instance = ExternalAlloc::New<HandleTable>();
        return instance;
    }

    // Type ids 1 to 128, one per call; false once they are used up.
    static bool NewTypeId(std::uint32_t& typeId)
    {
        std::uint32_t next = s_nextTypeId.load();
        do {
            if (next > kMaxTypeIds)
                return false;
        } while (!s_nextTypeId.compare_exchange_weak(next, next + 1));
        typeId = next;
        return true;
    }

    // NewTypeId as a result code: 0, or 0x80000010 once the type ids are used up.
    static Result RegisterTypeId(std::uint32_t& typeId)
    {
        return NewTypeId(typeId) ? kSuccess : kErrorNoTypeIdLeft;
    }

    static std::uint32_t NextCounter() { return ++s_nextCounter; }

    bool Register(std::uint32_t typeId, std::uint32_t counter, void* object, std::uint32_t& id)
    {
        LockScope lock(m_mutex);
        const std::uint32_t h = m_freeHead;
        if (h != kNoSlot && h < m_count) {
            Entry& entry = m_entries[h];
            if (entry.free) {
                id = MakeId(typeId, h, counter);
                m_freeHead = entry.nextFree;
                entry = Entry{id, false, object, kNoSlot};
                return true;
            }
            m_freeHead = kNoSlot;
        }
        if (m_count >= kMaxSlots)
            return false;
        if (m_count == m_capacity) {
            const std::uint32_t capacity = m_capacity ? m_capacity * 2 : 16;
            void* grown = ExternalAlloc::Realloc(m_entries, sizeof(Entry) * capacity);
            if (!grown)
                return false;
            m_entries = static_cast<Entry*>(grown);
            m_capacity = capacity;
        }
        id = MakeId(typeId, m_count, counter);
        m_freeHead = kNoSlot;
        m_entries[m_count++] = Entry{id, false, object, kNoSlot};
        return true;
    }

    bool Unregister(std::uint32_t id)
    {
        LockScope lock(m_mutex);
        const std::uint32_t slot = SlotOf(id);
        if (slot >= m_count || m_entries[slot].free || m_entries[slot].id != id)
            return false;
        m_entries[slot] = Entry{0, true, nullptr, m_freeHead};
        m_freeHead = slot;
        return true;
    }

    bool GetObject(std::uint32_t id, void*& object)
    {
        LockScope lock(m_mutex);
        const std::uint32_t slot = SlotOf(id);
        if (slot >= m_count || m_entries[slot].free || m_entries[slot].id != id)
            return false;
        object = m_entries[slot].object;
        return true;
    }

    static std::uint32_t SlotOf(std::uint32_t id) { return (id >> 7) & 0xFFFF; }
    static std::uint32_t MakeId(std::uint32_t typeId, std::uint32_t slot, std::uint32_t counter)
    {
        return (typeId & 127) + ((slot & 0xFFFF) << 7) + (counter << 23);
    }

private:
    // A slot: the id and object while in use; the next free slot while free.
    struct Entry
    {
        std::uint32_t id;
        bool free;
        void* object;
        std::uint32_t nextFree;
    };

    Entry* m_entries = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    Mutex m_mutex;
    std::uint32_t m_freeHead = kNoSlot;

    static std::atomic<std::uint32_t> s_nextTypeId;
    static std::atomic<std::uint32_t> s_nextCounter;
};

template <typename Tag>
std::atomic<std::uint32_t> HandleTable<Tag>::s_nextTypeId{1};
template <typename Tag>
std::atomic<std::uint32_t> HandleTable<Tag>::s_nextCounter{0};

struct WebmoorHandles;
using HandleManager = HandleTable<WebmoorHandles>;

// A handle holding one reference to a T (a Managed) in a handle table; it carries
// only the id and resolves it on every use.
template <typename T, typename Table = HandleManager>
class HandleBase
{
public:
    HandleBase() = default;
    explicit HandleBase(std::uint32_t id) : m_id(id) { AddRefResolved(); }
    HandleBase(const HandleBase& other) : m_id(other.m_id) { AddRefResolved(); }
    HandleBase& operator=(const HandleBase& other)
    {
        if (this != &other) {
            Release();
            m_id = other.m_id;
            AddRefResolved();
        }
        return *this;
    }
    ~HandleBase() { Release(); }

    // Drops the reference and empties the handle; 0x80000001 when the id did not
    // resolve (the handle is emptied all the same).
    Result Release()
    {
        Managed* object = ResolveManaged();
        m_id = 0;
        if (!object)
            return kErrorInvalidHandle;
        object->Release();
        return kSuccess;
    }

    bool IsValid() const { return ResolveManaged() != nullptr; }
    std::uint32_t GetId() const { return m_id; }

protected:
    // The live object the id names, or null. Needs T complete, so handle classes
    // call it from their own source files.
    T* Resolve() const { return dynamic_cast<T*>(ResolveManaged()); }

    // Takes an id without adding a reference: for a handle that has just
    // registered its object and counts the reference itself.
    void AdoptId(std::uint32_t id) { m_id = id; }

    // The reference-counted object the id names; registered objects are Managed.
    Managed* ResolveManaged() const
    {
        Table* table = Table::GetInstance();
        void* object = nullptr;
        if (!m_id || !table || !table->GetObject(m_id, object))
            return nullptr;
        return static_cast<Managed*>(object);
    }

private:
    void AddRefResolved()
    {
        if (Managed* object = ResolveManaged())
            object->AddRef();
    }

    std::uint32_t m_id = 0;
};

} // namespace webmoor
