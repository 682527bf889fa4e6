#pragma once

// The irradiance constants a lit material holds, beside the ones a sample
// gives, for the tests of the lighting that writes them.

#include <cstdint>
#include <vector>

#include "render/IrradianceSample.h"
#include "zanith/video/material/CMaterial.h"

namespace gametest {

// The first twelve constants of a sample.
inline std::vector<float> IrradianceConstantsOf(const IrradianceSample& sample)
{
    IrradianceConstants k;
    IrradianceSample::ToConstants(sample, k, nullptr);
    return std::vector<float>(k.values, k.values + 12);
}

// The first twelve floats of the material's "irradianceArray" (-9 where
// nothing is held).
inline std::vector<float> IrradianceConstantsOf(const zanith::video::CMaterial& material)
{
    const std::uint16_t id = material.getMaterialRenderer()->getParameterID("irradianceArray");
    std::vector<float> out(12, -9.0f);
    for (std::uint32_t i = 0; i < 12; ++i)
        material.getParameter(id, i, out[i]);
    return out;
}

} // namespace gametest
