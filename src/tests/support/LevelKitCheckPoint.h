#pragma once

// The level kit's checkpoint set-up: a World whose player carries an
// inventory of weapons, in a campaign of the in-game state with its HUD and
// objective engine, the settings and local profile, and the home folder
// where "CheckPoint.bin" is saved. Records are made with CheckPointRecord and
// written or read as files. Part of the level kit (LevelKit.h).

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "profile/PlayerProfileLocal.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"
#include "support/LevelKitCampaign.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjectives.h"
#include "support/LevelKitObjects.h"
#include "records/RecordReader.h"
#include "weapons/ObjectiveEngine.h"
#include "support/SettingsFixtures.h"
#include "support/ShellServicesInstalled.h"
#include "records/CheckPointRecord.h"
#include "world/World.h"

namespace gametest {

// A weapon's record values as the checkpoint file reads them.
struct WeaponFields
{
    std::int32_t weaponClass = 0;
    std::int32_t clipCapacity = 30;
    std::int32_t ammoType = 0;
    std::int32_t refillMode = 0;
    std::int32_t refillInterval = 0;
};

// A record of n slots with recognisable values: slot i holds clip 10 + i
// and presence 1, reserve t is 100 + t; a checkpoint record unless
// checkpoint is -1.
inline CheckPointRecord SampleCheckPointRecord(std::int32_t slots, std::int32_t checkpoint = 2)
{
    CheckPointRecord record;
    record.chapter = 1;
    record.map = 1;
    record.difficulty = 2;
    record.creditsEarned = 350;
    record.checkpoint = checkpoint;
    record.presentWeapons = slots;
    record.currentWeapon = slots > 0 ? 0 : -1;
    record.grenades[0] = 3;
    record.grenades[1] = 1;
    for (std::int32_t i = 0; i < slots; ++i)
        record.slots.push_back({10 + i, 1});
    for (std::int32_t t = 0; t < CheckPointRecord::kAmmoTypes; ++t)
        record.reserveAmmo[t] = 100 + t;
    record.specialAction = 1;
    for (std::int32_t i = 0; i < CheckPointRecord::kStatistics; ++i)
        record.statistics[i] = 20 + i;
    record.totalTime = 125.5f;
    for (std::int32_t i = 0; i < CheckPointRecord::kMissionFlags; ++i)
        record.missionFlags[i] = static_cast<std::uint8_t>(i % 2);
    record.musicId = 4321;
    record.musicState = 2;
    record.position[0] = 1200;
    record.position[1] = -40;
    record.position[2] = 75;
    record.rotation[1] = 157;
    record.viewLimits[0] = 50;
    record.viewLimits[1] = -100;
    record.viewLimits[2] = 25;
    record.viewLimits[3] = -10;
    record.objective = 4;
    for (std::int32_t entry = 0; entry < CheckPointRecord::kHudButtons; ++entry)
        record.hudButtons[entry] = entry % 3;
    record.shopButton = 1;
    return record;
}

// The campaign has chapter 0 of worlds 100 and 101 and chapter 1 of worlds
// 200 and 201; the player is in world 201 (chapter 1, map 1), with checkpoint
// saves allowed at once.
class CheckPointLevel
{
public:
    static constexpr std::int32_t kSlotCapacity = 8;
    static constexpr std::int32_t kObjectiveCount = 8;

    CheckPointLevel()
    {
        settings.GetLocalProfile()->ValidateProfile();
        settings.continueChapter = 1;
        settings.continueMap = 1;
        settings.currentDifficulty = 2;
        gameplay.SetCampaign(MakeStory({{{100, 101}}, {{200, 201}}}));
        gameplay.m_currentWorldId = 201;
        gameplay.m_hud = &hud;
        gameplay.m_objectiveEngine = &objectives;
        Gameplay::s_instance = &gameplay;
        player = MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
        player->m_slots.resize(kSlotCapacity);
        world.m_mainCharacter = player.get();
        world.m_checkpointSaveDelay = 0;
        LoadObjectives(kObjectiveCount);
    }
    // The objectives become a list of count objectives (below 0: one single
    // objective, which has no index).
    void LoadObjectives(std::int32_t count)
    {
        ObjectiveSpec root = ObjectiveListOf(count < 0 ? 0 : count);
        if (count < 0)
            root = ObjectiveSpec{};
        const Bytes file = BuildObjectives(root);
        RecordReader in(file.data(), static_cast<std::int32_t>(file.size()));
        objectives.Read(in);
        objectives.Init();
    }
    ~CheckPointLevel()
    {
        Gameplay::s_instance = nullptr;
        Hud::s_playerInCutscene = false;
        world.m_mainCharacter = nullptr;
    }
    CheckPointLevel(const CheckPointLevel&) = delete;
    CheckPointLevel& operator=(const CheckPointLevel&) = delete;

    // A weapon in the next slot, present, with rounds in its clip.
    Weapon* AddWeapon(const WeaponFields& fields, std::int32_t clip)
    {
        BasicFields basic;
        basic.name = "Weapon" + std::to_string(weapons.size());
        std::unique_ptr<Structs::GameObjectBasic> record =
            ReadObjectRecord(BuildKindRecord(GameObject::kTypeWeapon, basic));
        auto* weaponRecord = static_cast<Structs::Weapon*>(record.get());
        weaponRecord->weaponClass = fields.weaponClass;
        weaponRecord->clipCapacity = fields.clipCapacity;
        weaponRecord->ammoType = fields.ammoType;
        weaponRecord->reloadMode = fields.refillMode;
        weaponRecord->reloadStepTime = fields.refillInterval;
        weapons.push_back(
            std::make_unique<Weapon>(GameObject::kTypeWeapon, record.release(), player.get(), &world));
        Weapon* weapon = weapons.back().get();
        weapon->SetClipAmmo(clip);
        const auto slot = static_cast<std::size_t>(player->m_slotCount++);
        player->m_slots[slot].weapon = weapon;
        player->SetSlotPresence(static_cast<std::int32_t>(slot), 1);
        return weapon;
    }
    // n plain rifles of ammo type 0, clip 5 + i.
    void AddRifles(std::int32_t n)
    {
        for (std::int32_t i = 0; i < n; ++i)
            AddWeapon({}, 5 + i);
    }

    static std::string Path() { return World::GetCheckPointPath(); }
    static std::vector<std::uint8_t> FileBytes()
    {
        std::ifstream file(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream file(Path(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    SettingsScope scope;
    ShellServicesInstalled services;
    GameSettings settings;
    Hud hud;
    ObjectiveEngine objectives{nullptr};
    Gameplay gameplay;
    World world;
    std::unique_ptr<Character> player;
    std::vector<std::unique_ptr<Weapon>> weapons;
};

} // namespace gametest
