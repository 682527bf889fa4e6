#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/StorePriceFields.h"

#include "online/ProfileOperations.h"
#include "profile/MPPerk.h"
#include "profile/MPWeapon.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/WeaponMP.h"
#include "progression/AchievementsManager.h"
#include "progression/GrenadeMP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MPGrenade.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <string>

// The multiplayer shop's guns: the weapons and grenades for sale with their
// prices and whether the player owns them, and their purchase (online
// through the game portal, offline straight into the local profile).

namespace {

// The failure text of a purchase that cannot be sent.
constexpr std::int32_t kPurchaseNotSent = 0x204d5;
// Owning these four perks earns the shop's achievement.
constexpr std::int32_t kCollectorPerks[] = {28, 27, 35, 29};
constexpr std::int32_t kCollectorAchievement = 9;
// Prices are in the credits the player earns.
constexpr std::int32_t kASEventsShopCredits = 0;
// A grenade with this store id is not sold.
constexpr std::int32_t kNotSold = -1;

std::string ASEventsShopImage(const char* kind, std::int32_t number, const char* suffix)
{
    return std::string(kind) + "_" + std::to_string(number) + suffix;
}

// One item of the list: the price block first, then what the item is.
struct ASEventsShopItem
{
    std::int32_t storeId;
    std::int32_t name;
    std::int32_t description;
    std::int32_t subTitle;
    std::string image;
    std::string imageLarge;
    std::int32_t number;
    const char* category;
};

void ASEventsShopAppend(EventAnswer& answer, vantle::ASArray& list, const ASEventsShopItem& item,
                        const PlayerProfileBase* profile, std::int32_t credits)
{
    vantle::ASObject* element = answer.NewObject();
    if (element == nullptr)
        return;
    vantle::ASValue value;
    value.setObject(element);
    FillStorePriceFields(element, item.storeId, credits);
    menuanswer::Set(*element, "id", menuanswer::Number(item.storeId));
    menuanswer::Set(*element, "name", menuanswer::Text(menuanswer::Localised(item.name)));
    menuanswer::Set(*element, "desc",
                    menuanswer::Text(EventAnswer::SmallText(menuanswer::Localised(item.description))));
    menuanswer::Set(*element, "subTitle", menuanswer::Text(menuanswer::Localised(item.subTitle)));
    menuanswer::Set(*element, "image", menuanswer::Text(item.image));
    menuanswer::Set(*element, "imageLarge", menuanswer::Text(item.imageLarge));
    if (item.number >= 0)
        menuanswer::Set(*element, "num", menuanswer::Number(item.number));
    menuanswer::Set(*element, "isBought",
        menuanswer::Flag(profile != nullptr && profile->HasItem(static_cast<std::uint32_t>(item.storeId))));
    menuanswer::Set(*element, "category", menuanswer::Text(item.category));
    list.pushBack(value);
}

bool ASEventsShopIsOnline()
{
    const Application* app = Application::s_instance;
    return app != nullptr && app->IsOnlineMode();
}

// The shop's collector achievement: earned once the player owns all four of
// its perks, the one just bought (when it was bought or sent) counted as
// owned.
void CheckCollector(bool bought, std::int32_t id)
{
    GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    if (profile == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ASEvents/onBuyItem - Player profile online null");
        return;
    }
    const PerkMP& perks = MultiplayerManager::GetPerks();
    for (const std::int32_t index : kCollectorPerks) {
        const Structs::MPPerk* perk = index < perks.GetPerkCount() ? perks.GetPerk(index) : nullptr;
        if (perk == nullptr)
            return;
        if (!(bought && perk->storeItemId == id) && !profile->HasItem(static_cast<std::uint32_t>(perk->storeItemId)))
            return;
    }
    AchievementsManager::singleton()->UnlockTrophy(kCollectorAchievement);
}

} // namespace

// Every weapon of the weapon table, then every grenade that is sold, in
// table order.
void askForShopWeapon(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    const std::int32_t credits = profile != nullptr ? profile->GetCredits() : 0;
    const WeaponMP* weapons = ArmoryItems::GetWeapons();
    for (std::int32_t i = 0; weapons != nullptr && i < weapons->GetWeaponCount(); ++i) {
        const Structs::MPWeapon* weapon = weapons->GetWeapon(i);
        if (weapon == nullptr)
            continue;
        // A weapon's pictures are numbered by its weapon id.
        const std::int32_t number = weapon->weaponId;
        ASEventsShopAppend(answer, *list,
               {weapon->storeItemId, weapon->name, weapon->description, weapon->category,
                ASEventsShopImage("weapon", number, "_tga"), ASEventsShopImage("weapon", number, "_M_tga"), number,
                weapon->isPrimary == 1 ? "MP_PRIMARY_WEAPON" : "MP_SECONDARY_WEAPON"},
               profile, credits);
    }
    const GrenadeMP* grenades = ArmoryItems::GetGrenades();
    for (std::int32_t i = 0; grenades != nullptr && i < grenades->GetGrenadeCount(); ++i) {
        const Structs::MPGrenade* grenade = grenades->GetGrenade(i);
        if (grenade == nullptr || grenade->storeItemId == kNotSold)
            continue;
        const std::string image = ASEventsShopImage("grenade", grenade->grenadeId, "_tga");
        ASEventsShopAppend(answer, *list,
               {grenade->storeItemId, grenade->name, grenade->description, grenade->category, image, image, -1,
                "MP_GRENADE"},
               profile, credits);
    }
    answer.Succeed("SHOP_GUNS_READY");
}

// A purchase: online it is sent to the game portal, whose answer confirms
// it later (only a purchase that cannot be sent is answered here); offline
// the item is the local profile's at once. An id the local store does not
// sell is refused offline.
void onBuyItem(const vantle::ASNativeEventState& state)
{
    const std::int32_t id = EventRequest::Int(state, "id");
    GameSettings* settings = GameSettings::GetInstance();
    Application* app = Application::s_instance;
    bool bought = true;
    if (!ASEventsShopIsOnline()) {
        const LocalStoreMP* store = LocalStoreMP::s_instance;
        if (store == nullptr || store->GetPrice(id, kASEventsShopCredits) < 0) {
            AKLogger::Log(AKLP_MENU, 2, "ASEvents/onBuyItem - the store sells no item %d", static_cast<int>(id));
            return;
        }
        if (PlayerProfileLocal* local = settings != nullptr ? settings->GetLocalProfile() : nullptr)
            local->SetItemBought(static_cast<std::uint32_t>(id));
    } else {
        PlayerProfileOnline* online = GameSettings::GetOnlineProfile();
        const bool queued = app != nullptr && online != nullptr &&
                            app->m_onlineServices.GetProfileOperations().BuyItem(online, id);
        if (!queued) {
            EventAnswer answer(EventAnswer::CurrentMovie());
            answer.SetData(menuanswer::Flag(false));
            answer.Fail("ON_BUY_ITEM_CONFIRMED", 1.0, menuanswer::Localised(kPurchaseNotSent));
        }
        // A purchase that was not sent does not count as bought.
        bought = queued;
    }
    CheckCollector(bought, id);
}
