#include "zanith/collada/COnDemandReader.h"

#include <limits>

namespace zanith {
namespace collada {

std::int32_t COnDemandReader::read(std::uint32_t size, std::uint32_t offset, void* buffer)
{
    if (!m_file || offset > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        !m_file->seek(static_cast<std::int32_t>(offset)))
        return -1;
    return m_file->read(buffer, size);
}

} // namespace collada
} // namespace zanith
