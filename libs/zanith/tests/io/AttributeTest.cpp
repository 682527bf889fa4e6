/*
 * Checks how attributes convert between their own type and the others, mostly by setting a value
 * through the common interface in one form and reading it back in another. A bare subclass shows
 * what the interface does by default, and the remaining tests take the concrete attribute types in
 * turn, down to their kind numbers and type names. Each test makes its own attributes and holds
 * them in counting pointers. Within a test the same object is often set again and again, so an
 * expectation depends on the setter calls before it.
 */
#include "zanith/io/CBinaryAttribute.h"
#include "zanith/io/CBoolAttribute.h"
#include "zanith/io/CEnumAttribute.h"
#include "zanith/io/CFloatAttribute.h"
#include "zanith/io/CIntAttribute.h"
#include "zanith/io/CStringAttribute.h"
#include "zanith/io/CUserPointerAttribute.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/texture/ITexture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace zanith;
using namespace zanith::io;

namespace {

// An attribute that implements nothing but its identity, and a wide text that
// the default narrow getter and setter are checked against.
class PlainAttribute : public IAttribute
{
public:
    PlainAttribute() : IAttribute("plain", false) {}
    std::wstring getStringW() const override { return wide; }
    void setString(const char* text) override { received = text; }
    E_ATTRIBUTE_KIND getType() const override { return EAK_UNKNOWN; }
    const wchar_t* getTypeString() const override { return L"unknown"; }

