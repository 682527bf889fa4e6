// Writes lottery codes with profile objects as the starting corpus of the
// lottery code fuzz target: two bytes of code, then the JSON text.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> documents = {
        R"({"Count":3,"Flags":{"open":false,"gold":1}})", R"({"_AKWProfile":{"Count":"x"}})", "{}", "[]", "{"};
    const std::vector<std::uint16_t> codes = {0, 1, 2, 3, 1 << 10, 2 << 10, 3 << 10, 4 << 10, 5 << 10, 0xffff};
    bool ok = true;
    int n = 0;
    for (const std::uint16_t code : codes)
        for (const std::string& document : documents) {
            std::string seed(1, static_cast<char>(code & 0xff));
            seed += static_cast<char>(code >> 8);
            seed += document;
            ok &= gametest::WriteSeedFile(folder, "code" + std::to_string(n++), static_cast<const void*>(seed.data()),
                                          seed.size());
        }
    return ok ? 0 : 1;
}
