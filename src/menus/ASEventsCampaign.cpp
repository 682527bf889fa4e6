/*
 * Turns the campaign menus' script events into reads and changes of the GameSettings and Gameplay
 * singletons. The asking handlers build script values and send them back through EventAnswer under
 * a named reply; when something they need is absent they return without replying. The starting
 * handlers check the request, record the difficulty where one is chosen, call StartMission and
 * only then RequestLevelStart. The reload, restart, start-of-play and debrief handlers work on a
 * loaded level instead, which they get from LoadedLevel.
 */
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/CampaignRestarts.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "characters/Character.h"
#include "hud/Hud.h"
#include "profile/PlayerProfileLocal.h"
#include "records/Chapter.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "resources/StringTable.h"
#include "sound/SoundManager.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "records/MissionStats.h"
#include "world/World.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

// The handlers that drive the single-player campaign from the menus: the
// chapters and their results, the saved campaign, the starts of a mission
// (recorded in the in-game state, loaded by the automaton at its next
// update), the checkpoint reload and restart, and the debrief screen.

namespace {

// A campaign start leaves the main menu: the automaton takes the main menu's
// level-start request as its state's end once a mission is asked for.
void RequestLevelStart()
{
    // Without a main menu there is no state to end, so the request is dropped.
    if (FlashMenu* menu = FlashMenu::s_instance)
        menu->RequestLevelStart();
}

// The sounds a checkpoint reload stops, and their fade.
constexpr std::int32_t kReloadStoppedSounds[] = {903, 904};
constexpr std::int32_t kReloadSoundFadeMs = 1000;
// Mission names and descriptions are at most this long.
constexpr std::size_t kASEventsCampaignMissionTextMax = 127;

// The campaign difficulties a movie may choose (0 Easy to 3 Extreme); any
// other value would index past the per-difficulty results.
bool IsCampaignDifficulty(std::int32_t difficulty)
{
    return difficulty >= 0 && difficulty < GameSettings::kDifficultyCount;
}

// The in-game state with a loaded level; null without one.
Gameplay* LoadedLevel()
{
    Gameplay* gameplay = Gameplay::s_instance;
    // Both conditions matter: the in-game state can exist before its level is loaded, and the
    // callers go on to use the world, the HUD or the mission's results.
    return gameplay != nullptr && gameplay->IsLevelLoaded() ? gameplay : nullptr;
}

// Yields an owned string, empty when the string table is missing or gives null for the id, so
// callers can pass the result on without a check. Longer text is cut to its first 127 bytes.
std::string ASEventsCampaignLocalisedText(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(id) : nullptr;
    std::string copy = text != nullptr ? text : "";
    if (copy.size() > kASEventsCampaignMissionTextMax)
        copy.resize(kASEventsCampaignMissionTextMax);
    return copy;
}

void SetMember(vantle::ASObject& object, const char* name, const vantle::ASValue& value)
{
    object.setMember(vantle::String(name), value);
}

void ASEventsCampaignSetNumber(vantle::ASObject& object, const char* name, double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    SetMember(object, name, value);
}

void ASEventsCampaignSetBool(vantle::ASObject& object, const char* name, bool flag)
{
    vantle::ASValue value;
    value.setBool(flag);
    SetMember(object, name, value);
}

// The text crosses as a C string, so a character array inside text must end at its first zero
// byte; the number and flag helpers above differ only in the kind of value they set.
void ASEventsCampaignSetText(vantle::ASObject& object, const char* name, const std::string& text)
{
    vantle::ASValue value;
    value.setString(vantle::String(text.c_str()));
    SetMember(object, name, value);
}

// The chapter's rating: 4, 3, 2 or 1 for the highest difficulty (3 to 0) it
// was completed at, 0 when none.
std::int32_t ChapterRating(const GameSettings& settings, std::int32_t chapter)
{
    // Walks down from the hardest difficulty, so the first one with a result decides. A chapter
    // finished at 0 and 2 returns 3 at once, and the result at 0 is not looked at.
    for (std::int32_t difficulty = GameSettings::kDifficultyCount - 1; difficulty >= 0; --difficulty)
        if (settings.GetBestResult(chapter, difficulty) > 0)
            return difficulty + 1;
    return 0;
}

// The percentage of value against reference when value is the smaller,
// else 100 (also against a reference of 0).
std::int64_t ShareOf(std::int64_t value, std::int64_t reference)
{
    // The zero test comes first because it keeps the division below from dividing by zero. With 30
    // against 40 the result is 100 * 30 / 40 = 75; with the arguments swapped it is 100.
    if (reference == 0 || value > reference)
        return 100;
    return 100 * value / reference;
}

// Hits per shot in whole percent; 0 without shots or hits.
std::int64_t Accuracy(const MissionStats& stats)
{
    if (stats.m_shots == 0 || stats.m_hits == 0)
        return 0;
    // The hits are widened before the multiplication, so a large count times 100 does not overflow
    // 32 bits. Division drops the fraction: 1 hit in 3 shots gives 33.
    return 100 * static_cast<std::int64_t>(stats.m_hits) / stats.m_shots;
}

// The dashes mark a record without shots or hits, under the same test that makes Accuracy return
// 0. A real but tiny accuracy still prints as a number: 1 hit in 200 shots arrives here as 0 and
// shows "0%".
std::string AccuracyText(const MissionStats& stats, std::int64_t accuracy)
{
    if (stats.m_shots == 0 || stats.m_hits == 0)
        return "--";
    const StringTable* strings = StringTable::GetInstance();
    // Language 1 is treated as French, which puts a space before the percent sign; without a
    // string table the form without a space is used.
    const bool french = strings != nullptr && strings->GetLanguage() == 1;
    char text[32];
    std::snprintf(text, sizeof text, french ? "%lld %%" : "%lld%%", static_cast<long long>(accuracy));
    return text;
}

// A play time as "h:mm:ss", the seconds held to 0 to 2^31 - 1 first (the
// record is a float a checkpoint file carries).
std::string ASEventsCampaignTimeText(float seconds)
{
    // Kept as a double because a float cannot hold 2^31 - 1 and would round it up to 2^31, which
    // no longer fits the integer cast below.
    const double highest = std::numeric_limits<std::int32_t>::max();
    // NaN has to be replaced before the clamp: it compares false with both bounds, so it would
    // pass through and make the cast undefined.
    double clamped = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
    clamped = clamped < 0.0 ? 0.0 : (clamped > highest ? highest : clamped);
    const auto t = static_cast<std::int32_t>(clamped);
    char text[32];
    // For 3725 seconds: 3725 / 3600 = 1, the remaining 125 / 60 = 2 and 3725 % 60 = 5, giving
    // "1:02:05". The largest value gives "596523:14:07", well within the buffer.
    std::snprintf(text, sizeof text, "%i:%02i:%02i", t / 3600, t % 3600 / 60, t % 60);
    return text;
}

// A checkpoint reload or a mission restart clears the player character's
// actions, targets and timers first.
void ResetPlayerState(Gameplay& gameplay)
{
    World* world = gameplay.m_world;
    // The world, its main character and the conversion to Character can each yield null; in those
    // cases nothing is reset and the caller carries on.
    Character* player = world != nullptr && world->m_mainCharacter != nullptr ? world->m_mainCharacter->AsCharacter()
                                                                              : nullptr;
    if (player != nullptr)
        player->ResetCombatState();
}

} // namespace

