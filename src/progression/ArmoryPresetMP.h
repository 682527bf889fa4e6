#pragma once

#include <cstdint>

#include "progression/GameTable.h"
#include "progression/MPArmoryPreset.h"

class RecordReader;

// The multiplayer loadout slots, one record per slot in table order; slot 0
// must be free. The multiplayer manager makes the one table of the run; a
// missing or damaged resource leaves it empty, with one log line.
class ArmoryPresetMP
{
public:
    static constexpr std::int32_t kResource = 6329;

    // Loads resource kResource, then logs each record without a title.
    ArmoryPresetMP();
    explicit ArmoryPresetMP(RecordReader& in);

    void Init() {}

    std::int32_t GetArmoryPresetCount() const { return m_records.GetCount(); }
    // Null, logged, outside 0 to the count - 1.
    const Structs::MPArmoryPreset* GetArmoryPreset(std::int32_t preset) const;
    static const char* GetName() { return "ArmoryPresets"; }

private:
    void ValidateTitles() const;

    GameTable<Structs::MPArmoryPreset> m_records;
};
