#pragma once

#include <cstdint>

namespace zanith {
namespace collada {
namespace detail {

// Which animation kinds can drive a track of another kind: row a holds bit b
// when a track of kind a can also be driven by a record of kind b (kinds 0..114).
// The table is reflexive and symmetric; apart from each kind with itself only
// the groups 1-4, 5-9, 10-13, 25-29, 94-98, 99-103, 104-108 and 110-114 are
// compatible. A caller may install another table (the identity one is at hand).
struct ISceneNodeAnimatorChannelType
{
    static constexpr std::uint32_t KindCount = 115;
    struct SRow
    {
        std::uint32_t bits[(KindCount + 31) / 32];
    };

    static const SRow* CompatibilityTable;
    static const SRow* getIdentityTable();

    static bool isCompatible(std::uint32_t trackKind, std::uint32_t recordKind)
    {
        if (!CompatibilityTable || trackKind >= KindCount || recordKind >= KindCount)
            return false;
        return (CompatibilityTable[trackKind].bits[recordKind / 32] >> (recordKind % 32)) & 1u;
    }
};

} // namespace detail
} // namespace collada
} // namespace zanith
