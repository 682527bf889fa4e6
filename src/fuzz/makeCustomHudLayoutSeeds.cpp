// Writes custom HUD layout files for a layout with every customisable
// control (a good one, a short one, a long one, an older version, one with a
// NaN position) as the starting corpus of the custom layout fuzz target.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "hud/CustomLayoutFile.h"
#include "support/SeedFile.h"

using Bytes = std::vector<std::uint8_t>;

int main(int argc, char** argv)
{
    using namespace gametest;
    std::string folder;
    if (!SeedFolder(argc, argv, &folder))
        return 2;
    const Bytes good = CustomLayoutFile(6, 40.0f, 300.0f, 1.25f, 10.0f);
    Bytes longer = good;
    longer.insert(longer.end(), 12, 0);
    const std::vector<std::pair<std::string, Bytes>> seeds = {
        {"good", good},
        {"short", Bytes(good.begin(), good.end() - 7)},
        {"long", longer},
        {"version5", CustomLayoutFile(5, 40.0f, 300.0f, 1.0f, 10.0f)},
        {"nan", CustomLayoutFile(6, std::numeric_limits<float>::quiet_NaN(), 300.0f, 1.0f)},
    };
    bool ok = true;
    for (const auto& [name, bytes] : seeds)
        ok &= WriteSeedFile(folder, name, bytes);
    return ok ? 0 : 1;
}
