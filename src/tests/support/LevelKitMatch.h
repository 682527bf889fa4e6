#pragma once

// The level kit's multiplayer match: an in-game state with a HUD, the
// match settings and the synchroniser fake set up as the server of a
// timed match (five minutes left) with two teams of three playing
// characters (A0 to A2 in team 0, A0 the main character and player; B0 to
// B2 in team 1), the flags of both teams with their bases and the hill
// flag with its point, the bomb (a trigger zone) with its reference point
// and two bomb sites, three conquest zones, a sabotage device and a
// pick-up (of the program's kit kinds, KitKinds.h), and a scripted clock that runs the HUD's bars and mode timers
// and the World's mode step; multiplayer spawn points on demand. Part of
// the level kit (LevelKit.h).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObjectManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "progression/AchievementsManager.h"
#include "support/CaseStart.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "support/ShellServicesInstalled.h"
#include "support/StoreFixtures.h"
#include "progression/MultiplayerManager.h"
#include "support/ProgressionTables.h"
#include "support/PostedMessages.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "weapons/PickableObject.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/ConsoleCapture.h"
#include "support/KitKinds.h"
#include "support/LevelKitCharacters.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "support/SyncRole.h"

namespace gametest {

// A multiplayer spawn point (type 15) at the place, serving the modes of the
// mask, of the team (-1 both), registered with the world.
inline GameObject* AddSpawnPoint(World& world, const std::string& name, const zanith::core::vector3df& position,
                                 std::uint32_t modeMask = 0x3ff, std::int32_t team = -1)
{
    BasicFields basic;
    basic.type = 15;
    basic.name = name;
    RecordBytes bytes;
    contentkit::SpawnPointMPFields fields;
    fields.modeMask = modeMask;
    fields.team = team;
    bytes.Raw(BuildBasicRecord(basic)).Raw(contentkit::BuildSpawnPointMPFields(fields));
    std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(bytes.Get());
    if (!record)
        return nullptr;
    GameObject* point = AddToLevel(world, std::make_unique<GameObject>(15, record.release(), nullptr, &world));
    point->m_position = position;
    world.RegisterSpawnPoint(point);
    return point;
}

// What the action prints with only the category on, at that minimum level.
inline std::string CaptureLog(int category, int minLevel, const std::function<void()>& action)
{
    LogFilterScope filters(false, minLevel);
    AKLogger::SetCategoryEnabled(category, true);
    ConsoleCapture console;
    action();
    return console.Take();
}

class MatchLevel
{
public:
    static constexpr std::int32_t kTeamSize = 3;
    static constexpr std::int64_t kMatchTime = 300000;
    static constexpr std::int32_t kActionCount = 34;

