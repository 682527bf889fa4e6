#pragma once

// The outpost as the content tool makes it from the repository's sources,
// loaded into a World on the null driver (its materials prepared at once, as
// on the main thread), with the player found and the level begun. Load and
// Unload may run again in one test.

#include <gtest/gtest.h>

#include "brum/TaskManager.h"
#include "characters/Character.h"
#include "contentkit/MadeContent.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "random/GameRandom.h"
#include "records/WorldDescriptor.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitRooms.h"
#include "support/SettingsFixtures.h"
#include "world/World.h"
#include "zanith/TaskKinds.h"

#include <memory>
#include <string>

namespace gametest {

// The stand-ins' and the settings' scopes come first: the made content's
// file system is set up inside them.
struct MadeOutpostScopes
{
    StandinScope standins;
    SettingsScope scope;
};

class MadeOutpost : protected MadeOutpostScopes, public MadeContent
{
protected:
    static constexpr std::int32_t kStepMs = 33;

    void SetUp() override
    {
        // The game's files are the made content's, read through this
        // application's device.
        app.device->UseFileSystem(&m_files.FileSystem());
        app.m_device = app.device;
        Application::s_instance = &app;
        MadeContent::SetUp();
        if (HasFatalFailure())
            return;
        GameObjectManager::RegisterBuiltKinds();
        // The player plays by hand: automatic play would walk and shoot for it.
        settings.aimAssist = false;
        // The soldiers' draws (their aim, their pauses) are the same whatever
        // ran before.
        GameRandom::Seed(1);
        gameplay.m_hud = &hud;
        Gameplay::s_instance = &gameplay;
        CustomSceneManager::s_instance = &rooms.scene;
        Load();
    }
    void TearDown() override
    {
        Unload();
        // Every kind the start-up registers goes again, as the kit's levels
        // leave the factory.
        for (std::int32_t type = 0; type < 64; ++type)
            GameObjectManager::RegisterKind(type, nullptr);
        CustomSceneManager::s_instance = nullptr;
        Gameplay::s_instance = nullptr;
        Application::s_instance = nullptr;
        MadeContent::TearDown();
    }

    void Load()
    {
        const std::int32_t outpost = FileManager::s_mgr->FindFile(m_level);
        ASSERT_GE(outpost, 0);
        gameplay.m_currentWorldId = outpost;
        record = std::make_unique<Structs::WorldDescriptor>(outpost);
        world = std::make_unique<World>();
        GraphicsQueue().m_RunInPlace = 1;
        const bool loaded = world->Load(*record, false);
        GraphicsQueue().m_RunInPlace = 0;
        ASSERT_TRUE(loaded);
        gameplay.m_world = world.get();
        world->BeginPlay();
        player = dynamic_cast<Character*>(world->m_mainCharacter);
        ASSERT_NE(player, nullptr);
    }
    void Unload()
    {
        gameplay.m_world = nullptr;
        player = nullptr;
        world.reset();
        GameObjectManager::CloseMetatypesFile(true);
    }

    static brum::TaskManager& GraphicsQueue()
    {
        return brum::TaskManager::Holder<zanith::CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    }
    GameObject* Find(const char* name) const
    {
        for (GameObject* o = world->m_objectManager->GetHead(); o; o = o->m_next)
            if (o->GetName() && name == std::string(o->GetName()))
                return o;
        return nullptr;
    }
    void Step(std::int32_t ms)
    {
        for (std::int32_t t = 0; t < ms; t += kStepMs)
            world->Update(kStepMs);
    }

    // The level Load loads: the campaign's outpost, or its multiplayer map.
    const char* m_level = "outpost_lvl";
    GameSettings settings;
    TestApplication app;
    Hud hud;
    Gameplay gameplay;
    LevelRooms rooms;
    std::unique_ptr<Structs::WorldDescriptor> record;
    std::unique_ptr<World> world;
    Character* player = nullptr;
};

} // namespace gametest
