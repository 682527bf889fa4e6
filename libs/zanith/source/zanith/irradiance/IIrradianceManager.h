#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/vector3d.h"

#include <cstdint>

namespace zanith {
class IDevice;

namespace irradiance {

// What diffuse light arrives at a point, as the shader constants of
// second-order spherical harmonics. The owner sets the four settings
// directly; every query reads them.
class IIrradianceManager : public IReferenceCounted
{
public:
    enum E_FLAGS : std::uint8_t
    {
        // Several volumes take part (with AVERAGE or BLEND_TWO).
        EIF_MULTIPLE = 0x1,
        EIF_AVERAGE = 0x2,
        EIF_BLEND_TWO = 0x4,
        // Volumes near the point count, not only those containing it.
        EIF_NEARBY = 0x8
    };

    explicit IIrradianceManager(IDevice* device) : device(device) {}

    // ar, ag, ab, br, bg, bb: four floats each; c, direction, vector: three.
    virtual void getIrradianceConstants(const core::vector3df& point, float* ar, float* ag, float* ab, float* br,
                                        float* bg, float* bb, float* c, float* direction, float* vector) = 0;

    IDevice* device;
    // The layer of every volume that queries read.
    std::int32_t layer = 0;
    // The one-volume mode's limit for the nearest volume outside the point.
    float maxDistance = 1e10f;
    std::uint8_t flags = 0;
};

} // namespace irradiance
} // namespace zanith
