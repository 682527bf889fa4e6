/*
 * Checks geometry value types by exact results: reading them from a bit stream, transforming,
 * inverting, interpolating, normalising and printing. The stream test writes its records with one
 * BitWriter and reads them back in the same order, so a reader that takes a wrong number of bits
 * spoils what follows it. Many cases start from deliberately wrong values, or pass an object as
 * its own argument, to show that results are fully overwritten and that inputs are read before
 * they are replaced. Non-finite, overflowing and degenerate input has a defined result here, such
 * as zero, a clamped value or the identity.
 */
#include "support/BytesStream.h"
#include "support/CapturingHost.h"
#include "moviebuilder/MovieBuilder.h"

#include "vantle/core/number.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Point.h"
#include "vantle/geometry/Quaternion.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/geometry/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace vantle;
using vantle_test::BitWriter;
using vantle_test::BytesStream;
using vantle_test::Bytes;
using vantle_test::PlayerSession;

namespace {

// Takes the six elements row by row. The third column is the translation, so x' = m00 x + m01 y +
// m02.
Matrix makeMatrix(float m00, float m01, float m02, float m10, float m11, float m12)
{
    Matrix m;
    m.m[0][0] = m00;
    m.m[0][1] = m01;
    m.m[0][2] = m02;
    m.m[1][0] = m10;
    m.m[1][1] = m11;
    m.m[1][2] = m12;
    return m;
}

// Compares row by row: i / 3 is the row and i % 3 the column, so i = 5 is m[1][2]. The list must
// hold six values, since the loop reads six without looking at its size.
void expectMatrix(const Matrix& m, std::initializer_list<float> values)
{
    const float* expected = values.begin();
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(m.m[i / 3][i % 3], expected[i]) << "element " << i;
}

} // namespace

TEST(VantleGeometry, RecordsReadFromTheBitStream)
{
    PlayerSession session;
    BitWriter out;
    out.writeUInt(0, 5); // a rectangle of zero-width fields
    // Written in twentieths of a pixel: 11000 / 20 reads back as 550 and 8000 / 20 as 400.
    vantle_test::writeRect(out, 0, 11000, 0, 8000);
    // Neither scale nor rotation is present here, so the reader has to supply 1 and 0 for them
    // itself.
    vantle_test::MatrixRecord moved;
    moved.translateX = 20;
    moved.translateY = -40;
    vantle_test::writeMatrix(out, moved);
    vantle_test::MatrixRecord full;
    full.hasScale = true;
    // Scale and rotation are 16.16 fixed point: 0x8000 / 65536 is 0.5 and -0x20000 / 65536 is -2.
    // The translation stays in twentieths.
    full.scaleX = 0x8000;   // 0.5
    full.scaleY = -0x20000; // -2
    full.hasRotate = true;
    full.rotate0 = 0x4000; // m10 0.25
    // The second rotation value lands in m01: -0x10000 / 65536 is -1.
    full.rotate1 = -0x10000;
    vantle_test::writeMatrix(out, full);
    vantle_test::CxFormRecord multipliers;
    multipliers.hasMultipliers = true;
    // Multipliers count in 256ths, so 128 reads as 0.5 and 512 as 2.
    multipliers.multipliers[0] = 128;
    multipliers.multipliers[3] = 512;
    vantle_test::writeCxForm(out, multipliers, true);
    vantle_test::CxFormRecord offsets;
    offsets.hasOffsets = true;
    offsets.offsets[0] = -255;
    offsets.offsets[2] = 100;
    offsets.offsets[3] = 7; // not read without alpha
    vantle_test::writeCxForm(out, offsets, false);
    vantle_test::writeRGB(out, 1, 2, 3);
    vantle_test::writeRGBA(out, 4, 5, 6, 7);
    vantle_test::writeRGB(out, 8, 9, 10);
    vantle_test::writeRGBA(out, 11, 12, 13, 14);
    BytesStream r(out.bytes());

    Rect rect;
    // A stale value that the zero-width record must replace with 0.
    rect.xMax = 9;
    rect.read(&r.stream);
    EXPECT_EQ(rect.xMin, 0.0f);
    EXPECT_EQ(rect.xMax, 0.0f);
    rect.read(&r.stream);
    EXPECT_EQ(rect.xMin, 0.0f);
    EXPECT_EQ(rect.xMax, 550.0f);
    EXPECT_EQ(rect.yMin, 0.0f);
    EXPECT_EQ(rect.yMax, 400.0f);

    // Fives everywhere, so an element that the record leaves out shows up if the reader does not
    // reset it.
    Matrix m = makeMatrix(5, 5, 5, 5, 5, 5);
    m.read(&r.stream);
    expectMatrix(m, {1, 0, 1, 0, 1, -2});
    m.read(&r.stream);
    expectMatrix(m, {0.5f, -1, 0, 0.25f, -2, 0});

    CxForm cx;
    cx.readRGBA(&r.stream);
    EXPECT_EQ(cx.m[0][0], 0.5f);
    EXPECT_EQ(cx.m[1][0], 1.0f);
    EXPECT_EQ(cx.m[3][0], 2.0f);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(cx.m[c][1], 0.0f);
    // Reads into the transform just used: the old multipliers 0.5 and 2 must return to 1, and the
    // alpha offset must be 0 because this form carries no alpha.
    cx.readRGB(&r.stream);
    EXPECT_EQ(cx.m[0][1], -255.0f);
    EXPECT_EQ(cx.m[2][1], 100.0f);
    EXPECT_EQ(cx.m[3][1], 0.0f);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(cx.m[c][0], 1.0f);

    RGBA color;
    color.readRGB(&r.stream);
    EXPECT_EQ(color.a, 255);
    EXPECT_EQ(color.b, 3);
    color.readRGBA(&r.stream);
    EXPECT_EQ(color.a, 7);
    // The second argument picks the layout: with 22 three bytes are read and alpha becomes 255,
    // with 23 a fourth byte is read as alpha.
    color.read(&r.stream, 22);
    EXPECT_EQ(color.r, 8);
    EXPECT_EQ(color.a, 255);
    color.read(&r.stream, 23);
    EXPECT_EQ(color.r, 11);
    EXPECT_EQ(color.a, 14);
    EXPECT_FALSE(r.stream.isOverrun());
}

