#include "zanith/io/CBBoxAttribute.h"
#include "zanith/io/CColorAttribute.h"
#include "zanith/io/CColorfAttribute.h"
#include "zanith/io/CLine2dAttribute.h"
#include "zanith/io/CLine3dAttribute.h"
#include "zanith/io/CMatrixAttribute.h"
#include "zanith/io/CPlaneAttribute.h"
#include "zanith/io/CQuaternionAttribute.h"
#include "zanith/io/CRectAttribute.h"
#include "zanith/io/CTriangleAttribute.h"
#include "zanith/io/CVector2DAttribute.h"
#include "zanith/io/CVector2DIAttribute.h"
#include "zanith/io/CVector3DAttribute.h"
#include "zanith/io/CVector3DIAttribute.h"
#include "zanith/io/CVector4DAttribute.h"
#include "zanith/io/CVector4DIAttribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::io;
using core::vector3df;

namespace {

using Ptr = boost::intrusive_ptr<CNumbersAttribute>;

Ptr vector3d(float x = 0, float y = 0, float z = 0)
{
    return new CVector3DAttribute("v", vector3df(x, y, z), false);
}

TEST(NumbersAttribute, ParsesListText)
{
    const struct
    {
        const char* text;
        vector3df value;
    } cases[] = {
        {"1,2,3", {1, 2, 3}},
        {"(1; -2.5; 3e1)", {1, -2.5f, 30}},
        {"7", {7, 0, 0}},
        {"x=4 y=+5 z=6 w=7", {4, 5, 6}},
        {"", {0, 0, 0}},
        {"none", {0, 0, 0}},
        // A '.' before a digit starts a number.
        {".5, -.25, a.b", {0.5f, -0.25f, 0}},
    };
    for (const auto& c : cases) {
        Ptr v = vector3d(9, 9, 9);
        v->setString(c.text);
        EXPECT_EQ(v->getVector3D(), c.value) << c.text;
    }
    Ptr v = vector3d();
    v->setString("--5");
    EXPECT_TRUE(std::signbit(v->getVector3D().X));
    EXPECT_EQ(v->getVector3D(), vector3df(0, -5, 0));
    v->setStringW(L"1 2 3");
    EXPECT_EQ(v->getVector3D(), vector3df(1, 2, 3));
    EXPECT_EQ(v->getString(), "1, 2, 3");
    EXPECT_EQ(v->getStringW(), L"1, 2, 3");

    Ptr vi = new CVector2DIAttribute("vi", core::vector2di(0, 0), false);
    vi->setString("2.7, -2.7");
    EXPECT_EQ(vi->getIntList(), (std::vector<int>{2, -2}));
    EXPECT_EQ(vi->getString(), "2, -2");
    vi->setFloat(1.5f);
    EXPECT_EQ(vi->getIntList(), (std::vector<int>{1, 1}));

    Ptr m = new CMatrixAttribute("m", core::CMatrix4(), false);
    EXPECT_EQ(m->getString(), "1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1");
}

TEST(NumbersAttribute, ComponentsCopyAcrossValueForms)
{
    Ptr v2 = new CVector2DAttribute("v", core::vector2df(3, 4), false);
    EXPECT_EQ(v2->getVector3D(), vector3df(3, 4, 0));
    EXPECT_EQ(v2->getQuaternion(), core::quaternion(3, 4, 0, 0));
    EXPECT_EQ(v2->getColorf(), video::SColorf(3, 4, 0, 0));
    EXPECT_EQ(v2->getPlane(), core::plane3df(vector3df(3, 4, 0), 0));
    EXPECT_EQ(v2->getInt(), 3);
    EXPECT_TRUE(v2->getBool());

    Ptr rect = new CRectAttribute("r", core::recti(10, 20, 30, 40), false);
    EXPECT_EQ(rect->getRect(), core::recti(10, 20, 30, 40));
    EXPECT_EQ(rect->getFloatList(), (std::vector<float>{10, 20, 30, 40}));
    EXPECT_EQ(rect->getIntList(), (std::vector<int>{10, 20, 30, 40}));
    Ptr vi = new CVector2DIAttribute("vi", core::vector2di(3, 4), false);
    EXPECT_EQ(vi->getRect(), core::recti(3, 4, 3, 4));

    // Setters clear every component first and drop what does not fit.
    Ptr v4 = new CVector4DAttribute("v", core::vector4df(1, 2, 3, 4), false);
    v4->setVector2D(core::vector2df(5, 6));
    EXPECT_EQ(v4->getVector4D(), core::vector4df(5, 6, 0, 0));
    Ptr v3 = vector3d();
    v3->setMatrix(core::CMatrix4());
    EXPECT_EQ(v3->getVector3D(), vector3df(1, 0, 0));
    v3->setLine2di(core::line2di(-1, 2, 3, 4));
    EXPECT_EQ(v3->getVector3D(), vector3df(-1, 2, 3));
    v3->setBool(true);
    EXPECT_EQ(v3->getVector3D(), vector3df(1, 1, 1));
    v3->setVector3D(vector3df(0, 0, 0.001f));
    EXPECT_TRUE(v3->getBool());
    v3->setInt(0);
    EXPECT_FALSE(v3->getBool());

    Ptr line = new CLine3dAttribute("l", core::line3df(1, 2, 3, 4, 5, 6), false);
    EXPECT_EQ(line->getBBox(), core::aabbox3df(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(line->getLine2d(), core::line2df(1, 2, 3, 4));
    EXPECT_EQ(line->getTriangle(), core::triangle3df(vector3df(1, 2, 3), vector3df(4, 5, 6), vector3df(0, 0, 0)));

    // Integer-mode colours are bytes: read as channels times 1/255, set from channels times 255.
    Ptr v4i = new CVector4DIAttribute("c", core::vector4di(255, 0, 51, 255), false);
    EXPECT_EQ(v4i->getColor(), video::SColor(255, 0, 51, 255));
    v4i->setColorf(video::SColorf(1.0f, 0.5f, 0.0f, 0.2f));
    EXPECT_EQ(v4i->getIntList(), (std::vector<int>{255, 127, 0, 51}));
}

TEST(NumbersAttribute, MatricesOfTheKinds)
{
    core::CMatrix4 expected;
    EXPECT_EQ((Ptr(new CVector2DAttribute("v", core::vector2df(5, 6), false))->getMatrix()), expected);
    EXPECT_EQ((Ptr(new CVector3DIAttribute("v", core::vector3di(5, 6, 7), false))->getMatrix()), expected);

    expected[12] = 1;
    expected[13] = 2;
    expected[14] = 3;
    EXPECT_EQ(vector3d(1, 2, 3)->getMatrix(), expected);
    expected[15] = 4;
    EXPECT_EQ((Ptr(new CVector4DAttribute("v", core::vector4df(1, 2, 3, 4), false))->getMatrix()), expected);

    core::CMatrix4 lineMatrix;
    for (unsigned i = 0; i < 6; ++i)
        lineMatrix[i] = float(i + 1);
    EXPECT_EQ((Ptr(new CLine3dAttribute("l", core::line3df(1, 2, 3, 4, 5, 6), false))->getMatrix()), lineMatrix);

    EXPECT_EQ((Ptr(new CQuaternionAttribute("q", core::quaternion(0, 0, 0, 1), false))->getMatrix()), core::CMatrix4());
    const float h = 0.7071068f;
    const core::CMatrix4 rotation = Ptr(new CQuaternionAttribute("q", core::quaternion(0, 0, h, h), false))->getMatrix();
    EXPECT_NEAR(rotation[1], 1.0f, 1e-6f);
    EXPECT_NEAR(rotation[4], -1.0f, 1e-6f);
    EXPECT_NEAR(rotation[0], 0.0f, 1e-6f);
    EXPECT_EQ(rotation[10], 1.0f);

    // Back through the matrix kind: the same rotation, q or -q.
    const core::quaternion q(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f);
    const core::CMatrix4 m = Ptr(new CQuaternionAttribute("q", q, false))->getMatrix();
    const core::quaternion back = Ptr(new CMatrixAttribute("m", m, false))->getQuaternion();
    const float sign = back.W < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(back.X * sign, q.X, 1e-5f);
    EXPECT_NEAR(back.Y * sign, q.Y, 1e-5f);
    EXPECT_NEAR(back.Z * sign, q.Z, 1e-5f);
    EXPECT_NEAR(back.W * sign, q.W, 1e-5f);
}

TEST(NumbersAttribute, PlaneOfATriangle)
{
    Ptr t = new CTriangleAttribute("t", core::triangle3df(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0)), false);
    EXPECT_EQ(t->getPlane(), core::plane3df(vector3df(0, 0, 1), 0));
    t->setString("0 0 5, 2 0 5, 0 3 5");
    EXPECT_EQ(t->getPlane().Normal, vector3df(0, 0, 1));
    EXPECT_FLOAT_EQ(t->getPlane().D, -5.0f);
    t->setString("0 0 0, 1 1 1, 2 2 2");
    EXPECT_EQ(t->getPlane(), core::plane3df(vector3df(0, 0, 0), 0));
}

TEST(NumbersAttribute, ColourConversions)
{
    Ptr color = new CColorAttribute("c", video::SColorf(), false);
    // Every byte survives byte -> float -> byte.
    for (std::uint32_t b = 0; b < 256; ++b) {
        color->setColor(video::SColor(b, 255 - b, b, b ^ 0x5A));
        ASSERT_EQ(color->getColor(), video::SColor(b, 255 - b, b, b ^ 0x5A)) << b;
    }

    color->setColor(video::SColor(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(static_cast<std::uint32_t>(color->getInt()), 0x33221144u);
    for (int value : {0x33221144, -1, 0, 0x7F80FF01, static_cast<int>(0x80000000u)}) {
        color->setInt(value);
        EXPECT_EQ(color->getInt(), value);
    }
    // As a float the integer is unsigned; values a float holds exactly come back.
    for (int value : {-1, 0, static_cast<int>(0x80000000u), 0x11000000}) {
        color->setInt(value);
        color->setFloat(color->getFloat());
        EXPECT_EQ(color->getInt(), value);
    }

    color->setColor(video::SColor(255, 128, 0, 255));
    EXPECT_EQ(color->getStringW(), L"ffff8000");
    color->setString("80ff0000");
    EXPECT_EQ(color->getColor(), video::SColor(0xff, 0, 0, 0x80));
    EXPECT_EQ(color->getString(), "1, 0, 0, 0.501961");
    color->setStringW(L"FF00FF");
    EXPECT_EQ(color->getColor(), video::SColor(0, 0xFF, 0, 0xFF));

    // Channels beyond 1 are held at 255 rather than wrapped.
    Ptr colorf = new CColorfAttribute("cf", video::SColorf(), false);
    colorf->setColorf(video::SColorf(2, -1, 0.5f, 1));
    EXPECT_EQ(colorf->getColorf(), video::SColorf(2, -1, 0.5f, 1));
    EXPECT_EQ(colorf->getColor(), video::SColor(255, 0, 127, 255));
    EXPECT_EQ(colorf->getString(), "2, -1, 0.5, 1");
}

TEST(NumbersAttribute, ListFormsAndKinds)
{
    Ptr floats = new CNumbersAttribute("n", 6, true, false);
    EXPECT_EQ(floats->getType(), EAK_FLOATLIST);
    EXPECT_STREQ(floats->getTypeString(), L"floatlist");
    EXPECT_TRUE(floats->isNumbers());
    EXPECT_TRUE(floats->isFloat());
    const float nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    floats->setNineFloats(nine);
    EXPECT_EQ(floats->getFloatList(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    const int two[2] = {-7, 8};
    floats->setTwoInts(two);
    EXPECT_EQ(floats->getFloatList(), (std::vector<float>{-7, 8, 0, 0, 0, 0}));
    floats->setIntList({1, 2, 3, 4, 5, 6, 7});
    floats->setSixFloats(nine);
    EXPECT_EQ(floats->getString(), "1, 2, 3, 4, 5, 6");

    Ptr ints = new CNumbersAttribute("n", 3, false, false);
    EXPECT_EQ(ints->getType(), EAK_INTLIST);
    EXPECT_STREQ(ints->getTypeString(), L"intlist");
    EXPECT_FALSE(ints->isFloat());
    ints->setFloatList({2.9f, -2.9f});
    EXPECT_EQ(ints->getIntList(), (std::vector<int>{2, -2, 0}));
    EXPECT_EQ(ints->getFloatList(), (std::vector<float>{2, -2, 0}));

    Ptr none = new CNumbersAttribute("n", 0, true, false);
    none->setString("1 2");
    EXPECT_EQ(none->getString(), "");
    EXPECT_EQ(none->getInt(), 0);
    EXPECT_EQ(none->getMatrix(), core::CMatrix4());

    const std::pair<Ptr, const wchar_t*> kinds[] = {
        {new CColorAttribute("", video::SColorf(), false), L"color"},
        {new CColorfAttribute("", video::SColorf(), false), L"colorf"},
        {new CVector2DAttribute("", core::vector2df(), false), L"vector2d"},
        {vector3d(), L"vector3d"},
        {new CVector4DAttribute("", core::vector4df(), false), L"vector4d"},
        {new CVector2DIAttribute("", core::vector2di(), false), L"vector2di"},
        {new CVector3DIAttribute("", core::vector3di(), false), L"vector3di"},
        {new CVector4DIAttribute("", core::vector4di(), false), L"vector4di"},
        {new CRectAttribute("", core::recti(), false), L"rect"},
        {new CMatrixAttribute("", core::CMatrix4(), false), L"matrix"},
        {new CQuaternionAttribute("", core::quaternion(), false), L"quaternion"},
        {new CBBoxAttribute("", core::aabbox3df(), false), L"box3d"},
        {new CPlaneAttribute("", core::plane3df(), false), L"plane"},
        {new CTriangleAttribute("", core::triangle3df(), false), L"triangle"},
        {new CLine2dAttribute("", core::line2df(), false), L"line2d"},
        {new CLine3dAttribute("", core::line3df(), false), L"line3d"},
    };
    int kind = EAK_COLOR;
    for (const auto& k : kinds) {
        EXPECT_EQ(k.first->getType(), kind++);
        EXPECT_STREQ(k.first->getTypeString(), k.second);
    }
}

} // namespace
