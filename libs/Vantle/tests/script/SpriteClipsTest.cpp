// The version-2 movie-clip methods that make, remove and reorder clips,
// called as scripts call them.

#include "support/ClipFixture.h"

#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASSprite.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace sprite_clips_test {

using vantle::ASObject;
using vantle::ASSprite;
using vantle::ASValue;
using vantle::Character;
using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;
using Strings = std::vector<std::string>;

// Passed as a depth: swapDepths refuses it, while getInstanceAtDepth reads it as 0.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two depth scales meet in these tests. Scripts and the clip() helper use script depths, while
// Character::getDepth(), depths() and the C++ createTextField() use stored depths, which are 16384
// higher: a clip made at script depth 2 is listed as 16386.
class VantleSpriteClips : public vantle_test::ClipFixture
{
protected:
    // The result of getMember() is left unchecked on purpose of the callers: a name that is not
    // found comes back as undefined, which the attachMovie test relies on.
    ASValue member(ASObject* object, const char* name)
    {
        ASValue value;
        object->getMember(-1, String(name), &value);
        return value;
    }
    // Asks the native method rather than subtracting 16384 here, so the conversion back to a
    // script depth is tested too.
    double scriptDepthOf(SpriteInstance* clip) { return call(ASSprite::getDepth, clip).toNumber(); }
};

TEST_F(VantleSpriteClips, TheMemberTableHoldsTheMethodsInOrderAndClipsReachThemByAnyCase)
{
    const char* const expected[] = {"play", "stop", "gotoAndStop", "gotoAndPlay", "nextFrame", "prevFrame",
        "getBytesLoaded", "getBytesTotal", "swapDepths", "duplicateMovieClip", "getDepth", "createEmptyMovieClip",
        "removeMovieClip", "hitTest", "getBounds", "localToGlobal", "globalToLocal", "startDrag", "stopDrag",
        "loadMovie", "unloadMovie", "getNextHighestDepth", "getInstanceAtDepth", "createTextField", "attachMovie",
        "beginFill", "endFill", "lineTo", "moveTo", "curveTo", "clear", "lineStyle", "setFPS"};
    // Has to stop the test on a mismatch, because the loop below indexes both arrays with one
    // counter.
    ASSERT_EQ(std::size(ASSprite::kMethods), std::size(expected));
    // Equal to the number of names above; together with the lookup of every name in the loop, this
    // leaves no room for an extra entry.
    ASSERT_EQ(vantle::getBuiltinTable(vantle::BUILTIN_SPRITE)->size(), 33);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(ASSprite::kMethods[i].name, expected[i]) << i;
        ASValue entry;
        ASSERT_TRUE(vantle::getBuiltinMember(vantle::BUILTIN_SPRITE, String(expected[i]), &entry)) << expected[i];
        // Compares the function pointers, so a name paired with another method's function fails
        // even though the lookup succeeds.
        EXPECT_EQ(static_cast<vantle::ASCppFunction*>(entry.toObject())->getFunc(), ASSprite::kMethods[i].native);
    }
    // A clip finds the table last, letter case ignored; a child of the same
    // name hides the method.
    ASValue found = member(top, "GETDEPTH");
    ASSERT_TRUE(found.isFunction());
    EXPECT_EQ(static_cast<vantle::ASCppFunction*>(found.toObject())->getFunc(), ASSprite::getDepth);
    // Script depth 1; the name is chosen to clash with a method in the table.
    SpriteInstance* child = clip(top, "play", 1);
    EXPECT_EQ(member(top, "play").toObject(), child);
}

