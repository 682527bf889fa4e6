/*
 * Loads the perk, category and class tables once and then answers lookups on them by index, perkId
 * or syncId. Lookups by index go through the table's check and log a bad index; the searches by id
 * scan the perks and fail quietly. Both give -1 or null on failure, so a caller can't tell a
 * failed field lookup from a stored -1.
 */
#include "profile/PerkMP.h"

#include "records/RecordReader.h"

PerkMP::PerkMP()
{
    m_perks.Load(kPerkResource, "perk table");
    // This runs right after the perks are in and before anything else uses them, so a refused
    // table is empty for the whole life of the object.
    RefuseOversized();
    m_categories.Load(kCategoryResource, "perk category table");
    m_classes.Load(kClassResource, "perk class table");
}

PerkMP::PerkMP(RecordReader& in)
{
    m_perks.Read(in);
    // The oversized list has already been read to its end here, so the reader stands at the
    // categories whether or not the perks are kept.
    RefuseOversized();
    m_categories.Read(in);
    m_classes.Read(in);
}

// Exactly 127 perks still pass; 128 empty the whole table instead of cutting it, since a signed
// byte can't hold 128 as a positive count.
void PerkMP::RefuseOversized()
{
    if (m_perks.GetCount() <= kMaxPerks)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "PerkMP: %d perks, more than the %d a perk set can carry; no perks loaded",
                  static_cast<int>(m_perks.GetCount()), static_cast<int>(kMaxPerks));
    m_perks.Clear();
}

const Structs::MPPerk* PerkMP::GetPerk(std::int32_t perk) const
{
    return m_perks.Checked(perk, AKLP_MULTIPLAYER, 3, "Error in : PerkMP::GetPerk(int perk = %d). Invalid perk");
}

std::int32_t PerkMP::GetQuantity(std::int32_t perk) const
{
    const Structs::MPPerk* record =
        m_perks.Checked(perk, AKLP_MULTIPLAYER, 3, "Error in : PerkMP::GetQuantity(int perk = %d). Invalid perk");
    return record != nullptr ? record->quantity : -1;
}

std::int32_t PerkMP::GetPerkValueCount(std::int32_t perk) const
{
    const Structs::MPPerk* record = m_perks.Checked(
        perk, AKLP_MULTIPLAYER, 3, "Error in : PerkMP::GetPerkValueCount(int perk = %d). Invalid perk");
    return record != nullptr ? record->values.count : -1;
}

std::int32_t PerkMP::GetPerkValue(std::int32_t perk, std::int32_t column) const
{
    // Get is used instead of Checked so that a bad perk, a bad column and a missing value array
    // all end in the one log line below. That line names only the perk, even when the column was
    // at fault.
    const Structs::MPPerk* record = m_perks.Get(perk);
    if (record != nullptr && column >= 0 && column < record->values.count && record->values.data != nullptr)
        return record->values.data[column];
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : PerkMP::GetPerkValue(int perk = %d). Invalid perk",
                  static_cast<int>(perk));
    return -1;
}

std::int32_t PerkMP::GetPerkClassDescription(std::int32_t perkClass) const
{
    const Structs::MPPerkClasss* record =
        m_classes.Checked(perkClass, AKLP_MULTIPLAYER, 3,
                          "Error in : PerkMP::GetPerkClassDescription(int perkClass = %d). Invalid class");
    return record != nullptr ? record->description : -1;
}

std::int32_t PerkMP::GetPerkClassName(std::int32_t perkClass) const
{
    const Structs::MPPerkClasss* record = m_classes.Checked(
        perkClass, AKLP_MULTIPLAYER, 3, "Error in : PerkMP::GetPerkClassName(int perkClass = %d). Invalid class");
    return record != nullptr ? record->name : -1;
}

std::int32_t PerkMP::GetPerkCategoryDescription(std::int32_t category) const
{
    const Structs::MPPerkCategories* record =
        m_categories.Checked(category, AKLP_MULTIPLAYER, 3,
                             "Error in : PerkMP::GetPerkCategoryDescription(int category = %d). Invalid category");
    return record != nullptr ? record->description : -1;
}

std::int32_t PerkMP::GetPerkIndex(std::int32_t perkId) const
{
    for (std::int32_t i = 0; i < m_perks.GetCount(); ++i)
        if (m_perks.Get(i)->perkId == perkId)
            return i;
    return -1;
}

std::int32_t PerkMP::GetSyncId(std::int32_t perkId) const
{
    // A perkId that isn't found arrives here as index -1, and the null check below passes it on as
    // -1 without a log line.
    const Structs::MPPerk* record = m_perks.Get(GetPerkIndex(perkId));
    return record != nullptr ? record->syncId : -1;
}

std::int32_t PerkMP::GetPerkIndexBySyncId(std::int32_t syncId) const
{
    for (std::int32_t i = 0; i < m_perks.GetCount(); ++i)
        if (m_perks.Get(i)->syncId == syncId)
            return i;
    return -1;
}

std::int32_t PerkMP::GetIconBySyncId(std::int32_t syncId) const
{
    const Structs::MPPerk* record = m_perks.Get(GetPerkIndexBySyncId(syncId));
    return record != nullptr ? record->iconNumber : -1;
}
