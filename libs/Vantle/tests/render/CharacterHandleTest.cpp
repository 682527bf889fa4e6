/*
 * Loads small movies into a RenderFX from a session's in-memory file table, looks characters up by
 * name or path, and checks what their handles read, change and resolve to as the movie advances,
 * replaces clips or goes away. The fixtures serve the file, and for text fields the font, before
 * the load that needs it. Host callbacks cannot return their findings to a test, so listeners
 * append to s_seen and the native method appends to s_called. Both lists live as long as the
 * program, so a test clears them just before the calls it counts.
 */
#include "render/HostMovies.h"
#include "support/MovieSession.h"
#include "support/NativeCall.h"

#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASEventDispatcher.h"
#include "vantle/text/EditTextCharacter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using vantle::ASValue;
using vantle::Character;
using vantle::CharacterHandle;
using vantle::EventArgument;
using vantle::Matrix;
using vantle::RenderFX;
using vantle::String;
namespace movies = vantle_test::host_movies;

namespace {

// A session with one movie loaded. The movie's bytes differ from test to test, but it is always
// served as "movie.swf".
struct HandleFixture
{
    explicit HandleFixture(const vantle_test::Bytes& file)
    {
        // The host must have the file before load asks for that name.
        session.host.files["movie.swf"] = file;
        fx.load("movie.swf", nullptr);
    }
    // The copy into std::string makes EXPECT_EQ compare characters; two C strings would be
    // compared by address.
    std::string path(const CharacterHandle& handle) const { return handle.getPath().c_str(); }

    // Declared before fx, so it is constructed first and destroyed last. Swapped, the RenderFX
    // would be built with no session in place and would outlive it at the end of the test.
    vantle_test::MovieSession session;
    RenderFX fx;
};

// The movie of text fields, with their font served.
struct FieldFixture
{
    FieldFixture()
    {
        // The font is served before the load, since the movie's text fields rely on it for glyphs
        // and layout.
        movies::serveFieldFont(session.host);
        session.host.files["movie.swf"] = movies::editTextMovie();
        fx.load("movie.swf", nullptr);
    }
    std::string text(const CharacterHandle& handle) const { return handle.getText().c_str(); }
    std::string html(const CharacterHandle& handle) const { return handle.getHtmlText().c_str(); }

    // The order matters as in HandleFixture: the session surrounds the whole life of fx.
    vantle_test::MovieSession session;
    RenderFX fx;
};

// What host listeners saw, in order.
struct Seen
{
    // One entry is a snapshot taken while the listener ran. Its pointers keep nothing alive and
    // serve only for comparison by address.
    std::string type;
    Character* target = nullptr;
    Character* currentTarget = nullptr;
    vantle::ASObject* event = nullptr;
    RenderFX* fx = nullptr;
    void* userData = nullptr;
    // The event's script members joined as "name=value " with a trailing space, in the fixed order
    // score, who, late, for example "score=12 who=me ".
    std::string members;
};
// Grows with each listener call and is not reset between tests.
std::vector<Seen> s_seen;
std::vector<std::string> s_called;

// Reads everything while the event is being delivered, because the state is only lent for the
// call. Target and currentTarget are dereferenced unchecked, so both must be set.
void record(const vantle::ASNativeEventState& state)
{
    Seen seen;
    seen.type = state.type.c_str();
    seen.target = state.target->getCharacter();
    seen.currentTarget = state.currentTarget->getCharacter();
    seen.event = state.event.toObject();
    seen.fx = state.fx;
    seen.userData = state.userData;
    // A name that is missing or undefined adds nothing, so an empty string means that none of the
    // three arrived.
    for (const char* name : {"score", "who", "late"}) {
        ASValue value;
        if (seen.event && seen.event->getMember(String(name), &value) && !value.isUndefined()) {
            String text;
            seen.members += std::string(name) + "=" + value.convertToString(text).c_str() + " ";
        }
    }
    s_seen.push_back(seen);
}

// Tags its entry so that a test can tell which of two listeners heard an event of the same type.
void other(const vantle::ASNativeEventState& state)
{
    // Must come first: it appends the entry that back() then changes.
    record(state);
    s_seen.back().type += " (other)";
}

} // namespace