    explicit MatchLevel(std::int32_t mode)
    {
        CaseStart::Run();
        // Events without sounds or texts until a test names them.
        tables.SetEvents(std::vector<contentkit::EventSource>(kModeEventCount));
        // Every action the match rules pay, so that each award is queued.
        tables.SetActions(std::vector<contentkit::ActionSource>(kActionCount));
        world.m_objectManager = new GameObjectManager(&world);
        Gameplay::s_instance = &gameplay;
        gameplay.m_hud = &hud;
        gameplay.m_synchronizer = &sync;
        sync.m_world = &world;
        sync.m_stats = &stats;
        gametest::SetSyncRole(true);
        sync.m_matchState.clock = kMatchTime;
        sync.m_matchState.state = MatchState::kPlaying;
        settings.matchSettings.gameMode = mode;
        for (std::int32_t team = 0; team < 2; ++team)
            for (std::int32_t i = 0; i < kTeamSize; ++i) {
                const std::int32_t slot = team * kTeamSize + i;
                Character* character = AddToLevel(
                    world, MakeCharacter(std::string(1, static_cast<char>('A' + team)) + std::to_string(i),
                                         team + 1, 0, GameObject::kTypeCharacter, nullptr, &world));
                character->m_team = team;
                character->health = 100.0f;
                gametest::PutInSlot(sync, slot, character, team);
                players[team][i] = character;
                stats.PlayerConnected(character);
            }
        main = players[0][0];
        main->characterFlags |= Character::kCharacterPlayer;
        world.m_mainCharacter = main;
        sync.m_localSlot = 0;
        for (std::int32_t team = 0; team < 2; ++team) {
            sync.m_modeFlags[team] = Add("Flag" + std::to_string(team), 0);
            sync.m_flagBases[team] = Add("Base" + std::to_string(team), 0);
            sync.m_flagBases[team]->m_position = {team * 1000.0f, 0.0f, 0.0f};
            sync.m_flagHolders[team] = sync.m_flagBases[team];
        }
        sync.m_modeFlags[2] = Add("HillFlag", 0);
        sync.m_hillPoint = Add("HillPoint", 0);
        sync.m_hillPoint->m_position = {500.0f, 0.0f, 500.0f};
        sync.m_flagHolders[2] = sync.m_hillPoint;
        auto bombObject = MakePlainKind<TriggerZone>("Bomb", 0, nullptr, &world, GameObject::kTypeTriggerZone);
        bomb = AddToLevel(world, std::move(bombObject));
        sync.m_bomb = bomb;
        sync.m_bombReference = Add("BombStart", 0);
        for (std::int32_t i = 0; i < 2; ++i) {
            sites[i] = Add("Site" + std::to_string(i), 888);
            sites[i]->m_position = {100.0f * (i + 1), 0.0f, 300.0f};
        }
        for (std::int32_t zone = 0; zone < 3; ++zone) {
            zones[zone] = Add("Zone" + std::to_string(zone), 0);
            sync.m_zoneObjects.emplace_back(zones[zone], zone);
        }
        sync.m_zoneOwnerTeams = {-1, -1, -1};
        device = Add("Device", 0);
        pickUp = AddToLevel(world, MakePlainWith(KitKinds::Current().pickUp, "PickUp", 0, nullptr, &world,
                                                 GameObject::kTypePickableObject));
        // The case starts with the level built.
        CaseStart::Run();
    }
    ~MatchLevel()
    {
        hud.m_menuMultiMessage = nullptr;
        gametest::ClearStore();
        AchievementsManager::DestroyInstance();
        Gameplay::s_instance = nullptr;
        if (KitKinds::Current().matchLevelEnd)
            KitKinds::Current().matchLevelEnd();
        CaseStart::Run();
    }
    MatchLevel(const MatchLevel&) = delete;
    MatchLevel& operator=(const MatchLevel&) = delete;

    GameObject* AddSpawnPoint(const std::string& name, const zanith::core::vector3df& position,
                              std::uint32_t modeMask = 0x3ff, std::int32_t team = -1)
    {
        return gametest::AddSpawnPoint(world, name, position, modeMask, team);
    }

    GameObject* Add(const std::string& name, std::int32_t metatype)
    {
        return AddToLevel(world, MakePlainWith(KitKinds::Current().matchObject, name, metatype, nullptr, &world, 0));
    }
    // A free object of the World's pool (inactive; its reset is the real
    // one, which takes it out of the pool) whose record names the target.
    GameObject* AddPooled(const std::string& name, std::int32_t metatype, const std::string& target = "")
    {
        BasicFields basic;
        basic.metatype = metatype;
        basic.name = name;
        basic.initialTargetName = target;
        std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(BuildKindRecord(0, basic));
        std::unique_ptr<GameObject> object =
            Constructed(KitKinds::Current().object(0, record.release(), nullptr, &world), metatype);
        object->m_runtimeFlags |= GameObject::kRuntimeInactive;
        return AddToLevel(world, std::move(object));
    }

    // One frame of the scripted clock: the HUD's progress bars and its
    // match timer's share of the mode timers, then the World's mode step.
    void Step(std::int32_t dt)
    {
        hud.actionBar.Update(dt, false);
        hud.countdownBar.Update(dt, false);
        hud.UpdateModeTimers(&world, World::GetGameMode(), dt);
        world.UpdateGameMode(dt);
    }
    void Run(std::int32_t ms, std::int32_t dt)
    {
        for (std::int32_t t = 0; t < ms; t += dt)
            Step(dt);
    }
    void Kill(Character* character)
    {
        character->health = 0.0f;
    }

