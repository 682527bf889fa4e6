/*
 * Loads small ABC blocks built in memory and checks how their classes, methods and scripts are
 * linked into the player. A test fills an AbcBuilder, loads the result through AbcDefinition or a
 * whole movie file, looks classes up in the AS3Engine and inspects the records behind them. Native
 * functions set in place of ABC methods show whether, how often and with what a method was called.
 * The counter in StaticInitCount is static and outlives a test, so each test that reads it sets it
 * to zero first.
 */
#include "support/AbcFixtures.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASPackage.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/script/as3FunctionCall.h"
#include "vantle/render/RenderFX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantle;
using vantle_test::AbcBody;
using vantle_test::AbcBuilder;
using vantle_test::AbcClass;
using vantle_test::AbcDefinition;
using vantle_test::AbcMethod;
using vantle_test::AbcTrait;
using vantle_test::NativeRecorder;
using vantle_test::ScriptSession;
using vantle_test::loadAbc;
using vantle_test::text;

namespace {

// Answers a fixed text so that a test can tell by the result which native is bound; writeY is its
// counterpart. The result pointer is tested first, so a call that wants no result does nothing.
void writeX(const FunctionCall& fn)
{
    if (fn.result)
        fn.result->setString("x");
}

void writeY(const FunctionCall& fn)
{
    if (fn.result)
        fn.result->setString("y");
}

// A host that binds the natives of the menu class it serves when the player
// tells it that the class was initialised, as the game's menus do.
class MenuHost : public RenderFX
{
public:
    void notifyClassInitialized(ASClass* cls) override
    {
        noticed.push_back(cls->getFullName().c_str());
        if (cls->getFullName() == String("quorin.extensions.Menu")) {
            // Binding from inside the notice shows that the static traits are already there at
            // this moment; the same call made before initialisation fails.
            weak_ptr<ASClass> ref(cls);
            bound = ASClass::setNativeMethod(ref, String("getName"), writeX);
        }
    }
    std::vector<std::string> noticed;
    bool bound = false;
};

struct StaticInitCount
{
    static int calls;
    static std::string name;
    // Stands in for a static initialiser and keeps the name it was called by. A null name becomes
    // an empty text, since a std::string must not be assigned a null pointer.
    static void record(const FunctionCall& fn)
    {
        ++calls;
        name = fn.name ? fn.name : "";
    }
};
int StaticInitCount::calls = 0;
std::string StaticInitCount::name;

} // namespace

