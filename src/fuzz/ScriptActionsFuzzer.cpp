// Runs script actions read from bytes, as level content hands them to
// objects: each 9-byte step chooses the object that runs the action and its
// target (the link the state sets), then gives the action id and the
// argument. Any id and argument may come: nothing may read or write outside
// what the objects own, and every position stays finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "support/CallLog.h"
#include "shell/Gameplay.h"
#include "weapons/Grenade.h"
#include "hud/Hud.h"
#include "weapons/SpawnPoint.h"
#include "weapons/TriggerZone.h"
#include "weapons/WeaponRack.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitScripts.h"
#include "support/NavMeshSoup.h"
#include "world/World.h"
#include "support/SyncRole.h"

namespace {

using zanith::core::vector3df;

// The level that the script steps act on, built once and kept for the whole run. The world and the
// gameplay object hold raw pointers to other members, so a Level must stay at one address for as
// long as it is used.
struct Level
{
    Level()
    {
        gametest::NavMeshSoup soup;
        // One floor triangle at height 0, with sides of 1000 along X and Z, gives path searches a
        // graph to work on.
        soup.Add({0, 0, 0}, {0, 0, 1000}, {1000, 0, 0});
        const std::vector<std::uint8_t> bytes = soup.Build().Build();
        mesh.Load(bytes.data(), bytes.size(), "floor");
        search.BuildGraph(&mesh);
        world.m_pathFinding = &search;
        world.m_objectManager = new GameObjectManager(&world);
        world.CollectCharacters();
        gameplay.m_hud = &hud;
        gametest::SetSyncRole(true);
        gameplay.m_synchronizer = &synchronizer;
        Gameplay::s_instance = &gameplay;

        player = Join(gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world));
        player->characterFlags |= Character::kCharacterPlayer;
        // The arms do not go through Join: this struct owns them, and the player and the runner
        // list hold plain pointers.
        arms = gametest::MakeArms(player, &world);
        player->fpArms = arms.get();
        world.m_mainCharacter = player;
        guard = Join(gametest::MakeCharacter("Guard", 2, 0, GameObject::kTypeCharacter, nullptr, &world));
        player->m_companion = guard;
        player->m_slots.resize(4);
        // The order matters: a step picks its runner by index, entry 5 is cast to WeaponRack
        // below, and entries 1 to 3 become the target list of entry 0.
        runners = {Join(gametest::MakePooledObject("Self", 0, nullptr, &world)),
                   player,
                   arms.get(),
                   guard,
                   Join(gametest::MakeRecordKind<TriggerZone>("Zone", GameObject::kTypeTriggerZone, nullptr, &world)),
                   Join(gametest::MakeRecordKind<WeaponRack>("Rack", GameObject::kTypeWeaponRack, nullptr, &world)),
                   Join(gametest::MakeRecordKind<SpawnPoint>("Spawn", GameObject::kTypeSpawnPoint, nullptr, &world)),
                   Join(gametest::MakeRecordKind<Grenade>("Grenade", GameObject::kTypeGrenade, nullptr, &world))};
        auto* rack = static_cast<WeaponRack*>(runners[5]);
        // The three lists run in parallel, so slot 1 holds weapon id 4, icon 1 and 20 rounds. Keep
        // their lengths equal.
        rack->m_slotWeaponIds = {3, 4};
        rack->m_slotIcons = {0, 1};
        rack->m_slotRounds = {10, 20};
        // These objects start inactive and stay out of the runner list, so no step can choose them
        // as runner or link.
        for (std::int32_t i = 0; i < 3; ++i)
            Join(gametest::MakePooledObject("Crate", 77, nullptr, &world))->m_runtimeFlags |= GameObject::kRuntimeInactive;
        Join(gametest::MakePooledObject("Drop", 297, nullptr, &world))->m_runtimeFlags |= GameObject::kRuntimeInactive;
        runners[0]->SetTargetList(runners.data() + 1, 3);
    }

    // Takes the object from the caller and returns a raw pointer of its own type. The world is
    // notified only once the object is in the level.
    template <typename T>
    T* Join(std::unique_ptr<T> object)
    {
        T* joined = gametest::AddToLevel(world, std::move(object));
        world.OnObjectAdded(joined);
        return joined;
    }

    NavMesh mesh;
    NavMeshPathFinding search;
    Hud hud;
    Gameplay gameplay;
    WorldSynchronizer synchronizer;
    World world;
    Character* player = nullptr;
    Character* guard = nullptr;
    std::unique_ptr<FPArms> arms;
    std::vector<GameObject*> runners;
};

bool IsFinite(const vector3df& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * gametest::kScriptActionStepSize)
        return 0;
    static Level* level = new Level;
    const std::size_t runnerCount = level->runners.size();
    CallLog::Clear();
    // Leftover bytes too few for a whole step are ignored: 20 bytes run two steps and leave 2
    // unread.
    for (std::size_t at = 0; at + gametest::kScriptActionStepSize <= size; at += gametest::kScriptActionStepSize) {
        const std::uint8_t chooser = data[at];
        std::uint32_t words[2];
        // Copied because the words start one byte into the step and may be unaligned.
        std::memcpy(words, data + at + 1, sizeof words);
        GameObject* runner = level->runners[chooser % runnerCount];
        // With 8 runners there are 9 link choices, the last being none. Chooser 43 runs entry 3
        // linked to entry 5 (43 / 8 = 5); chooser 64 runs entry 0 with no link.
        const std::size_t targetIndex = chooser / runnerCount % (runnerCount + 1);
        runner->m_linkedObject = targetIndex < runnerCount ? level->runners[targetIndex] : nullptr;
        runner->ExecuteScriptAction(static_cast<std::int32_t>(words[0]), static_cast<std::int32_t>(words[1]));
        // Every runner is checked after each step, since an action may move objects other than its
        // runner.
        for (GameObject* object : level->runners)
            if (!IsFinite(object->GetPosition()) || !IsFinite(object->m_rotation))
                std::abort();
    }
    // Back to a settled level, so that runs do not depend on each other much.
    for (GameObject* object : level->runners) {
        object->SetMount(nullptr, 0);
        // Set after the unmount, so the object ends at the origin whatever SetMount does to its
        // position.
        object->m_position = {};
        object->m_owner = nullptr;
    }
    // The loop above cleared this owner along with the others.
    level->arms->m_owner = level->player;
    CallLog::Clear();
    return 0;
}
