#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/irradiance/SIrradianceSample.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zanith::irradiance {

// One irradiance grid: layers of samples on a regular lattice over a box.
struct SIrradianceVolume
{
    // Grid points per axis: trunc(0.5 + extent / cellSize) + 1; every layer
    // is allocated and zeroed. The caller checks the sizes first
    // (computeGridSize).
    SIrradianceVolume(const core::aabbox3df& box, float cellSize, float falloff, std::int32_t layerCount);

    // The grid-point counts of a box and cell size; false when the cell size is
    // not positive, the box is not finite or inverted, or the grid would hold
    // more than 2^32 - 1 points.
    static bool computeGridSize(const core::aabbox3df& box, float cellSize, std::uint32_t n[3],
                                std::uint64_t* cellCount);

    // Element x + nx (y + ny z); sampleAt clamps each index into the grid.
    std::uint32_t index(std::uint32_t x, std::uint32_t y, std::uint32_t z) const { return x + nx * (y + ny * z); }
    const SIrradianceSample& sampleAt(std::int64_t x, std::int64_t y, std::int64_t z, std::int32_t layer) const;
    SIrradianceSample& at(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::int32_t layer)
    {
        return layers[static_cast<std::size_t>(layer)][index(x, y, z)];
    }
    // Trilinear sample of the layer at the point clamped into the box (a
    // layer outside the volume's reads layer 0).
    void sample(const core::vector3df& point, std::int32_t layer, SIrradianceSample& out) const;
    // 0 inside (faces included), else the Euclidean distance to the box.
    float distanceTo(const core::vector3df& point) const;
    bool contains(const core::vector3df& point) const;

    std::vector<std::unique_ptr<SIrradianceSample[]>> layers;
    core::aabbox3df box;
    float cellSize = 1.f;
    std::int32_t layerCount = 0;
    std::uint32_t nx = 0, ny = 0, nz = 0;
    std::uint32_t cellCount = 0;
    float falloff = 0.f;
};

} // namespace zanith::irradiance