TEST(VantleGeometry, ColourTransformsApplyConcatenateAndClamp)
{
    // A new CxForm has multipliers of 1 and offsets of 0, so setting one column leaves the other
    // neutral.
    CxForm twice;
    for (auto& channel : twice.m)
        channel[0] = 2.0f;
    // 255 x 2 is 510 and stops at 255 instead of carrying into the next byte.
    EXPECT_EQ(twice.transform(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(twice.transform(0x40302010u), 0x80604020u);
    CxForm darker;
    for (auto& channel : darker.m)
        channel[1] = -300.0f;
    // 255 - 300 is below zero, so each byte stops at 0.
    EXPECT_EQ(darker.transform(0xFFFFFFFFu), 0u);
    CxForm broken;
    broken.m[0][0] = std::numeric_limits<float>::quiet_NaN();
    // The first channel is the lowest byte of the packed colour. A NaN result there becomes 0
    // while the other three channels pass unchanged.
    EXPECT_EQ(broken.transform(0xFFFFFFFFu), 0xFFFFFF00u);

    // Other first: 2c + 4, then 0.5 x + 10 gives c + 12.
    CxForm outer;
    CxForm inner;
    for (int c = 0; c < 4; ++c) {
        outer.m[c][0] = 0.5f;
        outer.m[c][1] = 10.0f;
        inner.m[c][0] = 2.0f;
        inner.m[c][1] = 4.0f;
    }
    outer.concatenate(inner);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(outer.m[c][0], 1.0f);
        EXPECT_EQ(outer.m[c][1], 12.0f);
    }
    CxForm huge;
    huge.m[0][0] = 3e38f;
    // The product 9e76 does not fit a float and is stored as 0, not infinity. The argument is also
    // the target, so its values must be read before they are overwritten.
    huge.concatenate(huge);
    EXPECT_EQ(huge.m[0][0], 0.0f);

    CxForm wild;
    wild.m[0][0] = 3.0f;
    wild.m[1][0] = -1.0f;
    wild.m[0][1] = 400.0f;
    wild.m[1][1] = -400.0f;
    wild.m[2][1] = std::numeric_limits<float>::quiet_NaN();
    // Multipliers are held to 0..1 and offsets to -255..255. NaN fails every ordered comparison,
    // so it needs a case of its own to become 0.
    wild.clamp();
    EXPECT_EQ(wild.m[0][0], 1.0f);
    EXPECT_EQ(wild.m[1][0], 0.0f);
    EXPECT_EQ(wild.m[0][1], 255.0f);
    EXPECT_EQ(wild.m[1][1], -255.0f);
    EXPECT_EQ(wild.m[2][1], 0.0f);
}

TEST(VantleGeometry, MatrixInverseFlipAndBounds)
{
    Matrix m = makeMatrix(2, 0, 10, 0, 4, -8);
    Matrix inverse;
    inverse.setInverse(m);
    // Undoes x' = 2x + 10 and y' = 4y - 8, giving x = 0.5x' - 5 and y = 0.25y' + 2. The point (3,
    // 5) goes to (16, 12) and back.
    expectMatrix(inverse, {0.5f, 0, -5, 0, 0.25f, 2});
    Point p{3, 5};
    m.transform(&p);
    inverse.transform(&p);
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 5);
    m.setInverse(m); // in place
    expectMatrix(m, {0.5f, 0, -5, 0, 0.25f, 2});

    // The determinant is 1 x 4 - 2 x 2 = 0. With no inverse to be had, the result is the identity
    // with the translation negated.
    Matrix singular = makeMatrix(1, 2, 7, 2, 4, -3);
    inverse.setInverse(singular);
    expectMatrix(inverse, {1, 0, -7, 0, 1, 3});
    // The determinant, 1e-40, is tiny but not zero. The 0 expected below tells this apart from the
    // singular case, which leaves 1 on the diagonal.
    Matrix tiny = makeMatrix(1e-20f, 0, 1, 0, 1e-20f, 1);
    inverse.setInverse(tiny);
    EXPECT_EQ(inverse.m[0][0], 0.0f); // 1e30 x 1e30 overflows
    EXPECT_EQ(inverse.m[0][2], 0.0f);

    // Mirroring x makes the determinant -1, and the negative sign marks a flip.
    EXPECT_TRUE(makeMatrix(-1, 0, 0, 0, 1, 0).doesFlip());
    EXPECT_FALSE(Matrix::identity.doesFlip());

    Matrix turn;
    turn.m[0][2] = 100;
    // Replaces the four scale and rotation elements and leaves the translation of 100 alone.
    turn.setScaleRotation(1, 1, float(M_PI / 4));
    EXPECT_EQ(turn.m[0][2], 100.0f);
    EXPECT_NEAR(turn.getRotation(), M_PI / 4, 1e-6);
    Rect box{0, 10, 0, 10};
    // The result is the box around the four turned corners. At 45 degrees x runs over (x - y) /
    // sqrt 2, from -7.07 to 7.07 before the shift by 100, and y over (x + y) / sqrt 2, from 0 to
    // 14.14.
    turn.transform(&box);
    const float diagonal = 10.0f * std::sqrt(2.0f);
    EXPECT_NEAR(box.xMin, 100 - diagonal / 2, 1e-4);
    EXPECT_NEAR(box.xMax, 100 + diagonal / 2, 1e-4);
    EXPECT_NEAR(box.yMin, 0, 1e-4);
    EXPECT_NEAR(box.yMax, diagonal, 1e-4);
    EXPECT_FLOAT_EQ((Point{3, 4}).length(), 5.0f);
}

