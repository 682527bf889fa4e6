/*
 * Keeps a symmetric 32 by 32 bit table of which layers collide and answers, for two packed filter
 * infos, whether the bodies may touch. The edit methods write a pair into both rows, so the
 * queries need to read just one. The system group test runs before the table and can only forbid a
 * collision, not allow one.
 */
#include "physics/CollisionFilter.h"

CollisionFilter::CollisionFilter()
{
    for (std::uint32_t& row : m_rows)
        row = 0xFFFFFFFFu;
}

void CollisionFilter::EnableCollisionsBetween(int layerA, int layerB)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
        return;
    m_rows[layerA] |= 1u << layerB;
    m_rows[layerB] |= 1u << layerA;
}

void CollisionFilter::DisableCollisionsBetween(int layerA, int layerB)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
        return;
    m_rows[layerA] &= ~(1u << layerB);
    m_rows[layerB] &= ~(1u << layerA);
}

void CollisionFilter::EnableCollisionsUsingBitfield(std::uint32_t layersA, std::uint32_t layersB)
{
    // The row takes the whole mask at once and the inner loop writes the mirror bits: with layersA
    // 0x1 and layersB 0x6, row 0 gains bits 1 and 2, and rows 1 and 2 gain bit 0.
    for (int a = 0; a < kLayerCount; ++a)
        if (layersA & (1u << a)) {
            m_rows[a] |= layersB;
            for (int b = 0; b < kLayerCount; ++b)
                if (layersB & (1u << b))
                    m_rows[b] |= 1u << a;
        }
}

void CollisionFilter::DisableCollisionsUsingBitfield(std::uint32_t layersA, std::uint32_t layersB)
{
    for (int a = 0; a < kLayerCount; ++a)
        if (layersA & (1u << a)) {
            m_rows[a] &= ~layersB;
            for (int b = 0; b < kLayerCount; ++b)
                if (layersB & (1u << b))
                    m_rows[b] &= ~(1u << a);
        }
}

bool CollisionFilter::IsLayerPairEnabled(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
        return false;
    return (m_rows[layerA] >> layerB) & 1u;
}

bool CollisionFilter::IsCollisionEnabled(std::uint32_t infoA, std::uint32_t infoB) const
{
    const std::uint32_t group = SystemGroup(infoA);
    if (group != 0 && group == SystemGroup(infoB)) {
        if (SubSystemDontCollideWith(infoA) == SubSystemId(infoB)
            || SubSystemDontCollideWith(infoB) == SubSystemId(infoA))
            return false;
    }
    // Layer() masks to five bits, so the row index cannot leave the table.
    return (m_rows[Layer(infoA)] >> Layer(infoB)) & 1u;
}
