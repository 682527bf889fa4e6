/*
 * Percent-encodes and decodes text and converts numbers and booleans to and from strings. The
 * encoders share Encode and differ only in the punctuation they keep. Conversions go through
 * Format and Parse, which fix the classic locale so that results do not change with the program's
 * global locale.
 */
#include "webmoor/TextEncoding.h"

#include "webmoor/Codecs.h"
#include "webmoor/Utilities.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace webmoor {

namespace {

bool IsAlnum(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Appends to the output without clearing it, as DecodeRfc3986 does too. Bytes that are neither
// alphanumeric nor in keep become a percent sign and two hex digits, so a space turns into %20.
void Encode(const std::string& input, std::string& output, const char* keep)
{
    output.reserve(output.size() + input.size());
    for (char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        // strchr also finds the terminator of keep, so without the zero test a zero byte would
        // pass through unescaped.
        if (IsAlnum(c) || (c != 0 && std::strchr(keep, c))) {
            output += ch;
        } else {
            char high, low;
            ByteToHex(c, high, low);
            output += '%';
            output += high;
            output += low;
        }
    }
}

template <typename T>
std::string Format(const T& value, std::int32_t precision = -1)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // A negative precision leaves the stream's default notation; 1.5 with precision 2 gives 1.50.
    if (precision >= 0)
        stream << std::fixed << std::setprecision(precision);
    stream << value;
    return stream.str();
}

template <typename T>
T Parse(const std::string& text, bool alphabetic = false)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    if (alphabetic)
        stream >> std::boolalpha;
    T value{};
    // Leading white space is skipped and text after the value is ignored, so "12 px" gives 12.
    // Unreadable or out-of-range text gives zero, not the limit value the stream stores on
    // overflow.
    if (!(stream >> value))
        return T{};
    return value;
}

} // namespace

bool EncodeRfc3986(const std::string& input, std::string& output)
{
    Encode(input, output, "-_.~");
    return true;
}

bool EncodeRfc1738(const std::string& input, std::string& output)
{
    Encode(input, output, "$-_.+!*'(),");
    return true;
}

bool DecodeRfc3986(const std::string& input, std::string& output)
{
    output.reserve(output.size() + input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // An incomplete or invalid escape is copied as it stands, so "100%" survives. A plus sign
        // is not turned into a space.
        if (input[i] == '%' && i + 2 < input.size() && IsHexDigit(input[i + 1]) && IsHexDigit(input[i + 2])) {
            output += static_cast<char>(HexToByte(input.c_str() + i + 1));
            i += 2;
        } else {
            output += input[i];
        }
    }
    return true;
}

// Draws 64 characters without a terminator. Each one drawn leaves the pool, so none is picked from
// the same place twice, and the pool must start with at least 64.
void MakeRandomAlphabet(char* output)
{
    std::string pool = rfc3986unreservedchar;
    for (int i = 0; i < 64; ++i) {
        const std::size_t k = static_cast<std::size_t>(std::rand()) % pool.size();
        output[i] = pool[k];
        pool.erase(k, 1);
    }
}

std::string ToString(bool value) { return value ? "true" : "false"; }
std::string ToString(std::int32_t value) { return Format(value); }
std::string ToString(std::uint32_t value) { return Format(value); }
std::string ToString(std::int64_t value) { return Format(value); }
// Negative precisions are raised to 0, since Format would take them as a request for default
// notation.
std::string ToString(float value, std::int32_t precision) { return Format(value, precision < 0 ? 0 : precision); }
std::string ToString(double value, std::int32_t precision) { return Format(value, precision < 0 ? 0 : precision); }

std::int32_t StringToInt(const std::string& text) { return Parse<std::int32_t>(text); }

std::uint32_t StringToUInt(const std::string& text)
{
    // Stream extraction of an unsigned value accepts a sign and wraps it.
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    // Without this test "-1" would come back as 4294967295.
    if (first != std::string::npos && (text[first] == '-' || text[first] == '+'))
        return 0;
    return Parse<std::uint32_t>(text);
}

bool StringToBool(const std::string& text) { return Parse<bool>(text, true); }
float StringToFloat(const std::string& text) { return Parse<float>(text); }
double StringToDouble(const std::string& text) { return Parse<double>(text); }

} // namespace webmoor
