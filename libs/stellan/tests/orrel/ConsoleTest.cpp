#include <gtest/gtest.h>

#include <string>

#include "orrel/Console.h"

namespace {

class ConsoleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        while (orrel::Console::GetLogLevel() >= 5) {
            orrel::Console::Unindent();
            orrel::Console::SetLogLevel(0);
        }
        orrel::Console::SetLogLevel(0);
    }

    static std::string Capture(void (*print)())
    {
        ::testing::internal::CaptureStdout();
        print();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(ConsoleTest, PrintsLinesUpToTheSetLevel)
{
    orrel::Console::SetLogLevel(0);
    EXPECT_EQ("", Capture([] { orrel::Console::Print(1, "fatal"); }));

    orrel::Console::SetLogLevel(2);
    EXPECT_EQ("[ORREL_MAJOR] x\n", Capture([] {
                  orrel::Console::Print(2, "x");
                  orrel::Console::Print(5, "verbose %d", 5);
              }));
    // A format of the layer that ends in a line feed leaves an empty line.
    EXPECT_EQ("[ORREL_FATAL] a 7\n\n", Capture([] { orrel::Console::Print(1, "a %d\n", 7); }));

    orrel::Console::SetLogLevel(9);
    EXPECT_EQ("[ORREL_VERBOSE] v\n[ORREL_INFO] i\n", Capture([] {
                  orrel::Console::Print(9, "v");
                  orrel::Console::Print(4, "i");
              }));
}

TEST_F(ConsoleTest, IndentsOnlyWhileVerbose)
{
    orrel::Console::SetLogLevel(4);
    orrel::Console::Indent();
    EXPECT_EQ("[ORREL_INFO] a\n", Capture([] { orrel::Console::Print(4, "a"); }));

    orrel::Console::SetLogLevel(5);
    orrel::Console::Indent();
    orrel::Console::Indent();
    EXPECT_EQ("\t\t[ORREL_VERBOSE] b\n", Capture([] { orrel::Console::Print(5, "b"); }));
    orrel::Console::Unindent();
    orrel::Console::Unindent();
    EXPECT_EQ("[ORREL_VERBOSE] c\n", Capture([] { orrel::Console::Print(5, "c"); }));
}

} // namespace
