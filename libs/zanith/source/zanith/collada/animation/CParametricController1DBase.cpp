/*
 * Turns a parameter vector into at most two weighted clips along a circular coordinate. The
 * constructor checks all the tables once, and computeWeights relies on that when it follows
 * indices from cell to segment to sample. The derived class supplies the coordinate, a cell
 * narrows the search to a few segments, and the first segment that contains the coordinate blends
 * its two samples. If none does, the sample nearest on the circle is taken alone. The kind data
 * and the validity flag are set during construction and only read afterwards.
 */
#include "zanith/collada/animation/CParametricController1DBase.h"

#include "zanith/os/Printer.h"

#include <cfloat>
#include <cmath>

namespace zanith {
namespace collada {

namespace {

// The stored count must equal the number of records the table yields. A negative count is refused
// first, because the cast would turn it into a huge unsigned value.
bool fullTable(const res::SRecord& owner, std::uint32_t offset, std::uint32_t recordSize)
{
    const std::int32_t count = owner.i32(offset);
    return count >= 0 && owner.table(offset, recordSize).size() == static_cast<std::uint32_t>(count);
}

} // namespace

CParametricController1DBase::CParametricController1DBase(const CColladaDatabase& database,
                                                         const res::SRecord& description,
                                                         const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    : CParametricControllerBase(database, description, dictionary), m_kindData(description.relative(8, 36))
{
    m_valid = validate();
    if (!m_valid)
        os::Printer::logf(3, "Parametric controller %s refused: its data breaks the limits", getId().c_str());
}

// Every table inside the data, every index below the count it indexes, every
// sample naming a clip of the dictionary.
bool CParametricController1DBase::validate() const
{
    if (!m_kindData || !m_kindData.relative(0, 24) || !fullTable(m_kindData, 4, 20) || !fullTable(m_kindData, 12, 8) ||
        !fullTable(m_kindData, 20, 4) || !fullTable(m_kindData, 28, 2))
        return false;
    const res::SRecordTable samples = m_kindData.table(4, 20), segments = m_kindData.table(12, 8);
    const res::SRecordTable cells = m_kindData.table(20, 4), indices = m_kindData.table(28, 2);
    const IAnimationDictionary* dictionary = getDictionary().get();
    // Without a dictionary the clip ids cannot be checked, so they are accepted as they are.
    for (std::uint32_t i = 0; i < samples.size(); ++i)
        if (dictionary && samples[i].u32(0) >= dictionary->getEntryCount())
            return false;
    for (std::uint32_t i = 0; i < segments.size(); ++i)
        if (segments[i].u16(0) >= samples.size() || segments[i].u16(2) >= samples.size())
            return false;
    // A cell is a first position and a count in the index table. Both are 16-bit, so the widened
    // sum cannot overflow, and a run may end exactly at the table's end.
    for (std::uint32_t i = 0; i < cells.size(); ++i)
        if (static_cast<std::uint32_t>(cells[i].u16(0)) + cells[i].u16(2) > indices.size())
            return false;
    for (std::uint32_t i = 0; i < indices.size(); ++i)
        if (indices[i].u16(0) >= segments.size())
            return false;
    return true;
}

// The caller's out must have room for two pairs. The answer is 2 for a blend, 1 for a nearest
// sample and 0 when the data was refused or holds no samples.
std::uint32_t CParametricController1DBase::computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                                         core::vector3d<float>* resolved) const
{
    const float c = toControllerSpace(parameter);
    // Set before the validity check, so the caller gets its own parameter back even when the
    // answer is 0. Only the nearest-sample path below replaces it.
    if (resolved)
        *resolved = parameter;
    if (!m_valid)
        return 0;
    const res::SRecordTable samples = m_kindData.table(4, 20), segments = m_kindData.table(12, 8);
    const res::SRecordTable cells = m_kindData.table(20, 4), indices = m_kindData.table(28, 2);
    // With 5 cells, a coordinate of 0.6 scales to 2.4 and picks cell 2, while 1.0 scales to 4 and
    // still lands in the last cell.
    if (!cells.empty()) {
        // A coordinate outside [0, 1] (or not a number) falls to the nearest sample.
        const float scaled = c * static_cast<float>(cells.size() - 1);
        const res::SRecord cell =
            scaled >= 0 && scaled < static_cast<float>(cells.size()) ? cells[static_cast<std::uint32_t>(scaled)] : res::SRecord();
        const std::uint32_t first = cell.u16(0), count = cell.u16(2);
        for (std::uint32_t j = 0; j < count; ++j) {
            const res::SRecord segment = segments[indices[first + j].u16(0)];
            const res::SRecord a = samples[segment.u16(0)], b = samples[segment.u16(2)];
            const float c0 = a.f32(16), c1 = b.f32(16), inverse = segment.f32(4);
            float t;
            // A start above the end means the segment crosses the point where 1 meets 0. From 0.9
            // to 0.1 with a stored inverse of 5, the coordinate 0.95 gives t = 0.25.
            if (c0 > c1) {
                if (c >= c0) {
                    t = (c - c0) * inverse;
                } else if (c <= c1) {
                    // Past the crossing the distance is measured back from the end, so w is the
                    // weight of the first sample. In the same segment, 0.05 gives w = 0.25 for a
                    // and 0.75 for b.
                    const float w = (c1 - c) * inverse;
                    out[0] = {a.u32(0), w};
                    out[1] = {b.u32(0), 1 - w};
                    return 2;
                } else {
                    continue;
                }
            } else if (c0 <= c && c <= c1) {
                t = (c - c0) * inverse;
            } else {
                continue;
            }
            out[0] = {a.u32(0), 1 - t};
            out[1] = {b.u32(0), t};
            return 2;
        }
    }
    if (samples.empty())
        return 0;
    float best = FLT_MAX;
    std::uint32_t nearest = 0;
    for (std::uint32_t i = 0; i < samples.size(); ++i) {
        float d = std::fabs(c - samples[i].f32(16));
        // The shorter way round the circle counts: 0.95 and 0.05 differ by 0.9, which becomes 0.1.
        if (d > 0.5f)
            d = 1 - d;
        // The strict comparison keeps the lower index on a tie. A NaN distance fails it, so a NaN
        // coordinate ends at sample 0.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // The clip plays unblended, so resolved reports the parameter stored with that sample instead
    // of the one asked for.
    out[0] = {samples[nearest].u32(0), 1.0f};
    if (resolved)
        *resolved = core::vector3d<float>(samples[nearest].f32(4), samples[nearest].f32(8), samples[nearest].f32(12));
    return 1;
}

} // namespace collada
} // namespace zanith
