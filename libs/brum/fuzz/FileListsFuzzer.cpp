// Feeds arbitrary bytes to the readers of the framework's own text files: the
// persistent properties, the checksum lists, the file index (as raw bytes, and
// as text scrambled with its marker so that its triples are parsed) and the
// log ring.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFolder.h"
#include "brum/CrcChecker.h"
#include "brum/FileScrambling.h"
#include "brum/FileLogger.h"
#include "brum/Fs.h"
#include "brum/PropertyMap.h"

namespace {

struct Folder
{
    Folder()
    {
        fs.SetDataPath(path.c_str());
        fs.SetHomePath(path.c_str());
        fs.SetLocationPath(brum::ios::LOC_LOG, path.c_str());
    }
    fuzz::FuzzFolder scratch;
    const std::string& path = scratch.Path();
    brum::Fs fs;
};

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// The text as a file index stores it: followed by its marker, scrambled with key.
std::string ScrambledIndex(const std::uint8_t* text, std::size_t size, std::int32_t key)
{
    std::string bytes(reinterpret_cast<const char*>(text), size);
    bytes += brum::scrambling::kIndexMarker;
    brum::scrambling::IndexState state(key);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto plain = static_cast<std::uint8_t>(bytes[i]);
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>(plain + state.Value()));
        state.Advance(static_cast<std::uint32_t>(i), plain);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Folder folder;
    if (size == 0)
        return 0;
    const std::uint8_t kind = data[0] % 5;
    ++data;
    --size;
    brum::CrcChecker::Clear();
    switch (kind) {
    case 0: {
        WriteInput(folder.path + "/properties.bin", data, size);
        brum::PropertyMap map;
        map.Load();
        break;
    }
    case 1:
        WriteInput(folder.path + "/list.crc", data, size);
        brum::CrcChecker::LoadCrcList("list.crc", size % 2 == 0);
        break;
    case 2:
        WriteInput(folder.path + "/index", data, size);
        WriteInput(folder.path + "/index.dyn.crc", data, size);
        folder.fs.LoadFileIndex("index", size > 0 ? data[0] : 0);
        break;
    case 3: {
        const std::string index = ScrambledIndex(data, size, 23);
        WriteInput(folder.path + "/index", reinterpret_cast<const std::uint8_t*>(index.data()), index.size());
        WriteInput(folder.path + "/index.crc", data, size);
        // A marked index loads unless the checksum list written beside it
        // (from the same bytes) refuses the index file itself.
        if (!folder.fs.LoadFileIndex("index", 23))
            break;
        char resolved[brum::Fs::kPathBufferSize];
        folder.fs.ResolveOutsidePath(size > 8 ? std::string(reinterpret_cast<const char*>(data), 8).c_str() : "a",
                                     brum::ios::LOC_DATA, resolved, sizeof resolved);
        break;
    }
    default: {
        WriteInput(folder.path + "/ring.txt", data, size);
        std::string text;
        brum::FileLogger::Get().ReadLog(text, "ring.txt");
        if (text.size() > size)
            std::abort();
        break;
    }
    }
    return 0;
}
