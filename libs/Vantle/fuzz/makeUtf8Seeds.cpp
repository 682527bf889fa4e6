// Writes the UTF-8 byte tables of the tests as the seed corpus of fuzz_utf8,
// one file per case: the two bytes the fuzzer takes for the substring's ends,
// then the case's bytes.
#include "support/Utf8Cases.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    int index = 0;
    for (const auto& c : vantle_test::utf8DecodeCases()) {
        std::string path = folder + "/seed" + std::to_string(index++);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            std::perror(path.c_str());
            return 1;
        }
        const unsigned char tail[] = {1, 3};
        bool written = std::fwrite(tail, 1, sizeof tail, f) == sizeof tail
            && std::fwrite(c.bytes, 1, std::strlen(c.bytes), f) == std::strlen(c.bytes);
        if (std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
