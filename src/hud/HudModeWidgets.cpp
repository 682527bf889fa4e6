#include "hud/Hud.h"

// The game-mode widgets of a match: the score widget of each mode, the
// indicators that the player carries the flag or the bomb or is the VIP, and
// the world markers over the mode's objectives. The widgets are methods of
// the multiplayer messages state's clip; the markers are the five marker
// slots of the display-name state.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>


#include "characters/Character.h"
#include "hud/HudInputSupport.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuBase.h"
#include "menus/AnswerValues.h"
#include "menus/MenuManager.h"
#include "resources/StringTable.h"
#include "menus/InGameMessage.h"
#include "menus/MenuMultiMessage.h"
#include "world/World.h"

namespace {

// Label string ids of the objective markers.
constexpr std::int32_t kLabelBombPlantedDefend = 131258;
constexpr std::int32_t kLabelBombDefuse = 131259;
constexpr std::int32_t kLabelBombTake = 131260;
constexpr std::int32_t kLabelBombSite = 131261;
constexpr std::int32_t kLabelFlagTake = 131262;
constexpr std::int32_t kLabelFlagPlain = 131263;
constexpr std::int32_t kLabelFlagBase = 131264;
constexpr std::int32_t kLabelFlagCapture = 131265;
constexpr std::int32_t kLabelFlagEscort = 131266;
constexpr std::int32_t kLabelFlagReturn = 131267;
constexpr std::int32_t kLabelDeviceAttack = 131268;
constexpr std::int32_t kLabelDeviceDefend = 131269;
constexpr std::int32_t kLabelZoneCapture = 131270;
constexpr std::int32_t kLabelZoneDefend = 131271;
constexpr std::int32_t kLabelZoneContested = 131272;

constexpr std::int32_t kSabotageWidgetDevices = 4;
constexpr std::int32_t kMarkerSlots = MenuDisplayName::kObjectiveMarkers;

// A mode's marker: its object, icon kind and label (a string id), switched
// on at once when it shows the distance to its object.
void Mark(MenuDisplayName& markers, std::int32_t slot, GameObject* target, std::int32_t kind, std::int32_t label,
          bool showDistance)
{
    StringTable* strings = StringTable::GetInstance();
    markers.SetTarget(slot, target, kind, strings ? strings->GetString(label) : "", showDistance);
    if (showDistance)
        markers.ShowTarget(slot);
}


std::vector<vantle::ASValue> Numbers(std::initializer_list<std::int32_t> values)
{
    std::vector<vantle::ASValue> numbers;
    for (const std::int32_t value : values)
        numbers.push_back(menuanswer::Number(value));
    return numbers;
}

// A method of the message state's clip in the HUD movie. A HUD whose
// content shows no such display (a bomb's indicator, a deathmatch's scores)
// defines no method for it, and the call is left out.
void CallMessagesClip(const MenuBase* state, std::int32_t movie, const char* method,
                      const std::vector<vantle::ASValue>& arguments)
{
    if (state == nullptr)
        return;
    vantle::CharacterHandle clip = MenuManager::GetInstance()->FindClip(movie, state->GetName());
    const vantle::String name(method);
    if (!clip.isValid() || clip.getMember(name).isUndefined())
        return;
    clip.invokeMethod(name, arguments.data(), static_cast<std::int32_t>(arguments.size()));
}

std::int32_t HudModeWidgetsPercent(const ProgressBar& bar) { return static_cast<std::int32_t>(bar.GetPercent()); }

// The score as the HUD movie's text shows it: each bar's name (a team's or
// a player's) and value, the first bar's side first.
std::string ScoreLine(const ProgressBar& first, const ProgressBar& second)
{
    // The line is HTML text and a bar's name is a player's, from another
    // device: it is escaped so that it never becomes markup.
    const auto side = [](const ProgressBar& bar) {
        const std::string name = bar.GetText();
        return name.empty() ? std::to_string(bar.GetValue())
                            : InGameMessage::EscapeMarkup(name) + " " + std::to_string(bar.GetValue());
    };
    return side(first) + "  -  " + side(second);
}

// The flag of a team (-1 neutral) counts as held by a character or vehicle.
GameObject* FlagHolder(const WorldSynchronizer& sync, std::int32_t team)
{
    if (!sync.GetFlag(team))
        return nullptr;
    GameObject* holder = sync.GetFlagHolder(team);
    return holder && holder->IsCharacterOrVehicle() ? holder : nullptr;
}

// A flag not held sits where its holder slot says: at its base or dropped.
bool IsAtBase(const WorldSynchronizer& sync, std::int32_t team)
{
    return sync.GetFlagBase(team) && sync.GetFlagHolder(team) == sync.GetFlagBase(team);
}

bool IsHeldByPlayer(const WorldSynchronizer& sync, std::int32_t team)
{
    GameObject* holder = FlagHolder(sync, team);
    return holder && holder->IsPlayer();
}

std::int32_t HudModeWidgetsTeamOf(GameObject* object)
{
    const Character* character = object ? object->AsCharacter() : nullptr;
    return character ? character->GetTeam() : -1;
}

// The world's counter of a team's flag (game mode 2).
std::int32_t FlagCounter(const Character* player, std::int32_t team)
{
    return player && player->m_world && (team == 0 || team == 1) ? player->m_world->m_modeCounters[team] : 0;
}

// The sabotage widget's value for device d: -1 for a device that does not
// exist or while none is active, 0 once destroyed, 100 while waiting, and
// the active one's health in percent (never 0 while it stands).
std::int32_t SabotageValue(WorldSynchronizer* sync, std::int32_t d)
{
    const std::int32_t count = sync ? sync->GetDeviceCount() : 0;
    const std::int32_t active = sync ? sync->GetActiveDeviceIndex() : -1;
    if (d >= count || active == -1)
        return -1;
    if (d < active)
        return 0;
    if (d > active)
        return 100;
    GameObject* activeDevice = sync->GetActiveDevice();
    Character* device = activeDevice ? activeDevice->AsCharacter() : nullptr;
    if (!device)
        return 100;
    const float health = device->health;
    const float maximum = device->GetMaxHealth(false);
    // A device without a maximum has no share to show.
    float share = maximum > 0.0f ? health * 100.0f / maximum : 0.0f;
    share = share < 0.0f ? 0.0f : (share > 100.0f ? 100.0f : share);
    const auto value = static_cast<std::int32_t>(share);
    return value == 0 && health > 0.0f ? 1 : value;
}

// The conquest widget's state of zone z. A neutral zone with players of
// both teams shows as neutral (state 1), as its marker shows it contested
// without an owner.
std::int32_t ZoneState(const WorldSynchronizer& sync, std::int32_t zone)
{
    const std::int32_t owner = sync.GetZoneOwnerTeam(zone);
    if (sync.IsZoneContested(zone))
        return owner == 0 ? 4 : (owner == 1 ? 5 : 1);
    if (owner == 0)
        return 2;
    if (owner == 1)
        return 3;
    if (sync.GetZoneTeamCount(0, zone) > 0)
        return 6;
    if (sync.GetZoneTeamCount(1, zone) > 0)
        return 7;
    return 1;
}

} // namespace

