/*
 * Loads a trigger zone's record and gives out its name prefixes under a cap. Read and the
 * destructor work with the full stored counts, while the getters go through UsedPrefixes.
 */
#include "records/TriggerZone.h"

#include <algorithm>

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

namespace {

// A stored count of 8 gives 5, a negative one gives 0, and a null array gives 0 whatever the
// count.
std::int32_t UsedPrefixes(char** prefixes, std::int32_t count)
{
    return prefixes ? std::clamp(count, 0, TriggerZone::kMaxPrefixes) : 0;
}

} // namespace

TriggerZone::~TriggerZone()
{
    CustomFree(list1.data);
    CustomFree(hudItems.data);
    DeleteArray(firstPrefixes, firstPrefixCount);
    DeleteArray(secondPrefixes, secondPrefixCount);
}

bool TriggerZone::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    in.ReadWordArray(list1.data, list1.count);
    in.ReadWordArray(hudItems.data, hudItems.count);
    in.ReadStringArray(firstPrefixes, firstPrefixCount);
    // Fills values[4] to values[11]; entries 0 to 3 keep their zeros.
    in.ReadWords(&values[4], 8);
    in.ReadStringArray(secondPrefixes, secondPrefixCount);
    return !in.IsBad();
}

std::int32_t TriggerZone::GetFirstPrefixCount() const { return UsedPrefixes(firstPrefixes, firstPrefixCount); }

const char* TriggerZone::GetFirstPrefix(std::int32_t index) const
{
    return index >= 0 && index < GetFirstPrefixCount() ? firstPrefixes[index] : nullptr;
}

std::int32_t TriggerZone::GetSecondPrefixCount() const { return UsedPrefixes(secondPrefixes, secondPrefixCount); }

const char* TriggerZone::GetSecondPrefix(std::int32_t index) const
{
    return index >= 0 && index < GetSecondPrefixCount() ? secondPrefixes[index] : nullptr;
}

} // namespace Structs
