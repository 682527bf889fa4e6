/*
 * Answers three requests from the custom-match screen: the maps, the game modes and the rule
 * options of one mode. The map and mode lists are built aside, leave out entries by a field of
 * their record, and are attached together with the index to preselect, which LatestMatch supplies.
 * The option list pairs two tables by the same index, the general options and the chosen mode's
 * allowed values. Ids sent out are table indexes, not list positions, while an option's choice is
 * a position among its allowed values.
 */
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "profile/PlayerProfileBase.h"
#include "progression/MPGameMode.h"
#include "progression/MatchHistoryRecord.h"
#include "progression/MultiplayerManager.h"
#include "records/Chapter.h"
#include "records/MPGamePreset.h"
#include "records/Story.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

// The choices of a custom match's setup: the maps and the game modes, each
// list preselecting what the player's last match played, and the rule
// options of one mode with the values it allows.
namespace {

// What the lists preselect when no match was played yet.
constexpr std::int32_t kDefaultMap = 2;
constexpr std::int32_t kDefaultMode = 1;
// The option left out while a multiplayer game runs, and the ones offered
// only online.
constexpr std::int32_t kPlayerLimitOption = 2;
// Both ends of this range are included. The numbers are the option ids that ApplyOptions switches
// on: 2 sets the player limit, 6 and 7 set rule flags.
constexpr std::int32_t kFirstOnlineOption = 6;
constexpr std::int32_t kLastOnlineOption = 7;

// The current profile's latest match, null when there is none or it holds
// no match.
const MatchHistoryRecord* LatestMatch()
{
    const GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    const MatchHistoryRecord* latest = profile != nullptr ? profile->GetLatestMatch() : nullptr;
    // A record whose date is 0 counts as no match, so the lists fall back to their defaults
    // instead of that record's map and mode.
    return latest != nullptr && latest->header.date != 0 ? latest : nullptr;
}

const char* ASEventsCustomGameChoicesOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The values an option offers: an on/off choice as flags, others as
// numbers in the mode's order.
vantle::ASArray* OptionValues(vantle::Player* player, const Structs::WordArray& allowed)
{
    // Values keep the positions they have in allowed, because ApplyOptions reads the page's choice
    // as an index into that array. An empty one gives an empty list.
    vantle::ASArray* values = vantle::ASArray::create(player);
    // Only {0, 1} in this order, or {0} alone, becomes flags; {1, 0}, {1} or {5, 10} go out as
    // numbers.
    const bool onOff = allowed.count == 2 && allowed.At(0) == 0 && allowed.At(1) == 1;
    const bool offOnly = allowed.count == 1 && allowed.At(0) == 0;
    for (std::int32_t j = 0; j < allowed.count; ++j)
        values->setAt(j, onOff || offOnly ? menuanswer::Flag(allowed.At(j) != 0) : menuanswer::Number(allowed.At(j)));
    return values;
}

// An option's id is its index in the preset table. Without an application the online options count
// as not offered; ids outside the special ones pass.
bool IsOffered(std::int32_t option)
{
    if (option == kPlayerLimitOption && Gameplay::CurrentSynchronizer() != nullptr)
        return false;
    if (option >= kFirstOnlineOption && option <= kLastOnlineOption) {
        const Application* app = Application::s_instance;
        return app != nullptr && app->IsOnlineMode();
    }
    return true;
}

} // namespace

void onAskForMPMaps(const vantle::ASNativeEventState& state)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const Structs::Story* story = gameplay != nullptr ? gameplay->GetCampaign() : nullptr;
    EventAnswer answer(state);
    vantle::Player* player = state.fx != nullptr ? state.fx->getPlayer() : nullptr;
    if (player == nullptr)
        return;
    vantle::ASArray* items = vantle::ASArray::create(player);
    vantle::ASValue itemsValue;
    itemsValue.setObject(items);
    const std::int32_t count = story != nullptr ? story->multiplayerMapCount : 0;
    // Counts the rows apart from the map index so that skipped maps leave no gap: if map 1 of 0 to
    // 2 is skipped, positions 0 and 1 carry the ids 0 and 2.
    std::int32_t listed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::Chapter* map = story->GetMultiplayerMap(i);
        if (map == nullptr || map->field7)
            continue;
        vantle::ASObject* item = answer.NewObject();
        if (item == nullptr)
            return;
        vantle::ASValue value;
        value.setObject(item);
        menuanswer::Put(*item, "id", menuanswer::Number(i));
        menuanswer::Put(*item, "name", menuanswer::Text(menuanswer::Localised(map->nameStringId)));
        items->setAt(listed++, value);
    }
    const MatchHistoryRecord* latest = LatestMatch();
    answer.SetValue("items", itemsValue);
    // A map index to match against "id", not a position in items. It is sent even when the list is
    // empty.
    answer.SetNumber("selected", latest != nullptr ? latest->header.mapIndex : kDefaultMap);
    answer.Succeed("ALL_MPMAPS_READY");
}

