/*
 * Copies and frees the CustomAlloc arrays that records own. The copy functions share one template
 * that copies raw bytes, so it suits plain element types only. The delete functions free the inner
 * blocks before the outer one, which holds the pointers to them.
 */
#include "records/RecordArrays.h"

#include <cstddef>
#include <cstring>

#include "Memory/CustomAlloc.h"

namespace Structs {

namespace {

template <typename T>
void CopyBlock(T*& to, std::int32_t& toCount, const T* from, std::int32_t fromCount)
{
    // Emptying the destination first means that each early return leaves null and count 0.
    CustomFree(to);
    to = nullptr;
    toCount = 0;
    if (!from || fromCount <= 0)
        return;
    const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(fromCount);
    to = static_cast<T*>(CustomAlloc(bytes));
    if (!to)
        return;
    std::memcpy(to, from, bytes);
    // Set only after the copy, so a failed allocation cannot leave a count beside a null block.
    toCount = fromCount;
}

} // namespace

void CopyArray(WordArray& to, const WordArray& from)
{
    CopyBlock(to.data, to.count, from.data, from.count);
}

void CopyFixedArray(float*& to, std::int32_t& toCount, const float* from, std::int32_t fromCount)
{
    CopyBlock(to, toCount, from, fromCount);
}

void DeleteArray(char** array, std::int32_t count)
{
    if (!array)
        return;
    for (std::int32_t i = count - 1; i >= 0; --i)
        CustomFree(array[i]);
    CustomFree(array);
}

void DeleteArrayOfArrays(WordArray* array, std::int32_t count)
{
    if (!array)
        return;
    for (std::int32_t i = count - 1; i >= 0; --i)
        CustomFree(array[i].data);
    CustomFree(array);
}

} // namespace Structs
