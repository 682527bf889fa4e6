#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "progression/MPGameMode.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

// The setup of a custom match from the menus: its map and game mode, and on
// the local network the match that this player hosts.
namespace {

// The limits a page may give a hosted match in place of its mode's.
constexpr std::int32_t kMaxTimeLimit = 60;
constexpr std::int32_t kMaxScoreLimit = 999;
// The custom-match screen's options: 0 to 7; later ids change nothing.
constexpr std::int32_t kLastOption = 7;

std::int32_t SignExtended24(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8) >> 8;
}

// The world of a multiplayer map index, stored with its log line; a map
// the chapter does not hold changes nothing.
void StoreMapWorld(MultiplayerMatchSettings& match, std::int32_t map, const char* handler)
{
    const std::int32_t world = WorldSynchronizer::GetMapWorldId(map);
    if (world < 0) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/%s: refused map %d of %d", handler, map,
                      WorldSynchronizer::GetMapCount());
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                  SignExtended24(match.worldId), world);
    match.SetWorldId(world);
}

// Whether a game mode id from a movie names a record of the game-mode
// table once kept in the settings' 4 bits.
bool IsGameModeId(std::int32_t mode, const char* handler)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const std::int32_t count = manager != nullptr ? manager->GetGameModeCount() : 0;
    if (mode >= 0 && (mode & 0xF) < count)
        return true;
    AKLogger::Log(AKLP_MENU, 2, "ASEvents/%s: refused game mode %d of %d", handler, mode, count);
    return false;
}

// The request's "options": each object's "optionID" and "value", the value
// being an index into the mode's list of allowed values for that option.
void ApplyOptions(const vantle::ASNativeEventState& state, MultiplayerMatchSettings& match)
{
    const vantle::ASValue field = EventRequest::Field(state, "options");
    auto* options = dynamic_cast<vantle::ASArray*>(field.isObject() ? field.toObject() : nullptr);
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Structs::MPGameMode* mode = manager != nullptr ? manager->GetGameMode(match.gameMode) : nullptr;
    if (options == nullptr)
        return;
    for (std::int32_t i = 0; i < options->size(); ++i) {
        vantle::ASValue element;
        options->getAt(i, &element);
        vantle::ASObject* option = element.isObject() ? element.toObject() : nullptr;
        if (option == nullptr)
            continue;
        vantle::ASValue member;
        option->getMember(vantle::String("optionID"), &member);
        const std::int32_t id = member.isUndefined() ? 0 : member.toInt();
        member = vantle::ASValue();
        option->getMember(vantle::String("value"), &member);
        const std::int32_t index = member.isUndefined() ? 0 : member.toInt();
        if (id < 0 || id > kLastOption)
            continue;
        const bool listed = mode != nullptr && mode->ruleOptions != nullptr && id < mode->ruleOptionCount;
        const Structs::WordArray* allowed = listed ? &mode->ruleOptions[id] : nullptr;
        if (allowed == nullptr || index < 0 || index >= allowed->count) {
            AKLogger::Log(AKLP_MENU, 2, "ASEvents/customMatchPresetsSaveOption: refused value %d of option %d",
                          index, id);
            continue;
        }
        const std::int32_t value = allowed->At(index);
        switch (id) {
        case 0:
            match.SetTimeLimit(value);
            break;
        case 1:
            match.SetScoreLimit(value);
            break;
        case 2:
            match.SetMaxPlayers(value);
            break;
        case 3:
            match.ruleFlag3 = value != 0; // AutoAim
            break;
        case 4:
            match.ruleFlag4 = value != 0; // AutoBalance
            break;
        case 5:
            match.ruleFlag5 = value != 0;
            break;
        case 6:
            match.ruleFlag6 = value != 0; // Private
            break;
        case 7:
            match.SetRuleFlag7(value != 0);
            break;
        }
    }
}

// Whether a player slot of the match holds its host.
bool HasMatchHostSlot(const WorldSynchronizer& synchronizer)
{
    for (std::uint32_t slot = 0;
         slot < synchronizer.m_playerSlotCount && slot < static_cast<std::uint32_t>(WorldSynchronizer::kPlayerSlots);
         ++slot)
        if (synchronizer.m_playerSlots[slot].info.IsMatchHost())
            return true;
    return false;
}

} // namespace

