/*
 * Answers the menu movies' questions about killstreaks by filling script arrays they pass in, or
 * by returning a flag. The armory list walks the killstreak table once per group and builds a
 * script object per support from the player's loadout. The shop prices walk the same table once,
 * after a single look at the match's state that decides for all entries whether buying is open.
 * Both go by position in the killstreak table, so a support's id in the list is also its place in
 * the price arrays.
 */
#include "menus/MilitarySupportNatives.h"

#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/NativeCall.h"
#include "menus/StorePriceFields.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "profile/PlayerProfileBase.h"
#include "progression/ArmoryPreset.h"
#include "progression/KillStreakMP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerManager.h"
#include "multiplayer/MultiplayerPlayerStats.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "world/World.h"

#include <cstdint>
#include <string>

namespace {

// Group numbers run from 0 to 2 and are compared with each killstreak's category; a killstreak of
// another category appears in no group.
constexpr std::int32_t kMilitarySupportNativesKillStreakGroups = 3;
// The subtitle every support shows.
constexpr std::int32_t kSubTitleText = 132192;
// Prices are asked in the credits the player earns.
constexpr std::int32_t kMilitarySupportNativesCredits = 0;

// Objects and arrays fresh from the call have no reference yet; the value made here holds one
// until it is stored in its container.
vantle::ASValue MilitarySupportNativesObjectValue(vantle::ASObject* object)
{
    vantle::ASValue value;
    value.setObject(object);
    return value;
}

std::int32_t MilitarySupportNativesGameMode() { return SyncContext::Current().GetMatchSettings().gameMode; }

// The description, in the smaller font the Japanese texts take.
std::string Description(std::int32_t textId)
{
    const char* text = menuanswer::Localised(textId);
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings != nullptr && settings->language == static_cast<std::uint32_t>(StringTable::LANG_JP))
        return std::string("<font size='-1'>") + text + "</font>";
    return text;
}

// Builds the script object of one support. The index is the killstreak's position in the whole
// table, not in its group, and serves both as the id and as the key of the preset's selection
// test. The profile and preset are used without a null test, so the loadout must come from a
// successful FindLoadout.
vantle::ASObject* Support(const NativeCall& call, std::int32_t index, const Structs::MPKillStreak& killStreak,
                          const ArmoryItems::Loadout& loadout)
{
    vantle::ASObject* entry = call.NewObject();
    if (entry == nullptr)
        return nullptr;
    // Icon number 7 gives "support_7_tga", used for both the small and the large picture.
    const vantle::ASValue picture = menuanswer::Text("support_" + std::to_string(killStreak.iconNumber) + "_tga");
    menuanswer::Set(*entry, "id", menuanswer::Number(index));
    menuanswer::Set(*entry, "name", menuanswer::Text(menuanswer::Localised(killStreak.name)));
    menuanswer::Set(*entry, "subTitle", menuanswer::Text(menuanswer::Localised(kSubTitleText)));
    menuanswer::Set(*entry, "image", picture);
    menuanswer::Set(*entry, "imageLarge", picture);
    menuanswer::Set(*entry, "num", menuanswer::Number(killStreak.iconNumber));
    menuanswer::Set(*entry, "isBought",
        menuanswer::Flag(loadout.profile->HasItem(static_cast<std::uint32_t>(killStreak.storeItemId))));
    menuanswer::Set(*entry, "isEquipped", menuanswer::Flag(loadout.preset->HasKillStreak(index)));
    menuanswer::Set(*entry, "category", menuanswer::Text("MP_MILITARY_SUPPORT"));
    FillStorePriceFields(entry, killStreak.storeItemId, loadout.profile->GetCredits());
    menuanswer::Set(*entry, "req", menuanswer::Number(killStreak.killsRequired));
    menuanswer::Set(*entry, "desc", menuanswer::Text(Description(killStreak.description)));
    return entry;
}

// What the military shop needs to sell now: the match, the local player's
// character and its statistics. Any of them missing: nothing can be bought.
struct Shop
{
    const WorldSynchronizer* synchronizer = nullptr;
    const GameObject* character = nullptr;
    const MultiplayerPlayerStats* stats = nullptr;
};