void askForAllGameModes(const vantle::ASNativeEventState& state)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const GameSettings* settings = GameSettings::GetInstance();
    EventAnswer answer(state);
    vantle::Player* player = state.fx != nullptr ? state.fx->getPlayer() : nullptr;
    if (player == nullptr)
        return;
    vantle::ASArray* items = vantle::ASArray::create(player);
    vantle::ASValue itemsValue;
    itemsValue.setObject(items);
    const std::int32_t count = manager != nullptr ? manager->GetGameModeCount() : 0;
    std::int32_t listed = 0;
    for (std::int32_t mode = 0; mode < count; ++mode) {
        const Structs::MPGameMode* record = manager->GetGameMode(mode);
        if (record == nullptr || record->isListed == 0)
            continue;
        vantle::ASObject* item = answer.NewObject();
        if (item == nullptr)
            return;
        vantle::ASValue value;
        value.setObject(item);
        // Spelled "ID" here but "id" in the map and option lists; the movie finds members by name,
        // so the spelling is part of the answer.
        menuanswer::Put(*item, "ID", menuanswer::Number(mode));
        menuanswer::Put(*item, "modeName",
                        menuanswer::Text(settings != nullptr
                                             ? ASEventsCustomGameChoicesOrEmpty(settings->GetGameModeName(mode))
                                             : ""));
        menuanswer::Put(*item, "description",
                        menuanswer::Text(settings != nullptr
                                             ? ASEventsCustomGameChoicesOrEmpty(settings->GetGameModeDescription(mode))
                                             : ""));
        items->setAt(listed++, value);
    }
    const MatchHistoryRecord* latest = LatestMatch();
    answer.SetValue("items", itemsValue);
    answer.SetNumber("selected", latest != nullptr ? latest->header.gameMode : kDefaultMode);
    answer.Succeed("ALL_GAME_MODES_READY");
}

// Pairs option i of the general table with entry i of the mode's ruleOptions and ruleDefaults. An
// unknown mode still ends in the success event, with an empty list.
void onAskCustomMatchPreset(const vantle::ASNativeEventState& state)
{
    const std::int32_t modeId = EventRequest::Int(state, "gameModeID");
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Gameplay* gameplay = Gameplay::s_instance;
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    const Structs::MPGameMode* mode = manager != nullptr ? manager->GetGameMode(modeId) : nullptr;
    if (mode == nullptr) {
        // A mode the table lacks has no options to offer.
        AKLogger::Log(AKLP_MENU, 3, "ASEvents/onAskCustomMatchPreset: no game mode %d", modeId);
        answer.Succeed("CUSTOMMATCH_PRESETS_READY");
        return;
    }
    vantle::Player* player = state.fx->getPlayer();
    const std::int32_t options = gameplay != nullptr && gameplay->m_presets != nullptr ? gameplay->m_presetCount : 0;
    std::int32_t listed = 0;
    for (std::int32_t i = 0; i < options; ++i) {
        const Structs::MPGamePreset& option = gameplay->m_presets[i];
        if (option.value2 == 0 || !IsOffered(i))
            continue;
        // A mode may define fewer options than the general table has; the rest get an empty set,
        // which yields no values and a selection of 0.
        const Structs::WordArray allowed = mode->ruleOptions != nullptr && i < mode->ruleOptionCount
                                               ? mode->ruleOptions[i]
                                               : Structs::WordArray{nullptr, 0};
        // The position of the default among the allowed values, not the value itself: a default of
        // 10 in {5, 10, 15} gives 1. A default that is not among them leaves 0, and with
        // duplicates the last match counts, as the loop does not stop.
        std::int32_t selected = 0;
        if (i < mode->ruleDefaults.count)
            for (std::int32_t j = 0; j < allowed.count; ++j)
                if (allowed.At(j) == mode->ruleDefaults.At(i))
                    selected = j;
        vantle::ASObject* item = answer.NewObject();
        if (item == nullptr)
            return;
        vantle::ASValue value;
        value.setObject(item);
        vantle::ASValue values;
        values.setObject(OptionValues(player, allowed));
        menuanswer::Put(*item, "label", menuanswer::Text(menuanswer::Localised(option.value1)));
        menuanswer::Put(*item, "id", menuanswer::Number(i));
        menuanswer::Put(*item, "value", values);
        menuanswer::Put(*item, "selected", menuanswer::Number(selected));
        list->setAt(listed++, value);
    }
    answer.Succeed("CUSTOMMATCH_PRESETS_READY");
}
