/*
 * Builds, loads and samples a box-shaped lattice of irradiance samples, with one full lattice per
 * light set. Every size comes from CountPoints, which Read calls before it allocates and the
 * constructor calls again to set the counts. Read then fills each set's vector with raw file
 * bytes, so the file's point order is the order Index defines. A lookup in Sample turns a world
 * point into a lattice cell and a fraction, mixes the two light sets at each corner, and then
 * interpolates between the corners.
 */
#include "render/IrradianceVolume.h"

#include "records/RecordReader.h"
#include "tymp_fixed_point.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
using zanith::core::aabbox3df;
using zanith::core::vector3df;

// Size of one sample in the file. Read copies this many bytes per point straight into
// IrradianceSample objects, so the type's memory layout has to match it exactly.
constexpr std::int32_t kSampleBytes = 132;

bool Finite(const vector3df& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

std::int32_t IrradianceVolumeClamp(std::int32_t i, std::int32_t count)
{
    return std::clamp(i, 0, count - 1);
}

// The lattice coordinate of p on one axis: below 0 (or NaN) gives 0, at or
// beyond the last point gives the last point.
float LatticeCoordinate(float p, float min, float inverseSpacing, std::int32_t count)
{
    float g = (p - min) * inverseSpacing;
    if (!(g >= 0.0f))
        g = 0.0f;
    // The test is against count, not count - 1: with 4 points a coordinate of 3.6 passes
    // unchanged. Sample then asks for points 3 and 4, and GetSample clamps 4 back to 3, so both
    // neighbours are the last point.
    if (!(g < float(count)))
        g = float(count - 1);
    return g;
}
}

// Rounds each extent to the nearest number of steps and adds one point. An extent of 10 with
// spacing 4 gives 0.5 + 2.5 = 3 steps, so 4 points, the last of them 2 units past the box. On
// failure counts may be partly filled, so callers must test the result first.
std::int64_t IrradianceVolume::CountPoints(const aabbox3df& box, float spacing, std::int32_t counts[3])
{
    counts[0] = counts[1] = counts[2] = 1;
    if (!Finite(box.MinEdge) || !Finite(box.MaxEdge) || !std::isfinite(spacing) || spacing < 0.0f ||
        box.MinEdge.X > box.MaxEdge.X || box.MinEdge.Y > box.MaxEdge.Y || box.MinEdge.Z > box.MaxEdge.Z)
        return -1;
    if (spacing == 0.0f)
        return 1;
    const float inverse = 1.0f / spacing;
    const float extents[3] = {box.MaxEdge.X - box.MinEdge.X, box.MaxEdge.Y - box.MinEdge.Y,
                              box.MaxEdge.Z - box.MinEdge.Z};
    std::int64_t total = 1;
    for (int axis = 0; axis < 3; ++axis) {
        // A spacing far below the box's size gives counts beyond any lattice
        // a file or a level could hold; the product is formed in 64 bits.
        const std::int64_t n = std::int64_t(tymp::fixed::ToInt(0.5f + extents[axis] * inverse)) + 1;
        if (n > kMaxPoints)
            return -1;
        counts[axis] = std::int32_t(n);
        total *= n;
        // Checking after each axis keeps total within kMaxPoints before the next multiplication,
        // so the 64-bit product cannot overflow.
        if (total > kMaxPoints)
            return -1;
    }
    return total;
}

IrradianceVolume::IrradianceVolume(std::int32_t id, const aabbox3df& box, float spacing)
    : m_box(box), m_spacing(spacing), m_id(id)
{
    // A box or spacing that gives no lattice keeps one point and takes no
    // light set.
    m_total = CountPoints(box, spacing, m_counts);
    if (m_total < 0) {
        // CountPoints may have stored some axes before it failed. Counts of 1 keep the clamps
        // valid, and a total of 0 makes AddLightSet refuse.
        m_counts[0] = m_counts[1] = m_counts[2] = 1;
        m_total = 0;
    }
}

