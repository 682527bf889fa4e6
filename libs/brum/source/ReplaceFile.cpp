#include "brum/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "brum/Console.h"
#include "brum/Fs.h"

namespace brum {

namespace {

std::atomic<ReplaceHook> gHook{nullptr};
std::atomic<void*> gHookData{nullptr};
std::atomic<std::uint32_t> gTemporaryCounter{0};

// False when the test hook makes this step fail; errno then reads as EIO.
bool Allowed(ReplaceStep step)
{
    ReplaceHook hook = gHook.load();
    if (hook == nullptr || hook(step, gHookData.load()))
        return true;
    errno = EIO;
    return false;
}

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool ReplaceWriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        std::size_t chunk = size < kReplaceChunkSize ? size : kReplaceChunkSize;
        if (!Allowed(ReplaceStep::WRITE))
            return false;
        ssize_t written = ::write(fd, bytes, chunk);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int Sync(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result;
}

// The start of a running process in seconds since the epoch: the boot time
// plus its start in clock ticks since boot. False when it cannot be read.
bool ProcessStart(pid_t pid, double& start)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The name in parentheses may hold blanks; the fields after it start with
    // the state (field 3), and the start time is field 22.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 1));
    std::string skipped;
    for (int field = 3; field < 22; ++field)
        fields >> skipped;
    unsigned long long ticks = 0;
    if (!(fields >> ticks))
        return false;

    std::ifstream system("/proc/stat");
    unsigned long long bootTime = 0;
    bool found = false;
    while (!found && std::getline(system, line))
        found = std::sscanf(line.c_str(), "btime %llu", &bootTime) == 1;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!found || ticksPerSecond <= 0)
        return false;
    start = static_cast<double>(bootTime) + static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
    return true;
}

// A temporary file nobody will finish: its process no longer runs, or it is
// older than the process that now has its number. The boot time has whole
// seconds, so a file within a few seconds of the start is kept.
bool IsStaleTemporary(pid_t pid, const struct stat& info)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    double start = 0;
    return ProcessStart(pid, start) && static_cast<double>(info.st_mtime) + 2.0 < start;
}

// The process number in a name "<target>.tmp.<pid>.<n>" of this target's
// temporary files; 0 for any other name.
pid_t TemporaryOwner(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const char* p = name.c_str() + prefix.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '.' || *p < '0' || *p > '9' || errno == ERANGE || pid <= 0 || pid > INT_MAX)
        return 0;
    const char* counter = end + 1;
    if (*counter == 0 || std::strspn(counter, "0123456789") != std::strlen(counter))
        return 0;
    return static_cast<pid_t>(pid);
}

// Removes temporary files of earlier saves of path that a crash left behind;
// those of saves still running are kept.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::size_t slash = path.rfind('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        const pid_t owner = TemporaryOwner(name, prefix);
        if (owner == 0)
            continue;
        const std::string file = folder + '/' + name;
        struct stat info;
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !IsStaleTemporary(owner, info))
            continue;
        if (::unlink(file.c_str()) == 0)
            Println("Removed %s, left by a save that did not finish", file.c_str());
    }
    ::closedir(directory);
}

// A fresh temporary file beside path, with the permissions of the file it
// replaces when there is one.
int CreateTemporary(const std::string& path, std::string& temporary)
{
    struct stat target;
    const bool hasTarget = ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp." + std::to_string(::getpid()) + '.' + std::to_string(gTemporaryCounter.fetch_add(1));
        if (!Allowed(ReplaceStep::CREATE_TEMPORARY))
            return -1;
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (hasTarget)
                ::fchmod(fd, target.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool Fail(const std::string& path, const char* what, int fd, const std::string& temporary)
{
    int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    Println("Could not save %s: %s failed (%s)", path.c_str(), what, std::strerror(error));
    return false;
}

} // namespace

void SetReplaceHook(ReplaceHook hook, void* userData)
{
    gHookData.store(userData);
    gHook.store(hook);
}

bool ReplaceStepAllowed(ReplaceStep step) { return Allowed(step); }

bool ReplaceFileAtomically(const char* path, const void* data, std::size_t size)
{
    if (path == nullptr || path[0] == 0 || (data == nullptr && size > 0)) {
        Println("Could not save a file: no name or no content");
        return false;
    }
    const std::string target = path;
    RemoveStaleTemporaries(target);
    std::string temporary;
    int fd = CreateTemporary(target, temporary);
    if (fd < 0)
        return Fail(target, "creating the temporary file", -1, std::string());
    if (!ReplaceWriteAll(fd, static_cast<const char*>(data), size))
        return Fail(target, "writing", fd, temporary);
    if (!Allowed(ReplaceStep::SYNC_FILE) || Sync(fd) != 0)
        return Fail(target, "flushing", fd, temporary);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return Fail(target, "closing", fd, temporary);
    if (!Allowed(ReplaceStep::RENAME) || ::rename(temporary.c_str(), target.c_str()) != 0)
        return Fail(target, "renaming", fd, temporary);

    // The new name lasts only once the folder itself is on the disk. Some file
    // systems cannot flush a folder; that is no failure of the save.
    const std::string folder = FolderOf(target);
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return Fail(target, "opening its folder", -1, std::string());
    if (!Allowed(ReplaceStep::SYNC_FOLDER) || (Sync(folderFd) != 0 && errno != EINVAL && errno != ENOTSUP))
        return Fail(target, "flushing its folder", folderFd, std::string());
    ::close(folderFd);
    return true;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content)
{
    return ReplaceFileAtomically(path.c_str(), content.data(), content.size());
}

bool ReplaceFileAtomically(const char* name, std::uint32_t flags, const void* data, std::size_t size)
{
    if (name == nullptr || name[0] == 0)
        return ReplaceFileAtomically(name, data, size);
    char resolved[Fs::kPathBufferSize] = {};
    fs::ResolvePath(name, flags, resolved, sizeof resolved);
    return ReplaceFileAtomically(resolved, data, size);
}

} // namespace brum
