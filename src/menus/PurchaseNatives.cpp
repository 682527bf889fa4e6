/*
 * Sells shop items for the credits of the current profile. The confirmation and the purchase share
 * one path: Resolve turns a category and an index into a store item id and a display name, Price
 * asks the store about that id, and the result is weighed against the profile's credits. Nothing
 * is carried from one call to the next, so the purchase works out item and price again instead of
 * relying on the confirmation. The funds check skips Resolve because it is given a store item id
 * directly, and the grant of credits uses neither the store nor the tables.
 */
#include "menus/PurchaseNatives.h"

#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/NativeCall.h"
#include "profile/MPPerk.h"
#include "profile/MPWeapon.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/WeaponMP.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/KillStreakMP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MPArmoryPreset.h"
#include "progression/MPAttachment.h"
#include "progression/MPGrenade.h"
#include "progression/MPKillStreak.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Prices are in the credits the player earns.
constexpr std::int32_t kPurchaseNativesCredits = 0;
// What every purchase answers.
constexpr std::int32_t kPurchaseDoneText = 132308;
// The names of kill-signature parts: each takes the part's number.
constexpr std::int32_t kSignatureTextName = 131479;
constexpr std::int32_t kSignatureBackgroundName = 131480;
constexpr std::int32_t kSignaturePictureName = 131482;
constexpr std::int32_t kPurchaseNativesNoText = -1;

// The item a category and an index name.
struct PurchaseNativesItem
{
    bool found = false;
    std::int32_t storeItemId = 0;
    std::string name;
    // A preset slot, which a purchase fills from the slots below it.
    bool presetSlot = false;
};

// Text id -1 stands for no name and gives an empty string instead of a lookup.
std::string PurchaseNativesLocalised(std::int32_t textId)
{
    return textId == kPurchaseNativesNoText ? "" : menuanswer::Localised(textId);
}

// The number is formatted into the localised text; callers pass index + 1, so index 0 reads as
// number 1.
std::string PurchaseNativesNumbered(std::int32_t textId, std::int32_t number)
{
    return StringTable::FormatLocalised(textId, menuanswer::Localised(textId), {number});
}

// The signature lists answer their default entry for an index outside
// them; a purchase names that index's own entry or nothing.
bool InList(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }

// Works for any record type that has a storeItemId. A null record yields the default item and the
// name is dropped, so a caller may pass a name without checking the record first.
template <typename Record> PurchaseNativesItem Found(const Record* record, std::string name)
{
    PurchaseNativesItem item;
    if (record != nullptr) {
        item.found = true;
        item.storeItemId = record->storeItemId;
        item.name = std::move(name);
    }
    return item;
}

