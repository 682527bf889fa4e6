#include "zanith/core/CMatrix4.h"
#include "zanith/core/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using zanith::core::CMatrix4;
using zanith::core::quaternion;
using zanith::core::vector3df;

namespace {

// Equal as rotations: q and -q describe the same one.
bool sameRotation(const quaternion& a, const quaternion& b, float tolerance)
{
    return a.equals(b, tolerance) || a.equals(b * -1.0f, tolerance);
}

} // namespace

TEST(Quaternion, EulerAnglesMatchTheMatrixRotation)
{
    const vector3df angles[] = {{0, 0, 0}, {0.3f, -1.2f, 2.0f}, {3.0f, 0.1f, -0.7f}, {-2.5f, 1.5f, 0.2f}};
    for (const vector3df& a : angles) {
        const quaternion q(a);
        EXPECT_NEAR(q.dotProduct(q), 1.0f, 1e-6f);
        CMatrix4 expected;
        expected.setRotationRadians(a);
        EXPECT_TRUE(q.getMatrix().equals(expected, 1e-5f)) << a.X << " " << a.Y << " " << a.Z;
    }
    // A quarter turn about x.
    EXPECT_TRUE(quaternion(1.5707964f, 0, 0).equals(quaternion(0.7071068f, 0, 0, 0.7071068f), 1e-6f));
}

TEST(Quaternion, FromMatrixRecoversTheRotation)
{
    // Cover the trace branch and each largest-diagonal branch.
    const quaternion cases[] = {
        quaternion(0.1f, 0.2f, 0.3f, 0.9f),
        quaternion(0.95f, 0.1f, 0.2f, 0.05f),
        quaternion(0.1f, 0.97f, 0.1f, 0.1f),
        quaternion(0.2f, 0.1f, 0.96f, 0.05f),
        quaternion(0.0f, 0.0f, 0.7071068f, 0.7071068f),
        quaternion(1, 0, 0, 0),
    };
    for (quaternion q : cases) {
        q.normalize();
        const quaternion back(q.getMatrix());
        EXPECT_TRUE(sameRotation(back, q, 1e-5f)) << q.X << " " << q.Y << " " << q.Z << " " << q.W;
    }

    // The translation plays no part.
    CMatrix4 m;
    m.setRotationDegrees(vector3df(0, 0, 90));
    m.setTranslation(vector3df(5, 6, 7));
    quaternion q;
    q = m;
    EXPECT_TRUE(sameRotation(q, quaternion(0, 0, 0.7071068f, 0.7071068f), 1e-5f));

    // A zero rotation part gives a finite quaternion, not a division by zero.
    q = CMatrix4(CMatrix4::EM4CONST_ZERO);
    EXPECT_FALSE(std::isnan(q.X) || std::isnan(q.Y) || std::isnan(q.Z) || std::isnan(q.W));
}

TEST(Quaternion, HamiltonProductComposesRotations)
{
    const quaternion a(0.4f, -0.2f, 1.1f);
    const quaternion b(-0.9f, 0.5f, 0.3f);
    EXPECT_TRUE((a * b).getMatrix().equals(a.getMatrix() * b.getMatrix(), 1e-5f));

    const vector3df v(1, 2, 3);
    EXPECT_TRUE(((a * b) * v).equals(a * (b * v), 1e-5f));
    EXPECT_TRUE((a * v).equals(a.getMatrix().rotateVect(v), 1e-5f));

    quaternion inv = a;
    inv.makeInverse();
    EXPECT_TRUE((a * inv).equals(quaternion(), 1e-6f));
    // The copy undoes the rotation of a vector and leaves its source alone.
    const quaternion before = a;
    EXPECT_EQ(a.getInverse(), inv);
    EXPECT_TRUE((a.getInverse() * (a * v)).equals(v, 1e-5f));
    EXPECT_EQ(a, before);
}

TEST(Quaternion, Slerp)
{
    const quaternion a(0, 0, 0, 1);
    const quaternion b(0, 0, 0.7071068f, 0.7071068f); // 90 degrees about z
    quaternion r;
    EXPECT_TRUE(r.slerp(a, b, 0).equals(a, 1e-6f));
    EXPECT_TRUE(r.slerp(a, b, 1).equals(b, 1e-6f));
    r.slerp(a, b, 0.5f);
    EXPECT_TRUE(sameRotation(r, quaternion(0, 0, std::sin(0.3926991f), std::cos(0.3926991f)), 1e-6f));
    EXPECT_NEAR(r.dotProduct(r), 1.0f, 1e-6f);

    // The other hemisphere: takes the shorter arc.
    r.slerp(a, b * -1.0f, 0.5f);
    EXPECT_TRUE(sameRotation(r, quaternion(0, 0, std::sin(0.3926991f), std::cos(0.3926991f)), 1e-6f));

    // Nearly equal rotations blend linearly and come out normalised.
    const quaternion c(0, 0, std::sin(0.05f), std::cos(0.05f));
    r.slerp(a, c, 0.5f);
    EXPECT_NEAR(r.dotProduct(r), 1.0f, 1e-6f);
    EXPECT_TRUE(sameRotation(r, quaternion(0, 0, std::sin(0.025f), std::cos(0.025f)), 1e-5f));
}

