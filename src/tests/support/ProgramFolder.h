#pragma once

// Fresh folders under /tmp for the fuzzers' and tests' files. Each is listed
// until it is removed, and those still listed when the program ends are
// removed then, with everything in them: the state made once per process (a
// save folder, a home folder), and the folders of fixtures that are never
// destroyed (a fuzz target keeps its game to the end of the process, and the
// child of a death test ends without running its test's destructors).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace gametest {

namespace programfolder {

struct ProgramFolders
{
    struct Made
    {
        std::string path;
        // A child forked from the maker (a death test's) leaves the folder to it.
        pid_t maker;
    };
    std::mutex lock;
    std::vector<Made> folders;
};

inline ProgramFolders& TheProgramFolders()
{
    static ProgramFolders* const list = [] {
        static ProgramFolders made;
        // Registered after the list is made, so it runs before the list goes.
        std::atexit([] {
            const std::lock_guard<std::mutex> hold(made.lock);
            for (const ProgramFolders::Made& folder : made.folders) {
                std::error_code ignored;
                if (folder.maker == ::getpid())
                    std::filesystem::remove_all(folder.path, ignored);
            }
            made.folders.clear();
        });
        return &made;
    }();
    return *list;
}

} // namespace programfolder

// The folder "/tmp/<prefix>-XXXXXX" made unique; an empty name when it
// cannot be made.
inline std::string MakeProgramFolder(const std::string& prefix)
{
    programfolder::ProgramFolders& list = programfolder::TheProgramFolders();
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    const std::lock_guard<std::mutex> hold(list.lock);
    list.folders.push_back({pattern, ::getpid()});
    return pattern;
}

// Removes a folder made above, with everything in it, before the program
// ends. Only folders of the list are removed: once gone, a name may be made
// again by another program.
inline void RemoveProgramFolder(const std::string& folder)
{
    using programfolder::ProgramFolders;
    ProgramFolders& list = programfolder::TheProgramFolders();
    const std::lock_guard<std::mutex> hold(list.lock);
    const auto found = std::find_if(list.folders.begin(), list.folders.end(),
                                    [&](const ProgramFolders::Made& made) { return made.path == folder; });
    if (found == list.folders.end() || found->maker != ::getpid())
        return;
    list.folders.erase(found);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace gametest
