/*
 * Tests how script natives reach the host's hooks on a FlashFX and how the answers come back to
 * the script. TestFlash answers some of the hooks and recordCall stands in for methods of the
 * movie; both append to s_flashLog, so one list shows who was called, with what and in which
 * order. One test builds an AS3 script in memory to see which classes get natives, while most of
 * the others load the clip tree through FlashFixture and call the natives directly. The log is
 * shared by the whole file, so it has to be emptied before a part that compares it.
 */
#include "render/HostMovies.h"
#include "support/AbcFixtures.h"
#include "support/MovieSession.h"
#include "support/NativeCall.h"
#include "support/ScriptFixtures.h"

#include "vantle/player/Player.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/FlashFX.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/as3FunctionCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::ASValue;
using vantle::CharacterHandle;
using vantle::FlashFX;
using vantle::RenderFX;
using vantle::String;
using namespace vantle_test;
namespace movies = vantle_test::host_movies;

namespace {

std::vector<std::string> s_flashLog;

// Logs "<method> <arguments...>" for the movie's methods.
void recordCall(const vantle::FunctionCall& fn)
{
    // A call without a name is logged as "?", since a std::string cannot be built from a null
    // pointer.
    std::string line = fn.name ? fn.name : "?";
    for (int i = 0; i < fn.nargs; ++i)
        line += " " + text(fn.arg(i));
    s_flashLog.push_back(line);
}

// Hooks that log what they are asked and answer as set.
class TestFlash : public FlashFX
{
public:
    bool playSound(const SoundRequest& request) override
    {
        // Null names are spelled out because a null pointer cannot be turned into a std::string.
        // std::to_string prints the volume with six decimals and the loop flag as 0 or 1, which
        // gives lines such as "play boom 1.000000 0".
        s_flashLog.push_back(std::string("play ") + (request.name ? request.name : "(null)") + " "
            + std::to_string(request.volume) + " " + std::to_string(request.loop));
        return true;
    }
    const char* getString(const char* table, const char* key) override
    {
        s_flashLog.push_back(std::string("string ") + (table ? table : "(null)") + " " + (key ? key : "(null)"));
        return "found";
    }
    bool setLanguage(const char* language) override
    {
        s_flashLog.push_back(std::string("language ") + language);
        return acceptLanguage;
    }
    // What setLanguage answers. It starts as false, so a host that refuses is the default case.
    bool acceptLanguage = false;
};

TEST(VantleFlashFX, StartsInFlashInputWithControllerZeroOnly)
{
    MovieSession session;
    TestFlash fx;
    EXPECT_EQ(fx.getMode(), RenderFX::MODE_FLASH_INPUT);
    EXPECT_EQ(fx.getEventListener(), static_cast<RenderFX::EventListener*>(&fx));
    EXPECT_TRUE(fx.isControllerEnabled(0));
    for (int c = 1; c < 4; ++c)
        EXPECT_FALSE(fx.isControllerEnabled(c)) << c;
}

// Two packages declare a class "Text" with the same four methods, all with empty bodies. A method
// bound to a native gives the native's answer, while an unbound one runs its empty body and gives
// undefined; the checks tell them apart by that.
TEST(VantleFlashFX, BindsTheNativesOfExtensionClassesOnly)
{
    ScriptSession session;
    session.player->setAS3(true);
    TestFlash fx;
    fx.setPlayer(session.player);
    session.player->setRenderFX(&fx);

    AbcBuilder b;
    const char* const methods[] = {"getString", "preloadGlyphs", "hasMissingGlyphs", "setGlyphTransforms"};
    std::vector<std::uint32_t> bodies;
    for (const char* package : {"quorin.extensions", "other.widgets"}) {
        AbcClass cls;
        cls.name = b.qname(package, "Text");
        cls.iinit = b.method();
        cls.cinit = b.method();
        bodies.push_back(cls.iinit);
        bodies.push_back(cls.cinit);
        for (const char* name : methods) {
            std::uint32_t m = b.method();
            bodies.push_back(m);
            cls.classTraits.push_back(AbcTrait::method(b.qname("", name), m));
        }
        b.addClass(cls);
    }
    // A class of the package that the table does not name binds nothing
    // either; "Sound" binds its one method.
    for (const char* name : {"Sound", "Widget"}) {
        AbcClass cls;
        cls.name = b.qname("quorin.extensions", name);
        cls.iinit = b.method();
        cls.cinit = b.method();
        std::uint32_t m = b.method();
        bodies.insert(bodies.end(), {cls.iinit, cls.cinit, m});
        cls.classTraits.push_back(AbcTrait::method(b.qname("", "playSound"), m));
        b.addClass(cls);
    }
    // Each method index handed out above gets its empty body here, the instance and class
    // initialisers included, which is why they were all collected in bodies.
    for (std::uint32_t m : bodies)
        b.body(m);
    AbcDefinition definition(session.player);
    ASSERT_NE(loadAbc(definition, b), nullptr);

    const ASValue key[] = {ASValue("title")};
    vantle::weak_ptr<vantle::ASObject> ours(fx.findClass("quorin.extensions", "Text").get());
    vantle::weak_ptr<vantle::ASObject> theirs(fx.findClass("other.widgets", "Text").get());
    ASSERT_TRUE(ours.get() && theirs.get());
    s_flashLog.clear();
    EXPECT_EQ(text(invokeMethod(ours, String("getString"), key, 1)), "found");
    EXPECT_TRUE(invokeMethod(ours, String("preloadGlyphs"), nullptr, 0).toBool());
    EXPECT_TRUE(invokeMethod(ours, String("hasMissingGlyphs"), key, 1).isBool());
    // A single argument is taken as the key and leaves the table null. The two glyph natives add
    // no line of their own.
    EXPECT_EQ(s_flashLog, (std::vector<std::string>{"string (null) title"}));
    s_flashLog.clear();
    for (const char* name : methods)
        EXPECT_TRUE(invokeMethod(theirs, String(name), key, 1).isUndefined()) << name;
    EXPECT_TRUE(s_flashLog.empty());
    vantle::weak_ptr<vantle::ASObject> sound(fx.findClass("quorin.extensions", "Sound").get());
    vantle::weak_ptr<vantle::ASObject> widget(fx.findClass("quorin.extensions", "Widget").get());
    ASSERT_TRUE(sound.get() && widget.get());
    const ASValue boom[] = {ASValue("boom")};
    EXPECT_TRUE(invokeMethod(sound, String("playSound"), boom, 1).toBool());
    EXPECT_TRUE(invokeMethod(widget, String("playSound"), boom, 1).isUndefined());
    // With only a name given, the volume is 1 and the loop flag is off. Widget's call adds
    // nothing, although its method has the same name.
    EXPECT_EQ(s_flashLog, (std::vector<std::string>{"play boom 1.000000 0"}));

    // An AS3 movie has no cursor objects.
    vantle::ASEnvironment env(session.player);
    EXPECT_EQ(callNative(env, vantle::NativeGetCursorState, ASValue(), {ASValue(0)}).toObject(), nullptr);
    // fx is declared after session and so is destroyed first; the player has to let go of it while
    // it still exists.
    session.player->setRenderFX(nullptr);
}

struct FlashFixture
{
    // The file must be in the host before load asks for it, and the handles are looked up only
    // after the first update. Clearing the log comes last, so a test starts without lines from the
    // loading.
    FlashFixture()
    {
        session.host.files["clips.swf"] = movies::clipTree();
        fx.load("clips.swf", nullptr);
        // The movie is 400 x 300, so this viewport doubles it. The cursor and bounds tests depend
        // on that factor of 2.
        fx.setViewport(0, 0, 800, 600, 0);
        fx.update(0, 0);
        ASValue method;
        method.setCppFunction(recordCall);
        fx.find("labels").setMember(String("onChangeLanguage"), method);
        fx.getRootMovieHandle().setMember(String("onReceiveCursorState"), method);
        s_flashLog.clear();
    }
    ASValue call(vantle::NativeFunction native, const std::vector<ASValue>& args)
    {
        vantle::ASEnvironment env(fx.getPlayer());
        return callNative(env, native, ASValue(), args);
    }
    std::vector<std::string> take()
    {
        // The swap empties the shared log, so each call returns only the lines added since the
        // last one.
        std::vector<std::string> lines;
        lines.swap(s_flashLog);
        return lines;
    }

