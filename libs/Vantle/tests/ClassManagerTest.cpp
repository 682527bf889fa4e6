/*
 * Exercises the script engine's class registry through live sessions. Lookups go from engine to
 * package to class, and a lookup may also initialise the class and notify the host; instances then
 * come from a creator, a bound symbol or a recycling pool, and find methods along the super class
 * chain. Tests of object lifetime rely on the player's collection generations and on who holds a
 * reference, so they often unregister a class to leave one known holder. The native counters are
 * shared by the whole file and are reset before use, and a host set on a player is removed before
 * the test ends.
 */
#include "support/AbcFixtures.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/AS3FunctionBinding.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ScriptScope.h"
#include "vantle/script/abc_def.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/script/ASEvent.h"
#include "vantle/render/RenderFX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantle;
using vantle_test::NativeRecorder;
using vantle_test::ScriptSession;
using vantle_test::nativeValue;
using vantle_test::objectValue;

namespace {

// A host that records the classes it is told about and, like a host that
// binds natives, looks the class up again from inside the notice.
class RecordingRenderFX : public RenderFX
{
public:
    // The name is recorded before the nested lookup, so a second notice caused by that lookup
    // would show up as a duplicate entry.
    void notifyClassInitialized(ASClass* cls) override
    {
        noticed.push_back(cls->getName().c_str());
        if (player)
            player->getAS3Engine().findClass(String("game"), cls->getName(), true);
    }

    // Optional: while it is null the host records names and does no nested lookup. Setting it is
    // separate from setPlayer, which the host's own findClass depends on.
    Player* player = nullptr;
    std::vector<std::string> noticed;
};

// Kept at file level because a native constructor is a plain function and has no object of its own
// to count in.
int s_constructed = 0;
void countingConstructor(const FunctionCall&)
{
    ++s_constructed;
}

// The final true asks for initialisation too, so a class declared by a code block may run its
// class initialiser here. Returns null when the package or the class is not found.
ASClass* findClass(Player* player, const char* package, const char* name)
{
    return player->getAS3Engine().findClass(String(package), String(name), true);
}

// Reads a code block declaring the class in package "game".
abc_def* declareGameClass(vantle_test::AbcDefinition& definition, const char* name)
{
    // The class gets both an instance and a class initialiser, but a body is added for the class
    // initialiser alone, since that is what a lookup runs. Callers check the result for null
    // before they use the class.
    vantle_test::AbcBuilder b;
    vantle_test::AbcClass cls;
    cls.name = b.qname("game", name);
    cls.iinit = b.method();
    cls.cinit = b.method();
    b.addClass(cls);
    b.body(cls.cinit);
    return vantle_test::loadAbc(definition, b);
}

} // namespace