// Follows a host native from binding to call: the class is loaded but not initialised, a first
// binding fails, a lookup through the host initialises the class, and the notice this causes binds
// getName to writeX.
TEST(AbcLinkTest, HostNativesReachAMovieClassEndToEnd)
{
    ScriptSession session;
    session.player->setAS3(true);
    MenuHost host;
    host.setPlayer(session.player);
    session.player->setRenderFX(&host);

    AbcBuilder b;
    AbcClass menu;
    menu.name = b.qname("quorin.extensions", "Menu");
    menu.iinit = b.method();
    menu.cinit = b.method();
    std::uint32_t getName = b.method();
    std::uint32_t getter = b.method();
    std::uint32_t hidden = b.method();
    // Kind 0x05 is a private namespace in the ABC format, so secret below is a name that binding
    // must not reach.
    std::uint32_t privateNs = b.ns(0x05, "");
    // The trailing number is the trait kind: 2 makes title a getter, and 3 is used for setters
    // further down.
    menu.classTraits = {AbcTrait::method(b.qname("", "getName"), getName),
        AbcTrait::method(b.qname("", "title"), getter, 2), AbcTrait::method(b.qname(privateNs, "secret"), hidden)};
    b.addClass(menu);
    for (std::uint32_t m : {menu.iinit, menu.cinit, getName, getter, hidden})
        b.body(m);
    AbcDefinition definition(session.player);
    abc_def* abc = loadAbc(definition, b);
    ASSERT_NE(abc, nullptr);

    // The last argument false looks the class up without initialising it; the failing binding
    // below depends on that.
    ASClass* cls = session.player->getAS3Engine().findClass(String("quorin.extensions"), String("Menu"), false);
    ASSERT_NE(cls, nullptr);
    weak_ptr<ASClass> ref(cls);
    // Not initialised yet: no static traits to bind to.
    EXPECT_FALSE(ASClass::setNativeMethod(ref, String("getName"), writeY));
    // Set before the lookup that initialises the class, because that run uses up the initialiser:
    // its entry in the method table is null afterwards.
    abc->m_method[menu.cinit]->setNative(new ASCppFunction(nullptr, StaticInitCount::record));
    StaticInitCount::calls = 0;

    weak_ptr<ASClass> found = host.findClass("quorin.extensions", "Menu");
    EXPECT_EQ(found.get(), cls);
    EXPECT_EQ(StaticInitCount::calls, 1);
    EXPECT_EQ(StaticInitCount::name, "StaticInit");
    EXPECT_EQ(abc->m_method[menu.cinit], nullptr);
    EXPECT_TRUE(host.bound);
    EXPECT_EQ(host.noticed, std::vector<std::string>{"quorin.extensions.Menu"});

    // getName is a static method, so the class object itself is the receiver.
    weak_ptr<ASObject> object(cls);
    EXPECT_STREQ(invokeMethod(object, String("getName"), nullptr, 0).toCStr(), "x");
    // A second lookup neither runs the initialiser nor tells the host again.
    host.findClass("quorin.extensions", "Menu");
    EXPECT_EQ(StaticInitCount::calls, 1);
    EXPECT_EQ(host.noticed.size(), 1u);

    // A second binding replaces the first; getters and private names fail.
    EXPECT_TRUE(ASClass::setNativeMethod(ref, String("getName"), writeY));
    EXPECT_STREQ(invokeMethod(object, String("getName"), nullptr, 0).toCStr(), "y");
    EXPECT_FALSE(ASClass::setNativeMethod(ref, String("title"), writeX));
    EXPECT_FALSE(ASClass::setNativeMethod(ref, String("secret"), writeX));
    EXPECT_FALSE(ASClass::setNativeMethod(ref, String("missing"), writeX));
    weak_ptr<ASClass> empty;
    EXPECT_FALSE(ASClass::setNativeMethod(empty, String("getName"), writeX));
    weak_ptr<ASObject> none;
    EXPECT_TRUE(invokeMethod(none, String("getName"), nullptr, 0).isUndefined());
    // host is declared after session and so is destroyed before it; the player must not be left
    // pointing at it.
    session.player->setRenderFX(nullptr);
}

