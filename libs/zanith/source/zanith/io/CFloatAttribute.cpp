/*
 * Converts a float attribute to wide text and to an integer, and sets it from text.
 */
#include "zanith/io/CFloatAttribute.h"

#include "zanith/io/attributeText.h"
#include "zanith/io/parseFloatText.h"
#include "zanith/io/truncateToInt.h"

namespace zanith {
namespace io {

int CFloatAttribute::getInt() const
{
    return truncateToInt(m_value);
}

std::wstring CFloatAttribute::getStringW() const
{
    char buffer[NUMBER_TEXT_SIZE];
    // floatToChars fills the buffer while the arguments are evaluated, before widenChars runs.
    return widenChars(buffer, floatToChars(m_value, buffer));
}

void CFloatAttribute::setString(const char* text)
{
    m_value = parseFloatText(text);
}

} // namespace io
} // namespace zanith
