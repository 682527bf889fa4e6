/*
 * Checks the 4 x 4 float matrix: construction, copying, products, inversion, rotation angles and
 * box transforms. Two helpers build the operands, and each test stands alone. Bytes are compared
 * where a copy must be exact, and tolerances are used where trigonometry or division rounds.
 */
#include "zanith/core/CMatrix4.h"
#include "zanith/core/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

using zanith::core::aabbox3df;
using zanith::core::CMatrix4;
using zanith::core::IdentityMatrix;
using zanith::core::vector3df;

namespace {

// Values go in memory order, so the first four become M[0] to M[3]. A shorter list leaves the rest
// zero; the list must not exceed 16 values.
CMatrix4 fromElements(std::initializer_list<float> values)
{
    CMatrix4 m(CMatrix4::EM4CONST_ZERO);
    int i = 0;
    for (float v : values)
        m.M[i++] = v;
    return m;
}

CMatrix4 translation(float x, float y, float z)
{
    CMatrix4 m;
    m.setTranslation(vector3df(x, y, z));
    return m;
}

} // namespace

TEST(CMatrix4, ConstructionModes)
{
    // Indices 0, 5, 10 and 15 are the diagonal, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(IdentityMatrix.M[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    EXPECT_TRUE(CMatrix4().isIdentity());
    EXPECT_TRUE(CMatrix4(CMatrix4::EM4CONST_IDENTITY).isIdentity());
    EXPECT_TRUE(CMatrix4(static_cast<CMatrix4::EConstructor>(3)).isIdentity());
    const CMatrix4 zero(CMatrix4::EM4CONST_ZERO);
    for (float v : zero.M)
        EXPECT_EQ(v, 0.0f);

    // The "nothing" mode leaves whatever the block held.
    alignas(CMatrix4) unsigned char block[sizeof(CMatrix4)];
    // The fill gives every byte a known value first, so a constructor that writes even one element
    // shows up in the comparison.
    std::memset(block, 0x5A, sizeof block);
    CMatrix4* m = new (block) CMatrix4(CMatrix4::EM4CONST_NOTHING);
    unsigned char expected[sizeof(CMatrix4)];
    std::memset(expected, 0x5A, sizeof expected);
    EXPECT_EQ(std::memcmp(m, expected, sizeof expected), 0);
}

TEST(CMatrix4, CopyIsBitExact)
{
    const std::uint32_t patterns[16] = {0x80000000u, 0x7FC00001u, 0xFFBFFFFFu, 0x7F800001u, 0x00000001u,
                                        0x7F7FFFFFu, 0xFF800000u, 0x3F800000u, 0x7FA5A5A5u, 0x12345678u,
                                        0x80000001u, 0xFFFFFFFFu, 0x00000000u, 0x7FFFFFFFu, 0xC0490FDBu,
                                        0x7F800000u};
    CMatrix4 source(CMatrix4::EM4CONST_NOTHING);
    // The patterns include NaNs, infinities, a negative zero and denormals. They are compared as
    // bytes because a NaN never equals itself and -0 equals 0, so float comparison would both fail
    // wrongly and miss a lost sign.
    std::memcpy(source.M, patterns, sizeof patterns);

    // Construct into a fresh 64-byte block as the parameter setters do.
    alignas(CMatrix4) unsigned char block[64];
    std::memset(block, 0xEE, sizeof block);
    const CMatrix4* copy = new (block) CMatrix4(source);
    EXPECT_EQ(std::memcmp(copy->M, patterns, sizeof patterns), 0);

    CMatrix4 assigned;
    assigned = source;
    EXPECT_EQ(std::memcmp(assigned.M, patterns, sizeof patterns), 0);
}

TEST(CMatrix4, ProductAppliesRightOperandFirst)
{
    // Element form: out[4i + k] = sum over j of a[4j + k] * b[4i + j].
    CMatrix4 a(CMatrix4::EM4CONST_NOTHING);
    CMatrix4 b(CMatrix4::EM4CONST_NOTHING);
    for (int i = 0; i < 16; ++i) {
        a.M[i] = static_cast<float>(i + 1);
        // Both operands hold small whole numbers (b runs from -5 to 5), so the float sums are
        // exact and can be compared without tolerance. p.M[0] is 1 * -5 + 5 * 2 + 9 * -2 + 13 * 5
        // = 52.
        b.M[i] = static_cast<float>((i * 7) % 11) - 5.0f;
    }
    const CMatrix4 p = a * b;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            float expected = 0;
            for (int j = 0; j < 4; ++j)
                expected += a.M[4 * j + k] * b.M[4 * i + j];
            EXPECT_EQ(p.M[4 * i + k], expected);
        }

    // Translate after rotating: a point on x turned a quarter about z, then moved.
    CMatrix4 rot;
    rot.setRotationDegrees(vector3df(0, 0, 90));
    // The turn takes (1, 0, 0) to (0, 1, 0) and the move then gives (10, 1, 0). The opposite order
    // would give (0, 11, 0).
    const vector3df moved = (translation(10, 0, 0) * rot).transformVect(vector3df(1, 0, 0));
    EXPECT_TRUE(moved.equals(vector3df(10, 1, 0), 1e-6f));

    CMatrix4 acc = translation(1, 2, 3);
    acc *= rot;
    EXPECT_EQ(acc, translation(1, 2, 3) * rot);
}