// The hash starts at 5381 and, for each byte from the last to the first, multiplies by 33 and then
// xors the byte in. "a" gives 177573 ^ 97 = 177604, and "ab" takes 'b' first and gives 5861062.
TEST(ClassManagerTest, PackageKeysHashFromTheLastByteAndCompareExactly)
{
    PackageNameHash h;
    EXPECT_EQ(h(String("")), 5381u);
    EXPECT_EQ(h(String("a")), (5381u * 33) ^ 'a');
    EXPECT_EQ(h(String("ab")), (((5381u * 33) ^ 'b') * 33) ^ 'a');
    // Long names wrap in 32 bits.
    std::uint32_t expected = 5381;
    // Forty equal letters read the same from either end, so the forward loop below gives the value
    // of the backward hash. The product passes 2^32 at the fourth letter, which makes the wrap
    // matter.
    std::string longName(40, 'z');
    for (char c : longName)
        expected = expected * 33 ^ std::uint8_t(c);
    EXPECT_EQ(h(String(longName.c_str())), expected);

    ScriptSession session;
    struct Case
    {
        const char* package;
        const char* name;
        // Both the package and the class name must match in case. "flash.xml" exists as a package
        // but holds no class named XML, while "no.such" fails already at the package.
        bool found;
    } cases[] = {
        {"flash.events", "Event", true},
        {"flash.events", "event", false},
        {"Flash.events", "Event", false},
        {"flash.events", "EVENT", false},
        {"", "int", true},
        {"", "Int", false},
        {"flash.xml", "XML", false},
        {"no.such", "Event", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findClass(session.player, c.package, c.name) != nullptr, c.found) << c.package << " " << c.name;
}

// Asking for a shared id returns the same number for the same text each time; asking for an
// unshared one makes a new number each time, even for a text already known.
TEST(ClassManagerTest, SharedNameIdsStayOnePerTextBesideUnsharedOnes)
{
    ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    std::int32_t shared = engine.getNameId(String("width"), true);
    std::int32_t first = engine.getNameId(String("width"), false);
    std::int32_t second = engine.getNameId(String("width"), false);
    EXPECT_NE(first, shared);
    EXPECT_NE(second, first);
    EXPECT_EQ(engine.getNameId(String("width"), true), shared);
    // Ids are handed out in sequence from 0, so the newest id plus one is the count. The repeated
    // shared lookup just above added nothing.
    EXPECT_EQ(engine.getNameCount(), second + 1);
}

// A package keeps classes and members apart. Reading a name tries the classes first, while
// hasMember looks at the members alone.
TEST(ClassManagerTest, PackagesHoldClassesBeforeMembers)
{
    ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    ASPackage* top = engine.findPackage(String(""), false);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->is(CLASS_PACKAGE) && top->is(CLASS_OBJECT) && !top->is(CLASS_CLASS));

    // "int" is a class and a package function: reading it gives the class.
    ASValue value;
    ASSERT_TRUE(top->getMember(String("int"), &value));
    // toObject is compared with the class itself, which proves that the package function of the
    // same name did not win.
    EXPECT_EQ(value.toObject(), top->findClass(String("int"), false));
    EXPECT_TRUE(top->hasMember(String("int")));
    EXPECT_TRUE(top->hasMember(String("trace")));
    // Object is a class of this package but has no function of that name, so hasMember says no;
    // "int" above passes because it has both.
    EXPECT_FALSE(top->hasMember(String("Object")));
    // The out pointer may be null when the caller wants to know only whether the name exists.
    EXPECT_TRUE(top->getMember(String("trace"), nullptr));
    EXPECT_FALSE(top->getMember(String("nothing"), &value));

    struct Case
    {
        const char* name;
        bool primitive;
    } classes[] = {
        {"Class", false}, {"Object", false}, {"Function", false}, {"Error", false}, {"String", true},
        {"Number", true}, {"int", true}, {"uint", true}, {"Boolean", true}, {"Array", false}, {"Math", false},
    };
    for (const Case& c : classes) {
        ASClass* cls = top->findClass(String(c.name), true);
        ASSERT_NE(cls, nullptr) << c.name;
        EXPECT_EQ(cls->isPrimitive(), c.primitive) << c.name;
        EXPECT_FALSE(cls->isRecycled()) << c.name;
        EXPECT_EQ(cls->getPackage(), top) << c.name;
    }
    // The table must list the whole top-level package: a class added to the package without a row
    // here makes the count differ.
    EXPECT_EQ(top->getClassCount(), std::int32_t(std::size(classes)));
    ASValue option;
    EXPECT_TRUE(top->findClass(String("Array"), false)->getMember(String("NUMERIC"), &option));
    EXPECT_EQ(option.toNumber(), 16);

    // findPackage makes a package only when asked to.
    EXPECT_EQ(engine.findPackage(String("game.menu"), false), nullptr);
    ASPackage* made = engine.findPackage(String("game.menu"), true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(engine.findPackage(String("game.menu"), false), made);
    EXPECT_STREQ(made->toString(), "[package game.menu]");
    SmartPtr<ASPackage> longName(new ASPackage(session.player, String(std::string(300, 'p').c_str())));
    // The text is cut at 127 characters: 9 for "[package " and 118 of the 300 letters, with the
    // closing bracket lost.
    EXPECT_EQ(std::string(longName->toString()), "[package " + std::string(118, 'p'));

    // A second class of one name replaces the first and releases it.
    SmartPtr<ASClass> first(new ASClass(session.player, String("Menu"), nullptr, ASValue(), false));
    made->addClass(first.get());
    // Read after addClass, so the count includes the package's reference; the drop of one below is
    // that reference being released.
    std::int32_t held = first->getRefCount();
    ASClass* second = new ASClass(session.player, String("Menu"), nullptr, ASValue(), false);
    made->addClass(second);
    EXPECT_EQ(first->getRefCount(), held - 1);
    EXPECT_EQ(made->findClass(String("Menu"), true), second);
    // The class is made like the others; being added this way is what marks it as primitive.
    made->addPrimitiveClass(new ASClass(session.player, String("Value"), nullptr, ASValue(), false));
    EXPECT_TRUE(made->findClass(String("Value"), false)->isPrimitive());
}

// Each row gives a class and the full name of its direct super class, with null for a class that
// has none. Some links cross packages, such as DisplayObject to EventDispatcher, so the two
// classes must end up linked whatever package holds them.
TEST(ClassManagerTest, BuiltinRegistryLinksSuperClassesAcrossPackages)
{
    ScriptSession session;
    struct Case
    {
        const char* package;
        const char* name;
        const char* fullSuper;
    } cases[] = {
        {"flash.events", "MouseEvent", "flash.events.Event"},
        {"flash.events", "TimerEvent", nullptr},
        {"flash.events", "NetStatusEvent", nullptr},
        {"flash.display", "DisplayObject", "flash.events.EventDispatcher"},
        {"flash.display", "Sprite", "flash.display.DisplayObjectContainer"},
        {"flash.display", "MovieClip", "flash.display.Sprite"},
        {"flash.text", "TextField", "flash.display.DisplayObject"},
        {"flash.utils", "Timer", "flash.events.EventDispatcher"},
        {"flash.net", "NetStream", "flash.events.EventDispatcher"},
        {"flash.filters", "BlurFilter", "flash.filters.BitmapFilter"},
        {"flash.media", "Video", nullptr},
        {"quorin.extensions", "Model3D", "flash.display.DisplayObjectContainer"},
        {"quorin.extensions", "ParticleSystem", "quorin.extensions.Model3D"},
        {"quorin.extensions", "Model3DEvent", "flash.events.Event"},
    };
    for (const Case& c : cases) {
        ASClass* cls = findClass(session.player, c.package, c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        ASClass* superClass = cls->getSuper();
        if (!c.fullSuper)
            EXPECT_EQ(superClass, nullptr) << c.name;
        else
            EXPECT_EQ(superClass ? superClass->getFullName() : String(), String(c.fullSuper)) << c.name;
    }
    EXPECT_NE(session.player->getAS3Engine().findPackage(String("flash.xml"), false), nullptr);
    ASPackage* utils = session.player->getAS3Engine().findPackage(String("flash.utils"), false);
    EXPECT_TRUE(utils->hasMember(String("getTimer")) && utils->hasMember(String("getDefinitionByName")));
    for (const char* name : {"Point", "ColorTransform", "Matrix"})
        EXPECT_TRUE(findClass(session.player, "flash.geom", name)->isRecycled()) << name;

    // Constants are hidden members of the class object.
    ASValue constant;
    EXPECT_TRUE(findClass(session.player, "flash.events", "MouseEvent")->getMember(String("CLICK"), &constant));
    EXPECT_STREQ(constant.toCStr(), "click");
    EXPECT_TRUE(findClass(session.player, "flash.events", "EventPhase")->getMember(String("AT_TARGET"), &constant));
    EXPECT_EQ(constant.toNumber(), 2);
}

// The search starts at the class and climbs its super classes. MovieClip finds addChild above
// Sprite, but Sprite does not find play, because the search never goes down to a subclass.
TEST(ClassManagerTest, BuiltinInstancesFindTheirMethodsAlongTheClassChain)
{
    ScriptSession session;
    struct Case
    {
        const char* package;
        const char* name;
        const char* method;
        // TimerEvent has no super class, so the stopPropagation that MouseEvent finds is out of
        // its reach.
        bool found;
    } cases[] = {
        {"flash.events", "MouseEvent", "stopPropagation", true},
        {"flash.events", "TimerEvent", "stopPropagation", false},
        {"flash.display", "MovieClip", "gotoAndStop", true},
        {"flash.display", "MovieClip", "addChild", true},
        {"flash.display", "Sprite", "addEventListener", true},
        {"flash.display", "Sprite", "play", false},
        {"flash.display", "Bitmap", "getBounds", true},
        {"flash.display", "BitmapData", "getPixel", true},
        {"flash.text", "TextField", "hitTestPoint", true},
        {"flash.utils", "Timer", "reset", true},
        {"flash.net", "NetStream", "setLoopCount", true},
        {"flash.geom", "Rectangle", "intersects", true},
        {"flash.media", "Video", "attachNetStream", true},
        {"quorin.extensions", "ParticleSystem", "setLightDiffuse", true},
        {"quorin.extensions", "Model3D", "dispatchEvent", true},
    };
    for (const Case& c : cases) {
        ASClass* cls = findClass(session.player, c.package, c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        ASValue method;
        EXPECT_EQ(cls->findBuiltinMember(*session.player->getPermanentString(String(c.method)), &method), c.found)
            << c.name << "." << c.method;
        // The value is looked at only when a method was expected, since a failed lookup leaves
        // nothing to check.
        if (c.found) {
            EXPECT_TRUE(method.isFunction()) << c.name << "." << c.method;
        }
    }
    // An instance reads them through its class after its own members.
    SmartPtr<ASObject> event(session.player->getAS3Engine().createObject(String("flash.events"), String("FocusEvent")));
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->getMember(String("stopImmediatePropagation"), nullptr));

    // The channel numbers are hidden numbers of the class object.
    ASClass* channel = findClass(session.player, "flash.display", "BitmapDataChannel");
    struct Channel
    {
        const char* name;
        double number;
    } channels[] = {{"ALPHA", 8}, {"BLUE", 4}, {"GREEN", 2}, {"RED", 1}};
    for (const Channel& c : channels) {
        ASValue value;
        EXPECT_TRUE(channel->getMember(String(c.name), &value)) << c.name;
        EXPECT_EQ(value.toNumber(), c.number) << c.name;
    }
    array<ASValue> keys;
    channel->enumerateKeys(keys);
    // Hidden members can be read by name but are left out of enumeration, so the four channel
    // numbers produce no keys.
    EXPECT_EQ(keys.size(), 0);
}

// The host gets weak references: it can use a class it has looked up, but does not keep it alive.
// Lookups through the host also initialise the class.
TEST(ClassManagerTest, HostFindsClassesThroughItsPlayer)
{
    ScriptSession session;
    RecordingRenderFX host;
    // Without a player the host has no engine to ask and answers with an empty reference.
    EXPECT_EQ(host.findClass("flash.display", "Sprite").get(), nullptr);
    // Two separate links are needed: setPlayer lets the host look classes up, and setRenderFX lets
    // the player send it notices.
    host.setPlayer(session.player);
    session.player->setRenderFX(&host);
    vantle_test::AbcDefinition definition(session.player);
    ASSERT_NE(declareGameClass(definition, "Menu"), nullptr);
    ASPackage* game = session.player->getAS3Engine().findPackage(String("game"), false);
    // Looking the class up in its package does not initialise it, so the notice checked below
    // comes from the host's own lookup.
    ASClass* menuClass = game->findClass(String("Menu"), false);
    // Only the package holds it, so that replacing it frees it.
    session.player->unregisterObject(menuClass);

    weak_ptr<ASClass> found = host.findClass("game", "Menu");
    EXPECT_EQ(found.get(), menuClass);
    EXPECT_TRUE(menuClass->isInitialized());
    // The host's player field is still null here, so the notice is recorded without a nested
    // lookup.
    EXPECT_EQ(host.noticed, std::vector<std::string>{"Menu"});
    EXPECT_EQ(host.findClass("game", "menu").get(), nullptr);
    EXPECT_EQ(host.findClass("flash.display", "Sprite").get(),
        findClass(session.player, "flash.display", "Sprite"));

    // The host's reference reads empty once the class is gone.
    game->addClass(new ASClass(session.player, String("Menu"), nullptr, ASValue(), false));
    EXPECT_EQ(found.get(), nullptr);
    EXPECT_TRUE(ASClass::getStaticMember(found, String("hasFocus")).isUndefined());
    // The host is a local and is destroyed before the session, so the player has to let go of it
    // first.
    session.player->setRenderFX(nullptr);
}

namespace {

// Counts the creator's calls, so that a test can tell an instance made by the creator from one
// made from a symbol.
int s_made = 0;
ASObject* countingNewOp(Player* player)
{
    ++s_made;
    return new ASObject(player);
}

} // namespace

// Binding takes precedence over the creator for as long as the symbol's definition lives. The two
// classes differ in having a creator, which shows what is left once the binding ends.
TEST(ClassManagerTest, ClassesBoundToASymbolMakeTheirInstancesFromItWhileItLives)
{
    ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    ASPackage* game = engine.findPackage(String("game"), true);
    ASClass* plain = new ASClass(session.player, String("Plain"), nullptr, ASValue(), false);
    game->addClass(plain);
    ASClass* counted = new ASClass(session.player, String("Counted"), countingNewOp, ASValue(), false);
    game->addClass(counted);

    SmartPtr<MovieDefinitionSub> symbol(new MovieDefinitionSub(session.player));
    SmartPtr<MovieDefinitionSub> gone(new MovieDefinitionSub(session.player));
    // Two classes may be bound to one definition, each with its own symbol id.
    plain->bindSymbol(symbol.get(), 12);
    counted->bindSymbol(symbol.get(), 7);
    EXPECT_EQ(plain->getSymbolId(), 12);
    s_made = 0;
    // A bound class makes sprites of its symbol and never asks its creator;
    // createObject no longer turns a class without a creator away.
    SmartPtr<ASObject> sprite(counted->createInstance(session.player));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->is(CLASS_SPRITE_INSTANCE));
    EXPECT_EQ(s_made, 0);
    SmartPtr<ASObject> plainSprite(engine.createObject(String("game"), String("Plain")));
    ASSERT_NE(plainSprite, nullptr);
    EXPECT_TRUE(plainSprite->is(CLASS_SPRITE_INSTANCE));

    // Once the symbol's definition is gone, instances come from the creator
    // again (none for a class without one). (The sprites above keep their
    // own definition alive until they are collected.)
    counted->bindSymbol(gone.get(), 7);
    gone = nullptr;
    SmartPtr<ASObject> made(counted->createInstance(session.player));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(s_made, 1);
    // A binding whose definition has gone reads as -1, the same as no binding.
    EXPECT_EQ(counted->getSymbolId(), -1);
    // With a null definition the id given is ignored: 12 is passed, but the class reads as
    // unbound.
    plain->bindSymbol(nullptr, 12);
    EXPECT_EQ(plain->getSymbolId(), -1);
    // There is neither a symbol nor a creator now, so no instance can be made and the answer is
    // null.
    EXPECT_EQ(plain->createInstance(session.player), nullptr);
}

// createObject makes the object and links it to its class. Running the constructor is left to the
// caller, which the counter of 0 confirms.
TEST(ClassManagerTest, CreateObjectLinksWithoutRunningTheConstructor)
{
    ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    // These three classes exist in the top-level package, yet asking for an instance gives null,
    // just as an unknown class or package does.
    for (const char* name : {"Class", "Function", "Math"})
        EXPECT_EQ(engine.createObject(String(""), String(name)), nullptr) << name;
    EXPECT_EQ(engine.createObject(String("flash.events"), String("EventPhase")), nullptr);
    EXPECT_EQ(engine.createObject(String("flash.events"), String("Missing")), nullptr);
    EXPECT_EQ(engine.createObject(String("missing"), String("Event")), nullptr);

    ASPackage* game = engine.findPackage(String("game"), true);
    ASValue ctor;
    ctor.setCppFunction(countingConstructor);
    ASClass* menu = new ASClass(session.player, String("Menu"), ASObject::newOp, ctor, false);
    game->addClass(menu);
    // Reset here because the counter outlives a single test.
    s_constructed = 0;
    SmartPtr<ASObject> object(engine.createObject(String("game"), String("Menu")));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getClass(), menu);
    EXPECT_EQ(s_constructed, 0);
    EXPECT_STREQ(object->toString(), "[object Menu]");

    SmartPtr<ASObject> error(engine.createObject(String(""), String("Error")));
    ASSERT_NE(error, nullptr);
    // The creator decides the native kind: Error yields an error object, where Menu above used the
    // plain object creator.
    EXPECT_TRUE(error->is(CLASS_ERROR));
}

