/*
 * Converts a stored address to an integer or hexadecimal text and parses such text back. Parsing
 * builds the address in a local value and assigns m_pointer last, so an early return leaves the
 * old pointer in place.
 */
#include "zanith/io/CUserPointerAttribute.h"

#include "zanith/io/attributeText.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zanith {
namespace io {

int CUserPointerAttribute::getInt() const
{
    return static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_pointer)));
}

std::string CUserPointerAttribute::getString() const
{
    // Room for "0x", two digits per byte and the terminator: 19 bytes where an address has 8.
    char buffer[2 + 2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(buffer, sizeof buffer, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(m_pointer));
    return buffer;
}

void CUserPointerAttribute::setString(const char* text)
{
    // Empty text fails at text[0], so text[1] is not read past the terminator.
    if (!text || text[0] != '0' || text[1] != 'x')
        return;
    std::uintptr_t value = 0;
    const char* p = text + 2;
    for (; *p; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<unsigned>(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F')
            digit = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        // Tested before the shift, which would otherwise push the top four bits out unnoticed.
        if (value > (UINTPTR_MAX >> 4))
            return; // more digits than an address holds
        // For "0x1f" the value goes from 1 to 1 * 16 + 15 = 31.
        value = (value << 4) | digit;
    }
    if (p == text + 2)
        return;
    m_pointer = reinterpret_cast<void*>(value);
}

void CUserPointerAttribute::copyString(char* target, std::size_t capacity) const
{
    copyStringBounded(getString(), target, capacity);
}

} // namespace io
} // namespace zanith
