// The GUI drawn by the OpenGL ES driver into Mesa's pbuffer.

#include "GuiTestElement.h"
#include "PixelRig.h"

#include <gtest/gtest.h>

using namespace zanith;

namespace {

using GUIPixelTest = test::PixelRig;

TEST_F(GUIPixelTest, AnEmptyTreeLeavesTheFrameAsCleared)
{
    // The game's normal case: the GUI draws over every frame, and with nothing
    // to show it must change no pixel. Elements of no visible kind draw nothing.
    new test::GuiTestElement(environment.get(), environment.get(), core::recti(10, 10, 200, 200));
    ASSERT_TRUE(frame(0xFF204060u));
    EXPECT_EQ(environment->getAbsolutePosition(), core::recti(0, 0, Size, Size));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{255, 255}, std::pair{100, 100}, std::pair{3, 250}})
        EXPECT_EQ(probe(x, y), 0xFF204060u) << x << "," << y;
}

} // namespace
