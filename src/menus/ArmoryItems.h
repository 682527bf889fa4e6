#pragma once

#include <cstdint>
#include <string>

class ArmoryPreset;
class ArmoryPresetMP;
class AttachmentsMP;
class GrenadeMP;
class PlayerProfileBase;
class RanksMP;
class WeaponMP;
namespace Structs {
class MPWeapon;
}
namespace vantle {
class ASObject;
class ASValue;
}

// What the armory's natives share: the profile and the loadout a native
// reads or edits, the state of an item for the player (locked by rank,
// owned, or for sale) and the texts of the item lists' columns. Everything
// is read afresh on each call. Main thread only.
class ArmoryItems
{
public:
    // The number written into an item list's state column.
    enum State : std::int32_t {
        kOwned = 0,
        kBuyable = 1,
        kLockedByRank = 2,
    };
    // The localised lock text; its one conversion takes the rank.
    static constexpr std::int32_t kLockTextId = 0x20202;

    // The current profile (the online one in online mode, else the local
    // one) and its loadout of presetIndex, -1 the current one. A movie's
    // index outside -1 to the slot count - 1 finds nothing and logs one line
    // naming the native; so does a missing profile or loadout table.
    struct Loadout
    {
        PlayerProfileBase* profile = nullptr;
        ArmoryPreset* preset = nullptr;
    };
    static bool FindLoadout(std::int32_t presetIndex, const char* native, Loadout& out);

    // The run's weapon, grenade, attachment and preset-slot tables; null
    // without the multiplayer manager or before the table is made.
    static const WeaponMP* GetWeapons();
    static const GrenadeMP* GetGrenades();
    static const AttachmentsMP* GetAttachments();
    static const ArmoryPresetMP* GetPresetSlots();
    // The run's rank table (null without it), and a rank's threshold and
    // title id: past the last rank those of the last (asked for directly, so
    // that the table logs nothing on this path); 0 without a table.
    static const RanksMP* GetRanks();
    static std::int32_t GetRankThreshold(std::int32_t rank);
    static std::int32_t GetRankTitleId(std::int32_t rank);
    // The weapon record of a loadout's weapon id; null for -1 (none) without
    // a log, and for an id no record has (an id outside 0 to 24 is logged by
    // the table) or without the table.
    static const Structs::MPWeapon* GetLoadoutWeapon(std::int32_t weaponId);

    // The rank test comes first, so an item above the player's rank is
    // locked whether or not it is owned; a profile that is not the online
    // one reaches every rank, and an item free in credits is owned.
    static State GetState(const PlayerProfileBase& profile, std::int32_t unlockRank, std::int32_t storeItemId);
    // Whether the player may equip the item: its rank reached and owned.
    static bool IsUsable(const PlayerProfileBase& profile, std::int32_t unlockRank, std::int32_t storeItemId);

    // The price in credits after any running promotion, grouped by the
    // language; the store's invalid-price text for an item it does not
    // price or without a store.
    static const char* GetPriceText(std::int32_t storeItemId);
    // Whether a promotion with a discount runs for the item.
    static bool IsOnSale(std::int32_t storeItemId);
    // Text 0x20202 with the rank in its integer conversion.
    static std::string GetLockText(std::int32_t unlockRank);

    // The columns of one item list, each an object the movie passed (null:
    // that column is left unwritten).
    struct Columns
    {
        vantle::ASObject* states = nullptr;
        vantle::ASObject* prices = nullptr;
        vantle::ASObject* lockTexts = nullptr;
        vantle::ASObject* onSale = nullptr;
    };
    // Writes the item's state at position k, its price text (state 1 only,
    // else ""), its lock text (state 2 only, else "") and its sale flag
    // (state 1 only; nothing for the other states).
    static void WriteItem(const Columns& columns, std::int32_t k, const PlayerProfileBase& profile,
                          std::int32_t unlockRank, std::int32_t storeItemId);

    // Element k of a column: an array's element, another object's member
    // named by the number. A null column is left alone.
    static void WriteAt(vantle::ASObject* column, std::int32_t k, const vantle::ASValue& value);
    static void WriteNumberAt(vantle::ASObject* column, std::int32_t k, double number);
    static void WriteTextAt(vantle::ASObject* column, std::int32_t k, const char* text);
    static void WriteBoolAt(vantle::ASObject* column, std::int32_t k, bool flag);
    // A member of a result object.
    static void SetNumber(vantle::ASObject& object, const char* name, double number);
    static void SetText(vantle::ASObject& object, const char* name, const char* text);

    // The localised text of an id; "" without a string table.
    static const char* GetString(std::int32_t textId);
};
