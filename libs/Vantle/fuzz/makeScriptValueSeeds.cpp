// Writes the seed corpus of fuzz_script_values: texts that the conversion
// tests read (numbers, blanks, trailing letters, exponents, the C library's
// hexadecimal and infinity forms) and target paths of every shape the path
// tests resolve, one seed per path.
#include "support/SeedFiles.h"

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string texts = "0.3\n1e+21\n100\n-0\nNaN\n\n12abc\n  12\n0\n0x10\ninf\n-2.9\n1e10\nnull\ntrue\n";
    const char* const paths[] = {"", "b", "b/owner", "b.owner", "self/self/b", "/a", "/", "..", "../x",
        "b/a.b", "a.b/movie", "b/movie/a/b", "n/x", "self.self.self"};
    int index = 0;
    for (const char* path : paths) {
        std::string seed = texts + path;
        if (!vantle_test::writeSeedFile(argv[1], index++, reinterpret_cast<const std::uint8_t*>(seed.data()),
                seed.size()))
            return 1;
    }
    return 0;
}
