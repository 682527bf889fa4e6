/*
 * Lists and sells the single-player shop's boosts, weapon upgrades and armour upgrades for the
 * menu movie. The movie names a category by its localised title, and both the list and the
 * purchase resolve that title first and then go to the category's own function. An item is known
 * by its index in the category's table, which the list hands out and the purchase takes back.
 * Upgrades are paid for and saved here, whereas boosts leave the purchase to the profile or the
 * gameplay object. The state they share is the local profile and the player's character, and
 * either may be absent.
 */
#include "menus/SinglePlayerShopNatives.h"

#include "characters/Character.h"
#include "hud/Hud.h"
#include "menus/EventAnswer.h"
#include "menus/NativeCall.h"
#include "menus/StorePriceFields.h"
#include "profile/PlayerProfileLocal.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/BoostSP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/SPArmorUpgrades.h"
#include "progression/SPBoost.h"
#include "progression/SPWeaponUpgrade.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/Weapon.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "sound/SoundManager.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "weapons/Weapon.h"
#include "world/World.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// None is the answer for a title that matches no category; both natives stop on it before they
// look at an item.
enum class SinglePlayerShopNativesCategory
{
    None,
    Boosts,
    WeaponUpgrades,
    ArmorUpgrades,
};

// The categories' localised titles, by which the movie names them.
constexpr std::int32_t kBoostsTitle = 0x401f7;
constexpr std::int32_t kWeaponUpgradesTitle = 0x401f8;
constexpr std::int32_t kArmorUpgradesTitle = 0x401f9;

// Store prices are in credits.
constexpr std::int32_t kSinglePlayerShopNativesCredits = 0;

// The boosts, by their index in the table.
constexpr std::int32_t kArmorBoost = 0;
constexpr std::int32_t kSinglePlayerShopNativesAmmoBoost = 1;
constexpr std::int32_t kSinglePlayerShopNativesHealthBoost = 2;
constexpr std::int32_t kFirstGrenadeBoost = 3;
constexpr std::int32_t kLastGrenadeBoost = 5;
constexpr std::int32_t kOneTimeBoost = 6;
constexpr std::int32_t kTimedBoost = 7;
constexpr std::int32_t kSkipBoost = 8;
// The grenade kind of boosts 3 to 5, and their sounds (with the refills').
constexpr std::int32_t kGrenadeKinds[] = {0, 1, 4};
// Runs parallel to kGrenadeKinds, both read at the boost's index less 3: boost 4 takes entry 1,
// kind 1 and sound 18, and boost 5 takes entry 2, kind 4 and sound 21. A further grenade boost
// needs an entry in each and a higher kLastGrenadeBoost.
constexpr std::int32_t kGrenadeSounds[] = {19, 18, 21};
constexpr std::int32_t kAmmoSound = 17;
constexpr std::int32_t kHealthSound = 20;
constexpr std::int32_t kOneTimeSound = 8497;
// A grenade boost is offered while the profile holds at most this many.
constexpr std::int32_t kGrenadeBoostLimit = 6;
constexpr float kFullHealth = 100.0f;
// Above any real armour value: the HUD redraws its armour widget at its
// next update.
constexpr std::int32_t kArmourRedraw = 101;

// The profile's shop hints, and the hint and objective texts each shows.
constexpr std::int32_t kBoostHint = 0;
constexpr std::int32_t kWeaponUpgradeHint = 1;
constexpr std::int32_t kArmorHint = 2;
constexpr std::int32_t kFirstArmorHint = 3;
struct HintTexts
{
    std::int32_t hint;
    std::int32_t objective;
};
// Indexed by the hint number itself, so the rows have to stay in the order of the four hint
// constants above.
constexpr HintTexts kHintTexts[] = {{0x12002c, 0x12002b}, {0x120028, 0x120027}, {0x12002a, 0x120029},
                                    {0x120024, 0x120023}};

// A missing table and a missing text both give an empty string, so callers can build strings from
// the result without a null check.
std::string SinglePlayerShopNativesLocalised(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(id) : nullptr;
    return text != nullptr ? text : "";
}