// The host looks the class up again from inside the notice. The class must already count as
// initialised by then, or the nested lookup would start a second initialisation and a second
// notice.
TEST(ClassManagerTest, InitialisationRunsOnceEvenWhenTheHostLooksTheClassUpAgain)
{
    ScriptSession session;
    RecordingRenderFX host;
    host.player = session.player;
    session.player->setRenderFX(&host);
    AS3Engine& engine = session.player->getAS3Engine();
    vantle_test::AbcDefinition definition(session.player);
    ASSERT_NE(declareGameClass(definition, "Device"), nullptr);
    ASPackage* game = engine.findPackage(String("game"), false);
    ASClass* device = game->findClass(String("Device"), false);
    ASClass* builtin = new ASClass(session.player, String("Builtin"), nullptr, ASValue(), false);
    game->addClass(builtin);

    // Passing false finds the class and leaves it uninitialised. This has to come before the
    // lookups that pass true, since initialisation is not undone.
    EXPECT_EQ(engine.findClass(String("game"), String("Device"), false), device);
    EXPECT_FALSE(device->isInitialized());
    EXPECT_EQ(engine.findClass(String("game"), String("Device"), true), device);
    EXPECT_TRUE(device->isInitialized());
    EXPECT_EQ(engine.findClass(String("game"), String("Device"), true), device);
    EXPECT_EQ(engine.findClass(String("game"), String("Builtin"), true), builtin);
    // A class made in native code, with no code block behind it, is found by the same lookup but
    // is neither initialised nor reported, even though initialisation was asked for.
    EXPECT_FALSE(builtin->isInitialized());
    EXPECT_EQ(host.noticed, std::vector<std::string>{"Device"});
    session.player->setRenderFX(nullptr);
}

