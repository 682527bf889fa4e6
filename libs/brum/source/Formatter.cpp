#include "brum/Formatter.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace brum {

namespace {

// Every produced character is counted; it is stored only while there is room
// for it and the terminator.
class Output
{
public:
    Output(char* buffer, std::uint32_t size) : m_buffer(buffer), m_size(buffer ? size : 0) {}

    void Put(char c)
    {
        if (m_stored + 1 < m_size)
            m_buffer[m_stored++] = c;
        ++m_count;
    }

    void Repeat(char c, std::uint64_t n)
    {
        for (std::uint64_t i = 0; i < n && m_stored + 1 < m_size; ++i)
            m_buffer[m_stored++] = c;
        m_count += n;
    }

    void Write(const char* text, std::size_t n)
    {
        for (std::size_t i = 0; i < n && m_stored + 1 < m_size; ++i)
            m_buffer[m_stored++] = text[i];
        m_count += n;
    }

    void Terminate()
    {
        if (m_size > 0)
            m_buffer[m_stored] = '\0';
    }

    int Result() const { return m_count > INT_MAX ? INT_MAX : static_cast<int>(m_count); }

private:
    char* m_buffer;
    std::uint32_t m_size;
    std::uint32_t m_stored = 0;
    std::uint64_t m_count = 0;
};

enum class Length { None, Short, Long, LongLong, LongDouble };

struct Directive
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    std::int64_t width = 0;
    std::int64_t precision = -1; // -1: the conversion's default
    Length length = Length::None;
};

char SignOf(const Directive& d, bool negative)
{
    if (negative)
        return '-';
    if (d.plus)
        return '+';
    if (d.space)
        return ' ';
    return '\0';
}

// Lays out sign, zeros and body in the field: spaces on the left, on the right
// with '-', or zeros between sign and body with '0' (which wins over '-').
void EmitField(Output& out, const Directive& d, char sign, std::uint64_t leadingZeros, const char* body,
               std::size_t bodyLength, const char* tail = "", std::size_t tailLength = 0)
{
    std::uint64_t used = (sign ? 1 : 0) + leadingZeros + bodyLength + tailLength;
    std::uint64_t pad = static_cast<std::uint64_t>(d.width) > used ? d.width - used : 0;
    if (!d.zero && !d.left)
        out.Repeat(' ', pad);
    if (sign)
        out.Put(sign);
    if (d.zero)
        out.Repeat('0', pad);
    out.Repeat('0', leadingZeros);
    out.Write(body, bodyLength);
    out.Write(tail, tailLength);
    if (!d.zero && d.left)
        out.Repeat(' ', pad);
}

// Digits of value in base, most significant first, into the end of buffer.
const char* Digits(std::uint64_t value, unsigned base, bool upper, char* end, std::size_t* length)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char* p = end;
    do {
        *--p = digits[value % base];
        value /= base;
    } while (value != 0);
    *length = static_cast<std::size_t>(end - p);
    return p;
}

void EmitInteger(Output& out, const Directive& d, std::uint64_t magnitude, bool negative, unsigned base,
                 bool upper, bool isSigned)
{
    char buffer[24];
    std::size_t length = 0;
    const char* digits = Digits(magnitude, base, upper, buffer + sizeof buffer, &length);
    std::uint64_t zeros =
        d.precision > static_cast<std::int64_t>(length) ? d.precision - static_cast<std::int64_t>(length) : 0;
    EmitField(out, d, isSigned ? SignOf(d, negative) : '\0', zeros, digits, length);
}

void EmitString(Output& out, const Directive& d, const char* text)
{
    if (!text)
        text = "<NULL>";
    std::size_t length = d.precision >= 0 ? strnlen(text, static_cast<std::size_t>(d.precision)) : std::strlen(text);
    std::uint64_t pad = static_cast<std::uint64_t>(d.width) > length ? d.width - length : 0;
    if (!d.left)
        out.Repeat(' ', pad);
    out.Write(text, length);
    if (d.left)
        out.Repeat(' ', pad);
}

