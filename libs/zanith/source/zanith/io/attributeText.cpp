#include "zanith/io/attributeText.h"

#include "zanith/core/toNarrow.h"
#include "zanith/core/toWideString.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>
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

// "%g" of a float whose value has few binary fractional digits, formatted
// exactly without the C library: such a value is an exact decimal N / 10^k
// (2^-k = 5^k / 10^k), rounded here to six significant digits half to even as
// printf does. False for every other value, which printf then formats.
bool shortFloatText(float value, char* out)
{
    if (!(value > -1e6f && value < 1e6f) || value == 0.0f)
        return false;
    const bool negative = value < 0.0f;
    const double magnitude = negative ? -static_cast<double>(value) : static_cast<double>(value);
    // The fewest fractional binary digits k (at most 10) that make the value whole.
    int k = 0;
    double scaled = magnitude;
    while (scaled != static_cast<double>(static_cast<std::uint64_t>(scaled))) {
        if (++k > 10)
            return false;
        scaled *= 2.0;
    }
    std::uint64_t n = static_cast<std::uint64_t>(scaled);
    for (int i = 0; i < k; ++i)
        n *= 5;
    char digits[24];
    int length = 0;
    for (std::uint64_t rest = n; rest != 0; rest /= 10)
        digits[length++] = static_cast<char>('0' + rest % 10);
    // digits holds N's digits from the last; the leading one has exponent length - 1 - k.
    int exponent = length - 1 - k;
    int kept = length;
    if (length > 6) {
        // Rounded half to even at the sixth significant digit.
        const int dropped = length - 6;
        const char first = digits[dropped - 1];
        bool beyondHalf = first > '5';
        if (first == '5') {
            bool rest = false;
            for (int i = 0; i < dropped - 1; ++i)
                rest = rest || digits[i] != '0';
            beyondHalf = rest || ((digits[dropped] - '0') % 2 == 1);
        }
        if (beyondHalf) {
            int i = dropped;
            while (i < length && digits[i] == '9')
                digits[i++] = '0';
            if (i == length)
                return false; // a carry into a new digit: left to printf
            ++digits[i];
        }
        kept = 6;
    }
    if (exponent < -4 || exponent >= 6)
        return false;
    // Fixed notation: the digits kept, with the point after exponent + 1 of them.
    const char* msd = digits + length - 1; // most significant digit, walking down
    int low = length - kept;                // index of the last kept digit
    while (low < length - 1 && digits[low] == '0')
        ++low; // trailing zeros of the fraction are dropped below
    char* p = out;
    if (negative)
        *p++ = '-';
    if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = -1; i > exponent; --i)
            *p++ = '0';
        for (const char* d = msd; d >= digits + low; --d)
            *p++ = *d;
    } else {
        const char* d = msd;
        for (int i = 0; i <= exponent; ++i, --d)
            *p++ = d >= digits + length - kept ? *d : '0';
        if (d >= digits + low) {
            *p++ = '.';
            for (; d >= digits + low; --d)
                *p++ = *d;
        }
    }
    *p = 0;
    return true;
}

} // namespace

std::wstring widenString(const std::string& text)
{
    return widenChars(text.data(), text.size());
}

std::wstring widenChars(const char* text, std::size_t length)
{
    std::wstring result(length, L'\0');
    for (std::size_t i = 0; i < length; ++i)
        result[i] = core::widenUnit(text[i]);
    return result;
}

std::string narrowWideRange(const wchar_t* begin, const wchar_t* end)
{
    std::string result(static_cast<std::size_t>(end - begin), '\0');
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = core::narrowUnit(begin[i]);
    return result;
}

std::size_t floatToChars(float value, char* out)
{
    if (shortFloatText(value, out))
        return std::strlen(out);
    // The calling thread's locale is switched to "C" just for the formatting.
    const locale_t c = cLocale();
    const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    const int length = std::snprintf(out, NUMBER_TEXT_SIZE, "%g", static_cast<double>(value));
    if (c)
        uselocale(previous);
    return length > 0 ? std::strlen(out) : 0;
}

std::string floatToText(float value)
{
    char buffer[NUMBER_TEXT_SIZE];
    return std::string(buffer, floatToChars(value, buffer));
}

std::size_t intToChars(int value, char* out)
{
    // "%d" without the C library's formatting machinery.
    char digits[16];
    char* end = digits + sizeof digits;
    char* p = end;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    const std::size_t length = static_cast<std::size_t>(end - p);
    std::memcpy(out, p, length);
    out[length] = 0;
    return length;
}

std::string intToText(int value)
{
    char buffer[NUMBER_TEXT_SIZE];
    return std::string(buffer, intToChars(value, buffer));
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
