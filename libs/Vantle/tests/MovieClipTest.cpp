/*
 * Calls the native movie clip functions as a script would and checks the frame, play state, frame
 * scripts and drag state that result. The fixture loads a small movie, makes a clip from it and
 * installs a root; its call() lays the arguments out on an ASEnvironment stack, runs the native
 * and restores the stack. Positions are compared as short "frame/state" strings, with frames
 * counted from 0 although the numbers given to the goto functions count from 1. Frame scripts
 * report through a file-wide list, which has to be cleared before a run is measured.
 */
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/display/ASMovieClip.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using vantle::ASMovieClip;
using vantle::ASObject;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::BitWriter;
using vantle_test::CapturingHost;
using vantle_test::numberValue;
using Lines = std::vector<CapturingHost::Line>;
using Native = void (*)(const vantle::FunctionCall&);

namespace {

// The natives are plain function pointers with no place for a test's own data, so they report
// here. The list outlives each test, and a test has to clear it before it counts.
std::vector<std::string> s_scripts;

void frameScriptA(const vantle::FunctionCall&)
{
    s_scripts.push_back("a");
}

void frameScriptB(const vantle::FunctionCall&)
{
    s_scripts.push_back("b");
}

// A three-frame clip whose second frame is labelled "middle", with a root
// for the drag natives.
struct VantleMovieClip : ::testing::Test
{
    VantleMovieClip()
        : env(session.player.get())
    {
        BitWriter out;
        // The label is written after the first ShowFrame, so it names the second frame, which has
        // index 1.
        vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 3);
        vantle_test::writeShowFrame(out);
        vantle_test::writeFrameLabel(out, "middle");
        vantle_test::writeShowFrame(out);
        vantle_test::writeShowFrame(out);
        vantle_test::writeTag(out, 0, {});
        movie = session.load(vantle_test::movieFile(out.bytes(), false, 9));
        clip = static_cast<SpriteInstance*>(session.player->createSpriteInstance(movie, nullptr, nullptr, -1));
        clip->executeFrameTags(0, false);
        root = new vantle::Root(session.player, nullptr);
        session.player->setRoot(root);
    }

    // Arguments are pushed last to first, which leaves the first one on top, where
    // firstArgBottomIndex points. With an empty list the countdown ends at once and nothing is
    // pushed. The receiver is the fixture's clip unless self is given.
    void call(Native native, std::vector<ASValue> args, ASObject* self = nullptr)
    {
        for (std::size_t i = args.size(); i-- > 0;)
            env.push(args[i]);
        ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.thisPtr = self ? self : clip.get();
        fn.env = &env;
        fn.nargs = std::int32_t(args.size());
        fn.firstArgBottomIndex = env.getTopIndex();
        native(fn);
        // Puts the stack back to its earlier height, so one fixture can make many calls.
        env.drop(fn.nargs);
        // Checked on each call: none of the natives used here may set a result.
        EXPECT_TRUE(result.isUndefined());
    }

    // "frame/state", state 0 playing and 1 stopped.
    std::string where() const
    {
        return std::to_string(clip->getCurrentFrame()) + "/" + std::to_string(clip->getPlayState());
    }

    // Members are destroyed in reverse order, so root, clip and env go before the session whose
    // player they were made with.
    vantle_test::MovieSession session;
    vantle::ASEnvironment env;
    vantle::MovieDefImpl* movie = nullptr;
    SmartPtr<SpriteInstance> clip;
    SmartPtr<vantle::Root> root;
};

ASValue text(const char* value)
{
    ASValue v;
    v.setString(String(value));
    return v;
}

} // namespace

TEST_F(VantleMovieClip, FrameMovesAndPlayState)
{
    ASValue boolean;
    boolean.setBool(true);
    // Each row gives a native, its arguments, and the position before and after. Numbers count
    // from 1, so 3 leads to index 2; the text "2" works as a number because no label has that
    // name. At either end of the clip nextFrame and prevFrame cannot move, yet they still stop it.
    const struct
    {
        Native native;
        std::vector<ASValue> args;
        const char* from;
        const char* expected;
    } cases[] = {
        {ASMovieClip::gotoAndPlay, {numberValue(3)}, "0/1", "2/0"},
        {ASMovieClip::gotoAndPlay, {text("middle")}, "0/1", "1/0"},
        {ASMovieClip::gotoAndPlay, {text("2")}, "0/1", "1/0"},
        // An unknown label or frame leaves the play state alone.
        {ASMovieClip::gotoAndPlay, {text("nowhere")}, "1/1", "1/1"},
        {ASMovieClip::gotoAndPlay, {numberValue(std::numeric_limits<double>::infinity())}, "1/1", "1/1"},
        {ASMovieClip::gotoAndPlay, {numberValue(-std::numeric_limits<double>::infinity())}, "1/1", "1/1"},
        {ASMovieClip::gotoAndPlay, {numberValue(1e300)}, "1/1", "1/1"},
        // gotoAndStop stops whether it moved or not.
        {ASMovieClip::gotoAndStop, {text("middle")}, "0/0", "1/1"},
        {ASMovieClip::gotoAndStop, {text("nowhere")}, "2/0", "2/1"},
        // Other kinds, and NaN, are ignored.
        {ASMovieClip::gotoAndStop, {boolean}, "2/0", "2/0"},
        {ASMovieClip::gotoAndStop, {ASValue()}, "2/0", "2/0"},
        {ASMovieClip::gotoAndPlay, {numberValue(std::nan(""))}, "0/1", "0/1"},
        {ASMovieClip::nextFrame, {}, "0/0", "1/1"},
        {ASMovieClip::nextFrame, {}, "2/0", "2/1"},
        {ASMovieClip::prevFrame, {}, "2/0", "1/1"},
        {ASMovieClip::prevFrame, {}, "0/0", "0/1"},
        {ASMovieClip::play, {}, "1/1", "1/0"},
        {ASMovieClip::stop, {}, "1/0", "1/1"},
    };
    // The digits are picked out by position, so a row can use only single-digit frames and states.
    // The play state is set after gotoFrame, so the row's state stands whatever the move did to
    // it.
    for (const auto& c : cases) {
        int frame = c.from[0] - '0';
        clip->gotoFrame(frame);
        clip->setPlayState(c.from[2] - '0');
        ASSERT_EQ(where(), c.from);
        call(c.native, c.args);
        EXPECT_EQ(where(), c.expected) << c.from << " -> " << c.expected;
    }
    // No row logs anything, not even those with unknown labels or unusable arguments.
    EXPECT_TRUE(session.lines().empty());

    // Without an argument: the message, and the clip keeps playing.
    clip->setPlayState(0);
    // The last row left the clip at 1/1, so it is now at 1/0. Unlike an unknown label, a missing
    // argument keeps gotoAndStop from stopping.
    call(ASMovieClip::gotoAndPlay, {});
    call(ASMovieClip::gotoAndStop, {});
    EXPECT_EQ(session.lines(), (Lines{{1, "error: sprite_goto_and_play needs one arg\n"},
                                   {1, "error: sprite_goto_and_stop needs one arg\n"}}));
    EXPECT_EQ(where(), "1/0");

    // A receiver that is not a sprite: nothing.
    SmartPtr<ASObject> plain(new ASObject(session.player));
    call(ASMovieClip::stop, {}, plain);
    call(ASMovieClip::gotoAndStop, {numberValue(1)}, plain);
    EXPECT_EQ(where(), "1/0");
}