// The engine keeps one event object per kind and hands out that same object each time. Code that
// holds on to one will see its type and state change at the next request for that kind.
TEST(ClassManagerTest, PremadeEventsAreResetForEachUse)
{
    ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    using Getter = ASEvent* (AS3Engine::*)(const String&);
    struct Case
    {
        Getter get;
        int classId;
        // The value each kind must return to: mouse, keyboard and focus events bubble, and the
        // other four do not.
        bool bubbles;
    } cases[] = {
        {&AS3Engine::getEvent, CLASS_EVENT, false},
        {&AS3Engine::getMouseEvent, CLASS_MOUSE_EVENT, true},
        {&AS3Engine::getKeyboardEvent, CLASS_KEYBOARD_EVENT, true},
        {&AS3Engine::getTimerEvent, CLASS_TIMER_EVENT, false},
        {&AS3Engine::getNetStatusEvent, CLASS_NET_STATUS_EVENT, false},
        {&AS3Engine::getFocusEvent, CLASS_FOCUS_EVENT, true},
        {&AS3Engine::getModel3DEvent, CLASS_MODEL_3D_EVENT, false},
    };
    SmartPtr<ASObject> target(new ASObject(session.player));
    for (const Case& c : cases) {
        // The parentheses are required: a call binds tighter than .*, so the member pointer has to
        // be applied to the engine first.
        ASEvent* event = (engine.*c.get)(String("first"));
        ASSERT_NE(event, nullptr) << c.classId;
        EXPECT_TRUE(event->is(c.classId));
        // Each field is set to something other than its reset value, bubbling to the opposite of
        // the table's, so a field that was not reset would be noticed.
        event->m_bubbles = !c.bubbles;
        event->m_stopImmediate = true;
        event->m_phase = 3;
        event->m_target = target.get();
        event->m_currentTarget = target.get();
        EXPECT_EQ((engine.*c.get)(String("second")), event) << c.classId;
        EXPECT_STREQ(event->m_type.c_str(), "second");
        EXPECT_EQ(event->m_bubbles, c.bubbles) << c.classId;
        EXPECT_FALSE(event->m_stopImmediate);
        EXPECT_EQ(event->m_phase, 1);
        EXPECT_EQ(event->m_target.get(), nullptr);
        EXPECT_EQ(event->m_currentTarget.get(), nullptr);
    }
    // An engine whose events could not be made answers null.
    AS3Engine bare;
    for (const Case& c : cases)
        EXPECT_EQ((bare.*c.get)(String("x")), nullptr);
}

