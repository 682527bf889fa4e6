// Writes small sample archives of each kind, intact and damaged, as the
// starting corpus of the archive fuzz targets: <folder>/ZipIndex, /ZipFormat, /Pak.
#include "ArchiveBuilders.h"
#include "SeedFiles.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

using namespace zanith::test;

// Builds each archive in memory, derives a damaged copy from the intact bytes and writes both into
// the subfolder of the target that reads that kind. Exits with 2 on wrong usage and 1 if a seed
// could not be written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    // Collected with &= rather than &&, so one failed write does not keep the later seeds from
    // being tried.
    bool ok = true;

    const Bytes indexed = buildIndexedZip({{"1.bin", "one"}, {"22.dat", "twenty-two"}, {"0333", "three"}});
    Bytes truncatedIndex(indexed.begin(), indexed.end() - 12);
    ok &= writeSeed(root + "/ZipIndex", "indexed", indexed);
    ok &= writeSeed(root + "/ZipIndex", "truncated", truncatedIndex);

    const std::string text = "a line that repeats, a line that repeats, a line that repeats\n";
    const Bytes zip = buildZip({{"Dir/", ""},
                                {"Dir/Stored.txt", "stored bytes"},
                                {"Dir/Packed.txt", text + text + text, 8},
                                {"late.txt", text, 8, true}});
    Bytes corrupt = zip;
    // The sum is 148. The 30s are fixed ZIP local header sizes, the 14s name lengths and 12 the
    // stored text, so changing an earlier entry moves the target.
    corrupt[30 + 4 + 4 + 30 + 14 + 4 + 12 + 30 + 14 + 4 + 2] ^= 0x5A;
    ok &= writeSeed(root + "/ZipFormat", "zip", zip);
    ok &= writeSeed(root + "/ZipFormat", "corrupt", corrupt);

    const Bytes pak = buildPak({{"Maps/Level1.DAT", "level"}, {"sound.raw", "noise"}});
    ok &= writeSeed(root + "/Pak", "pak", pak);
    ok &= writeSeed(root + "/Pak", "cut", Bytes(pak.begin(), pak.end() - 70));
    return ok ? 0 : 1;
}
