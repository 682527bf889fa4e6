// Writes HUD lists (three schemes for each hand, lists of different
// lengths, an empty first list, one cut inside its second list) as the
// starting corpus of the HUD list fuzz target.

#include <string>
#include <vector>

#include "support/HudLayoutBuilder.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    using namespace gametest;
    std::string folder;
    if (!SeedFolder(argc, argv, &folder))
        return 2;
    const Bytes both = BuildHudList({101, 102, 103}, {201, 202, 203});
    const std::vector<std::pair<std::string, Bytes>> seeds = {
        {"three_each", both},
        {"uneven", BuildHudList({1, 2, 3}, {4})},
        {"empty_first", BuildHudList({}, {5, 6})},
        {"cut", Bytes(both.begin(), both.end() - 6)},
    };
    bool ok = true;
    for (const auto& [name, bytes] : seeds)
        ok &= WriteSeedFile(folder, name, bytes);
    return ok ? 0 : 1;
}
