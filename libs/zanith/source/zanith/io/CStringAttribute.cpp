/*
 * Holds one text, narrow or wide, and converts it on demand to numbers, a bool, bytes or the other
 * width. The constructor fixes m_isWide, which selects the string the text accessors use; numeric
 * reads go through narrowText, so both widths share one parser.
 */
#include "zanith/io/CStringAttribute.h"

#include "zanith/core/toNarrow.h"
#include "zanith/core/toWideString.h"
#include "zanith/io/attributeText.h"
#include "zanith/io/parseFloatText.h"

namespace zanith {
namespace io {

// m_isWide has to be set before the setter runs, because the setter chooses its target string by
// it.
CStringAttribute::CStringAttribute(const char* name, const char* text, bool readOnly)
    : IAttribute(name, readOnly), m_isWide(false)
{
    CStringAttribute::setString(text);
}

CStringAttribute::CStringAttribute(const char* name, const wchar_t* text, bool readOnly)
    : IAttribute(name, readOnly), m_isWide(true)
{
    CStringAttribute::setStringW(text);
}

std::string CStringAttribute::narrowText() const
{
    return m_isWide ? narrowWideRange(m_wideValue) : m_value;
}

int CStringAttribute::getInt() const
{
    return textToInt(narrowText().c_str());
}

float CStringAttribute::getFloat() const
{
    return parseFloatText(narrowText().c_str());
}

// Only the word counts, so "1" reads as false.
bool CStringAttribute::getBool() const
{
    return equalsIgnoreAsciiCase(narrowText().c_str(), "true");
}

std::string CStringAttribute::getString() const
{
    return narrowText();
}

std::wstring CStringAttribute::getStringW() const
{
    return m_isWide ? m_wideValue : widenString(m_value);
}

void CStringAttribute::getBinary(void* target, int maxLength) const
{
    hexToBytes(m_value, target, maxLength);
}

void CStringAttribute::setInt(int value)
{
    if (m_isWide)
        m_wideValue = widenString(intToText(value));
    else
        m_value = intToText(value);
}

// Formats the number as narrow text first and widens it if needed, so both widths hold the same
// characters.
void CStringAttribute::setFloat(float value)
{
    if (m_isWide)
        m_wideValue = widenString(floatToText(value));
    else
        m_value = floatToText(value);
}

// For a narrow attribute null is stored as empty text.
void CStringAttribute::setString(const char* text)
{
    if (m_isWide)
        m_wideValue = core::toWideString(text);
    else
        m_value = text ? text : "";
}

void CStringAttribute::setStringW(const wchar_t* text)
{
    if (m_isWide)
        m_wideValue = text ? text : L"";
    else
        m_value = core::toNarrow(text);
}

void CStringAttribute::setBinary(const void* data, int length)
{
    m_value = bytesToHex(data, length);
}

} // namespace io
} // namespace zanith