TEST_F(VantleSpriteClips, ACallActsOnThisClipElseOnTheTargetClipElseDoesNothing)
{
    SpriteInstance* a = clip(top, "a", 3);
    SmartPtr<ASObject> plain(new ASObject(session.player));
    EXPECT_EQ(call(ASSprite::getDepth, a).toNumber(), 3);
    // A receiver that is no clip: the environment's target (the top clip).
    EXPECT_EQ(call(ASSprite::getDepth, plain.get()).toNumber(), scriptDepthOf(top));
    // Neither: nothing happens, nothing is logged.
    env.setTarget(plain.get());
    // From here on neither the receiver nor the environment's target is a clip, so both places a
    // method looks in come up empty.
    EXPECT_TRUE(call(ASSprite::getDepth, plain.get()).isUndefined());
    EXPECT_TRUE(call(ASSprite::createEmptyMovieClip, nullptr, {stringValue(String("x"))}).isUndefined());
    // With a clip, this empty argument list would log "attachMovie needs 3 or 4 args". The check
    // for no errors below therefore shows that the clip is looked for before the arguments are
    // counted.
    EXPECT_TRUE(call(ASSprite::attachMovie, nullptr, {}).isUndefined());
    EXPECT_TRUE(call(ASSprite::swapDepths, nullptr, {numberValue(1)}).isUndefined());
    // The methods that answer null or false first still do.
    ASValue field = call(ASSprite::createTextField, nullptr);
    // A null object and undefined are different answers: isObject() holds for the first, with a
    // null pointer inside.
    EXPECT_TRUE(field.isObject() && field.toObject() == nullptr);
    ASValue found = call(ASSprite::getInstanceAtDepth, nullptr, {numberValue(3)});
    EXPECT_TRUE(found.isObject() && found.toObject() == nullptr);
    EXPECT_TRUE(call(ASSprite::hitTest, nullptr).isBool());
    EXPECT_TRUE(takeErrors().empty());
    // Only swapDepths with an object still reports the missing clip.
    call(ASSprite::swapDepths, nullptr, {objectValue(a)});
    EXPECT_EQ(takeErrors(), Strings{"It is impossible to swap NULL character\n"});
}

