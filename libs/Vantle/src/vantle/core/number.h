#pragma once

namespace vantle {

// The quiet not-a-number of the script number conversions: high word
// 0xFFFFFFFF, low word 0xE0000000.
double getNaN();

} // namespace vantle