// Links B, which extends A, and checks both halves of the records: the slot indexes with their
// defaults and the method tables with their overrides. Records sit in the order of addClass, so A
// is 0 and B is 1.
TEST(AbcLinkTest, SlotsMethodTablesAndDefaults)
{
    ScriptSession session;
    AbcBuilder b;
    std::uint32_t intType = b.qname("", "int");
    std::uint32_t boolType = b.qname("", "Boolean");
    std::uint32_t numberType = b.qname("", "Number");
    std::uint32_t spriteType = b.qname("flash.display", "Sprite");
    std::uint32_t seven = b.integer(7);
    AbcClass base;
    base.name = b.qname("game", "A");
    base.iinit = b.method();
    base.cinit = b.method();
    std::uint32_t baseMethod = b.method();
    std::uint32_t getValue = b.method();
    std::uint32_t setValue = b.method();
    // The 3 is an explicit slot id from the file. Instance linking ignores it, unlike the ids 1
    // and 2 of the static slots below.
    base.instanceTraits = {AbcTrait::slot(b.qname("", "count"), 3, intType),
        AbcTrait::method(b.qname("", "run"), baseMethod), AbcTrait::method(b.qname("", "value"), getValue, 2),
        AbcTrait::method(b.qname("", "value"), setValue, 3)};
    std::uint32_t staticMethod = b.method();
    base.classTraits = {AbcTrait::slot(b.qname("", "first"), 1, 0), AbcTrait::slot(b.qname("", "second"), 2, 0),
        AbcTrait::method(b.qname("", "make"), staticMethod)};
    b.addClass(base);
    AbcClass derived;
    derived.name = b.qname("game", "B");
    derived.superName = base.name;
    derived.iinit = b.method();
    derived.cinit = b.method();
    std::uint32_t derivedMethod = b.method();
    // A slot's arguments are name, slot id, type, constant index and constant kind. Type 0 is
    // untyped, and given takes its default from the integer constant 7 through kind 0x03.
    derived.instanceTraits = {AbcTrait::slot(b.qname("", "flag"), 0, boolType),
        AbcTrait::slot(b.qname("", "ratio"), 0, numberType), AbcTrait::slot(b.qname("", "any"), 0, 0),
        AbcTrait::slot(b.qname("", "view"), 0, spriteType), AbcTrait::slot(b.qname("", "given"), 0, intType, seven, 0x03),
        AbcTrait::slot(b.qname("", "nothing"), 0, intType, 1, 0x08),
        AbcTrait::method(b.qname("", "run"), derivedMethod)};
    b.addClass(derived);
    AbcDefinition definition(session.player);
    abc_def* abc = loadAbc(definition, b);
    ASSERT_NE(abc, nullptr);

    AS3Engine& engine = session.player->getAS3Engine();
    // Initialising B brings A along, which is why A can be looked up with false and still be
    // initialised.
    ASClass* b2 = engine.findClass(String("game"), String("B"), true);
    ASClass* a = engine.findClass(String("game"), String("A"), false);
    ASSERT_TRUE(a && b2);
    EXPECT_TRUE(a->isInitialized());
    ASSERT_EQ(b2->getChain().size(), 2);
    EXPECT_EQ(b2->getChain()[1], a);
    EXPECT_EQ(b2->getConstructor(), abc->m_method[derived.iinit].get());
    EXPECT_EQ(abc->m_method[derived.iinit]->getSuperMethod(), abc->m_method[base.iinit].get());
    EXPECT_EQ(abc->m_method[derivedMethod]->getSuperMethod(), abc->m_method[baseMethod].get());

    // Static explicit ids 1 and 2, then the method: slots 1, 2, 3 of 4.
    const class_info& statics = abc->m_class[0];
    EXPECT_EQ(statics.m_slotCount, 4);
    // Gives -1 for a name the record does not index, which keeps a missing name apart from slot 0.
    auto slotOf = [&](const traits_info& record, const char* name) {
        auto it = record.m_slotIndex.find(engine.getNameId(String(name), true));
        return it == record.m_slotIndex.end() ? -1 : it.value();
    };
    EXPECT_EQ(slotOf(statics, "first"), 1);
    EXPECT_EQ(slotOf(statics, "second"), 2);
    EXPECT_EQ(slotOf(statics, "make"), 3);
    ASValue make;
    EXPECT_TRUE(a->getMember(a->findSlot(String("make")), String("make"), &make));
    EXPECT_EQ(make.toObject(), abc->m_method[staticMethod].get());

    // Instance slots: base first, file ids ignored, methods in the table.
    const instance_info& record = abc->m_instance[1];
    // B's own index numbers just its six slots, flag at 0 up to nothing at 5, so the inherited
    // count is absent from it.
    EXPECT_EQ(slotOf(record, "count"), -1);
    EXPECT_EQ(slotOf(record, "flag"), 0);
    EXPECT_EQ(slotOf(record, "nothing"), 5);
    // run shares one entry with the method it overrides, and the getter and setter of value share
    // the other, which makes 2.
    EXPECT_EQ(record.m_methodCount, 2);

    // Without a native base, the classes make no instances: link one by hand.
    EXPECT_EQ(engine.createObject(String("game"), String("B")), nullptr);
    SmartPtr<ASObject> object(new ASObject(session.player));
    b2->initInstance(object.get());
    EXPECT_EQ(object->getSlotCount(), 6);
    // With no constant the default follows the type: false, 0, null for an object type and
    // undefined when untyped. A constant overrides it, as 7 does in given, and kind 0x08 yields
    // null even in an int slot. count comes from A and reads 0 as an int.
    struct Case
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"flag", "false"}, {"ratio", "0"}, {"any", "undefined"}, {"view", "null"}, {"given", "7"},
        {"nothing", "null"}, {"count", "0"},
    };
    for (const Case& c : cases) {
        ASValue value;
        EXPECT_TRUE(object->getMember(object->findSlot(String(c.name)), String(c.name), &value)) << c.name;
        EXPECT_EQ(text(value), c.text) << c.name;
    }
    // The overridden method keeps A's entry and holds B's method.
    const instance_info& baseRecord = abc->m_instance[0];
    std::int32_t run = engine.getNameId(String("run"), true);
    EXPECT_EQ(record.m_methodIndex.find(run).value(), baseRecord.m_methodIndex.find(run).value());
    ASValue method;
    EXPECT_TRUE(object->getMember(run, String("run"), &method));
    EXPECT_EQ(method.toObject(), abc->m_method[derivedMethod].get());
    // Getter and setter of one name: one pair.
    std::int32_t value = engine.getNameId(String("value"), true);
    const ASValue& pair = record.m_methodTable[record.m_methodIndex.find(value).value()];
    ASSERT_TRUE(pair.isGetterSetter());
    EXPECT_EQ(pair.getGetter(), abc->m_method[getValue].get());
    EXPECT_EQ(pair.getSetter(), abc->m_method[setValue].get());

    // The constant table differs from the slot defaults for kind 0x08.
    ASValue constant;
    // Index 1 with kind 0x08 is what nothing was declared with: as a slot default it read null,
    // here it is undefined.
    abc->getConstant(0x08, 1, &constant);
    EXPECT_TRUE(constant.isUndefined());
    abc->getConstant(0x03, std::int32_t(seven), &constant);
    EXPECT_EQ(constant.toNumber(), 7);
}

