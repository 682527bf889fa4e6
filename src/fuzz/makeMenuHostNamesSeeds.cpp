// Writes names a movie asks its host for (movie files with and without a
// folder, stored names, fonts, names leaving the data folder) as the
// starting corpus of the menu host's names fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const char* const names[] = {
        "menu.swf", "data/menus/Menu.SWF", "data/1617037392.sobfs", "../../x.sobfs", "/etc/passwd.sobfs",
        "Agency FB", "Times New Roman", "a..b/../menu.swf",
    };
    bool ok = true;
    int index = 0;
    for (const char* name : names) {
        const std::string bytes = name;
        ok &= gametest::WriteSeedFile(folder, "name" + std::to_string(index++),
                                      std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    return ok ? 0 : 1;
}