// The movie takes its clip away and places another under the same name. A handle that holds only
// the character loses it, while one with a path finds the newcomer.
TEST(VantleCharacterHandle, AReplacedClipEmptiesAHandleUnlessItResolvesByPath)
{
    HandleFixture f(movies::replacedClip());
    // Collect at every advance, so that the removed clip dies at once.
    f.fx.setCollectionThreshold(0);
    // With the threshold at 0 and the interval at 1 the old clip does not linger, which is what
    // lets the plain handle be checked as empty below.
    f.fx.setCollectionInterval(1);
    const CharacterHandle plain = f.fx.find("clip");
    CharacterHandle byPath;
    EXPECT_FALSE(byPath.getResolveByPath());
    byPath.setResolveByPath(true);
    byPath.setCharacter(plain.getCharacter());
    // Copying and assigning differ: the copy constructor carries the flag over, while assignment
    // leaves the flag of the handle assigned to, which is off by default.
    CharacterHandle copied(byPath);
    CharacterHandle assigned;
    assigned = byPath;
    EXPECT_TRUE(copied.getResolveByPath());
    EXPECT_FALSE(assigned.getResolveByPath());
    Character* first = plain.getCharacter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(f.path(byPath), "/clip");

    // The first advance starts the movie on frame 0; each one after it plays
    // a frame (34 ms at 30 frames per second).
    for (int i = 0; i < 3; ++i)
        f.fx.update(34, 0);
    // Three updates have put the root on frames 0, 1 and 2. The first clip may be destroyed by
    // now, so its old pointer must not be followed.
    Character* second = f.fx.find("clip").getCharacter();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(f.fx.getRootMovieHandle().getCurrentFrame(), 2);
    EXPECT_FALSE(plain.isValid());
    // A handle whose character has died compares equal to one that never had a character.
    EXPECT_EQ(plain, CharacterHandle());
    EXPECT_EQ(byPath.getCharacter(), second);
    EXPECT_EQ(copied.getCharacter(), second);
    // An assigned handle took the path with the character, so it follows
    // the path too, although its own flag stays off.
    EXPECT_EQ(assigned.getCharacter(), second);
}

TEST(VantleCharacterHandle, AHandleThatOutlivesItsMovieResolvesToNothing)
{
    vantle_test::MovieSession session;
    session.host.files["movie.swf"] = movies::clipTree();
    CharacterHandle kept;
    kept.setResolveByPath(true);
    {
        // Lives only in this block, while the session and the kept handle outlast it. The checks
        // after the block depend on its destructor having run.
        RenderFX fx;
        fx.load("movie.swf", nullptr);
        kept.setCharacter(fx.find("labels").getCharacter());
        ASSERT_TRUE(kept.isValid());
        EXPECT_EQ(kept.getOwner(), &fx);
    }
    // The path is kept, but there is no movie left to look it up in.
    EXPECT_EQ(kept.getOwner(), nullptr);
    EXPECT_FALSE(kept.isValid());
}

// A host may use a failed lookup without testing it first: reads give defaults, and calls have no
// effect.
TEST(VantleCharacterHandle, EmptyHandlesAnswerNeutralValues)
{
    vantle_test::MovieSession session;
    CharacterHandle empty;
    EXPECT_EQ(empty, CharacterHandle());
    // The cast makes this a comparison with a character pointer, as host code would do with a null
    // character.
    EXPECT_EQ(empty, static_cast<Character*>(nullptr));
    // Two empty handles are equivalent, so neither may order before the other; sorted containers
    // depend on that.
    EXPECT_FALSE(empty < CharacterHandle());
    EXPECT_STREQ(empty.getName().c_str(), "");
    EXPECT_STREQ(empty.getText().c_str(), "");
    EXPECT_STREQ(empty.getPath().c_str(), "");
    // Frames count from 0, so -1 is the answer that cannot be mistaken for a frame.
    EXPECT_EQ(empty.getLabelFrame("one"), -1);
    EXPECT_FALSE(empty.gotoAndPlay("one"));
    EXPECT_TRUE(empty.getMember(String("x")).isUndefined());
    EXPECT_TRUE(empty.invokeMethod(String("play"), nullptr, 0).isUndefined());
    EXPECT_EQ(empty.toASValue().toObject(), nullptr);
    EXPECT_EQ(empty.getAlpha(), 1.0f);
    EXPECT_EQ(empty.getMatrix().m[0][0], 1.0f);
    vantle::Rect bounds;
    // Set to 5 beforehand so that the 0 read afterwards proves that the call wrote to the
    // rectangle instead of leaving it as it was.
    bounds.xMax = 5.0f;
    empty.getWorldBounds(&bounds);
    EXPECT_EQ(bounds.xMax, 0.0f);
    EXPECT_FALSE(empty.duplicate("copy", 1).isValid());
    // Setters do nothing.
    empty.setAlpha(0.5f);
    empty.setPosition(1.0f, 2.0f);
    empty.setDepth(3);
    empty.dispatchEvent(String("x"), nullptr, 0);
    empty.removeFromParent();
}

