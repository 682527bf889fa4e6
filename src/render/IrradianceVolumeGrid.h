#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"

class IrradianceVolume;

// A 64 x 64 grid over the XZ extent of a set of irradiance volumes: per cell,
// the volumes whose XZ box overlaps it (list A) and those whose XZ box grown by
// the margin overlaps it (list B).
class IrradianceVolumeGrid {
public:
    static constexpr std::int32_t kCells = 64;
    // The most references both lists may hold together (32 MiB of them).
    static constexpr std::size_t kMaxEntries = std::size_t(1) << 22;

    struct Cell {
        std::uint32_t startA = 0;
        std::uint32_t startB = 0;
        std::uint16_t countA = 0;
        std::uint16_t countB = 0;
    };

    // A slice of one of the lists.
    struct Range {
        IrradianceVolume* const* begin = nullptr;
        IrradianceVolume* const* end = nullptr;
    };

    // Over volumes in the given order; false from IsValid when a cell would
    // hold more volumes than its 16-bit counts can, or the lists more than
    // kMaxEntries.
    IrradianceVolumeGrid(const std::vector<IrradianceVolume*>& volumes, const zanith::core::aabbox3df& box,
                         float margin);

    bool IsValid() const { return m_valid; }
    // Inside the grid's XZ extent (y is not tested).
    bool Contains(const zanith::core::vector3df& p) const;
    // The overlap (list A) and margin (list B) volumes for a point: its cell's
    // slices inside the grid, every volume outside it.
    Range GetOverlapList(const zanith::core::vector3df& p) const;
    Range GetMarginList(const zanith::core::vector3df& p) const;
    const Cell& GetCell(std::int32_t x, std::int32_t z) const { return m_cells[std::size_t(x + kCells * z)]; }
    std::int32_t CellX(float x) const;
    std::int32_t CellZ(float z) const;

private:
    std::vector<IrradianceVolume*> m_listA;
    std::vector<IrradianceVolume*> m_listB;
    std::vector<IrradianceVolume*> m_volumes;
    std::vector<Cell> m_cells;
    zanith::core::aabbox3df m_box;
    float m_cellWidth;
    float m_cellDepth;
    bool m_valid = true;
};
