// The online layer at a program's end: a program that fetches over the
// layer it started for its whole run (as the shell's fuzz target does) and
// then ends, shutting the layer down from an exit handler. Run here, in the
// concurrency program, so that the release pass's optimised build and the
// ThreadSanitizer pass run it too: the order of the exit handlers and of the
// statics' ends is what it shows.

#include <gtest/gtest.h>

#include "brum/Thread.h"
#include "orrel/Orrel.h"
#include "orrel/Vardis.h"
#include "shell/AssetFetcher.h"
#include "support/FakeOrrelBackend.h"
#include "support/ProgramBackend.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The names of the process's threads other than the calling one.
std::string OtherThreads()
{
    const std::string self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
    std::string names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == self)
            continue;
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names += "[" + name + "]";
    }
    return names;
}

// A program that fetches over a layer it started for its whole run (as the
// shell's fuzz target does) and then ends: once the layer and the backend are
// stopped at exit, no thread of theirs is left (the layer's own, the web
// library's update thread, the transfer's worker, the backend's acceptor and
// connections), so none can end after libcrypto's exit handler and leave its
// per-thread state to the leak check. In a fresh process of its own.
TEST(AssetFetcherExit, AProgramsLayerAndBackendLeaveNoThreadAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the program's backend, so it runs after the
            // stop that the backend registers.
            std::atexit([] {
                const std::string left = OtherThreads();
                if (!left.empty()) {
                    std::fprintf(stderr, "still running at exit: %s\n", left.c_str());
                    std::_Exit(1);
                }
            });
            orreltest::FakeOrrelBackend* backend = orreltest::StartProgramBackend();
            backend->Script("/config/program", 200, "{\"vardis\":\"" + backend->Url("") + "\"}");
            backend->Script("/locate", 200, backend->Address());
            backend->Script("/assets/program/links_AKW", 200, "[]");
            orrel::Vardis::SetLocatorEndpoint(backend->Url(""));
            if (orrel::Orrel::GetInstance()->Init("program", false, nullptr, nullptr) != 0)
                std::_Exit(2);
            {
                AssetFetcher fetcher("links_AKW");
                for (int i = 0; i < 30000 && !fetcher.IsFinished(); ++i)
                    brum::Thread::Sleep(1);
                if (!fetcher.IsSucceeded())
                    std::_Exit(3);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
