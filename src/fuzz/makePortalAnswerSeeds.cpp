// Writes game-portal answers of each request type as the starting corpus of
// the portal answer fuzz target: a type byte, a transfer byte, the text.
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> answers = {"0", "21", "", "abc", "8", "0|1400000000", "0|4294967296",
                                              "0|a|b", "0|", "21||x", "0|3|1", "-3"};
    bool ok = true;
    int n = 0;
    for (char type = 1; type <= 9; ++type)
        for (const std::string& text : answers) {
            const std::string seed = std::string(1, type) + std::string(1, '\x03') + text;
            ok &= gametest::WriteSeedFile(folder, "answer" + std::to_string(n++), static_cast<const void*>(seed.data()),
                                          seed.size());
        }
    return ok ? 0 : 1;
}
