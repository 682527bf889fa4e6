// The player's changed-since-drawn flag, by which a host leaves a frame
// undrawn: what sets it (a clip moved, hidden or removed, a text changed, a
// timeline that moves its clips) and what leaves it clear (an idle movie's
// frames, a clip given the state it has).

#include "moviebuilder/MovieBuilder.h"
#include "support/DisplayFixtures.h"
#include "support/MovieSession.h"

#include "vantle/render/RenderFX.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kDot = 1;
constexpr std::uint16_t kWalker = 2;
constexpr std::uint16_t kPanel = 3;
constexpr std::uint16_t kLabel = 4;

// A 400 x 300 movie at 30 frames a second: a stopped clip "still", a
// three-frame clip "walker" whose dot moves in its later frames, a two-frame
// clip "panel" whose frames are alike, and a text "label".
// A clip of the dot placed in its first frame and, in each later frame, moved
// to the x of moves (in pixels; a negative one leaves the frame alike).
void DefineDotClip(vantle_test::BitWriter& out, std::uint16_t id, const std::vector<int>& moves)
{
    vantle_test::BitWriter frames;
    vantle_test::PlaceRecord place;
    place.characterId = kDot;
    place.name = "dot";
    vantle_test::writePlaceObject2(frames, place);
    vantle_test::writeShowFrame(frames);
    for (int x : moves) {
        vantle_test::MatrixRecord moved;
        moved.translateX = x * 20;
        vantle_test::PlaceRecord move;
        move.move = true;
        move.matrix = &moved;
        if (x >= 0)
            vantle_test::writePlaceObject2(frames, move);
        vantle_test::writeShowFrame(frames);
    }
    vantle_test::writeTag(frames, 0, {});
    vantle_test::writeDefineSprite(out, id, std::uint16_t(moves.size() + 1), frames.bytes());
}

vantle_test::Bytes PageMovie()
{
    using vantle_test::BitWriter;
    BitWriter out;
    vantle_test::writeMovieHeader(out, 400 * 20, 300 * 20, 30 << 8, 1);
    {
        BitWriter frames;
        vantle_test::writeShowFrame(frames);
        vantle_test::writeTag(frames, 0, {});
        vantle_test::writeDefineSprite(out, kDot, 1, frames.bytes());
    }
    DefineDotClip(out, kWalker, {40, 80});
    DefineDotClip(out, kPanel, {-1});
    vantle_test::EditTextTag label;
    label.id = kLabel;
    label.hasText = true;
    label.text = "Ready";
    vantle_test::writeTag(out, 37, vantle_test::defineEditTextBody(label));
    const char* names[] = {"still", "walker", "panel", "label"};
    const std::uint16_t ids[] = {kDot, kWalker, kPanel, kLabel};
    for (std::uint16_t i = 0; i < 4; ++i) {
        vantle_test::PlaceRecord place;
        place.depth = std::uint16_t(i + 1);
        place.characterId = ids[i];
        place.name = names[i];
        vantle_test::writePlaceObject2(out, place);
    }
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

struct Page
{
    Page()
    {
        session.host.files["page.swf"] = PageMovie();
        movie = std::make_shared<vantle::RenderFX>();
        movie->load("page.swf", nullptr);
        movie->update(0, 1);
    }
    vantle::CharacterHandle clip(const char* path) { return movie->find(path); }

    vantle_test::MovieSession session;
    std::shared_ptr<vantle::RenderFX> movie;
};

TEST(DisplayChange, ANewMovieIsToBeDrawnAndAnIdleOneStaysDrawn)
{
    Page page;
    ASSERT_TRUE(page.clip("root.walker.dot").isValid());
    EXPECT_TRUE(page.movie->hasDisplayChanged()) << "nothing of it was drawn yet";
    page.clip("root.walker").stop();
    page.movie->forgetDisplayChanges();
    for (int frame = 0; frame < 4; ++frame)
        page.movie->update(34, 0);
    EXPECT_FALSE(page.movie->hasDisplayChanged()) << "four frames of a page whose clips are stopped or alike";
}

TEST(DisplayChange, WhatChangesThePictureSetsTheFlagAndWhatKeepsItDoesNot)
{
    struct Case
    {
        const char* what;
        std::function<void(Page&)> act;
        bool changed;
    };
    const Case cases[] = {
        {"a clip moved", [](Page& p) { p.clip("root.still").setMatrix(vantle_test::translation(5, 0)); }, true},
        {"a clip hidden", [](Page& p) { p.clip("root.still").setVisible(false); }, true},
        {"a shown clip shown", [](Page& p) { p.clip("root.still").setVisible(true); }, false},
        {"a text changed", [](Page& p) { p.clip("root.label").setText(vantle::String("Go")); }, true},
        {"a timeline that moves its clip", [](Page& p) {
             p.clip("root.walker").play();
             p.movie->update(34, 0);
             p.movie->update(34, 0);
         }, true},
        {"a clip taken off the page", [](Page& p) { p.clip("root.still").removeFromParent(); }, true},
    };
    for (const Case& c : cases) {
        Page page;
        page.clip("root.walker").stop();
        page.movie->update(34, 0);
        page.movie->forgetDisplayChanges();
        c.act(page);
        EXPECT_EQ(c.changed, page.movie->hasDisplayChanged()) << c.what;
    }
}

} // namespace
