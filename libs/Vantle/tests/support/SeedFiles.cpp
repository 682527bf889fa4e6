/*
 * Writes byte arrays as numbered files in a folder, stopping at the first failure and leaving the
 * files already written.
 */
#include "support/SeedFiles.h"

#include <cstdio>
#include <sys/stat.h>

namespace vantle_test {

bool writeSeedFile(const std::string& folder, int index, const std::uint8_t* bytes, std::size_t size)
{
    // The result is ignored because the folder may already exist; any other failure shows up at
    // fopen. Only the last path level is created.
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/seed" + std::to_string(index);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f && std::fwrite(bytes, 1, size, f) == size;
    // Closing flushes buffered bytes, so a write error may appear only here.
    if (f && std::fclose(f) != 0)
        written = false;
    if (!written)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return written;
}

bool writeSeedFiles(const std::string& folder, const std::vector<std::vector<std::uint8_t>>& seeds)
{
    int index = 0;
    for (const std::vector<std::uint8_t>& seed : seeds) {
        if (!writeSeedFile(folder, index++, seed.data(), seed.size()))
            return false;
    }
    return true;
}

} // namespace vantle_test
