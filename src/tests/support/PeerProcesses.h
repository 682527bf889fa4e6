#pragma once

// Peers of the multiplayer link as processes of one test program on
// loopback: the wall-clock timer they run on, starting this program again
// with other arguments, the port a server prints first, and waiting for a
// peer's status, or reading what it printed and whether it ended while
// the caller does other work.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/FakeTimer.h"

namespace gametest {

// The test timer on the wall clock: these peers run in real time.
struct SteadyTimer : FakeTimer
{
    std::uint64_t getRealTime() const override
    {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
    std::uint32_t getTime() const override { return static_cast<std::uint32_t>(getRealTime()); }
};

inline void Sleep() { ::usleep(2000); }

inline pid_t Start(const std::vector<std::string>& arguments, int* output)
{
    int pipeEnds[2] = {-1, -1};
    if (output && ::pipe(pipeEnds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (output) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    if (output) {
        ::close(pipeEnds[1]);
        *output = pipeEnds[0];
    }
    return pid;
}

inline bool Succeeded(pid_t pid, const char* what)
{
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok)
        std::fprintf(stderr, "%s ended with status %d\n", what, status);
    return ok;
}

// Whatever the pipe holds now, appended to text, without waiting; false
// once the writer closed it and all of it was read.
inline bool ReadAvailable(int output, std::string& text)
{
    ::fcntl(output, F_SETFL, ::fcntl(output, F_GETFL) | O_NONBLOCK);
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(output, buffer, sizeof(buffer));
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else
            return got < 0 && errno == EAGAIN;
    }
}

// Whether the peer has ended, and then with status 0; without waiting.
inline bool HasEnded(pid_t pid, bool& succeeded)
{
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid)
        return false;
    succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
}

// The port number of the first line a server prints on the pipe (closed
// after, unless the caller reads on); 0 when there is none.
inline long ReadPort(int output, bool close = true)
{
    char line[32] = {};
    std::size_t used = 0;
    while (used + 1 < sizeof(line)) {
        const ssize_t got = ::read(output, line + used, 1);
        if (got <= 0 || line[used] == '\n')
            break;
        ++used;
    }
    if (close)
        ::close(output);
    return std::strtol(line, nullptr, 10);
}

} // namespace gametest