void Hud::SetScoreBar(std::int32_t bar, std::int32_t value, const char* name)
{
    ProgressBar* target = bar == 0 ? m_progressBar2.get() : bar == 1 ? m_progressBar3.get() : nullptr;
    if (!target)
        return;
    target->SetValue(value);
    if (name && *name)
        target->SetText("%s", name);
    UpdateGameModeScores();
}

void Hud::UpdateGameModeScores()
{
    if (!m_menuMultiMessage || !m_progressBar2 || !m_progressBar3)
        return;
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    const bool ownIsBar0 = sync && m_player && sync->GetPlayerTeam(m_player) == 0;
    const ProgressBar& own = ownIsBar0 ? *m_progressBar2 : *m_progressBar3;
    const ProgressBar& other = ownIsBar0 ? *m_progressBar3 : *m_progressBar2;
    const std::vector<vantle::ASValue> teams =
        Numbers({ own.GetValue(), HudModeWidgetsPercent(own), other.GetValue(), HudModeWidgetsPercent(other) });
    std::string score;
    switch (hudinput::MatchGameMode()) {
    case 0: {
        const ProgressBar* first = m_progressBar2.get();
        const ProgressBar* second = m_progressBar3.get();
        if (sync && sync->GetMatchResultView().barOneFirst)
            std::swap(first, second);
        score = ScoreLine(*first, *second);
        CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "deathMatchScores",
                         {menuanswer::Text(first->GetText()), menuanswer::Number(first->GetValue()),
                          menuanswer::Text(second->GetText()), menuanswer::Number(second->GetValue())});
        break;
    }
    case 1:
    case 7:
    case 8:
        CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "teamDeathMatchScores", teams);
        score = ScoreLine(own, other);
        break;
    case 2:
    case 3:
        CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "ctfScores", teams);
        score = ScoreLine(own, other);
        break;
    case 4:
    case 9: {
        std::vector<vantle::ASValue> scores = teams;
        for (std::int32_t z = 0; z < WorldSynchronizer::kZoneCount; ++z)
            scores.push_back(menuanswer::Number(sync ? ZoneState(*sync, z) : 1));
        for (std::int32_t z = 0; z < WorldSynchronizer::kZoneCount; ++z)
            scores.push_back(menuanswer::Number(sync ? static_cast<std::int32_t>(sync->GetZoneTimer(z)) : 0));
        CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "conquestScores", scores);
        score = ScoreLine(own, other);
        break;
    }
    case 5:
        for (std::int32_t d = 0; d < kSabotageWidgetDevices; ++d)
            CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "sabotageSetDevicePercent",
                             Numbers({d, SabotageValue(sync, d)}));
        break;
    case 6: {
        const bool running = m_progressBar2->IsRunning() && !(sync && sync->IsMatchOver());
        CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "bombDefuseTimerHud",
                         Numbers({running ? HudModeWidgetsPercent(*m_progressBar2) : -1}));
        break;
    }
    default:
        break;
    }
    if (MenuManager* menus = MenuManager::GetInstance(); menus && !score.empty()) {
        menus->SetClipHtmlText(kScoreTextPath, score.c_str(), vantle::CharacterHandle(), 0, m_hudMovieIndex);
        // Placed transparent, as every clip the HUD shows by its alpha.
        menus->FindClip(m_hudMovieIndex, kScorePanelPath).setAlpha(1.0f);
    }
}

