#pragma once

#include <cstdint>

namespace Structs {

// An array of words as records hold it: the block (null when nothing was
// allocated) and the count as stored.
struct WordArray
{
    std::int32_t* data;
    std::int32_t count;
};

// Frees each string from the last to the first, then the block; null does nothing.
void DeleteArray(char** array, std::int32_t count);
// Frees each element's word block from the last to the first, then the block.
void DeleteArrayOfArrays(WordArray* array, std::int32_t count);

} // namespace Structs
