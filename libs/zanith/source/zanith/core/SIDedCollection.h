#pragma once

// The indexed collection that holds every named engine resource (textures,
// lookup tables, shaders, shader codes, material renderers, global material
// parameters): unique names, dense 16-bit ids reused lowest first, 0xFFFF for
// none, and a static Invalid value that lookups return when nothing is found.

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace zanith {
namespace core {
namespace detail {

namespace sidedcollection {

// Properties of the instances that keep nothing beside their values.
struct SEmptyProperties
{
};

// For counted values: an entry is in use while anyone besides the collection
// holds its object.
struct SValueTraits
{
    template <class T, class P>
    static bool isInUse(const boost::intrusive_ptr<T>& value, const P&)
    {
        return value && value->getReferenceCount() != 1;
    }
};

// The name hash: boost::hash_range's combining step over the characters taken
// as signed bytes, computed in 32 bits. Boost combines in size_t, whose extra
// bits on a 64-bit build would change the hashes and so the iteration order
// in which owners write their entries.
inline std::uint32_t hashName(const char* name)
{
    std::uint32_t h = 0;
    for (const char* c = name; c && *c; ++c) {
        const std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
        h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
    }
    return h;
}

} // namespace sidedcollection

// Lookups by id and by name take the collection's lock shared; insertion,
// removal, renaming and reads of an entry's properties take it exclusively, so
// a texture loader looking up on a worker thread never reads a bucket array or
// id table that another thread's insert is replacing. Iteration takes no lock:
// owners iterate on the thread that inserts and removes.
template <class T, class TId, class P, class Traits>
class SIDedCollection
{
public:
    static constexpr TId InvalidId = static_cast<TId>(~TId(0));

    struct SEntry
    {
        SEntry* next = nullptr;
        std::uint32_t hash = 0;
        P properties{};
        T value;
        const char* name = nullptr;
        bool ownsName = false;
        bool linked = false; // in the name index
        TId id = InvalidId;
    };

    class const_iterator
    {
    public:
        const_iterator() = default;
        const_iterator(const SIDedCollection* owner, std::size_t bucket, const SEntry* entry)
            : m_owner(owner), m_bucket(bucket), m_entry(entry)
        {
            settle();
        }
        const SEntry& operator*() const { return *m_entry; }
        const SEntry* operator->() const { return m_entry; }
        const T& value() const { return m_entry->value; }
        const char* name() const { return m_entry->name; }
        TId id() const { return m_entry->id; }
        const_iterator& operator++()
        {
            m_entry = m_entry->next;
            settle();
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_entry == o.m_entry; }
        bool operator!=(const const_iterator& o) const { return m_entry != o.m_entry; }

    private:
        void settle()
        {
            while (!m_entry && m_owner && m_bucket + 1 < m_owner->m_buckets.size())
                m_entry = m_owner->m_buckets[++m_bucket];
        }
        const SIDedCollection* m_owner = nullptr;
        std::size_t m_bucket = 0;
        const SEntry* m_entry = nullptr;
    };

    static const T Invalid;

    explicit SIDedCollection(std::uint32_t bucketCount = 32)
    {
        std::uint32_t count = 1;
        while (count < bucketCount)
            count <<= 1;
        m_buckets.assign(count, nullptr);
    }

    virtual ~SIDedCollection()
    {
        for (SEntry* entry : m_ids)
            destroy(entry);
    }

    SIDedCollection(const SIDedCollection&) = delete;
    SIDedCollection& operator=(const SIDedCollection&) = delete;

    // Adds value under name and returns its id. A name already present gives the
    // value a new id that is not entered in the name index (getId keeps finding
    // the first). 0xFFFF, with nothing changed, when every id is taken.
    TId insert(const char* name, const T& value, bool ownsName)
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        const TId id = m_nextId;
        if (id == InvalidId) {
            if (ownsName)
                delete[] name;
            return InvalidId;
        }
        if (m_buckets.size() <= m_count)
            rehash(m_buckets.size() * 2);
        SEntry* entry = new SEntry;
        entry->value = value;
        entry->name = name;
        entry->ownsName = ownsName;
        entry->id = id;
        entry->hash = sidedcollection::hashName(name);
        if (!findLinked(name, entry->hash))
            link(entry);
        if (id < m_ids.size())
            m_ids[id] = entry;
        else
            m_ids.push_back(entry);
        do {
            m_nextId = static_cast<TId>(m_nextId + 1);
        } while (m_nextId < m_ids.size() && m_ids[m_nextId]);
        return id;
    }

    // Removes the entry of id; without force, refuses one whose value is still
    // in use elsewhere (as the value traits tell).
    bool remove(TId id, bool force)
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        if (id >= m_ids.size() || !m_ids[id])
            return false;
        SEntry* entry = m_ids[id];
        if (!force && Traits::isInUse(entry->value, entry->properties))
            return false;
        onRemove(entry->value, entry->properties);
        if (entry->linked)
            unlink(entry);
        m_ids[id] = nullptr;
        destroy(entry);
        if (m_nextId > id)
            m_nextId = id;
        while (!m_ids.empty() && !m_ids.back())
            m_ids.pop_back();
        return true;
    }
    bool erase(TId id, bool force) { return remove(id, force); }

    // Tries remove on every named entry; the walk steps past an entry before
    // removing it. Returns how many went.
    TId removeAll(bool force)
    {
        TId removed = 0;
        for (const_iterator it = begin(); it != end();) {
            const TId id = it.id();
            ++it;
            if (remove(id, force))
                ++removed;
        }
        return removed;
    }
    TId eraseAll(bool force) { return removeAll(force); }

    // False when id holds nothing or the name index already has newName (the
    // entry's own current name included).
    bool rename(TId id, const char* newName, bool ownsName)
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        if (id >= m_ids.size() || !m_ids[id])
            return false;
        const std::uint32_t hash = sidedcollection::hashName(newName);
        if (findLinked(newName, hash))
            return false;
        SEntry* entry = m_ids[id];
        if (entry->linked)
            unlink(entry);
        if (entry->ownsName)
            delete[] entry->name;
        entry->name = newName;
        entry->ownsName = ownsName;
        entry->hash = hash;
        link(entry);
        return true;
    }

    TId getId(const char* name) const
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        if (m_count == 0)
            return InvalidId;
        const SEntry* entry = findLinked(name, sidedcollection::hashName(name));
        return entry ? entry->id : InvalidId;
    }

    const T& get(TId id) const
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        return id < m_ids.size() && m_ids[id] ? m_ids[id]->value : Invalid;
    }
    // The value of id, or Invalid, by address.
    const T* getPointer(TId id) const { return &get(id); }

    // The entry's name; null when id holds nothing.
    const char* getName(TId id) const
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        return id < m_ids.size() && m_ids[id] ? m_ids[id]->name : nullptr;
    }

    // The properties of id. An id that holds nothing gives a scratch record
    // that belongs to no entry, so a stale id cannot read past the table.
    P& getProperties(TId id)
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        if (id < m_ids.size() && m_ids[id])
            return m_ids[id]->properties;
        m_noProperties = P{};
        return m_noProperties;
    }
    bool hasEntry(TId id) const
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        return id < m_ids.size() && m_ids[id];
    }

    // Entries in the name index.
    TId getSize() const
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        return static_cast<TId>(m_count);
    }
    TId size() const { return getSize(); }
    // The id the next insert hands out; 0xFFFF when every id is taken.
    TId getNextId() const
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        return m_nextId;
    }
    // The highest id in use; 0xFFFF when the table is empty.
    TId getLastId() const
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        return m_ids.empty() ? InvalidId : static_cast<TId>(m_ids.size() - 1);
    }
    std::uint32_t getBucketCount() const { return static_cast<std::uint32_t>(m_buckets.size()); }

    // Bucket order: buckets first to last, each from head to tail.
    const_iterator begin() const { return const_iterator(this, 0, m_buckets.empty() ? nullptr : m_buckets[0]); }
    const_iterator end() const { return const_iterator(); }