void Hud::UpdateFlagIndicators()
{
    if (!m_isMultiplayer)
        return;
    if (m_menuMultiMessage)
        m_menuMultiMessage->SetVisible(true);
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    MenuDisplayName* markers = m_menuDisplayName;
    const auto show = [markers](std::int32_t slot, bool shown) {
        if (markers)
            shown ? markers->ShowTarget(slot) : markers->HideTarget(slot);
    };
    bool indicator = false;
    const std::int32_t mode = hudinput::MatchGameMode();
    if (sync && mode == 3) {
        GameObject* flag = sync->GetFlag(-1);
        GameObject* holder = FlagHolder(*sync, -1);
        const bool byPlayer = holder && holder->IsPlayer();
        if (flag && (flag->m_flags & GameObject::kFlagEnabled)) {
            const bool byEnemy = holder && !byPlayer && HudModeWidgetsTeamOf(holder) != HudModeWidgetsTeamOf(m_player);
            show(0, !byPlayer && !byEnemy);
        } else {
            show(0, false);
        }
        indicator = byPlayer;
    } else if (sync && mode == 2) {
        const std::int32_t team = HudModeWidgetsTeamOf(m_player);
        for (std::int32_t t = 0; t < 2; ++t) {
            GameObject* flag = sync->GetFlag(t);
            const bool held = FlagHolder(*sync, t) != nullptr;
            const bool hidden = !flag || !(flag->m_flags & GameObject::kFlagEnabled) || IsHeldByPlayer(*sync, t) ||
                                (held && team == t && FlagCounter(m_player, t) >= 1);
            show(t, !hidden);
        }
        show(2, IsHeldByPlayer(*sync, 0) && FlagHolder(*sync, 1));
        show(3, IsHeldByPlayer(*sync, 1) && FlagHolder(*sync, 0));
        indicator = IsHeldByPlayer(*sync, 0) || IsHeldByPlayer(*sync, 1);
    }
    if (m_menuMultiMessage)
        CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "flagIndicatorVisibility",
                         {menuanswer::Flag(indicator)});
}