void onAskForCampaignMaps(const vantle::ASNativeEventState& state)
{
    // The script array and objects are created for the player of the movie that asked, so without
    // one no reply can be built.
    vantle::Player* player = state.fx != nullptr ? state.fx->getPlayer() : nullptr;
    const GameSettings* settings = GameSettings::GetInstance();
    if (player == nullptr || settings == nullptr)
        return;
    const Gameplay* gameplay = Gameplay::s_instance;
    // A missing in-game state counts as 0 chapters. The loop below depends on this: it uses
    // gameplay without a check, and the movie then receives an empty list.
    const std::int32_t chapters = gameplay != nullptr ? gameplay->GetCampaignChapterCount() : 0;
    const std::int32_t unlocked = settings->GetUnlockedMissionCount(0);
    vantle::ASArray* list = vantle::ASArray::create(player);
    const vantle::ASValue data = menuanswer::Object(list);
    for (std::int32_t i = 0; i < chapters; ++i) {
        auto* entry = new vantle::ASObject(player);
        const vantle::ASValue entryValue = menuanswer::Object(entry);
        const std::int32_t nameId = gameplay->GetChapterNameId(i);
        // A negative id means the chapter has no name text, so a numbered name stands in: index 0
        // becomes "Mission1". The description is then a single space.
        if (nameId < 0) {
            ASEventsCampaignSetText(*entry, "name", "Mission" + std::to_string(i + 1));
            ASEventsCampaignSetText(*entry, "desc", " ");
        } else {
            ASEventsCampaignSetText(*entry, "name", ASEventsCampaignLocalisedText(nameId));
            ASEventsCampaignSetText(*entry, "desc",
                                    ASEventsCampaignLocalisedText(gameplay->GetChapterDescriptionId(i)));
        }
        // The comparison leaves the chapter right after the unlocked ones open. With unlocked at
        // 2, indexes 0, 1 and 2 are open and 3 onward are locked; at 0 the first chapter is still
        // playable.
        ASEventsCampaignSetBool(*entry, "locked", i > unlocked);
        ASEventsCampaignSetNumber(*entry, "id", i);
        ASEventsCampaignSetNumber(*entry, "rating", ChapterRating(*settings, i));
        const Structs::Chapter* chapter = gameplay->GetCampaignChapter(i);
        ASEventsCampaignSetText(*entry, "image",
                                chapter != nullptr && chapter->imageName != nullptr ? chapter->imageName : "");
        // The chapter count comes from the campaign data and highestDifficulty from the settings,
        // so the index is checked against kMissionCount before the array is read.
        const std::int32_t best = i < GameSettings::kMissionCount ? settings->highestDifficulty[i] : 0;
        // A stored 0 or less is sent as 1, so the movie does not receive a difficulty below 1
        // here; a stored 3 stays 3.
        ASEventsCampaignSetNumber(*entry, "lastDiff", best > 0 ? best : 1);
        list->setAt(i, entryValue);
    }
    EventAnswer answer(state);
    answer.SetData(data);
    answer.Succeed("CAMPAIGN_MAPS_READY");
}

