/*
 * Loads the loadout slot records, logs those without a title and hands them out by position. Both
 * constructors read the records before ValidateTitles, which walks the loaded table.
 */
#include "progression/ArmoryPresetMP.h"

ArmoryPresetMP::ArmoryPresetMP()
{
    m_records.Load(kResource, "armory preset table");
    ValidateTitles();
}

ArmoryPresetMP::ArmoryPresetMP(RecordReader& in)
{
    m_records.Read(in);
    ValidateTitles();
}

void ArmoryPresetMP::ValidateTitles() const
{
    // A slot without a title cannot be told apart in the profile; it stays.
    for (std::int32_t i = 0; i < m_records.GetCount(); ++i) {
        // The loop bound keeps i in range, so the record is used without a null test.
        const char* title = m_records.Get(i)->profileTitle;
        if (title == nullptr || *title == '\0')
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid profileTitle for arrmory preset %d", static_cast<int>(i));
    }
}

const Structs::MPArmoryPreset* ArmoryPresetMP::GetArmoryPreset(std::int32_t preset) const
{
    return m_records.Checked(preset, AKLP_MULTIPLAYER, 3,
                             "Error in : ArmoryPresetMP::GetArmoryPreset(int preset = %d). Invalid preset");
}
