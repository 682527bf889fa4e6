#include "zanith/io/parseFloatText.h"

#include <cmath>
#include <cstdint>

namespace zanith {
namespace io {

namespace {

// 10^-k for k fraction digits; entry 0 stands for no digit at all.
const float kFractionScale[16] = {0.0f,  1e-1f,  1e-2f,  1e-3f,  1e-4f,  1e-5f,  1e-6f,  1e-7f,
                                  1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f, 1e-13f, 1e-14f, 1e-15f};
// Nine digits always fit the 32-bit accumulator and are more than a float holds.
const unsigned kMaxFractionDigits = 9;

bool parseFloatTextIsDigit(char c) { return c >= '0' && c <= '9'; }

std::uint32_t readDigits(const char*& p)
{
    std::uint32_t value = 0;
    while (parseFloatTextIsDigit(*p)) {
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
        ++p;
    }
    return value;
}

} // namespace

float parseFloatText(const char* text, const char** end)
{
    if (!text) {
        if (end)
            *end = text;
        return 0.0f;
    }
    const char* p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    float value = static_cast<float>(readDigits(p));

    if (*p == '.') {
        ++p;
        std::uint32_t fraction = 0;
        unsigned digits = 0;
        while (parseFloatTextIsDigit(*p)) {
            // Further digits would wrap the accumulator; they are skipped.
            if (digits < kMaxFractionDigits) {
                fraction = fraction * 10u + static_cast<std::uint32_t>(*p - '0');
                ++digits;
            }
            ++p;
        }
        value += static_cast<float>(fraction) * kFractionScale[digits];
    }

    if (*p == 'e') {
        ++p;
        bool negativeExponent = false;
        if (*p == '+' || *p == '-') {
            negativeExponent = *p == '-';
            ++p;
        }
        const float exponent = static_cast<float>(readDigits(p));
        value *= std::pow(10.0f, negativeExponent ? -exponent : exponent);
    }

    if (end)
        *end = p;
    return negative ? -value : value;
}

} // namespace io
} // namespace zanith