// Checks how arguments become registers, then what a native in place of the ABC code receives
// through Function.call.
TEST(AbcLinkTest, CallsBindTheirRegistersAndNativesRunInstead)
{
    ScriptSession session;
    AbcBuilder b;
    std::uint32_t fortyTwo = b.integer(42);
    AbcMethod twoParams;
    twoParams.paramCount = 2;
    twoParams.flags = 0x08;
    // Defaults belong to the trailing parameters. One default for two parameters is the second
    // one's, so a call with just 1 gives 1 and 42.
    twoParams.options = {{fortyTwo, 0x03}};
    std::uint32_t m = b.method(twoParams);
    b.body(AbcBody{m, 1, 2, 0, 1, {0x47}, {}, {}});
    AbcMethod threeParams;
    threeParams.paramCount = 3;
    threeParams.flags = 0x08;
    threeParams.options = {{fortyTwo, 0x03}};
    std::uint32_t m3 = b.method(threeParams);
    b.body(AbcBody{m3, 1, 3, 0, 1, {0x47}, {}, {}});
    AbcDefinition definition(session.player);
    abc_def* abc = loadAbc(definition, b);
    ASSERT_NE(abc, nullptr);
    AS3Function* method = abc->m_method[m].get();

    SmartPtr<ASObject> self(new ASObject(session.player));
    // Binds a call with the given arguments and returns the texts of registers 1 and up. Register
    // 0 must hold the receiver and is checked here for each call.
    auto registersFor = [&](AS3Function* target, std::vector<double> args) {
        ASEnvironment env(session.player);
        // Pushed in reverse so that the first argument ends on top, where firstArgBottomIndex
        // points: 1, 2, 3 go in as 3, 2, 1.
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            env.push(ASValue(*it));
        FunctionCall fn;
        fn.thisPtr = self.get();
        fn.env = &env;
        fn.nargs = std::int32_t(args.size());
        fn.firstArgBottomIndex = env.getTopIndex();
        array<ASValue> registers;
        target->bindRegisters(fn, registers);
        std::vector<std::string> texts;
        for (std::int32_t i = 1; i < registers.size(); ++i)
            texts.push_back(text(registers[i]));
        EXPECT_EQ(registers[0].toObject(), self.get());
        return texts;
    };
    EXPECT_EQ(registersFor(method, {1}), (std::vector<std::string>{"1", "42"}));
    // A surplus argument is dropped: two parameters leave two registers after the receiver.
    EXPECT_EQ(registersFor(method, {1, 2, 3}), (std::vector<std::string>{"1", "2"}));
    // One default for three parameters: the second stays undefined.
    EXPECT_EQ(registersFor(abc->m_method[m3].get(), {1}), (std::vector<std::string>{"1", "undefined", "42"}));

    // Function.call: nothing without arguments; a number receiver is null.
    NativeRecorder recorder;
    method->setNative(new ASCppFunction(nullptr, NativeRecorder::record));
    ASEnvironment env(session.player);
    FunctionCall none;
    none.thisPtr = method;
    none.env = &env;
    as3FunctionCall(none);
    EXPECT_TRUE(recorder.calls.empty());
    // The stack top is the first argument: 5 is taken as the receiver and x is the only argument
    // passed on, so nargs falls from 2 to 1.
    env.push(vantle_test::stringValue(String("x")));
    env.push(ASValue(5));
    FunctionCall call;
    call.thisPtr = method;
    call.env = &env;
    call.nargs = 2;
    call.firstArgBottomIndex = env.getTopIndex();
    as3FunctionCall(call);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, nullptr);
    ASSERT_EQ(recorder.calls[0].nargs, 1);
    EXPECT_STREQ(recorder.calls[0].args[0].toCStr(), "x");
    EXPECT_EQ(recorder.calls[0].name, "call");
}

