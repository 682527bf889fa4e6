#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/MatchHistoryNatives.h"
#include "menus/MenuProfiles.h"

#include "profile/PlayerProfileBase.h"
#include "progression/MatchHistory.h"
#include "progression/MatchHistoryRecord.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <memory>
#include <string>

// The match-history screen: the stored matches of the local player, or of
// another player whose online profile is loaded, one entry per filled slot
// in slot order. Reads only, and always answers with success.

void askForMatchHistoryByID(const vantle::ASNativeEventState& state)
{
    // A player's credential name; the local player when it is empty or not
    // a text at all.
    const vantle::ASValue id = EventRequest::Field(state, "id");
    const std::string name = id.isString() ? id.toCStr() : "";
    const PlayerProfileBase* profile = name.empty() ? MenuProfiles::Current() : MenuProfiles::Loaded(name.c_str());
    const GameSettings* settings = GameSettings::GetInstance();

    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    const auto view = std::make_unique<MatchHistory::ResultView>();
    for (std::int32_t slot = 0; profile != nullptr && slot < MatchHistory::kSlots; ++slot) {
        const MatchHistoryRecord* record = profile->GetMatch(slot);
        if (record == nullptr || record->header.date == 0)
            continue;
        vantle::ASObject* entry = answer.NewObject();
        if (entry == nullptr)
            continue;
        vantle::ASValue entryValue;
        entryValue.setObject(entry);
        const MatchHistoryRecord::Header& header = record->header;
        const std::int32_t mode = static_cast<std::int32_t>(header.gameMode);
        *view = MatchHistory::ResultView();
        profile->GetMatchDetails(*view, slot);
        const MatchResult& result = view->result;
        const bool teams = result.teamCount != 0;
        menuanswer::Set(*entry, "mapName",
                        menuanswer::Text(MatchHistoryMapName(static_cast<std::int32_t>(header.mapIndex))));
        menuanswer::Set(*entry, "modeName",
                        menuanswer::Text(settings != nullptr ? settings->GetGameModeName(mode) : ""));
        menuanswer::Set(*entry, "isTeamMode", menuanswer::Flag(teams));
        // A match without teams has no team entries: its record's own
        // scores (the local player's kills, and 0) stand in.
        menuanswer::Set(*entry, "team1Score", menuanswer::Number(teams ? result.teams[0].score : header.team1Score));
        menuanswer::Set(*entry, "team2Score", menuanswer::Number(teams ? result.teams[1].score : header.team2Score));
        menuanswer::Set(*entry, "matchWon", menuanswer::Flag(header.won != 0));
        menuanswer::Set(*entry, "time",
                        menuanswer::Text(StringTable::FormatDate(static_cast<std::uint32_t>(header.date), true)));
        menuanswer::Set(*entry, "gameID", menuanswer::Number(slot));
        list->pushBack(entryValue);
    }
    answer.Succeed("MATCH_HISTORY_BY_ID_READY");
}