    // Declared before fx, so that it is constructed first and outlives the movie loaded through
    // it.
    MovieSession session;
    TestFlash fx;
};

using Lines = std::vector<std::string>;

TEST(VantleFlashFX, SetLanguageTellsTheSpritesOnlyWhenTheHostAccepts)
{
    FlashFixture f;
    // Two arguments, or one that is not a string, are refused before the host is asked, so the log
    // stays empty.
    EXPECT_FALSE(f.call(vantle::NativeSetLanguage, {ASValue("fr"), ASValue("x")}).toBool());
    EXPECT_FALSE(f.call(vantle::NativeSetLanguage, {ASValue(3)}).toBool());
    EXPECT_TRUE(f.take().empty());
    EXPECT_FALSE(f.call(vantle::NativeSetLanguage, {ASValue("fr")}).toBool());
    EXPECT_EQ(f.take(), (Lines{"language fr"}));
    f.fx.acceptLanguage = true;
    EXPECT_TRUE(f.call(vantle::NativeSetLanguage, {ASValue("de")}).toBool());
    // The host's hook comes first and the method on "labels" second, because the sprites are told
    // only after the host has accepted.
    EXPECT_EQ(f.take(), (Lines{"language de", "onChangeLanguage de"}));
}

TEST(VantleFlashFX, SoundAndStringArguments)
{
    FlashFixture f;
    EXPECT_TRUE(f.call(vantle::NativePlaySound, {ASValue("boom")}).toBool());
    f.call(vantle::NativePlaySound, {ASValue("boom"), ASValue(0.5), boolValue(true)});
    // Arguments of another kind count as missing.
    f.call(vantle::NativePlaySound, {ASValue(7), ASValue("loud"), ASValue(1)});
    f.call(vantle::NativeGetString, {ASValue("key")});
    f.call(vantle::NativeGetString, {ASValue("menu"), ASValue("key")});
    f.call(vantle::NativeGetString, {ASValue("a"), ASValue("b"), ASValue("c")});
    // In the third call 7 is no string, "loud" no number and 1 no boolean, so it falls back to no
    // name, volume 1 and no loop. NativeGetString reads one argument as the key and two as table
    // and key; three fit neither form and leave both null.
    EXPECT_EQ(f.take(), (Lines{"play boom 1.000000 0", "play boom 0.500000 1", "play (null) 1.000000 0",
                            "string (null) key", "string menu key", "string (null) (null)"}));
    // A hook left at its default answers false.
    EXPECT_FALSE(f.call(vantle::NativeStopSound, {ASValue("boom")}).toBool());
}

TEST(VantleFlashFX, CursorStateObjectsFollowTheControllers)
{
    FlashFixture f;
    RenderFX::PointerInput input;
    input.x = 100;
    input.y = 60;
    input.buttonDown = true;
    f.fx.onInput(input, 0);
    // The arguments are the controller index and the button state. The movie hears only of a
    // change of the button: the next input moves the pointer with the button still down and logs
    // nothing.
    EXPECT_EQ(f.take(), (Lines{"onReceiveCursorState 0 true"}));
    input.x = 120;
    f.fx.onInput(input, 0);
    EXPECT_TRUE(f.take().empty());

    vantle::ASObject* first = f.call(vantle::NativeGetCursorState, {ASValue(0)}).toObject();
    ASSERT_NE(first, nullptr);
    ASValue value;
    first->getMember(String("x"), &value);
    EXPECT_EQ(value.toNumber(), 60.0); // the 800 x 600 viewport shows the 400 x 300 movie
    first->getMember(String("state"), &value);
    EXPECT_TRUE(value.toBool());

    input.buttonDown = false;
    input.y = 100;
    f.fx.onInput(input, 0);
    EXPECT_EQ(f.take(), (Lines{"onReceiveCursorState 0 false"}));
    // No argument: controller 0; the same object, brought up to date.
    vantle::ASObject* again = f.call(vantle::NativeGetCursorState, {}).toObject();
    // The object is kept per controller and refilled by the native, so a script's earlier
    // reference sees the new values too. Here y is 100 / 2 = 50.
    EXPECT_EQ(again, first);
    again->getMember(String("y"), &value);
    EXPECT_EQ(value.toNumber(), 50.0);
    again->getMember(String("state"), &value);
    EXPECT_FALSE(value.toBool());
    // Controllers run from 0 to 3. The indices tried are the nearest ones outside that range and
    // one far beyond it.
    for (const ASValue& index : {ASValue(-1), ASValue(4), ASValue(1 << 30)})
        EXPECT_EQ(f.call(vantle::NativeGetCursorState, {index}).toObject(), nullptr);
}

TEST(VantleFlashFX, AMovieWithoutTheCursorHookHearsNothingAndLogsNoError)
{
    FlashFixture f;
    // Undefined replaces the recorder that the fixture installed, so the root has no method to
    // call.
    f.fx.getRootMovieHandle().setMember(String("onReceiveCursorState"), ASValue());
    f.session.host.lines.clear();
    RenderFX::PointerInput input;
    input.x = 100;
    input.y = 60;
    for (bool down : {true, false}) {
        input.buttonDown = down;
        f.fx.onInput(input, 0);
    }
    EXPECT_TRUE(f.take().empty());
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(f.session.lines().empty()) << f.session.lines().front().text;
}

TEST(VantleFlashFX, ViewportBoundsAndAntiAliasing)
{
    FlashFixture f;
    vantle::ASObject* bounds = f.call(vantle::NativeGetViewportBounds, {}).toObject();
    ASSERT_NE(bounds, nullptr);
    // This has to end the test on a mismatch, since the static_cast below does not check the type
    // itself.
    ASSERT_TRUE(bounds->is(vantle::CLASS_RECTANGLE));
    auto* rect = static_cast<vantle::ASRectangle*>(bounds);
    // The bounds are in movie pixels, not viewport pixels: 800 / 2 = 400 and 600 / 2 = 300.
    EXPECT_EQ(rect->m_xMin, 0.0f);
    EXPECT_EQ(rect->m_yMin, 0.0f);
    EXPECT_EQ(rect->m_xMax, 400.0f);
    EXPECT_EQ(rect->m_yMax, 300.0f);
    // Not a Graphics object: nothing happens.
    EXPECT_TRUE(f.call(vantle::NativeSetGraphicsAntiAliasing, {objectValue(bounds), boolValue(true)}).isUndefined());
    EXPECT_TRUE(f.call(vantle::NativeSetGraphicsAntiAliasing, {ASValue(), boolValue(true)}).isUndefined());
}

} // namespace