void onAskForSave(const vantle::ASNativeEventState& state)
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    EventAnswer answer(state);
    // -1 marks an unset value, and one unset value among the chapter, map and difficulty is enough
    // to report no save.
    answer.SetBool("hasSave", settings->continueChapter != -1 && settings->continueMap != -1 &&
                                  settings->currentDifficulty != -1);
    answer.Succeed("SAVE_EXISTS_READY");
}

void onAskForSPDiffUnlocks(const vantle::ASNativeEventState& state)
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    vantle::ASValue unlocked;
    // Asks about difficulty 3, the highest a movie may choose. The reply's data is the bare flag,
    // not an object with a named member.
    unlocked.setBool(settings->IsDifficultyUnlocked(3));
    EventAnswer answer(state);
    answer.SetData(unlocked);
    answer.Succeed("SP_DIFF_UNLOCKS_READY");
}

void onStartNewCampaign(const vantle::ASNativeEventState& state)
{
    const std::int32_t difficulty = EventRequest::Int(state, "diff");
    GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    if (settings == nullptr || gameplay == nullptr)
        return;
    // Checked before anything is written, so a refused request leaves the difficulty and the
    // gyroscope setting as they were.
    if (!IsCampaignDifficulty(difficulty)) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/onStartNewCampaign: refused difficulty %d", difficulty);
        return;
    }
    // Saved with the progress, not here.
    settings->currentDifficulty = difficulty;
    settings->gyroscopicAiming = EventRequest::Bool(state, "useGyro");
    // A new campaign begins at chapter 0, map 0. The mission has to be recorded before the level
    // start is requested, since the main menu's state ends on that request once a mission is
    // waiting.
    gameplay->StartMission(0, 0, false);
    RequestLevelStart();
}

void onContinueCampaign(const vantle::ASNativeEventState&)
{
    const GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    if (settings == nullptr || gameplay == nullptr)
        return;
    // The chapter lookup also turns away a saved index the campaign does not have. The difficulty
    // is not touched here, so the mission goes on with the one already in the settings.
    if (settings->continueChapter == -1 || settings->continueMap == -1 ||
        gameplay->GetCampaignChapter(settings->continueChapter) == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/onContinueCampaign: no saved campaign");
        return;
    }
    // Passes true where the two fresh starts pass false, and resumes at the saved map instead of
    // map 0.
    gameplay->StartMission(settings->continueChapter, settings->continueMap, true);
    RequestLevelStart();
}

