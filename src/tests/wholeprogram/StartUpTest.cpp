// The program's start-up in a program that holds every object of every
// library beside the game: a class that a stand-in and a library both define
// either fails the link or shows here, under the sanitizer, as the two
// layouts meet (a stand-in of the web library's object once overflowed its
// creation settings in the start-up and crashed its release at exit).

#include "DemoState.h"
#include "EGLTestContext.h"

#include "brum/Globals.h"
#include "shell/Application.h"
#include "shell/iFPS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int sDrawn = 0;

// The demo state, ending the run at its third frame.
struct ThreeFrames : DemoState
{
    using DemoState::DemoState;
    bool DrawOverlay(std::int32_t) override
    {
        if (++sDrawn == 3)
            Application::s_instance->Shutdown(true);
        return false;
    }
};

TEST(WholeProgram, StartsDrawsAndEndsWithEveryLibraryLinkedWhole)
{
    char pattern[] = "/tmp/arkwarden-whole-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string root = pattern;
    setenv("ARKWARDEN_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    // Mesa keeps a few blocks of its draws in its globals until exit; its
    // driver must stay loaded for the leak check to see them reachable.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why)) << why;

    iFPS::s_stateFactory = [](StateAutomat::Interface* owner) -> GameState* { return new ThreeFrames(owner); };
    char program[] = "arkwarden";
    char* argv[] = {program, nullptr};
    testing::internal::CaptureStdout();
    const int status = brum::Main(1, argv, &Application::CreateApplication);
    const std::string out = testing::internal::GetCapturedStdout();
    iFPS::s_stateFactory = nullptr;
    std::system(("rm -rf '" + root + "'").c_str());

    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(3, sDrawn) << out;
    EXPECT_NE(std::string::npos, out.find("*********INITIALIZING webtools end")) << out;
    EXPECT_EQ(nullptr, Application::s_instance);
}

} // namespace
