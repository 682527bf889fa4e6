// The global functions of both script versions and the package objects
// "flash" and "flash.xml", called as scripts call them.

#include "support/ActionAssembler.h"
#include "support/BytesStream.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingFunction.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/log.h"
#include "vantle/player/Root.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASGlobal.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ASTimer.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace global_functions_test {

using vantle::ASGlobal;
using vantle::ASObject;
using vantle::ASTimer;
using vantle::ASValue;
using vantle::NativeFunction;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

// A movie of the given version loaded into its player's root.
class VantleGlobalFunctions : public ::testing::Test
{
protected:
    // Builds the smallest movie the tests need: a header, one shown frame and the closing tag 0.
    // The version goes into the file's header, so two fixtures with different versions differ in
    // nothing else.
    explicit VantleGlobalFunctions(std::uint8_t version = 8)
    {
        vantle_test::BitWriter out;
        vantle_test::writeMovieHeader(out, 100 * 20, 100 * 20, 0x1800, 1);
        vantle_test::writeShowFrame(out);
        vantle_test::writeTag(out, 0, {});
        root = session.loadRoot(vantle_test::movieFile(out.bytes(), false, version));
    }
    ASValue call(NativeFunction native, std::vector<ASValue> args = {})
    {
        return vantle_test::callNative(env, native, nullptr, args);
    }
    // The texts of the host's log lines of that level since the last look
    // at that level.
    std::vector<std::string> logged(int level)
    {
        // Lines of the level are taken out and the others put back in their order. A second look
        // therefore sees just newer lines, and looking at one level loses nothing of another.
        std::vector<std::string> texts;
        std::vector<vantle_test::CapturingHost::Line> others;
        for (const auto& line : session.host.lines) {
            if (line.level == level)
                texts.push_back(line.text);
            else
                others.push_back(line);
        }
        session.host.lines.swap(others);
        return texts;
    }
    // An object with the members a, b and c, and the hidden member h.
    SmartPtr<ASObject> members()
    {
        // The plain members start with flags 0 and the hidden one with flag 1, so flagsOf begins
        // at "0001".
        SmartPtr<ASObject> object(new ASObject(session.player));
        for (const char* name : {"a", "b", "c"})
            object->setMember(String(name), numberValue(1));
        object->builtinMember(String("h"), numberValue(1));
        return object;
    }
    int flags(ASObject* object, const char* name)
    {
        ASValue value;
        // An own member's value carries its flags, so they are read from the copy that the lookup
        // fills in.
        EXPECT_TRUE(object->getOwnMember(String(name), &value)) << name;
        return value.getFlags();
    }
    std::string flagsOf(ASObject* object)
    {
        // One digit per member in the order a, b, c, h: "4445" means that h has bits 4 and 1 and
        // the others just bit 4.
        std::string text;
        for (const char* name : {"a", "b", "c", "h"})
            text += std::to_string(flags(object, name));
        return text;
    }
    // The pointer comes back without an owner, so a caller has to put it into a SmartPtr or a
    // value at once. Calls of the function are recorded in heard.
    ASObject* recorder(const char* who) { return new vantle_test::RecordingFunction(session.player, heard, who); }

    vantle_test::MovieSession session;
    SmartPtr<vantle::Root> root;
    vantle::ASEnvironment env{session.player};
    std::vector<std::string> heard;
};

// The test framework creates fixtures without arguments, so the version needs a class of its own.
class VantleGlobalFunctionsSwf5 : public VantleGlobalFunctions
{
protected:
    VantleGlobalFunctionsSwf5()
        : VantleGlobalFunctions(5)
    {
    }
};

