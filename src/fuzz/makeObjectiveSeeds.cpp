// Writes objectives files (a single objective, a list with children and fail
// conditions, nested lists, a list with names and targets, a kill then a
// zone to reach) as the starting
// corpus of the objectives fuzz target.

#include <string>
#include <vector>

#include "support/LevelKitObjectives.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    gametest::ObjectiveSpec single;
    single.targetName = "Guard";
    single.linkedNames = {"Door", "Gate"};
    gametest::ObjectiveSpec list = gametest::ObjectiveListOf(3);
    list.failConditions.push_back(single);
    gametest::ObjectiveSpec nested = gametest::ObjectiveListOf(2);
    nested.children.push_back(list);
    nested.children.push_back(gametest::ObjectiveListOf(0));
    gametest::ObjectiveSpec shot = single;
    shot.completion = 1;
    shot.linkedNames = {""};
    gametest::ObjectiveSpec reach = single;
    reach.completion = 2;
    reach.targetName = "Zone";
    reach.linkedNames = {"Zone"};
    gametest::ObjectiveSpec mission = gametest::ObjectiveListOf(0);
    mission.children = {single, reach};
    const std::vector<std::pair<std::string, gametest::ObjectiveSpec>> seeds = {
        {"single", single}, {"list", list}, {"nested", nested}, {"shot", shot}, {"mission", mission}};
    bool ok = true;
    for (const auto& [name, spec] : seeds)
        ok &= gametest::WriteSeedFile(folder, name, gametest::BuildObjectives(spec));
    return ok ? 0 : 1;
}
