/*
 * Answers the item panel's texts and lists what a match unlocked. The four detail natives share
 * one path: each finds its record, copies the text ids into a DetailTexts and lets AnswerDetail
 * turn them into an object of strings, where a failed lookup simply leaves the defaults.
 * NativeGetUnlockEarned instead writes into three objects the movie passed, and one position
 * counter runs through grenades, weapons and the veteran entry so that the columns stay aligned.
 */
#include "menus/ArmoryDetailNatives.h"

#include "menus/ArmoryItems.h"
#include "menus/NativeCall.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "profile/WeaponMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MultiplayerManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "resources/StringTable.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <string>

namespace {

// Unlock messages: a grenade (count, name), a weapon (name), the veteran
// offer (the next veteran title).
constexpr std::int32_t kGrenadeUnlockText = 0x202de;
constexpr std::int32_t kWeaponUnlockText = 0x202dc;
constexpr std::int32_t kVeteranUnlockText = 0x202da;
// The text every attachment shows as its category.
constexpr std::int32_t kAttachmentCategoryText = 0;
// The earned sets are 32-bit masks over table indexes.
constexpr std::int32_t kMaskBits = 32;

// Answers the detail object of three text ids; null texts (no record)
// answer three empty texts. The description of a weapon is empty: -1.
struct DetailTexts
{
    // Kept apart from the ids because 0 is an id in real use (the attachments' category), so it
    // cannot stand for a missing record.
    bool found = false;
    std::int32_t name = 0;
    std::int32_t category = 0;
    std::int32_t description = -1;
};

// Turns text ids into the answer. With no result slot no object is made; otherwise all three
// members are set even when nothing was found, so the movie can read them without testing.
void AnswerDetail(const vantle::FunctionCall& fn, const DetailTexts& texts)
{
    if (fn.result == nullptr)
        return;
    const NativeCall call(fn);
    vantle::ASObject* detail = call.NewObject();
    if (detail == nullptr)
        return;
    call.ReturnObject(detail);
    ArmoryItems::SetText(*detail, "name", texts.found ? ArmoryItems::GetString(texts.name) : "");
    ArmoryItems::SetText(*detail, "category", texts.found ? ArmoryItems::GetString(texts.category) : "");
    // The -1 that marks an absent description is caught here and never reaches the string lookup
    // as an id.
    const bool described = texts.found && texts.description != -1;
    ArmoryItems::SetText(*detail, "description", described ? ArmoryItems::GetString(texts.description) : "");
}

// Null while no manager exists, so callers test it before they read a table from it.
const MultiplayerManager* Manager() { return MultiplayerManager::s_instance; }

// The three columns of the unlock list.
struct UnlockColumns
{
    vantle::ASObject* types = nullptr;
    vantle::ASObject* texts = nullptr;
    vantle::ASObject* ids = nullptr;
};

// Writes one row across the three columns at the same position. A column the movie left out is
// skipped by the writers, and the other two are still filled.
void WriteUnlock(const UnlockColumns& columns, std::int32_t k, const char* type, const std::string& text,
                 std::int32_t id)
{
    ArmoryItems::WriteTextAt(columns.types, k, type);
    ArmoryItems::WriteTextAt(columns.texts, k, text.c_str());
    ArmoryItems::WriteNumberAt(columns.ids, k, id);
}

} // namespace

void NativeGetArmoryWeaponDetail(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t weaponId = call.Int(0);
    DetailTexts texts;
    const WeaponMP* weapons = Manager() != nullptr ? Manager()->m_weapons : nullptr;
    // The movie passes a weapon id, but records are read by table index, so the id is translated
    // first. The value -1 covers both a missing table and an unknown id, and keeps GetWeapon from
    // being called.
    const std::int32_t index = weapons != nullptr ? weapons->GetWeaponIndex(weaponId) : -1;
    if (const Structs::MPWeapon* weapon = index >= 0 ? weapons->GetWeapon(index) : nullptr)
        texts = {true, weapon->name, weapon->category, -1};
    AnswerDetail(fn, texts);
}

void NativeGetArmoryGrenadeDetail(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    DetailTexts texts;
    const GrenadeMP* grenades = Manager() != nullptr ? Manager()->m_grenades : nullptr;
    if (const Structs::MPGrenade* grenade = grenades != nullptr ? grenades->GetGrenade(call.Int(0)) : nullptr)
        texts = {true, grenade->name, grenade->category, grenade->description};
    AnswerDetail(fn, texts);
}

