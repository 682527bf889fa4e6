// Writes the seed corpus of fuzz_content_path: a base folder and a file name
// each, accepted and refused ones, as the fuzzer reads them (the base's
// length byte, the base, the name).
#include "support/SeedFiles.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const struct
    {
        const char* base;
        const char* name;
    } cases[] = {
        {"data/", "a.swf"},
        {"data/", "menus/hud.swf"},
        {"data/", "menu.swf.png"},
        {"data/", ""},
        {"", "config.xml"},
        {"data/", "..menu.swf"},
        {"data/", "./a/./b.png"},
        {"data/", "/etc/passwd"},
        {"data/", "\\server\\share.swf"},
        {"data/", "c:menu.swf"},
        {"data/", "C:/games/menu.swf"},
        {"data/", "../menu.swf"},
        {"data/", "menus/../../menu.swf"},
        {"data/", "menus\\..\\..\\menu.swf"},
        {"data/", "a/b/../c.png"},
        {"/opt/game/data/", "menus/.."},
    };
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& c : cases) {
        std::string base(c.base);
        std::vector<std::uint8_t> seed = {std::uint8_t(base.size())};
        seed.insert(seed.end(), base.begin(), base.end());
        seed.insert(seed.end(), c.name, c.name + std::string(c.name).size());
        seeds.push_back(seed);
    }
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
