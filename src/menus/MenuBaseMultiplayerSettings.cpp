#include "menus/MenuBase.h"

#include <cstdint>
#include <string>

#include "menus/AnswerValues.h"
#include "menus/MenuManager.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "vantle/script/ASValue.h"

// The match settings screen of the older movies keeps its values in
// variables on the root of the current movie: loaded from the game
// settings, checked and stored back, and the next match's countdown held
// while they are edited in a match.

namespace {

constexpr std::int32_t kMenuBaseMultiplayerSettingsCurrentMovie = -1;

std::int32_t MenuBaseMultiplayerSettingsSignExtended24(std::int32_t value)
{
    const auto low = static_cast<std::uint32_t>(value) & 0xFFFFFFu;
    return static_cast<std::int32_t>((low ^ 0x800000u)) - 0x800000;
}

// A root variable of the current movie; nothing without one.
void SetRoot(const char* name, const vantle::ASValue& value)
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* entry = menus != nullptr ? menus->GetMovie(kMenuBaseMultiplayerSettingsCurrentMovie) : nullptr;
    vantle::RenderFX* player = entry != nullptr ? entry->Player() : nullptr;
    vantle::CharacterHandle root = player != nullptr ? player->getRootMovieHandle() : vantle::CharacterHandle();
    if (root.isValid())
        root.setMember(name, value);
}

// A variable the movie lacks reads as undefined: 0 and false.
vantle::ASValue GetRoot(const char* name)
{
    MenuManager* menus = MenuManager::GetInstance();
    return menus != nullptr ? menus->GetRootVariable(name, kMenuBaseMultiplayerSettingsCurrentMovie)
                            : vantle::ASValue();
}

} // namespace

void MenuBase::LoadMultiplayerSettings()
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    const MultiplayerMatchSettings& match = settings->matchSettings;
    const std::int32_t stored = MenuBaseMultiplayerSettingsSignExtended24(match.worldId);
    const std::int32_t world = stored == -1 ? MultiplayerMatchSettings::kDefaultWorldId : stored;
    SetRoot("_multiplayerLevel", WorldSynchronizer::GetMapIndexFromWorldId(world));
    SetRoot("_preferedGameMode", settings->preferredGameMode);
    SetRoot("_multiplayerMatchType", match.gameMode & 0xF);
    SetRoot("_autoLock", menuanswer::Flag(match.ruleFlag3));
    SetRoot("_timeLimit", match.timeLimit & 0x1F);
    SetRoot("_scoreLimit", match.scoreLimit & 0x1FF);
    // Every match of these screens regenerates.
    SetRoot("_regeneration", menuanswer::Flag(true));
    SetRoot("_autoBalance", menuanswer::Flag(match.ruleFlag4));
    SetRoot("_militarySupportAvailable",
            menuanswer::Flag(MultiplayerMatchSettings::HasMilitarySupport(match.gameMode)));
    SetRoot("_HostPrivate", menuanswer::Flag(match.ruleFlag6));
    SetRoot("_maxPlayer", match.maxPlayers & 0xF);
    SetRoot("_multiplayerName", vantle::ASValue(settings->GetPlayerName()));
    SetRoot("_selectedCharacter", settings->selectedCharacter);

    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (synchronizer == nullptr)
        return;
    SetRoot("_isPlayerHost", menuanswer::Flag(synchronizer->GetLocalPlayerIndex() == -1 || WorldSynchronizer::IsMatchHost()));
    const Application* app = Application::s_instance;
    const CWlanIPhone* transport = app != nullptr ? app->m_transport : nullptr;
    if (transport == nullptr)
        return;
    // The screen names the local network "wifi" and an online session
    // "orbnet", as the transports are made.
    SetRoot("_typeCommunication", vantle::ASValue(transport->m_mode == Comms::COMMS_MODE_ONLINE ? "orbnet" : "wifi"));
}

void MenuBase::SaveMultiplayerSettings()
{
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    MultiplayerMatchSettings& match = settings->matchSettings;

    const std::int32_t map = GetRoot("_multiplayerLevel").toInt();
    const std::int32_t world = WorldSynchronizer::GetMapWorldId(map);
    if (world < 0)
        AKLogger::Log(AKLP_MENU, 2, "MenuBase::OnCommand MPSaveSettings: no multiplayer map %d, the world stays", map);
    else
        Gameplay::WriteMatchWorldId(world);

    match.gameMode = GetRoot("_multiplayerMatchType").toInt() & 0xF;
    match.ResetValuesToDefault();
    // What follows overrides the mode's defaults.
    settings->preferredGameMode = GetRoot("_preferedGameMode").toInt();
    match.ruleFlag3 = GetRoot("_autoLock").toBool();
    match.SetTimeLimit(GetRoot("_timeLimit").toInt());
    match.ruleFlag4 = GetRoot("_autoBalance").toBool();
    match.ruleFlag5 = GetRoot("_militarySupportAvailable").toBool();
    match.SetScoreLimit(GetRoot("_scoreLimit").toInt());
    match.alwaysOn = GetRoot("_regeneration").toBool();
    match.SetMaxPlayers(GetRoot("_maxPlayer").toInt());
    match.ruleFlag6 = GetRoot("_HostPrivate").toBool();
    settings->Save(true);
}

void MenuBase::EditMultiplayerSettings()
{
    Gameplay* gameplay = Gameplay::s_instance;
    // No next match starts while the settings are open.
    if (gameplay != nullptr && gameplay->IsMultiplayer())
        gameplay->ClearEndOfMatchTimer();
}
