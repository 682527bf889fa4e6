/*
 * Fills the three columns of the match-history list from a profile's stored records. The fill
 * native finds the profile by the player's name, walks the history slots and writes localised
 * texts at the slot's index, so the columns stay in step. MatchHistoryMapName turns a stored map
 * index into a name and copes with an index that the map list lacks.
 */
#include "menus/MatchHistoryNatives.h"

#include "menus/AnswerValues.h"
#include "menus/MenuProfiles.h"
#include "menus/NativeCall.h"

#include "profile/PlayerProfileBase.h"
#include "progression/MatchHistory.h"
#include "progression/MatchHistoryRecord.h"
#include "resources/AKLogger.h"
#include "records/Chapter.h"
#include "records/Story.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

namespace {

// The list's texts: title (mode, map), score lines of a team match (both
// scores) and of a match without teams (the player, the score), result words.
constexpr std::int32_t kTitleText = 0x204E6;
constexpr std::int32_t kTeamScoreText = 0x204E7;
constexpr std::int32_t kPlayerScoreText = 0x204E8;
constexpr std::int32_t kWonText = 0x204E9;
constexpr std::int32_t kLostText = 0x204EA;

// The index is used as a numeric member key, so a plain script object serves as a list too. A null
// list is passed over here, which lets the caller leave out one column and still get the others.
void MatchHistoryNativesSetAt(vantle::ASObject* list, std::int32_t index, const std::string& text)
{
    if (list != nullptr)
        list->setMemberByKey(menuanswer::Number(index), menuanswer::Text(text));
}

// The localised text of the id is the pattern that the arguments fill; the result words pass no
// arguments.
std::string Formatted(std::int32_t id, std::initializer_list<StringTable::FormatArgument> arguments)
{
    return StringTable::FormatLocalised(id, menuanswer::Localised(id), arguments);
}

} // namespace

// An unknown index is logged only when there is a map list to compare it with. Without a campaign
// the name is empty and nothing is logged.
std::string MatchHistoryMapName(std::int32_t mapIndex)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const Structs::Story* maps = gameplay != nullptr ? gameplay->GetCampaign() : nullptr;
    const Structs::Chapter* map = maps != nullptr ? maps->GetMultiplayerMap(mapIndex) : nullptr;
    if (map == nullptr && maps != nullptr)
        AKLogger::Log(AKLP_MENU, 2, "Match history: map %d is not one of the %d multiplayer maps",
                      static_cast<int>(mapIndex), static_cast<int>(maps->multiplayerMapCount));
    return map != nullptr ? menuanswer::Localised(map->nameStringId) : "";
}

void NativeFillMatchHistoryHeaders(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* titles = call.Object(0);
    vantle::ASObject* scores = call.Object(1);
    vantle::ASObject* results = call.Object(2);
    // Kept as a string because it is used twice: to find the profile, and as the player's name in
    // the score line of a match without teams.
    const std::string player = call.Text(3);
    const PlayerProfileBase* profile = MenuProfiles::Named(player.c_str());
    if (profile == nullptr)
        return;
    const GameSettings* settings = GameSettings::GetInstance();
    for (std::int32_t i = 0; i < MatchHistory::kSlots; ++i) {
        const MatchHistoryRecord* record = profile->GetMatch(i);
        // A date of 0 marks a slot as empty. Its elements are overwritten with empty texts instead
        // of being skipped, so that texts from an earlier fill of the same objects do not stay in
        // the list.
        if (record == nullptr || record->header.date == 0) {
            MatchHistoryNativesSetAt(titles, i, "");
            MatchHistoryNativesSetAt(scores, i, "");
            MatchHistoryNativesSetAt(results, i, "");
            continue;
        }
        const MatchHistoryRecord::Header& header = record->header;
        const std::int32_t mode = static_cast<std::int32_t>(header.gameMode);
        const char* modeName = settings != nullptr ? settings->GetGameModeName(mode) : nullptr;
        const std::string mapName = MatchHistoryMapName(static_cast<std::int32_t>(header.mapIndex));
        MatchHistoryNativesSetAt(titles, i, Formatted(kTitleText, {modeName, mapName.c_str()}));
        // Mode 0 is the one shown without teams, and its single score is read from team1Score: a
        // score of 12 goes out with the player's name. Other modes show both team scores.
        MatchHistoryNativesSetAt(scores, i,
              mode == 0 ? Formatted(kPlayerScoreText, {player.c_str(), header.team1Score})
                        : Formatted(kTeamScoreText, {header.team1Score, header.team2Score}));
        MatchHistoryNativesSetAt(results, i, Formatted(header.won != 0 ? kWonText : kLostText, {}));
    }
}

void NativeGetMatchHistoryHeaders(const vantle::FunctionCall&) {}

void NativeGetMatchHistoryDetails(const vantle::FunctionCall&) {}