TEST_F(VantleGlobalFunctions, TraceLogsTheTextOfItsArgument)
{
    SmartPtr<ASObject> object(new ASObject(session.player));
    // The sum is slightly above 0.3 as a double, but the text has too few digits to show it.
    call(ASGlobal::trace, {numberValue(0.1 + 0.2)});
    call(ASGlobal::trace, {});
    // Just the first argument is logged; the 2 leaves no trace in the line.
    call(ASGlobal::trace, {objectValue(object), numberValue(2)});
    vantle::logIndent();
    call(ASGlobal::trace, {stringValue(String("inner"))});
    vantle::logUnindent();
    // Long text is cut to 499 characters, and the line break that ends the other lines is lost
    // with the rest.
    call(ASGlobal::trace, {stringValue(String(std::string(600, 'x').c_str()))});
    std::vector<std::string> lines = logged(0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "0.3\n");
    EXPECT_EQ(lines[1], "undefined\n");
    EXPECT_EQ(lines[2], "[object Object]\n");
    EXPECT_EQ(lines[3], "\tinner\n");
    EXPECT_EQ(lines[4], std::string(499, 'x'));
    EXPECT_TRUE(call(ASGlobal::trace, {numberValue(1)}).isUndefined());
}

TEST_F(VantleGlobalFunctions, SetIntervalMakesATimerOfAFunctionOrAMethod)
{
    // The function form: no this, the interval, then the extra arguments.
    SmartPtr<ASObject> function(recorder("f"));
    ASValue made = call(ASGlobal::setInterval, {objectValue(function), numberValue(250), numberValue(7)});
    ASSERT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_TIMER));
    auto* timer = static_cast<ASTimer*>(made.toObject());
    EXPECT_TRUE(timer->getThisObject().isUndefined());
    EXPECT_EQ(timer->getFunction().toObject(), function.get());
    // The script gives milliseconds and the timer keeps seconds as a float. The expected value is
    // computed the same way so that both sides round alike.
    EXPECT_EQ(timer->getDelay(), 250 * 0.001f);
    ASSERT_EQ(timer->getArguments().size(), 1);
    EXPECT_EQ(timer->getArguments()[0].toNumber(), 7);
    // A new timer joins the root's advance listeners, and that is what makes it run.
    EXPECT_EQ(root->getAdvanceListeners().count(), 1);
    // 0.3 seconds pass the interval of 0.25 once, so exactly one call is heard, and its text ends
    // with the extra argument.
    root->getAdvanceListeners().advance(0.3f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].substr(heard[0].size() - 2), " 7");

    // The method form: the object is this, argument 1 names the method.
    SmartPtr<ASObject> self(new ASObject(session.player));
    // Stored as "tick" and asked for as "TICK" below: the method name matches in any letter case.
    self->setMember(String("tick"), objectValue(recorder("m")));
    SmartPtr<ASObject> emptyNamed(recorder("empty"));
    // This member gives the lookup of the empty name something to find in the third call.
    self->setMember(String(""), objectValue(emptyNamed));
    self->setMember(String("plain"), numberValue(3));
    ASValue method = call(ASGlobal::setInterval,
        {objectValue(self), stringValue(String("TICK")), numberValue(100), numberValue(1), numberValue(2)});
    ASSERT_TRUE(method.toObject() && method.toObject()->is(vantle::CLASS_TIMER));
    auto* methodTimer = static_cast<ASTimer*>(method.toObject());
    EXPECT_EQ(methodTimer->getThisObject().toObject(), self.get());
    // Arguments are counted after the interval, which leaves 1 and 2; the method name and the 100
    // are not passed on.
    EXPECT_EQ(methodTimer->getArguments().size(), 2);
    // A number as the name looks up the empty name.
    ASValue empty = call(ASGlobal::setInterval, {objectValue(self), numberValue(5), numberValue(100)});
    ASSERT_TRUE(empty.toObject() && empty.toObject()->is(vantle::CLASS_TIMER));
    EXPECT_EQ(static_cast<ASTimer*>(empty.toObject())->getFunction().toObject(), emptyNamed.get());

    // No function, no interval: null, and no timer.
    std::int32_t listed = root->getAdvanceListeners().count();
    // In turn: nothing at all, a function without an interval, a method without one, a member that
    // is not a function, a missing member, and a first argument that is not an object.
    const std::vector<std::vector<ASValue>> refused = {
        {},
        {objectValue(function)},
        {objectValue(self), stringValue(String("tick"))},
        {objectValue(self), stringValue(String("plain")), numberValue(100)},
        {objectValue(self), stringValue(String("missing")), numberValue(100)},
        {numberValue(3), stringValue(String("tick")), numberValue(100)},
    };
    for (const auto& args : refused) {
        ASValue none = call(ASGlobal::setInterval, args);
        // The answer is a null object, which a script can tell from undefined.
        EXPECT_TRUE(none.isObject() && !none.toObject()) << args.size();
    }
    EXPECT_EQ(root->getAdvanceListeners().count(), listed);
}

