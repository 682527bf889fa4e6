/*
 * Answers which light reaches a world point, from a list of irradiance volumes read from a file or
 * added one by one. Sample asks FindTwoNearestVolumes for the closest boxes, then uses one volume,
 * blends two, or fades to the default sample. The lookup goes through an optional grid when the
 * point lies inside it and through the list otherwise, and a list search moves its winner to the
 * front. The list owns the volumes; the grid and the remembered lookup hold plain pointers into
 * it, so removing a volume must drop both.
 */
#include "render/IrradianceField.h"

#include "records/RecordReader.h"
#include "render/IrradianceVolume.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using zanith::core::aabbox3df;
using zanith::core::vector3df;

namespace {
// The square of kNoDistance (100000 * 100000), so searches can compare squared distances and take
// a root only at the end.
constexpr float kNoDistanceSquared = 1e10f;
constexpr float kNoDistance = 100000.0f;

// The smallest volume record of a file version: id, box, spacing, set count.
std::int32_t MinimumRecordBytes(std::int32_t version)
{
    // Version 2 gives 28 bytes, versions 3 and 4 give 32, and 5 or later gives 36. Read uses this
    // to bound the volume count, so it must stay a lower bound: too large a value would refuse
    // good files.
    return 28 + (version >= 3 ? 4 : 0) + (version >= 5 ? 4 : 0);
}

// Keeps the two smallest squared distances as volumes are examined in order.
struct TwoNearest {
    IrradianceVolume* first = nullptr;
    float firstSquared = kNoDistanceSquared;
    IrradianceVolume* second = nullptr;
    float secondSquared = kNoDistanceSquared;

    // The first volume is taken whatever its distance, and so is the next one as second. On a tie
    // the earlier volume keeps its place. For squared distances 9, 4, 25: 9 becomes first, 4
    // pushes it down to second, and 25 is dropped.
    void Examine(IrradianceVolume* volume, float squared)
    {
        if (!first) {
            first = volume;
            firstSquared = squared;
        } else if (squared < firstSquared) {
            second = first;
            secondSquared = firstSquared;
            first = volume;
            firstSquared = squared;
        } else if (squared < secondSquared || !second) {
            second = volume;
            secondSquared = squared;
        }
    }

    // A missing volume is reported at 100000, far beyond m_range, so Sample's range tests treat it
    // as out of reach without a separate null test.
    IrradianceField::Nearest Result() const
    {
        IrradianceField::Nearest n;
        n.first = first;
        n.firstDistance = first ? std::sqrt(firstSquared) : kNoDistance;
        n.second = second;
        n.secondDistance = second ? std::sqrt(secondSquared) : kNoDistance;
        return n;
    }
};

// The unraised weight of a band at x: 1 is a sinc, 2 a Hann and 3 a Hamming window, and another
// kind leaves the band unchanged. Each is 1 at x = 0, where the sinc needs its own case because it
// would divide 0 by 0.
float Window(std::int32_t kind, float x)
{
    const float pi = 3.14159265f;
    switch (kind) {
    case 1: return x == 0.0f ? 1.0f : std::sin(pi * x) / (pi * x);
    case 2: return 0.5f + 0.5f * std::cos(pi * x);
    case 3: return 0.54f + 0.46f * std::cos(pi * x);
    default: return 1.0f;
    }
}
}

// The default sample is set at once, so Sample has an answer before anything is loaded.
IrradianceField::IrradianceField(bool buildGrid) : m_buildGrid(buildGrid)
{
    SetDefaultSample();
}

// Defined here because the header only forward-declares IrradianceVolume, and the list's
// unique_ptrs need the complete type to delete it.
IrradianceField::~IrradianceField()
{
    Clear();
}