// Fills the shop all or nothing: each lookup runs only when the one before it succeeded, and the
// fields are set together. A non-null stats therefore proves the other two as well, which the
// buying test relies on.
Shop FindShop()
{
    Shop shop;
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    GameObject* character = synchronizer != nullptr && synchronizer->m_world != nullptr
                                ? synchronizer->m_world->m_mainCharacter
                                : nullptr;
    // Null when every statistics slot is taken by others.
    const MultiplayerPlayerStats* stats = character != nullptr && synchronizer->m_stats != nullptr
                                              ? synchronizer->m_stats->GetPlayerStats(character)
                                              : nullptr;
    if (stats != nullptr) {
        shop.synchronizer = synchronizer;
        shop.character = character;
        shop.stats = stats;
    }
    return shop;
}

// Whether the match lets the player buy support now, whatever the price.
bool MatchAllowsBuying(const Shop& shop)
{
    // The stats test comes first because the later ones dereference the synchroniser and the
    // character, which are null in an empty shop.
    return shop.stats != nullptr && MultiplayerMatchSettings::HasMilitarySupport(MilitarySupportNativesGameMode()) &&
           !shop.synchronizer->IsWaitingForPlayers() &&
           shop.synchronizer->IsKillStreakTimingAllowed(shop.character->GetTimeSinceActivation());
}

} // namespace

void NativeGetMilitarySupportInfos(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* array = call.Object(0);
    ArmoryItems::Loadout loadout;
    if (array == nullptr || !ArmoryItems::FindLoadout(-1, "NativeGetMilitarySupportInfos", loadout))
        return;
    const KillStreakMP& killStreaks = MultiplayerManager::GetKillStreaks();
    for (std::int32_t g = 0; g < kMilitarySupportNativesKillStreakGroups; ++g) {
        vantle::ASArray* group = call.NewArray();
        if (group == nullptr)
            return;
        // Counts the places used in this group, apart from the table index i. Killstreaks 0, 3 and
        // 5 of one group go to places 0, 1 and 2 but keep 0, 3 and 5 as their ids. A support that
        // gave no object takes no place, so the array has no gaps.
        std::int32_t k = 0;
        for (std::int32_t i = 0; i < killStreaks.GetKillStreakCount(); ++i) {
            const Structs::MPKillStreak* killStreak = killStreaks.GetKillStreak(i);
            if (killStreak == nullptr || killStreak->category != g)
                continue;
            if (vantle::ASObject* entry = Support(call, i, *killStreak, loadout))
                group->setAt(k++, MilitarySupportNativesObjectValue(entry));
        }
        ArmoryItems::WriteAt(array, g, MilitarySupportNativesObjectValue(group));
    }
}

void NativeIsMilitarySupportAllowed(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(MultiplayerMatchSettings::HasMilitarySupport(MilitarySupportNativesGameMode()));
}

void NativeGetKillStreakPrices(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* prices = call.Object(0);
    vantle::ASObject* canBuy = call.Object(1);
    vantle::ASObject* onSale = call.Object(2);
    GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    const std::int64_t credits = profile != nullptr ? profile->GetCredits() : 0;
    const Shop shop = FindShop();
    const bool buying = MatchAllowsBuying(shop);
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    const KillStreakMP& killStreaks = MultiplayerManager::GetKillStreaks();
    for (std::int32_t k = 0; k < killStreaks.GetKillStreakCount(); ++k) {
        const Structs::MPKillStreak* killStreak = killStreaks.GetKillStreak(k);
        if (killStreak == nullptr) {
            // The index is skipped in all three arrays, and later killstreaks keep their own
            // positions.
            AKLogger::Log(AKLP_GENERAL, 3, "ERROR in NativeGetKillStreakPrices. invalid killstreak %d", k);
            continue;
        }
        const std::int32_t item = killStreak->storeItemId;
        // Without a store the price is -1, which the purchase test below refuses.
        const std::int64_t price =
            store != nullptr ? store->GetDiscountedPrice(item, kMilitarySupportNativesCredits) : -1;
        // A support still held from this match is used before another is bought.
        const bool held = shop.stats != nullptr && shop.stats->GetCurrentMilitarySupportCount(k) > 0;
        ArmoryItems::WriteTextAt(prices, k, ArmoryItems::GetPriceText(item));
        // The price is tested for being negative on its own, since a player with 0 credits would
        // pass the comparison with -1. With 500 credits a price of 500 can be paid and 501 cannot;
        // a support still held blocks the purchase whatever the credits.
        ArmoryItems::WriteBoolAt(canBuy, k, buying && price >= 0 && credits >= price && !held);
        ArmoryItems::WriteBoolAt(onSale, k, ArmoryItems::IsOnSale(item));
    }
}
