#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace tymp {
// An engine registry of objects by id: walked in id order (the order in which
// the objects were made, which the passes and the listings keep), and found
// by id through an open-addressing index, since every lookup of a handle whose
// cached pointer could not be confirmed lands here and a tree walk costs
// several dependent loads. Both are changed together, under the caller's
// lock; walking hands out const entries so that the two cannot drift.
template <typename Obj>
class IdMap {
public:
    using Ordered = std::map<std::uint64_t, Obj*>;
    using const_iterator = typename Ordered::const_iterator;

    Obj* Find(std::uint64_t id) const
    {
        if (m_entries.empty())
            return nullptr;
        for (std::size_t at = Home(id);; at = (at + 1) & m_mask) {
            const Entry& entry = m_entries[at];
            if (!entry.object)
                return nullptr;
            if (entry.id == id)
                return entry.object;
        }
    }

    void Set(std::uint64_t id, Obj* object)
    {
        m_ordered[id] = object;
        if (!object) {
            Unindex(id);
            return;
        }
        if ((m_count + 1) * 2 > m_entries.size())
            Grow();
        Index(id, object);
    }

    // The number of entries removed (0 or 1).
    std::size_t erase(std::uint64_t id)
    {
        Unindex(id);
        return m_ordered.erase(id);
    }

    void clear()
    {
        m_ordered.clear();
        m_entries.clear();
        m_count = 0;
        m_mask = 0;
        m_shift = 64;
    }

    std::size_t size() const { return m_ordered.size(); }
    bool empty() const { return m_ordered.empty(); }
    const_iterator begin() const { return m_ordered.begin(); }
    const_iterator end() const { return m_ordered.end(); }

private:
    // A free entry has no object.
    struct Entry {
        std::uint64_t id = 0;
        Obj* object = nullptr;
    };
    static constexpr std::size_t kFirstBits = 4;

    // Ids are handed out in sequence; a multiplicative hash spreads them over
    // the power-of-two table.
    std::size_t Home(std::uint64_t id) const
    {
        return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    void Index(std::uint64_t id, Obj* object)
    {
        for (std::size_t at = Home(id);; at = (at + 1) & m_mask) {
            Entry& entry = m_entries[at];
            if (!entry.object) {
                entry = {id, object};
                ++m_count;
                return;
            }
            if (entry.id == id) {
                entry.object = object;
                return;
            }
        }
    }

    // Linear probing without markers: the entries after a removed one move
    // back into the hole when their home does not lie between the two.
    void Unindex(std::uint64_t id)
    {
        if (m_entries.empty())
            return;
        std::size_t hole = Home(id);
        for (;; hole = (hole + 1) & m_mask) {
            if (!m_entries[hole].object)
                return;
            if (m_entries[hole].id == id)
                break;
        }
        for (std::size_t next = (hole + 1) & m_mask; m_entries[next].object; next = (next + 1) & m_mask) {
            const std::size_t home = Home(m_entries[next].id);
            const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (stays)
                continue;
            m_entries[hole] = m_entries[next];
            hole = next;
        }
        m_entries[hole] = Entry();
        --m_count;
    }

    void Grow()
    {
        std::vector<Entry> old;
        old.swap(m_entries);
        const std::size_t bits = old.empty() ? kFirstBits : 64 - m_shift + 1;
        m_entries.assign(std::size_t(1) << bits, Entry());
        m_mask = m_entries.size() - 1;
        m_shift = static_cast<unsigned>(64 - bits);
        m_count = 0;
        for (const Entry& entry : old)
            if (entry.object)
                Index(entry.id, entry.object);
    }

    Ordered m_ordered;
    std::vector<Entry> m_entries;
    std::size_t m_count = 0;
    std::size_t m_mask = 0;
    unsigned m_shift = 64;
};
}
