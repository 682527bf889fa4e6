/*
 * Checks the in-memory attribute set through its public interface: named, typed values kept in
 * order inside a tree of groups. Most tests start from newSet, change the set by name or by index,
 * and read it back the other way, so both routes must agree on one list. The set carries a current
 * group that reads, writes and counts refer to, which makes the order of enterGroup and leaveGroup
 * calls part of each test. A family of templated checks covers the typed operations, and two tests
 * compare name lookups in large groups with a plain scan.
 */
#include "TestTextureDriver.h"

#include "zanith/io/CAttributes.h"
#include "zanith/video/material/CLight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::io;
using videotest::TestDriver;
using videotest::TestTexture;

namespace {

// The driver matters just to tests that turn text into textures; the others leave it null. The raw
// pointer converts to a counted one, so dropping the last IAttributesPtr releases the whole tree,
// which DeepGroupsAreReleasedWithoutRecursion relies on.
IAttributesPtr newSet(const boost::intrusive_ptr<video::IVideoDriver>& driver = nullptr)
{
    return new CAttributes(driver);
}

TEST(Attributes, NewSetIsEmptyAndAnswersDefaults)
{
    // With a count of 0, index 0 is already out of range, so the by-index calls below take the
    // same path as a missing name.
    IAttributesPtr set = newSet();
    EXPECT_EQ(set->getAttributeCount(), 0);
    EXPECT_EQ(set->getAttributeName(0), nullptr);
    EXPECT_EQ(set->getAttributeType("x"), EAK_UNKNOWN);
    // Compared as a bare number, so a renumbering of the kinds that changes the answer for a
    // missing index fails here.
    EXPECT_EQ(set->getAttributeType(0), 29);
    EXPECT_STREQ(set->getAttributeTypeString("x"), L"unknown");
    EXPECT_STREQ(set->getAttributeTypeString(0), L"unknown");
    EXPECT_EQ(set->findAttribute("x"), -1);
    EXPECT_FALSE(set->existsAttribute("x"));
    EXPECT_EQ(set->getChildGroupCount(), 0);
    EXPECT_EQ(set->getGroupName(), "");
}

TEST(Attributes, NamesCompareByteForByteAndTheFirstOfDuplicatesWins)
{
    IAttributesPtr set = newSet();
    // An add appends without looking for the name. The four calls therefore give indices 0 to 3,
    // with "Pos" at both 0 and 3, and a lookup answers 0.
    set->addInt("Pos", 1, false);
    set->addInt("pos", 2, false);
    set->addInt("Position", 3, false);
    set->addInt("Pos", 4, true);
    ASSERT_EQ(set->getAttributeCount(), 4);
    EXPECT_EQ(set->findAttribute("Pos"), 0);
    EXPECT_EQ(set->findAttribute("pos"), 1);
    EXPECT_EQ(set->findAttribute("Position"), 2);
    // A prefix of a stored name and a name with a trailing space are both different names; nothing
    // is trimmed or completed.
    EXPECT_EQ(set->findAttribute("Po"), -1);
    EXPECT_EQ(set->findAttribute("Pos "), -1);

    // A set by name changes the first match alone: index 0 goes from 1 to 9 while the duplicate at
    // index 3 keeps its 4.
    set->setInt("Pos", 9);
    EXPECT_EQ(set->getInt("Pos"), 9);
    EXPECT_EQ(set->getIntAt(3), 4);
    EXPECT_EQ(set->getAttributeCount(), 4);
    EXPECT_STREQ(set->getAttributeName(3), "Pos");
    EXPECT_EQ(set->getAttributeName(4), nullptr);
    EXPECT_EQ(set->getAttributeName(-1), nullptr);
    EXPECT_STREQ(set->getAttributeTypeString(2), L"int");
}

TEST(Attributes, NullNamesCountAsTheEmptyName)
{
    IAttributesPtr set = newSet();
    set->addInt(nullptr, 5, false);
    EXPECT_STREQ(set->getAttributeName(0), "");
    EXPECT_EQ(set->getInt(""), 5);
    EXPECT_EQ(set->findAttribute(nullptr), 0);
    // Two null rules meet here: the null name finds the attribute stored under "", and null text
    // removes it, so the count drops from 1 to 0.
    set->setString(nullptr, nullptr);
    EXPECT_EQ(set->getAttributeCount(), 0);

    set->enterGroup(nullptr);
    EXPECT_EQ(set->getGroupName(), "");
    set->leaveGroup();
    // A null prefix in the two-argument form counts as empty, giving "7". The form that takes a
    // number alone supplies the prefix "group" instead, as the next test shows with "group3".
    set->enterGroup(nullptr, 7);
    EXPECT_EQ(set->getGroupName(), "7");
}

TEST(Attributes, GroupsAreFoundOrCreatedAndKeepTheirContents)
{
    IAttributesPtr set = newSet();
    set->addInt("top", 1, false);
    // Entering a name that does not exist creates the group. Entering it again after leaving must
    // reach the same one, which the value of "inner" proves further down.
    set->enterGroup("A");
    EXPECT_EQ(set->getGroupName(), "A");
    // Attributes of parent and child do not see each other.
    EXPECT_EQ(set->getAttributeCount(), 0);
    EXPECT_FALSE(set->existsAttribute("top"));
    set->addInt("inner", 2, false);
    set->leaveGroup();
    EXPECT_EQ(set->findAttribute("inner"), -1);
    EXPECT_EQ(set->getAttributeCount(), 1);

    set->enterGroup("A");
    EXPECT_EQ(set->getInt("inner"), 2);
    set->leaveGroup();

    // The number is appended to the prefix in plain decimal, sign included. The lowest int is
    // spelled -2147483647 - 1 because 2147483648 does not fit an int.
    const struct
    {
        const char* prefix; // null: the numbered form without a name
        int number;
        const char* expected;
    } numbered[] = {
        {"light", 2, "light2"},
        {"light", -1, "light-1"},
        {nullptr, 3, "group3"},
        {"n", -2147483647 - 1, "n-2147483648"},
    };
    for (const auto& c : numbered) {
        if (c.prefix)
            set->enterGroup(c.prefix, c.number);
        else
            set->enterGroup(c.number);
        EXPECT_EQ(set->getGroupName(), c.expected);
        set->leaveGroup();
    }
    // The numbered and the plain form reach the same group.
    set->enterGroup("light2");
    set->addInt("x", 1, false);
    set->leaveGroup();
    set->enterGroup("light", 2);
    EXPECT_EQ(set->getAttributeCount(), 1);
    set->leaveGroup();

    // "A", "light2", "light-1", "group3", "n-2147483648", in order of creation.
    ASSERT_EQ(set->getChildGroupCount(), 5);
    // Child indices start at 0 and follow creation, so 2 is "light-1". Entering "deep" below it
    // then takes two leaves to get back to the root, whose name is empty.
    set->enterChildGroup(2);
    EXPECT_EQ(set->getGroupName(), "light-1");
    set->enterGroup("deep");
    set->leaveGroup();
    set->leaveGroup();
    EXPECT_EQ(set->getGroupName(), "");
}

TEST(Attributes, LeavingTheRootAndEnteringAMissingChildStayInPlace)
{
    IAttributesPtr set = newSet();
    set->addInt("x", 1, false);
    set->leaveGroup();
    EXPECT_EQ(set->getGroupName(), "");
    EXPECT_EQ(set->getInt("x"), 1);

    // One child makes 0 the single valid index. The attribute count of 1 shows that the failed
    // entries stayed in the root, since a freshly created group would count 0.
    set->enterGroup("only");
    set->leaveGroup();
    for (int index : {-1, 1, 1000}) {
        set->enterChildGroup(index);
        EXPECT_EQ(set->getGroupName(), "");
        EXPECT_EQ(set->getAttributeCount(), 1);
    }
    set->enterChildGroup(0);
    EXPECT_EQ(set->getGroupName(), "only");
}

TEST(Attributes, ClearInsideAGroupEmptiesTheTreeAndKeepsTheDriver)
{
    boost::intrusive_ptr<TestDriver> driver = new TestDriver;
    boost::intrusive_ptr<video::ITexture> wall = addNamedTexture(*driver, "wall", "wall.png");
    IAttributesPtr set = newSet(driver);
    set->addInt("x", 1, false);
    set->enterGroup("a");
    set->enterGroup("b");
    set->addInt("y", 2, false);
    // Called two levels down, clear must also move the current group back to the root, as the
    // group it was in is gone.
    set->clear();
    EXPECT_EQ(set->getGroupName(), "");
    EXPECT_EQ(set->getAttributeCount(), 0);
    EXPECT_EQ(set->getChildGroupCount(), 0);
    // "a" is created anew here. Had the old one survived, it would still hold its child "b".
    set->enterGroup("a");
    EXPECT_EQ(set->getChildGroupCount(), 0);

    // The text puts the path before the semicolon and the texture name after it. Resolving it
    // after clear shows that the set still holds its driver.
    set->addTextureFromText("t", L"wall.png;wall", false);
    EXPECT_EQ(set->getTexture("t"), wall);
}

TEST(Attributes, DeepGroupsAreReleasedWithoutRecursion)
{
    IAttributesPtr set = newSet();
    // A release that called itself once per level would need 50000 nested calls and could exhaust
    // the stack. The tree is built twice because two ways of releasing it are covered: clear, and
    // dropping the last reference.
    for (int i = 0; i < 50000; ++i)
        set->enterGroup("g");
    set->addInt("bottom", 1, false);
    set->clear();
    for (int i = 0; i < 50000; ++i)
        set->enterGroup("g");
    set = nullptr;
}

// Reads of a name the group lacks and of indices out of range.
TEST(Attributes, MissingAttributesGiveTheMissingValueOfEachKind)
{
    IAttributesPtr set = newSet();
    // One attribute at index 0 makes -1 and 1 the nearest indices out of range on either side. Its
    // text would parse to nonzero numbers, so a read that fell back to it would show.
    set->addString("present", "1, 2, 3", false);
    const core::vector3df zero3(0, 0, 0);
    const core::triangle3df zeroTriangle(zero3, zero3, zero3);
    for (int index : {-1, 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(set->getInt("absent"), 0);
        EXPECT_EQ(set->getIntAt(index), 0);
        EXPECT_EQ(set->getFloatAt(index), 0.0f);
        EXPECT_FALSE(set->getBoolAt(index));
        EXPECT_EQ(set->getStringAt(index), "");
        EXPECT_EQ(set->getStringW("absent"), L"");
        EXPECT_EQ(set->getStringWAt(index), L"");
        EXPECT_TRUE(set->getStringWArrayAt(index).empty());
        EXPECT_EQ(set->getEnum("absent"), nullptr);
        EXPECT_EQ(set->getEnumAt(index), nullptr);
        EXPECT_EQ(set->getColor("absent"), video::SColor(0));
        EXPECT_EQ(set->getColorAt(index), video::SColor(0));
        // The two colour kinds differ when missing: SColor has all its bits zero, while SColorf
        // has alpha 1.
        EXPECT_EQ(set->getColorf("absent"), video::SColorf(0, 0, 0, 1));
        EXPECT_EQ(set->getColorfAt(index), video::SColorf(0, 0, 0, 1));
        EXPECT_EQ(set->getVector2DIAt(index), core::vector2di(0, 0));
        EXPECT_EQ(set->getVector3DIAt(index), core::vector3di(0, 0, 0));
        EXPECT_EQ(set->getVector4DIAt(index), core::vector4di(0, 0, 0, 0));
        EXPECT_EQ(set->getVector2DAt(index), core::vector2df(0, 0));
        EXPECT_EQ(set->getVector3DAt(index), zero3);
        EXPECT_EQ(set->getVector4DAt(index), core::vector4df(0, 0, 0, 0));
        EXPECT_EQ(set->getRectAt(index), core::recti(0, 0, 0, 0));
        // A missing matrix reads as a default-constructed one. This is a separate rule from that
        // for a matrix added from empty text, which reads as EM4CONST_ZERO in
        // TextAddsParseAndEmptyTextGivesZeros.
        EXPECT_EQ(set->getMatrix("absent"), core::CMatrix4());
        EXPECT_EQ(set->getMatrixAt(index), core::CMatrix4());
        // The missing values of quaternion and plane are not all zeros: the quaternion has 1 as
        // its second component, and the plane has the normal (0, 1, 0) with distance 0.
        EXPECT_EQ(set->getQuaternion("absent"), core::quaternion(0, 1, 0, 0));
        EXPECT_EQ(set->getQuaternionAt(index), core::quaternion(0, 1, 0, 0));
        EXPECT_EQ(set->getBBox("absent"), core::aabbox3df(0, 0, 0, 0, 0, 0));
        EXPECT_EQ(set->getBBoxAt(index), core::aabbox3df(0, 0, 0, 0, 0, 0));
        EXPECT_EQ(set->getPlane("absent"), core::plane3df(core::vector3df(0, 1, 0), 0));
        EXPECT_EQ(set->getPlaneAt(index), core::plane3df(core::vector3df(0, 1, 0), 0));
        EXPECT_EQ(set->getTriangleAt(index), zeroTriangle);
        EXPECT_EQ(set->getLine2dAt(index), core::line2df(0, 0, 0, 0));
        EXPECT_EQ(set->getLine3dAt(index), core::line3df(0, 0, 0, 0, 0, 0));
        EXPECT_FALSE(set->getTexture("absent"));
        EXPECT_FALSE(set->getTextureAt(index));
        EXPECT_FALSE(set->getLightAt(index));
        EXPECT_EQ(set->getUserPointerAt(index), nullptr);

        // A missing binary leaves the caller's buffer alone, so the sum stays 7 + 7 + 7 = 21.
        // Callers must fill the buffer beforehand if they need a default.
        unsigned char bytes[3] = {7, 7, 7};
        set->getBinary("absent", bytes, 3);
        set->getBinaryAt(index, bytes, 3);
        EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], 21);

        // Sets by index out of range change nothing.
        set->setIntAt(index, 5);
        set->setStringAt(index, "x");
        set->setMatrixAt(index, core::CMatrix4());
        set->setEnumAt(index, "x", nullptr);
    }
    // A set by index does not append, unlike a set by name on a missing name, so the count is
    // still 1 after both rounds.
    EXPECT_EQ(set->getAttributeCount(), 1);
    EXPECT_EQ(set->getString("present"), "1, 2, 3");
}