// The two slerp forms differ in the operand they flip across hemispheres: the
// member flips the first, the free form the second, so only the free form
// answers the first operand itself at t = 0.
TEST(Quaternion, SlerpKeepingTheFirstSign)
{
    const quaternion a(0, 0, std::sin(0.2f), std::cos(0.2f));
    const quaternion b(0, std::sin(0.4f), 0, std::cos(0.4f));
    const quaternion flipped = b * -1.0f;
    EXPECT_EQ(zanith::core::slerp(a, flipped, 0), a);
    quaternion member;
    EXPECT_TRUE(member.slerp(a, flipped, 0).equals(a * -1.0f, 1e-6f));
    EXPECT_TRUE(zanith::core::slerp(a, flipped, 1).equals(b, 1e-6f));
    for (float t : {0.25f, 0.5f, 0.75f})
        EXPECT_TRUE(sameRotation(zanith::core::slerp(a, flipped, t), member.slerp(a, b, t), 1e-5f)) << t;

    // Equal and nearly opposite quaternions (the same rotation) stay on that
    // rotation, finite and of unit length.
    quaternion close(0.01f, 0, std::sin(0.2f), std::cos(0.2f));
    close.normalize();
    ASSERT_LE(a.dotProduct(close * -1.0f), -0.95f);
    for (const quaternion& other : {a, close * -1.0f}) {
        const quaternion mid = zanith::core::slerp(a, other, 0.5f);
        EXPECT_NEAR(mid.dotProduct(mid), 1.0f, 1e-5f);
        EXPECT_TRUE(sameRotation(mid, a, 0.01f));
    }
}

TEST(Quaternion, ShortestArc)
{
    struct Case
    {
        vector3df from;
        vector3df to;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, 5}, {3, 0, 3}},
        {{1, 2, 3}, {-3, 1, 0.5f}},
        {{1, 0, 0}, {-1, 0, 0}}, // opposite, axis from the y/z form fallback
        {{0, 1, 0}, {0, -2, 0}}, // opposite
        {{0, 0, 2}, {0, 0, 7}},  // same direction
    };
    for (const Case& c : cases) {
        const quaternion q = quaternion::makeShortestArc(c.from, c.to);
        EXPECT_NEAR(q.dotProduct(q), 1.0f, 1e-5f);
        vector3df from = c.from;
        vector3df to = c.to;
        EXPECT_TRUE((q * from.normalize()).equals(to.normalize(), 1e-5f));
    }
    EXPECT_EQ(quaternion::makeShortestArc(vector3df(1, 1, 0), vector3df(2, 2, 0)), quaternion());
    // A zero vector stays zero: the result is a finite quaternion.
    const quaternion z = quaternion::makeShortestArc(vector3df(0, 0, 0), vector3df(1, 0, 0));
    EXPECT_FALSE(std::isnan(z.W));
}

TEST(Quaternion, EulerDegreesAreInRange)
{
    vector3df e;
    quaternion().toEulerDegrees(e);
    EXPECT_EQ(e, vector3df(0, 0, 0));

    const vector3df angles[] = {{10, 20, 30}, {-30, 45, -100}, {170, -60, 5}};
    for (const vector3df& a : angles) {
        quaternion(a * zanith::core::DEGTORAD).toEulerDegrees(e);
        vector3df expected = a;
        for (float* v : {&expected.X, &expected.Y, &expected.Z})
            if (*v < 0)
                *v += 360;
        EXPECT_TRUE(e.equals(expected, 2e-3f)) << e.X << " " << e.Y << " " << e.Z;
    }
    // Gimbal lock: pitch of 90 degrees.
    quaternion(0, 1.5707964f, 0).toEulerDegrees(e);
    EXPECT_NEAR(e.Y, 90.0f, 1e-2f);
    EXPECT_GE(e.Z, 0.0f);
    EXPECT_LT(e.Z, 360.0f);
}
