#pragma once

#include <cstdint>

#include "profile/MPPerk.h"
#include "profile/MPPerkCategories.h"
#include "profile/MPPerkClasss.h"
#include "progression/GameTable.h"

class RecordReader;

// The multiplayer perk table: the perks (resource 6347) with their
// categories (6345) and classes (6346). A perk is named by its index, by its
// perkId and, in messages, by its syncId. The multiplayer manager makes the
// one table of the run. The perk set's byte form carries its size in a
// signed byte, so a perk resource of more than kMaxPerks records is refused
// at load (one log line, no perks). Read-only once made.
class PerkMP
{
public:
    static constexpr std::int32_t kPerkResource = 6347;
    static constexpr std::int32_t kCategoryResource = 6345;
    static constexpr std::int32_t kClassResource = 6346;
    static constexpr std::int32_t kMaxPerks = 127;

    // Loads the perks, the categories and the classes, in this order.
    PerkMP();
    // The three lists from one reader, one after the other.
    explicit PerkMP(RecordReader& in);

    void Init() {}

    std::int32_t GetPerkCount() const { return m_perks.GetCount(); }
    std::int32_t GetCategoryCount() const { return m_categories.GetCount(); }
    std::int32_t GetClassCount() const { return m_classes.GetCount(); }
    static const char* GetName() { return "Perks"; }

    // Checked by index, logged outside the table: null, or -1 for a field.
    const Structs::MPPerk* GetPerk(std::int32_t perk) const;
    std::int32_t GetQuantity(std::int32_t perk) const;
    std::int32_t GetPerkValueCount(std::int32_t perk) const;
    // -1, logged under the perk, when the perk or the column is outside.
    std::int32_t GetPerkValue(std::int32_t perk, std::int32_t column) const;
    std::int32_t GetPerkClassDescription(std::int32_t perkClass) const;
    std::int32_t GetPerkClassName(std::int32_t perkClass) const;
    std::int32_t GetPerkCategoryDescription(std::int32_t category) const;

    // First match in table order; -1 without a log when none.
    std::int32_t GetPerkIndex(std::int32_t perkId) const;
    std::int32_t GetSyncId(std::int32_t perkId) const;
    std::int32_t GetPerkIndexBySyncId(std::int32_t syncId) const;
    std::int32_t GetIconBySyncId(std::int32_t syncId) const;

private:
    void RefuseOversized();

    GameTable<Structs::MPPerk> m_perks;
    GameTable<Structs::MPPerkCategories> m_categories;
    GameTable<Structs::MPPerkClasss> m_classes;
};
