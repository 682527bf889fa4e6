// Feeds arbitrary bytes to the tweakables: as a file that Load reads, and as
// value text that SetValue converts into a variable of every kind.
#include "FuzzFolder.h"
#include "brum/Fs.h"
#include "brum/Tweakable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The first byte of each input picks the route: with its top bit set, the remaining bytes go
// through a file to Load; otherwise it picks a name whose variable SetValue writes. Folder and
// Registry are built once and kept, so values set by one input remain for the next.
struct Registry : brum::debugger::Tweakable
{
    Registry()
    {
        Register("int", KIND_INT, &integer);
        Register("float", KIND_FLOAT, &real);
        Register("string", KIND_STRING, &text);
        Register("bool", KIND_BOOL, &flag);
        Register("color", KIND_COLOR, colour);
        Register("colorf", KIND_COLORF, colourf);
        // The three vector kinds share one array, sized for the largest.
        Register("vector2d", KIND_VECTOR2D, vector);
        Register("vector3d", KIND_VECTOR3D, vector);
        Register("vector4d", KIND_VECTOR4D, vector);
        Register("none", KIND_NONE, &integer);
    }
    // The assignment stops at the first zero byte, so loaded may be shorter than the file.
    void ReadText(const char* read, std::int32_t) override { loaded = read; }

    std::int32_t integer = 0;
    float real = 0;
    std::string text;
    bool flag = false;
    std::uint8_t colour[4] = {};
    float colourf[4] = {};
    float vector[4] = {};
    std::string loaded;
};

struct Folder
{
    Folder() { fs.SetDataPath(path.c_str()); }
    fuzz::FuzzFolder scratch;
    // Refers into scratch, which must therefore be declared first.
    const std::string& path = scratch.Path();
    brum::Fs fs;
};

// "unknown" is never registered, so SetValue also meets a missing name.
const char* const kNames[] = {"int", "float", "string", "bool", "color", "colorf",
                              "vector2d", "vector3d", "vector4d", "none", "unknown"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Folder folder;
    static Registry registry;
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x80) {
        std::FILE* file = std::fopen((folder.path + "/tweaks.txt").c_str(), "wb");
        if (file == nullptr)
            std::abort();
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        if (!registry.Load("tweaks.txt") || registry.loaded.size() > text.size())
            std::abort();
        return 0;
    }
    // The byte is below 0x80 here; 13, for example, gives 13 % 11 = 2, "string".
    const char* name = kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))];
    registry.SetValue(registry.GetRoot(), name, text.c_str());
    return 0;
}