// Fixed-point output with at most 9 fraction digits, the fraction rounded half
// up and carried into the integer part.
void EmitFloat(Output& out, Directive d, long double value, bool upper)
{
    static const std::uint64_t kPowers[] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};
    int precision = d.precision < 0 ? 6 : (d.precision > 9 ? 9 : static_cast<int>(d.precision));
    bool negative = value < 0;
    if (std::isnan(value) || std::isinf(value)) {
        const char* text = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        d.zero = false;
        EmitField(out, d, std::isnan(value) ? '\0' : SignOf(d, negative), 0, text, 3);
        return;
    }
    long double magnitude = std::fabs(value);

    char integerBuffer[5000];
    const char* integerDigits;
    std::size_t integerLength = 0;
    std::uint64_t fraction = 0;
    if (magnitude < 18446744073709551616.0L) {
        std::uint64_t integerPart = static_cast<std::uint64_t>(magnitude);
        long double scaled = (magnitude - static_cast<long double>(integerPart)) * kPowers[precision];
        fraction = static_cast<std::uint64_t>(scaled + 0.5L);
        if (fraction >= kPowers[precision]) {
            fraction -= kPowers[precision];
            ++integerPart;
        }
        integerDigits = Digits(integerPart, 10, false, integerBuffer + 24, &integerLength);
    } else {
        // Too large for a machine integer, and already a whole number.
        int n = std::snprintf(integerBuffer, sizeof integerBuffer, "%.0Lf", magnitude);
        integerDigits = integerBuffer;
        integerLength = n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    char tail[11];
    std::size_t tailLength = 0;
    if (precision > 0) {
        tail[0] = '.';
        for (int i = precision; i > 0; --i) {
            tail[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        tailLength = static_cast<std::size_t>(precision) + 1;
    }
    EmitField(out, d, SignOf(d, negative), 0, integerDigits, integerLength, tail, tailLength);
}

std::int64_t Accumulate(std::int64_t value, char digit)
{
    value = value * 10 + (digit - '0');
    return value > INT_MAX ? INT_MAX : value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

int Vsnprintf(char* buffer, std::uint32_t size, const char* format, va_list arguments)
{
    Output out(buffer, size);
    va_list args;
    va_copy(args, arguments);
    const char* f = format ? format : "";
    while (*f != '\0') {
        if (*f != '%') {
            out.Put(*f++);
            continue;
        }
        ++f;
        Directive d;
        for (;; ++f) {
            if (*f == '-')
                d.left = true;
            else if (*f == '+')
                d.plus = true;
            else if (*f == ' ')
                d.space = true;
            else if (*f == '0')
                d.zero = true;
            else if (*f != '#')
                break;
        }
        if (*f == '*') {
            int width = va_arg(args, int);
            // A negative width taken from the arguments means a left-justified field.
            if (width < 0) {
                d.left = true;
                d.width = -static_cast<std::int64_t>(width);
            } else {
                d.width = width;
            }
            ++f;
        } else {
            while (IsDigit(*f))
                d.width = Accumulate(d.width, *f++);
        }
        if (*f == '.') {
            ++f;
            d.precision = 0;
            if (*f == '*') {
                int precision = va_arg(args, int);
                d.precision = precision < 0 ? -1 : precision;
                ++f;
            } else {
                while (IsDigit(*f))
                    d.precision = Accumulate(d.precision, *f++);
            }
        }
        if (*f == 'h') {
            d.length = Length::Short;
            ++f;
        } else if (*f == 'l') {
            ++f;
            d.length = Length::Long;
            if (*f == 'l') {
                d.length = Length::LongLong;
                ++f;
            }
        } else if (*f == 'L') {
            d.length = Length::LongDouble;
            ++f;
        }

        const char conversion = *f;
        if (conversion == '\0')
            break; // the format ended inside a directive
        ++f;
        switch (conversion) {
        case 'd':
        case 'i': {
            long long value;
            switch (d.length) {
            case Length::Short: value = static_cast<short>(va_arg(args, int)); break;
            case Length::Long: value = va_arg(args, long); break;
            case Length::LongLong:
            case Length::LongDouble: value = va_arg(args, long long); break;
            default: value = va_arg(args, int); break;
            }
            std::uint64_t magnitude =
                value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
            EmitInteger(out, d, magnitude, value < 0, 10, false, true);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long long value;
            switch (d.length) {
            case Length::Short: value = static_cast<unsigned short>(va_arg(args, unsigned)); break;
            case Length::Long: value = va_arg(args, unsigned long); break;
            case Length::LongLong:
            case Length::LongDouble: value = va_arg(args, unsigned long long); break;
            default: value = va_arg(args, unsigned); break;
            }
            unsigned base = conversion == 'u' ? 10 : (conversion == 'o' ? 8 : 16);
            EmitInteger(out, d, value, false, base, conversion == 'X', false);
            break;
        }
        case 'p': {
            auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
            EmitInteger(out, d, value, false, 16, false, false);
            break;
        }
        case 'c':
            out.Put(static_cast<char>(va_arg(args, int)));
            break;
        case 's':
            EmitString(out, d, va_arg(args, const char*));
            break;
        case 'f':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            long double value =
                d.length == Length::LongDouble ? va_arg(args, long double) : va_arg(args, double);
            EmitFloat(out, d, value, conversion == 'E' || conversion == 'G');
            break;
        }
        case 'n':
            // Writing through an argument pointer is never needed here and turns a
            // stray format string into a memory write: take the argument, store nothing.
            (void)va_arg(args, void*);
            break;
        case '%':
            out.Put('%');
            break;
        case 'w':
            if (*f != '\0')
                ++f;
            break;
        default:
            break;
        }
    }
    va_end(args);
    out.Terminate();
    return out.Result();
}

int Snprintf(char* buffer, std::uint32_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = Vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

int VsnprintfTruncate(char* buffer, std::uint32_t size, std::uint32_t count, const char* format,
                      va_list arguments)
{
    int length = Vsnprintf(buffer, size, format, arguments);
    std::uint32_t n = static_cast<std::uint32_t>(length) < count ? static_cast<std::uint32_t>(length) : count;
    if (buffer && size > 0) {
        // A count at or beyond the buffer would put the terminator outside it.
        if (n > size - 1)
            n = size - 1;
        buffer[n] = '\0';
    }
    return static_cast<int>(n);
}

} // namespace brum
