/*
 * Checks how script rectangles and URL requests are built, read and written. Objects come from the
 * version-3 engine by package and class name, and a native init function then runs on them with
 * the script's arguments, since making an object and filling it are two calls. The tests then read
 * members by name, call native methods with the rectangle as this, or look straight at stored
 * fields. They share a fixture holding the session, player and environment; GoogleTest builds a
 * new one for each test, so switching the player to version 3 in one does not reach the others.
 */
#include "support/ScriptFixtures.h"

#include "vantle/core/number.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/ASURLRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rectangle_test {

using vantle::ASObject;
using vantle::ASRectangle;
using vantle::ASURLRequest;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

class VantleRectangle : public ::testing::Test
{
protected:
    // new Rectangle(args...) as a version-3 script makes it.
    SmartPtr<ASRectangle> rectangle(std::vector<ASValue> args)
    {
        // Holds the object through the init call; the pointer returned below is a second holder,
        // made before this one goes out of scope.
        SmartPtr<ASObject> made(player->getAS3Engine().createObject(String("flash.geom"), String("Rectangle")));
        EXPECT_TRUE(made && made->is(vantle::CLASS_RECTANGLE));
        vantle_test::callNative(env, ASRectangle::init, made.get(), args);
        return SmartPtr<ASRectangle>(static_cast<ASRectangle*>(made.get()));
    }
    double read(ASObject* object, const char* name)
    {
        ASValue value;
        EXPECT_TRUE(object->getMember(-1, String(name), &value)) << name;
        return value.toNumber();
    }
    bool ask(vantle::NativeFunction method, ASObject* self, std::vector<ASValue> args)
    {
        ASValue result = vantle_test::callNative(env, method, self, args);
        // The type is checked apart from the value, so an answer of another type fails even where
        // its toBool() would match.
        EXPECT_TRUE(result.isBool());
        return result.toBool();
    }

    // Order matters: player is read out of session, and env is built from player.
    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    vantle::ASEnvironment env{player};
};

TEST_F(VantleRectangle, EdgesAndTheirMembers)
{
    // The arguments are x, y, width and height, so right is 10 + 30 = 40 and bottom is 20 + 40 =
    // 60.
    SmartPtr<ASRectangle> r = rectangle({numberValue(10), numberValue(20), numberValue(30), numberValue(40)});
    const struct
    {
        const char* name;
        double value;
    } members[] = {
        {"x", 10}, {"_x", 10}, {"left", 10}, {"y", 20}, {"_y", 20}, {"top", 20}, {"width", 30}, {"_width", 30},
        {"height", 40}, {"_height", 40}, {"right", 40}, {"bottom", 60},
    };
    for (const auto& m : members)
        EXPECT_EQ(read(r.get(), m.name), m.value) << m.name;

    // Writing x moves the left edge alone; width moves the right edge.
    r->setMember(String("x"), numberValue(0));
    // Right stays at 40 while left is now 0, so width reads 40 - 0 = 40.
    EXPECT_EQ(read(r.get(), "right"), 40);
    EXPECT_EQ(read(r.get(), "width"), 40);
    r->setMember(String("top"), numberValue(30));
    EXPECT_EQ(read(r.get(), "bottom"), 60);
    EXPECT_EQ(read(r.get(), "height"), 30);
    // A negative width is not clamped: right becomes 0 + -5 = -5, left of the left edge.
    r->setMember(String("width"), numberValue(-5));
    EXPECT_EQ(read(r.get(), "right"), -5);
    // y = 40 lies between 30 and 60, but x = 0 is past the right edge of -5, so an inverted
    // rectangle does not hold even its own left edge.
    EXPECT_FALSE(ask(ASRectangle::contains, r.get(), {numberValue(0), numberValue(40)}));
    r->setMember(String("right"), numberValue(1.1));
    r->setMember(String("bottom"), numberValue(70));
    // Edges are stored as floats, so the double 1.1 has to be compared in its narrowed form.
    EXPECT_EQ(r->m_xMax, 1.1f);
    EXPECT_EQ(r->m_yMax, 70.0f);

    // Missing arguments count as 0.
    SmartPtr<ASRectangle> partial = rectangle({numberValue(3)});
    EXPECT_EQ(read(partial.get(), "x"), 3);
    EXPECT_EQ(read(partial.get(), "width"), 0);
    EXPECT_EQ(read(partial.get(), "bottom"), 0);
}