// An object counts as marked when its mark equals the player's current generation; a smaller mark
// means this pass did not reach it.
TEST(ClassManagerTest, MarkRootsReachesPackagesClassesAndThreeEvents)
{
    ScriptSession session;
    Player* player = session.player;
    AS3Engine& engine = player->getAS3Engine();
    // A collection has to be started before marking, and the generation is read after that, so the
    // marks are compared with the pass that made them.
    player->startCollect();
    engine.markRoots();
    std::int32_t generation = player->getGeneration();
    EXPECT_EQ(engine.findPackage(String("flash.display"), false)->getMark(), generation);
    EXPECT_EQ(findClass(player, "flash.display", "Sprite")->getMark(), generation);
    EXPECT_EQ(findClass(player, "", "Math")->getMark(), generation);
    EXPECT_EQ(engine.getEvent(String("a"))->getMark(), generation);
    EXPECT_EQ(engine.getMouseEvent(String("a"))->getMark(), generation);
    EXPECT_EQ(engine.getTimerEvent(String("a"))->getMark(), generation);
    // Getting an event resets it but does not mark it. The keyboard and focus events therefore
    // still carry an older mark, unlike the three above.
    EXPECT_LT(engine.getKeyboardEvent(String("a"))->getMark(), generation);
    EXPECT_LT(engine.getFocusEvent(String("a"))->getMark(), generation);

    // Blocks are listed weakly: a live block's methods are marked, a dead
    // block's entry is emptied and kept.
    SmartPtr<abc_def> live(new abc_def(player, String("menu.swf")));
    SmartPtr<AS3Function> method(new AS3Function(live.get(), 0, player));
    live->getMethods().push_back(method);
    // An empty slot in the method list, which marking has to step over.
    live->getMethods().push_back(nullptr);
    SmartPtr<abc_def> dead(new abc_def(player, String("other.swf")));
    // Making a code block is enough to list it with the engine; neither block was added by hand.
    ASSERT_EQ(engine.getAbcCount(), 2);
    dead = nullptr;
    // A new pass is needed, because the earlier one ran before these blocks existed.
    player->startCollect();
    engine.markRoots();
    EXPECT_EQ(method->getMark(), player->getGeneration());
    EXPECT_EQ(engine.getAbcCount(), 2);
    EXPECT_EQ(engine.getAbc(0), live.get());
    // The dead block's entry stays as a null, so the index of a live block does not shift and
    // callers must check what getAbc returns.
    EXPECT_EQ(engine.getAbc(1), nullptr);

    player->collectAll();
    // The registry stays whole after a collection.
    EXPECT_NE(findClass(player, "flash.display", "MovieClip")->getSuper(), nullptr);
}