// Panel extends the native Event class, so createObject can make real instances, and two of them
// show that the static initialiser runs for the first alone.
TEST(AbcLinkTest, CreatingAnObjectInitialisesItsClassOnceAndFindsPrivateNames)
{
    ScriptSession session;
    AbcBuilder b;
    AbcClass panel;
    panel.name = b.qname("game", "Panel");
    panel.superName = b.qname("flash.events", "Event");
    panel.iinit = b.method();
    panel.cinit = b.method();
    std::uint32_t privateNs = b.ns(0x05, "");
    // hidden is typed int and has no constant, hence the 0 read at the end of the test.
    panel.classTraits = {AbcTrait::slot(b.qname(privateNs, "hidden"), 0, b.qname("", "int")),
        AbcTrait::slot(b.qname("", "shown"), 0, 0)};
    b.addClass(panel);
    b.body(panel.cinit);
    AbcDefinition definition(session.player);
    abc_def* abc = loadAbc(definition, b);
    ASSERT_NE(abc, nullptr);
    // Replaced while the class is still uninitialised, since the first createObject below runs it.
    abc->m_method[panel.cinit]->setNative(new ASCppFunction(nullptr, StaticInitCount::record));
    StaticInitCount::calls = 0;

    AS3Engine& engine = session.player->getAS3Engine();
    SmartPtr<ASObject> first(engine.createObject(String("game"), String("Panel")));
    SmartPtr<ASObject> second(engine.createObject(String("game"), String("Panel")));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(StaticInitCount::calls, 1);
    ASClass* cls = engine.findClass(String("game"), String("Panel"), false);
    EXPECT_EQ(first->getClass(), cls);
    EXPECT_EQ(first->getTraits(), cls->getInstanceInfo());
    // The instance initialiser is the constructor; it did not run.
    EXPECT_EQ(cls->getConstructor(), abc->m_method[panel.iinit].get());

    // A private static name is found through the class's slot table and has
    // an id of its own; a public one has the shared id.
    std::int32_t hidden = cls->findSlot(String("hidden"));
    EXPECT_GE(hidden, 0);
    EXPECT_NE(hidden, engine.getNameId(String("hidden"), true));
    EXPECT_EQ(cls->findSlot(String("shown")), engine.getNameId(String("shown"), true));
    EXPECT_EQ(cls->findSlot(String("missing")), -1);
    weak_ptr<ASClass> ref(cls);
    EXPECT_EQ(text(ASClass::getStaticMember(ref, String("hidden"))), "0");
}