// The factor 3.5449078 is 2 sqrt(pi), as in IrradianceSample::MakeConstant, so the uniform term
// alone evaluates to a. For red, x[0] = 0.4 * 0.834 + 0.6 * 3.545 = 2.461. Blue takes more of the
// uniform term and less of the lobe.
void IrradianceField::SetDefaultSample()
{
    // A uniform term of weight a and a fixed directional lobe of weight b.
    const float weights[3][2] = {{0.6f, 0.4f}, {0.6f, 0.4f}, {0.65f, 0.35f}};
    m_default.Clear();
    for (int channel = 0; channel < 3; ++channel) {
        const float a = weights[channel][0], b = weights[channel][1];
        float* x = m_default.values + channel * 9;
        x[0] = b * 0.83409601f + a * 3.5449078f;
        x[1] = x[3] = b * -1.4446967f;
        x[2] = b * -1.4158028f;
        x[4] = b * 3.2304401f;
        x[5] = x[7] = b * 3.1658313f;
        x[6] = b * 1.7543088f;
        x[8] = 0.0f;
    }
    m_default.SetDirection(vector3df(0.577f, 0.577f, 0.577f));
    m_default.SetColour(vector3df(0.5f, 0.5f, 0.45f));
}

// The grid goes before the volumes it points to. The light sets, blend, window and file version
// keep their values.
void IrradianceField::Clear()
{
    m_grid.reset();
    m_volumes.clear();
    SetDefaultSample();
    m_remembered.valid = false;
}

// The field is emptied before the stream is opened, so a failed load leaves no volumes and the
// built-in default sample, not the previous level's light.
bool IrradianceField::LoadFromResource(std::int32_t resourceId)
{
    Clear();
    ResStream stream(resourceId);
    const std::string what = "resource " + std::to_string(resourceId);
    if (!stream.IsOpen()) {
        AKLogger::Log(AKLP_3D, 3, "ERROR: irradiance file %s cannot be opened\n", what.c_str());
        return false;
    }
    RecordReader in(&stream);
    return Read(in, what.c_str());
}

// Everything is parsed into locals and moved into the field only once the whole file has been
// read. Called directly, it adds its volumes to those already held; LoadFromResource clears first.
bool IrradianceField::Read(RecordReader& in, const char* what)
{
    if (in.ReadInt() != kMagic || in.IsBad())
        return false;
    const std::int32_t version = in.ReadInt();
    if (in.IsBad())
        return false;
    m_fileVersion = version;
    if (version < 2)
        return false;

    // A version 2 file carries no default sample, so the current one is kept.
    IrradianceSample fileDefault = m_default;
    if (version >= 3)
        in.Read(fileDefault.values, sizeof fileDefault.values);
    const std::int32_t count = in.ReadInt();
    // The count is checked before the loop, so a damaged number cannot drive it. Ten volumes of
    // version 5, for example, need at least 10 * 36 = 360 bytes.
    if (!in.IsBad() && (count < 0 || !in.CheckCount(count, MinimumRecordBytes(version))))
        in.MarkBad("more volumes than the file can hold");
    std::list<std::unique_ptr<IrradianceVolume>> volumes;
    for (std::int32_t i = 0; i < count && !in.IsBad(); ++i) {
        std::unique_ptr<IrradianceVolume> volume(IrradianceVolume::Read(in, version));
        // A volume without a light set has nothing to sample.
        if (volume && volume->GetLightSetCount() > 0)
            volumes.push_back(std::move(volume));
    }
    // One test covers the default sample, the count and the volumes. The refusal also drops
    // volumes held before the call; those read so far die with the local list.
    if (in.IsBad()) {
        AKLogger::Log(AKLP_3D, 3, "ERROR: irradiance file %s refused: %s\n", what, in.GetError());
        Clear();
        return false;
    }

    // The default is made finite before it is stored, because Sample returns it and blends with it
    // unchecked.
    fileDefault.Sanitise();
    m_default = fileDefault;
    // Splicing relinks the list nodes, so the volumes keep their addresses.
    m_volumes.splice(m_volumes.end(), volumes);
    m_remembered.valid = false;
    SetLightSets(0, 1);
    // The grid is built from m_volumes, so this must follow the splice.
    if (m_buildGrid)
        BuildGrid();
    return true;
}

