// Writes menu texts (French and Japanese lines with signs after spaces,
// markers, bytes that are not UTF-8) as the starting corpus of the clip-text
// typography fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const char* const texts[] = {
        "Attention : 5 % de vie !|Suite",
        "\xE4\xBB\xBB\xE5\x8B\x99\xE5\xAE\x8C\xE4\xBA\x86 ! ?",
        " ! $ % + - : ; ?",
        "\x80\x80 :\xFF |",
    };
    bool ok = true;
    int index = 0;
    for (const char* text : texts) {
        const std::string bytes = text;
        ok &= gametest::WriteSeedFile(folder, "text" + std::to_string(index++),
                                      std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    return ok ? 0 : 1;
}
