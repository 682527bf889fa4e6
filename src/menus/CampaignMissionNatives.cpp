/*
 * Answers two script calls of the campaign page: one fills the script's parallel arrays with a row
 * for each mission, the other leaves the menus and starts a mission. Both read their arguments
 * through NativeCall and their data from the GameSettings and Gameplay singletons; with either one
 * absent, arrays and menus stay untouched. The index of a row is also the mission number, which is
 * what the second call takes to start that mission.
 */
#include "menus/CampaignMissionNatives.h"

#include "menus/AnswerValues.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "menus/NativeCall.h"
#include "records/Chapter.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A mission's title and subtitle are shown from 128-byte buffers.
constexpr std::size_t kCampaignMissionNativesMissionTextMax = 127;

// The localised text of an id, cut to the buffer on a character boundary
// (never inside a multi-byte character).
std::string MissionText(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(id) : nullptr;
    // A null text becomes an empty string, since a std::string must not be built from a null
    // pointer.
    std::string copy = text != nullptr ? text : "";
    StringTable::CutAtCharacter(copy, kCampaignMissionNativesMissionTextMax);
    return copy;
}

// 4, 3, 2 or 1 for the highest difficulty (3 to 0) the mission was
// completed at; 0 when it never was.
std::int32_t CompletionLevel(const GameSettings& settings, std::int32_t mission)
{
    // Runs from the hardest difficulty down, so the first result found is the highest: a mission
    // with results at 0 and 2 gives 3. The added 1 keeps difficulty 0 apart from "never
    // completed".
    for (std::int32_t difficulty = GameSettings::kDifficultyCount - 1; difficulty >= 0; --difficulty)
        if (settings.GetBestResult(mission, difficulty) > 0)
            return difficulty + 1;
    return 0;
}

// Stores value at index i of an array argument, which grows to hold it; an
// object of another kind gets the member named by the index, as a script's
// element store would give it.
void StoreAt(vantle::ASObject* target, std::int32_t i, const vantle::ASValue& value)
{
    // An argument that is not an object arrives as null, so a script may leave out a list it does
    // not need and still get the others.
    if (target == nullptr)
        return;
    if (target->is(vantle::CLASS_ARRAY))
        static_cast<vantle::ASArray*>(target)->setAt(i, value);
    else
        target->setMember(vantle::String(std::to_string(i).c_str()), value);
}

} // namespace

void NativeGetListMissions(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const GameSettings* settings = GameSettings::GetInstance();
    const Gameplay* gameplay = Gameplay::s_instance;
    const std::int32_t missions = gameplay != nullptr ? gameplay->GetCampaignMissionCount() : 0;
    // The script reads 0 as an empty list; its arrays keep whatever they held before.
    if (settings == nullptr || missions <= 0) {
        call.ReturnNumber(0);
        return;
    }
    vantle::ASObject* subtitles = call.Object(0);
    vantle::ASObject* titles = call.Object(1);
    vantle::ASObject* unlocked = call.Object(2);
    vantle::ASObject* completed = call.Object(3);
    vantle::ASObject* images = call.Object(4);
    const std::int32_t unlockedCount = settings->GetUnlockedMissionCount(settings->selectedDifficulty);
    for (std::int32_t i = 0; i < missions; ++i) {
        const std::int32_t subtitleId = gameplay->GetChapterDescriptionId(i);
        std::string title;
        std::string subtitle;
        // A negative subtitle id decides for both texts, so the name id is not asked for. The
        // number shown counts from 1: index 0 gives "Mission1".
        if (subtitleId < 0) {
            title = "Mission" + std::to_string(i + 1);
            subtitle = " ";
        } else {
            title = MissionText(gameplay->GetChapterNameId(i));
            subtitle = MissionText(subtitleId);
        }
        StoreAt(subtitles, i, menuanswer::Text(subtitle));
        StoreAt(titles, i, menuanswer::Text(title));
        vantle::ASValue open;
        open.setBool(i <= unlockedCount);
        StoreAt(unlocked, i, open);
        StoreAt(completed, i, vantle::ASValue(static_cast<double>(CompletionLevel(*settings, i))));
        // The chapter and its image name may each be null; the element is stored all the same, so
        // that this list stays in step with the others.
        const Structs::Chapter* chapter = gameplay->GetCampaignChapter(i);
        StoreAt(images, i,
                menuanswer::Text(chapter != nullptr && chapter->imageName != nullptr ? chapter->imageName : ""));
    }
    call.ReturnNumber(missions);
}

void NativeLoadLevel(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t mission = call.Int(0);
    GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    if (settings == nullptr || gameplay == nullptr)
        return;
    // Has to come before PopAllMenus: once the menus are gone, a refused mission would leave
    // nothing on the screen.
    if (gameplay->GetCampaignChapter(mission) == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "NativeLoadLevel: no mission %d in the campaign", mission);
        return;
    }
    MenuManager* menus = MenuManager::GetInstance();
    menus->PopAllMenus(-2, true);
    // Copied before StartMission, so that the mission starts with the difficulty chosen in the
    // menus and not with that of the last game.
    settings->currentDifficulty = settings->selectedDifficulty;
    gameplay->StartMission(mission, 0, false);
    // The background may not be among the menu states; the mission has been started either way.
    if (MenuBase* background = menus->FindState("menu_Background", -2))
        background->OnHide();
}
