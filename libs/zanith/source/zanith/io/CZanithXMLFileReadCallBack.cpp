/*
 * Passes reads and size queries on to the held file, answering 0 and -1 when there is none.
 */
#include "zanith/io/CZanithXMLFileReadCallBack.h"

namespace zanith {
namespace io {

std::int32_t CZanithXMLFileReadCallBack::read(void* buffer, std::int32_t sizeToRead)
{
    // Keeps a negative size from becoming a huge count in the unsigned cast below.
    if (!m_file || sizeToRead <= 0)
        return 0;
    return m_file->read(buffer, static_cast<std::uint32_t>(sizeToRead));
}

std::int32_t CZanithXMLFileReadCallBack::getSize()
{
    return m_file ? m_file->getSize() : -1;
}

} // namespace io
} // namespace zanith
