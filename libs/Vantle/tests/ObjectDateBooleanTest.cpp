#include "support/AbcFixtures.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/CharacterDef.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASBoolean.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASDate.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using vantle::ASObject;
using vantle::ASValue;
using vantle::NativeFunction;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::ScriptSession;

namespace object_date_boolean_test {

ASValue num(double n)
{
    ASValue v;
    v.setNumber(n);
    return v;
}

ASValue object(ASObject* o)
{
    ASValue v;
    v.setObject(o);
    return v;
}

void noop(const vantle::FunctionCall&)
{
}

class ObjectMethodsTest : public ::testing::Test
{
protected:
    ObjectMethodsTest()
        : env(session.player.get())
    {
    }

    ASValue call(NativeFunction func, ASObject* self, const std::vector<ASValue>& args)
    {
        return vantle_test::callNative(env, func, self, args);
    }

    ScriptSession session;
    vantle::ASEnvironment env;
};

TEST_F(ObjectMethodsTest, ConstructorMakesPlainObjects)
{
    ASValue made = call(ASObject::ctor, nullptr, {ASValue(1)});
    ASObject* o = made.toObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getPlayer(), session.player.get());
    EXPECT_EQ(o->getMemberCount(), 0);
    EXPECT_FALSE(o->is(vantle::CLASS_FUNCTION));
    EXPECT_TRUE(call(ASObject::init, o, {}).isUndefined());
}

TEST_F(ObjectMethodsTest, AddPropertyInstallsAHiddenGetterSetterPair)
{
    SmartPtr<ASObject> o(new ASObject(session.player.get()));
    vantle_test::NativeRecorder recorder;
    recorder.result = num(7);
    ASValue getter = vantle_test::nativeValue(session.player.get(), vantle_test::NativeRecorder::record);

    EXPECT_TRUE(call(ASObject::addProperty, o.get(), {ASValue("size"), getter, getter}).toBool());
    ASValue size;
    ASSERT_TRUE(o->getMember(String("SIZE"), &size));
    EXPECT_EQ(size.toNumber(), 7);
    vantle::array<ASValue> keys;
    o->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    // A write runs the setter.
    o->setMember(String("size"), num(3));
    ASSERT_GE(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls.back().args.at(0).toNumber(), 3);

    // Replaced, not written through.
    ASValue other = vantle_test::nativeValue(session.player.get(), noop);
    std::size_t before = recorder.calls.size();
    EXPECT_TRUE(call(ASObject::addProperty, o.get(), {ASValue("Size"), other, ASValue()}).toBool());
    EXPECT_EQ(recorder.calls.size(), before);
    ASValue stored;
    ASSERT_TRUE(o->getOwnMember(String("size"), &stored));
    ASSERT_TRUE(stored.isProperty());
    EXPECT_EQ(stored.getPropertyObject()->getGetter(), other.toFunction());
    EXPECT_EQ(stored.getPropertyObject()->getSetter(), nullptr);

    // Slots that are no functions stay empty, and the call still succeeds.
    EXPECT_TRUE(call(ASObject::addProperty, o.get(), {ASValue("v"), num(5), ASValue()}).toBool());
    ASSERT_TRUE(o->getOwnMember(String("v"), &stored));
    ASSERT_TRUE(stored.isProperty());
    EXPECT_EQ(stored.getPropertyObject()->getGetter(), nullptr);
    EXPECT_EQ(stored.getPropertyObject()->getSetter(), nullptr);

    ASValue count = call(ASObject::addProperty, o.get(), {ASValue("w"), getter});
    EXPECT_TRUE(count.isBool());
    EXPECT_FALSE(count.toBool());
    EXPECT_FALSE(call(ASObject::addProperty, o.get(), {ASValue("w"), getter, getter, getter}).toBool());
    EXPECT_FALSE(o->getOwnMember(String("w"), nullptr));
}