TEST_F(VantleGlobalFunctions, ClearIntervalStopsOnlyOneTimerGivenAlone)
{
    SmartPtr<ASObject> function(recorder("f"));
    ASValue made = call(ASGlobal::setInterval, {objectValue(function), numberValue(10)});
    ASSERT_TRUE(made.toObject());
    // A timer followed by a second argument is refused just like a number or a function, so the
    // listener stays registered after all four calls.
    for (const std::vector<ASValue>& args : std::vector<std::vector<ASValue>>{
             {}, {numberValue(1)}, {made, numberValue(1)}, {objectValue(function)}})
        EXPECT_TRUE(call(ASGlobal::clearInterval, args).isUndefined());
    EXPECT_EQ(root->getAdvanceListeners().count(), 1);
    call(ASGlobal::clearInterval, {made});
    EXPECT_EQ(root->getAdvanceListeners().count(), 0);
    // A whole second is a hundred times the interval; a timer still running would be heard.
    root->getAdvanceListeners().advance(1.0f);
    EXPECT_TRUE(heard.empty());
}

TEST_F(VantleGlobalFunctions, ASSetPropFlagsChangesTheChosenMembersBits)
{
    // A value that is no object and a null object are reported with the same error. Reading the
    // errors here also removes them, so the check at the end of the test covers the later calls
    // alone.
    call(ASGlobal::ASSetPropFlags, {numberValue(1), ASValue(), numberValue(1)});
    call(ASGlobal::ASSetPropFlags, {objectValue(nullptr)});
    EXPECT_EQ(logged(1), (std::vector<std::string>{"error: assetpropflags for NULL object\n",
                             "error: assetpropflags for NULL object\n"}));

    // Without a name list every member; set and clear masked with 7.
    SmartPtr<ASObject> all = members();
    // 4 + 8 masked with 7 leaves 4. It is added to what is there, so h goes from 1 to 5.
    call(ASGlobal::ASSetPropFlags, {objectValue(all), ASValue(), numberValue(4 + 8)});
    EXPECT_EQ(flagsOf(all), "4445");
    // Clearing comes before setting: 4 and 5 both lose the bits of 5 and then gain 2.
    call(ASGlobal::ASSetPropFlags, {objectValue(all), ASValue(), numberValue(2), numberValue(5)});
    EXPECT_EQ(flagsOf(all), "2222");
    // A comma string is not an object: every member.
    call(ASGlobal::ASSetPropFlags, {objectValue(all), stringValue(String("a,b")), numberValue(4), numberValue(2)});
    EXPECT_EQ(flagsOf(all), "4444");

    // A name list: its string values name members in any letter case;
    // other values and missing names are skipped.
    SmartPtr<ASObject> named = members();
    SmartPtr<vantle::ASArray> list(new vantle::ASArray(session.player));
    list->pushBack(stringValue(String("A")));
    list->pushBack(numberValue(3));
    list->pushBack(stringValue(String("missing")));
    // Just a is touched: the number 3 and the unknown name are passed over without an error.
    call(ASGlobal::ASSetPropFlags, {objectValue(named), objectValue(list), numberValue(2)});
    EXPECT_EQ(flagsOf(named), "2001");
    SmartPtr<ASObject> byMembers(new ASObject(session.player));
    // Any object can serve as the name list. The values of its members are the names, so this one
    // chooses c and not "first".
    byMembers->setMember(String("first"), stringValue(String("c")));
    call(ASGlobal::ASSetPropFlags, {objectValue(named), objectValue(byMembers), numberValue(4), numberValue(0)});
    EXPECT_EQ(flagsOf(named), "2041");
    // Set and clear both 0 (8 masks to 0): bit 1 on every member, whatever
    // names are given.
    call(ASGlobal::ASSetPropFlags, {objectValue(named), objectValue(list), numberValue(0), numberValue(8)});
    EXPECT_EQ(flagsOf(named), "3151");
    // Three arguments outside version 5 clear nothing.
    call(ASGlobal::ASSetPropFlags, {objectValue(named), objectValue(list), numberValue(4)});
    EXPECT_EQ(flagsOf(named), "7151");
    EXPECT_TRUE(logged(1).empty());
}