// Initialising a class goes on to its base, one call deeper each time. A chain of 400 exceeds the
// limit of 256, and the test wants a reported error and a usable last class instead of an
// exhausted stack.
TEST(AbcLinkTest, DeepClassChainsStopAtTheCallDepth)
{
    ScriptSession session;
    AbcBuilder b;
    const int kDepth = 400;
    for (int i = 0; i < kDepth; ++i) {
        AbcClass cls;
        cls.name = b.qname("game", "C" + std::to_string(i));
        // Each class extends the one before it; 0 leaves C0 without a base, as the root.
        cls.superName = i > 0 ? b.qname("game", "C" + std::to_string(i - 1)) : 0;
        cls.iinit = b.method();
        cls.cinit = b.method();
        b.addClass(cls);
    }
    AbcDefinition definition(session.player);
    ASSERT_NE(loadAbc(definition, b), nullptr);
    ASClass* last = session.player->getAS3Engine().findClass(String("game"), String("C399"), true);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isInitialized());
    std::vector<std::string> errors = session.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "error: script aborted: call depth 256 exceeded\n");
    // The root of the chain was out of reach; a lookup of its own
    // initialises it later.
    AS3Engine& engine = session.player->getAS3Engine();
    EXPECT_FALSE(engine.findClass(String("game"), String("C0"), false)->isInitialized());
    EXPECT_TRUE(engine.findClass(String("game"), String("C0"), true)->isInitialized());
}

// Loads a movie with three ABC blocks, two good and one refused, and checks which block stays and
// which of its scripts runs as the entry script.
TEST(AbcLinkTest, AMovieKeepsItsLastBlockAndItsInstanceRunsTheEntryScriptOnce)
{
    vantle_test::MovieSession session;
    session.player->setAS3(true);
    AbcBuilder first;
    std::uint32_t only = first.method();
    first.script(only);
    first.body(only);
    AbcBuilder second;
    std::uint32_t earlier = second.method();
    std::uint32_t last = second.method();
    // The order counts: the script added last is the entry script.
    second.script(earlier);
    second.script(last);
    second.body(earlier);
    second.body(last);
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    // Tag 82 is DoABC in the SWF format. Block two replaces block one, and their names let the
    // test tell which was kept.
    vantle_test::writeTag(out, 82, first.doAbcBody("one"), true);
    vantle_test::writeTag(out, 82, second.doAbcBody("two"), true);
    // A refused block leaves the definition's block as it was.
    vantle_test::writeTag(out, 82, {1, 0, 0, 0, 'x', 0, 16, 0, 46, 0, 5}, true);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    MovieDefImpl* movie = session.load(vantle_test::movieFile(out.bytes(), false, 9));
    ASSERT_NE(movie, nullptr);
    abc_def* abc = movie->getAbc();
    ASSERT_NE(abc, nullptr);
    EXPECT_STREQ(movie->getAbcName().c_str(), "two");
    EXPECT_STREQ(abc->getMovieName().c_str(), "movie.swf");
    ASSERT_EQ(abc->m_script.size(), 2);

    NativeRecorder recorder;
    // Both initialisers record, so a run of the earlier one would show up as a second call.
    abc->m_method[last]->setNative(new ASCppFunction(nullptr, NativeRecorder::record));
    abc->m_method[earlier]->setNative(new ASCppFunction(nullptr, NativeRecorder::record));
    SmartPtr<SpriteInstance> sprite(
        static_cast<SpriteInstance*>(session.player->createSpriteInstance(movie, nullptr, nullptr, -1)));
    ASSERT_TRUE(sprite);
    sprite->runEntryScript();
    // Only the last script's initialiser runs, on the movie instance; then
    // every script initialiser is gone.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, sprite.get());
    EXPECT_EQ(recorder.calls[0].nargs, 0);
    EXPECT_EQ(recorder.calls[0].name, "<Entry Script>");
    EXPECT_EQ(abc->m_method[earlier], nullptr);
    EXPECT_EQ(abc->m_method[last], nullptr);
    // With the initialisers gone a second run finds nothing to call, and the count stays at 1.
    sprite->runEntryScript();
    EXPECT_EQ(recorder.calls.size(), 1u);
    sprite->clearDisplayList();
}