TEST_F(ObjectMethodsTest, HasOwnPropertySeesOnlyOwnMembers)
{
    SmartPtr<ASObject> proto(new ASObject(session.player.get()));
    proto->setMember(String("inherited"), num(1));
    SmartPtr<ASObject> o(new ASObject(session.player.get()));
    o->setProto(proto.get());
    o->setMember(String("x"), num(1));

    const struct
    {
        std::vector<ASValue> args;
        bool result;
    } cases[] = {
        {{ASValue("x")}, true}, {{ASValue("X")}, true}, {{ASValue("inherited")}, false},
        // Built-in members of every object are not its own.
        {{ASValue("addProperty")}, false}, {{}, false}, {{ASValue("x"), ASValue("y")}, false}, {{num(1)}, false},
    };
    for (const auto& c : cases) {
        ASValue result = call(ASObject::hasOwnProperty, o.get(), c.args);
        EXPECT_TRUE(result.isBool());
        EXPECT_EQ(result.toBool(), c.result) << (c.args.empty() ? "" : vantle_test::text(c.args[0]));
    }
}

TEST(HasOwnPropertyTest, ClassSlotsOfVersion3InstancesCount)
{
    ScriptSession session;
    vantle_test::AbcBuilder b;
    vantle_test::AbcClass ball;
    ball.name = b.qname("game", "Ball");
    ball.superName = b.qname("flash.events", "Event");
    ball.iinit = b.method();
    ball.cinit = b.method();
    ball.instanceTraits = {vantle_test::AbcTrait::slot(b.qname("", "speed"), 0, 0)};
    b.addClass(ball);
    b.body(ball.iinit);
    b.body(ball.cinit);
    vantle_test::AbcDefinition definition(session.player);
    ASSERT_NE(vantle_test::loadAbc(definition, b), nullptr);
    SmartPtr<ASObject> instance(session.player->getAS3Engine().createObject(String("game"), String("Ball")));
    ASSERT_NE(instance, nullptr);

    vantle::ASEnvironment env(session.player.get());
    EXPECT_TRUE(vantle_test::callNative(env, ASObject::hasOwnProperty, instance.get(), {ASValue("speed")}).toBool());
    EXPECT_FALSE(vantle_test::callNative(env, ASObject::hasOwnProperty, instance.get(), {ASValue("slow")}).toBool());
}

// A movie exporting an empty sprite as "Ball".
vantle_test::Bytes ballMovie()
{
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::BitWriter nested;
    vantle_test::writeShowFrame(nested);
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, 3, 1, nested.bytes());
    vantle_test::writeExportAssets(out, {{3, "Ball"}});
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