// The category a title names in the current language. A title the string
// table lacks reads empty and names nothing.
SinglePlayerShopNativesCategory FindCategory(const char* title, std::string& name)
{
    const struct
    {
        std::int32_t id;
        SinglePlayerShopNativesCategory category;
    } kTitles[] = {{kBoostsTitle, SinglePlayerShopNativesCategory::Boosts},
                   {kWeaponUpgradesTitle, SinglePlayerShopNativesCategory::WeaponUpgrades},
                   {kArmorUpgradesTitle, SinglePlayerShopNativesCategory::ArmorUpgrades}};
    for (const auto& entry : kTitles) {
        // The name is overwritten on each pass, so on a match it holds the title that matched,
        // which the list native sends back to the movie. The title must not be null, as it is
        // compared with a std::string.
        name = SinglePlayerShopNativesLocalised(entry.id);
        if (!name.empty() && name == title)
            return entry.category;
    }
    name.clear();
    return SinglePlayerShopNativesCategory::None;
}

// Null until the manager exists; the functions below then treat their table as empty or the item
// as unknown.
const MultiplayerManager* Tables() { return MultiplayerManager::s_instance; }

PlayerProfileLocal* SinglePlayerShopNativesLocalProfile()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetLocalProfile() : nullptr;
}

// The loaded level's world; null without one.
World* LoadedWorld()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    return gameplay != nullptr ? gameplay->m_world : nullptr;
}

// The player's character in the loaded world; null without one.
Character* Player()
{
    // The cast gives null for a main character of another type as well, so callers have one check
    // for no world, no character and the wrong kind.
    World* world = LoadedWorld();
    return world != nullptr ? dynamic_cast<Character*>(world->m_mainCharacter) : nullptr;
}

// The store's price of an item in credits; -1 when the store does not
// price it.
std::int32_t SinglePlayerShopNativesPriceOf(std::int32_t storeItemId)
{
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    return store != nullptr ? store->GetDiscountedPrice(storeItemId, kSinglePlayerShopNativesCredits) : -1;
}

void Save()
{
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->Save();
}

// A shop hint, the first time only.
void ShowHintOnce(PlayerProfileLocal& profile, std::int32_t hint)
{
    // The profile's flag decides, not the HUD, so a hint stays shown for as long as the profile
    // keeps that flag.
    if (profile.GetShopHintShown(hint))
        return;
    profile.SetShopHintShown(hint);
    if (Hud* hud = Gameplay::CurrentHud()) {
        hud->ShowHint(kHintTexts[hint].hint);
        hud->SetObjectiveText(kHintTexts[hint].objective);
    }
}

void PlayShopSound(std::int32_t id)
{
    if (SoundManager* sounds = SoundManager::s_instance)
        sounds->PlaySoundEx(id, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f, nullptr, -1,
                            nullptr);
}

// Tells whether the boost would be of use now, not whether the player can pay: credits play no
// part here. The armour, ammunition and health boosts also need a character, so they are not
// offered without a loaded world.
bool IsBoostBuyable(std::int32_t boost, const PlayerProfileLocal& profile)
{
    Character* player = Player();
    switch (boost) {
    case kArmorBoost:
        return player != nullptr && profile.GetExtraArmorHP() <= 0;
    case kSinglePlayerShopNativesAmmoBoost:
        return player != nullptr && player->NeedsAmmo();
    case kSinglePlayerShopNativesHealthBoost:
        return player != nullptr && player->health < kFullHealth;
    case kOneTimeBoost:
        return !profile.IsTurretReady();
    case kTimedBoost:
        return !profile.IsTimedBoostActive();
    case kSkipBoost:
        // A negative world means that there is no chapter to skip to, while world 0 is a valid
        // one.
        return PlayerProfileLocal::ChapterSkipWorld() >= 0;
    default:
        // The limit is included: with six grenades of the kind held the boost is still offered,
        // with seven it is not.
        if (boost >= kFirstGrenadeBoost && boost <= kLastGrenadeBoost)
            return profile.GetShopItemCount(kGrenadeKinds[boost - kFirstGrenadeBoost]) <= kGrenadeBoostLimit;
        return true;
    }
}

