#include "vantle/core/number.h"

#include <cstdint>
#include <cstring>

namespace vantle {

double getNaN()
{
    const std::uint64_t bits = 0xFFFFFFFFE0000000ull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace vantle
