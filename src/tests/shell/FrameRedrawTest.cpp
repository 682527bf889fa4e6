// The frame loop's choice to draw a frame or leave the last one on the
// screen.
#include "shell/FrameRedraw.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An idle main menu page: movies alone, unchanged, on a platform that paces
// undrawn frames.
FrameRedraw::Frame IdlePage()
{
    FrameRedraw::Frame frame;
    frame.stillBelowMovies = true;
    frame.moviesChanged = false;
    frame.canPace = true;
    frame.width = 1280;
    frame.height = 720;
    return frame;
}

TEST(FrameRedraw, TheFirstFrameIsDrawnAndAnIdlePageAfterItIsNot)
{
    FrameRedraw redraw;
    EXPECT_TRUE(redraw.MustDraw(IdlePage())) << "nothing is on the screen yet";
    EXPECT_FALSE(redraw.MustDraw(IdlePage()));
    EXPECT_FALSE(redraw.MustDraw(IdlePage()));
    redraw.Forget();
    EXPECT_TRUE(redraw.MustDraw(IdlePage()));
}

TEST(FrameRedraw, EachChangeDrawsTheFrameAndTheNextIdleOneIsLeft)
{
    struct Case
    {
        const char* what;
        std::function<void(FrameRedraw::Frame&)> change;
    };
    const Case cases[] = {
        {"a movie changed (a text, a moved clip, a button's state, a playing animation)",
         [](FrameRedraw::Frame& f) { f.moviesChanged = true; }},
        {"a pointer moved or a key went down", [](FrameRedraw::Frame& f) { f.platformAsked = true; }},
        {"a level loaded: its scene is drawn", [](FrameRedraw::Frame& f) { f.stillBelowMovies = false; }},
        {"the debug overlay shows", [](FrameRedraw::Frame& f) { f.overlayShown = true; }},
        {"a cleared screen asked for", [](FrameRedraw::Frame& f) { f.clearAsked = true; }},
        {"the screen resized", [](FrameRedraw::Frame& f) { f.width = 960; }},
        {"the menus hidden over the frame", [](FrameRedraw::Frame& f) { f.menusShown = false; }},
        {"no pace for an undrawn frame", [](FrameRedraw::Frame& f) { f.canPace = false; }},
    };
    for (const Case& c : cases) {
        FrameRedraw redraw;
        ASSERT_TRUE(redraw.MustDraw(IdlePage()));
        ASSERT_FALSE(redraw.MustDraw(IdlePage()));
        FrameRedraw::Frame changed = IdlePage();
        c.change(changed);
        EXPECT_TRUE(redraw.MustDraw(changed)) << c.what;
        // What stays as it is (a new size, the menus hidden) is on the
        // screen now: the same frame again is idle.
        FrameRedraw::Frame again = IdlePage();
        again.width = changed.width;
        again.menusShown = changed.menusShown;
        EXPECT_FALSE(redraw.MustDraw(again)) << c.what << ", then nothing more";
    }
}

// A run without a display that draws one frame in a few: the frames it does
// not show stay undrawn whatever changed, and what input asked for meanwhile
// is drawn in the next shown frame, even of an idle page.
TEST(FrameRedraw, AFrameThePlatformDoesNotShowIsLeftUndrawn)
{
    FrameRedraw redraw;
    FrameRedraw::Frame level = IdlePage();
    level.stillBelowMovies = false;
    level.moviesChanged = true;
    ASSERT_TRUE(redraw.MustDraw(level));
    FrameRedraw::Frame unshown = level;
    unshown.platformShows = false;
    unshown.clearAsked = true;
    unshown.overlayShown = true;
    unshown.width = 960;
    EXPECT_FALSE(redraw.MustDraw(unshown)) << "a level's frame, not shown";
    EXPECT_TRUE(redraw.MustDraw(level)) << "the level's next shown frame";

    FrameRedraw page;
    ASSERT_TRUE(page.MustDraw(IdlePage()));
    ASSERT_FALSE(page.MustDraw(IdlePage()));
    FrameRedraw::Frame pressed = IdlePage();
    pressed.platformShows = false;
    pressed.platformAsked = true;
    EXPECT_FALSE(page.MustDraw(pressed)) << "a key went down in a frame not shown";
    FrameRedraw::Frame quiet = IdlePage();
    quiet.platformShows = false;
    EXPECT_FALSE(page.MustDraw(quiet));
    EXPECT_TRUE(page.MustDraw(IdlePage())) << "the key's picture, in the next frame shown";
    EXPECT_FALSE(page.MustDraw(IdlePage())) << "then idle again";
}

} // namespace