void customMatchPresetsSaveOption(const vantle::ASNativeEventState& state)
{
    const std::int32_t mode = EventRequest::Int(state, "modeID");
    const std::int32_t map = EventRequest::Int(state, "mapId");
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    MultiplayerMatchSettings& match = settings->matchSettings;
    StoreMapWorld(match, map, "customMatchPresetsSaveOption");
    // Another mode starts from its own defaults; the same mode keeps the
    // rules and takes only the listed options.
    if (IsGameModeId(mode, "customMatchPresetsSaveOption") && (mode & 0xF) != match.gameMode) {
        match.SetGameMode(mode & 0xF);
        match.ResetValuesToDefault();
    }
    ApplyOptions(state, match);
    settings->Save(false);

    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    if (synchronizer == nullptr || !match.customGame)
        return;
    if (WorldSynchronizer::IsServer()) {
        synchronizer->StartNewMatch();
        return;
    }
    WorldSynchronizer::SendSyncSettings(0);
    // The listeners of the send may have ended the match: looked up again.
    synchronizer = context.GetSynchronizer();
    Application* app = Application::s_instance;
    if (synchronizer != nullptr && app != nullptr && app->IsOnlineMode() &&
        (!HasMatchHostSlot(*synchronizer) || WorldSynchronizer::IsMatchHost()))
        app->m_onlineServices.UpdateRoomSettings(-1, false);
}

void onChangeMapOrType(const vantle::ASNativeEventState& state)
{
    const std::int32_t map = EventRequest::Int(state, "mapID");
    const std::int32_t mode = EventRequest::Int(state, "modeID");
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    MultiplayerMatchSettings& match = settings->matchSettings;
    if (IsGameModeId(mode, "onChangeMapOrType"))
        match.SetGameMode(mode & 0xF);
    StoreMapWorld(match, map, "onChangeMapOrType");
}

void onCreateCustomGame(const vantle::ASNativeEventState& state)
{
    const std::int32_t map = EventRequest::Int(state, "mapID");
    const std::int32_t mode = EventRequest::Int(state, "modeID");
    GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    Application* app = Application::s_instance;
    if (settings == nullptr || gameplay == nullptr || app == nullptr)
        return;
    const std::int32_t world = WorldSynchronizer::GetMapWorldId(map);
    if (world < 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "ASEvents/onCreateCustomGame: refused map %d of %d", map,
                      WorldSynchronizer::GetMapCount());
        return;
    }
    MultiplayerMatchSettings& match = settings->matchSettings;
    match.SetGameMode(mode & 0xF);
    match.customGame = true;
    // A page's limits: minutes and points, each within what a match holds.
    const std::int32_t timeLimit = EventRequest::Int(state, "timeLimit");
    const std::int32_t scoreLimit = EventRequest::Int(state, "scoreLimit");
    if (timeLimit >= 1 && timeLimit <= kMaxTimeLimit)
        match.SetTimeLimit(timeLimit);
    if (scoreLimit >= 1 && scoreLimit <= kMaxScoreLimit)
        match.SetScoreLimit(scoreLimit);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                  SignExtended24(match.worldId), world);
    match.SetWorldId(world);

    EventAnswer answer(state);
    answer.SetNumber("type", 3);
    if (app->IsOnlineMode()) {
        // Online the lobby makes a room that carries the match settings.
        app->m_onlineServices.CreateCustomGame();
        answer.Succeed("ON_LOADING_START");
        return;
    }
    // On the local network this player hosts: its transport opens the match
    // now with the secret the multiplayer page holds (none: the host refuses
    // and says so), in place of whatever transport was there, such as the
    // client one with which the custom-games list searched; the world's load
    // keeps it, and play begins once a second player is in.
    settings->loopbackConnection = false;
    gameplay->m_localMatch = true;
    gameplay->m_beginsLocalMatch = true;
    gameplay->SetCurrentWorld(world, false);
    app->DestroyComms();
    app->CreateComms(Comms::COMMS_MODE_LOCAL, true, nullptr, 0, 0);
    match.leadingValue = 0;
    if (FlashMenu* menu = FlashMenu::s_instance)
        menu->RequestLevelStart();
    answer.Succeed("ON_LOADING_START");
}
