// Writes runs of script actions (each family's ids with the arguments levels
// use, run by different objects on different targets: object control,
// placement, the player, the HUD, the match, the world, sounds and the
// level flow) as the starting corpus of the script action fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "support/LevelKitScripts.h"
#include "support/SeedFile.h"

namespace {

// Turns lists of action ids into named seeds. Each list becomes a run of steps that share one
// argument, while a chooser byte goes up by one per step, so neighbouring ids differ in it. The
// table in main gives each run its ids, argument and first chooser, and the loop below it
// serialises the steps and writes them under the run's name.
std::vector<gametest::ScriptActionStep> Run(const std::vector<std::int32_t>& ids, std::int32_t argument,
                                            std::uint8_t chooser)
{
    std::vector<gametest::ScriptActionStep> steps;
    // The size is read before the new step goes in, so the first step gets the chooser itself:
    // three ids starting from 7 get 7, 8 and 9. The cast would wrap past 255, but the highest
    // value the table reaches is 137, at the end of the sounds run.
    for (std::int32_t id : ids)
        steps.push_back({static_cast<std::uint8_t>(chooser + steps.size()), id, argument});
    return steps;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    // A repeated id still makes separate steps: the death run holds 315 twice, with choosers 84
    // and 85. The smallest 32-bit value is spelled -2147483647 - 1 because the literal 2147483648
    // does not fit a 32-bit int.
    const std::vector<std::pair<std::string, std::vector<gametest::ScriptActionStep>>> seeds = {
        {"control", Run({144, 145, 146, 147, 306, 307, 310, 311, 312, 313, 338, 354, 356, 372, 373, 375, 376, 377},
                        3, 0)},
        {"flags", Run({166, 167, 168, 169, 170, 173, 174}, 0x40000, 7)},
        {"flags_blocker", Run({166, 167, 169, 170}, 4, 14)},
        {"values", Run({314, 304, 380, 381, 308, 309, 382, 383, 384, 385, 391, 393, 394, 395}, 250, 21)},
        {"mounts", Run({150, 151, 157, 158, 159, 268, 272, 161, 162, 163, 164, 165}, 1, 28)},
        {"moves", Run({154, 175, 260, 473, 474, 470, 471, 472, 475, 476, 477, 478, 479, 480, 180, 143, 181, 182}, -5, 35)},
        {"spawns", Run({178, 330, 331, 332, 333, 334, 335, 336, 337}, 77, 42)},
        {"player", Run({261, 262, 110, 263, 264, 265, 296, 298, 297, 275, 276, 277, 278, 273, 299, 301, 302, 292, 293,
                        50, 269, 270, 271, 279, 281, 186},
                       2, 49)},
        {"characters", Run({10, 280, 100, 266, 102, 101, 99, 323, 412, 325, 328, 326, 327, 329, 322, 318, 408}, 0, 56)},
        {"hud", Run({199, 202, 206, 208, 212, 222, 201, 187, 259, 196, 188, 183, 184, 193, 195, 197, 198, 223, 226, 227,
                     231, 399, 422, 290, 294, 300, 282, 283, 284, 286, 288, 289},
                    1, 70)},
        {"view_limits", Run({282, 283, 284, 285, 286, 287, 223}, -2147483647 - 1, 77)},
        {"death", Run({315, 315}, 12, 84)},
        {"match", Run({93, 94, 95, 96, 97, 153, 467, 468, 400, 401, 402}, 0, 91)},
        {"match_reach", Run({93, 95, 96, 97, 401}, -1, 98)},
        {"world", Run({133, 135, 138, 139, 459, 460, 447, 448, 316, 236, 179, 303, 457, 458, 414, 415, 461, 462, 463,
                       464, 148, 149, 379, 386},
                      30, 105)},
        {"sounds", Run({419, 420, 421, 440, 441, 425, 426, 427, 428, 429, 431, 432, 433, 434, 435, 436, 437, 438, 439,
                        445, 449, 450, 451, 452, 453, 454},
                       905, 112)},
        {"level_flow", Run({321, 360, 319, 320}, 99, 119)},
        {"unlisted", Run({0, 1, 140, 481, -1, 0x7fffffff}, -2147483647 - 1, 63)},
    };
    bool ok = true;
    // A failed write clears ok without ending the loop, so the remaining seeds are still attempted
    // and the exit code becomes 1.
    for (const auto& [name, steps] : seeds)
        ok &= gametest::WriteSeedFile(folder, name, gametest::BuildScriptActionSteps(steps));
    return ok ? 0 : 1;
}