TEST(VantleGeometry, InterpolationOfMatricesColoursAndRects)
{
    Matrix a = makeMatrix(1, 0, 0, 0, 1, 0);
    Matrix b = makeMatrix(3, 2, 10, -2, 5, -10);
    Matrix m;
    m.setLerp(a, b, 0.5f);
    expectMatrix(m, {2, 1, 5, -1, 3, -5});

    RGBA from{0, 10, 200, 255};
    RGBA to{255, 11, 100, 0};
    RGBA c;
    c.setLerp(from, to, 0.5f);
    EXPECT_EQ(c.r, 128); // 127.5 rounds up
    EXPECT_EQ(c.g, 11);  // 10.5 rounds up
    EXPECT_EQ(c.b, 150);
    EXPECT_EQ(c.a, 128);
    // Extrapolates to 0 + 40 x 255 = 10200 for red and 200 - 40 x 100 = -3800 for blue, which must
    // be limited before they are stored in a byte.
    c.setLerp(from, to, 40.0f); // far outside: stays a byte
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.b, 0);

    Rect r;
    // The fields go in the order xMin, xMax, yMin, yMax. A quarter of the way, yMin is 20 - 0.25 x
    // 20 = 15.
    r.setLerp(Rect{0, 10, 20, 30}, Rect{10, 30, 0, 30}, 0.25f);
    EXPECT_EQ(r.xMin, 2.5f);
    EXPECT_EQ(r.xMax, 15.0f);
    EXPECT_EQ(r.yMin, 15.0f);
    EXPECT_EQ(r.yMax, 30.0f);
    r.clear();
    EXPECT_EQ(r.xMax, 0.0f);
}

