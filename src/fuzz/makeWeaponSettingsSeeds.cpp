// Writes weapon-settings messages (each weapon id, whole, cut short and with
// extreme values) as the starting corpus of the weapon settings fuzz target.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/WorldSynchronizer.h"
#include "resources/DataStream.h"
#include "support/LevelKitWeapons.h"
#include "support/SeedFile.h"
#include "support/TestStreams.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

// Encodes a real weapon through EncodeSettings, so the seed's layout follows the encoder. The
// world is declared before the weapon and therefore outlives it.
std::vector<std::uint8_t> Message(std::int32_t weaponId, std::int32_t value)
{
    World world;
    std::unique_ptr<Weapon> made = gametest::MakeWeapon("Rifle", {}, nullptr, &world);
    Weapon& weapon = *made;
    Structs::Weapon& d = weapon.GetWeaponDescriptor();
    d.weaponId = weaponId;
    d.clipCapacity = d.damage = d.farDamage = d.pelletCount = value;
    d.coneYaw = d.coneKickMax = d.coneKickMin = d.recoilRecoveryRate = value;
    // Falloff distances are ten times the value, so 200 gives 2000 and 0 leaves both at zero.
    d.falloffStart = d.falloffEnd = value * 10;
    d.silenced = 1;
    gametest::ShortStream sink({}, 0);
    DataStream out(&sink, 0);
    // The message type goes first, ahead of the encoded settings.
    out.WriteU8(WorldSynchronizer::kSyncWeaponSettings);
    weapon.EncodeSettings(out);
    return sink.written;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = true;
    // Three ids by three values, each whole and cut, make 18 files, such as weapon12_8 and
    // weapon12_8_cut.
    for (std::int32_t id : {12, 13, 99}) {
        for (std::int32_t value : {8, 200, 0}) {
            std::vector<std::uint8_t> message = Message(id, value);
            const std::string name = "weapon" + std::to_string(id) + "_" + std::to_string(value);
            ok &= gametest::WriteSeedFile(folder, name, message);
            // Shortens the message in place, so the whole one has to be written first. It must
            // hold at least three bytes, or the unsigned subtraction wraps.
            message.resize(message.size() - 3);
            ok &= gametest::WriteSeedFile(folder, name + "_cut", message);
        }
    }
    return ok ? 0 : 1;
}