// Tests the category names one after another; the native's name only labels the log lines. Tables
// fetched through ArmoryItems can be null and are checked first, while the perk, killstreak and
// signature tables are used directly. An index without a record gives an item with found false,
// which Price turns into -1.
PurchaseNativesItem Resolve(const char* category, std::int32_t index, const char* native)
{
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    if (std::strcmp(category, "Weapons") == 0) {
        const WeaponMP* weapons = ArmoryItems::GetWeapons();
        if (weapons == nullptr)
            return PurchaseNativesItem();
        // The movies name the weapon by its row for the price and by its id
        // for the name.
        const Structs::MPWeapon* named = ArmoryItems::GetLoadoutWeapon(index);
        // The row alone decides whether there is an item and what it costs. Index 4 takes the
        // price of row 4 and the name of the weapon GetLoadoutWeapon gives for 4; if that is null,
        // the item is still found, with an empty name.
        return Found(weapons->GetWeapon(index),
                     named != nullptr ? PurchaseNativesLocalised(named->name) : std::string());
    }
    if (std::strcmp(category, "PresetSlots") == 0) {
        const ArmoryPresetMP* slots = ArmoryItems::GetPresetSlots();
        PurchaseNativesItem item = Found(slots != nullptr ? slots->GetArmoryPreset(index) : nullptr, "");
        // Set even when no record was found; NativeBuyItem reads it only after it has checked
        // found.
        item.presetSlot = true;
        return item;
    }
    if (std::strcmp(category, "Grenades") == 0) {
        const GrenadeMP* grenades = ArmoryItems::GetGrenades();
        const Structs::MPGrenade* grenade = grenades != nullptr ? grenades->GetGrenade(index) : nullptr;
        return Found(grenade, grenade != nullptr ? PurchaseNativesLocalised(grenade->name) : std::string());
    }
    if (std::strcmp(category, "Perks") == 0) {
        const Structs::MPPerk* perk = MultiplayerManager::GetPerks().GetPerk(index);
        return Found(perk, perk != nullptr ? PurchaseNativesLocalised(perk->name) : std::string());
    }
    if (std::strcmp(category, "KillStreaks") == 0) {
        const Structs::MPKillStreak* killStreak = MultiplayerManager::GetKillStreaks().GetKillStreak(index);
        if (killStreak == nullptr)
            AKLogger::Log(AKLP_GENERAL, 3, "ERROR in %s. invalid killstreak %d", native, index);
        return Found(killStreak, "");
    }
    if (std::strcmp(category, "KillSignatureString") == 0) {
        // With 5 texts, indices 0 to 4 pass; -1 and 5 stop here, before GetText could answer with
        // its default entry.
        if (!InList(index, signatures.GetTextCount()))
            return PurchaseNativesItem();
        return Found(signatures.GetText(index), PurchaseNativesNumbered(kSignatureTextName, index + 1));
    }
    if (std::strcmp(category, "KillsignaturePicture") == 0) {
        if (!InList(index, signatures.GetPictureCount()))
            return PurchaseNativesItem();
        return Found(signatures.GetPicture(index), PurchaseNativesNumbered(kSignaturePictureName, index + 1));
    }
    if (std::strcmp(category, "KillSignatureBackground") == 0) {
        if (!InList(index, signatures.GetBackgroundCount()))
            return PurchaseNativesItem();
        return Found(signatures.GetBackground(index), PurchaseNativesNumbered(kSignatureBackgroundName, index + 1));
    }
    if (std::strcmp(category, "KillSignatureSound") == 0) {
        if (!InList(index, signatures.GetSoundCount()))
            return PurchaseNativesItem();
        const Structs::MPKillSignatureSound* sound = signatures.GetSoundDescription(index);
        return Found(sound, sound != nullptr ? PurchaseNativesLocalised(sound->name) : std::string());
    }
    if (std::strcmp(category, "Attachments") == 0) {
        const AttachmentsMP* attachments = ArmoryItems::GetAttachments();
        const Structs::MPAttachment* attachment = attachments != nullptr ? attachments->GetMetatype(index) : nullptr;
        return Found(attachment, attachment != nullptr ? PurchaseNativesLocalised(attachment->name) : std::string());
    }
    AKLogger::Log(AKLP_MENU, 2, "%s: no purchase category \"%s\"", native, category);
    return PurchaseNativesItem();
}

// The price in credits; -1 for an item the store does not price, or none.
std::int64_t Price(const PurchaseNativesItem& item)
{
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    return item.found && store != nullptr ? store->GetDiscountedPrice(item.storeItemId, kPurchaseNativesCredits) : -1;
}

PlayerProfileBase* PurchaseNativesProfile()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetProfile() : nullptr;
}

bool PurchaseNativesIsOnline() { return Application::s_instance != nullptr && Application::s_instance->IsOnlineMode(); }

// Offline prices are the game's own; online only a catalogue the price
// list refreshed this run sells.
bool PricesCurrent()
{
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    // Offline this is true even without a store; online a missing store counts as not refreshed.
    return !PurchaseNativesIsOnline() || (store != nullptr && store->IsRefreshed());
}

std::string PurchaseNativesAmount(std::int64_t amount)
{
    return formatTAmount<int>(static_cast<int>(amount), false, false);
}

// A bought preset slot starts as a copy of the nearest owned slot below it.
void CopyLowerPreset(PlayerProfileBase& profile, std::int32_t slot)
{
    const ArmoryPresetMP* slots = ArmoryItems::GetPresetSlots();
    MultiplayerGameSettings* presets = profile.GetMultiplayerGameSettings();
    if (slots == nullptr || presets == nullptr)
        return;
    // Walks down from the slot just below and stops at the first owned one: buying slot 4 with
    // slots 0 and 2 owned copies slot 2. For slot 0, or when no lower slot is owned, nothing is
    // copied.
    for (std::int32_t lower = slot - 1; lower >= 0; --lower) {
        const Structs::MPArmoryPreset* row = slots->GetArmoryPreset(lower);
        if (row != nullptr && profile.HasItem(static_cast<std::uint32_t>(row->storeItemId))) {
            presets->CopyPreset(lower, slot);
            return;
        }
    }
}

} // namespace

