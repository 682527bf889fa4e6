/*
 * Answers the movie's request for its medal list. The handler walks the trophy table by index,
 * builds one script object per trophy and gathers them in an array. That array and the earned
 * total go into one answer, sent as "MEDALS_READY" once both are set.
 */
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"

#include "progression/AchievementsManager.h"
#include "progression/Trophy.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <cstdio>

// The medals screen: every trophy of the achievements table with its texts,
// picture and locked state, and how many are earned.

namespace {

// A trophy without a description.
constexpr std::int32_t kASEventsMedalsNoText = -1;

void ASEventsMedalsSetNumber(vantle::ASObject& object, const char* name, double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    object.setMember(vantle::String(name), value);
}

} // namespace

void onAskForMedals(const vantle::ASNativeEventState& state)
{
    // The screen may open before anything else asked for the trophies.
    const AchievementsManager* trophies = AchievementsManager::singleton();
    EventAnswer answer(state);
    vantle::ASObject* data = answer.Data();
    // Leaving here skips Succeed, so "MEDALS_READY" is not sent from this handler.
    if (trophies == nullptr || data == nullptr)
        return;
    const std::int32_t count = trophies->GetTrophyCount();
    char earned[32];
    // With 3 of 20 trophies unlocked the text is "3/20". Two ints of at most 11 characters, the
    // slash and the terminator need 24 bytes, so 32 suffice.
    std::snprintf(earned, sizeof earned, "%i/%i", static_cast<int>(trophies->GetUnlockedCount()),
                  static_cast<int>(count));

    auto* items = new vantle::ASArray(state.fx->getPlayer());
    vantle::ASValue itemsValue;
    itemsValue.setObject(items);
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::Trophy* trophy = trophies->GetTrophy(i);
        vantle::ASObject* item = answer.NewObject();
        // A skipped trophy still counts in the total, so the list can be shorter than "earned"
        // says and a list position need not equal the table index.
        if (trophy == nullptr || item == nullptr)
            continue;
        vantle::ASValue itemValue;
        itemValue.setObject(item);
        item->setMember(vantle::String("label"), menuanswer::Text(menuanswer::Localised(trophy->name)));
        // Both picture sizes are given the same number, the trophy's id.
        ASEventsMedalsSetNumber(*item, "image", trophy->id);
        ASEventsMedalsSetNumber(*item, "imageLarge", trophy->id);
        item->setMember(vantle::String("description"),
                        menuanswer::Text(trophy->description == kASEventsMedalsNoText
                                             ? ""
                                             : menuanswer::Localised(trophy->description)));
        vantle::ASValue locked;
        // The unlocked state is looked up by table index, not by the id used for the pictures.
        locked.setBool(!trophies->IsTrophyUnlocked(i));
        item->setMember(vantle::String("isLocked"), locked);
        item->setMember(vantle::String("subTitle"), menuanswer::Text(""));
        item->setMember(vantle::String("dateUnlocked"), menuanswer::Text(""));
        items->pushBack(itemValue);
    }
    answer.SetText("earned", earned);
    answer.SetValue("items", itemsValue);
    answer.Succeed("MEDALS_READY");
}