// Adds, reads and writes one family through every one of its operations: the
// value comes back by name and by index, a set by name updates the first
// attribute of that name, and a set by name on a missing name appends one.
template <class T, class Add, class Set, class Get, class GetAt, class SetAt>
void checkFamily(E_ATTRIBUTE_KIND kind, const T& first, const T& second, const T& third, Add add, Set set, Get get,
                 GetAt getAt, SetAt setAt, const boost::intrusive_ptr<video::IVideoDriver>& driver)
{
    IAttributesPtr attributes = newSet(driver);
    IAttributes* s = attributes.get();
    // Pushes the tested attribute to index 1, so a by-index operation that ignored its index and
    // used the first attribute would fail.
    s->addInt("before", 1, false);
    (s->*add)("v", first, true);
    EXPECT_EQ(s->getAttributeType("v"), kind);
    EXPECT_EQ(s->getAttributeType(1), kind);
    EXPECT_EQ((s->*get)("v"), first);
    EXPECT_EQ((s->*getAt)(1), first);
    (s->*set)("v", second);
    EXPECT_EQ((s->*getAt)(1), second);
    (s->*setAt)(1, third);
    EXPECT_EQ((s->*get)("v"), third);
    // Both sets above updated in place. The next set uses a name the group lacks, so it appends at
    // index 2 with the kind of the family rather than one guessed from the value.
    EXPECT_EQ(s->getAttributeCount(), 2);
    (s->*set)("added", first);
    ASSERT_EQ(s->getAttributeCount(), 3);
    EXPECT_EQ(s->getAttributeType(2), kind);
    EXPECT_EQ((s->*getAt)(2), first);
}

