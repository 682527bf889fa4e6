/*
 * Holds the killstreak records and finds them by index, by store item with a scan, or by object
 * metatype through a map that Init must have filled.
 */
#include "progression/KillStreakMP.h"

#include "records/RecordReader.h"

KillStreakMP::KillStreakMP() { m_records.Load(kResource, "killstreak table"); }

KillStreakMP::KillStreakMP(RecordReader& in) { m_records.Read(in); }

void KillStreakMP::Init()
{
    // Emptied first, so that a second Init keeps no old entries.
    m_byMetatype.clear();
    for (std::int32_t i = 0; i < m_records.GetCount(); ++i) {
        const Structs::WordArray& metatypes = m_records.Get(i)->metatypes;
        // The assignment overwrites: a metatype listed by records 2 and 5 ends up at 5. A null
        // list counts as empty.
        for (std::int32_t m = 0; metatypes.data != nullptr && m < metatypes.count; ++m)
            m_byMetatype[metatypes.data[m]] = i;
    }
}

const Structs::MPKillStreak* KillStreakMP::GetKillStreak(std::int32_t killStreak) const
{
    // The class name as the message has always spelt it.
    return m_records.Checked(killStreak, AKLP_MULTIPLAYER, 3,
                             "Error in : KillStreamMP::GetKillStreak(int killStreak = %d). Invalid kill streak");
}

std::int32_t KillStreakMP::GetKillStreakByMetatype(std::int32_t metatype) const
{
    const auto found = m_byMetatype.find(metatype);
    return found != m_byMetatype.end() ? found->second : -1;
}

const Structs::MPKillStreak* KillStreakMP::FindKillStreakByStoreId(std::int32_t storeItemId) const
{
    for (std::int32_t i = 0; i < m_records.GetCount(); ++i)
        if (m_records.Get(i)->storeItemId == storeItemId)
            return m_records.Get(i);
    return nullptr;
}