void NativeHasFundForItem(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    const PlayerProfileBase* profile = PurchaseNativesProfile();
    // Without a store the price is -1, which the test below rejects; a price of 0 passes with any
    // balance that is not negative.
    const std::int64_t price = store != nullptr ? store->GetDiscountedPrice(call.Int(0), kPurchaseNativesCredits) : -1;
    call.ReturnBool(profile != nullptr && price >= 0 && profile->GetCredits() >= price);
}

void NativeConfirmPurchase(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* confirmation = call.NewObject();
    if (confirmation == nullptr)
        return;
    // Held here until the result holds it.
    vantle::ASValue held;
    held.setObject(confirmation);
    const std::int32_t index = call.Int(1);
    const PurchaseNativesItem item = Resolve(call.Text(0), index, "NativeConfirmPurchase");
    const std::int64_t price = Price(item);
    const PlayerProfileBase* profile = PurchaseNativesProfile();
    const std::int64_t credits = profile != nullptr ? profile->GetCredits() : 0;
    const std::int64_t rest = credits - price;
    ArmoryItems::SetText(*confirmation, "ItemName", item.name.c_str());
    ArmoryItems::SetText(*confirmation, "Bank", PurchaseNativesAmount(credits).c_str());
    ArmoryItems::SetText(*confirmation, "Purchase", price < 0 ? "" : PurchaseNativesAmount(price).c_str());
    // With 300 credits and a price of 500 the rest is -200: it is negated so that the formatter
    // gets 200, and the minus sign is written by hand inside the red markup.
    const std::string newBank =
        rest >= 0 ? PurchaseNativesAmount(rest) : "<font color='#FF0000'>-" + PurchaseNativesAmount(-rest) + "</font>";
    ArmoryItems::SetText(*confirmation, "NewBank", newBank.c_str());
    // The price is tested as well as the rest, because the -1 of an unpriced item makes the rest
    // credits + 1, which alone would look affordable.
    confirmation->setMember(vantle::String("CanBuy"),
                            menuanswer::Flag(profile != nullptr && rest >= 0 && price >= 0 && PricesCurrent()));
    call.ReturnObject(confirmation);
}

void NativeBuyItem(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const char* native = "NativeBuyItem";
    const std::int32_t index = call.Int(1);
    const PurchaseNativesItem item = Resolve(call.Text(0), index, native);
    PlayerProfileBase* profile = PurchaseNativesProfile();
    const std::int64_t price = Price(item);
    // When one of these conditions fails, nothing is logged here; the two refusals inside each
    // leave a line. The price must be above 0, which keeps out both the -1 of an unpriced item and
    // an item priced 0.
    if (item.found && profile != nullptr && price > 0 && profile->GetCredits() - price >= 0) {
        if (!PricesCurrent()) {
            AKLogger::Log(AKLP_MENU, 2, "%s: item %d not bought, the price list is not refreshed", native,
                          item.storeItemId);
        } else if (profile->HasItem(static_cast<std::uint32_t>(item.storeItemId))) {
            AKLogger::Log(AKLP_MENU, 2, "%s: item %d already owned, not charged again", native, item.storeItemId);
        } else {
            // Reached only after the ownership check, so an item the profile already has costs
            // nothing more. The credits go first, then the item is marked as owned.
            profile->RemoveCredits(static_cast<std::int32_t>(price));
            profile->SetItemBought(static_cast<std::uint32_t>(item.storeItemId));
            // The copy looks only at slots below this one, so marking the slot as owned just
            // before cannot make it its own source.
            if (item.presetSlot)
                CopyLowerPreset(*profile, index);
        }
    }
    call.ReturnText(menuanswer::Localised(kPurchaseDoneText));
}

void NativeAddFunds(const vantle::FunctionCall& fn)
{
    const std::int32_t amount = NativeCall(fn).Int(0);
    GameSettings* settings = GameSettings::GetInstance();
    // The purchases use the current profile, but this takes the local one directly; the online
    // test below keeps a grant from changing it in online mode.
    PlayerProfileBase* profile = settings != nullptr ? settings->GetLocalProfile() : nullptr;
    if (amount <= 0 || PurchaseNativesIsOnline() || profile == nullptr)
        return;
    profile->AddCredits(amount);
}