// Builds Leaf, Middle and Base as a chain of super classes, with an interface chain from INamed to
// IRoot attached to Middle, and then checks type tests, method lookup, naming and the loss of a
// super class.
TEST(ClassManagerTest, ClassChainsInterfacesAndBuiltinMembers)
{
    ScriptSession session;
    Player* player = session.player;
    ASPackage* game = player->getAS3Engine().findPackage(String("game"), true);
    auto declare = [&](const char* name, ASClass* superClass) {
        ASClass* cls = new ASClass(player, superClass, String(name), nullptr, ASValue(), nullptr);
        // The package's reference keeps the class alive, so the raw pointers returned here stay
        // good as long as no other class of the same name is added.
        game->addClass(cls);
        return cls;
    };
    ASClass* base = declare("Base", nullptr);
    ASClass* middle = declare("Middle", base);
    ASClass* leaf = declare("Leaf", middle);
    ASClass* root = declare("IRoot", nullptr);
    ASClass* named = declare("INamed", root);
    ASClass* other = declare("Other", nullptr);
    middle->addInterface(named);
    // Interface lists may name the class itself or loop.
    leaf->addInterface(leaf);
    named->addInterface(named);

    struct Case
    {
        ASClass* cls;
        ASClass* of;
        // Leaf reaches INamed through Middle and IRoot through INamed's super class. Base is above
        // Middle and gets nothing from its interfaces, and a null class is never a match.
        bool expected;
    } cases[] = {
        {leaf, leaf, true}, {leaf, middle, true}, {leaf, base, true}, {leaf, named, true},
        {leaf, root, true}, {middle, root, true}, {base, named, false}, {leaf, other, false},
        {base, leaf, false}, {leaf, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cls->isSubclassOf(c.of), c.expected)
            << c.cls->getName().c_str() << " of " << (c.of ? c.of->getName().c_str() : "null");

    base->addBuiltinMember(String("draw"), ASValue(1));
    middle->addBuiltinMember(String("move"), ASValue(2));
    // Base and Leaf both define "draw", with 1 and 3. The nearest definition wins, so a lookup
    // from Leaf gives 3.
    leaf->addBuiltinMember(String("draw"), ASValue(3));
    ASValue out;
    EXPECT_TRUE(leaf->findBuiltinMember(String("move"), &out));
    EXPECT_EQ(out.toNumber(), 2);
    EXPECT_TRUE(leaf->findBuiltinMember(String("draw"), &out));
    EXPECT_EQ(out.toNumber(), 3);
    EXPECT_FALSE(base->findBuiltinMember(String("move"), nullptr));
    array<String> names;
    leaf->getBuiltinMemberNames(names);
    // Names are gathered from the class upwards without removing repeats: "draw" from Leaf, "move"
    // from Middle, then "draw" from Base.
    ASSERT_EQ(names.size(), 3);
    EXPECT_STREQ(names[0].c_str(), "draw");
    EXPECT_STREQ(names[1].c_str(), "move");
    EXPECT_STREQ(names[2].c_str(), "draw");

    // Instances find the methods of their class chain.
    SmartPtr<ASObject> instance(new ASObject(player));
    // initInstance links a plain object to the class, which is enough for it to find "move" two
    // steps away in Middle.
    leaf->initInstance(instance);
    EXPECT_TRUE(instance->getMember(String("move"), &out));
    EXPECT_EQ(out.toNumber(), 2);

    // A class reads its own name as itself; other names are the object's.
    EXPECT_TRUE(leaf->getMember(String("Leaf"), &out));
    EXPECT_EQ(out.toObject(), leaf);
    leaf->setMember(String("count"), ASValue(4));
    EXPECT_TRUE(leaf->getMember(String("count"), &out));
    EXPECT_EQ(out.toNumber(), 4);
    // The class's own name is matched in case, so "leaf" is not taken for "Leaf".
    EXPECT_FALSE(leaf->getMember(String("leaf"), nullptr));
    ASClass* sprite = findClass(player, "flash.display", "Sprite");
    EXPECT_TRUE(sprite->getMember(String("Sprite"), &out));
    EXPECT_EQ(out.toObject(), sprite);

    EXPECT_STREQ(leaf->getFullName().c_str(), "game.Leaf");
    // A class in the package with the empty name gets no leading dot.
    EXPECT_STREQ(findClass(player, "", "Object")->getFullName().c_str(), "Object");
    EXPECT_STREQ(leaf->toString(), "<class Leaf>");
    SmartPtr<ASClass> longName(new ASClass(player, String(std::string(200, 'c').c_str()), nullptr, ASValue(), false));
    // Cut at 127 characters like the package text: 7 for "<class " and 120 letters, without the
    // closing bracket.
    EXPECT_EQ(std::string(longName->toString()), "<class " + std::string(120, 'c'));
    EXPECT_TRUE(leaf->is(CLASS_CLASS) && leaf->is(CLASS_FUNCTION) && leaf->is(CLASS_OBJECT));

    // A super class that died ends the walk.
    SmartPtr<ASClass> orphan;
    {
        SmartPtr<ASClass> gone(new ASClass(player, String("Gone"), nullptr, ASValue(), false));
        // Once unregistered, the class is held by the local pointer alone and dies at the end of
        // this block.
        player->unregisterObject(gone.get());
        gone->addBuiltinMember(String("lost"), ASValue(1));
        orphan = new ASClass(player, gone.get(), String("Orphan"), nullptr, ASValue(), nullptr);
        // While the super class lives, its members are found as usual, which shows that the later
        // failure comes from its death.
        EXPECT_TRUE(orphan->findBuiltinMember(String("lost"), nullptr));
    }
    // A class refers to its super class weakly, so the link reads as null afterwards. Lookups and
    // type tests then stop at the orphan itself.
    EXPECT_EQ(orphan->getSuper(), nullptr);
    EXPECT_FALSE(orphan->findBuiltinMember(String("lost"), nullptr));
    EXPECT_FALSE(orphan->isSubclassOf(base));
}

// Calling a class passes the call on to its constructor with the same object and arguments. A
// class without a constructor logs an error and answers undefined.
TEST(ClassManagerTest, CallingAClassRunsItsConstructor)
{
    ScriptSession session;
    Player* player = session.player;
    NativeRecorder recorder;
    ASClass* cls = new ASClass(player, String("Widget"), nullptr, nativeValue(nullptr, NativeRecorder::record), false);
    player->getAS3Engine().findPackage(String("game"), true)->addClass(cls);
    ASEnvironment env(player);
    env.push(ASValue(7));
    SmartPtr<ASObject> self(new ASObject(player));
    ASValue result(99);
    FunctionCall fn;
    fn.result = &result;
    fn.thisPtr = self.get();
    fn.env = &env;
    fn.nargs = 1;
    // Arguments are read from the environment's stack, so the value must be pushed before the top
    // index is taken; nargs then says how many belong to the call.
    fn.firstArgBottomIndex = env.getTopIndex();
    cls->call(fn);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, self.get());
    ASSERT_EQ(recorder.calls[0].args.size(), 1u);
    EXPECT_EQ(recorder.calls[0].args[0].toNumber(), 7);
    EXPECT_TRUE(session.errors().empty());

    for (const char* name : {"Math", "Function"}) {
        // Set to a number before each call, so that undefined afterwards proves that the failing
        // call wrote the result.
        result = ASValue(1);
        findClass(player, "", name)->call(fn);
        EXPECT_TRUE(result.isUndefined()) << name;
    }
    // The two messages follow the order of the loop, and the list was empty before it, so the
    // successful call above logged nothing.
    EXPECT_EQ(session.errors(), (std::vector<std::string>{
                                    "error in call_method(): method 'Math' is not a function\n",
                                    "error in call_method(): method 'Function' is not a function\n",
                                }));
}