void Hud::UpdateObjectiveIndicators()
{
    MenuDisplayName* markers = m_menuDisplayName;
    if (markers)
        markers->ClearAllTargets();
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    const Gameplay* gameplay = Gameplay::s_instance;
    bool bombIndicator = false;
    if (markers && sync && gameplay && gameplay->m_overlayMode > 0 && !sync->IsWaitingForPlayers()) {
        const std::int32_t team = sync->GetPlayerTeam(m_player);
        switch (hudinput::MatchGameMode()) {
        case 6: {
            markers->HideAllTargets();
            GameObject* owner = sync->GetBombOwner();
            if (owner && owner->IsCharacterOrVehicle()) {
                // Only five marker slots exist: later sites stay unmarked.
                const std::vector<GameObject*>& sites = sync->GetBombSites();
                for (std::size_t i = 0; i < sites.size() && i < static_cast<std::size_t>(kMarkerSlots); ++i)
                    Mark(*markers, static_cast<std::int32_t>(i), sites[i], 0, kLabelBombSite, true);
                bombIndicator = owner->IsPlayer();
            } else {
                const std::int32_t label = owner ? (team != 0 ? kLabelBombDefuse : kLabelBombPlantedDefend)
                                                 : (team != 0 ? kLabelBombTake : kLabelBombDefuse);
                Mark(*markers, 0, sync->GetBomb(), 1, label, true);
            }
            break;
        }
        case 2: {
            std::int32_t labels[2] = {kLabelFlagPlain, kLabelFlagPlain};
            const std::int32_t icons[2] = {2, 3};
            for (std::int32_t t = 0; t < 2; ++t) {
                const std::int32_t o = 1 - t;
                GameObject* holder = FlagHolder(*sync, t);
                const bool ownFlag = team == t;
                if (!holder) {
                    if (!ownFlag)
                        labels[t] = kLabelFlagTake;
                    else if (!IsAtBase(*sync, t))
                        labels[t] = kLabelFlagReturn;
                    continue;
                }
                if (ownFlag && FlagCounter(m_player, t) < 1)
                    labels[t] = kLabelFlagReturn;
                if (holder->IsPlayer()) {
                    // Carrying a flag: the way home, and the capture once
                    // the own flag is back at its base.
                    if (FlagHolder(*sync, o))
                        Mark(*markers, 2 + t, sync->GetFlagBase(o), icons[o], kLabelFlagBase, false);
                    if (IsAtBase(*sync, o))
                        labels[o] = kLabelFlagCapture;
                } else if (HudModeWidgetsTeamOf(holder) == team) {
                    labels[t] = kLabelFlagEscort;
                }
            }
            for (std::int32_t t = 0; t < 2; ++t) {
                GameObject* holder = FlagHolder(*sync, t);
                Mark(*markers, t, holder ? holder : sync->GetFlag(t), icons[t], labels[t], false);
            }
            markers->ShowAllTargets();
            UpdateFlagIndicators();
            break;
        }
        case 3: {
            GameObject* holder = FlagHolder(*sync, -1);
            if (holder)
                Mark(*markers, 0, holder, 4, HudModeWidgetsTeamOf(holder) == team ? kLabelFlagPlain : kLabelFlagTake,
                     true);
            else
                Mark(*markers, 0, sync->GetFlag(-1), 4, kLabelFlagTake, true);
            UpdateFlagIndicators();
            break;
        }
        case 5:
            if (GameObject* device = sync->GetActiveDevice())
                Mark(*markers, 0, device, team != 0 ? 7 : 6, team != 0 ? kLabelDeviceDefend : kLabelDeviceAttack,
                                   true);
            break;
        case 4:
        case 9: {
            const std::int32_t base = hudinput::MatchGameMode() == 4 ? 8 : 26;
            for (std::int32_t z = 0; z < WorldSynchronizer::kZoneCount; ++z) {
                const std::int32_t owner = sync->GetZoneOwnerTeam(z);
                std::int32_t offset = 2;
                std::int32_t label = kLabelZoneCapture;
                if (sync->IsZoneContested(z)) {
                    offset = owner == 0 ? 3 : (owner == 1 ? 4 : 5);
                    label = kLabelZoneContested;
                } else if (owner == 0 || owner == 1) {
                    offset = owner;
                    label = team == owner ? kLabelZoneDefend : kLabelZoneCapture;
                }
                Mark(*markers, z, sync->GetZoneObject(z), base + offset + 6 * z, label, true);
            }
            break;
        }
        default:
            break;
        }
    }
    if (m_menuMultiMessage)
        CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "bombIndicatorVisibility",
                         {menuanswer::Flag(bombIndicator)});
}

void Hud::UpdateVipIndicators(bool visible)
{
    if (!m_isMultiplayer || !m_player || !m_menuMultiMessage)
        return;
    m_menuMultiMessage->SetVisible(true);
    CallMessagesClip(m_menuMultiMessage, m_hudMovieIndex, "vipIndicatorVisibility", {menuanswer::Flag(visible)});
}
