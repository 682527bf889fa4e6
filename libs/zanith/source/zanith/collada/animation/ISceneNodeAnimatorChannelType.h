#pragma once

#include <cstdint>

namespace zanith {
namespace collada {
namespace detail {

// Which animation kinds can drive a track of another kind: row a holds bit b
// when a track of kind a can also be driven by a record of kind b (kinds 0..114).
// Until the animators bring their own table, every kind is compatible with
// itself only; a caller may install another table.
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
