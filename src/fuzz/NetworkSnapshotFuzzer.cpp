// Applies arbitrary bytes from a peer as a network snapshot. The first byte
// chooses the receiving object (a networked placed object, a plain object,
// the local human player with two weapons, a soldier) and whether this
// device is a match client (bit 2); the rest is the block, with its real
// length. Nothing may read outside the block; a short block is refused;
// positions stay finite, yaws within [-pi, pi], heights within the rooms,
// the owner and the last attacker are known objects or none, the weapon in
// hand is one of the inventory, and health stays finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "records/Weapon.h"
#include "shell/Gameplay.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitRooms.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "support/SyncRole.h"

namespace {

struct Level
{
    Level()
    {
        rooms.AddRoom({-40000, -300, -40000}, {0, 200, 40000});
        rooms.AddRoom({0, 100, -40000}, {40000, 900, 40000});
        world.m_sceneManager = &rooms.scene;
        world.m_objectManager = new GameObjectManager(&world);
        gameplay.m_synchronizer = &synchronizer;
        Gameplay::s_instance = &gameplay;
        placed = gametest::AddToLevel(world, gametest::MakePooledObject("Placed", 0, nullptr, &world));
        placed->m_initialFlags |= GameObject::kFlagNetworkedPlaced;
        plain = gametest::AddToLevel(world, gametest::MakePooledObject("Plain", 0, nullptr, &world));
        player = gametest::AddToLevel(world, gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter,
                                                                     nullptr, &world));
        player->m_flags |= GameObject::kFlagHumanControlled;
        player->characterFlags |= Character::kCharacterPlayer;
        player->m_networkBlend = 0.5f;
        gametest::PutInSlot(synchronizer, 2, player, -1);
        synchronizer.m_networkObjects = {plain};
        for (auto& weapon : weapons)
            weapon = std::make_unique<Weapon>(GameObject::kTypeWeapon, new Structs::Weapon, player, nullptr);
        gametest::GiveWeapons(player, {weapons[0].get(), weapons[1].get()});
        soldier = gametest::AddToLevel(world, gametest::MakeCharacter("Soldier", 2, 0, GameObject::kTypeCharacter,
                                                                      nullptr, &world));
        soldier->maxHealthBase = 100;
    }

    gametest::LevelRooms rooms;
    World world;
    Gameplay gameplay;
    WorldSynchronizer synchronizer;
    GameObject* placed = nullptr;
    GameObject* plain = nullptr;
    Character* player = nullptr;
    Character* soldier = nullptr;
    std::unique_ptr<Weapon> weapons[2];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 64)
        return 0;
    static Level* level = new Level;
    GameObject* receivers[] = {level->placed, level->plain, level->player, level->soldier};
    GameObject* object = receivers[data[0] % 4];
    gametest::SetSyncRole((data[0] & 4) == 0);
    // Exactly the block, so that the sanitizer sees any byte read past it.
    const std::vector<std::uint8_t> block(data + 1, data + size);
    const bool applied = object->ReadNetworkSnapshot(block.data(), block.size());
    // A soldier's object part takes no snapshot: it answers true whatever the length.
    if (applied != (object == level->soldier || block.size() >= object->GetNetworkSnapshotSize()))
        std::abort();
    const auto& p = object->GetPosition();
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
        std::abort();
    if (object != level->player && applied) {
        if (p.Y < -300.0f || p.Y > 900.0f || std::fabs(object->GetRotation().Y) > 3.1416f)
            std::abort();
    }
    GameObject* owner = object->m_ownerMP;
    if (owner && owner != level->player && owner != level->plain)
        std::abort();
    if (Character* character = object->AsCharacter()) {
        if (character->currentWeaponIndex < -1 || character->currentWeaponIndex >= character->weaponCount)
            std::abort();
        if (!std::isfinite(character->health))
            std::abort();
        GameObject* attacker = character->lastAttacker;
        if (attacker && attacker != level->player && attacker != level->plain)
            std::abort();
        character->health = 100.0f;
        character->lastAttacker = nullptr;
        character->currentWeaponIndex = -1;
    }
    // Back where it came from, so that runs do not depend on each other.
    object->m_position = {};
    object->m_ownerMP = nullptr;
    return 0;
}
