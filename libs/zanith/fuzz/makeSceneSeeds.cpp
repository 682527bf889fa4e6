// Writes small scene-database files into the folder given, as seeds of the scene
// fuzz target.

#include "SceneDatabaseBuilder.h"

#include <cstdio>
#include <string>

#include <sys/stat.h>

using namespace zanith::test;

namespace {

bool write(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    bool ok = true;

    SceneDatabaseBuilder plain;
    const auto images = plain.table(plain.root(), 104, 2, 12);
    plain.string(images, 0, "image_a");
    plain.pointer(images, 4, images + 12);
    plain.relative(images, 8, images);
    plain.string(images + 12, 0, "image_b");
    plain.tail(Bytes(8, 1));
    ok &= write(folder + "/plain.bsdb", plain.build());

    SceneDatabaseBuilder shared(true);
    shared.add(16);
    ok &= write(folder + "/shared.bsdb", shared.build());

    SceneDatabaseBuilder dependent;
    dependent.sharedName("shared.bsdb");
    dependent.rawPointer(dependent.root(), 200, 0x80000000u + 44 + 4 * 2 + 16);
    ok &= write(folder + "/dependent.bsdb", dependent.build());

    SceneDatabaseBuilder shortHeader(false, 36);
    ok &= write(folder + "/short_header.bsdb", shortHeader.build());
    return ok ? 0 : 1;
}