// Checks two results of linking: the one slot a static getter and setter share, and the capacity a
// slot table keeps when many traits turn out to be methods.
TEST(AbcLinkTest, StaticAccessorsShareOneSlotAndSparseSlotTablesShrink)
{
    ScriptSession session;
    AbcBuilder b;
    AbcClass settings;
    settings.name = b.qname("game", "Settings");
    settings.iinit = b.method();
    settings.cinit = b.method();
    std::uint32_t getLevel = b.method();
    std::uint32_t setLevel = b.method();
    settings.classTraits = {AbcTrait::slot(b.qname("", "first"), 1, 0),
        AbcTrait::method(b.qname("", "level"), getLevel, 2), AbcTrait::method(b.qname("", "level"), setLevel, 3)};
    b.addClass(settings);
    // Instance records of ten traits, some of them methods: the slot table is
    // sized for the traits and shrunk when at most a third of it is used.
    struct Shape
    {
        // Dense and Edge both have ten traits. Six slots in a table of 16 are more than a third,
        // so Dense keeps 16, while five are not and Edge shrinks to 8. Sparse has one slot among
        // twenty traits and ends at 4.
        const char* name;
        int slots;
        int methods;
        int capacity;
    } shapes[] = {{"Dense", 6, 4, 16}, {"Edge", 5, 5, 8}, {"Sparse", 1, 19, 4}};
    for (const Shape& shape : shapes) {
        AbcClass cls;
        cls.name = b.qname("game", shape.name);
        cls.iinit = b.method();
        cls.cinit = b.method();
        for (int i = 0; i < shape.slots; ++i)
            cls.instanceTraits.push_back(AbcTrait::slot(b.qname("", "s" + std::to_string(i)), 0, 0));
        for (int i = 0; i < shape.methods; ++i)
            cls.instanceTraits.push_back(AbcTrait::method(b.qname("", "m" + std::to_string(i)), b.method()));
        b.addClass(cls);
    }
    AbcDefinition definition(session.player);
    abc_def* abc = loadAbc(definition, b);
    ASSERT_NE(abc, nullptr);
    AS3Engine& engine = session.player->getAS3Engine();

    ASClass* cls = engine.findClass(String("game"), String("Settings"), true);
    ASSERT_NE(cls, nullptr);
    // The getter and setter of one static name sit in one slot, after the
    // explicit id, as one pair.
    const class_info& statics = abc->m_class[0];
    // Slot 0 has no trait, first has its explicit id 1, and the pair takes 2, which makes a count
    // of 3.
    EXPECT_EQ(statics.m_slotCount, 3);
    std::int32_t level = engine.getNameId(String("level"), true);
    auto slot = statics.m_slotIndex.find(level);
    ASSERT_NE(slot, statics.m_slotIndex.end());
    EXPECT_EQ(slot.value(), 2);
    ASSERT_EQ(cls->getSlotCount(), 3);
    ASValue pair;
    ASSERT_TRUE(cls->getSlot(2, &pair));
    ASSERT_TRUE(pair.isGetterSetter());
    EXPECT_EQ(pair.getGetter(), abc->m_method[getLevel].get());
    EXPECT_EQ(pair.getSetter(), abc->m_method[setLevel].get());
    // Reading the member calls the getter.
    abc->m_method[getLevel]->setNative(new ASCppFunction(nullptr, writeX));
    weak_ptr<ASClass> ref(cls);
    EXPECT_EQ(text(ASClass::getStaticMember(ref, String("level"))), "x");

    for (std::int32_t i = 0; i < 3; ++i) {
        const Shape& shape = shapes[i];
        ASSERT_NE(engine.findClass(String("game"), String(shape.name), true), nullptr) << shape.name;
        // Settings was added first and holds record 0, so the shapes start at 1.
        const instance_info& record = abc->m_instance[i + 1];
        EXPECT_EQ(record.m_slotIndex.size(), shape.slots) << shape.name;
        EXPECT_EQ(record.m_methodCount, shape.methods) << shape.name;
        EXPECT_EQ(record.m_slotIndex.capacity(), shape.capacity) << shape.name;
    }
}
