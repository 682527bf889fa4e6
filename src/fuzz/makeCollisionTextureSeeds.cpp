// Writes collision material textures (one texel, a 4 x 2 map with bytes
// after it, one cut short and one whose sizes wrap in 32 bits) as the
// starting corpus of the collision texture fuzz target.

#include <string>
#include <vector>

#include "support/LevelKitPhysics.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    gametest::Bytes trailing = gametest::BuildCollisionMaterialTexture(4, 2, {0, 1, 2, 3, 4, 5, 6, -7});
    trailing.push_back(9);
    const gametest::Bytes cut = gametest::BuildCollisionMaterialTexture(3, 3, {1, 2, 3, 4});
    bool ok = gametest::WriteSeedFile(folder, "one_texel", gametest::BuildCollisionMaterialTexture(1, 1, {5}));
    ok &= gametest::WriteSeedFile(folder, "trailing", trailing);
    ok &= gametest::WriteSeedFile(folder, "cut", cut);
    ok &= gametest::WriteSeedFile(folder, "wrapping", gametest::BuildCollisionMaterialTexture(0x10000, 0x10001, {1}));
    return ok ? 0 : 1;
}
