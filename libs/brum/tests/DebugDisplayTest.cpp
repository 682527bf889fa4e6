/*
 * Checks a list of debug draw items: how strings become placed characters, how the current display
 * is found through a static pointer and how the items are handed on. The add calls only store
 * items, and nothing reaches a renderer before Render is called. A recording renderer keeps the
 * order of the calls and the items, so both can be compared.
 */
#include "brum/DebugDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using brum::DebugDisplay;

// Records the calls a renderer receives, one word per call.
class RecordingRenderer : public DebugDisplay::Renderer
{
public:
    void Begin() override { calls.push_back("begin"); }
    void End() override { calls.push_back("end"); }
    void Draw(const DebugDisplay::Item& item) override
    {
        calls.push_back("draw");
        // A copy, so the record does not depend on the list inside the display.
        items.push_back(item);
    }

    std::vector<std::string> calls;
    std::vector<DebugDisplay::Item> items;
};

TEST(DebugDisplay, RegistersItselfAndStartsWithRoomForSixtyFourItems)
{
    // The pointer is shared by the process, so this holds only if no display of another test is
    // still alive.
    EXPECT_EQ(DebugDisplay::sDebugDisplay, nullptr);
    {
        DebugDisplay display;
        EXPECT_EQ(DebugDisplay::sDebugDisplay, &display);
        EXPECT_EQ(display.GetItems().capacity(), 64u);
        EXPECT_EQ(display.GetColour(), 0xFFFFFFFFu);
        EXPECT_EQ(display.GetLineHeight(), 15);
        EXPECT_EQ(display.GetCharAdvance(), 8) << "the advance has a usable default";
    }
    EXPECT_EQ(DebugDisplay::sDebugDisplay, nullptr);
}

TEST(DebugDisplay, AddStringLaysOutCharactersAndLines)
{
    DebugDisplay display;
    display.SetColour(0x11223344u);
    display.AddString("ab\ncd", 10, 20);

    struct Expected
    {
        char character;
        int x;
        int y;
    };
    // The advance of 8 puts b at 10 + 8 = 18. The newline makes no item of its own; it takes x
    // back to 10 and y to 20 + 15 = 35.
    const Expected expected[] = {{'a', 10, 20}, {'b', 18, 20}, {'c', 10, 35}, {'d', 18, 35}};
    const auto& items = display.GetItems();
    ASSERT_EQ(items.size(), 4u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, DebugDisplay::ITEM_CHAR);
        EXPECT_EQ(items[i].character, expected[i].character);
        EXPECT_EQ(items[i].x, expected[i].x);
        EXPECT_EQ(items[i].y, expected[i].y);
        EXPECT_EQ(items[i].colour, 0x11223344u);
    }

    display.Clear();
    display.DrawString("x", 1, 2, 1);
    // Clear emptied the list just before, so the 2 counts nothing but the copies of "x".
    EXPECT_EQ(display.GetItems().size(), 2u) << "flag bit 0 adds the string twice";
}

TEST(DebugDisplay, RenderHandsEveryItemToTheRendererInOrder)
{
    DebugDisplay display;
    RecordingRenderer renderer;

    // Neither a renderer nor an item is there yet, and the call must still be harmless.
    display.Render();
    display.SetRenderer(&renderer);
    display.Render();
    EXPECT_TRUE(renderer.calls.empty()) << "nothing to draw: no begin and no end";

    display.SetRenderer(nullptr);
    display.AddText("fps", 1, 2);
    // The item stays in the list although nobody draws it, which is why the render further down
    // reports two draws and not one.
    display.Render();
    EXPECT_TRUE(renderer.calls.empty()) << "no renderer installed";

    display.SetRenderer(&renderer);
    display.AddBox(3, 4, 5, 6);
    display.Render();
    // One begin and one end enclose the whole list; they are not repeated for each item.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"begin", "draw", "draw", "end"}));
    ASSERT_EQ(renderer.items.size(), 2u);
    EXPECT_EQ(renderer.items[0].kind, DebugDisplay::ITEM_TEXT);
    EXPECT_EQ(renderer.items[0].text, "fps");
    const DebugDisplay::Item& box = renderer.items[1];
    EXPECT_EQ(box.kind, DebugDisplay::ITEM_BOX);
    EXPECT_EQ((std::vector<int>{box.x, box.y, box.z, box.w}), (std::vector<int>{3, 4, 5, 6}));
}

TEST(DebugDisplay, ClearReleasesTheStorage)
{
    DebugDisplay display;
    display.AddChar('q', 0, 0);
    display.Clear();
    EXPECT_TRUE(display.GetItems().empty());
    // The capacity is 0 and not just the size: the room for 64 items is given up too, and the next
    // add has to allocate again.
    EXPECT_EQ(display.GetItems().capacity(), 0u);
    display.AddChar('r', 0, 0);
    EXPECT_EQ(display.GetItems().size(), 1u);
}

} // namespace
