#pragma once

// Shared set-up of the archive fuzz targets: each input is written to one file
// in a private temporary folder, which the audio file system reads from.

#include "tymp_file_system_interface.h"
#include "tymp_file_system_stdio.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

inline const std::string& FuzzFolder()
{
    // Kept for the whole run: the clean-up at exit still needs it.
    static const std::string* folder = new std::string([] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tymp_fuzz_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        std::string made = mkdtemp(buffer.data()) ? buffer.data() : "/tmp";
        tymp::FileSystemStdio::SetFolders(made.c_str(), made.c_str(), made.c_str());
        std::atexit([] {
            std::remove((FuzzFolder() + "/input.bin").c_str());
            rmdir(FuzzFolder().c_str());
        });
        return made;
    }());
    return *folder;
}

// Writes the input as "input.bin" in the fuzz folder; answers its name there.
inline const char* WriteFuzzInput(const std::uint8_t* data, std::size_t size)
{
    std::string path = FuzzFolder() + "/input.bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return "input.bin";
}

// Names to look up, taken from the last bytes of the input.
inline std::vector<std::string> FuzzNames(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> names = {"1.wav", "theme.wav", "a/b\\c.ogg", "042"};
    std::size_t tail = size < 48 ? size : 48;
    std::string text(reinterpret_cast<const char*>(data + size - tail), tail);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\0', at);
        if (end == std::string::npos)
            end = text.size();
        names.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return names;
}
