#include "zanith/collada/CResFileReader.h"

#include <algorithm>
#include <limits>

namespace zanith {
namespace collada {

std::uint32_t CResFileReader::getPos() const
{
    const std::int32_t position = m_file->getPos();
    return position > 0 ? static_cast<std::uint32_t>(position) : 0;
}

// The engine file reads at most what it has; a negative answer is an error of the
// layer below and counts as nothing read. Large reads go through in slices the
// file's signed count can express.
std::uint32_t CResFileReader::read(void* buffer, std::uint32_t size)
{
    std::uint32_t total = 0;
    while (total < size) {
        const std::uint32_t slice = std::min<std::uint32_t>(size - total, 1u << 30);
        const std::int32_t got = m_file->read(static_cast<std::uint8_t*>(buffer) + total, slice);
        if (got <= 0)
            break;
        total += static_cast<std::uint32_t>(got);
    }
    return total;
}

bool CResFileReader::seek(std::uint32_t position, bool relative)
{
    if (position > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    return m_file->seek(static_cast<std::int32_t>(position), relative);
}

std::uint32_t CResFileReader::getSize() const
{
    const std::int32_t size = m_file->getSize();
    return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

} // namespace collada
} // namespace zanith
