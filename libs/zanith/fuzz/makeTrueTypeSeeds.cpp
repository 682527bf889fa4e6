// Writes the seeds of the TrueType face fuzz target into the folder named by
// its argument: a size byte followed by DejaVu Sans Mono, whole and cut short.

#include "DejaVuFonts.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zanith_truetype_seeds <folder>\n";
        return 2;
    }
    std::ifstream in(zanith::test::DejaVuSansMonoPath, std::ios::binary);
    const std::vector<char> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (face.empty()) {
        std::cerr << "cannot read " << zanith::test::DejaVuSansMonoPath << "\n";
        return 1;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    const auto write = [&folder](const char* name, char sizeByte, std::size_t length, const std::vector<char>& bytes) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.put(sizeByte);
        out.write(bytes.data(), static_cast<std::streamsize>(std::min(length, bytes.size())));
        return static_cast<bool>(out);
    };
    const bool ok = write("mono16", 15, face.size(), face) && write("mono64", 63, face.size(), face) &&
                    write("mono_cut", 11, 4096, face);
    return ok ? 0 : 1;
}