TEST_F(VantleMovieClip, AddFrameScriptTakesPairs)
{
    ASValue a = vantle_test::nativeValue(session.player, frameScriptA);
    ASValue b = vantle_test::nativeValue(session.player, frameScriptB);
    call(ASMovieClip::addFrameScript, {numberValue(1), a, numberValue(2), b});
    // One argument registers nothing.
    call(ASMovieClip::addFrameScript, {numberValue(2)});
    s_scripts.clear();
    // The clip has to be playing for advance() to carry it through its frames.
    clip->setPlayState(0);
    for (int step = 0; step < 3; ++step)
        clip->advance(0.0f);
    // Script b still ran, so the lone 2 did not clear the script of frame 2 either. Clearing takes
    // an unpaired frame after at least one full pair, as in the next call.
    EXPECT_EQ(s_scripts, (std::vector<std::string>{"a", "b"}));

    // An odd last frame clears that frame's script.
    call(ASMovieClip::addFrameScript, {numberValue(1), a, numberValue(2)});
    s_scripts.clear();
    for (int step = 0; step < 3; ++step)
        clip->advance(0.0f);
    EXPECT_EQ(s_scripts, (std::vector<std::string>{"a"}));
}

TEST_F(VantleMovieClip, DragBoundsDefaultsAndStopOnlyForTheDraggedClip)
{
    // Gives only the left bound; the other three fall back to -9999 and 9999.
    call(ASMovieClip::startDrag, {vantle_test::boolValue(true), numberValue(10)});
    // A reference to the root's live state, so the checks after later calls see the changes
    // without fetching it again.
    const vantle::DragState& drag = root->getDragState();
    EXPECT_EQ(drag.character, clip.get());
    EXPECT_TRUE(drag.lockCenter);
    EXPECT_TRUE(drag.hasBounds);
    EXPECT_EQ(drag.xMin, 10);
    EXPECT_EQ(drag.yMin, -9999);
    EXPECT_EQ(drag.xMax, 9999);
    EXPECT_EQ(drag.yMax, 9999);

    call(ASMovieClip::startDrag, {vantle_test::boolValue(false)});
    EXPECT_FALSE(drag.lockCenter);
    // The bounds of the first drag must not carry over into a drag started without them.
    EXPECT_FALSE(drag.hasBounds);

    // Another clip's stopDrag leaves this drag running.
    SmartPtr<SpriteInstance> other(
        static_cast<SpriteInstance*>(session.player->createSpriteInstance(movie, nullptr, nullptr, -1)));
    call(ASMovieClip::stopDrag, {}, other);
    EXPECT_EQ(drag.character, clip.get());
    call(ASMovieClip::stopDrag, {});
    EXPECT_EQ(drag.character, nullptr);
}

TEST_F(VantleMovieClip, ScriptsMakeClipsOfOneEmptyFrame)
{
    for (const char* name : {"Sprite", "MovieClip"}) {
        SmartPtr<ASObject> made(session.player->getAS3Engine().createObject(String("flash.display"), String(name)));
        ASSERT_NE(made, nullptr) << name;
        // Checked before the static_cast below, which would not notice a wrong kind of object.
        ASSERT_TRUE(made->is(vantle::CLASS_SPRITE_INSTANCE)) << name;
        auto* sprite = static_cast<SpriteInstance*>(made.get());
        EXPECT_EQ(sprite->getFrameCount(), 1) << name;
        EXPECT_EQ(sprite->getDisplayList().size(), 0) << name;
        call(ASMovieClip::init, {}, sprite);
        // With a single frame there is nowhere to go, so the index stays 0.
        call(ASMovieClip::nextFrame, {}, sprite);
        EXPECT_EQ(sprite->getCurrentFrame(), 0);
    }
}
