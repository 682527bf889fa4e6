#pragma once

// Writes one seed file of a fuzz target's starting corpus, making its folder.

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace zanith {
namespace test {

inline bool writeSeed(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace test
} // namespace zanith
