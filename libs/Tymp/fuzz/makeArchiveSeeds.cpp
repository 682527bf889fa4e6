// Writes small archives of each kind into <folder>/TaggedPack, <folder>/ZipReader
// and <folder>/HashedArchive, as the archive fuzzers' first corpora.
#include "ArchiveTestSupport.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string root = argv[1];
    // The result is ignored because the folder may already exist; if it could not be made, opening
    // the files fails and clears ok.
    mkdir(root.c_str(), 0700);
    bool ok = true;
    auto write = [&](const std::string& kind, const char* name, const Bytes& bytes) {
        std::string folder = root + "/" + kind;
        mkdir(folder.c_str(), 0700);
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        ok = ok && f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose stands before ok so that it runs even after a failed write, and an error while
        // flushing counts too.
        if (f)
            ok = std::fclose(f) == 0 && ok;
    };
    // Each entry is a name, an offset and a length: "02.ogg" at 4 with length 4 covers "BBBB".
    write("TaggedPack", "three.pack", TaggedPack("AAAABBBBCCCC", PackIndex({{"1.wav", 0, 4}, {"02.ogg", 4, 4}, {"3x", 8, 4}})));
    write("TaggedPack", "one.pack", TaggedPack("z", PackIndex({{"7", 0, 1}})));
    ZipWriter zip;
    zip.Add("Sounds/Theme.wav", "theme");
    zip.Add("packed.wav", "xx", 8);
    zip.Add("/root.wav", "r");
    write("ZipReader", "members.zip", zip.Finish());
    // The zip reader also takes pack files, so its corpus gets one of each form.
    write("ZipReader", "pack.bin", TaggedPack("pq", PackIndex({{"1", 0, 2}})));
    write("HashedArchive", "archive.tya", HashedArchive({{"music/theme.ogg", "T"}, {"a", "A"}, {"1.wav", "1"}}));
    HashedArchiveOptions info;
    // Only the magic differs from the default options.
    info.magic = "Tyminfo1";
    write("HashedArchive", "info.tya", HashedArchive({{"b", "B"}}, info));
    return ok ? 0 : 1;
}
