#pragma once

// The program run headless on the data folder the build made, as the
// command line names it, in home and temporary folders of its own that go
// once it ends; Game is the game's application the run makes.

#include "EGLTestContext.h"

#include "brum/Globals.h"
#include "platform/AppImpl.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace wholeprogram {

template <class Game>
brum::App* CreateGame(int argc, char** argv)
{
    new Game(new brum::App::Impl());
    brum::gGlobals->argc = argc;
    brum::gGlobals->argv = argv;
    return Application::s_instance;
}

// The program's status, -1 when the run could not start (a failure says
// why); out holds what it wrote on standard output.
template <class Game>
int RunHeadless(std::vector<std::string> words, std::string& out)
{
    // Mesa keeps a few blocks of its draws in its globals until exit; its
    // driver must stay loaded for the leak check to see them reachable.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why)) {
        ADD_FAILURE() << why;
        return -1;
    }
    char pattern[] = "/tmp/arkwarden-run-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return -1;
    }
    const std::string root = pattern;
    setenv("ARKWARDEN_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    const int status = brum::Main(static_cast<int>(words.size()), argv.data(), &CreateGame<Game>);
    out = testing::internal::GetCapturedStdout();
    std::system(("rm -rf '" + root + "'").c_str());
    return status;
}

} // namespace wholeprogram
