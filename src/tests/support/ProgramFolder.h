#pragma once

// A fresh folder under /tmp that lasts as long as the program: for the
// fuzzers' and tests' state that is made once per process (a save folder, a
// home folder), removed with everything in it when the program ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace gametest {

// The folder "/tmp/<prefix>-XXXXXX" made unique; an empty name when it
// cannot be made.
inline std::string MakeProgramFolder(const std::string& prefix)
{
    static std::vector<std::string>* made = [] {
        static std::vector<std::string> folders;
        std::atexit([] {
            for (const std::string& folder : folders) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        });
        return &folders;
    }();
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    made->push_back(pattern);
    return pattern;
}

} // namespace gametest