// Whether the weapon takes the upgrade's attachment: its accepted list
// holds the id, or, for an upgrade without attachment (-1), its second
// list holds -1.
bool Accepts(const Weapon& weapon, std::int32_t attachment)
{
    // An ordinary attachment id is decided by the weapon alone. The value -1 never reaches that
    // call and is looked for in the descriptor's default attachments instead, where one entry of
    // -1 is enough.
    if (attachment != -1)
        return weapon.PermitsAttachment(attachment);
    const Structs::WordArray& second = weapon.GetWeaponDescriptor().defaultAttachments;
    for (std::int32_t i = 0; i < second.count; ++i)
        if (second.At(i, 0) == -1)
            return true;
    return false;
}

vantle::ASValue SinglePlayerShopNativesValue(vantle::ASObject* object)
{
    vantle::ASValue value;
    value.setObject(object);
    return value;
}

void SinglePlayerShopNativesSetText(vantle::ASObject& object, const char* name, const std::string& text)
{
    vantle::ASValue value;
    value.setString(vantle::String(text.c_str()));
    object.setMember(vantle::String(name), value);
}

void SinglePlayerShopNativesSetBool(vantle::ASObject& object, const char* name, bool flag)
{
    vantle::ASValue value;
    value.setBool(flag);
    object.setMember(vantle::String(name), value);
}

// The members every item shows, up to its picture.
void FillItem(vantle::ASObject& item, std::int32_t index, const Structs::SPShopItem& record, std::int32_t credits)
{
    item.setMember(vantle::String("id"), vantle::ASValue(static_cast<double>(index)));
    SinglePlayerShopNativesSetText(item, "name", SinglePlayerShopNativesLocalised(record.name));
    SinglePlayerShopNativesSetText(item, "subtitle", SinglePlayerShopNativesLocalised(record.subtitle));
    SinglePlayerShopNativesSetText(item, "desc",
                                   EventAnswer::SmallText(SinglePlayerShopNativesLocalised(record.description)));
    // The credits go in along with the store id, so the price members can depend on what the
    // player holds; the isBuyable flags set by the callers do not.
    FillStorePriceFields(&item, record.storeItemId, credits);
    SinglePlayerShopNativesSetText(item, "imagePath", record.imagePath != nullptr ? record.imagePath : "");
}

void ListBoosts(const NativeCall& call, vantle::ASArray& items, const PlayerProfileLocal& profile)
{
    const BoostSP* boosts = Tables() != nullptr ? Tables()->m_boosts : nullptr;
    const std::int32_t count = boosts != nullptr ? boosts->GetBoostCount() : 0;
    AKLogger::LogGeneral("boostMgr->GetCount() = %i", count);
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::SPBoost* record = boosts->GetBoost(i);
        vantle::ASObject* item = call.NewObject();
        const vantle::ASValue held = SinglePlayerShopNativesValue(item);
        if (record == nullptr || item == nullptr)
            continue;
        FillItem(*item, i, *record, profile.GetCredits());
        const bool buyable = IsBoostBuyable(i, profile);
        const bool bought = profile.HasItem(static_cast<std::uint32_t>(record->storeItemId));
        SinglePlayerShopNativesSetBool(*item, "isBuyable", buyable);
        SinglePlayerShopNativesSetBool(*item, "isBought", bought);
        // Stored at the table index and not appended, so that an item's place in the array equals
        // its id. If record 2 is skipped, record 3 still lands at 3.
        items.setAt(i, held);
        const char* image = record->imagePath != nullptr ? record->imagePath : "";
        AKLogger::LogGeneral("id = %i", i);
        AKLogger::LogGeneral("name = %s", SinglePlayerShopNativesLocalised(record->name).c_str());
        AKLogger::LogGeneral("imagePath = %s", image);
        AKLogger::LogGeneral("isBuyable = %i", buyable ? 1 : 0);
        AKLogger::LogGeneral("isBought = %i", bought ? 1 : 0);
    }
}

