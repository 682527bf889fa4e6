#include "HomeLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace brum {
namespace platform {

HomeLock::~HomeLock()
{
    // Closing the file lets go of the lock; the file stays for the next start.
    if (mFile != -1)
        ::close(mFile);
}

HomeLock::Result HomeLock::Take(const std::string& home, std::string& holder, std::string& why)
{
    holder.clear();
    why.clear();
    if (mFile != -1)
        return Result::kTaken;
    const std::string path = home + "/" + kFileName;
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file == -1) {
        why = path + ": " + std::strerror(errno);
        return Result::kFailed;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            char text[32] = {};
            const ssize_t got = ::pread(file, text, sizeof text - 1, 0);
            for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i)
                holder += text[i];
            ::close(file);
            // This process holds it already (an App of an earlier start in
            // the same process, a test's): that is no other program.
            if (holder == std::to_string(::getpid()))
                return Result::kTaken;
            return Result::kHeldByAnother;
        }
        why = path + ": " + std::strerror(error);
        ::close(file);
        return Result::kFailed;
    }
    // The holder's process id, for the message of the next program that
    // finds the lock taken.
    const std::string id = std::to_string(::getpid()) + "\n";
    if (::ftruncate(file, 0) != 0 || ::pwrite(file, id.data(), id.size(), 0) != static_cast<ssize_t>(id.size()))
        why = path + ": the process id was not written: " + std::strerror(errno);
    mFile = file;
    return Result::kTaken;
}

} // namespace platform
} // namespace brum