// Walks one two-frame sprite through its frames by label and by number, then makes the same calls
// on a character that has no timeline.
TEST(VantleCharacterHandle, TimelineOperationsOnSpritesOnly)
{
    HandleFixture f(movies::clipTree());
    CharacterHandle labels = f.fx.find("labels");
    EXPECT_EQ(labels.getFrameCount(), 2);
    EXPECT_EQ(labels.getCurrentFrame(), 0);
    // Label frames are zero-based like getCurrentFrame: the second of the two frames is 1.
    EXPECT_EQ(labels.getLabelFrame("two"), 1);
    EXPECT_EQ(labels.getLabelFrame("missing"), -1);
    // An unknown label is reported by the result and leaves the sprite on its frame.
    EXPECT_FALSE(labels.gotoAndPlay("missing"));
    EXPECT_EQ(labels.getCurrentFrame(), 0);
    EXPECT_TRUE(labels.gotoAndPlay("two"));
    EXPECT_EQ(labels.getCurrentFrame(), 1);
    EXPECT_TRUE(labels.isPlaying());
    labels.gotoAndStop("one");
    EXPECT_EQ(labels.getCurrentFrame(), 0);
    EXPECT_FALSE(labels.isPlaying());
    // This call gives no result to test, so the unchanged frame is the only sign that the label
    // was not found.
    labels.gotoAndStop("missing");
    EXPECT_EQ(labels.getCurrentFrame(), 0);
    // The number is a zero-based frame too: 1 moves the sprite from "one" to "two" and starts it
    // again after the stop.
    labels.gotoAndPlay(1);
    EXPECT_EQ(labels.getCurrentFrame(), 1);
    EXPECT_TRUE(labels.isPlaying());
    labels.stop();
    EXPECT_FALSE(labels.isPlaying());
    labels.play();
    EXPECT_TRUE(labels.isPlaying());

    // The square, last in the walk, is no sprite.
    vantle::array<CharacterHandle> all;
    // The count must be above 0 before the last element is taken, or the index below would be -1.
    ASSERT_GT(f.fx.findCharacters(all, f.fx.getRootMovieHandle(), nullptr, 0), 0);
    CharacterHandle square = all[all.size() - 1];
    ASSERT_TRUE(square.isValid());
    EXPECT_FALSE(square.isSprite());
    EXPECT_FALSE(square.gotoAndPlay("one"));
    EXPECT_EQ(square.getFrameCount(), 0);
    EXPECT_EQ(square.getLabelFrame("one"), -1);
    // No display-object container: identity 3D transforms.
    vantle::Matrix4 m3;
    // A value the identity does not have, so that reading 0 back shows that the matrix was
    // overwritten.
    m3.m[12] = 9.0f;
    square.getWorldMatrix3D(&m3);
    EXPECT_EQ(m3.m[12], 0.0f);
    EXPECT_EQ(m3.m[0], 1.0f);
    // Text reads give a shared empty string on anything but an edit text.
    EXPECT_FALSE(labels.isEditText());
    EXPECT_NE(labels.getText().c_str(), nullptr);
    EXPECT_STREQ(labels.getText().c_str(), "");
    EXPECT_STREQ(square.getHtmlText().c_str(), "");
}