// The remembered lookup stays valid: it holds volumes and distances, not samples. The indices are
// not checked here.
void IrradianceField::SetLightSets(std::int32_t setA, std::int32_t setB)
{
    m_setA = setA;
    m_setB = setB;
}

void IrradianceField::SetLightSetBlend(float t)
{
    // A blend factor becomes a weight of every sample: NaN never reaches one.
    m_blend = std::isfinite(t) ? t : 0.0f;
}

// The faces count as inside, and inside may be null when only the distance is wanted. For a box
// with Y from 0 to 10, a point at Y 10.5 is inside, while one at Y 14 above it is 14 - 11 = 3 away
// and gives 9.
float IrradianceField::SquaredDistance(const aabbox3df& box, const vector3df& p, bool* inside)
{
    const float minY = box.MinEdge.Y - 1.0f, maxY = box.MaxEdge.Y + 1.0f;
    if (inside)
        *inside = box.MinEdge.X <= p.X && p.X <= box.MaxEdge.X && minY <= p.Y && p.Y <= maxY &&
                  box.MinEdge.Z <= p.Z && p.Z <= box.MaxEdge.Z;
    auto axis = [](float min, float max, float v) {
        // At most one of the two differences is positive, the gap on the side where v lies;
        // between the edges both are at most 0 and the axis adds nothing.
        const float d = std::max(min - v, v - max);
        return d > 0.0f ? d : 0.0f;
    };
    const float dx = axis(box.MinEdge.X, box.MaxEdge.X, p.X);
    const float dy = axis(minY, maxY, p.Y);
    const float dz = axis(box.MinEdge.Z, box.MaxEdge.Z, p.Z);
    return dx * dx + dy * dy + dz * dz;
}

// Later list searches meet this volume first and stop there if it holds their point. Where boxes
// overlap, the order also decides which volume wins. The node is relinked, so pointers to the
// volume stay valid.
void IrradianceField::MoveToFront(IrradianceVolume* volume)
{
    for (auto it = m_volumes.begin(); it != m_volumes.end(); ++it) {
        if (it->get() == volume) {
            m_volumes.splice(m_volumes.begin(), m_volumes, it);
            return;
        }
    }
}

// Looks in the remembered result, then the grid, then the list. It is not const because a list
// search reorders m_volumes.
IrradianceField::Nearest IrradianceField::FindTwoNearestVolumes(const vector3df& p)
{
    // Only an exactly equal point reuses the result. Whatever changes the set of volumes must
    // clear the valid flag, or this could return a deleted volume.
    if (m_remembered.valid && m_remembered.point.X == p.X && m_remembered.point.Y == p.Y &&
        m_remembered.point.Z == p.Z)
        return m_remembered.result;

    TwoNearest two;
    if (m_grid && m_grid->Contains(p)) {
        const IrradianceVolumeGrid::Range overlap = m_grid->GetOverlapList(p);
        for (IrradianceVolume* const* v = overlap.begin; v != overlap.end; ++v) {
            bool inside = false;
            SquaredDistance((*v)->GetBox(), p, &inside);
            // A volume holding the point needs no second one, since Sample uses it alone at
            // distance 0. The remembered entry is left as it was and still matches its own point.
            if (inside) {
                Nearest n;
                n.first = *v;
                n.firstDistance = 0.0f;
                return n;
            }
        }
        // Reached when no volume in the overlap list holds the point. An empty margin list gives a
        // null first, which Sample answers with the default.
        const IrradianceVolumeGrid::Range margin = m_grid->GetMarginList(p);
        for (IrradianceVolume* const* v = margin.begin; v != margin.end; ++v)
            two.Examine(*v, SquaredDistance((*v)->GetBox(), p, nullptr));
        m_remembered = {true, p, two.Result()};
        return m_remembered.result;
    }

    for (const std::unique_ptr<IrradianceVolume>& volume : m_volumes) {
        bool inside = false;
        const float squared = SquaredDistance(volume->GetBox(), p, &inside);
        if (inside) {
            // The volume holding the point is the nearest; the nearest found
            // before it is the second.
            two.second = two.first;
            two.secondSquared = two.firstSquared;
            two.first = volume.get();
            two.firstSquared = 0.0f;
            break;
        }
        two.Examine(volume.get(), squared);
    }
    // Done after the loop, as it changes the order being walked.
    if (two.first)
        MoveToFront(two.first);
    m_remembered = {true, p, two.Result()};
    return m_remembered.result;
}

