#include "brum/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

bool WriteAll(int fd, const char* bytes, std::size_t size)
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

bool ReplaceFileAtomically(const char* path, const void* data, std::size_t size)
{
    if (path == nullptr || path[0] == 0 || (data == nullptr && size > 0)) {
        Println("Could not save a file: no name or no content");
        return false;
    }
    const std::string target = path;
    std::string temporary;
    int fd = CreateTemporary(target, temporary);
    if (fd < 0)
        return Fail(target, "creating the temporary file", -1, std::string());
    if (!WriteAll(fd, static_cast<const char*>(data), size))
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