TEST_F(VantleSpriteClips, CreateEmptyMovieClipTakesExactlyTwoArgumentsAndReplacesAtItsDepth)
{
    for (int count : {0, 1, 3}) {
        std::vector<ASValue> args(count, numberValue(1));
        EXPECT_TRUE(call(ASSprite::createEmptyMovieClip, top, args).isUndefined()) << count;
        EXPECT_EQ(takeErrors(), Strings{"createEmptyMovieClip needs 2 args\n"}) << count;
    }
    // None of the refused calls left a clip behind.
    EXPECT_EQ(top->getDisplayList().size(), 0);

    ASValue first = call(ASSprite::createEmptyMovieClip, top, {stringValue(String("first")), numberValue(0)});
    SpriteInstance* made = vantle::castToSprite(first.toObject());
    ASSERT_TRUE(made);
    // Script depth 0 is stored as 0 + 16384.
    EXPECT_EQ(made->getDepth(), 16384);
    EXPECT_EQ(scriptDepthOf(made), 0);
    EXPECT_STREQ(made->getName().c_str(), "first");
    EXPECT_EQ(made->getParent(), top);
    // Clips made empty have id 0, where an attached export has -1.
    EXPECT_EQ(made->getId(), 0);

    // A name that is not a string is the empty name; the second clip takes
    // the first one's place.
    ASValue second = call(ASSprite::createEmptyMovieClip, top, {numberValue(7), numberValue(0.9)});
    ASSERT_EQ(top->getDisplayList().size(), 1);
    EXPECT_EQ(top->getDisplayList().getCharacter(0), second.toObject());
    EXPECT_STREQ(vantle::castToSprite(second.toObject())->getName().c_str(), "");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(VantleSpriteClips, ScriptDepthsOutsideSixteenBitsWrapWithoutDisorderingTheList)
{
    // Stored as 16389; it gives the wrapped depths something to be sorted against.
    clip(top, "low", 5);
    // 60000 + 16384 = 76384 is stored in 16 bits as 10848 (script -5536);
    // the saturated integer of 1e12 wraps likewise, without an overflow.
    ASValue wrapped = call(ASSprite::createEmptyMovieClip, top, {stringValue(String("w")), numberValue(60000)});
    EXPECT_EQ(vantle::castToSprite(wrapped.toObject())->getDepth(), 10848);
    EXPECT_EQ(scriptDepthOf(vantle::castToSprite(wrapped.toObject())), -5536);
    call(ASSprite::createEmptyMovieClip, top, {stringValue(String("huge")), numberValue(1e12)});
    // Added as unsigned because the signed sum would overflow. 2147483647 + 16384 is 0x80003FFF,
    // and its low 16 bits are 0x3FFF, or 16383.
    const int hugeDepth = int(std::uint16_t(std::uint32_t(INT32_MAX) + 16384u));
    // In order this is 10848, 16383, 16389: the clips created last with the largest script depths
    // end up below "low", since the list is ordered by the stored value.
    std::vector<int> expected = {10848, 16389, hugeDepth};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(depths(top), expected);
    // A lookup past 16 bits finds nothing.
    EXPECT_EQ(call(ASSprite::getInstanceAtDepth, top, {numberValue(60000)}).toObject(), nullptr);
}

TEST_F(VantleSpriteClips, CreateTextFieldNeedsSixArgumentsAndMovesItsFieldToXY)
{
    std::vector<ASValue> five = {
        stringValue(String("t")), numberValue(1), numberValue(10), numberValue(20), numberValue(100)};
    // A wrong argument count answers a null object here, where createEmptyMovieClip and
    // attachMovie answer undefined.
    ASValue refused = call(ASSprite::createTextField, top, five);
    EXPECT_TRUE(refused.isObject());
    EXPECT_EQ(refused.toObject(), nullptr);
    EXPECT_EQ(takeErrors(), Strings{"createTextField: the number of arguments must be 6\n"});

    std::vector<ASValue> six = five;
    six.push_back(numberValue(30));
    // The arguments are name, depth, x, y, width and height; the fraction in x shows how it is
    // rounded.
    six[2] = numberValue(10.8);
    ASValue made = call(ASSprite::createTextField, top, six);
    ASObject* field = made.toObject();
    // The class is confirmed before the cast to Character below.
    ASSERT_TRUE(field && field->is(vantle::CLASS_EDIT_TEXT_CHARACTER));
    Character* character = static_cast<Character*>(field);
    EXPECT_EQ(character->getDepth(), 16385);
    EXPECT_STREQ(character->getName().c_str(), "t");
    const vantle::Matrix& m = character->getMatrix();
    // The size of 100 by 30 does not turn into a scale; the matrix carries just the position, with
    // x cut from 10.8 to 10.
    EXPECT_EQ(m.m[0][0], 1.0f);
    EXPECT_EQ(m.m[0][2], 10.0f);
    EXPECT_EQ(m.m[1][2], 20.0f);
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(VantleSpriteClips, AttachMovieMakesAnExportedSpriteWithTheAttachingClipsTransforms)
{
    for (int count : {0, 2}) {
        std::vector<ASValue> args(count, stringValue(String("Panel")));
        EXPECT_TRUE(call(ASSprite::attachMovie, top, args).isUndefined());
        EXPECT_EQ(takeErrors(), Strings{"attachMovie needs 3 or 4 args\n"});
    }
    SmartPtr<ASObject> init(new ASObject(session.player));
    init->setMember(String("speed"), numberValue(4));
    // No exported sprite of that name: null, nothing made, also with an init
    // object.
    ASValue none = call(ASSprite::attachMovie, top,
        {stringValue(String("Missing")), stringValue(String("m")), numberValue(1), objectValue(init.get())});
    EXPECT_TRUE(none.isObject() && none.toObject() == nullptr);
    EXPECT_EQ(top->getDisplayList().size(), 0);

    // Given a scale, a shift and a colour factor that differ from the defaults, so that values
    // copied to the attached clip can be told from untouched ones.
    SpriteInstance* holder = clip(top, "holder", 1);
    vantle::Matrix scaled;
    scaled.m[0][0] = 2.0f;
    scaled.m[0][2] = 30.0f;
    holder->setMatrix(scaled);
    vantle::CxForm tint;
    tint.m[0][0] = 0.5f;
    holder->setCxForm(tint);

    // Export names ignore letter case; more than four arguments are taken.
    ASValue attached = call(ASSprite::attachMovie, holder,
        {stringValue(String("panel")), stringValue(String("p")), numberValue(2), objectValue(init.get()),
            numberValue(9)});
    SpriteInstance* panel = vantle::castToSprite(attached.toObject());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getParent(), holder);
    EXPECT_EQ(panel->getId(), -1);
    EXPECT_EQ(panel->getDepth(), 16386);
    EXPECT_EQ(panel->getMatrix().m[0][0], 2.0f);
    EXPECT_EQ(panel->getMatrix().m[0][2], 30.0f);
    EXPECT_EQ(panel->getCxForm().m[0][0], 0.5f);
    EXPECT_EQ(panel->getFrameCount(), 2);
    // The new clip has already been advanced once by the time attachMovie returns.
    EXPECT_TRUE(panel->hasAdvancedOnce());
    EXPECT_EQ(member(panel, "speed").toNumber(), 4);

    // With three arguments nothing is copied.
    ASValue bare = call(ASSprite::attachMovie, holder,
        {stringValue(String("Panel")), stringValue(String("q")), numberValue(3)});
    EXPECT_TRUE(member(bare.toObject(), "speed").isUndefined());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(VantleSpriteClips, DuplicateMovieClipCopiesBesideTheClipAndTakesTheInitObjectOnlyAsThirdOfThree)
{
    SpriteInstance* original = clip(top, "original", 1);
    // "speed" is also in the init object and "name2" is not, which tells overridden members from
    // merely copied ones.
    original->setMember(String("speed"), numberValue(1));
    original->setMember(String("name2"), stringValue(String("kept")));
    vantle::Matrix moved;
    moved.m[0][2] = 12.0f;
    original->setMatrix(moved);
    SmartPtr<ASObject> init(new ASObject(session.player));
    init->setMember(String("speed"), numberValue(5));

    EXPECT_TRUE(call(ASSprite::duplicateMovieClip, original, {stringValue(String("c"))}).isUndefined());
    EXPECT_EQ(takeErrors(), Strings{"duplicateMovieClip needs 2 or 3 args\n"});

    ASValue three = call(ASSprite::duplicateMovieClip, original,
        {stringValue(String("three")), numberValue(4), objectValue(init.get())});
    SpriteInstance* copy = vantle::castToSprite(three.toObject());
    ASSERT_TRUE(copy);
    // The copy goes under the original's parent, not into the original itself.
    EXPECT_EQ(copy->getParent(), top);
    EXPECT_EQ(copy->getDepth(), 16388);
    EXPECT_EQ(copy->getMatrix().m[0][2], 12.0f);
    // The init object's 5 wins over the original's 1, while "name2" still comes from the original:
    // the original's members are copied and the init object's values prevail.
    EXPECT_EQ(member(copy, "speed").toNumber(), 5);
    EXPECT_STREQ(member(copy, "name2").toCStr(), "kept");

    // Four arguments are accepted without a message, but the init object is then ignored, so speed
    // stays at the original's 1.
    ASValue four = call(ASSprite::duplicateMovieClip, original,
        {stringValue(String("four")), numberValue(5), objectValue(init.get()), numberValue(0)});
    EXPECT_EQ(member(four.toObject(), "speed").toNumber(), 1);

    // The top clip has no parent clip to copy into.
    ASValue rootCopy = call(ASSprite::duplicateMovieClip, top, {stringValue(String("r")), numberValue(1)});
    EXPECT_TRUE(rootCopy.isObject() && rootCopy.toObject() == nullptr);
    EXPECT_EQ(takeErrors(), Strings{"can't clone _root\n"});
}

TEST_F(VantleSpriteClips, RemoveMovieClipTakesTheClipOutOfItsParent)
{
    // The SmartPtr keeps the clip alive once its parent lets go of it, so its cleared parent can
    // still be read.
    SmartPtr<SpriteInstance> gone(clip(top, "gone", 1));
    clip(top, "stays", 2);
    // The argument plays no part: the clip removed is the receiver, not one at depth 1.
    EXPECT_TRUE(call(ASSprite::removeMovieClip, gone.get(), {numberValue(1)}).isUndefined());
    EXPECT_EQ(depths(top), std::vector<int>{16386});
    EXPECT_EQ(gone->getParent(), nullptr);
    // The top clip has no parent: nothing happens.
    call(ASSprite::removeMovieClip, top);
    EXPECT_EQ(depths(top), std::vector<int>{16386});
}

TEST_F(VantleSpriteClips, NextHighestDepthAndInstanceAtDepth)
{
    SpriteInstance* holder = clip(top, "holder", 1);
    EXPECT_EQ(call(ASSprite::getNextHighestDepth, holder).toNumber(), 0);
    clip(holder, "below", -3);
    // One above -3 would be -2, but the answer does not go below 0.
    EXPECT_EQ(call(ASSprite::getNextHighestDepth, holder).toNumber(), 0);
    SpriteInstance* five = clip(holder, "five", 5);
    // One above the highest depth in use, 5 + 1, although 0 to 4 are free.
    EXPECT_EQ(call(ASSprite::getNextHighestDepth, holder).toNumber(), 6);

    ASValue missing = call(ASSprite::getInstanceAtDepth, holder);
    EXPECT_TRUE(missing.isObject() && missing.toObject() == nullptr);
    // The fraction is dropped, 5.9 to 5, and numeric text is converted as well; swapDepths, by
    // contrast, refuses a string.
    EXPECT_EQ(call(ASSprite::getInstanceAtDepth, holder, {numberValue(5.9)}).toObject(), five);
    EXPECT_EQ(call(ASSprite::getInstanceAtDepth, holder, {stringValue(String("5"))}).toObject(), five);
    EXPECT_EQ(call(ASSprite::getInstanceAtDepth, holder, {numberValue(4)}).toObject(), nullptr);
    // Any kind of character is answered; NaN is depth 0.
    Character* field = holder->createTextField(String("t"), 16384 + 2, 0, 0, 10, 10);
    EXPECT_EQ(call(ASSprite::getInstanceAtDepth, holder, {numberValue(2.9)}).toObject(), field);
    SpriteInstance* zero = clip(holder, "zero", 0);
    EXPECT_EQ(call(ASSprite::getInstanceAtDepth, holder, {numberValue(kNaN)}).toObject(), zero);
}

TEST_F(VantleSpriteClips, SwapDepthsReportsEachRefusalAndLeavesTheListAsItWas)
{
    SpriteInstance* a = clip(top, "a", 1);
    // Fills depth 2 with a character that is no clip. Swapping with that depth is refused as a
    // NULL character rather than treated as a move to a free depth.
    top->createTextField(String("shape"), 16384 + 2, 0, 0, 10, 10);
    SpriteInstance* other = clip(top, "other", 3);
    SpriteInstance* nephew = clip(other, "nephew", 1);
    SmartPtr<ASObject> plain(new ASObject(session.player));
    // Just the three children of the top clip: 16385, 16386 and 16387. "nephew" is in the list of
    // "other".
    const std::vector<int> before = depths(top);

    // Each row names the receiver, its arguments and the one message expected. The string "3" is
    // refused even though a clip holds depth 3, and the top clip gets a different message for a
    // number than for an object.
    const struct
    {
        ASObject* self;
        std::vector<ASValue> args;
        const char* error;
    } cases[] = {
        {a, {}, "swapDepths needs one arg\n"},
        {a, {numberValue(3), numberValue(4)}, "swapDepths needs one arg\n"},
        {a, {stringValue(String("3"))}, "swapDepths has received invalid arg\n"},
        {a, {numberValue(kNaN)}, "swapDepths has received invalid arg\n"},
        {a, {ASValue()}, "swapDepths has received invalid arg\n"},
        {a, {numberValue(2)}, "It is impossible to swap NULL character\n"},
        {a, {objectValue(plain.get())}, "It is impossible to swap NULL character\n"},
        {a, {objectValue(nephew)}, "MovieClips should have the same parent\n"},
        {top, {numberValue(9)}, "can't do _root.swapDepths\n"},
        {top, {objectValue(a)}, "MovieClips should have the same parent\n"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(call(ASSprite::swapDepths, c.self, c.args).isUndefined());
        EXPECT_EQ(takeErrors(), Strings{c.error}) << c.error;
        EXPECT_EQ(depths(top), before) << c.error;
    }
    // Its own depth, or itself: nothing, silently.
    call(ASSprite::swapDepths, a, {numberValue(1.5)});
    call(ASSprite::swapDepths, a, {objectValue(a)});
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_EQ(depths(top), before);
}

TEST_F(VantleSpriteClips, SwapDepthsMovesToAFreeDepthOrExchangesWithASibling)
{
    SpriteInstance* a = clip(top, "a", 1);
    SpriteInstance* b = clip(top, "b", 4);
    SpriteInstance* c = clip(top, "c", 8);
    // Joins the one-letter names from the lowest depth up, so "bac" means b is at the bottom and c
    // on top.
    auto order = [this] {
        std::string names;
        for (std::int32_t i = 0; i < top->getDisplayList().size(); ++i)
            names += top->getDisplayList().getCharacter(i)->getName().c_str();
        return names;
    };
    // A free depth: the clip moves there and the list stays ordered.
    call(ASSprite::swapDepths, a, {numberValue(6)});
    EXPECT_EQ(scriptDepthOf(a), 6);
    EXPECT_EQ(order(), "bac");
    // A sibling clip, by object or by the depth it holds.
    call(ASSprite::swapDepths, a, {objectValue(c)});
    EXPECT_EQ(scriptDepthOf(a), 8);
    EXPECT_EQ(scriptDepthOf(c), 6);
    EXPECT_EQ(order(), "bca");
    // Depth 8 is now held by a, so this is an exchange and not a move: b goes from 4 to 8 and a
    // takes b's 4.
    call(ASSprite::swapDepths, b, {numberValue(8)});
    EXPECT_EQ(scriptDepthOf(b), 8);
    EXPECT_EQ(scriptDepthOf(a), 4);
    EXPECT_EQ(order(), "acb");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(VantleSpriteClips, TheConstructorMakesAnUnplacedClipUnderTheTopClip)
{
    // Called without a this object, as the constructor makes the clip itself and returns it.
    ASValue made = call(ASSprite::ctor, nullptr);
    SpriteInstance* clip = vantle::castToSprite(made.toObject());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->getParent(), top);
    EXPECT_EQ(clip->getMovieRoot(), top);
    EXPECT_EQ(clip->getId(), 0);
    EXPECT_EQ(clip->getFrameCount(), 1);
    // An index of -1 means the clip is not in the list: it knows the top clip as its parent, but
    // the top clip does not list it as a child.
    EXPECT_EQ(top->getDisplayList().getIndexOf(clip), -1);
}

} // namespace sprite_clips_test
