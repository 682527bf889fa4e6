// Applies arbitrary bytes from a peer as a weapon-settings message (id byte,
// weapon id, block) to the local player's weapons. Nothing may read outside
// the message; a short block changes nothing; what arrives stays within what
// a shot can use (at most 16 pellets, cone divisions at least 1, a clip of 0
// or more, refilled to the new capacity).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "characters/Character.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitWeapons.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

struct Armed
{
    Armed() : player(gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world))
    {
        player->characterFlags |= Character::kCharacterPlayer;
        world.m_mainCharacter = player.get();
        for (std::int32_t i = 0; i < 2; ++i) {
            weapons[i] = gametest::MakeWeapon("Rifle", {}, player.get(), &world);
            weapons[i]->GetWeaponDescriptor().weaponId = 12 + i;
            inventory[i] = weapons[i].get();
        }
        player->weapons = inventory;
        player->weaponCount = 2;
    }
    ~Armed()
    {
        player->weapons = nullptr;
        player->weaponCount = 0;
    }

    World world;
    std::unique_ptr<Character> player;
    std::unique_ptr<Weapon> weapons[2];
    Weapon* inventory[2] = {};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 256)
        return 0;
    static Armed* armed = new Armed;
    for (auto& weapon : armed->weapons) {
        weapon->GetWeaponDescriptor().clipCapacity = 5;
        weapon->SetClipAmmo(-7);
    }
    // Exactly the message, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> message(data, data + size);
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(message.size()), message.data());
    DataStream in(&buffer, 0);
    const bool applied = Weapon::ReceiveSettings(armed->player.get(), in);
    const bool whole = size >= static_cast<std::size_t>(Weapon::kSettingsBlockBytes) + 1;
    if (applied && !whole)
        std::abort();
    for (auto& weapon : armed->weapons) {
        const Structs::Weapon& d = weapon->GetWeaponDescriptor();
        const bool changed = weapon->GetClipAmmo() != -7;
        if (changed && (!applied || weapon->GetClipAmmo() != d.clipCapacity))
            std::abort();
        if (!changed && d.clipCapacity != 5)
            std::abort();
        if (d.pelletCount < 0 || d.pelletCount > 16 || d.coneYaw < 0 || d.clipCapacity < 0)
            std::abort();
        if (changed && (d.coneYaw < 1 || d.coneKickMax < 1 || d.coneKickMin < 1))
            std::abort();
    }
    return 0;
}