// Covers three ways of asking whether a value belongs to a class: the static isInstance, an
// object's constructor, and the class chain of classes that come from a movie.
TEST(ClassManagerTest, InstanceTestsFollowTheirSteps)
{
    ScriptSession session;
    Player* player = session.player;
    ASClass* object = findClass(player, "", "Object");
    ASClass* klass = findClass(player, "", "Class");
    ASClass* function = findClass(player, "", "Function");
    ASClass* intClass = findClass(player, "", "int");
    ASClass* sprite = findClass(player, "flash.display", "Sprite");
    ASClass* container = findClass(player, "flash.display", "DisplayObjectContainer");
    SmartPtr<ASObject> context(new ASObject(player));
    SmartPtr<ASObject> plain(new ASObject(player));
    SmartPtr<ASObject> spriteInstance(new ASObject(player));
    // The object is not a real sprite; linking it to the Sprite class is all that the class chain
    // test needs.
    sprite->initInstance(spriteInstance);
    ASValue nullObject;
    // A value of object kind that holds no object, which is different from undefined: it passes as
    // an Object below, while undefined fails as a Class.
    nullObject.setObject(nullptr);
    ASValue fn = nativeValue(nullptr, NativeRecorder::record);

    struct Case
    {
        const char* what;
        ASValue value;
        ASClass* cls;
        // Values are not converted for the test: the number 3 is an int, but the text "3" is not.
        bool expected;
    } cases[] = {
        {"sprite as container", objectValue(spriteInstance), container, true},
        {"plain as sprite", objectValue(plain), sprite, false},
        {"number as int", ASValue(3), intClass, true},
        {"text as int", ASValue("3"), intClass, false},
        {"function as Function", fn, function, true},
        {"object as Function", objectValue(plain), function, false},
        {"object as Object", objectValue(plain), object, true},
        {"null as Object", nullObject, object, true},
        {"object as Class", objectValue(plain), klass, true},
        // Values count as made by Object's constructor.
        {"number as Object", ASValue(3), object, true},
        {"undefined as Class", ASValue(), klass, false},
        {"no class", objectValue(plain), nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ASClass::isInstance(context, c.value, c.cls), c.expected) << c.what;
    // Without a player only the class chain and constructors answer.
    EXPECT_FALSE(ASClass::isInstance(nullptr, objectValue(plain), object));

    // A class stands for its constructor in the objects' instance test.
    SmartPtr<ASObject> made(new ASObject(player));
    // Only the constructor is set, not the class, so a match here must come from comparing
    // Object's constructor with the one stored in the object.
    made->setCtor(objectValue(object->getConstructor()));
    EXPECT_TRUE(made->instanceOf(object));
    EXPECT_FALSE(made->instanceOf(sprite));

    // Instances of movie classes answer for the classes of their chain once
    // the class object is linked to itself.
    static instance_info record;
    traits_info* info = &record;
    SmartPtr<ASClass> movieBase(new ASClass(player, nullptr, String("Panel"), nullptr, ASValue(), info));
    SmartPtr<ASClass> movieLeaf(new ASClass(player, movieBase.get(), String("Dialog"), nullptr, ASValue(), info));
    SmartPtr<ASObject> dialog(new ASObject(player));
    dialog->setClass(movieLeaf.get());
    // The chain from Dialog to Panel already exists here, but it is not consulted until Panel's
    // class is Panel itself; the same question gives true two lines on.
    EXPECT_FALSE(dialog->instanceOf(movieBase.get()));
    movieBase->setClass(movieBase.get());
    EXPECT_TRUE(dialog->instanceOf(movieBase.get()));
    EXPECT_FALSE(dialog->instanceOf(sprite));
    // Takes the self link away again, so the class no longer refers to itself when its last holder
    // lets go.
    movieBase->setClass(nullptr);
}

// Static members can be set and read through a weak reference without first checking that the
// class is alive: once it is gone, writing does nothing and reading gives undefined.
TEST(ClassManagerTest, StaticMembersGoThroughAWeakClassReference)
{
    ScriptSession session;
    weak_ptr<ASClass> ref;
    {
        SmartPtr<ASClass> cls(new ASClass(session.player, String("Menu"), nullptr, ASValue(), false));
        // Leaves the local pointer as the single holder, so the class dies when the block ends.
        session.player->unregisterObject(cls.get());
        ref = cls.get();
        ASClass::setStaticMember(ref, String("hasFocus"), ASValue(true));
        EXPECT_TRUE(ASClass::getStaticMember(ref, String("hasFocus")).toBool());
        // A missing member also reads as undefined, so the result alone does not tell a dead class
        // from an unset member.
        EXPECT_TRUE(ASClass::getStaticMember(ref, String("missing")).isUndefined());
    }
    ASClass::setStaticMember(ref, String("hasFocus"), ASValue(false));
    EXPECT_TRUE(ASClass::getStaticMember(ref, String("hasFocus")).isUndefined());
}

// A binding joins a function to an object. Whatever object the caller supplies is replaced by the
// bound one, while the rest of the call, such as its name, goes through unchanged.
TEST(ClassManagerTest, BindingsCallWithTheBoundObject)
{
    ScriptSession session;
    Player* player = session.player;
    NativeRecorder recorder;
    SmartPtr<ASFunction> method(new ASCppFunction(player, NativeRecorder::record));
    SmartPtr<ASObject> bound(new ASObject(player));
    SmartPtr<AS3FunctionBinding> binding(new AS3FunctionBinding(player, method.get(), bound.get()));
    EXPECT_TRUE(binding->is(CLASS_AS3_FUNCTION_BINDING) && binding->is(CLASS_FUNCTION) && binding->is(CLASS_OBJECT));
    EXPECT_FALSE(binding->is(CLASS_AS3_FUNCTION));

    SmartPtr<ASObject> other(new ASObject(player));
    ASValue otherValue = objectValue(other);
    ASValue result;
    FunctionCall fn;
    fn.result = &result;
    fn.thisPtr = other.get();
    // Both forms of the target are set to the other object, so the checks below would catch a
    // binding that replaced only one of them.
    fn.thisValue = &otherValue;
    fn.name = "go";
    binding->call(fn);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, bound.get());
    EXPECT_EQ(recorder.calls[0].thisValue.toObject(), bound.get());
    EXPECT_EQ(recorder.calls[0].name, "go");

    // "call" of version-3 functions comes before own members.
    binding->setMember(String("call"), ASValue(1));
    ASValue call;
    // The member set above is a number, yet reading gives a function: the built-in "call" cannot
    // be hidden by a member of the same name.
    ASSERT_TRUE(binding->getMember(String("call"), &call));
    EXPECT_TRUE(call.isFunction());

    std::string text = binding->toString();
    // The text stays within 63 characters, and the suffix survives that limit, so a binding can be
    // told from a plain function.
    EXPECT_LE(text.size(), 63u);
    EXPECT_EQ(text.substr(0, 11), "<function 0");
    EXPECT_EQ(text.substr(text.size() - 10), " (binding)");

    // Marked: the method and the object come along; unmarked ones are let go.
    player->startCollect();
    binding->thisAlive();
    EXPECT_EQ(method->getMark(), player->getGeneration());
    EXPECT_EQ(bound->getMark(), player->getGeneration());
    player->collectAll();
    // Starting another pass moves the generation on. The method and the object were marked in an
    // earlier one, so they now count as unmarked.
    player->startCollect();
    binding->clearRefs(player->getGeneration());
    // Both objects are still alive in the test's own pointers, so these nulls come from clearRefs
    // letting go and not from the objects being destroyed.
    EXPECT_EQ(binding->getMethod(), nullptr);
    EXPECT_EQ(binding->getObject(), nullptr);
    // A binding that has lost its method can still be called; the call does nothing, and the
    // recorder stays at one entry.
    binding->call(fn);
    EXPECT_EQ(recorder.calls.size(), 1u);
    player->collectAll();
}