TEST(VantleGeometry, FourByFourMatricesAndQuaternions)
{
    Matrix4 m;
    m.setMatrix(makeMatrix(2, 0, 5, 0, 3, 7));
    // The translation is applied to the point before the matrix already there: (1, 2, 3) becomes
    // (2, 3, 7), then x = 2 x 2 + 5 = 9 and y = 3 x 3 + 7 = 16.
    m.translate(1, 1, 4);
    Vector3 points[2] = {{0, 0, 0}, {1, 2, 3}};
    m.transformPoints(points, 2);
    EXPECT_FLOAT_EQ(points[0].x, 7);
    EXPECT_FLOAT_EQ(points[0].y, 10);
    EXPECT_FLOAT_EQ(points[0].z, 4);
    EXPECT_FLOAT_EQ(points[1].x, 9);
    EXPECT_FLOAT_EQ(points[1].y, 16);
    EXPECT_FLOAT_EQ(points[1].z, 7);

    // A quarter turn about z maps x onto y; the translation stays on the left.
    Quaternion q;
    // The angle is in degrees and the axis need not be of unit length: (0, 0, 5) counts as the z
    // axis. Half the angle gives sin 45 = cos 45 = 0.7071.
    q.setAxisAngle(90, 0, 0, 5);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6);
    Matrix4 turn;
    turn.translate(10, 0, 0);
    turn.rotate(Quaternion{0, 0, 2 * q.z, 2 * q.w}); // normalised on the way
    Vector3 x[1] = {{1, 0, 0}};
    turn.transformPoints(x, 1);
    EXPECT_NEAR(x[0].x, 10, 1e-5);
    EXPECT_NEAR(x[0].y, 1, 1e-5);

    Matrix4 product = turn;
    Matrix4 inverse;
    ASSERT_TRUE(inverse.setInverse(turn));
    product.multiply(inverse);
    // In a 4 x 4 matrix stored as 16 floats the diagonal is at 0, 5, 10 and 15, hence i % 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1 : 0, 1e-5) << i;
    Matrix4 flat;
    // Without a z scale the matrix cannot be inverted. The stray 42 shows that a failed inversion
    // still overwrites the target with the identity.
    flat.m[10] = 0;
    inverse.m[3] = 42;
    EXPECT_FALSE(inverse.setInverse(flat));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    // Its length is about 0.0014, too short to normalise: the call reports false and makes w 1.
    Quaternion degenerate{0.001f, 0.001f, 0, 0};
    EXPECT_FALSE(degenerate.normalize());
    EXPECT_EQ(degenerate.w, 1.0f);
    Quaternion unit{0, 3, 0, 4};
    EXPECT_TRUE(unit.normalize());
    EXPECT_FLOAT_EQ(unit.y, 0.6f);
    // An axis of zero length has no direction, so the angle of 30 is dropped and no rotation
    // results.
    q.setAxisAngle(30, 0, 0, 0);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);

    Vector3 v{3, 0, 4};
    // Returns the length from before the division. For a zero vector that is 0, and the components
    // stay 0 instead of becoming NaN.
    EXPECT_FLOAT_EQ(v.normalize(), 5);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vector3 zero;
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero.x, 0.0f);
}

TEST(VantleGeometry, NotANumberAndDumps)
{
    double nan = getNaN();
    std::uint64_t bits;
    // The bits are copied out because isnan accepts every NaN pattern, while this exact pattern is
    // expected.
    std::memcpy(&bits, &nan, sizeof bits);
    EXPECT_EQ(bits >> 32, 0xFFFFFFFFu);
    EXPECT_EQ(bits & 0xFFFFFFFFu, 0xE0000000u);
    EXPECT_TRUE(std::isnan(nan));

    // The prints go to the session's host, so the session must exist before the first of them.
    PlayerSession session;
    Rect{1, 2.5f, 3, 4}.print();
    RGBA{1, 2, 3, 4}.print();
    makeMatrix(1, 2, 3, 4, 5, 6).print();
    CxForm::identity.print();
    std::vector<std::string> texts;
    for (const auto& line : session.host.lines) {
        EXPECT_EQ(line.level, 0);
        texts.push_back(line.text);
    }
    // A matrix logs one entry per row, a colour transform a heading and one per channel. The
    // rectangle prints its minimums before its maximums, unlike the order of its fields.
    std::vector<std::string> expected = {
        "xmin = 1, ymin = 3, xmax = 2.5, ymax = 4\n",
        "rgba: 1 2 3 4\n",
        "| 1.0000 2.0000 3.0000 |\n",
        "| 4.0000 5.0000 6.0000 |\n",
        "cxform:\n",
        "| 1.0000 0.0000|\n",
        "| 1.0000 0.0000|\n",
        "| 1.0000 0.0000|\n",
        "| 1.0000 0.0000|\n",
    };
    EXPECT_EQ(texts, expected);
}
