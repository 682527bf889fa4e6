#pragma once

#include "vantle/core/hash_functions.h"
#include "vantle/core/unit_heap/heap.h"

#include <cstdint>
#include <new>
#include <utility>

namespace vantle {

// Hashes a key by its bytes (integer tag codes and the like).
template <class K> struct fixed_size_hash
{
    std::uint32_t operator()(const K& key) const { return hashBytesSdbm(&key, sizeof(K)); }
};

// The player's hash table: open addressing with chains through next indices
// inside one block from the player's allocator. Keys are unique (add is for a
// key that is not there yet; set replaces). Each chain starts at the entry its
// hash selects, and that entry holds the chain's newest key. Iteration visits
// the entries in index order.
template <class K, class V, class H = fixed_size_hash<K>> class hash
{
    struct Entry
    {
        static constexpr std::int32_t kEmpty = -2;
        static constexpr std::int32_t kEndOfChain = -1;

        std::int32_t next;
        std::uint32_t hashValue;
        K key;
        V value;

        bool isEmpty() const { return next == kEmpty; }
    };
    struct Table
    {
        std::int32_t entryCount;
        std::uint32_t sizeMask;
        Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
    };

public:
    template <class Owner, class E> class basic_iterator
    {
    public:
        basic_iterator(Owner* owner, std::int32_t index)
            : m_owner(owner)
            , m_index(index)
        {
            skipEmpty();
        }
        const K& key() const { return entry().key; }
        auto& value() const { return entry().value; }
        basic_iterator& operator++()
        {
            ++m_index;
            skipEmpty();
            return *this;
        }
        bool operator==(const basic_iterator& other) const { return m_index == other.m_index; }
        bool operator!=(const basic_iterator& other) const { return m_index != other.m_index; }
        // The entry's place in the table.
        std::int32_t index() const { return m_index; }

    private:
        E& entry() const { return m_owner->m_table->entries()[m_index]; }
        void skipEmpty()
        {
            std::int32_t end = m_owner->capacity();
            while (m_index < end && entry().isEmpty())
                ++m_index;
            if (m_index > end)
                m_index = end;
        }

        Owner* m_owner;
        std::int32_t m_index;
    };
    using iterator = basic_iterator<hash, Entry>;
    using const_iterator = basic_iterator<const hash, const Entry>;

    hash() = default;
    hash(const hash& other) { *this = other; }
    ~hash() { clear(); }

    hash& operator=(const hash& other)
    {
        if (this == &other)
            return *this;
        clear();
        if (other.m_table) {
            rebuild(other.capacity());
            for (const_iterator it = other.begin(); it != other.end(); ++it)
                add(it.key(), it.value());
        }
        return *this;
    }

    std::int32_t size() const { return m_table ? m_table->entryCount : 0; }
    std::int32_t capacity() const { return m_table ? std::int32_t(m_table->sizeMask + 1) : 0; }

    // For a key that is not in the table yet.
    void add(const K& key, const V& value)
    {
        if (!m_table)
            rebuild(8);
        else if (m_table->entryCount * 3 > capacity() * 2)
            rebuild(capacity() * 2);
        insert(H()(key), key, value);
    }

    void set(const K& key, const V& value)
    {
        iterator it = find(key);
        if (it != end())
            it.value() = value;
        else
            add(key, value);
    }

    // Takes the key out; false when it was not there.
    bool remove(const K& key)
    {
        std::int32_t i = findIndex(key);
        if (i >= capacity())
            return false;
        Entry* entries = m_table->entries();
        std::int32_t head = std::int32_t(entries[i].hashValue & m_table->sizeMask);
        if (i == head) {
            std::int32_t next = entries[i].next;
            entries[i].~Entry();
            if (next == Entry::kEndOfChain) {
                entries[i].next = Entry::kEmpty;
            } else {
                // The chain keeps its head where the hash selects it: the
                // successor moves up into it.
                new (&entries[i]) Entry(std::move(entries[next]));
                entries[next].~Entry();
                entries[next].next = Entry::kEmpty;
            }
        } else {
            std::int32_t p = head;
            while (entries[p].next != i)
                p = entries[p].next;
            entries[p].next = entries[i].next;
            entries[i].~Entry();
            entries[i].next = Entry::kEmpty;
        }
        --m_table->entryCount;
        return true;
    }

    iterator find(const K& key) { return iterator(this, findIndex(key)); }
    const_iterator find(const K& key) const { return const_iterator(this, findIndex(key)); }
    // A look-up by another type that the hash functor hashes as it hashes
    // the equal key and that keys compare equal to: no key is made.
    template <class Q> const_iterator findAs(const Q& query) const { return const_iterator(this, findIndex(query)); }

    // Below 1 clears; otherwise n rounded up to a power of two (at least 4, and
    // enough to keep every entry) becomes the capacity.
    void rebuild(std::int32_t n)
    {
        if (n < 1) {
            clear();
            return;
        }
        std::int32_t newCapacity = 4;
        while (newCapacity < n)
            newCapacity *= 2;
        while (size() * 3 > newCapacity * 2)
            newCapacity *= 2;
        if (newCapacity == capacity())
            return;

        Table* old = m_table;
        std::int32_t oldCapacity = capacity();
        m_table = static_cast<Table*>(heapAlloc(bytesFor(newCapacity)));
        m_table->entryCount = 0;
        m_table->sizeMask = std::uint32_t(newCapacity - 1);
        for (std::int32_t i = 0; i < newCapacity; ++i)
            m_table->entries()[i].next = Entry::kEmpty;
        if (!old)
            return;
        for (std::int32_t i = 0; i < oldCapacity; ++i) {
            Entry& e = old->entries()[i];
            if (e.isEmpty())
                continue;
            insert(e.hashValue, e.key, e.value);
            e.~Entry();
        }
        heapFree(old, bytesFor(oldCapacity));
    }

    void clear()
    {
        if (!m_table)
            return;
        std::int32_t count = capacity();
        for (std::int32_t i = 0; i < count; ++i) {
            Entry& e = m_table->entries()[i];
            if (!e.isEmpty())
                e.~Entry();
        }
        heapFree(m_table, bytesFor(count));
        m_table = nullptr;
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, capacity()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, capacity()); }

private:
    static std::size_t bytesFor(std::int32_t capacity) { return sizeof(Table) + sizeof(Entry) * std::size_t(capacity); }

