/*
 * Builds the list of discounted weapons for a movie: one pass over the weapon table drops what is
 * not on sale or already owned and turns each remaining weapon into a script object stored in the
 * caller's array. The store's price, the profile's credits and the localised texts come together
 * in that entry. The lottery native has an empty body.
 */
#include "menus/PromotionNatives.h"

#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/EventAnswer.h"
#include "menus/NativeCall.h"
#include "menus/StorePriceFields.h"
#include "profile/MPWeapon.h"
#include "profile/PlayerProfileBase.h"
#include "profile/WeaponMP.h"
#include "settings/GameSettings.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <string>

void NativeGetLisPromos(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASArray* promotions = call.Array(0);
    GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    const WeaponMP* weapons = ArmoryItems::GetWeapons();
    std::int32_t listed = 0;
    if (promotions != nullptr && profile != nullptr && weapons != nullptr) {
        for (std::int32_t w = 0; w < weapons->GetWeaponCount(); ++w) {
            const Structs::MPWeapon* weapon = weapons->GetWeapon(w);
            // Ownership is looked up by the weapon's store item id, not by its row or its weapon
            // id.
            if (weapon == nullptr || !ArmoryItems::IsOnSale(weapon->storeItemId) ||
                profile->HasItem(static_cast<std::uint32_t>(weapon->storeItemId)))
                continue;
            vantle::ASObject* entry = call.NewObject();
            // Entries already stored stay in the array and still count for the answer.
            if (entry == nullptr)
                break;
            vantle::ASValue value;
            value.setObject(entry);
            FillStorePriceFields(entry, weapon->storeItemId, profile->GetCredits());
            ArmoryItems::SetNumber(*entry, "id", weapon->storeItemId);
            ArmoryItems::SetText(*entry, "name", menuanswer::Localised(weapon->name));
            ArmoryItems::SetText(*entry, "desc", EventAnswer::SmallText(menuanswer::Localised(weapon->description)).c_str());
            ArmoryItems::SetText(*entry, "subTitle", menuanswer::Localised(weapon->category));
            // Weapon id 7 gives the image name weapon_7_L_tga.
            ArmoryItems::SetText(*entry, "img", ("weapon_" + std::to_string(weapon->weaponId) + "_L_tga").c_str());
            ArmoryItems::SetNumber(*entry, "imgNum", weapon->weaponId);
            entry->setMember(vantle::String("isBought"), menuanswer::Flag(false));
            // The index counts entries, not rows, so skipped weapons leave no gaps: if only rows 2
            // and 5 qualify, they land at 0 and 1.
            promotions->setAt(listed++, value);
        }
    }
    call.ReturnBool(listed > 0);
}

void NativeGetLotteryList(const vantle::FunctionCall&) {}