TEST_F(VantleGlobalFunctionsSwf5, ThreeArgumentsClearAllBitsFirstInVersionFive)
{
    SmartPtr<ASObject> object = members();
    call(ASGlobal::ASSetPropFlags, {objectValue(object), ASValue(), numberValue(7)});
    EXPECT_EQ(flagsOf(object), "7777");
    // All bits are cleared before 2 is set. Without the clearing, the 7 from the call before would
    // stay.
    call(ASGlobal::ASSetPropFlags, {objectValue(object), ASValue(), numberValue(2)});
    EXPECT_EQ(flagsOf(object), "2222");
    // A fourth argument, even 0, replaces the automatic clearing: 2 stays and 1 is added, giving
    // 3.
    call(ASGlobal::ASSetPropFlags, {objectValue(object), ASValue(), numberValue(1), numberValue(0)});
    EXPECT_EQ(flagsOf(object), "3333");
}

TEST_F(VantleGlobalFunctions, VersionControllerAndInt)
{
    EXPECT_EQ(vantle_test::text(call(ASGlobal::getVersion)), "UNKNOWN");
    EXPECT_EQ(call(ASGlobal::getActiveController).toNumber(), 0);
    // The number is read from the root at each call, so a change shows at once.
    root->activeController = 3;
    EXPECT_EQ(call(ASGlobal::getActiveController).toNumber(), 3);

    // Fractions are cut towards zero, so -7.9 gives -7. Text is parsed first and counts as 0 when
    // it is no number, and a value beyond the 32-bit range stops at its largest integer.
    const struct
    {
        std::vector<ASValue> args;
        double expected;
    } cases[] = {
        {{stringValue(String("7.9"))}, 7},
        {{numberValue(-7.9)}, -7},
        {{stringValue(String("abc"))}, 0},
        {{}, 0},
        {{numberValue(1e20)}, 2147483647},
    };
    for (const auto& c : cases) {
        ASValue result = call(ASGlobal::toInt, c.args);
        EXPECT_TRUE(result.isNumber());
        EXPECT_EQ(result.toNumber(), c.expected);
    }
}

TEST(VantleGlobalFunctionsWithoutRoot, NothingHappensWithoutARoot)
{
    // A plain script session loads no movie, so the player exists but has no root.
    vantle_test::ScriptSession session;
    ASSERT_EQ(session.player->getRoot(), nullptr);
    vantle::ASEnvironment env(session.player);
    SmartPtr<ASObject> object(new ASObject(session.player));
    object->setMember(String("a"), numberValue(1));
    // Undefined here, where a player with a root answers 0 by default.
    EXPECT_TRUE(vantle_test::callNative(env, ASGlobal::getActiveController, nullptr, {}).isUndefined());
    vantle_test::callNative(env, ASGlobal::ASSetPropFlags, nullptr, {objectValue(object), ASValue(), numberValue(4)});
    // With a root this call logs an error for the missing object; without one it returns silently,
    // as the empty error list shows.
    vantle_test::callNative(env, ASGlobal::ASSetPropFlags, nullptr, {numberValue(1)});
    ASValue a;
    ASSERT_TRUE(object->getOwnMember(String("a"), &a));
    EXPECT_EQ(a.getFlags(), 0);
    EXPECT_TRUE(session.errors().empty());
}

