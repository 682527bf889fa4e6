#pragma once

#include <cstdint>

class RecordReader;

namespace Structs {

// Reads count strings in a row into names (the idle, rotation and direction
// animation names of the object state records); frees them again.
void ReadAnimationNames(RecordReader& in, char** names, std::int32_t count);
void FreeAnimationNames(char** names, std::int32_t count);

} // namespace Structs
