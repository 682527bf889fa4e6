/*
 * Writes an integer attribute as decimal text and sets it from text or a float; the fraction is
 * lost on setting, so -2.7 is kept as -2.
 */
#include "zanith/io/CIntAttribute.h"

#include "zanith/io/attributeText.h"
#include "zanith/io/truncateToInt.h"

namespace zanith {
namespace io {

std::wstring CIntAttribute::getStringW() const
{
    char buffer[NUMBER_TEXT_SIZE];
    return widenChars(buffer, intToChars(m_value, buffer));
}

void CIntAttribute::setFloat(float value)
{
    m_value = truncateToInt(value);
}

void CIntAttribute::setString(const char* text)
{
    m_value = textToInt(text);
}

} // namespace io
} // namespace zanith
