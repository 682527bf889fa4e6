#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/vector3d.h"
#include "zanith/core/vector4d.h"

namespace zanith {
class IDevice;

namespace irradiance {

// Answers the irradiance at a point as the nine shader values the driver
// commits. Until irradiance volumes are loaded it has none and answers zero
// everywhere.
class CIrradianceManager : public IReferenceCounted
{
public:
    explicit CIrradianceManager(IDevice* device) : m_device(device) {}

    // Six four-component values followed by three three-component values.
    virtual void getIrradiance(const core::vector3df& point, core::vector4df* six, core::vector3df* three)
    {
        for (int i = 0; i < 6; ++i)
            six[i] = core::vector4df();
        for (int i = 0; i < 3; ++i)
            three[i] = core::vector3df();
    }

    IDevice* getDevice() const { return m_device; }

private:
    IDevice* m_device;
};

} // namespace irradiance
} // namespace zanith
