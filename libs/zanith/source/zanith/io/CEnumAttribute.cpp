/*
 * Keeps an enum value as text and works out its number by searching the literals at each request.
 * Setting a number goes the other way and stores the literal's text, so later changes to the list
 * can change the number read back.
 */
#include "zanith/io/CEnumAttribute.h"

#include "zanith/io/attributeText.h"
#include "zanith/io/truncateToInt.h"

namespace zanith {
namespace io {

CEnumAttribute::CEnumAttribute(const char* name, const char* value, const char* const* literalList, bool readOnly)
    : IAttribute(name, readOnly)
{
    setEnum(value, literalList);
}

int CEnumAttribute::getInt() const
{
    for (std::size_t i = 0; i < literals.size(); ++i) {
        if (equalsIgnoreAsciiCase(literals[i].c_str(), m_value.c_str()))
            return static_cast<int>(i);
    }
    // Text outside the list is kept, and since -1 is not 0, getBool is true for it.
    return -1;
}

std::wstring CEnumAttribute::getStringW() const
{
    return widenString(m_value);
}

void CEnumAttribute::setInt(int value)
{
    if (value >= 0 && static_cast<std::size_t>(value) < literals.size())
        m_value = literals[static_cast<std::size_t>(value)];
    else
        m_value.clear();
}

void CEnumAttribute::setFloat(float value)
{
    setInt(truncateToInt(value));
}

void CEnumAttribute::setEnum(const char* value, const char* const* literalList)
{
    if (literalList) {
        std::size_t count = 0;
        // The list must end with a null pointer.
        while (literalList[count])
            ++count;
        literals.reserve(literals.size() + count);
        // Earlier literals keep their positions: after "a" and "b", an appended "c" becomes 2.
        for (std::size_t i = 0; i < count; ++i)
            literals.emplace_back(literalList[i]);
    }
    setString(value);
}

} // namespace io
} // namespace zanith
