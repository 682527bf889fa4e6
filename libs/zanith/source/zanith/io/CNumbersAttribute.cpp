/*
 * Stores a fixed count of numbers, all float or all int, and converts them to and from vectors,
 * colours, boxes, matrices and text. The shape getters read through componentFloat and
 * componentInt, which turn an index past the count into 0, while the shape setters flatten their
 * value into an array for storeFloats or storeInts. The mode and count given to the constructor
 * decide which of the two vectors is filled, so code that indexes a vector directly has to test
 * the mode first. Colours are also rescaled: channels run from 0 to 1 in float mode and from 0 to
 * 255 in integer mode.
 */
#include "zanith/io/CNumbersAttribute.h"

#include "zanith/io/attributeText.h"
#include "zanith/io/parseFloatText.h"
#include "zanith/io/truncateToInt.h"

namespace zanith {
namespace io {

namespace {

// The float nearest to 1/255: every byte survives byte -> float -> byte.
const float kByteToUnit = 0.003921569f;

std::uint32_t channelToByte(float channel)
{
    const float scaled = channel * 255.0f;
    // The negated test also catches NaN, which fails the comparison and so becomes 0 like a
    // negative channel.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<std::uint32_t>(scaled);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Sizes only the vector that matches the mode; the other stays empty, so indexing it would run out
// of bounds. The components start at 0.
CNumbersAttribute::CNumbersAttribute(const char* name, unsigned componentCount, bool floatMode, bool readOnly)
    : IAttribute(name, readOnly), m_componentCount(componentCount), m_isFloatMode(floatMode)
{
    if (floatMode)
        m_floatComponents.assign(componentCount, 0.0f);
    else
        m_intComponents.assign(componentCount, 0);
}

// The bounds test lets a getter ask for more components than exist: getVector3D on two components
// gets z = 0.
float CNumbersAttribute::componentFloat(unsigned index) const
{
    if (index >= m_componentCount)
        return 0.0f;
    return m_isFloatMode ? m_floatComponents[index] : static_cast<float>(m_intComponents[index]);
}

// Integer components are returned directly and never pass through float, so large values stay
// exact.
int CNumbersAttribute::componentInt(unsigned index) const
{
    if (index >= m_componentCount)
        return 0;
    return m_isFloatMode ? truncateToInt(m_floatComponents[index]) : m_intComponents[index];
}

// Writes the whole attribute, not just the first count components: storing {5, 6} into four
// components leaves 5, 6, 0, 0. Values past the component count are never read.
void CNumbersAttribute::storeFloats(const float* values, unsigned count)
{
    for (unsigned i = 0; i < m_componentCount; ++i) {
        // The index test comes before the read, so a null pointer is allowed as long as count is
        // 0.
        const float value = i < count ? values[i] : 0.0f;
        if (m_isFloatMode)
            m_floatComponents[i] = value;
        else
            m_intComponents[i] = truncateToInt(value);
    }
}

// Integer counterpart of storeFloats with the same zero filling. In integer mode the values are
// copied without a detour through float.
void CNumbersAttribute::storeInts(const int* values, unsigned count)
{
    for (unsigned i = 0; i < m_componentCount; ++i) {
        const int value = i < count ? values[i] : 0;
        if (m_isFloatMode)
            m_floatComponents[i] = static_cast<float>(value);
        else
            m_intComponents[i] = value;
    }
}

// Reads the first component only, although setInt writes them all.
int CNumbersAttribute::getInt() const
{
    return componentInt(0);
}

float CNumbersAttribute::getFloat() const
{
    return componentFloat(0);
}

// Float components are taken as channels unchanged, even outside 0 to 1; integer ones are treated
// as bytes and scaled down, so 255 becomes about 1. With three components alpha reads as 0, not as
// opaque.
video::SColorf CNumbersAttribute::getColorf() const
{
    float channels[4];
    for (unsigned i = 0; i < 4; ++i)
        channels[i] = m_isFloatMode ? componentFloat(i) : static_cast<float>(componentInt(i)) * kByteToUnit;
    return video::SColorf(channels[0], channels[1], channels[2], channels[3]);
}

// Goes through getColorf so both modes share one path. Float components 1, 0.5, 0 give red 255,
// green 127, blue 0 and, with no fourth component, alpha 0.
video::SColor CNumbersAttribute::getColor() const
{
    const video::SColorf c = getColorf();
    return video::SColor(channelToByte(c.r), channelToByte(c.g), channelToByte(c.b), channelToByte(c.a));
}

template <class String>
String CNumbersAttribute::componentText() const
{
    // Each component is formatted on the stack and appended (bytes
    // sign-extended into wide text), with no text made per component.
    String text;
    // A starting guess of 12 characters per component to save reallocations; longer text still
    // fits because push_back grows the string.
    text.reserve(m_componentCount * 12);
    char buffer[NUMBER_TEXT_SIZE];
    for (unsigned i = 0; i < m_componentCount; ++i) {
        if (i) {
            text.push_back(static_cast<typename String::value_type>(','));
            text.push_back(static_cast<typename String::value_type>(' '));
        }
        const std::size_t length = m_isFloatMode ? floatToChars(m_floatComponents[i], buffer)
                                                 : intToChars(m_intComponents[i], buffer);
        // Copies by the returned length, so the loop does not depend on a terminator in the
        // buffer.
        for (std::size_t k = 0; k < length; ++k)
            text.push_back(static_cast<typename String::value_type>(static_cast<signed char>(buffer[k])));
    }
    return text;
}

std::string CNumbersAttribute::getString() const
{
    return componentText<std::string>();
}

std::wstring CNumbersAttribute::getStringW() const
{
    return componentText<std::wstring>();
}

// True as soon as one component differs from 0, so 0, 0, 3 is true. A NaN component also counts as
// true, since it compares unequal to 0.
bool CNumbersAttribute::getBool() const
{
    for (unsigned i = 0; i < m_componentCount; ++i) {
        if (m_isFloatMode ? m_floatComponents[i] != 0.0f : m_intComponents[i] != 0)
            return true;
    }
    return false;
}

core::vector3df CNumbersAttribute::getVector3D() const
{
    return core::vector3df(componentFloat(0), componentFloat(1), componentFloat(2));
}

core::vector4df CNumbersAttribute::getVector4D() const
{
    return core::vector4df(componentFloat(0), componentFloat(1), componentFloat(2), componentFloat(3));
}

// With only two components the lower-right corner repeats the upper-left, giving a rectangle of no
// extent at x, y instead of one stretching to the origin.
core::recti CNumbersAttribute::getRect() const
{
    const int x = componentInt(0);
    const int y = componentInt(1);
    return core::recti(x, y, m_componentCount > 2 ? componentInt(2) : x, m_componentCount > 3 ? componentInt(3) : y);
}

core::quaternion CNumbersAttribute::getQuaternion() const
{
    return core::quaternion(componentFloat(0), componentFloat(1), componentFloat(2), componentFloat(3));
}

core::CMatrix4 CNumbersAttribute::getMatrix() const
{
    core::CMatrix4 matrix;
    // Stops at whichever ends first, the components or the 16 matrix elements; elements not
    // reached keep their identity values.
    for (unsigned i = 0; i < m_componentCount && i < 16; ++i)
        matrix[i] = componentFloat(i);
    return matrix;
}

// Takes nine components as three corners of x, y, z, the order in which setTriangle writes them.
core::triangle3df CNumbersAttribute::getTriangle() const
{
    return core::triangle3df(core::vector3df(componentFloat(0), componentFloat(1), componentFloat(2)),
                             core::vector3df(componentFloat(3), componentFloat(4), componentFloat(5)),
                             core::vector3df(componentFloat(6), componentFloat(7), componentFloat(8)));
}

core::vector2df CNumbersAttribute::getVector2D() const
{
    return core::vector2df(componentFloat(0), componentFloat(1));
}

core::line2df CNumbersAttribute::getLine2d() const
{
    return core::line2df(componentFloat(0), componentFloat(1), componentFloat(2), componentFloat(3));
}

core::line3df CNumbersAttribute::getLine3d() const
{
    return core::line3df(componentFloat(0), componentFloat(1), componentFloat(2), componentFloat(3),
                         componentFloat(4), componentFloat(5));
}

// Components 0 to 2 are the minimum edge and 3 to 5 the maximum, matching setBBox. The edges are
// not reordered if a minimum exceeds its maximum.
core::aabbox3df CNumbersAttribute::getBBox() const
{
    return core::aabbox3df(componentFloat(0), componentFloat(1), componentFloat(2), componentFloat(3),
                           componentFloat(4), componentFloat(5));
}

core::plane3df CNumbersAttribute::getPlane() const
{
    return core::plane3df(core::vector3df(componentFloat(0), componentFloat(1), componentFloat(2)), componentFloat(3));
}

core::vector2di CNumbersAttribute::getVector2DI() const
{
    return core::vector2di(componentInt(0), componentInt(1));
}

core::vector3di CNumbersAttribute::getVector3DI() const
{
    return core::vector3di(componentInt(0), componentInt(1), componentInt(2));
}

core::vector4di CNumbersAttribute::getVector4DI() const
{
    return core::vector4di(componentInt(0), componentInt(1), componentInt(2), componentInt(3));
}

// Fills every component with the same value, unlike the shape setters, which put 0 in the
// components they have no value for.
void CNumbersAttribute::setInt(int value)
{
    for (unsigned i = 0; i < m_componentCount; ++i) {
        if (m_isFloatMode)
            m_floatComponents[i] = static_cast<float>(value);
        else
            m_intComponents[i] = value;
    }
}

void CNumbersAttribute::setFloat(float value)
{
    for (unsigned i = 0; i < m_componentCount; ++i) {
        if (m_isFloatMode)
            m_floatComponents[i] = value;
        else
            m_intComponents[i] = truncateToInt(value);
    }
}

// Parses up to one number per component: "1.5, -2" into three float components gives 1.5, -2, 0.
// In integer mode the same text gives 1, -2, 0.
void CNumbersAttribute::setString(const char* text)
{
    // Clearing first means the early returns below, for null text or text that runs out, leave the
    // remaining components at 0.
    storeFloats(nullptr, 0);
    if (!text)
        return;
    const char* p = text;
    for (unsigned i = 0; i < m_componentCount; ++i) {
        // Anything that cannot start a number separates numbers; a '.' followed
        // by a digit starts one (".5" is a half).
        while (*p && !isDigit(*p) && *p != '-' && !(*p == '.' && isDigit(p[1])))
            ++p;
        if (!*p)
            return;
        // Receives the position where parsing stopped, from which the next component's search
        // continues.
        const char* end = p;
        const float value = parseFloatText(p, &end);
        if (m_isFloatMode)
            m_floatComponents[i] = value;
        else
            m_intComponents[i] = truncateToInt(value);
        p = end;
    }
}

// Integer mode stores channels times 255, truncated but not clamped: 2.0 is stored as 510, and
// getColor later holds it at 255.
void CNumbersAttribute::setColorf(video::SColorf color)
{
    const float channels[4] = {color.r, color.g, color.b, color.a};
    if (m_isFloatMode) {
        storeFloats(channels, 4);
        return;
    }
    int bytes[4];
    for (unsigned i = 0; i < 4; ++i)
        bytes[i] = truncateToInt(channels[i] * 255.0f);
    storeInts(bytes, 4);
}

// The inverse of getColor: bytes are scaled to 0 to 1 for float components and stored as they are
// for integer ones.
void CNumbersAttribute::setColor(video::SColor color)
{
    const std::uint32_t bytes[4] = {color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha()};
    if (m_isFloatMode) {
        float channels[4];
        for (unsigned i = 0; i < 4; ++i)
            channels[i] = static_cast<float>(bytes[i]) * kByteToUnit;
        storeFloats(channels, 4);
        return;
    }
    const int values[4] = {int(bytes[0]), int(bytes[1]), int(bytes[2]), int(bytes[3])};
    storeInts(values, 4);
}

// Goes through the virtual setInt, so true sets every component to 1, and a subclass that
// overrides setInt changes this method too.
void CNumbersAttribute::setBool(bool value)
{
    setInt(value ? 1 : 0);
}

void CNumbersAttribute::setVector2D(const core::vector2df& v)
{
    const float values[2] = {v.X, v.Y};
    storeFloats(values, 2);
}

void CNumbersAttribute::setVector3D(const core::vector3df& v)
{
    const float values[3] = {v.X, v.Y, v.Z};
    storeFloats(values, 3);
}

void CNumbersAttribute::setVector4D(const core::vector4df& v)
{
    const float values[4] = {v.X, v.Y, v.Z, v.W};
    storeFloats(values, 4);
}

void CNumbersAttribute::setRect(const core::recti& r)
{
    const int values[4] = {r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y};
    storeInts(values, 4);
}

void CNumbersAttribute::setQuaternion(core::quaternion q)
{
    const float values[4] = {q.X, q.Y, q.Z, q.W};
    storeFloats(values, 4);
}

// Passes 16 as the count, so pointer() must give at least 16 readable floats; an attribute with
// fewer components keeps only the leading elements.
void CNumbersAttribute::setMatrix(const core::CMatrix4& m)
{
    storeFloats(m.pointer(), 16);
}

void CNumbersAttribute::setLine2d(const core::line2df& l)
{
    const float values[4] = {l.start.X, l.start.Y, l.end.X, l.end.Y};
    storeFloats(values, 4);
}

void CNumbersAttribute::setLine2di(const core::line2di& l)
{
    const int values[4] = {l.start.X, l.start.Y, l.end.X, l.end.Y};
    storeInts(values, 4);
}

// Components after the second become 0, as storeInts fills the whole attribute.
void CNumbersAttribute::setIntPair(int a, int b)
{
    const int values[2] = {a, b};
    storeInts(values, 2);
}

void CNumbersAttribute::setPlane(const core::plane3df& p)
{
    const float values[4] = {p.Normal.X, p.Normal.Y, p.Normal.Z, p.D};
    storeFloats(values, 4);
}

void CNumbersAttribute::setVector2DI(core::vector2di v)
{
    const int values[2] = {v.X, v.Y};
    storeInts(values, 2);
}

void CNumbersAttribute::setVector3DI(core::vector3di v)
{
    const int values[3] = {v.X, v.Y, v.Z};
    storeInts(values, 3);
}

void CNumbersAttribute::setVector4DI(core::vector4di v)
{
    const int values[4] = {v.X, v.Y, v.Z, v.W};
    storeInts(values, 4);
}

void CNumbersAttribute::setTriangle(core::triangle3df t)
{
    const float values[9] = {t.pointA.X, t.pointA.Y, t.pointA.Z, t.pointB.X, t.pointB.Y,
                             t.pointB.Z, t.pointC.X, t.pointC.Y, t.pointC.Z};
    storeFloats(values, 9);
}

void CNumbersAttribute::setLine3d(core::line3df l)
{
    const float values[6] = {l.start.X, l.start.Y, l.start.Z, l.end.X, l.end.Y, l.end.Z};
    storeFloats(values, 6);
}

void CNumbersAttribute::setBBox(core::aabbox3df box)
{
    const float values[6] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z, box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    storeFloats(values, 6);
}

// The list has exactly one entry per component, with integers converted to float.
std::vector<float> CNumbersAttribute::getFloatList() const
{
    std::vector<float> list(m_componentCount);
    for (unsigned i = 0; i < m_componentCount; ++i)
        list[i] = componentFloat(i);
    return list;
}

std::vector<int> CNumbersAttribute::getIntList() const
{
    std::vector<int> list(m_componentCount);
    for (unsigned i = 0; i < m_componentCount; ++i)
        list[i] = componentInt(i);
    return list;
}

// The caller must supply six readable floats. Null is turned into a count of 0, which resets every
// component.
void CNumbersAttribute::setSixFloats(const float* values)
{
    storeFloats(values, values ? 6 : 0);
}

void CNumbersAttribute::setNineFloats(const float* values)
{
    storeFloats(values, values ? 9 : 0);
}

// Null resets every component, as in setSixFloats; otherwise two integers must be readable.
void CNumbersAttribute::setTwoInts(const int* values)
{
    storeInts(values, values ? 2 : 0);
}

// The list does not resize the attribute: a short list leaves zeros at the end and a long one is
// cut off.
void CNumbersAttribute::setFloatList(const std::vector<float>& values)
{
    storeFloats(values.data(), static_cast<unsigned>(values.size()));
}

void CNumbersAttribute::setIntList(const std::vector<int>& values)
{
    storeInts(values.data(), static_cast<unsigned>(values.size()));
}

// Rotates the packed colour left by 8 bits, so its top byte wraps round to the bottom: 0x11223344
// becomes 0x22334411. The work is done unsigned, so the right shift brings in no sign bits.
int CNumbersAttribute::getColorInt() const
{
    const std::uint32_t color = getColor().color;
    return static_cast<int>((color << 8) | (color >> 24));
}

// Unpacks through an unsigned copy, so that the shift by 24 yields 0 to 255 even for a negative
// value. For 0x22334411 it passes 0x44, 0x33, 0x22 and 0x11 to the colour, in that order.
void CNumbersAttribute::setColorInt(int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    setColor(video::SColor((bits >> 8) & 0xFF, (bits >> 16) & 0xFF, bits >> 24, bits & 0xFF));
}

// Values from 2^31 up do not fit an int but are valid unsigned colours, so they take the unsigned
// route: 4278190080 is 0xFF000000 and returns -16777216.
int CNumbersAttribute::colorIntFromFloat(float value)
{
    // A float cannot hold 4294967295 and rounds it up to 2^32, so the colour with all bits set
    // arrives here.
    if (value >= 4294967296.0f)
        return -1; // all 32 bits set
    if (value >= 2147483648.0f)
        return static_cast<int>(static_cast<std::uint32_t>(value));
    return truncateToInt(value);
}

} // namespace io
} // namespace zanith