TEST(CMatrix4, InverseUndoesTheTransform)
{
    CMatrix4 r;
    r.setRotationDegrees(vector3df(30, -45, 110));
    CMatrix4 s;
    s.setScale(vector3df(2, 0.5f, 3));
    // The rightmost factor acts first: scale, then rotate, then translate.
    const CMatrix4 m = translation(4, -7, 2.5f) * r * s;

    CMatrix4 inv;
    ASSERT_TRUE(m.getInverse(inv));
    EXPECT_TRUE((m * inv).equals(IdentityMatrix, 1e-5f));
    EXPECT_TRUE((inv * m).equals(IdentityMatrix, 1e-5f));
    const vector3df p(1.5f, -2, 8);
    EXPECT_TRUE(inv.transformVect(m.transformVect(p)).equals(p, 1e-4f));

    // A general (projective) matrix too.
    const CMatrix4 g = fromElements({2, 1, 0, 1, 0, 3, 1, 0, 1, 0, 4, 2, 0, 1, 1, 5});
    // M[3], M[7], M[11] and M[15] are 1, 0, 2 and 5 here, not 0, 0, 0 and 1, so a shortcut for
    // affine matrices would give a wrong inverse.
    ASSERT_TRUE(g.getInverse(inv));
    EXPECT_TRUE((g * inv).equals(IdentityMatrix, 1e-5f));
}

TEST(CMatrix4, SingularMatrixLeavesOutputUnchanged)
{
    const CMatrix4 cases[] = {
        CMatrix4(CMatrix4::EM4CONST_ZERO),
        fromElements({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1}), // two dependent columns
        fromElements({0.001f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 0.001f}), // det 1e-12
        fromElements({NAN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
    };
    // The NaN case needs care in the threshold test: every ordered comparison with NaN is false,
    // so a check that only rejects small determinants would let it through.
    for (const CMatrix4& m : cases) {
        CMatrix4 out = translation(9, 9, 9);
        EXPECT_FALSE(m.getInverse(out));
        EXPECT_EQ(out, translation(9, 9, 9));
        CMatrix4 copy = m;
        EXPECT_FALSE(copy.makeInverse());
    }
    // Just above the threshold still inverts.
    CMatrix4 out;
    // The determinant is 0.01 * 0.01 * 0.01 * 0.1 = 1e-7, against the 1e-12 refused above.
    EXPECT_TRUE(fromElements({0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.1f}).getInverse(out));
    EXPECT_NEAR(out.M[0], 100.0f, 1e-3f);
}

TEST(CMatrix4, RotationDegreesRoundTrip)
{
    EXPECT_EQ(IdentityMatrix.getRotationDegrees(), vector3df(0, 0, 0));

    CMatrix4 m;
    // Angles come back as 0 to 360, so -90 reads as 270. Only Y is checked because at this angle X
    // and Z turn about the same axis and cannot be told apart.
    m.setRotationDegrees(vector3df(0, -90, 0));
    EXPECT_NEAR(m.getRotationDegrees().Y, 270.0f, 1e-3f);

    // Y stays below 90 because the same rotation can also be written as (X + 180, 180 - Y, Z +
    // 180), which would not compare equal.
    const vector3df angles[] = {{10, 20, 30}, {350, 45, 200}, {0, 0, 270}, {123, 80, 5}};
    for (const vector3df& a : angles) {
        m.setRotationDegrees(a);
        EXPECT_TRUE(m.getRotationDegrees().equals(a, 2e-3f)) << a.X << " " << a.Y << " " << a.Z;
    }

    // The rotation sets only the upper-left 3 x 3 elements.
    CMatrix4 t = translation(1, 2, 3);
    t.M[3] = 7;
    t.setRotationRadians(vector3df(0.3f, 0.2f, 0.1f));
    EXPECT_EQ(t.getTranslation(), vector3df(1, 2, 3));
    EXPECT_EQ(t.M[3], 7.0f);
    EXPECT_EQ(t.M[15], 1.0f);

    // x, then y, then z: a point on y turned 90 about x lands on z, then 90 about z keeps it.
    m.setRotationDegrees(vector3df(90, 0, 90));
    EXPECT_TRUE(m.rotateVect(vector3df(0, 1, 0)).equals(vector3df(0, 0, 1), 1e-6f));
    EXPECT_TRUE(m.rotateVect(vector3df(1, 0, 0)).equals(vector3df(0, 1, 0), 1e-6f));
}

TEST(CMatrix4, TransformBoxHoldsEveryCorner)
{
    CMatrix4 r;
    r.setRotationDegrees(vector3df(0, 0, 45));
    const CMatrix4 m = translation(10, 0, 0) * r;
    const aabbox3df box(-1, -1, -1, 1, 1, 1);
    // The corner (1, -1) turns to (sqrt 2, 0), which sets the reach in x. Transforming only
    // MinEdge and MaxEdge would put both at x = 10 and lose that width.
    const aabbox3df out = m.transformBox(box);
    const float h = std::sqrt(2.0f);
    EXPECT_TRUE(out.MinEdge.equals(vector3df(10 - h, -h, -1), 1e-5f));
    EXPECT_TRUE(out.MaxEdge.equals(vector3df(10 + h, h, 1), 1e-5f));

    EXPECT_TRUE(m.transformBox(aabbox3df()).isEmpty());
}