void ListWeaponUpgrades(const NativeCall& call, vantle::ASArray& items, const PlayerProfileLocal& profile)
{
    const WeaponUpgradeSP* upgrades = Tables() != nullptr ? Tables()->m_weaponUpgrades : nullptr;
    const std::int32_t count = upgrades != nullptr ? upgrades->GetWeaponUpgradeCount() : 0;
    AKLogger::LogGeneral("weaponUpgradeMgr->GetCount() = %i", count);
    Character* player = Player();
    // Whether an upgrade fits depends on the weapon in hand. Without one the function returns with
    // no items, and the movie still receives the category's name and an empty list.
    const Weapon* weapon = player != nullptr ? player->GetCurrentWeapon() : nullptr;
    if (weapon == nullptr)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::SPWeaponUpgrade* record = upgrades->GetWeaponUpgrade(i);
        vantle::ASObject* item = call.NewObject();
        const vantle::ASValue held = SinglePlayerShopNativesValue(item);
        if (record == nullptr || item == nullptr)
            continue;
        FillItem(*item, i, *record, profile.GetCredits());
        // The record's weaponId is used as the attachment's id here and in UseWeaponUpgrade, where
        // the same check decides whether the upgrade is mounted.
        const bool accepted = Accepts(*weapon, record->weaponId);
        SinglePlayerShopNativesSetBool(*item, "isBuyable", accepted);
        SinglePlayerShopNativesSetBool(*item, "isBought",
                                       profile.HasItem(static_cast<std::uint32_t>(record->storeItemId)));
        // An upgrade that the weapon does not take is never shown as equipped, even if the player
        // owns it.
        SinglePlayerShopNativesSetBool(*item, "isEquip", accepted && weapon->HasAttachmentOfMetatype(record->weaponId));
        items.setAt(i, held);
    }
}

void ListArmorUpgrades(const NativeCall& call, vantle::ASArray& items, const PlayerProfileLocal& profile)
{
    const ArmorUpgradeSP* upgrades = Tables() != nullptr ? Tables()->m_armorUpgrades : nullptr;
    const std::int32_t count = upgrades != nullptr ? upgrades->GetArmorUpgradeCount() : 0;
    AKLogger::LogGeneral("armorUpgradeMgr->GetCount() = %i", count);
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::SPArmorUpgrades* record = upgrades->GetArmorUpgrade(i);
        vantle::ASObject* item = call.NewObject();
        const vantle::ASValue held = SinglePlayerShopNativesValue(item);
        if (record == nullptr || item == nullptr)
            continue;
        FillItem(*item, i, *record, profile.GetCredits());
        const bool bought = profile.HasItem(static_cast<std::uint32_t>(record->storeItemId));
        SinglePlayerShopNativesSetBool(*item, "isBuyable", true);
        SinglePlayerShopNativesSetBool(*item, "isBought", bought);
        // Armour upgrades have no separate equipped state in the list: owning one counts as
        // wearing it.
        SinglePlayerShopNativesSetBool(*item, "isEquip", bought);
        items.setAt(i, held);
    }
}

