/*
 * Loads the grenade kinds and serves them in unlock order. Both constructors fill m_records and
 * drop an oversized table; Init then sorts pointers to the records and maps each grenade id to its
 * sorted index. Callers go from id to index to record, so Init must run before any lookup.
 */
#include "progression/GrenadeMP.h"

#include <algorithm>

GrenadeMP::GrenadeMP()
{
    m_records.Load(kResource, "grenade table");
    RefuseOversized();
}

GrenadeMP::GrenadeMP(RecordReader& in)
{
    m_records.Read(in);
    RefuseOversized();
}

void GrenadeMP::RefuseOversized()
{
    // Every kind needs a grenade id of its own, and the profile keeps no more.
    if (m_records.GetCount() <= kGrenadeIds)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR: the grenade table (resource %d) holds %d grenades, more than %d: refused",
                  static_cast<int>(kResource), static_cast<int>(m_records.GetCount()), static_cast<int>(kGrenadeIds));
    // The count drops to 0, so a later Init builds an empty list and leaves all ids unmapped.
    m_records.Clear();
}

void GrenadeMP::Init()
{
    const std::int32_t count = m_records.GetCount();
    m_sorted.clear();
    for (std::int32_t i = 0; i < count; ++i)
        m_sorted.push_back(m_records.Get(i));
    // Only the pointers are sorted; m_records stays in file order. Equal ranks keep that order.
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [](const Structs::MPGrenade* a, const Structs::MPGrenade* b) {
        return a->unlockRank < b->unlockRank;
    });
    // An id that no record claims keeps -1, which GetGrenadeIndex returns without a log line.
    std::fill(std::begin(m_indexById), std::end(m_indexById), -1);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = m_sorted[static_cast<std::size_t>(i)]->grenadeId;
        // The map holds ten ids; another id would index outside it.
        if (id < 0 || id >= kGrenadeIds) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "invalid grenade id %d", static_cast<int>(id));
            // The record stays in m_sorted, so it can still be reached by index, only not by id.
            continue;
        }
        // If two records share an id, the one later in unlock order takes the entry.
        m_indexById[id] = i;
    }
    Validate();
}

void GrenadeMP::Validate() const
{
    // Problems are only logged and the records stay in use. The number logged is the file
    // position, not the sorted index.
    for (std::int32_t i = 0; i < m_records.GetCount(); ++i) {
        const Structs::MPGrenade* record = m_records.Get(i);
        const int at = static_cast<int>(i);
        if (record->category == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid category for grenade %i", at);
        if (record->description == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid description for grenade %i", at);
        if (record->name == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid name for grenade %i", at);
        if (record->unlockRank == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid unlockRank for grenade %i", at);
        if (record->profileTitle == nullptr || *record->profileTitle == '\0')
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid profileTitle for grenade %i", at);
        if (record->count < 1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid count for grenade %i", at);
    }
}

const Structs::MPGrenade* GrenadeMP::GetGrenade(std::int32_t grenadeIndex) const
{
    if (grenadeIndex < 0 || static_cast<std::size_t>(grenadeIndex) >= m_sorted.size()) {
        AKLogger::LogGeneral("Error in : GrenadeMP::GetGrenade((int grenadeIndex = %i). Invalid grenadeIndex",
                             static_cast<int>(grenadeIndex));
        return nullptr;
    }
    return m_sorted[static_cast<std::size_t>(grenadeIndex)];
}

std::int32_t GrenadeMP::GetGrenadeIndex(std::int32_t grenadeId) const
{
    // As unsigned, a negative id becomes a very large number (-1 becomes 4294967295), so one
    // comparison rejects both ends.
    if (static_cast<std::uint32_t>(grenadeId) >= static_cast<std::uint32_t>(kGrenadeIds)) {
        AKLogger::LogGeneral("Error in : GrenadeMP::GetGrenadeIndex((int grenadeId = %i). Invalid grenadeId",
                             static_cast<int>(grenadeId));
        return -1;
    }
    return m_indexById[grenadeId];
}

std::int32_t GrenadeMP::GetCount(std::int32_t grenadeIndex) const
{
    const Structs::MPGrenade* record = GetGrenade(grenadeIndex);
    // A bad index, already logged by GetGrenade, counts as 1; a stored count is returned
    // unchanged, even below 1.
    return record != nullptr ? record->count : 1;
}
