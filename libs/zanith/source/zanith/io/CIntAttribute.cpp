#include "zanith/io/CIntAttribute.h"

#include "zanith/io/attributeText.h"
#include "zanith/io/truncateToInt.h"

namespace zanith {
namespace io {

std::wstring CIntAttribute::getStringW() const
{
    return widenString(intToText(m_value));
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
