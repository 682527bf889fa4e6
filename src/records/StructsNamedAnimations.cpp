/*
 * Fills and empties arrays of owned strings held by state records.
 */
#include "records/StructsNamedAnimations.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

void ReadAnimationNames(RecordReader& in, char** names, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        names[i] = in.ReadString();
}

void FreeAnimationNames(char** names, std::int32_t count)
{
    for (std::int32_t i = count - 1; i >= 0; --i) {
        CustomFree(names[i]);
        // Leaves no dangling pointer if the array outlives this call.
        names[i] = nullptr;
    }
}

} // namespace Structs