// Hands the boost to whichever object sells it and passes its verdict on. Credits are not touched
// here, so a new boost needs a Buy call that does the charging. The grenade boosts are taken out
// first because they share one call and differ just in their table entries.
bool UseBoost(std::int32_t boost, PlayerProfileLocal& profile)
{
    std::int32_t price = -1;
    bool bought = false;
    Gameplay* gameplay = Gameplay::s_instance;
    Character* player = Player();
    if (boost >= kFirstGrenadeBoost && boost <= kLastGrenadeBoost) {
        const std::int32_t kind = kGrenadeKinds[boost - kFirstGrenadeBoost];
        bought = profile.BuyExtraGrenades(kind, price);
        PlayShopSound(kGrenadeSounds[boost - kFirstGrenadeBoost]);
        if (player != nullptr)
            player->SelectGrenadeType(kind);
    } else {
        switch (boost) {
        case kArmorBoost:
            bought = profile.BuyExtraArmor(price);
            // The redraw is forced after a successful purchase and leaves the armour value itself
            // to the profile; a game without a HUD skips it.
            if (bought)
                if (Hud* hud = Gameplay::CurrentHud())
                    hud->m_shownArmour = kArmourRedraw;
            break;
        case kSinglePlayerShopNativesAmmoBoost:
            // Without a gameplay object the refill is not tried and counts as not bought, and the
            // health refill below follows the same rule.
            bought = gameplay != nullptr && gameplay->BuyAmmoRefill(price);
            PlayShopSound(kAmmoSound);
            break;
        case kSinglePlayerShopNativesHealthBoost:
            bought = gameplay != nullptr && gameplay->BuyHealthRefill(price);
            PlayShopSound(kHealthSound);
            break;
        case kOneTimeBoost:
            bought = profile.BuyTurret(price);
            if (SoundManager* sounds = SoundManager::s_instance)
                sounds->PlayEvent(kOneTimeSound, nullptr, false);
            break;
        case kTimedBoost:
            bought = profile.BuyTimedBoost(price);
            break;
        case kSkipBoost:
            bought = profile.BuyChapterSkip(price);
            break;
        // The index comes from the movie, so a negative one or one past the last boost ends here,
        // with nothing bought and no hint.
        default:
            return false;
        }
    }
    if (bought)
        ShowHintOnce(profile, kBoostHint);
    return bought;
}

// False, or true when bought; nothing (no answer) when the credits do not
// cover an upgrade the store prices.
void UseWeaponUpgrade(const NativeCall& call, std::int32_t index, PlayerProfileLocal& profile)
{
    // The purchase and the mounting are separate steps. The answer is given first, and then both a
    // new and an already owned upgrade go on to the weapon, so using an owned one again serves to
    // put it back on.
    const WeaponUpgradeSP* upgrades = Tables() != nullptr ? Tables()->m_weaponUpgrades : nullptr;
    const Structs::SPWeaponUpgrade* record = upgrades != nullptr ? upgrades->GetWeaponUpgrade(index) : nullptr;
    if (record == nullptr) {
        call.ReturnBool(false);
        return;
    }
    const auto storeId = static_cast<std::uint32_t>(record->storeItemId);
    const std::int32_t price = SinglePlayerShopNativesPriceOf(record->storeItemId);
    if (!profile.HasItem(storeId)) {
        // An item the store does not price is never sold: it would be owned
        // for nothing.
        if (price < 0) {
            call.ReturnBool(false);
            return;
        }
        // Credits equal to the price are enough: at a price of 500, a player with 500 buys and one
        // with 499 gets no answer. The return also keeps an upgrade that was not paid for off the
        // weapon.
        if (profile.GetCredits() < price)
            return;
        // Both the payment and the ownership are set before the save below, so the stored profile
        // cannot hold one without the other.
        profile.RemoveCredits(price);
        profile.SetItemBought(storeId);
        // Saved at once, as every other purchase: a crash must not lose
        // what was paid for.
        Save();
        call.ReturnBool(true);
    } else {
        // False says that nothing was bought this time, not that the call failed: an owned upgrade
        // is still mounted below.
        call.ReturnBool(false);
    }
    // Bought or owned: mounted again on the weapon in hand when it takes it.
    Character* player = Player();
    Weapon* weapon = player != nullptr ? player->GetCurrentWeapon() : nullptr;
    // Leaving here does not undo the purchase. The upgrade stays owned and can be mounted later,
    // with a weapon that takes it in hand.
    if (weapon == nullptr || !Accepts(*weapon, record->weaponId))
        return;
    weapon->AddAttachment(record->weaponId, true);
    weapon->AttachAttachments(true);
    // The player is known to exist at this point, because the weapon was obtained through it.
    player->RefreshWeaponAttachment();
    ShowHintOnce(profile, kWeaponUpgradeHint);
}

