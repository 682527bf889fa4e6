// Writes animation files (clip tables with range variants, an empty table,
// a cut file) as the starting corpus of the animation-set fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "AnimationPackageBuilders.h"
#include "support/SeedFile.h"

namespace {

std::vector<std::uint8_t> Library(const std::vector<zanith::test::SClip>& clips)
{
    const std::string text = zanith::test::writeAnimationLibrary(clips);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::uint8_t> ranges = Library(
        {{"fp_idle-auto_current_range", 0, 400}, {"fp_run-auto_sceneanims_range", 100, 300}, {"fp_shoot", 10, 5}});
    bool ok = gametest::WriteSeedFile(folder, "ranges", ranges);
    ok &= gametest::WriteSeedFile(folder, "empty", Library({}));
    ok &= gametest::WriteSeedFile(folder, "cut", std::vector<std::uint8_t>(ranges.begin(), ranges.begin() + ranges.size() / 2));
    return ok ? 0 : 1;
}