// Pastes the family name into the five member function names, so a family must have add, set, get,
// getAt and setAt forms. It uses a variable called driver from the place of use. The three values
// must have one exact type, because checkFamily deduces T from all of them.
#define CHECK_FAMILY(Kind, kind, a, b, c)                                                                     \
    do {                                                                                                      \
        SCOPED_TRACE(#Kind);                                                                                  \
        checkFamily(kind, a, b, c, &IAttributes::add##Kind, &IAttributes::set##Kind, &IAttributes::get##Kind, \
                    &IAttributes::get##Kind##At, &IAttributes::set##Kind##At, driver);                        \
    } while (0)

TEST(Attributes, EveryFamilyStoresItsValueInAnAttributeOfItsKind)
{
    using namespace core;
    boost::intrusive_ptr<TestDriver> driver = new TestDriver;
    const vector3df p(1, 2, 3), q(4, 5, 6), r(-7, 8.5f, 9);
    CHECK_FAMILY(Int, EAK_INT, -1, 2147483647, 3);
    CHECK_FAMILY(Float, EAK_FLOAT, 0.5f, -2.25f, 1e10f);
    CHECK_FAMILY(Bool, EAK_BOOL, true, false, true);
    CHECK_FAMILY(Color, EAK_COLOR, video::SColor(0x80402010), video::SColor(0xFFFFFFFF), video::SColor(0x01020304));
    CHECK_FAMILY(Colorf, EAK_COLORF, video::SColorf(0.5f, 0.25f, 1, 0), video::SColorf(1, 1, 1, 1),
                 video::SColorf(0, 0.125f, 0, 1));
    CHECK_FAMILY(Vector2DI, EAK_VECTOR2DI, vector2di(1, -2), vector2di(3, 4), vector2di(-5, 6));
    CHECK_FAMILY(Vector3DI, EAK_VECTOR3DI, vector3di(1, -2, 3), vector3di(4, 5, 6), vector3di(7, 8, -9));
    CHECK_FAMILY(Vector4DI, EAK_VECTOR4DI, vector4di(1, 2, 3, 4), vector4di(-1, -2, -3, -4), vector4di(0, 9, 0, 9));
    CHECK_FAMILY(Vector2D, EAK_VECTOR2D, vector2df(1.5f, 2), vector2df(-3, 4), vector2df(5, 6.25f));
    CHECK_FAMILY(Vector3D, EAK_VECTOR3D, p, q, r);
    CHECK_FAMILY(Vector4D, EAK_VECTOR4D, vector4df(1, 2, 3, 4), vector4df(0.5f, 0, 0, 1), vector4df(-1, 0, 1, 2));
    CHECK_FAMILY(Rect, EAK_RECT, recti(10, 20, 30, 40), recti(-1, -2, 3, 4), recti(0, 0, 640, 480));
    // m3 runs from -7.5 to 7.5 in steps of 1, so its sixteen elements are distinct and nonzero,
    // and a dropped or swapped element cannot go unnoticed.
    CMatrix4 m1, m2(CMatrix4::EM4CONST_ZERO), m3;
    for (unsigned i = 0; i < 16; ++i)
        m3[i] = static_cast<float>(i) - 7.5f;
    m1[12] = 5;
    CHECK_FAMILY(Matrix, EAK_MATRIX, m1, m2, m3);
    CHECK_FAMILY(Quaternion, EAK_QUATERNION, quaternion(0, 0, 0, 1), quaternion(0.5f, 0.5f, 0.5f, 0.5f),
                 quaternion(1, 0, 0, 0));
    CHECK_FAMILY(BBox, EAK_BOX3D, aabbox3df(p, q), aabbox3df(-1, -1, -1, 1, 1, 1), aabbox3df(r, q));
    CHECK_FAMILY(Plane, EAK_PLANE, plane3df(vector3df(0, 0, 1), 5), plane3df(vector3df(1, 0, 0), -2),
                 plane3df(vector3df(0, 1, 0), 0.5f));
    CHECK_FAMILY(Triangle, EAK_TRIANGLE, triangle3df(p, q, r), triangle3df(r, p, q), triangle3df(q, q, p));
    CHECK_FAMILY(Line2d, EAK_LINE2D, line2df(1, 2, 3, 4), line2df(-1, 0, 0, 1), line2df(5, 5, 6, 6));
    CHECK_FAMILY(Line3d, EAK_LINE3D, line3df(p, q), line3df(q, r), line3df(r, p));
    // Just the addresses of these ints are used, as three distinct pointers. The casts to void*
    // keep the deduced type the same as that of the getter.
    int a = 0, b = 0, c = 0;
    CHECK_FAMILY(UserPointer, EAK_USER_POINTER, static_cast<void*>(&a), static_cast<void*>(&b),
                 static_cast<void*>(&c));
    // Named variables are needed here: the preprocessor splits macro arguments at commas inside
    // braces, so a braced list could not be passed to CHECK_FAMILY directly. The empty l2 checks
    // that an empty array replaces a filled one.
    const std::vector<std::wstring> l1{L"a", L"b"}, l2, l3{L"\u00e9t\u00e9"};
    CHECK_FAMILY(StringWArray, EAK_STRINGWARRAY, l1, l2, l3);

    boost::intrusive_ptr<video::ITexture> t1 = new TestTexture("t1"), t2 = new TestTexture("t2");
    // The third value is a null pointer of the full type, as a bare nullptr would break the
    // deduction of T. Setting it must read back as null through an attribute that is still there.
    CHECK_FAMILY(Texture, EAK_TEXTURE, t1, t2, boost::intrusive_ptr<video::ITexture>());
    boost::intrusive_ptr<video::CLight> light1 = new video::CLight, light2 = new video::CLight;
    CHECK_FAMILY(Light, EAK_LIGHT, light1, light2, boost::intrusive_ptr<video::CLight>());
}

TEST(Attributes, SetsByNameConvertThroughTheAttributeFound)
{
    IAttributesPtr set = newSet();
    set->addFloat("f", 1.5f, false);
    // The attribute found keeps its kind and converts what it is given: the int 3 is stored as
    // 3.0f, and the text "2.5" is parsed to 2.5f. A set creates an attribute of its own kind just
    // when the name is missing.
    set->setInt("f", 3);
    EXPECT_EQ(set->getAttributeCount(), 1);
    EXPECT_EQ(set->getAttributeType("f"), EAK_FLOAT);
    EXPECT_EQ(set->getFloat("f"), 3.0f);
    set->setString("f", "2.5");
    EXPECT_EQ(set->getFloat("f"), 2.5f);
    EXPECT_EQ(set->getString("f"), "2.5");

    // Set twice on a missing name: one attribute, updated.
    set->setRect("r", core::recti(1, 2, 3, 4));
    set->setRect("r", core::recti(5, 6, 7, 8));
    EXPECT_EQ(set->getAttributeCount(), 2);
    EXPECT_EQ(set->getRect("r"), core::recti(5, 6, 7, 8));
    EXPECT_EQ(set->getAttributeType("r"), EAK_RECT);
}

TEST(Attributes, TextAddsParseAndEmptyTextGivesZeros)
{
    IAttributesPtr set = newSet();
    // Null text is accepted and gives the same result as empty text, here a matrix of zeros.
    set->addMatrixFromText("null", nullptr, true);
    set->addMatrixFromText("empty", L"", false);
    set->addVector3DIFromText("v", L"1, -2, 3", false);
    // The text starts with alpha, while the constructor takes alpha last: "ff102030" is alpha ff
    // followed by 10, 20 and 30.
    set->addColorFromText("c", L"ff102030", false);
    set->addBinaryFromText("b", L"0aff", false);
    set->addIntFromText("i", L"-17", false);
    EXPECT_EQ(set->getMatrix("null"), core::CMatrix4(core::CMatrix4::EM4CONST_ZERO));
    EXPECT_EQ(set->getMatrix("empty"), core::CMatrix4(core::CMatrix4::EM4CONST_ZERO));
    EXPECT_EQ(set->getVector3DI("v"), core::vector3di(1, -2, 3));
    EXPECT_EQ(set->getColor("c"), video::SColor(0x10, 0x20, 0x30, 0xFF));
    // The attribute holds two bytes but three are asked for, and the third is set to 0 instead of
    // keeping its 9. This differs from a missing attribute, which leaves the whole buffer as it
    // was.
    unsigned char bytes[3] = {9, 9, 9};
    set->getBinary("b", bytes, 3);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(set->getInt("i"), -17);
    EXPECT_EQ(set->getAttributeType("b"), EAK_BINARY);
}

TEST(Attributes, ColourValuesBecomeFloatsByTheByteScale)
{
    IAttributesPtr set = newSet();
    set->addColor("opaque", video::SColor(0xFF000000), false);
    EXPECT_EQ(set->getColorf("opaque"), video::SColorf(0, 0, 0, 1));
    // The lowest byte of the packed value is the first float component: 0xFF gives 255 *
    // 0.003921569, about 1, and the other three bytes give 0. The packed value still reads back
    // unchanged.
    set->setColor("new", video::SColor(0x000000FF));
    EXPECT_EQ(set->getColorf("new"), video::SColorf(255 * 0.003921569f, 0, 0, 0));
    EXPECT_EQ(set->getColor("new"), video::SColor(0x000000FF));
}

TEST(Attributes, NullTextRemovesTheFirstAttributeOfThatName)
{
    IAttributesPtr set = newSet();
    set->addInt("a", 1, false);
    set->addFloat("x", 2, false);
    set->addInt("b", 3, false);
    set->addString("x", "second", false);
    set->addInt("c", 4, false);

    // The list is a, x, b, x, c. Removing the first x moves b from index 2 to 1 and makes the
    // string "second" the one that the name now finds. The wide form removes that one as well.
    set->setString("x", nullptr);
    ASSERT_EQ(set->getAttributeCount(), 4);
    EXPECT_STREQ(set->getAttributeName(1), "b");
    EXPECT_EQ(set->getIntAt(1), 3);
    EXPECT_EQ(set->getString("x"), "second");
    set->setStringW("x", nullptr);
    EXPECT_EQ(set->getAttributeCount(), 3);
    EXPECT_FALSE(set->existsAttribute("x"));
    // With no x left, null text is a no-op; it does not append an empty attribute as other text
    // would.
    set->setString("x", nullptr);
    set->setStringW("x", nullptr);
    EXPECT_EQ(set->getAttributeCount(), 3);

    // Null text means removal in a set but an empty string in an add.
    set->addString("empty", nullptr, false);
    set->addStringW("wempty", nullptr, false);
    EXPECT_EQ(set->getAttributeType("empty"), EAK_STRING);
    EXPECT_EQ(set->getString("empty"), "");
    EXPECT_EQ(set->getStringW("wempty"), L"");
    set->setStringW("wide", L"\u00e9");
    EXPECT_EQ(set->getStringW("wide"), L"\u00e9");
}

TEST(Attributes, LargeGroupsFindTheFirstOfANameThroughAdditionsAndRemovals)
{
    // Lookups in a large group go through an index; they must answer what a
    // scan of the list in order answers, however the list changed.
    IAttributesPtr set = newSet();
    auto scan = [&](const std::string& name) {
        for (int i = 0; i < set->getAttributeCount(); ++i) {
            if (name == set->getAttributeName(i))
                return i;
        }
        return -1;
    };
    // The names added are n0 to n29, so n30 to n44 check that absent names still answer -1.
    auto expectLikeScan = [&](const char* step) {
        for (int n = 0; n < 45; ++n) {
            const std::string name = "n" + std::to_string(n);
            EXPECT_EQ(set->findAttribute(name.c_str()), scan(name)) << step << " " << name;
        }
        EXPECT_EQ(set->findAttribute(""), scan("")) << step;
    };
    // Names repeat every 30, so the group crosses any small-group limit with
    // duplicates on both sides of it.
    for (int i = 0; i < 70; ++i) {
        // After 70 additions n0 to n9 occur three times and n10 to n29 twice. Looking up after
        // each addition means that an index is tested at every size on the way.
        set->addInt(("n" + std::to_string(i % 30)).c_str(), i, false);
        expectLikeScan("add");
    }
    EXPECT_EQ(set->getInt("n5"), 5);
    // n5 was added with the values 5, 35 and 65, so its three removals walk through the duplicates
    // until none is left. n0 loses one, and its next value, 30, becomes the first.
    for (const char* name : {"n5", "n0", "n5", "n29", "n5"}) {
        set->setString(name, nullptr);
        expectLikeScan("remove");
    }
    EXPECT_EQ(set->getInt("n0"), 30);
    while (set->getAttributeCount() > 3) {
        // The attribute at index 0 is by definition the first of its name, so this removes exactly
        // the front one and shifts the rest down. The loop also takes the group back from a large
        // size to a small one.
        set->setString(set->getAttributeName(0), nullptr);
        expectLikeScan("shrink");
    }
    set->enterGroup("child");
    EXPECT_EQ(set->findAttribute("n1"), -1);
    set->leaveGroup();
    set->clear();
    expectLikeScan("clear");
}

// Every name "n0" .. "n<names - 1>" and the empty name are found where a scan
// of the list in order finds them.
void expectLookupsLikeScan(IAttributes& set, int names, const std::string& step)
{
    // Names are copied once, since each lookup below is compared with a scan of up to 949 entries.
    std::vector<std::string> listed;
    for (int i = 0; i < set.getAttributeCount(); ++i)
        listed.push_back(set.getAttributeName(i));
    auto scan = [&](const std::string& name) {
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (listed[i] == name)
                return static_cast<int>(i);
        }
        return -1;
    };
    for (int n = 0; n < names; ++n) {
        const std::string name = "n" + std::to_string(n);
        // ASSERT stops this helper at the first mismatch, which avoids hundreds of repeated
        // failures; the calling test goes on. It also requires the helper to return void.
        ASSERT_EQ(set.findAttribute(name.c_str()), scan(name)) << step << " " << name;
    }
    ASSERT_EQ(set.findAttribute(""), scan("")) << step;
}

TEST(Attributes, LookupsIndexWhateverChangedSinceTheLastOne)
{
    // A large group's index is brought up to date by the next lookup, however
    // many additions and removals came before it: none at all, one, many
    // across several table sizes, after a removal, after a clear.
    IAttributesPtr set = newSet();
    // Runs on across steps and across the clear, so the value of an attribute tells when it was
    // added.
    int added = 0;
    auto add = [&](int count) {
        // Names repeat every 300: the first of each name must keep winning.
        for (int i = 0; i < count; ++i, ++added)
            set->addInt(("n" + std::to_string(added % 300)).c_str(), added, false);
    };
    const struct
    {
        const char* step;
        int add;
        const char* remove;
    } steps[] = {
        {"below the index", 10, nullptr}, {"first lookup of a large group", 190, nullptr},
        {"one more", 1, nullptr},         {"many more with duplicates", 700, nullptr},
        {"removal", 0, "n7"},             {"additions after a removal", 50, "n250"},
        {"only a removal", 0, "n7"},      {"a lookup with nothing new", 0, nullptr},
    };
    for (const auto& step : steps) {
        // The removal comes before the additions, so the lookups that follow must cope with
        // shifted positions and new entries at once.
        if (step.remove)
            set->setString(step.remove, nullptr);
        add(step.add);
        expectLookupsLikeScan(*set, 320, step.step);
    }
    // n7 was added with 7, 307, 607 and, in the step of 50 additions, 907. The two removals took 7
    // and 307, so 607 is first. n299 lost nothing and still answers its first value.
    EXPECT_EQ(set->getInt("n7"), 607);
    EXPECT_EQ(set->getInt("n299"), 299);

    set->clear();
    // The counter stands at 951, so these are n51 to n90. Other names must be missing, which they
    // would not be if index entries from before the clear survived.
    add(40);
    expectLookupsLikeScan(*set, 320, "after a clear");
}

TEST(Attributes, CopiedTextIsCutToTheBuffer)
{
    IAttributesPtr set = newSet();
    set->addString("s", "abcdef", false);
    set->addStringW("w", L"uvwxyz", false);
    char narrow[8];
    std::memset(narrow, 'z', sizeof narrow);
    // The size includes the terminator: 4 leaves room for "abc" and a zero, and the character
    // after that keeps its 'z'.
    set->copyString("s", narrow, 4);
    EXPECT_STREQ(narrow, "abc");
    EXPECT_EQ(narrow[4], 'z');
    set->copyString("s", narrow, sizeof narrow);
    EXPECT_STREQ(narrow, "abcdef");
    // A missing string writes just the terminator; the 'b' left from the copy above shows that the
    // rest is untouched.
    set->copyString("absent", narrow, sizeof narrow);
    EXPECT_EQ(narrow[0], 0);
    EXPECT_EQ(narrow[1], 'b');
    // With size 0 nothing may be written. The zero seen is the one from the previous copy, where a
    // write would have put 'a'.
    set->copyString("s", narrow, 0);
    EXPECT_EQ(narrow[0], 0);

    wchar_t wide[8];
    std::wmemset(wide, L'z', 8);
    // The size counts wide characters, not bytes, so 3 gives "uv" and a terminator.
    set->copyStringW("w", wide, 3);
    EXPECT_STREQ(wide, L"uv");
    EXPECT_EQ(wide[3], L'z');
    set->copyStringW("absent", wide, 8);
    EXPECT_EQ(wide[0], 0);
}

TEST(Attributes, EnumerationsMatchTheirLiteralsExactly)
{
    const char* const levels[] = {"low", "high", nullptr};
    // Literal lists end with a null pointer, so this one is empty. It answers -1, as a null list
    // does.
    const char* const none[] = {nullptr};
    IAttributesPtr set = newSet();
    set->addEnum("e", "high", levels, false);
    // Text outside the literal list is stored as given; it is the lookup of its index that fails,
    // because case counts.
    set->addEnum("upper", "HIGH", levels, false);
    EXPECT_EQ(set->getEnumIndex("e", levels), 1);
    EXPECT_EQ(set->getEnumIndexAt(0, levels), 1);
    EXPECT_EQ(set->getEnumIndex("upper", levels), -1);
    EXPECT_EQ(set->getEnumIndex("e", none), -1);
    EXPECT_EQ(set->getEnumIndex("e", nullptr), -1);
    EXPECT_EQ(set->getEnumIndex("absent", levels), -1);
    EXPECT_STREQ(set->getEnum("e"), "high");

    set->addEnumByIndex("byIndex", 0, levels, true);
    ASSERT_EQ(set->getAttributeCount(), 3);
    EXPECT_EQ(set->getAttributeType(2), EAK_ENUM);
    EXPECT_STREQ(set->getEnumAt(2), "low");

    // Null literals change the value and keep the list already stored, as the last check of this
    // test reads "low" and "high" from this attribute.
    set->setEnum("e", "low", nullptr);
    EXPECT_EQ(set->getEnumIndex("e", levels), 0);
    set->setEnum("fresh", "high", levels);
    EXPECT_EQ(set->getEnumIndex("fresh", levels), 1);

    set->addInt("i", 1, false);
    // The entry "kept" shows two rules: an attribute of another kind, a missing one or a bad index
    // leaves the vector alone, while a successful call replaces its contents instead of appending.
    std::vector<std::string> literals{"kept"};
    set->getEnumLiterals("i", literals);
    set->getEnumLiterals("absent", literals);
    set->getEnumLiteralsAt(99, literals);
    EXPECT_EQ(literals, std::vector<std::string>{"kept"});
    set->getEnumLiterals("byIndex", literals);
    EXPECT_EQ(literals, (std::vector<std::string>{"low", "high"}));
    literals.clear();
    set->getEnumLiteralsAt(0, literals);
    EXPECT_EQ(literals, (std::vector<std::string>{"low", "high"}));
}

TEST(Attributes, TexturesFromTextResolveThroughTheSetsDriver)
{
    boost::intrusive_ptr<TestDriver> driver = new TestDriver;
    boost::intrusive_ptr<video::ITexture> wall = addNamedTexture(*driver, "wall", "textures/wall.png");

    IAttributesPtr withDriver = newSet(driver);
    withDriver->addTextureFromText("t", L"textures/wall.png;wall", false);
    EXPECT_EQ(withDriver->getTexture("t"), wall);
    // The text read back has the same form as the text given, which lets a saved texture be
    // resolved again later.
    EXPECT_EQ(withDriver->getStringW("t"), L"textures/wall.png;wall");

    IAttributesPtr withoutDriver = newSet();
    withoutDriver->addTextureFromText("t", L"textures/wall.png;wall", false);
    // Without a driver the attribute still exists with its kind, but its texture is null, so
    // callers must check the pointer and not just the name.
    EXPECT_EQ(withoutDriver->getAttributeType("t"), EAK_TEXTURE);
    EXPECT_FALSE(withoutDriver->getTexture("t"));
}

} // namespace
