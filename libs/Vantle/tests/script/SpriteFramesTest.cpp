// The version-2 movie-clip methods that move frames, report load progress,
// set the frame rate, convert coordinates, test hits, drag and load, called
// as scripts call them.

#include "support/ClipFixture.h"
#include "support/DisplayFixtures.h"

#include "vantle/geometry/Matrix.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/ASSprite.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace sprite_frames_test {

using vantle::ASObject;
using vantle::ASSprite;
using vantle::ASValue;
using vantle::Character;
using vantle::NativeFunction;
using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::boolValue;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;
using Strings = std::vector<std::string>;

// Stands for a number argument that has no value; frame moves and setFPS must ignore it, and
// hitTest must still answer.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Maps a point p to scale * p + (tx, ty), with the other entries left as the default constructor
// sets them. For example, matrix(2, 10, 10) takes (5, 0) to (20, 10).
vantle::Matrix matrix(float scale, float tx, float ty)
{
    vantle::Matrix m;
    m.m[0][0] = scale;
    m.m[1][1] = scale;
    m.m[0][2] = tx;
    m.m[1][2] = ty;
    return m;
}

// Tests work on the fixture's top clip or on clips placed under it. The helpers give clips a known
// extent, put the top clip in a known frame and play state, and read script objects back as plain
// C++ values.
class VantleSpriteFrames : public vantle_test::ClipFixture
{
protected:
    // A child of clip showing a box of those bounds (its own coordinates).
    Character* box(SpriteInstance* clip, float xMin, float yMin, float xMax, float yMax)
    {
        // Builds a definition that has nothing but bounds, makes a character from it and adds that
        // at the clip's next free depth, so several boxes in one clip would not displace each
        // other.
        SmartPtr<vantle_test::TestDefinition> definition(new vantle_test::TestDefinition(session.player));
        definition->setBounds(xMin, yMin, xMax, yMax);
        // Keeps the definition referenced for as long as the fixture lives, not just until box
        // returns.
        definitions.push_back(definition);
        SmartPtr<Character> shape(session.player->createGenericCharacter(definition.get(), clip, 0));
        clip->getDisplayList().addDisplayObject(shape.get(), clip->getNextHighestDepth(), true, nullptr, nullptr,
            nullptr, 0.0f, 0);
        // The local SmartPtr lets go on return, so the pointer is good only while the clip keeps
        // the shape.
        return shape.get();
    }
    // "frame/state" of the top clip, state 0 playing and 1 stopped.
    std::string where() const
    {
        // Frames count from 0 here, while scripts count them from 1: a script's frame 3 reads as
        // "2".
        return std::to_string(top->getCurrentFrame()) + "/" + std::to_string(top->getPlayState());
    }
    // Reads the same "frame/state" form by position, so both parts must be a single digit. The
    // play state is set last, so it overrides anything the goto does to it.
    void placeAt(const std::string& state)
    {
        top->gotoFrame(state[0] - '0');
        top->setPlayState(state[2] - '0');
    }
    // Reads a member as a number, converting it if it holds text.
    double number(ASObject* object, const char* name)
    {
        ASValue value;
        object->getMember(-1, String(name), &value);
        return value.toNumber();
    }
    // Sorted, so that comparisons do not depend on the order in which the object enumerates its
    // members.
    std::vector<std::string> keys(ASObject* object)
    {
        vantle::array<ASValue> found;
        object->enumerateKeys(found);
        std::vector<std::string> out;
        for (const ASValue& key : found)
            out.push_back(key.toCStr());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<SmartPtr<vantle_test::TestDefinition>> definitions;
};

TEST_F(VantleSpriteFrames, FrameMovesSetThePlayStateOnlyWhenTheGotoWent)
{
    // The from and expected columns are in the form of where(). Labels match in any case, "INTRO"
    // finding "intro", and fractions are cut, so 2.9 means frame 2 and reads as "1". nextFrame on
    // the last frame and prevFrame on the first stay where they are but still stop the clip.
    const struct
    {
        NativeFunction native;
        std::vector<ASValue> args;
        const char* from;
        const char* expected;
    } cases[] = {
        // A frame number counted from 1, as text or number.
        {ASSprite::gotoAndStop, {stringValue(String("3"))}, "0/0", "2/1"},
        {ASSprite::gotoAndStop, {numberValue(3)}, "0/0", "2/1"},
        {ASSprite::gotoAndStop, {stringValue(String("intro"))}, "0/0", "1/1"},
        {ASSprite::gotoAndPlay, {stringValue(String("INTRO"))}, "2/1", "1/0"},
        {ASSprite::gotoAndPlay, {numberValue(2.9)}, "0/1", "1/0"},
        {ASSprite::gotoAndPlay, {stringValue(String("2.9"))}, "0/1", "1/0"},
        // An unknown label leaves the play state as it was.
        {ASSprite::gotoAndStop, {stringValue(String("nowhere"))}, "2/0", "2/0"},
        {ASSprite::gotoAndPlay, {stringValue(String("nowhere"))}, "1/1", "1/1"},
        // Past the last frame: the goto stops the clip and fails.
        {ASSprite::gotoAndPlay, {numberValue(4)}, "1/0", "1/1"},
        // NaN and values that are neither text nor number do nothing.
        {ASSprite::gotoAndPlay, {numberValue(kNaN)}, "0/1", "0/1"},
        {ASSprite::gotoAndStop, {boolValue(true)}, "2/0", "2/0"},
        {ASSprite::gotoAndStop, {ASValue()}, "2/0", "2/0"},
        {ASSprite::nextFrame, {}, "0/0", "1/1"},
        {ASSprite::nextFrame, {}, "2/0", "2/1"},
        {ASSprite::prevFrame, {}, "2/0", "1/1"},
        {ASSprite::prevFrame, {}, "0/0", "0/1"},
        {ASSprite::play, {}, "1/1", "1/0"},
        {ASSprite::stop, {numberValue(1)}, "1/0", "1/1"},
    };
    for (const auto& c : cases) {
        placeAt(c.from);
        // Confirms the starting point, so that a row expecting no change cannot pass by accident.
        ASSERT_EQ(where(), c.from);
        EXPECT_TRUE(call(c.native, top, c.args).isUndefined());
        EXPECT_EQ(where(), c.expected) << c.from << " " << (c.args.empty() ? "" : vantle_test::text(c.args[0]));
    }
    // Unknown labels, frames past the end and unusable values are all ignored without a message.
    // Reading the errors here also empties the list for the check below.
    EXPECT_TRUE(takeErrors().empty());

    call(ASSprite::gotoAndPlay, top);
    call(ASSprite::gotoAndStop, top);
    // Only a call without any argument is reported, one message per call in call order.
    EXPECT_EQ(takeErrors(), (Strings{"error: sprite_goto_and_play needs one arg\n",
                                "error: sprite_goto_and_stop needs one arg\n"}));
}

TEST_F(VantleSpriteFrames, LoadProgressCountsOnlyAWholeMoviesFile)
{
    // The movie is completely loaded, so the bytes loaded equal the total.
    const double loaded = call(ASSprite::getBytesLoaded, top).toNumber();
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(call(ASSprite::getBytesTotal, top).toNumber(), loaded);
    // An attached clip has no file of its own, so it answers 0 for both counts although the movie
    // holding it has a size.
    SpriteInstance* panel = top->attachMovie(String("Panel"), String("p"), 16385);
    ASSERT_TRUE(panel);
    EXPECT_EQ(call(ASSprite::getBytesLoaded, panel).toNumber(), 0);
    EXPECT_EQ(call(ASSprite::getBytesTotal, panel).toNumber(), 0);
}

TEST_F(VantleSpriteFrames, SetFpsTakesOneRateWithinOneTo120ForTheWholeMovie)
{
    // Two levels below the top, so a change seen at the root shows that any clip sets the rate of
    // the whole movie.
    SpriteInstance* nested = clip(clip(top, "outer", 1), "inner", 1);
    const float start = root->getFrameTime();
    // 0.5 and 121 lie just outside the range. NaN compares false with both limits, so a check
    // written only as "too small or too large" would let it through.
    for (double rate : {0.5, 121.0, kNaN}) {
        call(ASSprite::setFPS, nested, {numberValue(rate)});
        EXPECT_EQ(root->getFrameTime(), start) << rate;
    }
    // Two arguments are refused even when both hold a valid rate, and so is an empty list.
    call(ASSprite::setFPS, nested, {numberValue(30), numberValue(30)});
    call(ASSprite::setFPS, nested, {});
    EXPECT_EQ(root->getFrameTime(), start);
    call(ASSprite::setFPS, nested, {numberValue(30)});
    // The root keeps the time of one frame in seconds, in single precision, and the movie
    // definition keeps the rate itself; setFPS must change both.
    EXPECT_EQ(root->getFrameTime(), 1.0f / 30.0f);
    EXPECT_EQ(static_cast<vantle::MovieDefImpl*>(top->getMovieDefinition())->getFrameRate(), 30.0f);
    // The refused rates and argument counts above leave no message.
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(VantleSpriteFrames, GetBoundsAnswersInTheTargetsSpace)
{
    // parent: scale 2 at (10, 10); child at (5, 0) in it, showing the box
    // (0, 0)-(10, 20): on the stage (20, 10)-(40, 50).
    SpriteInstance* parent = clip(top, "parent", 1);
    parent->setMatrix(matrix(2.0f, 10.0f, 10.0f));
    SpriteInstance* child = clip(parent, "child", 1);
    child->setMatrix(matrix(1.0f, 5.0f, 0.0f));
    box(child, 0.0f, 0.0f, 10.0f, 20.0f);
    // An object that is not a display object, so it cannot name a coordinate space.
    SmartPtr<ASObject> plain(new ASObject(session.player));

    const struct
    {
        std::vector<ASValue> args;
        // The box gains (5, 0) on the way to the parent, giving (5, 0)-(15, 20). The parent then
        // doubles that and adds 10, giving (20, 10)-(40, 50) for the top clip.
        float xMin, yMin, xMax, yMax;
    } cases[] = {
        {{}, 0, 0, 10, 20},
        {{objectValue(parent)}, 5, 0, 15, 20},
        {{objectValue(top)}, 20, 10, 40, 50},
        // No display object, or more than one argument: the clip's own space.
        {{stringValue(String("parent"))}, 0, 0, 10, 20},
        {{objectValue(plain.get())}, 0, 0, 10, 20},
        {{numberValue(3)}, 0, 0, 10, 20},
        {{objectValue(parent), objectValue(parent)}, 0, 0, 10, 20},
    };
    for (const auto& c : cases) {
        ASObject* result = call(ASSprite::getBounds, child, c.args).toObject();
        ASSERT_TRUE(result);
        // The answer has exactly these four members and nothing else that can be enumerated.
        EXPECT_EQ(keys(result), (Strings{"xMax", "xMin", "yMax", "yMin"}));
        EXPECT_EQ(number(result, "xMin"), c.xMin);
        EXPECT_EQ(number(result, "yMin"), c.yMin);
        EXPECT_EQ(number(result, "xMax"), c.xMax);
        EXPECT_EQ(number(result, "yMax"), c.yMax);
    }

    // A clip without a box answers its origin.
    ASObject* empty = call(ASSprite::getBounds, clip(parent, "empty", 2), {objectValue(top)}).toObject();
    // The origin (0, 0) goes through the parent's matrix to (10, 10), so the minimum and the
    // maximum coincide there.
    EXPECT_EQ(number(empty, "xMin"), 10);
    EXPECT_EQ(number(empty, "yMax"), 10);

    // A version-3 movie answers a Rectangle.
    session.player->setAS3(true);
    ASObject* rectangle = call(ASSprite::getBounds, child, {objectValue(parent)}).toObject();
    // The class is checked before the cast below, because the same call gave a plain object until
    // the player was switched.
    ASSERT_TRUE(rectangle && rectangle->is(vantle::CLASS_RECTANGLE));
    auto* r = static_cast<vantle::ASRectangle*>(rectangle);
    // The same numbers as for the parent in the table above, now held in fields instead of
    // members.
    EXPECT_EQ(r->m_xMin, 5.0f);
    EXPECT_EQ(r->m_yMin, 0.0f);
    EXPECT_EQ(r->m_xMax, 15.0f);
    EXPECT_EQ(r->m_yMax, 20.0f);
}

TEST_F(VantleSpriteFrames, PointConversionsRewriteXAndYInSinglePrecision)
{
    SpriteInstance* parent = clip(top, "parent", 1);
    parent->setMatrix(matrix(2.0f, 10.0f, 10.0f));
    SpriteInstance* child = clip(parent, "child", 1);
    child->setMatrix(matrix(1.0f, 5.0f, 0.0f));

    // Missing members read as 0 and are created.
    SmartPtr<ASObject> point(new ASObject(session.player));
    call(ASSprite::localToGlobal, child, {objectValue(point.get())});
    // (0, 0) becomes (5, 0) in the parent, then 2 * 5 + 10 = 20 and 2 * 0 + 10 = 10.
    EXPECT_EQ(number(point.get(), "x"), 20);
    EXPECT_EQ(number(point.get(), "y"), 10);
    // The way back undoes the parent first: (22 - 10) / 2 - 5 = 1 and (14 - 10) / 2 = 2. The text
    // "14" is converted like a number.
    point->setMember(String("x"), numberValue(22));
    point->setMember(String("y"), stringValue(String("14")));
    call(ASSprite::globalToLocal, child, {objectValue(point.get())});
    EXPECT_EQ(number(point.get(), "x"), 1);
    EXPECT_EQ(number(point.get(), "y"), 2);

    // Anything but exactly one argument changes nothing.
    call(ASSprite::localToGlobal, child, {});
    call(ASSprite::localToGlobal, child, {objectValue(point.get()), numberValue(1)});
    call(ASSprite::globalToLocal, child, {numberValue(1)});
    // Had the call with two arguments been carried out, x would now be 2 * (1 + 5) + 10 = 22.
    EXPECT_EQ(number(point.get(), "x"), 1);

    // x' = (tx + a x) + b y, rounded at each step: 2^24 + 1 rounds back to
    // 2^24 before b y is added (all at once the sum would be 2^24 + 2).
    SpriteInstance* sheared = clip(top, "sheared", 2);
    // Only the shear and the x offset are set, so x' = 16777216 + x + y while y stays as it is.
    vantle::Matrix m;
    m.m[0][1] = 1.0f;
    m.m[0][2] = 16777216.0f;
    sheared->setMatrix(m);
    SmartPtr<ASObject> unit(new ASObject(session.player));
    unit->setMember(String("x"), numberValue(1));
    unit->setMember(String("y"), numberValue(1));
    call(ASSprite::localToGlobal, sheared, {objectValue(unit.get())});
    // Single precision has no 16777217; the tie rounds to the even 16777216, and adding y meets
    // the same tie again. Reordering the sum or computing it in double would change this result.
    EXPECT_EQ(number(unit.get(), "x"), 16777216.0);
    EXPECT_EQ(number(unit.get(), "y"), 1);
}

TEST_F(VantleSpriteFrames, HitTestComparesBoxesOrTestsAStagePoint)
{
    SpriteInstance* parent = clip(top, "outer", 1);
    parent->setMatrix(matrix(2.0f, 10.0f, 10.0f));
    SpriteInstance* child = clip(parent, "inner", 1);
    child->setMatrix(matrix(1.0f, 5.0f, 0.0f));
    box(child, 0.0f, 0.0f, 10.0f, 20.0f); // stage (20, 10)-(40, 50)
    SpriteInstance* touching = clip(top, "touching", 2);
    // Shares just the corner (40, 50) with the child's box on the stage, which is enough for a
    // hit.
    box(touching, 40.0f, 50.0f, 60.0f, 60.0f);
    SpriteInstance* apart = clip(top, "apart", 3);
    box(apart, 100.0f, 100.0f, 110.0f, 110.0f);
    SpriteInstance* corner = clip(top, "corner", 4);
    // Covers the stage's origin, which tells whether a point was read as (0, 0).
    box(corner, 0.0f, 0.0f, 5.0f, 5.0f);

    const struct
    {
        SpriteInstance* self;
        std::vector<ASValue> args;
        // Box edges belong to the box, so (40, 50) hits the child while (41, 50) misses. The clip
        // "outer" shows nothing itself, but its box takes in its child, so "touching" meets it.
        bool hit;
    } cases[] = {
        {child, {objectValue(touching)}, true},
        {child, {objectValue(apart)}, false},
        // A target path from the environment's target.
        {apart, {stringValue(String("outer/inner"))}, false},
        {touching, {stringValue(String("outer"))}, true},
        {child, {numberValue(40), numberValue(50)}, true},
        {child, {numberValue(41), numberValue(50)}, false},
        // Strings are not converted: "10", "20" tests (0, 0).
        {corner, {stringValue(String("10")), stringValue(String("20"))}, true},
        {corner, {numberValue(10), numberValue(20)}, false},
        {corner, {numberValue(2), numberValue(kNaN)}, true},
        {corner, {numberValue(2), numberValue(2), boolValue(true)}, true},
    };
    for (const auto& c : cases) {
        ASValue result = call(ASSprite::hitTest, c.self, c.args);
        // A miss must be a real false, since undefined would also convert to false.
        EXPECT_TRUE(result.isBool());
        EXPECT_EQ(result.toBool(), c.hit) << c.self->getName().c_str() << " " << vantle_test::text(c.args[0]);
    }
    // Three arguments select the shape test, which a hidden clip fails;
    // with four the box is tested again.
    corner->setVisible(false);
    // The same arguments hit in the table above while the clip was still visible, so its
    // visibility alone makes the difference.
    EXPECT_FALSE(call(ASSprite::hitTest, corner, {numberValue(2), numberValue(2), boolValue(true)}).toBool());
    EXPECT_TRUE(call(ASSprite::hitTest, corner, {numberValue(2), numberValue(2), boolValue(true), numberValue(0)})
                    .toBool());
    // No message so far also means that "outer/inner" was found, and that its false is a true
    // miss.
    EXPECT_TRUE(takeErrors().empty());

    // Both of these answer false as a miss does; the messages are what tells them apart.
    EXPECT_FALSE(call(ASSprite::hitTest, child).toBool());
    EXPECT_FALSE(call(ASSprite::hitTest, child, {stringValue(String("nowhere"))}).toBool());
    EXPECT_EQ(takeErrors(), (Strings{"hitTest() wrong parameters\n", "hitTest: can't find target\n"}));
}

TEST_F(VantleSpriteFrames, StartDragRecordsTheConstraintAndOnlyTheDraggedClipStopsIt)
{
    SpriteInstance* a = clip(top, "a", 1);
    SpriteInstance* b = clip(top, "b", 2);
    // A reference to the root's one drag state, so the checks below see each call's effect without
    // fetching it again.
    vantle::DragState& drag = root->getDragState();

    call(ASSprite::startDrag, a);
    EXPECT_TRUE(drag.character == a);
    EXPECT_FALSE(drag.lockCenter);
    EXPECT_FALSE(drag.hasBounds);

    call(ASSprite::startDrag, a, {boolValue(true)});
    EXPECT_TRUE(drag.lockCenter);
    EXPECT_FALSE(drag.hasBounds);

    // The arguments are the centre lock, then left, top, right and bottom. Only the left edge is
    // given, so the others fall back to -9999 or 9999. Starting on b replaces a and drops the lock
    // that the call before had set.
    call(ASSprite::startDrag, b, {numberValue(0), numberValue(5)});
    EXPECT_TRUE(drag.character == b);
    EXPECT_FALSE(drag.lockCenter);
    EXPECT_TRUE(drag.hasBounds);
    EXPECT_EQ(drag.xMin, 5.0f);
    EXPECT_EQ(drag.yMin, -9999.0f);
    EXPECT_EQ(drag.xMax, 9999.0f);
    EXPECT_EQ(drag.yMax, 9999.0f);

    call(ASSprite::startDrag, b,
        {numberValue(1), numberValue(1), stringValue(String("2")), numberValue(3.5), numberValue(4)});
    // The number 1 counts as true for the lock, and the text "2" is converted for the top edge.
    EXPECT_TRUE(drag.lockCenter);
    EXPECT_EQ(drag.xMin, 1.0f);
    EXPECT_EQ(drag.yMin, 2.0f);
    EXPECT_EQ(drag.xMax, 3.5f);
    EXPECT_EQ(drag.yMax, 4.0f);

    // a was displaced when b started, so its stopDrag must not end the drag of b.
    call(ASSprite::stopDrag, a);
    EXPECT_TRUE(drag.character == b);
    call(ASSprite::stopDrag, b);
    EXPECT_TRUE(drag.character == nullptr);
}

TEST_F(VantleSpriteFrames, LoadMovieLoadsIntoTheThisObjectOnlyFromInsideTheDataFolder)
{
    // The script says "other.swf" and the host holds "data/other.swf", so names are looked up
    // below the data folder.
    session.host.files["data/other.swf"] = movie();
    SpriteInstance* slot = clip(top, "slot", 1);
    call(ASSprite::loadMovie, slot, {stringValue(String("other.swf"))});
    Character* loaded = top->getDisplayList().getCharacterAtDepth(16385);
    // Script depth 1 is stored as 16385. The loaded movie takes the slot's depth and name but is a
    // new character; from here slot may be gone, so it is compared and not dereferenced.
    ASSERT_TRUE(loaded && loaded != slot);
    EXPECT_TRUE(loaded->is(vantle::CLASS_SPRITE_INSTANCE));
    EXPECT_STREQ(loaded->getName().c_str(), "slot");
    EXPECT_EQ(loaded->getFrameCount(), 3);

    // Absolute and climbing names are refused and load nothing.
    SpriteInstance* kept = clip(top, "kept", 2);
    const std::size_t requests = session.host.requested.size();
    // An absolute path, one that climbs at once, and one that enters a folder and then climbs out
    // by one level more. Checking only how the name begins would miss the last.
    for (const char* url : {"/data/other.swf", "../data/other.swf", "a/../../other.swf"}) {
        call(ASSprite::loadMovie, kept, {stringValue(String(url))});
        EXPECT_EQ(takeErrors(), Strings{"error: refused file name '" + std::string(url) + "'\n"});
        EXPECT_EQ(top->getDisplayList().getCharacterAtDepth(16386), kept);
    }
    // The host was not asked at all, so the names are refused before any request is made.
    EXPECT_EQ(session.host.requested.size(), requests);

    // No argument does nothing; a URL that is not a string unloads, and so
    // does unloadMovie, of the this-object only: a receiver that is no clip
    // leaves the environment's target (the top clip) alone.
    SmartPtr<ASObject> plain(new ASObject(session.player));
    call(ASSprite::unloadMovie, plain.get());
    // The loaded movie and kept are both still there.
    EXPECT_EQ(top->getDisplayList().size(), 2);
    call(ASSprite::loadMovie, kept);
    // Without an argument kept stays in place; the number in the next call is what unloads it.
    EXPECT_EQ(kept->getParent(), top);
    call(ASSprite::loadMovie, kept, {numberValue(3)});
    EXPECT_EQ(top->getDisplayList().getCharacterAtDepth(16386), nullptr);
    call(ASSprite::unloadMovie, loaded);
    EXPECT_EQ(top->getDisplayList().size(), 0);
    // Its children are gone, but the top clip itself is still the root movie.
    EXPECT_EQ(root->getRootMovie(), top);
}

} // namespace sprite_frames_test
