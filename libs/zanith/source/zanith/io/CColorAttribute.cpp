/*
 * Turns a colour into eight hexadecimal digits and back, and takes a packed colour given as a
 * float by way of its integer form.
 */
#include "zanith/io/CColorAttribute.h"

#include <cstdio>

namespace zanith {
namespace io {

void CColorAttribute::setFloat(float value)
{
    setInt(colorIntFromFloat(value));
}

std::wstring CColorAttribute::getStringW() const
{
    const video::SColor c = getColor();
    wchar_t text[9];
    std::swprintf(text, 9, L"%02x%02x%02x%02x", c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
    return text;
}

void CColorAttribute::setString(const char* text)
{
    // sscanf leaves the channels it does not reach untouched, so "ff80" gives alpha 255, red 128,
    // green 0 and blue 0.
    unsigned alpha = 0;
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    if (text)
        std::sscanf(text, "%02x%02x%02x%02x", &alpha, &red, &green, &blue);
    setColor(video::SColor(red, green, blue, alpha));
}

} // namespace io
} // namespace zanith
