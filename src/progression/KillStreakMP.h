#pragma once

#include <cstdint>
#include <map>

#include "progression/GameTable.h"
#include "progression/MPKillStreak.h"

class RecordReader;

// The multiplayer killstreaks (resource 6342) and the map from an object
// metatype to the killstreak whose objects it makes. The multiplayer manager
// makes the one table of the run; the map is filled by Init (a metatype that
// several records list belongs to the last of them). Read-only once made.
class KillStreakMP
{
public:
    static constexpr std::int32_t kResource = 6342;

    KillStreakMP();
    explicit KillStreakMP(RecordReader& in);

    void Init();

    std::int32_t GetKillStreakCount() const { return m_records.GetCount(); }
    static const char* GetName() { return "KillStreaks"; }
    // Null, logged, outside 0 to the count - 1.
    const Structs::MPKillStreak* GetKillStreak(std::int32_t killStreak) const;
    // The killstreak index of the metatype; -1 (no log) for one that no
    // record lists, and for every metatype before Init.
    std::int32_t GetKillStreakByMetatype(std::int32_t metatype) const;
    // The first record in table order that the store item sells; null (no
    // log) for none.
    const Structs::MPKillStreak* FindKillStreakByStoreId(std::int32_t storeItemId) const;

private:
    GameTable<Structs::MPKillStreak> m_records;
    std::map<std::int32_t, std::int32_t> m_byMetatype;
};
