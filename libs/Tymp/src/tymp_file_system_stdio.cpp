/*
 * Implements the audio engine's file callbacks on C stdio and decides which paths may be opened. A
 * name is resolved against the data, home and temp folders before it reaches fopen: relative names
 * start in the data folder, and write modes are accepted only in home or temp. The folders come
 * from SetFolders or, failing that, from the environment at the first open. The constructor
 * installs the callbacks in the shared table.
 */
#include "tymp_file_system_stdio.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace tymp {
namespace {

// Folds ".", ".." and repeated separators of an absolute path; false when ".."
// would climb above the root.
bool Normalize(const std::string& path, std::string& result)
{
    std::vector<std::string> parts;
    std::size_t i = 0;
    // For "/a/./b//../c" the parts become a, then a and b, then a again, then a and c, giving
    // "/a/c". With "/../x" there is no part to remove and the path is refused.
    while (i <= path.size()) {
        std::size_t slash = path.find('/', i);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(i, slash - i);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = slash + 1;
    }
    result.clear();
    for (const std::string& part : parts)
        result += "/" + part;
    if (result.empty())
        result = "/";
    return true;
}

std::string Absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd)))
        return "/" + path;
    return std::string(cwd) + "/" + path;
}

struct Folders {
    std::string data, home, temp; // absolute and normalized; empty when unusable
};

// Guards both variables below; SetFoldersLocked expects its caller to hold it.
std::mutex g_foldersMutex;
bool g_foldersSet = false;
Folders g_folders;

std::string FolderFrom(const std::string& path)
{
    std::string normalized;
    // Tested before Absolute, which would turn an empty path into the working directory and so
    // make an unset folder usable.
    if (path.empty() || !Normalize(Absolute(path), normalized))
        return "";
    return normalized;
}

void SetFoldersLocked(const char* data, const char* home, const char* temp)
{
    g_folders.data = FolderFrom(data ? data : "");
    g_folders.home = FolderFrom(home ? home : "");
    g_folders.temp = FolderFrom(temp ? temp : "");
    g_foldersSet = true;
}

const char* Env(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

// Returns a copy, so the caller can go on using it after the lock is released. The environment is
// read at most once, and not at all if SetFolders came first.
Folders CurrentFolders()
{
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    if (!g_foldersSet) {
        std::string data = Env("ARKWARDEN_DATA") ? Env("ARKWARDEN_DATA") : "./data";
        std::string home;
        if (Env("XDG_DATA_HOME"))
            home = std::string(Env("XDG_DATA_HOME")) + "/arkwarden";
        else if (Env("HOME"))
            home = std::string(Env("HOME")) + "/.local/share/arkwarden";
        std::string temp = Env("TMPDIR") ? Env("TMPDIR") : "/tmp";
        SetFoldersLocked(data.c_str(), home.c_str(), temp.c_str());
    }
    return g_folders;
}

bool Inside(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    // The general test below would look for a second slash after the root and refuse "/x".
    if (folder == "/")
        return true;
    // The character after the prefix must be a separator: "/data2/x" starts with "/data" but has
    // '2' at index 5, so it is outside, while "/data" itself is inside.
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool IsWriteMode(std::int32_t mode)
{
    // Positions 0 and 6 of kModes are "r" and "rb"; "r+" counts as writing because it allows it.
    return mode != 0 && mode != 6;
}

// The path a name of the audio engine opens, or "" when the name leads outside
// the program's folders.
std::string Resolve(const char* name, std::int32_t mode)
{
    if (!name || !name[0])
        return "";
    Folders folders = CurrentFolders();
    std::string resolved;
    if (name[0] == '/') {
        if (!Normalize(name, resolved))
            return "";
    } else {
        // The added slash makes the data folder act as the root: "a/../b.ogg" becomes "/b.ogg",
        // and "../b.ogg" is refused.
        std::string relative;
        if (folders.data.empty() || !Normalize(std::string("/") + name, relative))
            return "";
        resolved = folders.data == "/" ? relative : folders.data + relative;
    }
    // The data folder can be written only where it lies within home or temp.
    bool writable = Inside(resolved, folders.home) || Inside(resolved, folders.temp);
    if (IsWriteMode(mode))
        return writable ? resolved : "";
    return writable || Inside(resolved, folders.data) ? resolved : "";
}

// The mode number is the index, so the order is fixed: the RAM loader's mode 6 means "rb", and
// IsWriteMode relies on the same positions.
const char* const kModes[] = {"r", "w", "a", "r+", "w+", "a+", "rb", "wb", "ab", "r+b", "w+b", "a+b"};

} // namespace

FileSystemStdio::FileSystemStdio()
{
    TympIOFunctions functions;
    functions.read = &readStdIO;
    functions.write = &writeStdIO;
    functions.seek = &seekStdIO;
    functions.tell = &tellStdIO;
    functions.open = &openStdIO;
    functions.close = &closeStdIO;
    SetIOFunctions(functions);
}

// Replaces all three folders together; a null leaves that folder empty, and nothing counts as
// inside it.
void FileSystemStdio::SetFolders(const char* data, const char* home, const char* temp)
{
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    SetFoldersLocked(data, home, temp);
}

std::size_t readStdIO(void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle)
{
    return std::fread(buffer, itemSize, itemCount, static_cast<std::FILE*>(handle));
}

std::size_t writeStdIO(const void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle)
{
    return std::fwrite(buffer, itemSize, itemCount, static_cast<std::FILE*>(handle));
}

int seekStdIO(void* handle, long offset, int origin)
{
    // Any origin other than 1 or 2 seeks from the start.
    int whence = origin == 2 ? SEEK_END : origin == 1 ? SEEK_CUR : SEEK_SET;
    return std::fseek(static_cast<std::FILE*>(handle), offset, whence);
}

long tellStdIO(void* handle)
{
    return std::ftell(static_cast<std::FILE*>(handle));
}

void* openStdIO(const char* name, std::int32_t mode)
{
    if (mode < 0 || mode >= std::int32_t(sizeof(kModes) / sizeof(kModes[0])))
        return nullptr;
    std::string path = Resolve(name, mode);
    if (path.empty())
        return nullptr;
    return std::fopen(path.c_str(), kModes[mode]);
}

int closeStdIO(void* handle)
{
    return handle ? std::fclose(static_cast<std::FILE*>(handle)) : 0;
}
}
