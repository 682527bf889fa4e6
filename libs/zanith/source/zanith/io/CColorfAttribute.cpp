#include "zanith/io/CColorfAttribute.h"

namespace zanith {
namespace io {

void CColorfAttribute::setFloat(float value)
{
    setInt(colorIntFromFloat(value));
}

} // namespace io
} // namespace zanith