void onStartSpecificMap(const vantle::ASNativeEventState& state)
{
    const std::int32_t chapter = EventRequest::Int(state, "mapID");
    const std::int32_t difficulty = EventRequest::Int(state, "diff");
    GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    if (settings == nullptr || gameplay == nullptr)
        return;
    // Both values come from the movie, so they are checked together before the settings change.
    // Unlike a new campaign, this start leaves the gyroscope setting alone.
    if (gameplay->GetCampaignChapter(chapter) == nullptr || !IsCampaignDifficulty(difficulty)) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/onStartSpecificMap: refused chapter %d at difficulty %d", chapter,
                      difficulty);
        return;
    }
    settings->currentDifficulty = difficulty;
    gameplay->StartMission(chapter, 0, false);
    RequestLevelStart();
}

void onStartGame(const vantle::ASNativeEventState&)
{
    Gameplay* gameplay = LoadedLevel();
    if (gameplay == nullptr)
        return;
    // After a campaign load the loading state waits for this tap.
    Application* app = Application::s_instance;
    // The tap only counts while the application is in state 4 with a loading state present; in
    // other states the flag is left alone and just the music call below is made.
    if (app != nullptr && app->GetCurrentStateType() == 4 && LoadingState::s_instance != nullptr)
        LoadingState::s_instance->m_readyToPlay = true;
    gameplay->m_world->StartMusic(false, 0);
}

// Clears the HUD, the prompt's answer and the player's state at once, but only raises a flag for
// the reload itself. Code that calls this must not expect the checkpoint to be restored on return.
void ReloadLastCheckpoint()
{
    Gameplay* gameplay = LoadedLevel();
    if (gameplay == nullptr)
        return;
    if (gameplay->m_hud != nullptr)
        gameplay->m_hud->PrepareRestart();
    if (gameplay->m_world != nullptr)
        gameplay->m_world->m_promptResult = -1;
    // The next in-game update reloads the checkpoint and tells the menus.
    gameplay->m_reloadCheckpoint = true;
    ResetPlayerState(*gameplay);
    if (SoundManager* sounds = SoundManager::s_instance)
        for (const std::int32_t sound : kReloadStoppedSounds)
            sounds->StopSound(sound, kReloadSoundFadeMs);
}

// Shares its clean-up with ReloadLastCheckpoint but restarts within the call instead of leaving a
// flag. resetHud adds a fuller HUD reset, which must follow PrepareRestart; the menu's restart
// handler asks for it.
void RestartLoadedMission(bool resetHud)
{
    Gameplay* gameplay = LoadedLevel();
    if (gameplay == nullptr)
        return;
    if (gameplay->m_hud != nullptr) {
        gameplay->m_hud->PrepareRestart();
        if (resetHud)
            gameplay->m_hud->ResetForRestart();
    }
    if (gameplay->m_world != nullptr)
        gameplay->m_world->m_promptResult = -1;
    // Done before RestartMission so that the player's old actions, targets and timers are cleared
    // before the restart begins.
    ResetPlayerState(*gameplay);
    gameplay->RestartMission();
}

void onLoadLastCheckpoint(const vantle::ASNativeEventState&) { ReloadLastCheckpoint(); }

void onRestartMission(const vantle::ASNativeEventState&) { RestartLoadedMission(true); }