TEST(RegisterClassTest, BindsAFunctionToAnExportedSymbolWeakly)
{
    vantle_test::MovieSession session;
    SmartPtr<vantle::Root> root = session.loadRoot(ballMovie());
    ASSERT_NE(root, nullptr);
    vantle::Character* movie = root->getRootMovie();
    ASSERT_NE(movie, nullptr);
    vantle::CharacterDef* ball = movie->findExportedResource(String("Ball"));
    ASSERT_NE(ball, nullptr);

    vantle::ASEnvironment env(session.player.get());
    auto registerClass = [&env](const std::vector<ASValue>& args) {
        return vantle_test::callNative(env, ASObject::registerClass, nullptr, args);
    };
    // Functions without a player: the values hold their only references.
    ASValue first = vantle_test::nativeValue(nullptr, noop);
    ASValue second = vantle_test::nativeValue(nullptr, noop);
    SmartPtr<ASObject> plain(new ASObject(session.player.get()));

    // Without a display object as target nothing is looked up.
    env.setTarget(plain.get());
    EXPECT_FALSE(registerClass({ASValue("Ball"), first}).toBool());
    EXPECT_EQ(ball->getRegisteredClass(), nullptr);

    env.setTarget(movie);
    const auto lines = session.lines().size();
    EXPECT_FALSE(registerClass({ASValue("Ball")}).toBool());
    EXPECT_FALSE(registerClass({ASValue("Ball"), first, first}).toBool());
    EXPECT_FALSE(registerClass({ASValue("Ball"), object(plain.get())}).toBool());
    EXPECT_EQ(session.lines().size(), lines);
    EXPECT_EQ(ball->getRegisteredClass(), nullptr);

    ASValue missing = registerClass({ASValue("Bat"), first});
    EXPECT_TRUE(missing.isBool());
    EXPECT_FALSE(missing.toBool());
    ASSERT_EQ(session.lines().size(), lines + 1);
    EXPECT_EQ(session.lines().back().level, 1);
    EXPECT_EQ(session.lines().back().text, "can't find exported resource 'Bat'\n");
    EXPECT_FALSE(registerClass({num(3), first}).toBool());
    EXPECT_EQ(session.lines().back().text, "can't find exported resource ''\n");

    // Names of exports ignore case; a second call replaces the first.
    EXPECT_TRUE(registerClass({ASValue("ball"), first}).toBool());
    EXPECT_EQ(ball->getRegisteredClass(), first.toFunction());
    EXPECT_TRUE(registerClass({ASValue("Ball"), second}).toBool());
    EXPECT_EQ(ball->getRegisteredClass(), second.toFunction());

    // Held weakly: the definition does not keep the function alive.
    second = ASValue();
    EXPECT_EQ(ball->getRegisteredClass(), nullptr);
}

// Calendar tests read the local time of a fixed zone.
class DateTest : public ::testing::Test
{
protected:
    DateTest()
        : env(session.player.get())
    {
        if (const char* tz = std::getenv("TZ"))
            m_oldZone = tz;
        else
            m_hadNoZone = true;
        setenv("TZ", "UTC0", 1);
        tzset();
        vantle::ASDate::setClock([] { return s_now; });
    }
    ~DateTest() override
    {
        vantle::ASDate::setClock(nullptr);
        if (m_hadNoZone)
            unsetenv("TZ");
        else
            setenv("TZ", m_oldZone.c_str(), 1);
        tzset();
    }

    SmartPtr<ASObject> makeDate(const std::vector<ASValue>& args)
    {
        ASValue made = vantle_test::callNative(env, vantle::ASDate::ctor, nullptr, args);
        return SmartPtr<ASObject>(made.toObject());
    }

    // The getter's result, reached as a script reaches it.
    ASValue get(ASObject* date, const char* name)
    {
        ASValue method;
        EXPECT_TRUE(date->getMember(String(name), &method)) << name;
        auto* native = static_cast<vantle::ASCppFunction*>(method.toObject());
        return vantle_test::callNative(env, native->getFunc(), date, {});
    }

    static inline std::int64_t s_now = 0;
    ScriptSession session;
    vantle::ASEnvironment env;

private:
    std::string m_oldZone;
    bool m_hadNoZone = false;
};

