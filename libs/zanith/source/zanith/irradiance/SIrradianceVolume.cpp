/*
 * Lays a regular lattice of irradiance samples over a box and answers blended lookups and distance
 * queries against it. The constructor takes its point counts from computeGridSize and gives each
 * layer one array of that many samples. A lookup clamps the point into the box, splits it into a
 * cell index and a fraction per axis, and blends the eight surrounding points, which sampleAt
 * fetches with their indices clamped again.
 */
#include "zanith/irradiance/SIrradianceVolume.h"

#include <algorithm>
#include <cmath>

namespace zanith::irradiance {

namespace {

float axis(const core::vector3df& v, int a) { return a == 0 ? v.X : a == 1 ? v.Y : v.Z; }

} // namespace

bool SIrradianceVolume::computeGridSize(const core::aabbox3df& box, float cellSize, std::uint32_t n[3],
                                        std::uint64_t* cellCount)
{
    // Written as a negated comparison so that a NaN cell size is refused too.
    if (!(cellSize > 0.f) || !std::isfinite(cellSize))
        return false;
    std::uint64_t count = 1;
    for (int a = 0; a < 3; ++a) {
        const float lo = axis(box.MinEdge, a);
        const float hi = axis(box.MaxEdge, a);
        if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
            return false;
        // The half rounds the extent to the nearest number of cells: extent 9 with cell 4 gives
        // 2.75, so 3 points spanning 8 units, while extent 10 gives 3.0, so 4 points spanning 12.
        const float f = 0.5f + (hi - lo) / cellSize;
        if (!(f < 4294967294.f))
            return false;
        n[a] = static_cast<std::uint32_t>(f) + 1u;
        count *= n[a];
        // Tested after each axis, so the product never outgrows 64 bits: both factors are below
        // 2^32.
        if (count > 0xFFFFFFFFu)
            return false;
    }
    if (cellCount)
        *cellCount = count;
    return true;
}

SIrradianceVolume::SIrradianceVolume(const core::aabbox3df& b, float cell, float fall, std::int32_t layerCount_)
    : box(b), cellSize(cell), layerCount(layerCount_), falloff(fall)
{
    std::uint32_t n[3] = {1, 1, 1};
    std::uint64_t count = 1;
    // A refused size may leave n partly written, so it is reset and the volume becomes a single
    // point.
    if (!computeGridSize(box, cellSize, n, &count)) {
        n[0] = n[1] = n[2] = 1;
        count = 1;
    }
    nx = n[0];
    ny = n[1];
    nz = n[2];
    cellCount = static_cast<std::uint32_t>(count);
    for (std::int32_t l = 0; l < layerCount; ++l)
        layers.emplace_back(new SIrradianceSample[cellCount]());
}

const SIrradianceSample& SIrradianceVolume::sampleAt(std::int64_t x, std::int64_t y, std::int64_t z,
                                                     std::int32_t layer) const
{
    x = std::clamp<std::int64_t>(x, 0, std::int64_t(nx) - 1);
    y = std::clamp<std::int64_t>(y, 0, std::int64_t(ny) - 1);
    z = std::clamp<std::int64_t>(z, 0, std::int64_t(nz) - 1);
    if (layer < 0 || layer >= static_cast<std::int32_t>(layers.size()))
        layer = 0;
    return layers[static_cast<std::size_t>(layer)][index(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                                         static_cast<std::uint32_t>(z))];
}

void SIrradianceVolume::sample(const core::vector3df& point, std::int32_t layer, SIrradianceSample& out) const
{
    if (layers.empty()) {
        out.clear();
        return;
    }
    std::int64_t i[3];
    float t[3];
    for (int a = 0; a < 3; ++a) {
        const float lo = axis(box.MinEdge, a);
        const float hi = axis(box.MaxEdge, a);
        float p = axis(point, a);
        // A NaN coordinate reads the grid's first point on that axis.
        if (!(p >= lo))
            p = lo;
        if (p > hi)
            p = hi;
        const float f = (p - lo) / cellSize;
        const float whole = std::trunc(f);
        // The cap keeps the cast defined for a huge quotient; sampleAt brings the index back into
        // the grid.
        i[a] = whole < 4294967295.f ? static_cast<std::int64_t>(whole) : 4294967295;
        t[a] = f - whole;
    }
    const auto at = [&](int dx, int dy, int dz) -> const SIrradianceSample& {
        return sampleAt(i[0] + dx, i[1] + dy, i[2] + dz, layer);
    };
    // The corners collapse along z into a to d, along y into e and f, then along x into out. Past
    // the last grid point both neighbours clamp to the same sample, so the result stays flat
    // there.
    SIrradianceSample a, b, c, d, e, f;
    SIrradianceSample::lerp(a, at(0, 0, 0), at(0, 0, 1), t[2]);
    SIrradianceSample::lerp(b, at(1, 0, 0), at(1, 0, 1), t[2]);
    SIrradianceSample::lerp(c, at(0, 1, 0), at(0, 1, 1), t[2]);
    SIrradianceSample::lerp(d, at(1, 1, 0), at(1, 1, 1), t[2]);
    SIrradianceSample::lerp(e, a, c, t[1]);
    SIrradianceSample::lerp(f, b, d, t[1]);
    SIrradianceSample::lerp(out, e, f, t[0]);
}

float SIrradianceVolume::distanceTo(const core::vector3df& point) const
{
    float sum = 0.f;
    for (int a = 0; a < 3; ++a) {
        const float p = axis(point, a);
        // At most one difference is positive on an axis: for a box from 0 to 10, p = 13 gives 3
        // and p = 5 gives 0.
        const float d = std::max({axis(box.MinEdge, a) - p, p - axis(box.MaxEdge, a), 0.f});
        sum += d * d;
    }
    return std::sqrt(sum);
}

bool SIrradianceVolume::contains(const core::vector3df& point) const
{
    for (int a = 0; a < 3; ++a) {
        const float p = axis(point, a);
        if (!(axis(box.MinEdge, a) <= p && p <= axis(box.MaxEdge, a)))
            return false;
    }
    return true;
}

} // namespace zanith::irradiance