// Unlike weapon upgrades, these are not mounted on anything, so the function ends with the profile
// saved and a hint. Each refusal comes before the first change to the profile.
bool UseArmorUpgrade(std::int32_t index, PlayerProfileLocal& profile)
{
    const ArmorUpgradeSP* upgrades = Tables() != nullptr ? Tables()->m_armorUpgrades : nullptr;
    const Structs::SPArmorUpgrades* record = upgrades != nullptr ? upgrades->GetArmorUpgrade(index) : nullptr;
    if (record == nullptr)
        return false;
    const std::int32_t price = SinglePlayerShopNativesPriceOf(record->storeItemId);
    // Strictly more credits than the price; an unpriced item is not sold.
    if (price < 0 || profile.GetCredits() <= price)
        return false;
    profile.RemoveCredits(price);
    profile.SetItemBought(static_cast<std::uint32_t>(record->storeItemId));
    Save();
    // At most one hint is shown per purchase. The first upgrade bought shows the general armour
    // hint, even if it is item 0; the hint for item 0 follows when that item is bought after the
    // general one has been shown.
    if (!profile.GetShopHintShown(kArmorHint))
        ShowHintOnce(profile, kArmorHint);
    else if (index == 0)
        ShowHintOnce(profile, kFirstArmorHint);
    return true;
}

} // namespace

void NativeIsSPShopEnabled(const vantle::FunctionCall& fn)
{
    // Without a HUD the shop counts as closed; otherwise the answer follows the HUD's own shop
    // button.
    const Hud* hud = Gameplay::CurrentHud();
    NativeCall(fn).ReturnBool(hud != nullptr && hud->shopButtonShown);
}

void NativeGetSPShopItems(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    std::string title;
    const SinglePlayerShopNativesCategory category = FindCategory(call.Text(0), title);
    vantle::ASObject* target = call.Object(1);
    const PlayerProfileLocal* profile = SinglePlayerShopNativesLocalProfile();
    // An unknown title, a missing target or a missing profile leaves the movie's object untouched
    // and gives no return value, so the movie has to look for the members it expects.
    if (category == SinglePlayerShopNativesCategory::None || target == nullptr || profile == nullptr)
        return;
    vantle::ASArray* items = call.NewArray();
    const vantle::ASValue held = SinglePlayerShopNativesValue(items);
    if (items == nullptr)
        return;
    if (category == SinglePlayerShopNativesCategory::Boosts)
        ListBoosts(call, *items, *profile);
    else if (category == SinglePlayerShopNativesCategory::WeaponUpgrades)
        ListWeaponUpgrades(call, *items, *profile);
    else
        ListArmorUpgrades(call, *items, *profile);
    // The target is written after the list is complete, with the title as the string table spells
    // it. A category whose table is missing still arrives, with an empty list.
    SinglePlayerShopNativesSetText(*target, "name", title);
    target->setMember(vantle::String("items"), held);
}

void NativeUseSPShopItem(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    std::string title;
    const SinglePlayerShopNativesCategory category = FindCategory(call.Text(0), title);
    const std::int32_t index = call.Int(1);
    PlayerProfileLocal* profile = SinglePlayerShopNativesLocalProfile();
    // Here the movie gets a plain false, whereas the list native stays silent in the same
    // situation.
    if (category == SinglePlayerShopNativesCategory::None || profile == nullptr) {
        call.ReturnBool(false);
        return;
    }
    // The weapon category receives the call itself, because it may end without an answer, which a
    // bool result could not express. The other two return a bool that is passed on here.
    if (category == SinglePlayerShopNativesCategory::Boosts)
        call.ReturnBool(UseBoost(index, *profile));
    else if (category == SinglePlayerShopNativesCategory::WeaponUpgrades)
        UseWeaponUpgrade(call, index, *profile);
    else
        call.ReturnBool(UseArmorUpgrade(index, *profile));
}