// The tag is accepted but not stored; a set is known only by its position in m_lightSets.
bool IrradianceVolume::AddLightSet(std::int32_t)
{
    if (m_total <= 0)
        return false;
    std::vector<IrradianceSample> samples;
    try {
        samples.resize(std::size_t(m_total));
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_lightSets.push_back(std::move(samples));
    return true;
}

IrradianceVolume* IrradianceVolume::Read(RecordReader& in, std::int32_t version)
{
    // Older versions lack some fields: the id starts at version 3, the tag of each set at 4 and
    // the set count at 5. The defaults give an older record id 0 and a single set.
    const std::int32_t id = version >= 3 ? in.ReadInt() : 0;
    float values[7];
    for (float& v : values)
        v = in.ReadFloat();
    const aabbox3df box(values[0], values[1], values[2], values[3], values[4], values[5]);
    const float spacing = values[6];
    const std::int32_t sets = version >= 5 ? in.ReadInt() : 1;
    if (in.IsBad())
        return nullptr;
    std::int32_t counts[3];
    const std::int64_t total = CountPoints(box, spacing, counts);
    if (total < 0) {
        in.MarkBad("a volume box or spacing that gives no lattice");
        return nullptr;
    }
    // Every light set's tag and samples must be there before anything is
    // allocated for them.
    const std::int64_t setBytes = (version >= 4 ? 4 : 0) + total * kSampleBytes;
    // Each set needs at least 132 bytes, so a damaged count fails here instead of causing a huge
    // allocation. A count of 0 passes and gives a volume whose lookups return the empty sample.
    if (sets < 0 || std::int64_t(sets) * setBytes > in.Remaining()) {
        in.MarkBad("a volume larger than the bytes left");
        return nullptr;
    }
    IrradianceVolume* volume = new IrradianceVolume(id, box, spacing);
    for (std::int32_t set = 0; set < sets; ++set) {
        const std::int32_t tag = version >= 4 ? in.ReadInt() : 0;
        if (!volume->AddLightSet(tag)) {
            in.MarkBad("a light set that cannot be held");
            // Leaves the loop instead of returning, so that the IsBad check below frees the volume
            // for this failure and for a short read alike.
            break;
        }
        // The cast is lossless: kMaxPoints * 132 is 2147483580, just below the 32-bit limit.
        in.Read(volume->m_lightSets.back().data(), std::int32_t(total * kSampleBytes));
    }
    if (in.IsBad()) {
        delete volume;
        return nullptr;
    }
    for (std::vector<IrradianceSample>& samples : volume->m_lightSets)
        for (IrradianceSample& sample : samples)
            sample.Sanitise();
    // The volume comes from new and nothing here keeps the pointer, so the caller has to take
    // ownership.
    return volume;
}

// x runs fastest, then y, then z. With counts 4, 3, 2 the point (1, 2, 1) is 1 + 4 * (2 + 3 * 1) =
// 21. There is no range check, so callers clamp or reject first.
std::int32_t IrradianceVolume::Index(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return x + m_counts[0] * (y + m_counts[1] * z);
}

const IrradianceSample& IrradianceVolume::GetSample(std::int32_t x, std::int32_t y, std::int32_t z,
                                                    std::int32_t set) const
{
    static const IrradianceSample kNone;
    if (m_lightSets.empty())
        return kNone;
    if (set < 0 || set >= GetLightSetCount())
        set = 0;
    return m_lightSets[std::size_t(set)]
                      [std::size_t(Index(IrradianceVolumeClamp(x, m_counts[0]), IrradianceVolumeClamp(y, m_counts[1]),
                                         IrradianceVolumeClamp(z, m_counts[2])))];
}

void IrradianceVolume::SetSample(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t set,
                                 const IrradianceSample& sample)
{
    // Clamping here, as GetSample does, would overwrite a border point with a sample meant for
    // somewhere else.
    if (set < 0 || set >= GetLightSetCount() || x < 0 || y < 0 || z < 0 || x >= m_counts[0] || y >= m_counts[1] ||
        z >= m_counts[2])
        return;
    m_lightSets[std::size_t(set)][std::size_t(Index(x, y, z))] = sample;
}

vector3df IrradianceVolume::GetPointPosition(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    if (m_spacing == 0.0f)
        return m_box.getCenter();
    return m_box.MinEdge + vector3df(float(x), float(y), float(z)) * m_spacing;
}

IrradianceSample IrradianceVolume::GetBlendedSample(std::int32_t x, std::int32_t y, std::int32_t z,
                                                    std::int32_t setA, std::int32_t setB, float t) const
{
    // Both sets are brought into range before they are compared. In a volume with one set, a
    // request for sets 0 and 1 becomes 0 and 0 and returns the stored sample without a blend.
    if (setA < 0 || setA >= GetLightSetCount())
        setA = 0;
    if (setB < 0 || setB >= GetLightSetCount())
        setB = 0;
    const IrradianceSample& a = GetSample(x, y, z, setA);
    if (setA == setB)
        return a;
    IrradianceSample out;
    IrradianceSample::Blend(out, a, GetSample(x, y, z, setB), t);
    return out;
}

IrradianceSample IrradianceVolume::Sample(const vector3df& p, std::int32_t setA, std::int32_t setB, float t) const
{
    // A spacing of 0 means a single point, and the division below must not see it.
    if (m_spacing == 0.0f)
        return GetBlendedSample(0, 0, 0, setA, setB, t);
    const float inverse = 1.0f / m_spacing;
    const float g[3] = {LatticeCoordinate(p.X, m_box.MinEdge.X, inverse, m_counts[0]),
                        LatticeCoordinate(p.Y, m_box.MinEdge.Y, inverse, m_counts[1]),
                        LatticeCoordinate(p.Z, m_box.MinEdge.Z, inverse, m_counts[2])};
    std::int32_t i[3];
    float f[3];
    for (int axis = 0; axis < 3; ++axis) {
        // With the minimum at 0 and spacing 2, p = 5 gives g = 2.5, which splits into index 2 and
        // fraction 0.5.
        i[axis] = tymp::fixed::ToInt(g[axis]);
        f[axis] = g[axis] - float(i[axis]);
    }
    // Along z first for the four (x, y) corners, then y, then x: with the copy
    // rule of Blend the order decides which directions stay unnormalised.
    IrradianceSample alongZ[2][2];
    // The + 1 neighbours may lie one past the lattice; this relies on GetSample clamping them.
    for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy)
            IrradianceSample::Blend(alongZ[dx][dy], GetBlendedSample(i[0] + dx, i[1] + dy, i[2], setA, setB, t),
                                    GetBlendedSample(i[0] + dx, i[1] + dy, i[2] + 1, setA, setB, t), f[2]);
    IrradianceSample alongY[2];
    for (int dx = 0; dx < 2; ++dx)
        IrradianceSample::Blend(alongY[dx], alongZ[dx][0], alongZ[dx][1], f[1]);
    IrradianceSample out;
    IrradianceSample::Blend(out, alongY[0], alongY[1], f[0]);
    return out;
}