// Unlike FindTwoNearestVolumes, it neither reads nor stores the remembered lookup, and a volume
// 100000 units away or more is not found, because the comparison with the starting value is
// strict.
IrradianceVolume* IrradianceField::FindNearestVolume(const vector3df& p, float* distance)
{
    IrradianceVolume* best = nullptr;
    float bestSquared = kNoDistanceSquared;
    const bool inGrid = m_grid && m_grid->Contains(p);
    // Used for the list search; true means the volume holds the point and the search can stop.
    auto examine = [&](IrradianceVolume* volume) {
        bool inside = false;
        const float squared = SquaredDistance(volume->GetBox(), p, &inside);
        if (inside) {
            best = volume;
            bestSquared = 0.0f;
            return true;
        }
        if (squared < bestSquared) {
            best = volume;
            bestSquared = squared;
        }
        return false;
    };
    if (inGrid) {
        const IrradianceVolumeGrid::Range overlap = m_grid->GetOverlapList(p);
        for (IrradianceVolume* const* v = overlap.begin; v != overlap.end && bestSquared != 0.0f; ++v) {
            bool inside = false;
            SquaredDistance((*v)->GetBox(), p, &inside);
            if (inside) {
                best = *v;
                bestSquared = 0.0f;
            }
        }
        // A zero here means an overlap volume holds the point, and nothing can be nearer.
        if (bestSquared != 0.0f) {
            const IrradianceVolumeGrid::Range margin = m_grid->GetMarginList(p);
            for (IrradianceVolume* const* v = margin.begin; v != margin.end; ++v) {
                const float squared = SquaredDistance((*v)->GetBox(), p, nullptr);
                if (squared < bestSquared) {
                    best = *v;
                    bestSquared = squared;
                }
            }
        }
    } else {
        for (const std::unique_ptr<IrradianceVolume>& volume : m_volumes)
            if (examine(volume.get()))
                break;
        if (best)
            MoveToFront(best);
    }
    if (distance)
        *distance = best ? std::sqrt(bestSquared) : kNoDistance;
    return best;
}

// If two volumes share an id, the first in list order is returned, and list searches can change
// that order.
IrradianceVolume* IrradianceField::FindVolume(std::int32_t id) const
{
    for (const std::unique_ptr<IrradianceVolume>& volume : m_volumes)
        if (volume->GetId() == id)
            return volume.get();
    return nullptr;
}

// The field keeps ownership, and the pointer is valid until the volume is removed or the field
// cleared. Call BuildGrid after adding: it gives the grid the new volume and drops the remembered
// lookup.
IrradianceVolume* IrradianceField::AddVolume(std::int32_t id, const aabbox3df& box, float spacing)
{
    m_volumes.push_back(std::make_unique<IrradianceVolume>(id, box, spacing));
    return m_volumes.back().get();
}

// Removes the first volume with this id; an unknown id changes nothing. Until BuildGrid is called
// again, lookups search the list.
void IrradianceField::RemoveVolume(std::int32_t id)
{
    for (auto it = m_volumes.begin(); it != m_volumes.end(); ++it) {
        if ((*it)->GetId() == id) {
            // The grid still names the volume until the caller rebuilds it.
            m_grid.reset();
            m_volumes.erase(it);
            m_remembered.valid = false;
            return;
        }
    }
}

