// Matrix and Point of flash.geom: construction, members, products and the
// point methods, called as scripts call them, in both script versions.

#include "support/ScriptFixtures.h"

#include "vantle/core/number.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASMatrix.h"
#include "vantle/script/ASPoint.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace geometry_classes_test {

using vantle::ASMatrix;
using vantle::ASObject;
using vantle::ASPoint;
using vantle::ASValue;
using vantle::NativeFunction;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// The six values in script order: a, b, c, d, tx, ty.
std::vector<float> values(const ASMatrix* m)
{
    // The matrix is stored by rows: a, b, tx form the first and c, d, ty the second. A point maps
    // as x' = a*x + b*y + tx and y' = c*x + d*y + ty, which the expected numbers below rely on.
    return {m->m_matrix.m[0][0], m->m_matrix.m[0][1], m->m_matrix.m[1][0], m->m_matrix.m[1][1],
        m->m_matrix.m[0][2], m->m_matrix.m[1][2]};
}

class VantleGeometryClasses : public ::testing::Test
{
protected:
    ASValue call(NativeFunction native, ASObject* self, std::vector<ASValue> args = {})
    {
        return vantle_test::callNative(env, native, self, args);
    }
    // new Matrix(args...) / new Point(args...) of a version-2 script.
    SmartPtr<ASMatrix> newMatrix(std::vector<ASValue> args = {})
    {
        // The constructor runs without a receiver and answers the object it made. EXPECT is used
        // because ASSERT cannot leave a function that returns a value.
        ASValue made = call(ASMatrix::ctor, nullptr, std::move(args));
        EXPECT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_MATRIX));
        return SmartPtr<ASMatrix>(static_cast<ASMatrix*>(made.toObject()));
    }
    SmartPtr<ASPoint> newPoint(std::vector<ASValue> args = {})
    {
        ASValue made = call(ASPoint::ctor, nullptr, std::move(args));
        EXPECT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_POINT));
        return SmartPtr<ASPoint>(static_cast<ASPoint*>(made.toObject()));
    }
    // The point a method answered, as "x,y"; the result's type otherwise.
    std::string point(const ASValue& result)
    {
        // The kind is tested before the cast, so a refused call shows up as "undefined" in a
        // comparison instead of being read as a point.
        ASObject* object = result.toObject();
        if (!object || !object->is(vantle::CLASS_POINT))
            return result.typeOf();
        auto* p = static_cast<ASPoint*>(object);
        return vantle_test::text(numberValue(p->m_x)) + "," + vantle_test::text(numberValue(p->m_y));
    }
    double read(ASObject* object, const char* name)
    {
        ASValue value;
        // The name goes into the message because a failed read leaves value undefined and the
        // number returned then says little.
        EXPECT_TRUE(object->getMember(-1, String(name), &value)) << name;
        return value.toNumber();
    }

    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    vantle::ASEnvironment env{player};
};

