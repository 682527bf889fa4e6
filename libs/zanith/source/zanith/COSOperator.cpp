/*
 * Answers the engine's queries about the operating system with a fixed description and memory
 * figures from sysconf.
 */
#include "zanith/COSOperator.h"

#include "zanith/core/toWideString.h"

#include <unistd.h>

namespace zanith {

COSOperator::COSOperator(const char* description) : m_description(core::toWideString(description)) {}

bool COSOperator::getSystemMemory(std::uint32_t* total, std::uint32_t* available) const
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    const long physicalPages = sysconf(_SC_PHYS_PAGES);
    const long availablePages = sysconf(_SC_AVPHYS_PAGES);
    // One failed query fails the whole call and leaves both outputs untouched.
    if (pageSize == -1 || physicalPages == -1 || availablePages == -1)
        return false;
    // Multiplies in 64 bits before reducing to KiB: 2,000,000 pages of 4096 bytes overflow 32 bits
    // as bytes, but give 8,000,000 KiB.
    const auto kib = [pageSize](long pages) {
        return static_cast<std::uint32_t>(
            (static_cast<std::uint64_t>(pageSize) * static_cast<std::uint64_t>(pages)) >> 10);
    };
    if (total)
        *total = kib(physicalPages);
    if (available)
        *available = kib(availablePages);
    return true;
}

} // namespace zanith