    template <class Q> std::int32_t findIndex(const Q& key) const
    {
        if (!m_table)
            return 0;
        std::uint32_t h = H()(key);
        std::int32_t i = std::int32_t(h & m_table->sizeMask);
        Entry* entries = m_table->entries();
        if (entries[i].isEmpty() || std::int32_t(entries[i].hashValue & m_table->sizeMask) != i)
            return capacity();
        for (;;) {
            if (entries[i].hashValue == h && entries[i].key == key)
                return i;
            if (entries[i].next == Entry::kEndOfChain)
                return capacity();
            i = entries[i].next;
        }
    }

    void insert(std::uint32_t h, const K& key, const V& value)
    {
        ++m_table->entryCount;
        Entry* entries = m_table->entries();
        std::int32_t mask = std::int32_t(m_table->sizeMask);
        std::int32_t i = std::int32_t(h) & mask;
        Entry& natural = entries[i];
        if (natural.isEmpty()) {
            new (&natural) Entry{Entry::kEndOfChain, h, key, value};
            return;
        }
        std::int32_t blank = (i + 1) & mask;
        while (!entries[blank].isEmpty())
            blank = (blank + 1) & mask;

        std::int32_t occupantHead = std::int32_t(natural.hashValue) & mask;
        std::int32_t next = blank;
        if (occupantHead != i) {
            // The occupant belongs to another chain: relink its predecessor to
            // the blank entry it moves to.
            std::int32_t p = occupantHead;
            while (entries[p].next != i)
                p = entries[p].next;
            entries[p].next = blank;
            next = Entry::kEndOfChain;
        }
        new (&entries[blank]) Entry(std::move(natural));
        natural.~Entry();
        new (&natural) Entry{next, h, key, value};
    }

    Table* m_table = nullptr;
};

} // namespace vantle
