#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace platformtest {

// A folder of the test's own under /tmp, made before each test and removed
// with what it holds after it.
class ScratchFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = "/tmp/arkwarden-platform-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string root;
};

} // namespace platformtest