// Starts from an inverted box so that the first volume replaces every edge. With no volumes the
// box is returned still inverted.
aabbox3df IrradianceField::GetBounds() const
{
    aabbox3df bounds(vector3df(std::numeric_limits<float>::max()), vector3df(-std::numeric_limits<float>::max()));
    for (const std::unique_ptr<IrradianceVolume>& volume : m_volumes) {
        const aabbox3df& box = volume->GetBox();
        bounds.MinEdge = vector3df(std::min(bounds.MinEdge.X, box.MinEdge.X), std::min(bounds.MinEdge.Y, box.MinEdge.Y),
                                   std::min(bounds.MinEdge.Z, box.MinEdge.Z));
        bounds.MaxEdge = vector3df(std::max(bounds.MaxEdge.X, box.MaxEdge.X), std::max(bounds.MaxEdge.Y, box.MaxEdge.Y),
                                   std::max(bounds.MaxEdge.Z, box.MaxEdge.Z));
    }
    return bounds;
}

// Works whatever m_buildGrid says, which only decides whether Read calls it. The old grid is
// dropped first, so a failed build leaves none.
void IrradianceField::BuildGrid()
{
    m_grid.reset();
    m_remembered.valid = false;
    std::vector<IrradianceVolume*> volumes;
    for (const std::unique_ptr<IrradianceVolume>& volume : m_volumes)
        volumes.push_back(volume.get());
    auto grid = std::make_unique<IrradianceVolumeGrid>(volumes, GetBounds(), m_range);
    // A grid whose cells cannot be indexed is left out: the lookups search the
    // list instead.
    if (grid->IsValid())
        m_grid = std::move(grid);
}

void IrradianceField::SetWindow(std::int32_t kind, float exponent)
{
    m_windowKind = kind;
    m_windowExponent = exponent;
    UpdateWindow();
}

void IrradianceField::UpdateWindow()
{
    m_window = m_windowKind != 0;
    const float arguments[3] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    for (int band = 0; band < 3; ++band) {
        const float w = std::pow(Window(m_windowKind, arguments[band]), m_windowExponent);
        // A weight multiplies shader constants: NaN never becomes one.
        m_windowWeights[band] = std::isfinite(w) ? w : 1.0f;
    }
}

// The cases run from out of range to inside, then the fade, one volume and two. With m_range at
// 500, a point 500 or more from the nearest box gets the default.
IrradianceSample IrradianceField::Sample(const vector3df& p)
{
    const Nearest n = FindTwoNearestVolumes(p);
    const float r = m_range;
    if (!n.first || n.firstDistance >= r)
        return m_default;
    if (n.firstDistance == 0.0f)
        return n.first->Sample(p, m_setA, m_setB, m_blend);
    IrradianceSample out;
    // For a lone volume in reach, the last 100 units fade out. With r = 500 and a distance of 450
    // the factor is (100 + 450 - 500) * 0.01 = 0.5, and it nears 1 as the distance nears 500.
    if (n.firstDistance > r - 100.0f && n.secondDistance >= r) {
        // The fade band: the volume's first light set towards the default.
        const IrradianceSample own = n.first->Sample(p, 0, 0, 0.0f);
        IrradianceSample::Blend(out, own, m_default, (100.0f + n.firstDistance - r) * 0.01f);
        return out;
    }
    if (!n.second)
        return n.first->Sample(p, m_setA, m_setB, m_blend);
    // The nearer volume weighs more: distances 100 and 300 give w = 0.25, a quarter of the second.
    // As the first distance falls to 0 so does w, which meets the inside case without a jump. The
    // sum is above 0 because that case has already returned.
    const float w = n.firstDistance / (n.secondDistance + n.firstDistance);
    IrradianceSample::Blend(out, n.first->Sample(p, m_setA, m_setB, m_blend),
                            n.second->Sample(p, m_setA, m_setB, m_blend), w);
    return out;
}
