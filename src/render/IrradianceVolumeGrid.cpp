/*
 * Divides the x and z extent of a box into a square grid of cells, so that a point lookup tests a
 * few volumes instead of all of them. The constructor appends each cell's volumes to two shared
 * lists, one for plain overlap and one for overlap within a margin, and the cell records its start
 * and count in both. A lookup finds the cell and returns that slice. Height is ignored throughout,
 * so callers still have to test y themselves.
 */
#include "render/IrradianceVolumeGrid.h"

#include "render/IrradianceVolume.h"
#include "tymp_fixed_point.h"

#include <algorithm>
#include <limits>

using zanith::core::aabbox3df;
using zanith::core::vector3df;

namespace {
// Edges that only touch count as overlap, so a volume starting exactly on a cell border is listed
// on both sides and a point on the border finds it from either cell.
bool IrradianceVolumeGridOverlaps(float minX, float maxX, float minZ, float maxZ, const aabbox3df& box, float grow)
{
    return minX <= box.MaxEdge.X + grow && maxX >= box.MinEdge.X - grow && minZ <= box.MaxEdge.Z + grow &&
           maxZ >= box.MinEdge.Z - grow;
}

// A cell coordinate: a width of 0 (every volume at one x or z) gives cell 0.
std::int32_t CellOf(float p, float min, float width)
{
    if (!(width > 0.0f))
        return 0;
    // A point on the box's maximum edge divides to one past the last cell; the clamp puts it back
    // in the last one.
    return std::clamp(tymp::fixed::ToInt((p - min) / width), 0, IrradianceVolumeGrid::kCells - 1);
}
}

IrradianceVolumeGrid::IrradianceVolumeGrid(const std::vector<IrradianceVolume*>& volumes, const aabbox3df& box,
                                           float margin)
    : m_volumes(volumes), m_cells(std::size_t(kCells * kCells)), m_box(box),
      m_cellWidth((box.MaxEdge.X - box.MinEdge.X) * 0.015625f),
      m_cellDepth((box.MaxEdge.Z - box.MinEdge.Z) * 0.015625f)
{
    for (std::int32_t z = 0; z < kCells && m_valid; ++z) {
        for (std::int32_t x = 0; x < kCells && m_valid; ++x) {
            Cell& cell = m_cells[std::size_t(x + kCells * z)];
            // Starts are stored as indices, not pointers, because the lists may reallocate while
            // later cells are added.
            cell.startA = std::uint32_t(m_listA.size());
            cell.startB = std::uint32_t(m_listB.size());
            const float minX = box.MinEdge.X + float(x) * m_cellWidth, maxX = box.MinEdge.X + float(x + 1) * m_cellWidth;
            const float minZ = box.MinEdge.Z + float(z) * m_cellDepth, maxZ = box.MinEdge.Z + float(z + 1) * m_cellDepth;
            for (IrradianceVolume* volume : volumes) {
                if (IrradianceVolumeGridOverlaps(minX, maxX, minZ, maxZ, volume->GetBox(), 0.0f))
                    m_listA.push_back(volume);
                // With cells 1 wide and a margin of 1, a volume starting at x = 11.5 enters this
                // list for cell 10 (10 to 11) but not the overlap list.
                if (IrradianceVolumeGridOverlaps(minX, maxX, minZ, maxZ, volume->GetBox(), margin))
                    m_listB.push_back(volume);
            }
            // The counts are 16-bit: a cell that would need more cannot be
            // indexed, and the field searches linearly instead.
            const std::size_t countA = m_listA.size() - cell.startA, countB = m_listB.size() - cell.startB;
            // Once m_valid is false both loops stop and the later cells are never filled, so the
            // cell lists may be used only while it is true.
            if (countA > std::numeric_limits<std::uint16_t>::max() || countB > std::numeric_limits<std::uint16_t>::max())
                m_valid = false;
            // Many small volumes close together would list each of them in
            // every cell: the lists are bounded so that their memory follows
            // what a level can use, and beyond it the search is linear.
            if (m_listA.size() + m_listB.size() > kMaxEntries)
                m_valid = false;
            cell.countA = std::uint16_t(countA);
            cell.countB = std::uint16_t(countB);
        }
    }
}

// A NaN in x or z fails the comparisons, so such a point counts as outside.
bool IrradianceVolumeGrid::Contains(const vector3df& p) const
{
    return m_box.MinEdge.X <= p.X && p.X <= m_box.MaxEdge.X && m_box.MinEdge.Z <= p.Z && p.Z <= m_box.MaxEdge.Z;
}

std::int32_t IrradianceVolumeGrid::CellX(float x) const
{
    return CellOf(x, m_box.MinEdge.X, m_cellWidth);
}

std::int32_t IrradianceVolumeGrid::CellZ(float z) const
{
    return CellOf(z, m_box.MinEdge.Z, m_cellDepth);
}

IrradianceVolumeGrid::Range IrradianceVolumeGrid::GetOverlapList(const vector3df& p) const
{
    // This check must come before the cell lookup, since CellX and CellZ clamp and would give a
    // distant point the border cell's list. Outside the box the whole volume list is returned:
    // slower, but nothing is missed.
    if (!Contains(p))
        return {m_volumes.data(), m_volumes.data() + m_volumes.size()};
    const Cell& cell = GetCell(CellX(p.X), CellZ(p.Z));
    return {m_listA.data() + cell.startA, m_listA.data() + cell.startA + cell.countA};
}

IrradianceVolumeGrid::Range IrradianceVolumeGrid::GetMarginList(const vector3df& p) const
{
    if (!Contains(p))
        return {m_volumes.data(), m_volumes.data() + m_volumes.size()};
    const Cell& cell = GetCell(CellX(p.X), CellZ(p.Z));
    return {m_listB.data() + cell.startB, m_listB.data() + cell.startB + cell.countB};
}
