#pragma once

#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

// The package functions of "flash.utils".

// Milliseconds since the first call of getTimer in the process (which
// answers 0), on the framework's millisecond clock.
void getTimer(const FunctionCall& fn);
// The difference of two clock readings as getTimer answers it: the low 32
// bits of each, read as a signed 32-bit count (it wraps after about 24.8
// days).
std::int32_t timerDifference(std::int64_t start, std::int64_t now);
// The class of a dotted name ("flash.utils.Timer"), split at the last ".";
// null for an empty name, an unknown class or a call whose player is gone.
void getDefinitionByName(const FunctionCall& fn);

} // namespace vantle
