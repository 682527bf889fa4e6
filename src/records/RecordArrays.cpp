#include "records/RecordArrays.h"

#include "Memory/CustomAlloc.h"

namespace Structs {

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
