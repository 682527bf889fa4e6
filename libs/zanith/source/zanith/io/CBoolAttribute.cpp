/*
 * Sets the bool from text; null, "TRUE" and "1" all give false.
 */
#include "zanith/io/CBoolAttribute.h"

#include <cstring>

namespace zanith {
namespace io {

void CBoolAttribute::setString(const char* text)
{
    m_value = text && std::strcmp(text, "true") == 0;
}

} // namespace io
} // namespace zanith
