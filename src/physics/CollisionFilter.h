#pragma once

#include <cstdint>

// The group filter of the physics world: 32 collision layers, each pair of
// which collides or not, and system groups whose members do not collide with
// the sub-systems they name.
//
// Filter info (32 bits): bits 0-4 layer, bits 5-9 sub-system id, bits 10-14
// the sub-system id not to collide with, bits 16-31 system group. Two bodies
// of the same non-zero system group collide only when neither one's
// "don't collide with" id is the other's sub-system id (and then only when
// their layers do); bodies of different groups (or of group 0) follow the
// layer table alone.
//
// Every pair begins enabled. Main thread.
class CollisionFilter
{
public:
    static constexpr int kLayerCount = 32;

    static constexpr std::uint32_t Layer(std::uint32_t info) { return info & 31u; }
    static constexpr std::uint32_t SubSystemId(std::uint32_t info) { return (info >> 5) & 31u; }
    static constexpr std::uint32_t SubSystemDontCollideWith(std::uint32_t info) { return (info >> 10) & 31u; }
    static constexpr std::uint32_t SystemGroup(std::uint32_t info) { return info >> 16; }
    static constexpr std::uint32_t CalcFilterInfo(std::uint32_t layer, std::uint32_t systemGroup = 0,
                                                  std::uint32_t subSystemId = 0,
                                                  std::uint32_t subSystemDontCollideWith = 0)
    {
        return (layer & 31u) | (subSystemId & 31u) << 5 | (subSystemDontCollideWith & 31u) << 10
            | systemGroup << 16;
    }

    CollisionFilter();

    // Both directions of one pair (layers outside 0 to 31 change nothing).
    void EnableCollisionsBetween(int layerA, int layerB);
    void DisableCollisionsBetween(int layerA, int layerB);
    // Every layer of the first bit set with every layer of the second, the
    // given direction and its mirror.
    void EnableCollisionsUsingBitfield(std::uint32_t layersA, std::uint32_t layersB);
    void DisableCollisionsUsingBitfield(std::uint32_t layersA, std::uint32_t layersB);

    bool IsLayerPairEnabled(int layerA, int layerB) const;
    bool IsCollisionEnabled(std::uint32_t infoA, std::uint32_t infoB) const;

    // A system group that no body has been given yet (1 the first time).
    std::uint32_t GetNewSystemGroup() { return ++m_nextSystemGroup; }

private:
    // Bit b of row a: layers a and b collide.
    std::uint32_t m_rows[kLayerCount];
    std::uint32_t m_nextSystemGroup = 0;
};
