/*
 * Keeps reference-counted objects keyed by slot number and record address, with a path beside
 * them, all guarded by one spin lock. The first object set for a key stays until clear or
 * releaseAll removes it, and both drop their references only after the lock is released.
 */
#include "zanith/res/CRuntimeSlots.h"

#include "brum/ScopedLock.h"
#include "brum/SpinLock.h"

#include <algorithm>
#include <vector>

namespace zanith {
namespace res {

using Guard = brum::ScopedLock<brum::SpinLock>;

CRuntimeSlots::CRuntimeSlots() : m_lock(new brum::SpinLock()) {}

CRuntimeSlots::~CRuntimeSlots() { releaseAll(); }

CRuntimeSlots::Object CRuntimeSlots::get(const void* record, std::uint32_t slot) const
{
    Guard guard(*m_lock);
    auto found = m_entries.find(Key(slot, record));
    return found != m_entries.end() ? found->second.object : Object();
}

CRuntimeSlots::Object CRuntimeSlots::set(const void* record, std::uint32_t slot, const Object& object, Detach detach)
{
    // A null object only looks the key up. It returns before the guard is taken, because get locks
    // for itself.
    if (!object)
        return get(record, slot);
    Guard guard(*m_lock);
    // An existing entry is left untouched, so the caller must use the returned object, which may
    // not be the one it passed.
    auto inserted = m_entries.emplace(Key(slot, record), SEntry());
    if (inserted.second) {
        inserted.first->second.object = object;
        inserted.first->second.detach = detach;
        inserted.first->second.order = m_nextOrder++;
    }
    return inserted.first->second.object;
}

void CRuntimeSlots::clear(const void* record, std::uint32_t slot)
{
    // Declared outside the locked scope so that a destructor run by this last reference finds the
    // lock free.
    Object released;
    {
        Guard guard(*m_lock);
        auto found = m_entries.find(Key(slot, record));
        if (found == m_entries.end())
            return;
        released.swap(found->second.object);
        m_entries.erase(found);
    }
}

std::string CRuntimeSlots::getPath() const
{
    Guard guard(*m_lock);
    return m_path;
}

void CRuntimeSlots::setPath(const std::string& path)
{
    Guard guard(*m_lock);
    m_path = path;
}

std::size_t CRuntimeSlots::size() const
{
    Guard guard(*m_lock);
    return m_entries.size();
}

void CRuntimeSlots::releaseAll()
{
    std::vector<std::pair<std::pair<std::uint32_t, std::uint64_t>, SEntry>> ordered;
    {
        Guard guard(*m_lock);
        m_path.clear();
        std::string().swap(m_path);
        for (auto& entry : m_entries)
            ordered.emplace_back(std::make_pair(entry.first.first, entry.second.order), std::move(entry.second));
        m_entries.clear();
    }
    // Lower slots go first, and within a slot the order of insertion decides: slot 1 order 5
    // precedes slot 2 order 0.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each slot is already cleared; objects go outside the lock, since their
    // destructors may take locks of their own.
    for (auto& entry : ordered) {
        Object object;
        object.swap(entry.second.object);
        // The local reference counts as one, so two or more means someone else still holds the
        // object and it will outlive this loop; only then is detach called.
        if (entry.second.detach && object->getReferenceCount() >= 2)
            entry.second.detach(object.get());
    }
}

} // namespace res
} // namespace zanith
