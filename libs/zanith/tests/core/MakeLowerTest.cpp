/*
 * Lowers a string in place, checking the ASCII neighbours of both letter ranges and two UTF-8
 * bytes.
 */
#include "zanith/core/makeLower.h"

#include <gtest/gtest.h>

TEST(MakeLower, ChangesOnlyAsciiCapitals)
{
    std::string text = "Maps/Level1.DAT @[`{ \xC3\x84Z";
    zanith::core::makeLower(text);
    EXPECT_EQ(text, "maps/level1.dat @[`{ \xC3\x84z");
}
