#pragma once

// Writes the seed files of a fuzz corpus: the seed programs of the game's
// fuzz targets share it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace gametest {

// One seed file, folder/name, holding the given bytes, behind the byte that
// chooses the fuzz target's reader when there is one; false when the file
// could not be written whole.
inline bool WriteSeedFile(const std::string& folder, const std::string& name, const void* bytes, std::size_t size,
                          int reader = -1)
{
    std::FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!out)
        return false;
    bool ok = reader < 0 || std::fputc(reader, out) != EOF;
    ok = ok && std::fwrite(bytes, 1, size, out) == size;
    return std::fclose(out) == 0 && ok;
}

// The corpus folder a seed program is given as its one argument, made when
// it is missing; false, with the usage on standard error, for any other
// command line.
inline bool SeedFolder(int argc, char** argv, std::string* folder)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argc > 0 ? argv[0] : "seeds");
        return false;
    }
    *folder = argv[1];
    ::mkdir(folder->c_str(), 0755);
    return true;
}

template <typename Bytes>
bool WriteSeedFile(const std::string& folder, const std::string& name, const Bytes& bytes, int reader = -1)
{
    return WriteSeedFile(folder, name, bytes.data(), bytes.size(), reader);
}

// The seeds in order as seed files prefix0, prefix1, ...; false when one of
// them could not be written whole.
template <typename Seeds> bool WriteSeedFiles(const std::string& folder, const std::string& prefix, const Seeds& seeds)
{
    bool ok = true;
    int n = 0;
    for (const auto& seed : seeds)
        ok &= WriteSeedFile(folder, prefix + std::to_string(n++), seed);
    return ok;
}

} // namespace gametest
