// Every test starts with the shell's services installed where no others
// are, as the game's start-up installs them: the settings, the profiles and
// the engine side ask them whether or not the test makes an application (a
// test's own services, installed over them, stay until it puts them back).

#include <gtest/gtest.h>

#include "shell/ShellServices.h"

namespace {

class ShellServicesAtTestStart : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { ShellServices::Install(); }
};

const bool s_shellServicesListener = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ShellServicesAtTestStart);
    return true;
}();

} // namespace
