/*
 * Finds the triangle that holds a point in controller space and turns its barycentric values into
 * clip weights. The constructor validates every table once, and the lookups then follow stored
 * indices without checking them again. findTriangle takes the point from the derived class, picks
 * a grid cell and tests the triangles listed there. The index it answers goes through getTriangle
 * to evaluateTriangle, which mixes the corner weight rows and merges equal clips.
 */
#include "zanith/collada/animation/CParametricController2DBase.h"

#include "zanith/os/Printer.h"

#include <cmath>

namespace zanith {
namespace collada {

namespace {

// A table of a record whose stored count must be wholly readable.
bool fullTable2d(const res::SRecord& owner, std::uint32_t offset, std::uint32_t recordSize, res::SRecordTable& table)
{
    // The table is handed back even when the check fails, so callers must use it only after a true
    // answer.
    table = owner.table(offset, recordSize);
    const std::int32_t count = owner.i32(offset);
    return count >= 0 && table.size() == static_cast<std::uint32_t>(count);
}

} // namespace

CParametricController2DBase::CParametricController2DBase(const CColladaDatabase& database,
                                                         const res::SRecord& description,
                                                         const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    : CParametricControllerBase(database, description, dictionary), m_kindData(description.relative(8, 44))
{
    m_valid = validate();
    if (!m_valid)
        os::Printer::logf(3, "Parametric controller %s refused: its data breaks the limits", getId().c_str());
}

// The limits the lookup relies on: every table inside the data, positive sizes,
// a cell for every column and row, and every index below the count it indexes.
bool CParametricController2DBase::validate() const
{
    if (!m_kindData)
        return false;
    res::SRecordTable clipSets, weights, cornerSets, triangles, grids;
    if (!fullTable2d(m_kindData, 4, 12, clipSets) || !fullTable2d(m_kindData, 12, 12, weights) ||
        !fullTable2d(m_kindData, 20, 12, cornerSets) || !fullTable2d(m_kindData, 28, 44, triangles) ||
        !fullTable2d(m_kindData, 36, 64, grids))
        return false;
    const IAnimationDictionary* dictionary = getDictionary().get();
    for (std::uint32_t i = 0; i < clipSets.size(); ++i)
        for (std::uint32_t k = 0; k < 3; ++k)
            if (dictionary && clipSets[i].u32(4 * k) >= dictionary->getEntryCount())
                return false;
    // Each of a corner set's three entries names a weight row, which evaluateTriangle reads
    // without a further check.
    for (std::uint32_t i = 0; i < cornerSets.size(); ++i)
        for (std::uint32_t k = 0; k < 3; ++k)
            if (cornerSets[i].u32(4 * k) >= weights.size())
                return false;
    for (std::uint32_t i = 0; i < triangles.size(); ++i)
        if (triangles[i].u32(0) >= clipSets.size() || triangles[i].u32(4) >= cornerSets.size())
            return false;
    for (std::uint32_t g = 0; g < grids.size(); ++g) {
        const res::SRecord grid = grids[g];
        const std::int32_t columns = grid.i32(0), rows = grid.i32(4);
        // These four sizes are divisors in findTriangle. Writing the tests as negated comparisons
        // refuses NaN as well as zero and negative values.
        if (!(grid.f32(24) > 0) || !(grid.f32(28) > 0) || !(grid.f32(32) > 0) || !(grid.f32(36) > 0) || columns < 0 ||
            rows < 0)
            return false;
        res::SRecordTable gridTriangles, cells, list;
        if (!fullTable2d(grid, 40, 40, gridTriangles) || !fullTable2d(grid, 48, 8, cells) || !fullTable2d(grid, 56, 2, list))
            return false;
        // findTriangle makes the same test before it touches a cell, so the remaining checks can
        // be skipped for such a grid.
        if (gridTriangles.empty() || cells.empty())
            continue;  // an empty grid finds nothing
        // The product is taken in 64 bits because two 32-bit counts can exceed 32 bits. Extra
        // cells beyond columns times rows are allowed.
        if (static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows) > cells.size())
            return false;
        for (std::uint32_t c = 0; c < cells.size(); ++c) {
            // In 64 bits the sum of first and count cannot overflow. A cell with a count of zero
            // or less may hold any first value, since the lookup loop does not run for it.
            const std::int64_t first = cells[c].i32(0), count = cells[c].i32(4);
            if (count > 0 && (first < 0 || first + count > static_cast<std::int64_t>(list.size())))
                return false;
        }
        for (std::uint32_t e = 0; e < list.size(); ++e)
            if (list[e].u16(0) >= gridTriangles.size())
                return false;
        // A grid triangle starts with an index into the controller's shared triangle table, and
        // findTriangle returns that index.
        for (std::uint32_t t = 0; t < gridTriangles.size(); ++t)
            if (gridTriangles[t].u32(0) >= triangles.size())
                return false;
    }
    return true;
}

// Barycentric is written only on a hit; every NoTriangle return leaves it untouched.
std::uint32_t CParametricController2DBase::findTriangle(std::uint32_t gridIndex, const core::vector3d<float>& parameter,
                                                       float* barycentric) const
{
    if (!m_valid)
        return NoTriangle;
    const res::SRecord grid = m_kindData.table(36, 64)[gridIndex];
    const res::SRecordTable gridTriangles = grid.table(40, 40);
    const res::SRecordTable cells = grid.table(48, 8);
    if (gridTriangles.empty() || cells.empty())
        return NoTriangle;
    const core::vector2d<float> point = toControllerSpace(gridIndex, parameter);
    const float x = point.X - grid.f32(8);
    const float y = point.Y - grid.f32(12);
    if (x < 0 || y < 0 || std::isnan(x) || std::isnan(y))
        return NoTriangle;
    // Quotients beyond the signed 32-bit range lie beyond the last column or row.
    const float qx = x / grid.f32(32);
    const float qy = y / grid.f32(36);
    // This must come before the casts, since converting a float outside the integer's range is
    // undefined. The negated form also catches a NaN quotient.
    if (!(qx < 2147483648.0f) || !(qy < 2147483648.0f))
        return NoTriangle;
    // The quotients are not negative here, so truncation equals rounding down.
    const std::int32_t cx = static_cast<std::int32_t>(qx);
    const std::int32_t cy = static_cast<std::int32_t>(qy);
    if (cx >= grid.i32(0) || cy >= grid.i32(4))
        return NoTriangle;
    // Cells lie row by row: with 4 columns, column 1 of row 2 is cell 4 * 2 + 1 = 9.
    const std::int64_t cell = static_cast<std::int64_t>(grid.i32(0)) * cy + cx;
    // The triangle equations use their own scale, separate from the cell size. With x = 3, a scale
    // of 12 and a cell width of 2, the column is 1 but xn is 0.25.
    const float xn = x / grid.f32(24);
    const float yn = y / grid.f32(28);
    const res::SRecord c = cells[static_cast<std::uint32_t>(cell)];
    const std::int32_t first = c.i32(0), count = c.i32(4);
    const res::SRecordTable list = grid.table(56, 2);
    // The first listed triangle that accepts the point wins, so the list order decides on shared
    // edges.
    for (std::int32_t j = 0; j < count; ++j) {
        const res::SRecord t = gridTriangles[list[static_cast<std::uint32_t>(first + j)].u16(0)];
        float b[3];
        bool inside = true;
        for (std::uint32_t k = 0; k < 3 && inside; ++k) {
            // Each barycentric value is a linear function of the point, with its constant at 4, x
            // factor at 16 and y factor at 28, each plus 4 * k.
            b[k] = (yn * t.f32(28 + 4 * k) + xn * t.f32(16 + 4 * k)) + t.f32(4 + 4 * k);
            // The small negative tolerance keeps points on an edge from slipping between
            // neighbours through rounding. An accepted value can therefore be slightly below zero.
            inside = !(b[k] < -EPSILON_NEAR_ZERO) && !std::isnan(b[k]);
        }
        if (!inside)
            continue;
        if (barycentric)
            for (std::uint32_t k = 0; k < 3; ++k)
                barycentric[k] = b[k];
        return t.u32(0);
    }
    return NoTriangle;
}

// The validity flag is not tested here, so the triangle must come from a controller whose data
// passed validation. The caller's out needs room for three pairs.
std::uint32_t CParametricController2DBase::evaluateTriangle(const res::SRecord& triangle, float b0, float b1, float b2,
                                                           SClipWeight* out) const
{
    if (!triangle)
        return 0;
    const res::SRecord clips = m_kindData.table(4, 12)[triangle.u32(0)];
    const res::SRecord corners = m_kindData.table(20, 12)[triangle.u32(4)];
    const res::SRecordTable weights = m_kindData.table(12, 12);
    const res::SRecord w0 = weights[corners.u32(0)], w1 = weights[corners.u32(4)], w2 = weights[corners.u32(8)];
    std::uint32_t count = 0;
    for (std::uint32_t k = 0; k < 3; ++k) {
        // Column k of the three corner rows belongs to clip k of the set. With barycentric values
        // 0.5, 0.25, 0.25 and column values 1, 0, 1, the weight is 0.75.
        const float w = b0 * w0.f32(4 * k) + b1 * w1.f32(4 * k) + b2 * w2.f32(4 * k);
        const std::uint32_t clip = clips.u32(4 * k);
        std::uint32_t i = 0;
        // Clips 7, 7, 9 with weights 0.5, 0.3, 0.2 become 7 with 0.8 and 9 with 0.2, and the
        // answer is 2. Zero weights are kept as pairs.
        while (i < count && out[i].clip != clip)
            ++i;
        if (i < count) {
            out[i].weight = out[i].weight + w;
        } else {
            out[count].clip = clip;
            out[count].weight = w;
            ++count;
        }
    }
    return count;
}

} // namespace collada
} // namespace zanith
