#pragma once

#include <string>

namespace brum {
namespace platform {

// One program per home folder: an advisory lock (flock) on "arkwarden.lock"
// in the home folder, held while the program runs, the file holding the
// holder's process id. The system lets go of the lock when the process ends,
// however it ends, so a program that was killed leaves the file behind but
// not the lock, and the next start takes it.
class HomeLock
{
public:
    static constexpr const char* kFileName = "arkwarden.lock";

    enum class Result
    {
        // Taken, or already held by this process (IsHeld then answers
        // for the lock that holds it).
        kTaken,
        // Another program holds the lock; holder names its process id when
        // the file gives one.
        kHeldByAnother,
        // The file could not be opened or locked (why says so): nothing
        // shows whether another program runs.
        kFailed,
    };

    HomeLock() = default;
    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

    Result Take(const std::string& home, std::string& holder, std::string& why);
    bool IsHeld() const { return mFile != -1; }

private:
    int mFile = -1;
};

} // namespace platform
} // namespace brum