    // The test fills this in; the default narrow getter reads it through getStringW.
    std::wstring wide;
    // Holds what the default wide setter passed on to setString.
    std::string received;
};

TEST(Attribute, InterfaceDefaults)
{
    // Held by its concrete type, since the test needs the two public fields as well as the
    // interface.
    boost::intrusive_ptr<PlainAttribute> a = new PlainAttribute;
    EXPECT_EQ(a->getInt(), 0);
    EXPECT_EQ(a->getFloat(), 0.0f);
    EXPECT_EQ(a->getColorf(), video::SColorf(1, 1, 1, 1));
    EXPECT_EQ(a->getColor().color, 0xFFFFFFFFu);
    EXPECT_FALSE(a->getBool());
    EXPECT_TRUE(a->getStringWArray().empty());
    EXPECT_EQ(a->getQuaternion(), core::quaternion(0, 0, 0, 1));
    EXPECT_EQ(a->getMatrix(), core::CMatrix4());
    EXPECT_EQ(a->getTriangle(), core::triangle3df(core::vector3df(), core::vector3df(), core::vector3df()));
    EXPECT_EQ(a->getLine2d(), core::line2df(0, 0, 1, 1));
    EXPECT_EQ(a->getLine2di(), core::line2di(0, 0, 1, 1));
    EXPECT_EQ(a->getLine3d(), core::line3df(0, 0, 0, 1, 1, 1));
    EXPECT_EQ(a->getLine3di(), core::line3di(0, 0, 0, 1, 1, 1));
    EXPECT_EQ(a->getRect(), core::recti(0, 0, 0, 0));
    EXPECT_EQ(a->getVector4D(), core::vector4df(0, 0, 0, 0));
    EXPECT_EQ(a->getIntPair(), core::vector2di(0, 0));
    // The empty box is inside out, with its minimum above its maximum, so it contains no point.
    EXPECT_EQ(a->getBBox(), core::aabbox3df(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_EQ(a->getPlane(), core::plane3df(core::vector3df(0, 1, 0), 0));
    EXPECT_FALSE(a->getTexture());
    EXPECT_FALSE(a->getLight());
    EXPECT_EQ(a->getEnum(), nullptr);
    EXPECT_EQ(a->getUserPointer(), nullptr);

    unsigned char bytes[4] = {1, 2, 3, 4};
    // The default leaves the buffer as it was, so the first byte is still 1.
    a->getBinary(bytes, 4);
    EXPECT_EQ(bytes[0], 1);

    // Narrow text is the wide text cut to its low 8 bits, both ways.
    a->wide = std::wstring{L'a', wchar_t(0x1E9), wchar_t(-23)};
    EXPECT_EQ(a->getString(), "a\xe9\xe9");
    a->setStringW(L"x\u0141");
    EXPECT_EQ(a->received, "x\x41");
    // A null text has to arrive as an empty one, because the std::string in setString cannot be
    // assigned from null.
    a->setStringW(nullptr);
    EXPECT_EQ(a->received, "");
}

TEST(Attribute, BoolReadsOnlyTheExactTextTrue)
{
    boost::intrusive_ptr<IAttribute> a = new CBoolAttribute("b", true, false);
    EXPECT_EQ(a->getStringW(), L"true");
    EXPECT_EQ(a->getInt(), 1);
    EXPECT_EQ(a->getFloat(), 1.0f);
    // Case matters here, unlike in a string attribute, whose getBool also takes "True" and "tRUE".
    a->setString("True");
    EXPECT_FALSE(a->getBool());
    EXPECT_EQ(a->getString(), "false");
    a->setStringW(L"true");
    EXPECT_TRUE(a->getBool());
    // The number 1 is true when set as an int, but as text it is not the word "true".
    a->setString("1");
    EXPECT_FALSE(a->getBool());
    // Anything but zero is true; cutting 0.5 to an int first would give false.
    a->setFloat(0.5f);
    EXPECT_TRUE(a->getBool());
    a->setInt(0);
    EXPECT_FALSE(a->getBool());
}

TEST(Attribute, IntConversions)
{
    boost::intrusive_ptr<IAttribute> a = new CIntAttribute("i", -5, false);
    EXPECT_EQ(a->getStringW(), L"-5");
    EXPECT_EQ(a->getString(), "-5");
    EXPECT_EQ(a->getFloat(), -5.0f);
    EXPECT_TRUE(a->getBool());

    // Leading blanks and a sign are accepted, reading stops at the first character that is not a
    // digit, and a text without digits gives 0.
    const struct
    {
        const char* text;
        int value;
    } texts[] = {{" 42xyz", 42}, {"x", 0}, {"-17", -17}, {"+8", 8},
                 // Beyond the int range the value saturates instead of being undefined.
                 {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const auto& t : texts) {
        a->setString(t.text);
        EXPECT_EQ(a->getInt(), t.value) << t.text;
    }
    // The fraction is dropped towards zero, so -2.7 becomes -2 and not -3.
    a->setFloat(-2.7f);
    EXPECT_EQ(a->getInt(), -2);
    // Casting a float beyond the int range is undefined in C++, so the value has to be limited
    // before the cast.
    a->setFloat(3e10f);
    EXPECT_EQ(a->getInt(), INT_MAX);

    // Written as "%d" writes them, the ends of the range included.
    for (int value : {0, 7, -5, 1000000, INT_MAX, INT_MIN}) {
        a->setInt(value);
        EXPECT_EQ(a->getString(), std::to_string(value));
    }
    // Wide text is cut to its low 8 bits (U+0134 to '4') however long it is.
    for (std::size_t length : {3, 63, 64, 65, 300}) {
        a->setStringW((std::wstring(length - 2, L' ') + L"\u01344").c_str());
        EXPECT_EQ(a->getInt(), 44) << length;
    }
}

TEST(Attribute, FloatTextAndParsing)
{
    boost::intrusive_ptr<IAttribute> a = new CFloatAttribute("f", 0.0f, false);
    // At most six significant digits are written, so 1234567 becomes 1.23457e+06. The exponent
    // form starts at 1e+06 and below 0.0001; 100000 is still written in full.
    const struct
    {
        float value;
        const wchar_t* text;
    } written[] = {{0.1f, L"0.1"},          {100000.0f, L"100000"}, {1000000.0f, L"1e+06"}, {1234567.0f, L"1.23457e+06"},
                   {0.00001f, L"1e-05"},    {-2.25f, L"-2.25"},     {1.0f, L"1"},           {0.5f, L"0.5"}};
    for (const auto& w : written) {
        a->setFloat(w.value);
        EXPECT_EQ(a->getStringW(), w.text);
    }
    // This parser is stricter than the one for ints: a leading blank or plus sign gives 0. Only a
    // lower-case e starts an exponent, so "1.5E3" stops at 1.5.
    const struct
    {
        const char* text;
        float value;
    } read[] = {{"1.5e3", 1500.0f}, {"1.5E3", 1.5f}, {"-.5", -0.5f}, {" 2", 0.0f}, {".25", 0.25f}, {"+3", 0.0f}};
    for (const auto& r : read) {
        a->setString(r.text);
        EXPECT_FLOAT_EQ(a->getFloat(), r.value) << r.text;
    }
    a->setFloat(-0.5f);
    EXPECT_EQ(a->getInt(), 0);
    a->setFloat(-2.9f);
    EXPECT_EQ(a->getInt(), -2);
}

TEST(Attribute, FloatTextIsPrintfsShortestGeneralForm)
{
    // Float text is printf's "%g" whatever way it is produced: compared here
    // over values with few binary fractional digits on both sides of every
    // rounding and notation boundary, and over runs of neighbouring floats.
    boost::intrusive_ptr<IAttribute> a = new CFloatAttribute("f", 0.0f, false);
    // ASSERT_EQ returns only from this lambda, so a mismatch is reported with the float's bits and
    // the loops go on to the next value.
    auto expectLikePrintf = [&](float value) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%g", static_cast<double>(value));
        a->setFloat(value);
        ASSERT_EQ(a->getString(), expected) << "bits " << std::hex << [&] {
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            return bits;
        }();
    };
    // The steps are 1, 1/2, down to 1/4096. Each product is exact in a float, as the step is a
    // power of two and 3000 needs only 12 bits.
    for (int shift = 0; shift <= 12; ++shift) {
        const float step = 1.0f / static_cast<float>(1 << shift);
        for (int i = -3000; i <= 3000; ++i)
            expectLikePrintf(static_cast<float>(i) * step);
    }
    for (float start : {0.0001f, 0.000125f, 1.0f, 9.99999f, 99999.5f, 999999.0f, 131071.99f, 524287.97f, 1e6f}) {
        std::uint32_t bits;
        std::memcpy(&bits, &start, 4);
        // Adding to the bit pattern steps through neighbouring floats: 10000 below the start and
        // 9999 above it, each with both signs.
        for (std::uint32_t i = 0; i < 20000; ++i) {
            for (std::uint32_t sign : {0u, 0x80000000u}) {
                const std::uint32_t b = (bits - 10000 + i) | sign;
                float value;
                std::memcpy(&value, &b, 4);
                expectLikePrintf(value);
            }
        }
    }
    // Among these are negative zero, which prints as "-0", and ties such as 123456.5, which lies
    // exactly between two six-digit results.
    for (float value : {0.0f, -0.0f, 1e-5f, 123456.5f, 123457.5f, 999999.5f, 0.00048828125f, 65535.9375f})
        expectLikePrintf(value);
}

TEST(Attribute, StringKeepsTheWidthItWasMadeWith)
{
    boost::intrusive_ptr<IAttribute> wide = new CStringAttribute("s", L"\u0141b", false);
    // The literal is split because b is a hexadecimal digit and would otherwise become part of the
    // escape.
    EXPECT_EQ(wide->getString(), "\x41" "b");
    EXPECT_EQ(wide->getStringW(), L"\u0141b");
    wide->setString("\xe9");
    // The narrow character is widened as a signed value, so 0xE9 turns into -23 and not into
    // U+00E9.
    EXPECT_EQ(wide->getStringW(), std::wstring(1, wchar_t(-23)));
    // The bytes are always the narrow text, which a wide attribute leaves empty.
    unsigned char bytes[3] = {9, 9, 9};
    // The buffer starts with nines, so the zeros show that getBinary fills the room it is given
    // even when the narrow text is empty.
    wide->getBinary(bytes, 3);
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0", 3), 0);
    wide->setInt(-12);
    EXPECT_EQ(wide->getStringW(), L"-12");
    wide->setFloat(0.25f);
    EXPECT_EQ(wide->getStringW(), L"0.25");
    EXPECT_FLOAT_EQ(wide->getFloat(), 0.25f);

    boost::intrusive_ptr<IAttribute> narrow = new CStringAttribute("s", "True", false);
    EXPECT_TRUE(narrow->getBool());
    // The attribute was made narrow, so the wide text is stored cut to bytes.
    narrow->setStringW(L"tRUE");
    EXPECT_EQ(narrow->getString(), "tRUE");
    EXPECT_TRUE(narrow->getBool());
    // The whole text has to match; a word that merely begins with "true" is false.
    narrow->setString("truer");
    EXPECT_FALSE(narrow->getBool());
    narrow->setString(" 7.5e1x");
    // The two parsers differ on the same text: the int one skips the blank and stops at the point,
    // the float one gives 0 because of the blank.
    EXPECT_EQ(narrow->getInt(), 7);
    EXPECT_FLOAT_EQ(narrow->getFloat(), 0.0f);
    narrow->setString("7.5e1x");
    EXPECT_FLOAT_EQ(narrow->getFloat(), 75.0f);
}

TEST(Attribute, BinaryIsLowercaseHexText)
{
    const unsigned char data[] = {0x00, 0xAB, 0x10};
    boost::intrusive_ptr<IAttribute> a = new CBinaryAttribute("bin", data, 3, false);
    EXPECT_EQ(a->getType(), EAK_BINARY);
    EXPECT_EQ(a->getStringW(), L"00ab10");

    // A null text keeps the one already stored, so the first two rows decode "00ab10" and must
    // come before the others. A missing last digit counts as 0, so "f0e" gives F0 E0; upper-case
    // digits decode as 0, and room left over is filled with zeros.
    const struct
    {
        const char* text;
        int maxLength;
        std::vector<unsigned char> bytes;
    } decodes[] = {{nullptr, 2, {0x00, 0xAB}},
                   {nullptr, 5, {0x00, 0xAB, 0x10, 0x00, 0x00}},
                   {"ABC", 2, {0x00, 0x00}},
                   {"1", 4, {0x10, 0x00, 0x00, 0x00}},
                   {"f0e", 3, {0xF0, 0xE0, 0x00}}};
    for (const auto& d : decodes) {
        if (d.text)
            a->setString(d.text);
        // One byte more than is offered, set to 0xEE, shows whether anything is written past the
        // end.
        std::vector<unsigned char> out(static_cast<std::size_t>(d.maxLength) + 1, 0xEE);
        a->getBinary(out.data(), d.maxLength);
        EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 1), d.bytes) << (d.text ? d.text : "");
        EXPECT_EQ(out.back(), 0xEE); // nothing beyond maxLength
    }
    a->getBinary(nullptr, 0);

    // The length decides, not the pointer: three bytes are at hand but none are taken.
    boost::intrusive_ptr<IAttribute> empty = new CBinaryAttribute("bin", data, 0, false);
    EXPECT_EQ(empty->getString(), "");
    empty->setBinary(data, 2);
    EXPECT_EQ(empty->getString(), "00ab");
}

TEST(Attribute, EnumLooksItsTextUpAmongTheLiterals)
{
    const char* const literals[] = {"low", "high", nullptr};
    // The text matches "high" whatever its case, but is kept as it was given.
    boost::intrusive_ptr<IAttribute> a = new CEnumAttribute("e", "HIGH", literals, false);
    EXPECT_EQ(a->getInt(), 1);
    EXPECT_TRUE(a->getBool());
    EXPECT_FLOAT_EQ(a->getFloat(), 1.0f);
    EXPECT_STREQ(a->getEnum(), "HIGH");
    EXPECT_EQ(a->getStringW(), L"HIGH");
    // An unknown text has the index -1, which is not zero and therefore counts as true.
    a->setString("medium");
    EXPECT_EQ(a->getInt(), -1);
    EXPECT_TRUE(a->getBool());
    a->setString("low");
    EXPECT_FALSE(a->getBool());
    a->setInt(1);
    EXPECT_EQ(a->getString(), "high");
    // An index beyond the list empties the text, and an empty text is not found again, hence -1.
    a->setInt(5);
    EXPECT_EQ(a->getString(), "");
    EXPECT_EQ(a->getInt(), -1);
    // 1.9 is cut to the index 1.
    a->setFloat(1.9f);
    EXPECT_EQ(a->getString(), "high");

    const char* const ab[] = {"a", "b", nullptr};
    boost::intrusive_ptr<CEnumAttribute> twice = new CEnumAttribute("e", "a", ab, false);
    // The literals are added to those already there, not put in their place. The lookup takes the
    // first match, so "a" stays at 0 although it is also at 2.
    twice->setEnum("a", ab);
    EXPECT_EQ(twice->literals, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(twice->getInt(), 0);
    // Without a new list only the text changes, and it is looked up among the four literals kept.
    twice->setEnum("b", nullptr);
    EXPECT_EQ(twice->getInt(), 1);
    EXPECT_EQ(twice->literals.size(), 4u);

    boost::intrusive_ptr<IAttribute> none = new CEnumAttribute("e", "x", nullptr, false);
    EXPECT_EQ(none->getInt(), -1);
}

TEST(Attribute, UserPointerTextHoldsTheWholeAddress)
{
    boost::intrusive_ptr<CUserPointerAttribute> a = new CUserPointerAttribute("p", nullptr, false);
    EXPECT_EQ(a->getString(), "0x0");
    EXPECT_FALSE(a->getBool());
    a->setString("0x1f");
    EXPECT_EQ(a->getUserPointer(), reinterpret_cast<void*>(0x1f));
    EXPECT_TRUE(a->getBool());
    // Texts that are not "0x" and hexadecimal digits leave the pointer alone.
    for (const char* text : {"31", "0x", "x1f", "0xg", "0x1" "0000000000000000", ""}) {
        a->setString(text);
        EXPECT_EQ(a->getUserPointer(), reinterpret_cast<void*>(0x1f)) << text;
    }

    const std::uintptr_t wide = sizeof(void*) == 8 ? static_cast<std::uintptr_t>(0xfedcba9876543210ull) : 0x76543210u;
    a->setUserPointer(reinterpret_cast<void*>(wide));
    const std::string text = a->getString();
    EXPECT_EQ(text, sizeof(void*) == 8 ? "0xfedcba9876543210" : "0x76543210");
    // An int takes only the low 32 bits of the address.
    EXPECT_EQ(a->getInt(), 0x76543210);
    // Cleared first, so the next text can only match if the upper-case digits were really read.
    a->setUserPointer(nullptr);
    a->setStringW(L"0xFEDCBA9876543210");
    EXPECT_EQ(a->getString(), text);

    // The copy never runs past the room it is given.
    char buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    // The room of 5 includes the closing zero, which leaves four characters of text.
    a->copyString(buffer, 5);
    EXPECT_STREQ(buffer, "0xfe");
    EXPECT_EQ(buffer[5], 'z');
    a->copyString(buffer, 0);
}

TEST(Attribute, KindNumbersAndTypeStrings)
{
    const char* const literals[] = {nullptr};
    const boost::intrusive_ptr<IAttribute> attributes[] = {
        new CIntAttribute("", 0, false),         new CFloatAttribute("", 0, false),
        new CStringAttribute("", "", false),     new CBoolAttribute("", false, false),
        new CEnumAttribute("", "", literals, false), new CBinaryAttribute("", nullptr, 0, false),
        new CUserPointerAttribute("", nullptr, false)};
    // Entries pair up by index with the attributes above, so both lists must keep the same order
    // and length.
    const std::pair<E_ATTRIBUTE_KIND, const wchar_t*> expected[] = {
        {EAK_INT, L"int"},   {EAK_FLOAT, L"float"},   {EAK_STRING, L"string"},           {EAK_BOOL, L"bool"},
        {EAK_ENUM, L"enum"}, {EAK_BINARY, L"binary"}, {EAK_USER_POINTER, L"userPointer"}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(attributes[i]->getType(), expected[i].first);
        EXPECT_STREQ(attributes[i]->getTypeString(), expected[i].second);
    }
    // The last argument is the read-only flag, here true for once.
    boost::intrusive_ptr<IAttribute> named = new CIntAttribute("speed", 1, true);
    EXPECT_EQ(named->name, "speed");
    EXPECT_TRUE(named->readOnly);
}

} // namespace
