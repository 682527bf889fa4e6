/*
 * Blends up to four clips from the tetrahedron that holds a point in controller space. The
 * constructor validates all tables and stores the result, which findTetrahedron tests before any
 * lookup. computeWeights maps the parameter to a point, lets findTetrahedron pick a cell and fill
 * the four corner values, and passes these to fillWeights. There they are remapped through weight
 * rows and equal clips are merged. A point outside every tetrahedron gives no pairs, with no
 * fallback to a nearest sample.
 */
#include "zanith/collada/animation/CParametricController3d.h"

#include "zanith/os/Printer.h"

#include <cmath>

namespace zanith {
namespace collada {

namespace {

// The negative test must come first, because the cast would turn a negative count into a large
// unsigned one.
bool fullTable3d(const res::SRecord& owner, std::uint32_t offset, std::uint32_t recordSize)
{
    const std::int32_t count = owner.i32(offset);
    return count >= 0 && owner.table(offset, recordSize).size() == static_cast<std::uint32_t>(count);
}

// Zero, negative, NaN and infinite values all fail, which is needed because the values tested are
// used as divisors.
bool positiveFinite(float value)
{
    return value > 0 && std::isfinite(value);
}

} // namespace

CParametricController3d::CParametricController3d(const CColladaDatabase& database, const res::SRecord& description,
                                                 const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    : CParametricControllerBase(database, description, dictionary), m_kindData(description.relative(8, 112))
{
    m_valid = validate();
    if (!m_valid)
        os::Printer::logf(3, "Parametric controller %s refused: its data breaks the limits", getId().c_str());
}

bool CParametricController3d::validate() const
{
    if (!m_kindData || !fullTable3d(m_kindData, 4, 16) || !fullTable3d(m_kindData, 12, 16) ||
        !fullTable3d(m_kindData, 20, 16) || !fullTable3d(m_kindData, 88, 72) || !fullTable3d(m_kindData, 96, 8) ||
        !fullTable3d(m_kindData, 104, 2))
        return false;
    const std::int32_t nx = m_kindData.i32(28), ny = m_kindData.i32(32), nz = m_kindData.i32(36);
    // The three values from 64 scale the point for the corner equations, and the three from 76 are
    // the cell sizes.
    for (std::uint32_t k = 0; k < 3; ++k)
        if (!positiveFinite(m_kindData.f32(64 + 4 * k)) || !positiveFinite(m_kindData.f32(76 + 4 * k)))
            return false;
    const res::SRecordTable quads = m_kindData.table(4, 16), rows = m_kindData.table(12, 16);
    const res::SRecordTable rowQuads = m_kindData.table(20, 16), tetrahedra = m_kindData.table(88, 72);
    const res::SRecordTable cells = m_kindData.table(96, 8), indices = m_kindData.table(104, 2);
    if (nx < 0 || ny < 0 || nz < 0 ||
        static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(ny) * static_cast<std::uint64_t>(nz) > cells.size())
        return false;
    const IAnimationDictionary* dictionary = getDictionary().get();
    // A quad holds the four clip ids of a tetrahedron. They can be checked only when there is a
    // dictionary.
    for (std::uint32_t i = 0; i < quads.size(); ++i)
        for (std::uint32_t k = 0; k < 4; ++k)
            if (dictionary && quads[i].u32(4 * k) >= dictionary->getEntryCount())
                return false;
    // A row quad names one weight row for each corner, and fillWeights reads all four.
    for (std::uint32_t i = 0; i < rowQuads.size(); ++i)
        for (std::uint32_t k = 0; k < 4; ++k)
            if (rowQuads[i].u32(4 * k) >= rows.size())
                return false;
    for (std::uint32_t i = 0; i < tetrahedra.size(); ++i)
        if (tetrahedra[i].u32(0) >= quads.size() || tetrahedra[i].u32(4) >= rowQuads.size())
            return false;
    for (std::uint32_t i = 0; i < cells.size(); ++i) {
        const std::int64_t first = cells[i].i32(0), count = cells[i].i32(4);
        // Only cells with a positive count need a valid run, since the search loop skips the
        // others. The 64-bit sum cannot overflow.
        if (count > 0 && (first < 0 || first + count > static_cast<std::int64_t>(indices.size())))
            return false;
    }
    for (std::uint32_t i = 0; i < indices.size(); ++i)
        if (indices[i].u16(0) >= tetrahedra.size())
            return false;
    return true;
}

// Corners is also the scratch space of the search. After a miss it may hold the values of the last
// tetrahedron tested, so use it only when the returned record is not null.
res::SRecord CParametricController3d::findTetrahedron(const core::vector3d<float>& point, float corners[4]) const
{
    if (!m_valid)
        return res::SRecord();
    const float d[3] = {point.X - m_kindData.f32(40), point.Y - m_kindData.f32(44), point.Z - m_kindData.f32(48)};
    std::int64_t index[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
        if (d[k] < 0 || std::isnan(d[k]))
            return res::SRecord();
        const float q = d[k] / m_kindData.f32(76 + 4 * k);
        // The range test stands before the cast because converting a larger float to a 32-bit
        // integer is undefined. The count test then refuses points beyond the last cell of this
        // axis.
        if (!(q < 2147483648.0f) || static_cast<std::int32_t>(q) >= m_kindData.i32(28 + 4 * k))
            return res::SRecord();
        index[k] = static_cast<std::int32_t>(q);
    }
    const float u = d[0] / m_kindData.f32(64), v = d[1] / m_kindData.f32(68), w = d[2] / m_kindData.f32(72);
    const std::int64_t nx = m_kindData.i32(28), ny = m_kindData.i32(32);
    // X runs fastest, then y, then z. With nx = 4 and ny = 3, the cell (1, 2, 1) has index 1 + 4 *
    // (2 + 3 * 1) = 21.
    const res::SRecord cell = m_kindData.table(96, 8)[static_cast<std::uint32_t>(index[0] + nx * (index[1] + ny * index[2]))];
    const std::int32_t first = cell.i32(0), count = cell.i32(4);
    const res::SRecordTable tetrahedra = m_kindData.table(88, 72), indices = m_kindData.table(104, 2);
    for (std::int32_t j = 0; j < count; ++j) {
        const res::SRecord t = tetrahedra[indices[static_cast<std::uint32_t>(first + j)].u16(0)];
        bool inside = true;
        for (std::uint32_t k = 0; k < 4; ++k) {
            // Corner k has a constant at 8 and factors for u, v and w at 24, 40 and 56, each plus
            // 4 * k.
            corners[k] = t.f32(8 + 4 * k) + u * t.f32(24 + 4 * k) + v * t.f32(40 + 4 * k) + w * t.f32(56 + 4 * k);
            // Values just below zero still count as inside, so rounding does not open gaps on
            // shared faces. The first accepted tetrahedron in the cell's list wins.
            inside = inside && !(corners[k] < -EPSILON_NEAR_ZERO) && !std::isnan(corners[k]);
        }
        if (inside)
            return t;
    }
    return res::SRecord();
}

std::uint32_t CParametricController3d::fillWeights(const res::SRecord& tetrahedron, const float corners[4],
                                                   SClipWeight* out) const
{
    const res::SRecord quad = m_kindData.table(4, 16)[tetrahedron.u32(0)];
    const res::SRecord rowQuad = m_kindData.table(20, 16)[tetrahedron.u32(4)];
    const res::SRecordTable rows = m_kindData.table(12, 16);
    float weights[4] = {0, 0, 0, 0};
    for (std::uint32_t r = 0; r < 4; ++r) {
        const res::SRecord row = rows[rowQuad.u32(4 * r)];
        // Each corner value scales its whole row. Corner values 0.5, 0.5, 0, 0 with first rows 1,
        // 0, 0, 0 and 0, 1, 0, 0 give the weights 0.5, 0.5, 0, 0, so two pairs remain.
        for (std::uint32_t k = 0; k < 4; ++k)
            weights[k] = weights[k] + corners[r] * row.f32(4 * k);
    }
    std::uint32_t count = 0;
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t id = quad.u32(4 * k);
        std::uint32_t i = 0;
        while (i < count && out[i].clip != id)
            ++i;
        // A clip already listed takes even a tiny weight, while a new one needs a magnitude above
        // the threshold. The magnitude test keeps clearly negative weights, and nothing is
        // rescaled for the ones left out.
        if (i < count)
            out[i].weight = out[i].weight + weights[k];
        else if (std::fabs(weights[k]) > EPSILON_NEAR_ZERO)
            out[count++] = {id, weights[k]};
    }
    return count;
}

std::uint32_t CParametricController3d::computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                                     core::vector3d<float>* resolved) const
{
    // Resolved is the caller's parameter on every path, even when no tetrahedron is found and the
    // answer is 0.
    if (resolved)
        *resolved = parameter;
    float corners[4] = {0, 0, 0, 0};
    const res::SRecord tetrahedron = findTetrahedron(toControllerSpace(parameter), corners);
    // Refused data also yields a null record, so fillWeights runs only on a tetrahedron from
    // validated tables.
    return tetrahedron ? fillWeights(tetrahedron, corners, out) : 0;
}

} // namespace collada
} // namespace zanith