    // The game modes' events get texts and sounds, and the HUD a message
    // state that keeps what it is given: the multiplayer event table gives
    // event e the text kModeEventText + e, the ally sound kModeEventAlly + e
    // and the enemy sound kModeEventEnemy + e.
    static constexpr std::int32_t kModeEventText = 1000;
    static constexpr std::int32_t kModeEventAlly = 2000;
    static constexpr std::int32_t kModeEventEnemy = 3000;
    static constexpr std::int32_t kModeEventCount = 40;
    void NameModeEvents()
    {
        hud.m_menuMultiMessage = &messages;
        for (auto& team : players)
            for (Character* c : team)
                if (const std::int32_t slot = sync.GetNetworkId(c); slot >= 0 && slot < WorldSynchronizer::kPlayerSlots)
                    sync.m_playerSlots[slot].info.SetName(c->GetName());
        std::vector<contentkit::EventSource> events(kModeEventCount);
        for (std::int32_t e = 0; e < kModeEventCount; ++e) {
            contentkit::EventSource& event = events[static_cast<std::size_t>(e)];
            event.soundOn = kModeEventAlly + e;
            event.soundOff = kModeEventEnemy + e;
            event.messageOff = kModeEventText + e;
        }
        tables.SetEvents(events);
    }
    // The multiplayer manager's lottery table (made with the manager when
    // there is none yet).
    void SetLottery(const std::vector<contentkit::LotterySource>& lotteries,
                    const std::vector<contentkit::LotteryPrizeSource>& prizes)
    {
        tables.SetLottery(lotteries, prizes);
    }
    // The mode-event messages the HUD took since the last call, as "<player>
    // <event> ally|enemy" by their texts and sounds, in order (other
    // messages aside).
    std::vector<std::string> ModeMessages()
    {
        std::vector<std::string> shown;
        for (const gametest::PostedMessage& m : gametest::Posted(messages)) {
            if (m.formatId < kModeEventText || m.formatId >= kModeEventText + kModeEventCount)
                continue;
            const bool ally = m.groupSound >= kModeEventAlly && m.groupSound < kModeEventEnemy;
            shown.push_back(m.name + " " + std::to_string(m.formatId - kModeEventText) + (ally ? " ally" : " enemy"));
        }
        messages.Clear();
        return shown;
    }
    // How many awards of the action the host has queued for the character.
    std::int32_t Paid(const GameObject* character, std::int32_t action) const
    {
        std::int32_t count = 0;
        const std::uint8_t* events = stats.GetXPEvents(character, &count);
        std::int32_t paid = 0;
        for (std::int32_t i = 0; i < count; ++i)
            paid += events[i * MultiplayerStatsManager::kEntryBytes] == action ? 1 : 0;
        return paid;
    }

    // Whether the mode-event messages since the last look hold the line.
    bool ShowedModeMessage(const std::string& line)
    {
        const std::vector<std::string> shown = ModeMessages();
        return std::find(shown.begin(), shown.end(), line) != shown.end();
    }

    // The multiplayer manager of the match (the test's tables), made before
    // the characters, whose perk sets it sizes.
    gametest::ProgressionTables tables;
    gametest::ShellServicesInstalled services;
    GameSettings settings;
    World world;
    Hud hud;
    MenuMultiMessage messages;
    Gameplay gameplay;
    WorldSynchronizer sync;
    MultiplayerStatsManager stats;
    Character* players[2][kTeamSize] = {};
    Character* main = nullptr;
    TriggerZone* bomb = nullptr;
    GameObject* sites[2] = {};
    GameObject* zones[3] = {};
    GameObject* device = nullptr;
    PickableObject* pickUp = nullptr;
};

} // namespace gametest
