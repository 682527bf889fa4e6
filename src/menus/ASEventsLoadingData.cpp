#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"

#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/WorldSynchronizer.h"
#include "records/Chapter.h"
#include "records/Story.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"

#include <cstdint>
#include <string>

// What the loading screen shows while a level loads or the game preloads:
// the mission's or the map's name, picture and description, and a match's
// rules. It reads the application, the campaign and the match settings and
// changes nothing.

namespace {

// The application state that preloads the game's data, and the picture the
// loading screen shows meanwhile.
constexpr std::int32_t kPreloadingState = 5;
constexpr std::int32_t kPreloadingPicture = 15133;

std::string Localised(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(id) : nullptr;
    return text != nullptr ? text : "";
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The match's world id: the low 24 bits of its field, signed (the byte
// above holds another value).
std::int32_t MatchWorldId(const MultiplayerMatchSettings& match)
{
    std::int32_t world = static_cast<std::int32_t>(static_cast<std::uint32_t>(match.worldId) & 0xFFFFFFu);
    if (world & 0x800000)
        world -= 0x1000000;
    return world;
}

void CampaignData(EventAnswer& answer, const Gameplay* gameplay)
{
    const std::int32_t chapter = gameplay != nullptr ? gameplay->FindWorldInCampaign() : -1;
    const Structs::Chapter* record = chapter >= 0 ? gameplay->GetCampaignChapter(chapter) : nullptr;
    if (record != nullptr) {
        // The chapter's first world names the mission, whichever world of
        // it is loading.
        answer.SetText("mapName", Localised(gameplay->GetChapterNameId(chapter)));
        answer.SetText("image", OrEmpty(record->imageName));
        answer.SetText("desc", Localised(gameplay->GetChapterLoadingTextId(chapter)));
    } else {
        answer.SetText("mapName", "");
        answer.SetText("image", "");
        answer.SetText("desc", "");
    }
    for (const char* rule : {"gameType", "scorelimit", "timelimit", "maxplayers", "aimassist"})
        answer.SetText(rule, "");
    answer.SetBool("isMulti", false);
}

void MatchData(EventAnswer& answer, const Gameplay& gameplay, const GameSettings& settings)
{
    const MultiplayerMatchSettings& match = settings.matchSettings;
    // A world that is no multiplayer map (index -1) has no name or picture.
    const std::int32_t mapIndex = WorldSynchronizer::GetMapIndexFromWorldId(MatchWorldId(match));
    const Structs::Story* story = gameplay.GetCampaign();
    const Structs::Chapter* map = story != nullptr && mapIndex >= 0 ? story->GetMultiplayerMap(mapIndex) : nullptr;
    answer.SetText("mapName", map != nullptr ? Localised(map->nameStringId) : "");
    answer.SetText("desc", OrEmpty(settings.GetGameModeDescription(match.gameMode)));
    answer.SetText("gameType", OrEmpty(settings.GetGameModeName(match.gameMode)));
    answer.SetNumber("scorelimit", match.scoreLimit);
    answer.SetNumber("timelimit", match.timeLimit);
    answer.SetNumber("maxplayers", match.maxPlayers);
    answer.SetBool("aimassist", MatchSettingsRecord::IsAutoAimOn());
    answer.SetText("image", map != nullptr ? OrEmpty(map->imageName) : "");
    answer.SetBool("isMulti", true);
}

} // namespace

void onAskForLoadingData(const vantle::ASNativeEventState& state)
{
    Application* app = Application::s_instance;
    const Gameplay* gameplay = Gameplay::s_instance;
    const GameSettings* settings = GameSettings::GetInstance();
    EventAnswer answer(state);
    answer.SetNumber("isMogaProConnected", app != nullptr ? app->m_mogaState : 0);
    if (app != nullptr && app->GetCurrentStateType() == kPreloadingState)
        answer.SetNumber("image", kPreloadingPicture);
    else if (gameplay != nullptr && settings != nullptr && gameplay->IsMultiplayer())
        MatchData(answer, *gameplay, *settings);
    else
        CampaignData(answer, gameplay);
    answer.Succeed("LOADING_DATA_READY");
}
