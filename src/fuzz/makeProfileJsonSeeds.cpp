// Writes saved-profile texts (a full profile, a wrapped one, lenient values
// and damaged ones) as the starting corpus of the profile JSON fuzz target.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

// Hands six JSON texts to WriteSeedFiles in one call, whose single result decides between exit
// codes 0 and 1; without a seed folder the program ends earlier with 2.
int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    // The first nine literals have no commas between them outside the quotes, so they join into
    // one profile text; a comma there would split it into fragments. The later texts strain number
    // handling: 4294967295 is the largest unsigned 32-bit value, 9999999999 exceeds it, and 1e300
    // fits a double but no 64-bit integer. Index 77 lies far beyond the ten graph values of the
    // first text.
    const std::vector<std::string> seeds = {
        R"({"Version":0,"NextLotoTime":"1700000500","CurrentXP":150,"LifetimeXP":900,"VetaranRank":2,)"
        R"("TotalTimePlayingSec":3725,"TotalMatchPlayed":4,"KillsMelee":1,"TotalDeaths":3,)"
        R"("RegisterDate":"1600000000","LastOnlineDate":"1700000000","TotalWins":{"m0":2,"m1":1},)"
        R"("TotalLoses":{"m2":1},"Lottery":{"NextLotoTime":1700000500,"silverLottery":2,"goldLottery":1},)"
        R"("Actions":{"a0":5,"a1":2},"KillStreaks":{"k0":true},"ItemsBought":{"Weapons":{"w0":true,"w1":false}},)"
        R"("Kills":{"Weapons":{"w0":4},"KillStreaks":{"k2":1}},"GraphValues":{"Values":[1,2,3,-1,-1,-1,-1,-1,-1,-1],)"
        R"("LatestGraphValueIndex":3},"Credits":500,"BestMissionsStats":{"0":{"kills":3,"totalTime":95.7},)"
        R"("31":{"hits":2}},"attachmentKillSP":{"u0":2},"shopHintShow":[true,false],"extraGrenades":[1,2,3],)"
        R"("extraArmorHP":40,"MatchHistory":[{"Header":{"Date":5}}],"MultiplayerGameSettings":{}})",
        R"({"_AKWProfile":{"CurrentXP":12.9,"VetaranRank":300,"GraphValues":{"LatestGraphValueIndex":77}}})",
        R"({"CurrentXP":"12","TotalWins":[1,2],"Kills":{"Weapons":7},"BestMissionsStats":{"-1":{},"9999999999":{}}})",
        R"({"CurrentXP":4294967295,"KillsMelee":1e300,"RegisterDate":12,"extraGrenades":{"a":1}})",
        R"({"CurrentXP":)",
        R"([1,2,3])",
    };
    return gametest::WriteSeedFiles(folder, "json", seeds) ? 0 : 1;
}
