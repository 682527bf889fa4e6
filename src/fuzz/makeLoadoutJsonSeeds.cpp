// Writes profile JSON texts (game settings with loadouts, a loadout, match
// histories, and some damaged ones) as the starting corpus of the loadout
// JSON fuzz target.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> seeds = {
        R"({"KillSignatureText":"s1","KillSignatureSound":"s2","Presets":{"CurrentPreset":1,"Presets":[)"
        R"({"PrimaryWeapon":"w1","PrimaryAttachments":["a0","a1","a2","a3","a4","a0","a1"],"Perks":["perk1"],)"
        R"("GrenadeId":"g1","KillStreaks":["k0","k4"]},null,{"SecondaryWeapon":"w3"}]}})",
        R"({"Presets":{"CurrentPreset":300,"Presets":{"a":1}},"PrimaryAttachments":[1,null,"a2"]})",
        R"({"MatchHistory":[{"Header":{"Date":5,"GameMode":"x","IsWin":"yes","LocalPlayerIndex":-1},)"
        R"("Details":[{"Name":"one","Rank":200,"Score":600}],"Credentials":["c"]},7,{}]})",
        R"([{"Header":{"Team1Score":1e300,"Map":true},"Details":"none"}])",
        R"({"Presets":{"Presets":[{"KillStreaks":"k0","Perks":{}}]})",
    };
    return gametest::WriteSeedFiles(folder, "json", seeds) ? 0 : 1;
}