protected:
    // Runs under the lock just before an entry leaves the collection.
    virtual void onRemove(T& value, P& properties) {}

    // Direct access for owners on their own thread.
    SEntry* entryOf(TId id) const { return id < m_ids.size() ? m_ids[id] : nullptr; }

    mutable std::shared_mutex m_lock;

private:
    const SEntry* findLinked(const char* name, std::uint32_t hash) const
    {
        const char* wanted = name ? name : "";
        for (const SEntry* e = m_buckets[hash & (m_buckets.size() - 1)]; e; e = e->next) {
            if (e->hash == hash && std::strcmp(e->name ? e->name : "", wanted) == 0)
                return e;
        }
        return nullptr;
    }

    void link(SEntry* entry)
    {
        SEntry*& head = m_buckets[entry->hash & (m_buckets.size() - 1)];
        entry->next = head;
        head = entry;
        entry->linked = true;
        ++m_count;
    }

    void unlink(SEntry* entry)
    {
        for (SEntry** at = &m_buckets[entry->hash & (m_buckets.size() - 1)]; *at; at = &(*at)->next) {
            if (*at == entry) {
                *at = entry->next;
                break;
            }
        }
        entry->next = nullptr;
        entry->linked = false;
        --m_count;
    }

    void rehash(std::size_t count)
    {
        std::vector<SEntry*> buckets(count, nullptr);
        for (SEntry* head : m_buckets) {
            while (head) {
                SEntry* next = head->next;
                SEntry*& target = buckets[head->hash & (count - 1)];
                head->next = target;
                target = head;
                head = next;
            }
        }
        m_buckets.swap(buckets);
    }

    static void destroy(SEntry* entry)
    {
        if (!entry)
            return;
        if (entry->ownsName)
            delete[] entry->name;
        delete entry;
    }

    std::vector<SEntry*> m_buckets;
    std::uint32_t m_count = 0;
    std::vector<SEntry*> m_ids;
    TId m_nextId = 0;
    P m_noProperties{};
};

template <class T, class TId, class P, class Traits>
const T SIDedCollection<T, TId, P, Traits>::Invalid{};

} // namespace detail
} // namespace core
} // namespace zanith
