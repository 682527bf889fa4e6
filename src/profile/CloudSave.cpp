/*
 * Grows the save's byte image; an empty append adds no bytes but still counts.
 */
#include "profile/CloudSave.h"

namespace savemanager {

void CloudSave::Append(const void* bytes, std::size_t size)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    if (size > 0)
        m_data.insert(m_data.end(), first, first + size);
    ++m_appendCount;
}

} // namespace savemanager