TEST_F(VantleGeometryClasses, MatrixConstructionTakesUpToSixFiniteValues)
{
    // Missing arguments keep the identity's values and a seventh is ignored. Values that are not
    // finite as a float become 0: 1e300 is a finite double but overflows a float, so a, b and c
    // are 0 while d keeps its 1. Text and booleans are converted to numbers first.
    const struct
    {
        std::vector<ASValue> args;
        std::vector<float> expected;
    } cases[] = {
        {{}, {1, 0, 0, 1, 0, 0}},
        {{numberValue(2)}, {2, 0, 0, 1, 0, 0}},
        {{numberValue(1), numberValue(2), numberValue(3), numberValue(4), numberValue(5), numberValue(6),
             numberValue(7)},
            {1, 2, 3, 4, 5, 6}},
        {{numberValue(kInfinity), numberValue(kNaN), numberValue(1e300)}, {0, 0, 0, 1, 0, 0}},
        {{vantle_test::stringValue(String("3")), vantle_test::boolValue(true)}, {3, 1, 0, 1, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values(newMatrix(c.args).get()), c.expected) << c.args.size() << " arguments";

    // The methods are hidden members of every instance.
    SmartPtr<ASMatrix> m = newMatrix();
    // Hidden members are left out of enumeration yet still found by name, so the list is empty
    // while each lookup below succeeds.
    vantle::array<ASValue> keys;
    m->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    for (const char* method : {"translate", "rotate", "scale", "concat", "clone", "invert", "transformPoint"}) {
        ASValue value;
        EXPECT_TRUE(m->getMember(-1, String(method), &value) && value.isFunction()) << method;
    }
}

TEST_F(VantleGeometryClasses, MatrixMembersIgnoreCaseAndStoreFiniteFloats)
{
    SmartPtr<ASMatrix> m = newMatrix();
    m->setMember(String("A"), numberValue(3));
    // NaN and infinity are stored as 0, so they overwrite b and tx with 0 instead of being
    // skipped.
    m->setMember(String("Tx"), numberValue(kNaN));
    m->setMember(String("ty"), numberValue(0.1));
    m->setMember(String("b"), numberValue(kInfinity));
    EXPECT_EQ(values(m.get()), (std::vector<float>{3, 0, 0, 1, 0, 0.1f}));
    EXPECT_EQ(read(m.get(), "a"), 3);
    // Members are kept as floats, so the value read back is 0.1f widened to double, which is not
    // equal to 0.1.
    EXPECT_EQ(read(m.get(), "TY"), double(0.1f));
    // Other names are ordinary members.
    m->setMember(String("e"), numberValue(9));
    EXPECT_EQ(read(m.get(), "e"), 9);
}

TEST_F(VantleGeometryClasses, MatrixProductsApplyTheNewFactorLast)
{
    // rotate(pi/2) on the identity: b = -1, c = 1; (1, 0) maps to (0, 1).
    SmartPtr<ASMatrix> m = newMatrix();
    // M_PI / 2 is not exactly a quarter turn, so its cosine is a tiny nonzero number and a needs a
    // tolerance. The sine rounds to exactly 1, so b and c can be compared directly.
    call(ASMatrix::rotate, m, {numberValue(M_PI / 2)});
    EXPECT_NEAR(read(m.get(), "a"), 0, 1e-6);
    EXPECT_EQ(read(m.get(), "b"), -1);
    EXPECT_EQ(read(m.get(), "c"), 1);
    SmartPtr<ASPoint> p = newPoint({numberValue(1), numberValue(0)});
    // The mapped point is a new object; the argument is checked afterwards to still be 1,0.
    SmartPtr<ASObject> mapped(call(ASMatrix::transformPoint, m, {objectValue(p)}).toObject());
    ASSERT_TRUE(mapped && mapped->is(vantle::CLASS_POINT));
    EXPECT_NEAR(static_cast<ASPoint*>(mapped.get())->m_x, 0, 1e-6);
    EXPECT_EQ(static_cast<ASPoint*>(mapped.get())->m_y, 1);
    EXPECT_EQ(point(objectValue(p)), "1,0");

    // scale scales the translation too; translate needs both arguments.
    SmartPtr<ASMatrix> s = newMatrix({numberValue(1), numberValue(0), numberValue(0), numberValue(1),
        numberValue(1), numberValue(1)});
    // With a, d, tx and ty all 1, the factors 2 and 3 give a = 2, tx = 2, d = 3 and ty = 3: the
    // first row takes the first factor, the second row the other.
    call(ASMatrix::scale, s, {numberValue(2), numberValue(3)});
    EXPECT_EQ(values(s.get()), (std::vector<float>{2, 0, 0, 3, 2, 3}));
    call(ASMatrix::translate, s, {numberValue(5)});
    // A scale with a single argument changes nothing either, as the unchanged values after both
    // calls show.
    call(ASMatrix::scale, s, {numberValue(2)});
    EXPECT_EQ(values(s.get()), (std::vector<float>{2, 0, 0, 3, 2, 3}));
    // NaN counts as 0 here, so the call is not refused: tx goes from 2 to 7 and ty stays 3.
    call(ASMatrix::translate, s, {numberValue(5), numberValue(kNaN)});
    EXPECT_EQ(values(s.get()), (std::vector<float>{2, 0, 0, 3, 7, 3}));

    // concat(q): this = q * this, every element finite, written after all
    // six are computed.
    SmartPtr<ASMatrix> p1 = newMatrix({numberValue(1), numberValue(2), numberValue(3), numberValue(4),
        numberValue(5), numberValue(6)});
    SmartPtr<ASMatrix> q = newMatrix({numberValue(2), numberValue(0), numberValue(0), numberValue(2),
        numberValue(10), numberValue(20)});
    // Traced by rows: a = 2*1 + 0*3 = 2 and d = 0*2 + 2*4 = 8. The old translation is scaled
    // before q's is added, so tx = 2*5 + 10 = 20 and ty = 2*6 + 20 = 32.
    call(ASMatrix::concat, p1, {objectValue(q)});
    EXPECT_EQ(values(p1.get()), (std::vector<float>{2, 4, 6, 8, 20, 32}));
    // A matrix concatenated with itself reads its old values throughout.
    SmartPtr<ASMatrix> self = newMatrix({numberValue(1), numberValue(2), numberValue(3), numberValue(4),
        numberValue(5), numberValue(6)});
    // From the old values b = 1*2 + 2*4 = 10. Had a already been replaced by its new value 7, b
    // would come out as 7*2 + 2*4 = 22.
    call(ASMatrix::concat, self, {objectValue(self)});
    EXPECT_EQ(values(self.get()), (std::vector<float>{7, 10, 15, 22, 22, 45}));
    SmartPtr<ASMatrix> huge = newMatrix({numberValue(3e38), numberValue(0), numberValue(0), numberValue(3e38)});
    SmartPtr<ASMatrix> big = newMatrix({numberValue(3e38), numberValue(1)});
    // The new a is 3e38 * 3e38, which overflows a float and becomes 0. The new b and d are 3e38 *
    // 1 and still fit, so one overflow does not spoil the other elements.
    call(ASMatrix::concat, big, {objectValue(huge)});
    EXPECT_EQ(values(big.get()), (std::vector<float>{0, 3e38f, 0, 3e38f, 0, 0}));
    // Not a matrix: nothing happens.
    call(ASMatrix::concat, q, {numberValue(2)});
    // A point is an object too, so this call shows that the kind of the argument is tested and not
    // just its presence.
    call(ASMatrix::concat, q, {objectValue(newPoint())});
    EXPECT_EQ(values(q.get()), (std::vector<float>{2, 0, 0, 2, 10, 20}));
}

TEST_F(VantleGeometryClasses, MatrixInvertCloneAndWrongReceivers)
{
    SmartPtr<ASMatrix> m = newMatrix({numberValue(2), numberValue(0), numberValue(0), numberValue(4),
        numberValue(6), numberValue(8)});
    // The inverse halves x and quarters y: a = 1/2, d = 1/4, tx = -6/2 = -3 and ty = -8/4 = -2.
    call(ASMatrix::invert, m);
    EXPECT_EQ(values(m.get()), (std::vector<float>{0.5f, 0, 0, 0.25f, -3, -2}));
    // a*d = b*c: the identity with the translation negated.
    SmartPtr<ASMatrix> flat = newMatrix({numberValue(1), numberValue(2), numberValue(2), numberValue(4),
        numberValue(5), numberValue(-6)});
    call(ASMatrix::invert, flat);
    EXPECT_EQ(values(flat.get()), (std::vector<float>{1, 0, 0, 1, -5, 6}));

    SmartPtr<ASObject> copy(call(ASMatrix::clone, m).toObject());
    ASSERT_TRUE(copy && copy->is(vantle::CLASS_MATRIX) && copy != m);
    // Changing the copy and then reading the original shows that the two share no storage; tx
    // shows that the translation was copied as well.
    copy->setMember(String("a"), numberValue(7));
    EXPECT_EQ(read(m.get(), "a"), 0.5);
    EXPECT_EQ(read(copy.get(), "tx"), -3);

    // A receiver of another kind gets nothing and changes nothing.
    SmartPtr<ASPoint> p = newPoint({numberValue(1), numberValue(2)});
    // Each method meets a point and then no receiver at all. The argument 3 gives init something
    // to store if it took the wrong receiver; the point is compared at the end.
    for (NativeFunction method : {ASMatrix::invert, ASMatrix::clone, ASMatrix::init}) {
        EXPECT_TRUE(call(method, p, {numberValue(3)}).isUndefined());
        EXPECT_TRUE(call(method, nullptr, {numberValue(3)}).isUndefined());
    }
    // The argument has to be a point: a number and a matrix both make the call answer undefined.
    EXPECT_TRUE(call(ASMatrix::transformPoint, m, {numberValue(1)}).isUndefined());
    EXPECT_TRUE(call(ASMatrix::transformPoint, m, {objectValue(m)}).isUndefined());
    EXPECT_EQ(point(objectValue(p)), "1,2");
}

TEST_F(VantleGeometryClasses, PointMembersAndMethods)
{
    // Only exactly two arguments set the point.
    EXPECT_EQ(point(objectValue(newPoint({numberValue(3)}))), "0,0");
    EXPECT_EQ(point(objectValue(newPoint({numberValue(1), numberValue(2), numberValue(3)}))), "0,0");
    SmartPtr<ASPoint> p = newPoint({numberValue(3), numberValue(4)});
    // The length is computed from the coordinates at each read: sqrt(3*3 + 4*4) = 5. Both "_x" and
    // "y" reach the coordinates, so the leading underscore is optional.
    EXPECT_EQ(read(p.get(), "length"), 5);
    EXPECT_EQ(read(p.get(), "_x"), 3);
    EXPECT_EQ(read(p.get(), "y"), 4);
    // Writing length is an ordinary member that the read does not see;
    // coordinates are not clamped.
    p->setMember(String("length"), numberValue(1));
    EXPECT_EQ(point(objectValue(p)), "3,4");
    EXPECT_EQ(read(p.get(), "length"), 5);
    SmartPtr<ASPoint> wild = newPoint();
    // A matrix member would turn infinity into 0; a point keeps it.
    wild->setMember(String("_y"), numberValue(kInfinity));
    EXPECT_EQ(wild->m_y, std::numeric_limits<float>::infinity());

    SmartPtr<ASPoint> q = newPoint({numberValue(1), numberValue(-1)});
    // Both methods answer a new point, (3+1, 4-1) and (3-1, 4+1), and leave the receiver at 3,4.
    // Without a point argument they answer undefined.
    EXPECT_EQ(point(call(ASPoint::add, p, {objectValue(q)})), "4,3");
    EXPECT_EQ(point(call(ASPoint::subtract, p, {objectValue(q)})), "2,5");
    EXPECT_EQ(point(call(ASPoint::add, p, {numberValue(5)})), "undefined");
    EXPECT_EQ(point(call(ASPoint::subtract, p, {})), "undefined");
    EXPECT_EQ(point(objectValue(p)), "3,4");

    // The length is 5, so a target of 10 doubles both coordinates.
    call(ASPoint::normalize, p, {numberValue(10)});
    EXPECT_EQ(point(objectValue(p)), "6,8");
    // A target of 0 does not collapse the point, and a missing argument does nothing either.
    call(ASPoint::normalize, p, {numberValue(0)});
    call(ASPoint::normalize, p, {});
    EXPECT_EQ(point(objectValue(p)), "6,8");
    SmartPtr<ASPoint> origin = newPoint();
    // A point of length 0 has no direction to scale, and both coordinates become NaN.
    call(ASPoint::normalize, origin, {numberValue(1)});
    EXPECT_TRUE(std::isnan(origin->m_x) && std::isnan(origin->m_y));
}

TEST_F(VantleGeometryClasses, CreateFollowsTheScriptVersionAndPoolsResetValues)
{
    // Version 2: plain objects without a class.
    vantle::Matrix moved;
    // Row 0, column 2 is tx, which the read below finds as 4.
    moved.m[0][2] = 4.0f;
    SmartPtr<ASMatrix> plain(ASMatrix::create(player, &moved));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getClass(), nullptr);
    EXPECT_EQ(read(plain.get(), "tx"), 4);
    SmartPtr<ASPoint> plainPoint(ASPoint::create(player, 1, 2));
    ASSERT_TRUE(plainPoint);
    EXPECT_EQ(plainPoint->getClass(), nullptr);

    // Version 3: instances of the pooled classes; a reused one comes back
    // with its creator's values.
    player->setAS3(true);
    SmartPtr<ASMatrix> classed(ASMatrix::create(player, &moved));
    ASSERT_TRUE(classed && classed->getClass());
    EXPECT_STREQ(classed->getClass()->getName().c_str(), "Matrix");
    // The raw pointer holds no reference, so the next release can return the object to its pool;
    // until it is handed out again it serves just for comparing addresses.
    ASMatrix* reused = classed.get();
    // The changed d marks the object: had the pool kept old values, the fifth check below would
    // see 5 in place of 1.
    classed->setMember(String("d"), numberValue(5));
    classed = nullptr;
    // The engine hands back the same object, now owned by again, which makes reading through
    // reused valid once more.
    SmartPtr<ASObject> again(player->getAS3Engine().createObject(String("flash.geom"), String("Matrix")));
    EXPECT_EQ(again.get(), reused);
    EXPECT_EQ(values(reused), (std::vector<float>{1, 0, 0, 1, 0, 0}));

    // The same round for points: 7,8 on creation, then 0,0 when the engine reuses the object
    // without coordinates.
    SmartPtr<ASPoint> classedPoint(ASPoint::create(player, 7, 8));
    ASSERT_TRUE(classedPoint && classedPoint->getClass());
    EXPECT_EQ(point(objectValue(classedPoint)), "7,8");
    ASPoint* reusedPoint = classedPoint.get();
    classedPoint = nullptr;
    SmartPtr<ASObject> againPoint(player->getAS3Engine().createObject(String("flash.geom"), String("Point")));
    EXPECT_EQ(againPoint.get(), reusedPoint);
    EXPECT_EQ(point(objectValue(againPoint)), "0,0");
    // The version-3 constructor body is the same init.
    call(ASPoint::init, againPoint, {numberValue(1), numberValue(2)});
    EXPECT_EQ(point(objectValue(againPoint)), "1,2");
}

} // namespace geometry_classes_test
