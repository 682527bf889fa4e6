#pragma once

// Materials for the render-queue tests, each over a renderer of its own:
// one technique of `passes` passes of one program (programs are shared by
// id), the first pass blending when asked, and float4 constants of the
// named parameters (a texture sampler for names that end in "Sampler" or
// begin with "GeneratedWater", a 4x4 matrix for names that end in "Matrix"
// or "ViewProj", three floats for "ShadowMapDir", "ShadowColor" and
// "ShadowPosition" and the point-light and specular parameters of the
// irradiance lighting, one float for "ShadowDepthFactor", 33 floats for
// "irradianceArray").

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "MaterialBuilders.h"
#include "zanith/video/material/SRenderState.h"

namespace gametest {

class RenderMaterials
{
public:
    explicit RenderMaterials(zanith::video::IVideoDriver* driver) : m_driver(driver) {}

    boost::intrusive_ptr<zanith::video::CMaterial> Make(const char* name, std::uint16_t program = 1,
                                                        bool blend = false, unsigned passes = 1,
                                                        const std::vector<const char*>& parameters = {})
    {
        using namespace zanith::video;
        using RenderState = detail::renderpass::SRenderState;
        auto& shader = m_shaders[program];
        if (!shader)
            shader = new materialtest::FakeShader(program, m_driver, {}, 0);
        RenderState states;
        states.set(RenderState::BlendEnable, blend ? 1 : 0);
        std::vector<materialtest::SPassSpec> list(passes, materialtest::SPassSpec(shader, {}, false, states));
        std::vector<SShaderParameterDef> defs;
        for (const char* parameter : parameters)
            defs.push_back(materialtest::param(parameter, ESPT_CONSTANT, ValueTypeOf(parameter),
                                               std::strcmp(parameter, "irradianceArray") == 0 ? 33 : 1));
        const auto renderer = materialtest::buildRenderer(m_driver, name, std::move(defs), {{"t", list}});
        return renderer ? CMaterial::allocate(renderer, name, 0) : nullptr;
    }

private:
    static std::uint8_t ValueTypeOf(const std::string& name)
    {
        using namespace zanith::video;
        const auto endsWith = [&name](const char* end) {
            const std::size_t n = std::strlen(end);
            return name.size() >= n && name.compare(name.size() - n, n, end) == 0;
        };
        if (endsWith("Sampler") || name.rfind("GeneratedWater", 0) == 0)
            return ESPVT_SAMPLER2D;
        if (endsWith("Matrix") || endsWith("ViewProj"))
            return ESPVT_FLOAT4X4;
        if (name == "ShadowMapDir" || name == "ShadowColor" || name == "ShadowPosition" ||
            name.rfind("pointLight", 0) == 0 || name.rfind("spec", 0) == 0)
            return ESPVT_FLOAT3;
        if (name == "ShadowDepthFactor" || name == "irradianceArray")
            return ESPVT_FLOAT;
        return ESPVT_FLOAT4;
    }

    zanith::video::IVideoDriver* m_driver;
    std::map<std::uint16_t, boost::intrusive_ptr<zanith::video::IShader>> m_shaders;
};

} // namespace gametest