// The scope prints like an object but does not answer to the object class id, so code that tests
// the kind will not treat it as one.
TEST(ClassManagerTest, ScriptScopeAnswersOnlyItsOwnClassId)
{
    ScriptSession session;
    SmartPtr<ScriptScope> scope(new ScriptScope(session.player));
    EXPECT_TRUE(scope->is(CLASS_SCRIPT_SCOPE));
    EXPECT_FALSE(scope->is(CLASS_OBJECT));
    EXPECT_STREQ(scope->toString(), "[object ScriptScope]");
}

// The pool holds a reference to each instance it made. An instance is free again when that
// reference is the last one, and a new one is made only when none is free.
TEST(ClassManagerTest, RecycleClassesReuseInstancesNothingElseHolds)
{
    ScriptSession session;
    Player* player = session.player;
    AS3Engine& engine = player->getAS3Engine();
    ASClass* point = findClass(player, "flash.geom", "Point");
    // Taken before any Point is made, to show later that pooled instances are not added to the
    // player's list.
    std::int32_t listed = player->getObjectCount();
    auto create = [&]() { return SmartPtr<ASObject>(engine.createObject(String("flash.geom"), String("Point"))); };

    SmartPtr<ASObject> first = create();
    SmartPtr<ASObject> second = create();
    SmartPtr<ASObject> third = create();
    // All three are held at once, so none can be reused and the pool has to grow to three.
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(first != second && second != third);
    EXPECT_EQ(point->getPoolSize(), 3);
    // Pooled instances are not the collector's.
    EXPECT_EQ(player->getObjectCount(), listed);
    EXPECT_EQ(first->getClass(), point);

    // Only the first is free: it is reused, keeps its script members (its
    // coordinates go back to the origin) and moves to the end of the pool.
    first->setMember(String("tag"), ASValue(5));
    first->setMember(String("x"), ASValue(5));
    // The raw pointer stays valid after first is cleared, because the pool still holds the object.
    // Here it serves only to recognise the instance.
    ASObject* firstPointer = first.get();
    first = nullptr;
    SmartPtr<ASObject> again = create();
    // The pool was first, second, third; after this reuse it is second, third, first.
    EXPECT_EQ(again.get(), firstPointer);
    EXPECT_EQ(point->getPoolSize(), 3);
    ASValue tag;
    EXPECT_TRUE(again->getMember(String("tag"), &tag));
    // Reuse does not clear members that scripts added, so a caller may meet values left by an
    // earlier user of the instance.
    EXPECT_EQ(tag.toNumber(), 5);
    ASValue x;
    EXPECT_TRUE(again->getMember(-1, String("x"), &x));
    EXPECT_EQ(x.toNumber(), 0);

    // Two free: the last in the pool (the one just moved) comes first.
    ASObject* thirdPointer = third.get();
    third = nullptr;
    again = nullptr;
    // The temporary is released at the end of the statement, so the same instance is free again
    // and the next line gets it once more.
    EXPECT_EQ(create().get(), firstPointer);
    EXPECT_EQ(create().get(), firstPointer);
    SmartPtr<ASObject> held = create();
    // The first instance is now held, so the search from the end of the pool passes over it and
    // takes the third.
    SmartPtr<ASObject> next = create();
    EXPECT_EQ(held.get(), firstPointer);
    EXPECT_EQ(next.get(), thirdPointer);
    // All these requests were met by reuse, so the pool is no larger than the three instances once
    // held together.
    EXPECT_EQ(point->getPoolSize(), 3);
}
