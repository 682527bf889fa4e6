#pragma once

// The program started headless, as a benchmark of whole frames plays it: on
// the data folder the build made, without sound, in home and temporary
// folders of its own that go once it ends.

#include "EGLTestContext.h"
#include "RegisterCase.h"

#include "brum/Globals.h"

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace benchsupport {

// The processor time of the whole process so far (every thread), in seconds.
inline double ProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the program of create with the command line words (the program's
// name first) at the off-screen rate given (ARKWARDEN_HEADLESS_RATE), and
// returns its status. Without a GL context or a temporary folder the
// benchmarks run at once with skip saying why, so that each case skips
// itself.
inline int RunHeadlessProgram(std::vector<std::string> words, const char* rate, brum::App* (*create)(int, char**),
                              std::string& skip, int argc, char** argv)
{
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why)) {
        skip = why ? why : "no GL context";
        return RunBenchmarks(argc, argv);
    }
    char pattern[] = "/tmp/arkwarden-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        skip = "no temporary folder";
        return RunBenchmarks(argc, argv);
    }
    const std::string root = pattern;
    setenv("ARKWARDEN_HEADLESS", "1", 1);
    setenv("ARKWARDEN_HEADLESS_RATE", rate, 1);
    setenv("ARKWARDEN_AUDIO", "null", 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    std::vector<char*> args;
    for (std::string& word : words)
        args.push_back(word.data());
    args.push_back(nullptr);
    const int status = brum::Main(static_cast<int>(words.size()), args.data(), create);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return status;
}

} // namespace benchsupport
