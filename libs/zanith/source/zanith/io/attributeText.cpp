#include "zanith/io/attributeText.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace zanith {
namespace io {

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

std::wstring widenString(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (char c : text)
        result.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
    return result;
}

std::string narrowWideRange(const wchar_t* begin, const wchar_t* end)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(end - begin));
    for (const wchar_t* p = begin; p != end; ++p)
        result.push_back(static_cast<char>(static_cast<unsigned char>(static_cast<std::uint32_t>(*p) & 0xFFu)));
    return result;
}

std::string floatToText(float value)
{
    char buffer[32];
    // The calling thread's locale is switched to "C" just for the formatting.
    const locale_t c = cLocale();
    const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    if (c)
        uselocale(previous);
    return buffer;
}

std::string intToText(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

int textToInt(const char* text)
{
    if (!text)
        return 0;
    const int savedErrno = errno;
    const long value = std::strtol(text, nullptr, 10);
    errno = savedErrno;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool equalsIgnoreAsciiCase(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

std::string bytesToHex(const void* data, int length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    if (!data || length < 1)
        return text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    text.reserve(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

void hexToBytes(const std::string& text, void* target, int maxLength)
{
    if (!target || maxLength < 1)
        return;
    auto* out = static_cast<unsigned char*>(target);
    std::memset(out, 0, static_cast<std::size_t>(maxLength));
    std::size_t position = 0;
    for (int written = 0; written < maxLength && position < text.size(); ++written) {
        int value = hexDigit(text[position]) * 16;
        if (position + 1 < text.size())
            value += hexDigit(text[position + 1]);
        out[written] = static_cast<unsigned char>(value);
        position += 2;
    }
}

namespace {
template <class Char>
void copyBounded(const std::basic_string<Char>& text, Char* target, std::size_t capacity)
{
    if (!target || capacity == 0)
        return;
    const std::size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    text.copy(target, length);
    target[length] = 0;
}
} // namespace

void copyStringBounded(const std::string& text, char* target, std::size_t capacity)
{
    copyBounded(text, target, capacity);
}

void copyStringBounded(const std::wstring& text, wchar_t* target, std::size_t capacity)
{
    copyBounded(text, target, capacity);
}

} // namespace io
} // namespace zanith
