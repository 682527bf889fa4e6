/*
 * Works out where the program reads its data, keeps its home and puts temporary files, and makes
 * throwaway copies of a home. ReadFolderEnvironment gathers the inputs and ResolveFolders turns
 * them into paths, so the choice itself depends on its argument and the disk, not on getenv. A
 * missing data folder is only a warning, while an unusable home or temporary folder ends the
 * resolution. CopyHome builds on a resolved home and temporary folder, and RemoveHomeCopy undoes
 * it.
 */
#include "Folders.h"

#include "HomeLock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace brum {
namespace platform {

namespace {

constexpr std::size_t kFolderBufferSize = 1024;

bool IsDirectory(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSet(const char* value)
{
    // A variable set to an empty string counts as unset.
    return value != nullptr && value[0] != 0;
}

// Creates path and its missing parents.
bool MakeDirectories(const std::string& path)
{
    // An empty path fails and an existing folder succeeds, which ends the recursion.
    if (path.empty() || IsDirectory(path))
        return !path.empty();
    const std::size_t slash = path.find_last_of('/');
    // For /a/b/c with only /a present, the calls go down to /a, then make /a/b and /a/b/c on the
    // way back. A slash at position 0 is the root, which is not made.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash)))
        return false;
    // EEXIST is success when a folder is there: another process may have made it meanwhile, or a
    // trailing slash made the recursion create it already.
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(path));
}

bool IsWritableDirectory(const std::string& path)
{
    // Making files in a folder takes search permission as well as write permission.
    return IsDirectory(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

FolderEnvironment ReadFolderEnvironment()
{
    FolderEnvironment environment;
    // These pointers belong to the process environment, so a later setenv or unsetenv may
    // invalidate them.
    environment.arkwardenData = std::getenv("ARKWARDEN_DATA");
    environment.xdgDataHome = std::getenv("XDG_DATA_HOME");
    environment.home = std::getenv("HOME");
    environment.tmpDir = std::getenv("TMPDIR");
    char executable[PATH_MAX];
    // readlink adds no terminator, so one byte is kept free for it. On failure executableDir stays
    // empty and ResolveFolders skips the search beside the executable.
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length > 0)
    {
        executable[length] = 0;
        environment.executableDir = ParentOf(executable);
    }
    return environment;
}

bool ResolveFolders(const FolderEnvironment& environment, Folders& folders, std::string& error)
{
    // An explicit folder is taken as given: if it is missing, the warning is set and no other
    // place is tried.
    if (IsSet(environment.arkwardenData))
    {
        folders.data = environment.arkwardenData;
    }
    else
    {
        // data/ beside the executable's folder (a build), else the share
        // folder of an installation (<prefix>/bin/arkwarden reads
        // <prefix>/share/arkwarden), else ./data.
        folders.data = "./data";
        if (!environment.executableDir.empty())
        {
            // /opt/bin gives the prefix /opt, so the candidates are /opt/data and then
            // /opt/share/arkwarden.
            const std::string prefix = ParentOf(environment.executableDir);
            const std::string beside = prefix + "/data";
            const std::string installed = prefix + "/share/arkwarden";
            if (IsDirectory(beside))
                folders.data = beside;
            else if (IsDirectory(installed))
                folders.data = installed;
        }
    }

    folders.dataWarning.clear();
    if (!IsDirectory(folders.data))
        folders.dataWarning = "the data folder " + folders.data + " is missing or not a folder";

    if (IsSet(environment.xdgDataHome))
        folders.home = std::string(environment.xdgDataHome) + "/arkwarden";
    else if (IsSet(environment.home))
        folders.home = std::string(environment.home) + "/.local/share/arkwarden";
    else
    {
        error = "no home folder: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    if (!MakeDirectories(folders.home) || !IsWritableDirectory(folders.home))
    {
        error = "the home folder " + folders.home + " cannot be created or written";
        return false;
    }

    // An unset or unusable TMPDIR falls back to /tmp.
    folders.temp = IsSet(environment.tmpDir) && IsWritableDirectory(environment.tmpDir) ? environment.tmpDir : "/tmp";
    if (!IsWritableDirectory(folders.temp))
    {
        error = "the temporary folder " + folders.temp + " is not a writable folder";
        return false;
    }
    return true;
}

bool CopyHome(const std::string& home, const std::string& temp, std::string& copy, std::string& error)
{
    copy.clear();
    std::string pattern = temp + "/arkwarden-home-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real path from here on.
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        error = "no folder can be made in " + temp + ": " + std::strerror(errno);
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code failed;
    // If the home cannot be opened, the loop has no turns and the check below reports it.
    for (const fs::directory_entry& entry : fs::directory_iterator(home, failed))
    {
        const std::string name = entry.path().filename().string();
        // The second test compares a prefix, so a name such as consoleOutput.txt.1 is skipped too.
        // Only top-level names are tested; subfolders are copied whole.
        if (name == HomeLock::kFileName || name.rfind("consoleOutput.txt", 0) == 0)
            continue;
        fs::copy(entry.path(), fs::path(pattern) / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                 failed);
        // Leaving at once keeps the error, which the next successful copy would clear.
        if (failed)
            break;
    }
    if (failed)
    {
        error = "the home folder " + home + " cannot be copied to " + pattern + ": " + failed.message();
        RemoveHomeCopy(pattern);
        return false;
    }
    // Set only on success, so after a failure copy is empty and RemoveHomeCopy does nothing with
    // it.
    copy = pattern;
    return true;
}

void RemoveHomeCopy(const std::string& copy)
{
    if (copy.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(copy, ignored);
}

bool DeriveSandboxFolders(const char* home, std::string& dataFolder, std::string& homeDataFolder)
{
    if (home == nullptr)
        return false;
    const std::size_t length = std::strlen(home);
    // The longer result, root + "/app/native/data", must fit a folder buffer.
    if (length < 5 || length - 5 + std::strlen("/app/native/data") >= kFolderBufferSize)
        return false;
    const std::string root(home, length - 5);
    homeDataFolder = root + "/data";
    dataFolder = root + "/app/native/data";
    return true;
}

} // namespace platform
} // namespace brum