TEST_F(DateTest, GettersSplitTheMomentOfConstructionIntoLocalFields)
{
    const struct
    {
        std::int64_t seconds;
        double date, day, fullYear, hours, minutes, month, secs, year;
    } moments[] = {
        {1000000000, 9, 0, 2001, 1, 46, 8, 40, 101},
        {946684799, 31, 5, 1999, 23, 59, 11, 59, 99},
        // Past the 32-bit seconds of 2038.
        {4107591930, 1, 1, 2100, 13, 45, 2, 30, 200},
    };
    for (const auto& m : moments) {
        s_now = m.seconds;
        SmartPtr<ASObject> date = makeDate({});
        ASSERT_NE(date, nullptr);
        EXPECT_TRUE(date->is(vantle::CLASS_DATE));
        EXPECT_TRUE(date->is(vantle::CLASS_OBJECT));
        // A Date keeps its moment.
        s_now += 3600;
        EXPECT_EQ(get(date.get(), "getDate").toNumber(), m.date) << m.seconds;
        EXPECT_EQ(get(date.get(), "getDay").toNumber(), m.day) << m.seconds;
        EXPECT_EQ(get(date.get(), "getFullYear").toNumber(), m.fullYear) << m.seconds;
        EXPECT_EQ(get(date.get(), "getHours").toNumber(), m.hours) << m.seconds;
        EXPECT_EQ(get(date.get(), "getMilliseconds").toNumber(), 0) << m.seconds;
        EXPECT_EQ(get(date.get(), "getMinutes").toNumber(), m.minutes) << m.seconds;
        EXPECT_EQ(get(date.get(), "getMonth").toNumber(), m.month) << m.seconds;
        EXPECT_EQ(get(date.get(), "getSeconds").toNumber(), m.secs) << m.seconds;
        EXPECT_EQ(get(date.get(), "getTime").toNumber(), double(m.seconds) * 1000) << m.seconds;
        EXPECT_EQ(get(date.get(), "getYear").toNumber(), m.year) << m.seconds;
        // The methods are constant members, hidden from for-in.
        vantle::array<ASValue> keys;
        date->enumerateKeys(keys);
        EXPECT_EQ(keys.size(), 0);
        EXPECT_EQ(date->getMemberCount(), 10);
    }
    EXPECT_TRUE(session.errors().empty());
}

TEST_F(DateTest, ArgumentsAreReportedAndIgnoredAndWrongReceiversGetNothing)
{
    s_now = 1000000000;
    SmartPtr<ASObject> first = makeDate({ASValue(2020), ASValue(1)});
    EXPECT_EQ(session.errors(), std::vector<std::string>{"Additional parameters are not supported yet\n"});
    s_now += 1;
    SmartPtr<ASObject> second = makeDate({});
    EXPECT_EQ(session.errors().size(), 1u);
    EXPECT_EQ(get(second.get(), "getTime").toNumber() - get(first.get(), "getTime").toNumber(), 1000);

    SmartPtr<ASObject> plain(new ASObject(session.player.get()));
    for (NativeFunction getter : {vantle::ASDate::getTime, vantle::ASDate::getYear, vantle::ASDate::getMilliseconds}) {
        EXPECT_TRUE(vantle_test::callNative(env, getter, plain.get(), {}).isUndefined());
        EXPECT_TRUE(vantle_test::callNative(env, getter, nullptr, {}).isUndefined());
    }
}

TEST(BooleanTest, ConvertsExactlyOneArgumentAndPrintsItself)
{
    ScriptSession session;
    vantle::ASEnvironment env(session.player.get());
    ASValue none;
    ASValue yes;
    yes.setBool(true);
    ASValue no;
    no.setBool(false);
    const struct
    {
        const char* label;
        std::vector<ASValue> args;
        bool result;
    } cases[] = {
        {"none", {}, false}, {"'false'", {ASValue("false")}, true}, {"0", {ASValue(0)}, false},
        {"''", {ASValue("")}, false}, {"2", {ASValue(2)}, true}, {"two", {yes, yes}, false},
        {"object", {object(new ASObject(session.player.get()))}, true},
    };
    for (NativeFunction func : {vantle::ASBoolean::ctor, vantle::ASBoolean::init}) {
        for (const auto& c : cases) {
            ASValue result = vantle_test::callNative(env, func, none, c.args);
            EXPECT_TRUE(result.isBool()) << c.label;
            EXPECT_EQ(result.toBool(), c.result) << c.label;
        }
    }
    EXPECT_EQ(vantle_test::text(vantle_test::callNative(env, vantle::ASBoolean::toString, yes, {})), "true");
    ASValue text = vantle_test::callNative(env, vantle::ASBoolean::toString, no, {});
    EXPECT_TRUE(text.isString());
    EXPECT_EQ(vantle_test::text(text), "false");
    EXPECT_TRUE(vantle_test::callNative(env, vantle::ASBoolean::valueOf, yes, {}).isUndefined());
}

} // namespace object_date_boolean_test
