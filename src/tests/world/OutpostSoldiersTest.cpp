// The outpost as the content tool makes it from the repository's sources,
// loaded into a World on the null driver and stepped at a fixed 33 ms: its
// soldiers' automata, senses and routes as the game plays them.

#include <gtest/gtest.h>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "brum/TaskManager.h"
#include "characters/Character.h"
#include "contentkit/MadeContent.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "records/WorldDescriptor.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitRooms.h"
#include "support/SettingsFixtures.h"
#include "world/World.h"
#include "zanith/TaskKinds.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kStepMs = 33;
constexpr float kPi = 3.14159265f;

// The stand-ins' and the settings' scopes come first: the made content's
// file system is set up inside them.
struct OutpostScopes
{
    gametest::StandinScope standins;
    gametest::SettingsScope scope;
};

class OutpostSoldiers : protected OutpostScopes, public gametest::MadeContent
{
protected:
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
        // The player plays by hand: automatic play would fell the soldiers
        // soon after they appear.
        settings.aimAssist = false;
        gameplay.m_hud = &hud;
        Gameplay::s_instance = &gameplay;
        CustomSceneManager::s_instance = &rooms.scene;
        const std::int32_t outpost = FileManager::s_mgr->FindFile("outpost_lvl");
        ASSERT_GE(outpost, 0);
        gameplay.m_currentWorldId = outpost;
        record = std::make_unique<Structs::WorldDescriptor>(outpost);
        world = std::make_unique<World>();
        // The level's materials are prepared at once, as on the main thread.
        GraphicsQueue().m_RunInPlace = 1;
        const bool loaded = world->Load(*record, false);
        GraphicsQueue().m_RunInPlace = 0;
        ASSERT_TRUE(loaded);
        gameplay.m_world = world.get();
        world->BeginPlay();
        player = dynamic_cast<Character*>(world->m_mainCharacter);
        guard = Soldier("store_guard");
        patrol = Soldier("gallery_guard");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(guard, nullptr);
        ASSERT_NE(patrol, nullptr);
    }
    void TearDown() override
    {
        gameplay.m_world = nullptr;
        world.reset();
        GameObjectManager::CloseMetatypesFile(true);
        // Every kind the start-up registers goes again, as the kit's levels
        // leave the factory.
        for (std::int32_t type = 0; type < 64; ++type)
            GameObjectManager::RegisterKind(type, nullptr);
        CustomSceneManager::s_instance = nullptr;
        Gameplay::s_instance = nullptr;
        Application::s_instance = nullptr;
        MadeContent::TearDown();
    }

    static brum::TaskManager& GraphicsQueue()
    {
        return brum::TaskManager::Holder<zanith::CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    }
    Character* Soldier(const char* name) const
    {
        for (GameObject* o = world->m_objectManager->GetHead(); o; o = o->m_next)
            if (o->GetName() && name == std::string(o->GetName()))
                return o->AsCharacter();
        return nullptr;
    }
    // One frame: the update, then what drawing the soldiers prepares (their
    // bodies follow their facing there), as for soldiers in view.
    void Frame()
    {
        world->Update(kStepMs);
        guard->PrepareRender();
        patrol->PrepareRender();
    }
    void Step(std::int32_t ms)
    {
        for (std::int32_t t = 0; t < ms; t += kStepMs)
            Frame();
    }
    // The floor of the navigation mesh under a character, -1 off the mesh.
    float FloorUnder(Character* c) const
    {
        const NavMeshPathFindingNode* node =
            world->m_pathFinding ? world->m_pathFinding->FindNodeBelow(c->GetPosition() + vector3df(0, 50, 0)) : nullptr;
        return node ? node->GetPosition().Y : -1.0f;
    }
    // How far the character's facing is from the point, in radians (0 along
    // +z, as the level's sources count it).
    static float AwayFrom(Character* c, const vector3df& point)
    {
        const vector3df to = point - c->GetPosition();
        const vector3df forward = c->GetForwardVector();
        const float cosine = (to.X * forward.X + to.Z * forward.Z) /
                             (std::sqrt(to.X * to.X + to.Z * to.Z) * std::sqrt(forward.X * forward.X + forward.Z * forward.Z));
        return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine)));
    }
    static float Horizontal(const vector3df& a, const vector3df& b)
    {
        return std::hypot(a.X - b.X, a.Z - b.Z);
    }

    GameSettings settings;
    gametest::TestApplication app;
    Hud hud;
    Gameplay gameplay;
    gametest::LevelRooms rooms;
    std::unique_ptr<Structs::WorldDescriptor> record;
    std::unique_ptr<World> world;
    Character* player = nullptr;
    Character* guard = nullptr;
    Character* patrol = nullptr;
};

// From the hall the player is out of both soldiers' sight: the store's guard
// keeps its post and its fire, the player keeps its health, and the
// gallery's patrol walks from its post to the next point of its route over
// the upper storey's floor.
TEST_F(OutpostSoldiers, OutOfSightTheGuardKeepsItsPostAndThePatrolWalksItsRoute)
{
    const vector3df post = guard->GetPosition();
    const float health = player->health;
    const vector3df next(2000, 400, 800);
    float nearest = Horizontal(patrol->GetPosition(), next);
    bool offTheUpperFloor = false;
    for (std::int32_t t = 0; t < 8000; t += kStepMs) {
        Frame();
        nearest = std::fmin(nearest, Horizontal(patrol->GetPosition(), next));
        offTheUpperFloor |= std::fabs(FloorUnder(patrol) - 400.0f) > 1.0f;
    }
    EXPECT_LT(nearest, 60.0f);
    EXPECT_FALSE(offTheUpperFloor);
    EXPECT_LT(Horizontal(guard->GetPosition(), post), 5.0f);
    EXPECT_EQ(21, guard->m_automaton->GetCurrentStateType()) << "its post";
    EXPECT_EQ(health, player->health);
}

// In the corridor the player stands in the store's guard's view through the
// doorway: within a few seconds the guard turns to it, walks towards it over
// the floor and fires, and the player's health falls.
TEST_F(OutpostSoldiers, AGuardThatSeesThePlayerTurnsToItWalksTowardsItAndFires)
{
    Step(kStepMs * 3);
    player->SetPosition(vector3df(1250, 0, 500));
    const float health = player->health;
    const float before = Horizontal(guard->GetPosition(), player->GetPosition());
    float lowest = health;
    for (std::int32_t t = 0; t < 5000; t += kStepMs) {
        Frame();
        lowest = std::fmin(lowest, player->health);
    }
    EXPECT_LT(AwayFrom(guard, player->GetPosition()), 15.0f * kPi / 180.0f);
    EXPECT_LT(Horizontal(guard->GetPosition(), player->GetPosition()), before - 100.0f);
    EXPECT_NEAR(0.0f, FloorUnder(guard), 1.0f);
    EXPECT_LT(lowest, health);
}

} // namespace
