#pragma once

// The GUI pixel surface as a test fixture: started before each test, stopped
// after it. A test that looks at drawn pixels names the generated data folder.

#include "GuiPixelSurface.h"

#include <gtest/gtest.h>

namespace zanith {
namespace test {

class PixelRig : public ::testing::Test, public GuiPixelSurface
{
protected:
    explicit PixelRig(const char* dataFolder = nullptr) : m_dataFolder(dataFolder) {}

    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(start(m_dataFolder, why)) << why;
    }
    void TearDown() override { stop(); }

private:
    const char* m_dataFolder;
};

} // namespace test
} // namespace zanith
