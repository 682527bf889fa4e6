// Writes world records of the level kit's level (its own record, one with
// checkpoint gmaps, a multiplayer one, one with object and graphical pools,
// one with a decoration and a sun glow, and a cut one), each behind the
// options byte of the level-load fuzz target, as its starting corpus.

#include <string>
#include <vector>

#include "support/LevelKitWorldLoad.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    using gametest::LoadedLevel;
    const gametest::WorldSpec kit = LoadedLevel().spec;
    bool ok = true;
    const auto write = [&](const std::string& name, const gametest::WorldSpec& spec, int options) {
        ok &= gametest::WriteSeedFile(folder, name, gametest::BuildWorldRecord(spec), options);
    };
    write("kit", kit, 0);
    write("kit_resumed_reloaded", kit, 0x11);

    gametest::WorldSpec checkpoints = kit;
    checkpoints.checkpointGmaps[90] = {{}, {LoadedLevel::kGmapB}};
    checkpoints.checkpointGmaps[91] = {{}, {LoadedLevel::kGmapA, LoadedLevel::kGmapB}};
    write("checkpoint_gmaps", checkpoints, 0x13);

    gametest::WorldSpec multiplayer = kit;
    multiplayer.words[96] = 1;
    multiplayer.words[98] = 5;
    multiplayer.vipName = "A1";
    write("multiplayer", multiplayer, 0);

    gametest::WorldSpec pools = kit;
    pools.metatypePools[88] = {{3, 2}, {6, 2}, {4, 10}};
    pools.metatypePools[89] = {{2, 11}};
    pools.graphicalPools[93] = {{false, 3, 0, 400}, {true, 2, 8, 401}};
    pools.graphicalPools[94] = {{false, 1, 0, 402}};
    write("pools_real_driver", pools, 0x26);

    gametest::WorldSpec scenery = kit;
    scenery.words[61] = 4400;
    scenery.words[69] = 4401;
    scenery.wordLists[20] = {7, 8};
    write("scenery_nogp", scenery, 0x08);

    gametest::Bytes cut = gametest::BuildWorldRecord(kit);
    cut.resize(cut.size() / 2);
    ok &= gametest::WriteSeedFile(folder, "cut", cut, 0);
    return ok ? 0 : 1;
}