TEST(VantleCharacterHandle, PropertiesAndTransforms)
{
    HandleFixture f(movies::clipTree());
    // The path need not start at the root: "a.b" finds the clip whose parent is /box/a without
    // naming box.
    CharacterHandle b = f.fx.find("a.b");
    EXPECT_STREQ(b.getName().c_str(), "b");
    EXPECT_EQ(f.path(b.getParent()), "/box/a");
    EXPECT_FALSE(f.fx.getRootMovieHandle().getParent().isValid());
    vantle::array<CharacterHandle> children;
    EXPECT_EQ(f.fx.find("a").getChildren(children), 2);
    EXPECT_EQ(f.path(children[0]), "/box/a/deep");
    EXPECT_EQ(f.path(children[1]), "/box/a/b");

    // Alpha: NaN and infinities give 0.
    struct AlphaCase
    {
        float set;
        float read;
    } alphas[] = {{0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f}, {1.0f, 1.0f}};
    for (const AlphaCase& k : alphas) {
        b.setAlpha(k.set);
        EXPECT_EQ(b.getAlpha(), k.read) << k.set;
        // The alpha setter leaves the red multiplier at 1, even after a NaN.
        EXPECT_EQ(b.getCxForm().m[0][0], 1.0f);
    }
    // The first colour multiplies and the second adds, both as ARGB. In 0x80FF0000 alpha is 128,
    // red 255 and green 0, which gives the multipliers 128/255, 1 and 0. The added blue 0x10 stays
    // 16 in column 1 and is not divided by 255.
    b.setCxFormARGB(0x80FF0000u, 0x00000010u);
    EXPECT_FLOAT_EQ(b.getCxForm().m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(b.getCxForm().m[1][0], 0.0f);
    EXPECT_FLOAT_EQ(b.getCxForm().m[3][0], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(b.getCxForm().m[2][1], 16.0f);

    // setPosition keeps scales and rotation and drops a skew; a coordinate
    // that is no finite float becomes 0.
    Matrix turned;
    // Different scales on the two axes show that setPosition puts each one back on its own axis.
    turned.setScaleRotation(2.0f, 3.0f, 0.5f);
    b.setMatrix(turned);
    b.setPosition(10.0f, std::numeric_limits<float>::quiet_NaN());
    Matrix m = b.getMatrix();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_NEAR(m.m[row][col], turned.m[row][col], 1e-5f) << row << col;
    EXPECT_EQ(b.getPosition().x, 10.0f);
    EXPECT_EQ(b.getPosition().y, 0.0f);
    EXPECT_NEAR(b.getRotation(), 0.5f, 1e-5f);
    // Setting one coordinate keeps the other, so x is still 10.
    b.setY(4.0f);
    EXPECT_EQ(b.getPosition().x, 10.0f);
    EXPECT_EQ(b.getPosition().y, 4.0f);
    Matrix skewed;
    // The second column is now (0.5, 1), of length sqrt(0.25 + 1) = sqrt(1.25). Rebuilding the
    // matrix from scales and rotation keeps that length as the y scale and loses the slant.
    skewed.m[0][1] = 0.5f;
    b.setMatrix(skewed);
    b.setX(1.0f);
    EXPECT_NEAR(b.getMatrix().m[0][1], 0.0f, 1e-6f);
    EXPECT_NEAR(b.getMatrix().m[1][1], std::sqrt(1.25f), 1e-5f);
    // The setter takes degrees but the getter answers in radians: 90 reads back as about 1.5708.
    b.setRotation(90.0f);
    EXPECT_NEAR(b.getRotation(), 1.5707963f, 1e-5f);
    EXPECT_EQ(b.getPosition().x, 1.0f);

    // Marked as a button, a sprite of any name takes the pointer.
    EXPECT_FALSE(b.getCharacter()->wantsMouseEvents());
    EXPECT_EQ(b.markAsButton(), b.getCharacter());
    EXPECT_TRUE(b.getCharacter()->wantsMouseEvents());

    b.setVisible(false);
    EXPECT_FALSE(b.isVisible());
    CharacterHandle off = f.fx.find("off");
    // Disabling reaches down the tree: off.b is never set itself but reads as disabled, while the
    // b under /box/a is unaffected.
    off.setEnabled(false);
    EXPECT_FALSE(off.isEnabled());
    EXPECT_FALSE(f.fx.find("off.b").isEnabled());
    EXPECT_TRUE(b.isEnabled());
}

TEST(VantleCharacterHandle, DepthsDuplicatesAndRemoval)
{
    HandleFixture f(movies::clipTree());
    CharacterHandle root = f.fx.getRootMovieHandle();
    CharacterHandle labels = f.fx.find("labels");
    CharacterHandle hidden = f.fx.find("hidden");
    CharacterHandle off = f.fx.find("off");
    // The answer is one above the topmost child, here the square.
    EXPECT_EQ(root.getNextHighestDepth(), movies::kSquareDepth + 1);
    // In deep.b the answer is 16384, the same offset that setDepth adds to the depth it is given.
    EXPECT_EQ(f.fx.find("deep.b").getNextHighestDepth(), 16384);

    // A square (no sprite) holds 16391: nothing moves.
    labels.setDepth(movies::kSquareDepth - 16384);
    EXPECT_EQ(labels.getDepth(), 2);
    // Nothing is at 100 + 16384 = 16484, so the sprite simply moves there.
    hidden.setDepth(100);
    EXPECT_EQ(hidden.getDepth(), 16484);
    // A sprite there trades places.
    off.setDepth(100);
    EXPECT_EQ(off.getDepth(), 16484);
    EXPECT_EQ(hidden.getDepth(), 4);
    EXPECT_EQ(root.getNextHighestDepth(), 16485);
    vantle::array<CharacterHandle> children;
    // Children are listed by rising depth, so the trade shows in the order as well: hidden at 4
    // comes before off at 16484.
    root.getChildren(children);
    ASSERT_EQ(children.size(), 5);
    EXPECT_EQ(children[2], hidden);
    EXPECT_EQ(children[4], off);

    // Drops what was logged so far, so that the refusal to clone the root is the only error
    // compared.
    f.session.host.lines.clear();
    EXPECT_FALSE(root.duplicate("copy", 9).isValid());
    EXPECT_EQ(f.session.host.errors(), (std::vector<std::string>{"can't clone _root\n"}));
    // Unlike setDepth, duplicate takes the depth as it is: 9 reads back as 9, without 16384 added.
    CharacterHandle copy = labels.duplicate("copy", 9);
    ASSERT_TRUE(copy.isValid());
    EXPECT_NE(copy, labels);
    EXPECT_EQ(f.path(copy), "/copy");
    EXPECT_EQ(copy.getDepth(), 9);

    copy.removeFromParent();
    // The removal empties the handle it was made through as well as the name lookup.
    EXPECT_FALSE(copy.isValid());
    EXPECT_FALSE(f.fx.find("copy").isValid());
}

TEST(VantleCharacterHandle, ScriptAccessAndFormatting)
{
    HandleFixture f(movies::clipTree());
    CharacterHandle labels = f.fx.find("labels");
    labels.setMember(String("score"), ASValue(5));
    EXPECT_EQ(labels.getMember(String("score")).toNumber(), 5.0);
    labels.setVariable("level", ASValue("three"));
    EXPECT_STREQ(labels.getVariable("level").toString().c_str(), "three");
    EXPECT_TRUE(f.fx.find("deep").getVariable("level").isUndefined());
    // A method gets the arguments in order, this as the character, and its
    // result comes back.
    ASValue poke;
    // The lambda captures nothing and so reports through s_called. It writes down the argument
    // count, the first argument and the name of this, then hands the second argument back as the
    // result.
    poke.setCppFunction([](const vantle::FunctionCall& fn) {
        s_called.push_back(std::to_string(fn.nargs) + " " + fn.arg(0).toString().c_str() + " "
            + (fn.thisPtr ? static_cast<Character*>(fn.thisPtr)->getName().c_str() : "-"));
        *fn.result = fn.arg(1);
    });
    labels.setMember(String("poke"), poke);
    const ASValue arguments[] = {ASValue("first"), ASValue(42)};
    s_called.clear();
    EXPECT_EQ(labels.invokeMethod(String("poke"), arguments, 2).toNumber(), 42.0);
    EXPECT_EQ(s_called, (std::vector<std::string>{"2 first labels"}));
    EXPECT_EQ(labels.toASValue().toObject(), labels.getCharacter());
    // The trip through a script value ends at the same character, while a number holds no
    // character and gives an empty handle.
    EXPECT_EQ(CharacterHandle(labels.toASValue()), labels);
    EXPECT_FALSE(CharacterHandle(ASValue(3)).isValid());

    // The formatted setters' buffer cuts a longer text before a UTF-8
    // sequence that would not fit whole.
    const std::string ascii(9000, 'x');
    // 9000 characters come out as 8191, which leaves one byte of an 8192-byte buffer for the
    // terminator.
    EXPECT_EQ(std::string(CharacterHandle::formatText("%s", ascii.c_str())).size(), 8191u);
    std::string twoByte(8190, 'x');
    // Each of the two characters takes two bytes. After 8190 bytes only one more would fit, so the
    // first is left out whole instead of being split.
    twoByte += "\xC3\xA9\xC3\xA9";
    EXPECT_EQ(std::string(CharacterHandle::formatText("%s", twoByte.c_str())), std::string(8190, 'x'));
    std::string fits(8189, 'x');
    // 8189 + 2 is exactly 8191, so nothing is cut.
    fits += "\xC3\xA9";
    EXPECT_EQ(std::string(CharacterHandle::formatText("%s", fits.c_str())), fits);
    EXPECT_STREQ(CharacterHandle::formatText("%d-%s", 7, "a"), "7-a");
    // The clip is a sprite, not an edit text, so this overlong text has nowhere to go and the call
    // only has to return.
    labels.setTextFormatted("%s", ascii.c_str());
}

// Each write through the handle is followed by a read of the plain text, the markup, the bound
// variable or the layout.
TEST(VantleCharacterHandle, TextOfAnEditTextGoesThroughTheFieldsOwnSetter)
{
    FieldFixture f;
    CharacterHandle field = f.fx.find("field");
    ASSERT_TRUE(field.isEditText());
    EXPECT_EQ(f.text(field), "AB");

    // Plain text is kept as both texts; markup keeps its source, and the
    // text left from it is the plain text.
    field.setText(String("plain 1"));
    EXPECT_EQ(f.text(field), "plain 1");
    EXPECT_EQ(f.html(field), "plain 1");
    field.setHtmlText(String("<b>bold</b>"));
    EXPECT_EQ(f.html(field), "<b>bold</b>");
    field.setHtmlText(String("markup 2"));
    EXPECT_EQ(f.text(field), "markup 2");
    field.setTextFormatted("%d/%d", 3, 7);
    EXPECT_EQ(f.text(field), "3/7");
    EXPECT_EQ(f.html(field), "3/7");
    field.setHtmlTextFormatted("<i>%s</i>", "x");
    EXPECT_EQ(f.html(field), "<i>x</i>");

    // The field's bound variable follows, as after a script assignment.
    field.setText(String("42"));
    EXPECT_STREQ(f.fx.getRootMovieHandle().getVariable("score").toString().c_str(), "42");

    // The laid-out text is rebuilt: a longer text takes more room.
    auto* character = static_cast<vantle::EditTextCharacter*>(field.getCharacter());
    // A copy, not a reference: it has to keep the bounds of "42" when the next setText changes the
    // member.
    const vantle::Rect narrow = character->m_textBounds;
    field.setText(String("a much longer text"));
    const vantle::Rect wide = character->m_textBounds;
    EXPECT_GT(wide.xMax - wide.xMin, narrow.xMax - narrow.xMin);
}

TEST(VantleCharacterHandle, MissingGlyphsAreTheFieldsFlag)
{
    FieldFixture f;
    CharacterHandle field = f.fx.find("field");
    EXPECT_FALSE(field.hasMissingGlyphs());
    // DejaVu Sans has no glyph for U+E000 (private use).
    field.setText(String("\xEE\x80\x80"));
    EXPECT_TRUE(field.hasMissingGlyphs());
    // The flag belongs to the current text, not to the field's history, so it drops again once the
    // text has glyphs.
    field.setText(String("AB"));
    EXPECT_FALSE(field.hasMissingGlyphs());
}

TEST(VantleCharacterHandle, TextOperationsLeaveOtherCharactersAlone)
{
    FieldFixture f;
    // One handle holds a character of the wrong kind and one holds none; both must behave alike.
    struct Case
    {
        const char* what;
        CharacterHandle handle;
    } cases[] = {{"sprite", f.fx.find("clip")}, {"empty", CharacterHandle()}};
    for (Case& k : cases) {
        k.handle.setText(String("x"));
        k.handle.setHtmlText(String("<b>x</b>"));
        k.handle.setTextFormatted("%s", "x");
        k.handle.preloadGlyphs();
        ASSERT_NE(&k.handle.getText(), nullptr) << k.what;
        EXPECT_EQ(f.text(k.handle), "") << k.what;
        EXPECT_EQ(f.html(k.handle), "") << k.what;
        EXPECT_FALSE(k.handle.hasMissingGlyphs()) << k.what;
    }
}

TEST(VantleCharacterHandle, HostListenersAndDispatchedEvents)
{
    HandleFixture f(movies::stageMovie());
    // The first advance places the movie's children.
    f.fx.update(34, 0);
    s_seen.clear();
    CharacterHandle stage = f.fx.getStageHandle();
    CharacterHandle child = f.fx.find("child");
    ASSERT_TRUE(stage.isValid());
    ASSERT_TRUE(child.isValid());
    // Only its address matters: the listener must get the same pointer back.
    int userData = 0;
    stage.addEventListener(String("ASK_FOR_NAME"), record, &userData, false, 0);
    // The same event type on a second character with a different function shows whose listeners
    // run.
    child.addEventListener(String("ASK_FOR_NAME"), other, nullptr, false, 0);

    // A script dispatchEvent on the stage reaches the host listener.
    vantle::Player* player = f.fx.getPlayer();
    vantle::SmartPtr<vantle::ASObject> made(
        player->getAS3Engine().createObject(String("flash.events"), String("Event")));
    // The type is checked before the static_cast below, which checks nothing itself.
    ASSERT_TRUE(made && made->is(vantle::CLASS_EVENT));
    static_cast<vantle::ASEvent*>(made.get())->m_type = String("ASK_FOR_NAME");
    ASValue event;
    event.setObject(made.get());
    vantle::ASEnvironment env(player);
    // Calls the script function directly with the stage as this, so the event takes the route of a
    // script's dispatch and not that of the handle's own dispatchEvent.
    vantle_test::callNative(env, vantle::ASEventDispatcher::dispatchEvent, stage.toASValue(), {event});
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0].type, "ASK_FOR_NAME");
    EXPECT_EQ(s_seen[0].target, stage.getCharacter());
    EXPECT_EQ(s_seen[0].currentTarget, stage.getCharacter());
    EXPECT_EQ(s_seen[0].event, made.get());
    EXPECT_EQ(s_seen[0].fx, &f.fx);
    EXPECT_EQ(s_seen[0].userData, &userData);

    // The host's own events: arguments become members, read up to count or
    // to the first record with an empty name; only the character's own
    // listeners run (the child's does not hear the stage's event).
    const EventArgument arguments[] = {
        {String("score"), ASValue(12)}, {String("who"), ASValue("me")}, {String(""), ASValue()},
        {String("late"), ASValue(1)}};
    // Null arguments are not read whatever the count. A count of -1 sets no limit, so reading
    // stops at the empty name, and a count of 4 stops there too, which is why "late" does not turn
    // up.
    struct Case
    {
        const EventArgument* arguments;
        int count;
        const char* members;
    } cases[] = {
        {nullptr, 3, ""},
        {arguments, 0, ""},
        {arguments, 1, "score=12 "},
        {arguments, -1, "score=12 who=me "},
        {arguments, 4, "score=12 who=me "},
    };
    for (const Case& k : cases) {
        s_seen.clear();
        stage.dispatchEvent(String("ASK_FOR_NAME"), k.arguments, k.count);
        ASSERT_EQ(s_seen.size(), 1u) << k.count;
        EXPECT_EQ(s_seen[0].type, "ASK_FOR_NAME");
        EXPECT_EQ(s_seen[0].members, k.members) << k.count;
        EXPECT_EQ(s_seen[0].target, stage.getCharacter());
    }
    s_seen.clear();
    // The other direction: the stage's listener for the same type stays silent, so there is one
    // entry and it carries the tag.
    child.dispatchEvent(String("ASK_FOR_NAME"), nullptr, 0);
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0].type, "ASK_FOR_NAME (other)");

    s_seen.clear();
    // The removal names the same type and function as the registration. The child's listener is
    // still in place, but it does not hear the stage.
    stage.removeEventListener(String("ASK_FOR_NAME"), record, false);
    stage.dispatchEvent(String("ASK_FOR_NAME"), nullptr, 0);
    stage.dispatchEvent(String("OTHER"), nullptr, 0);
    EXPECT_TRUE(s_seen.empty());

    // A host that closes the movie from inside its listener, as a menu's
    // "quit" answer does: the dispatch ends without touching what is gone.
    stage.addEventListener(String("ON_QUIT"), [](const vantle::ASNativeEventState& state) { state.fx->reset(); },
        nullptr, false, 0);
    // The listener resets the RenderFX while this call is still running, so on return the root is
    // gone and the stage handle has emptied itself.
    stage.dispatchEvent(String("ON_QUIT"), arguments, 2);
    EXPECT_EQ(f.fx.getRoot(), nullptr);
    EXPECT_FALSE(stage.isValid());
}
