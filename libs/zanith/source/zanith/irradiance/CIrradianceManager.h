#pragma once

#include "zanith/irradiance/IIrradianceManager.h"
#include "zanith/irradiance/SIrradianceSample.h"
#include "zanith/irradiance/SIrradianceVolume.h"

#include <memory>
#include <vector>

namespace zanith {
namespace io {
class IReadFile;
}
namespace irradiance {

// Irradiance volumes read from irradiance files, sampled trilinearly and
// chosen, blended or averaged by the flags.
class CIrradianceManager : public IIrradianceManager
{
public:
    static constexpr std::uint32_t Magic = 0x5368494D;
    static constexpr std::uint32_t Version = 2;

    explicit CIrradianceManager(IDevice* device);
    ~CIrradianceManager() override;

    // Appends the volumes of the file (opened through the device's file
    // system), every box moved by offset. Volumes already loaded stay. False
    // when the file was refused or ended early; volumes read whole before a
    // fault are kept.
    bool load(const char* fileName, const core::vector3df& offset = core::vector3df(0, 0, 0));
    bool load(io::IReadFile* file, const core::vector3df& offset = core::vector3df(0, 0, 0));

    void getIrradianceConstants(const core::vector3df& point, float* ar, float* ag, float* ab, float* br, float* bg,
                                float* bb, float* c, float* direction, float* vector) override;
    virtual SIrradianceSample getIrradiance(const core::vector3df& point);
    virtual const std::vector<std::unique_ptr<SIrradianceVolume>>& getVolumes() const { return m_volumes; }

private:
    std::vector<std::unique_ptr<SIrradianceVolume>> m_volumes;
};

} // namespace irradiance
} // namespace zanith