TEST_F(VantleGlobalFunctions, FlashPackagesOfBothVersions)
{
    // Version 2: the global "flash" holds the hidden "geom" with the four
    // constructors, hidden too.
    ASValue flash;
    ASSERT_TRUE(session.player->getGlobal()->getMember(-1, String("flash"), &flash));
    ASObject* flashObject = flash.toObject();
    ASSERT_TRUE(flashObject);
    vantle::array<ASValue> keys;
    // An empty list shows that "geom" is hidden, since the lookup below still finds it.
    flashObject->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    ASValue geom;
    ASSERT_TRUE(flashObject->getMember(-1, String("geom"), &geom) && geom.toObject());
    geom.toObject()->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    // Each constructs its class (Transform only over a display object).
    const struct
    {
        const char* name;
        int kind;
    } classes[] = {
        {"Point", vantle::CLASS_POINT}, {"Matrix", vantle::CLASS_MATRIX}, {"Transform", vantle::CLASS_TRANSFORM},
        {"ColorTransform", vantle::CLASS_COLOR_TRANSFORM},
    };
    for (const auto& c : classes) {
        ASValue ctor;
        ASSERT_TRUE(geom.toObject()->getMember(-1, String(c.name), &ctor) && ctor.isFunction()) << c.name;
        std::vector<ASValue> args;
        // Transform gets the root movie as the display object it works on; the other three are
        // constructed without arguments.
        if (c.kind == vantle::CLASS_TRANSFORM)
            args.push_back(objectValue(root->getRootMovie()));
        // Arguments are pushed last to first, which leaves the first on top of the stack, where
        // firstArgBottomIndex points. Counting down before the body keeps the unsigned index from
        // running below zero.
        for (std::size_t i = args.size(); i-- > 0;)
            env.push(args[i]);
        ASValue made;
        ASValue none;
        vantle::FunctionCall fn;
        fn.result = &made;
        fn.thisValue = &none;
        fn.env = &env;
        fn.nargs = std::int32_t(args.size());
        fn.firstArgBottomIndex = env.getTopIndex();
        ctor.toFunction()->call(fn);
        // The caller removes the arguments, so the stack is level again before the next class.
        env.drop(fn.nargs);
        EXPECT_TRUE(made.toObject() && made.toObject()->is(c.kind)) << c.name;
    }

    // Version 3: "flash.xml" resolves and holds nothing.
    vantle::ASPackage* xml = session.player->getAS3Engine().findPackage(String("flash.xml"), false);
    // The package itself is found, so a script can name it, but it has no classes and a search for
    // "XML" gives null.
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getClassCount(), 0);
    EXPECT_EQ(xml->findClass(String("XML"), false), nullptr);
}

TEST_F(VantleGlobalFunctions, AScriptReachesTheClassesThroughFlashGeom)
{
    // trace(new flash.geom.Point(3, 4).length)
    using Op = vantle_test::ActionAssembler::Code;
    using vantle_test::PushItem;
    vantle_test::ActionAssembler code;
    // The stack takes the arguments in reverse, then their count, then the object path.
    // GetVariable and GetMember turn "flash" and "geom" into objects, NewMethod uses up the
    // object, the name, the count and both arguments, and the new point is left for the length
    // lookup.
    code.push({PushItem::integer(4), PushItem::integer(3), PushItem::integer(2), PushItem::string("flash")})
        .op(Op::GetVariable)
        .push({PushItem::string("geom")})
        .op(Op::GetMember)
        .push({PushItem::string("Point")})
        .op(Op::NewMethod)
        .push({PushItem::string("length")})
        .op(Op::GetMember)
        .op(Op::Trace)
        .end();
    vantle_test::BitWriter out;
    vantle_test::writeTag(out, 12, code.bytes());
    vantle_test::BytesStream in(out.bytes());
    // The tag has to be opened first, so that the buffer reads the actions and not the tag's
    // header.
    in.stream.openTag();
    vantle::ActionBuffer buffer;
    buffer.read(&in.stream);
    env.setTarget(root->getRootMovie());
    buffer.execute(&env);
    // sqrt(3*3 + 4*4) = 5 shows that both arguments arrived at the constructor, and the empty
    // error level that no step of the lookup failed with a logged error.
    EXPECT_EQ(logged(0), std::vector<std::string>{"5\n"});
    EXPECT_TRUE(logged(1).empty());
}

} // namespace global_functions_test
