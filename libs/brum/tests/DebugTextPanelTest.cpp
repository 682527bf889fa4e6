/*
 * Checks a panel that keeps formatted lines with their flags and colour and later turns them into
 * characters of the debug display. Draw is not told where to draw: it uses the display that
 * registered itself, so one must exist before the call. A line keeps the colour that was set when
 * it was printed.
 */
#include "brum/DebugTextPanel.h"

#include "brum/DebugDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using brum::DebugDisplay;
using brum::DebugTextPanel;

TEST(DebugTextPanel, KeepsFormattedLinesCutTo255Characters)
{
    DebugTextPanel panel;
    panel.SetColour(0xFF00FF00u);
    panel.Printf(DebugTextPanel::LINE_BOLD, "%d fps", 60);
    panel.Print("%s", std::string(300, 'x').c_str());
    panel.Println("end");

    const auto& lines = panel.GetLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "60 fps");
    EXPECT_EQ(lines[0].flags, 1u);
    EXPECT_TRUE(lines[0].lineBreak);
    EXPECT_EQ(lines[0].colour, 0xFF00FF00u);
    EXPECT_EQ(lines[1].text, std::string(255, 'x'));
    // Print leaves the line open, while Printf and Println end it with a break.
    EXPECT_FALSE(lines[1].lineBreak);
    EXPECT_EQ(lines[2].flags, 0u);
    EXPECT_TRUE(lines[2].lineBreak);
}

TEST(DebugTextPanel, DrawEmitsLinesIntoTheDebugDisplay)
{
    DebugTextPanel panel;
    panel.Draw(0, 0); // no display and no lines: nothing happens

    DebugDisplay display;
    panel.SetColour(0x1u);
    panel.Printf(DebugTextPanel::LINE_BOLD, "ab");
    panel.SetColour(0x2u);
    panel.Print("c");
    panel.Println("d");
    // The break after the bold line moves y from 50 to 50 + 15 = 65. The bold copy starts at x 101
    // and follows after the whole line, not after each character.
    panel.Draw(100, 50);

    struct Expected
    {
        char character;
        int x;
        int y;
        unsigned colour;
    };
    // The bold line is added again one unit to the right; the line without a
    // break and the one after it share a place.
    const Expected expected[] = {
        {'a', 100, 50, 1}, {'b', 108, 50, 1}, {'a', 101, 50, 1}, {'b', 109, 50, 1},
        {'c', 100, 65, 2}, {'d', 100, 65, 2},
    };
    const auto& items = display.GetItems();
    ASSERT_EQ(items.size(), 6u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].character, expected[i].character) << i;
        EXPECT_EQ(items[i].x, expected[i].x) << i;
        EXPECT_EQ(items[i].y, expected[i].y) << i;
        EXPECT_EQ(items[i].colour, expected[i].colour) << i;
    }
}

} // namespace
