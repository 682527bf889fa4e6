/*
 * Builds the string that identifies a generator's table from prefix, parameters and layout, in
 * fixed-width hex so that parameters need no separators.
 */
#include "zanith/video/material/ILookupTableGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace zanith {
namespace video {

namespace {

std::uint32_t toU32(float v)
{
    // The negated test also catches NaN, which compares false with everything.
    if (!(v > 0.0f))
        return 0; // negative and NaN
    // Converting a float of 2^32 or more would be undefined, so it saturates first.
    if (v >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

} // namespace

void ILookupTableGenerator::buildName(const char* prefix, const float* parameters, std::uint32_t count, bool exact)
{
    char buffer[16];
    m_name = prefix;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Parameters 2.5 and 0.5 in layout 0 append 00000002, 00000000 and 00; exact then adds
        // :402000003f000000.
        std::snprintf(buffer, sizeof buffer, "%08lx", static_cast<unsigned long>(toU32(parameters[i])));
        m_name += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned>(m_layout));
    m_name += buffer;
    if (!exact)
        return;
    m_name += ':';
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &parameters[i], sizeof bits);
        std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(bits));
        m_name += buffer;
    }
}

} // namespace video
} // namespace zanith