TEST_F(VantleRectangle, ContainsAndIntersectsTakeTheirEdgesAsInside)
{
    SmartPtr<ASRectangle> r = rectangle({numberValue(10), numberValue(20), numberValue(30), numberValue(40)});
    const double nan = vantle::getNaN();
    // The first two rows are the corners. NaN passes because it compares neither below 10 nor
    // above 40. The last row's point lies inside, yet a third argument makes the answer false.
    const struct
    {
        std::vector<ASValue> args;
        bool inside;
    } points[] = {
        {{numberValue(40), numberValue(60)}, true},
        {{numberValue(10), numberValue(20)}, true},
        {{numberValue(9.9), numberValue(30)}, false},
        {{numberValue(20), numberValue(60.5)}, false},
        {{numberValue(nan), numberValue(30)}, true},
        {{numberValue(40)}, false},
        {{numberValue(20), numberValue(30), numberValue(0)}, false},
    };
    for (const auto& p : points)
        EXPECT_EQ(ask(ASRectangle::contains, r.get(), p.args), p.inside) << vantle_test::text(p.args[0]);

    // Shares just the corner (40, 60) with r, which is enough to intersect from either side.
    SmartPtr<ASRectangle> touching = rectangle({numberValue(40), numberValue(60), numberValue(5), numberValue(5)});
    SmartPtr<ASRectangle> apart = rectangle({numberValue(41), numberValue(0), numberValue(5), numberValue(5)});
    // A NaN position makes both edges on that axis NaN, since NaN + 5 is NaN; the other axis still
    // overlaps r.
    SmartPtr<ASRectangle> nanLeft = rectangle({numberValue(nan), numberValue(20), numberValue(5), numberValue(5)});
    SmartPtr<ASRectangle> nanTop = rectangle({numberValue(10), numberValue(nan), numberValue(5), numberValue(5)});
    SmartPtr<ASObject> plain(new ASObject(player));
    EXPECT_TRUE(ask(ASRectangle::intersects, r.get(), {objectValue(touching.get())}));
    EXPECT_TRUE(ask(ASRectangle::intersects, touching.get(), {objectValue(r.get())}));
    EXPECT_FALSE(ask(ASRectangle::intersects, r.get(), {objectValue(apart.get())}));
    EXPECT_FALSE(ask(ASRectangle::intersects, r.get(), {objectValue(plain.get())}));
    EXPECT_FALSE(ask(ASRectangle::intersects, r.get(), {}));
    // The same rectangle intersects when passed alone, so here the argument count decides.
    EXPECT_FALSE(ask(ASRectangle::intersects, r.get(), {objectValue(touching.get()), objectValue(touching.get())}));
    // NaN edges pass the not-below and not-above tests and fail the one
    // written as "at least" (this bottom against the other's top).
    EXPECT_TRUE(ask(ASRectangle::intersects, r.get(), {objectValue(nanLeft.get())}));
    EXPECT_FALSE(ask(ASRectangle::intersects, r.get(), {objectValue(nanTop.get())}));
}

TEST_F(VantleRectangle, CreateMakesAClassInstanceOnlyForVersion3)
{
    SmartPtr<ASRectangle> native(ASRectangle::create(player));
    ASSERT_TRUE(native);
    EXPECT_EQ(native->getClass(), nullptr);
    EXPECT_EQ(native->m_xMax, 0.0f);

    // Has to come before create(), which looks at the player's version to decide whether the
    // object gets a class.
    player->setAS3(true);
    SmartPtr<ASRectangle> instance(ASRectangle::create(player));
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->getClass());
    EXPECT_STREQ(instance->getClass()->getName().c_str(), "Rectangle");
    // Its methods come through the class.
    ASValue contains;
    EXPECT_TRUE(instance->getMember(-1, String("contains"), &contains) && contains.isFunction());
}

TEST_F(VantleRectangle, AUrlComesOnlyFromAString)
{
    const struct
    {
        std::vector<ASValue> args;
        const char* url;
    } cases[] = {
        {{stringValue("menu/main.swf")}, "menu/main.swf"},
        {{numberValue(5)}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // A new request for every row, so a url set by one cannot carry over into the next.
        SmartPtr<ASObject> made(player->getAS3Engine().createObject(String("flash.net"), String("URLRequest")));
        ASSERT_TRUE(made && made->is(vantle::CLASS_URL_REQUEST));
        vantle_test::callNative(env, ASURLRequest::init, made.get(), c.args);
        ASValue url;
        EXPECT_TRUE(made->getMember(-1, String("url"), &url));
        EXPECT_EQ(vantle_test::text(url), c.url);
    }
    SmartPtr<ASURLRequest> request(new ASURLRequest(player));
    // The names "_url" and "url" write the same field, m_url.
    request->setMember(String("_url"), stringValue("a.swf"));
    EXPECT_STREQ(request->m_url.c_str(), "a.swf");
    request->setMember(String("url"), numberValue(7));
    EXPECT_STREQ(request->m_url.c_str(), "");
}

} // namespace rectangle_test
