#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "brum/Console.h"
#include "profile/Console.h"
#include "shell/Application.h"
#include "support/ConsoleCapture.h"

// Lines that go through the framework console: nothing on standard output
// while its switch is off (decision 5), the line while it is on.
namespace consoleswitchtest {
namespace {

struct Case
{
    const char* name;
    std::function<void()> say;
    std::string line;
};

TEST(ConsoleSwitch, LinesSpeakOnlyWhileTheFrameworkConsoleIsOn)
{
    const std::int32_t pid = Application::s_pid;
    const std::int32_t qpi = Application::s_qpi;
    Application::s_pid = 77;
    Application::s_qpi = 3;
    savemanager::Console::SetLogLevel(2);
    const Case cases[] = {
        {"the save manager's failure line",
         [] { savemanager::Console::Print(2, "save %s abandoned: %s failed", "SaveGame.bin", "rename"); },
         "[Qorv_MAJOR] save SaveGame.bin abandoned: rename failed\n"},
        // A name from outside keeps its braces: no colour markup is read
        // from it.
        {"a save's name with braces", [] { savemanager::Console::Print(2, "cannot save under the name %s", "{pop}a"); },
         "[Qorv_MAJOR] cannot save under the name {pop}a\n"},
        {"a line above the save manager's level", [] { savemanager::Console::Print(3, "minor"); }, ""},
        {"the client id", [] { Application::GetClientId(); }, "\n\n CLIENT ID = 77:3:1.0.0:linux:linux \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool was = brum::SetOutputDebugString(false);
        testing::internal::CaptureStdout();
        c.say();
        EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "the console is off";
        brum::SetOutputDebugString(was);

        gametest::ConsoleCapture console;
        c.say();
        EXPECT_EQ(c.line, console.Take());
    }
    savemanager::Console::SetLogLevel(0);
    Application::s_pid = pid;
    Application::s_qpi = qpi;
}

} // namespace
} // namespace consoleswitchtest
