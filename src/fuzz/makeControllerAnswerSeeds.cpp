// Writes game-controller answers as the starting corpus of their fuzz
// target: accepted, refused and malformed answers, and one ended by a zero
// byte.
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> texts = {"7001|42",  "65535|4294967294", "7001|4294967295", "70000|1", "7001|",
                                            "abc",      "0|1",              "7001|-1",         "",
                                            std::string("7001|42\0x", 9)};
    bool ok = true;
    int n = 0;
    for (const std::string& text : texts)
        ok &= gametest::WriteSeedFile(folder, "answer" + std::to_string(n++), static_cast<const void*>(text.data()),
                                      text.size());
    return ok ? 0 : 1;
}