void onAskForMissionDebrief(const vantle::ASNativeEventState& state)
{
    // True makes this more than a query: the campaign may be marked completed and the bests
    // updated. When false, those two steps are skipped and the figures are only shown.
    const bool setNewStats = EventRequest::Bool(state, "setNewStats");
    Gameplay* gameplay = LoadedLevel();
    GameSettings* settings = GameSettings::GetInstance();
    vantle::Player* player = state.fx != nullptr ? state.fx->getPlayer() : nullptr;
    PlayerProfileLocal* profile = settings != nullptr ? settings->GetLocalProfile() : nullptr;
    if (gameplay == nullptr || profile == nullptr || player == nullptr)
        return;
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    // Finds which chapter and map the loaded world belongs to; a world outside the campaign gets
    // no debrief and no reply.
    if (!gameplay->FindWorldInCampaign(gameplay->m_currentWorldId, chapter, map))
        return;
    // Chapters count from 0, so the last of 10 has index 9.
    if (setNewStats && chapter == gameplay->GetCampaignChapterCount() - 1)
        settings->SetCampaignCompleted();

    const MissionStats cur = gameplay->m_world->m_missionStats;
    MissionStats best = profile->GetBestMissionStats(chapter);
    // A best time of 0 or less means no record yet. The current run then stands in for it, so both
    // columns match and the shares come out at 100.
    if (best.m_totalTime <= 0.0f)
        best = cur;

    auto* debrief = new vantle::ASObject(player);
    const vantle::ASValue debriefValue = menuanswer::Object(debrief);
    ASEventsCampaignSetText(*debrief, "chapterName",
                            ASEventsCampaignLocalisedText(gameplay->GetChapterNameId(chapter)));
    // The section goes out as a text id, not as localised text like the chapter name above.
    ASEventsCampaignSetNumber(*debrief, "sectionName", gameplay->GetWorldNameId(chapter, map));
    ASEventsCampaignSetNumber(*debrief, "kills", cur.m_kills);
    // Each figure is sent as a pair of shares in which the larger side is 100. With 30 kills now
    // and a best of 40, killsPercent is 75 and bestKillsPercent is 100.
    ASEventsCampaignSetNumber(*debrief, "killsPercent", static_cast<double>(ShareOf(cur.m_kills, best.m_kills)));
    ASEventsCampaignSetNumber(*debrief, "bestKills", best.m_kills);
    ASEventsCampaignSetNumber(*debrief, "bestKillsPercent", static_cast<double>(ShareOf(best.m_kills, cur.m_kills)));
    ASEventsCampaignSetNumber(*debrief, "headshots", cur.m_headshots);
    ASEventsCampaignSetNumber(*debrief, "headshotsPercent",
                              static_cast<double>(ShareOf(cur.m_headshots, best.m_headshots)));
    ASEventsCampaignSetNumber(*debrief, "bestHeadshots", best.m_headshots);
    ASEventsCampaignSetNumber(*debrief, "bestHeadshotsPercent",
                              static_cast<double>(ShareOf(best.m_headshots, cur.m_headshots)));
    const std::int64_t a = Accuracy(cur);
    const std::int64_t b = Accuracy(best);
    ASEventsCampaignSetText(*debrief, "accuracy", AccuracyText(cur, a));
    ASEventsCampaignSetText(*debrief, "bestAccuracy", AccuracyText(best, b));
    // The same scaling applied to accuracies: 40 now against a best of 50 gives 80 here and 100
    // below, while 50 against 40 gives 100 and 80. The tests for 0 prevent a division by zero, and
    // equal values give 100 on both sides.
    ASEventsCampaignSetNumber(*debrief, "accuracyPercent", static_cast<double>(b != 0 && a <= b ? 100 * a / b : 100));
    ASEventsCampaignSetNumber(*debrief, "bestAccuracyPercent",
                              static_cast<double>(a != 0 && a > b ? 100 * b / a : 100));
    ASEventsCampaignSetText(*debrief, "time", ASEventsCampaignTimeText(cur.m_totalTime));
    ASEventsCampaignSetNumber(*debrief, "timePercent", 0);
    ASEventsCampaignSetText(*debrief, "bestTime", ASEventsCampaignTimeText(best.m_totalTime));
    ASEventsCampaignSetNumber(*debrief, "bestTimePercent", 0);
    ASEventsCampaignSetNumber(*debrief, "difficulty", settings->currentDifficulty);
    const char* credits = formatTAmount<int>(profile->GetTotalCreditsEarned(), false, false);
    ASEventsCampaignSetText(*debrief, "creditsEarned", credits != nullptr ? credits : "");
    ASEventsCampaignSetNumber(*debrief, "deaths", cur.m_totalDeaths);

    // The object above shows the previous bests.
    if (setNewStats)
        profile->UpdateBestMissionStats(chapter, cur);
    // What of the won mission could not be saved (a full disk), and why;
    // empty when everything was written.
    ASEventsCampaignSetText(*debrief, "saveNotice", settings->GetSaveFailures().Notice());

    vantle::ASArray* list = vantle::ASArray::create(player);
    const vantle::ASValue data = menuanswer::Object(list);
    // The reply's data is an array holding this one debrief object, so the movie has to read
    // element 0.
    list->setAt(0, debriefValue);
    EventAnswer answer(state);
    answer.SetData(data);
    answer.Succeed("MISSION_DEBRIEF_INFOS_READY");
}

void onRestoreCloudSave(const vantle::ASNativeEventState&) {}
