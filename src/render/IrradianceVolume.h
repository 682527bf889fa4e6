#pragma once

#include <cstdint>
#include <vector>

#include "render/IrradianceSample.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"

class RecordReader;

// An axis-aligned box with a regular lattice of irradiance samples, one whole
// lattice per light set, so that a level can blend between two lightings.
class IrradianceVolume {
public:
    // The most lattice points a volume holds (a light set of them is 2 GiB).
    static constexpr std::int64_t kMaxPoints = (std::int64_t(1) << 31) / 132;

    // Lattice counts from the box and spacing: per axis
    // trunc(0.5 + (max - min) / spacing) + 1, one point when spacing is 0.
    IrradianceVolume(std::int32_t id, const zanith::core::aabbox3df& box, float spacing);

    // A volume record of an irradiance file of the given version; null, with
    // the reader marked bad, when the record is damaged or does not fit the
    // bytes left.
    static IrradianceVolume* Read(RecordReader& in, std::int32_t version);

    // Appends a light set of zero samples; false (nothing added) when the
    // lattice is too large to hold.
    bool AddLightSet(std::int32_t tag);
    std::int32_t GetLightSetCount() const { return std::int32_t(m_lightSets.size()); }

    // Lattice indices are clamped to the lattice; a light set out of range is set 0.
    const IrradianceSample& GetSample(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t set) const;
    // Not clamped: a point outside the lattice or a set out of range is ignored.
    void SetSample(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t set, const IrradianceSample& sample);
    zanith::core::vector3df GetPointPosition(std::int32_t x, std::int32_t y, std::int32_t z) const;
    IrradianceSample GetBlendedSample(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t setA,
                                      std::int32_t setB, float t) const;
    // The trilinear lookup at a world point, interpolated along z, then y,
    // then x.
    IrradianceSample Sample(const zanith::core::vector3df& point, std::int32_t setA, std::int32_t setB, float t) const;

    std::int32_t GetId() const { return m_id; }
    const zanith::core::aabbox3df& GetBox() const { return m_box; }
    float GetSpacing() const { return m_spacing; }
    std::int32_t GetCountX() const { return m_counts[0]; }
    std::int32_t GetCountY() const { return m_counts[1]; }
    std::int32_t GetCountZ() const { return m_counts[2]; }
    std::int64_t GetTotal() const { return m_total; }

    // The lattice points of a box and spacing, without making the volume; -1
    // for a box or spacing that gives no usable lattice (not finite, min above
    // max, a negative spacing, or more than kMaxPoints).
    static std::int64_t CountPoints(const zanith::core::aabbox3df& box, float spacing, std::int32_t counts[3]);

private:
    std::int32_t Index(std::int32_t x, std::int32_t y, std::int32_t z) const;

    std::vector<std::vector<IrradianceSample>> m_lightSets;
    zanith::core::aabbox3df m_box;
    float m_spacing;
    std::int32_t m_counts[3] = {1, 1, 1};
    std::int64_t m_total = 1;
    std::int32_t m_id;
};
