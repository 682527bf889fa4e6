#pragma once

#include <cstdint>

namespace Structs {

// An array of words as records hold it: the block (null when nothing was
// allocated) and the count as stored.
struct WordArray
{
    std::int32_t* data;
    std::int32_t count;

    // Entry index, or fallback for an index outside what was read, so that
    // no consumer reads past the array.
    std::int32_t At(std::int32_t index, std::int32_t fallback = 0) const
    {
        return data && index >= 0 && index < count ? data[index] : fallback;
    }
};

// Replace the destination with a copy of the source array in a new CustomAlloc
// block (the old block freed); an empty source (or a failed allocation)
// leaves null and count 0. For records that keep private copies.
void CopyArray(WordArray& to, const WordArray& from);
void CopyFixedArray(float*& to, std::int32_t& toCount, const float* from, std::int32_t fromCount);
// Frees each string from the last to the first, then the block; null does nothing.
void DeleteArray(char** array, std::int32_t count);
// Frees each element's word block from the last to the first, then the block.
void DeleteArrayOfArrays(WordArray* array, std::int32_t count);

} // namespace Structs