void NativeGetArmoryAttachmentDetail(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t index = call.Int(0);
    DetailTexts texts;
    const AttachmentsMP* attachments = Manager() != nullptr ? Manager()->m_attachments : nullptr;
    // The range is tested before the table is asked, so an index outside it just answers empty
    // texts.
    if (attachments != nullptr && index >= 0 && index < attachments->GetMetatypeCount())
        if (const Structs::MPAttachment* attachment = attachments->GetMetatype(index))
            texts = {true, attachment->name, kAttachmentCategoryText, attachment->description};
    AnswerDetail(fn, texts);
}

void NativeGetArmoryPerkDetail(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    DetailTexts texts;
    const PerkMP& perks = MultiplayerManager::GetPerks();
    // A perk stores a category number rather than a text id, so the perk table translates it;
    // weapons and grenades carry the category's text id in the record itself.
    if (const Structs::MPPerk* perk = perks.GetPerk(call.Int(0)))
        texts = {true, perk->name, perks.GetPerkCategoryDescription(perk->category), perk->description};
    AnswerDetail(fn, texts);
}

void NativeGetUnlockEarned(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    UnlockColumns columns;
    columns.types = call.Object(0);
    columns.texts = call.Object(1);
    columns.ids = call.Object(2);
    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    const MultiplayerStatsManager* stats = synchronizer != nullptr ? synchronizer->m_stats : nullptr;
    const MultiplayerManager* manager = Manager();
    // Both are needed: the statistics say what was earned and the manager holds the records. The
    // columns stay untouched when either is absent.
    if (stats == nullptr || manager == nullptr)
        return;
    std::int32_t k = 0;
    if (const GrenadeMP* grenades = manager->m_grenades) {
        // Bit i stands for table index i: a mask of binary 101 lists the grenades at indexes 0 and
        // 2, at positions 0 and 1.
        const std::uint32_t earned = stats->GetNewGrenadeMask();
        // The second bound matters for a table longer than the mask, since shifting a 32-bit value
        // by 32 or more is undefined in C++.
        for (std::int32_t i = 0; i < grenades->GetGrenadeCount() && i < kMaskBits; ++i) {
            const Structs::MPGrenade* grenade = (earned >> i & 1u) != 0 ? grenades->GetGrenade(i) : nullptr;
            if (grenade == nullptr)
                continue;
            const std::int32_t count = stats->GetUnlockedGrenadeAmount(i);
            const std::string text = StringTable::FormatLocalised(
                kGrenadeUnlockText, ArmoryItems::GetString(kGrenadeUnlockText),
                {count, ArmoryItems::GetString(grenade->name)});
            // The counter moves only when a row is written, so skipped grenades leave no gaps. The
            // row carries the record's own id, not the index i used for the mask and the amount.
            WriteUnlock(columns, k++, "Grenade", text, grenade->grenadeId);
        }
    }
    if (const WeaponMP* weapons = manager->m_weapons) {
        // The weapons continue at the position the grenades reached: after two grenades the first
        // weapon is written at position 2.
        const std::uint32_t earned = stats->GetNewWeaponMask();
        for (std::int32_t i = 0; i < weapons->GetWeaponCount() && i < kMaskBits; ++i) {
            const Structs::MPWeapon* weapon = (earned >> i & 1u) != 0 ? weapons->GetWeapon(i) : nullptr;
            if (weapon == nullptr)
                continue;
            const std::string text = StringTable::FormatLocalised(
                kWeaponUnlockText, ArmoryItems::GetString(kWeaponUnlockText), {ArmoryItems::GetString(weapon->name)});
            WriteUnlock(columns, k++, "Weapon", text, weapon->weaponId);
        }
    }
    const PlayerProfileBase* profile = context.GetProfile();
    // Independent of the item tables, so this row can be the only one, at position 0.
    if (profile != nullptr && stats->IsVeteranNewlyAvailable()) {
        const std::int32_t veteran = profile->GetVeteranRank();
        // The message names the next title while the id column keeps the present rank: at veteran
        // rank 2 the title is that of 3 and the id written is 2. Without a rank table the title
        // falls back to text 0.
        const std::int32_t title = manager->m_ranks != nullptr ? manager->m_ranks->GetVeteranTitle(veteran + 1) : 0;
        const std::string text = StringTable::FormatLocalised(
            kVeteranUnlockText, ArmoryItems::GetString(kVeteranUnlockText), {ArmoryItems::GetString(title)});
        WriteUnlock(columns, k, "Veteran", text, veteran);
    }
}
