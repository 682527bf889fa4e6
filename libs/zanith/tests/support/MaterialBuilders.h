#pragma once

// Small renderers and their parts for material tests: programs with hand-made
// parameter descriptions, a driver with global parameters and a shader
// manager, renderers built through allocate with the builder's Index layout,
// and textures and lights that count how many of them live.

#include "zanith/core/MemoryPools.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/shader/CNullShaderManager.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SShaderParameterDef.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace materialtest {

using namespace zanith;
using namespace zanith::video;

inline int g_livingTextures = 0;
inline int g_livingLights = 0;

class CountedTexture : public ITexture
{
public:
    explicit CountedTexture(const char* name, E_TEXTURE_TYPE type = ETT_2D) : ITexture(name, type)
    {
        ++g_livingTextures;
    }
    // A window that shares the parent's data.
    CountedTexture(const char* name, const boost::intrusive_ptr<ITexture>& parent) : ITexture(name, parent, 1, 1, 1)
    {
        ++g_livingTextures;
    }
    ~CountedTexture() override { --g_livingTextures; }
};

class CountedLight : public CLight
{
public:
    CountedLight() { ++g_livingLights; }
    ~CountedLight() override { --g_livingLights; }
};

inline SShaderParameterDef param(const char* name, std::uint8_t type, std::uint8_t valueType,
                                 std::uint16_t arraySize = 1, std::uint8_t subID = 0xFF, std::uint8_t flags = 0)
{
    return SShaderParameterDef(name, type, valueType, arraySize, 0xFFFFFFFFu, subID, 0xFFFF, flags);
}

// A program whose two stages have the given descriptions; the first
// automatic(s) of stage s are its automatic parameters.
class FakeShader : public IShader
{
public:
    FakeShader(std::uint16_t id, IVideoDriver* driver, std::vector<SShaderParameterDef> stage0,
               std::uint16_t automatic0, std::vector<SShaderParameterDef> stage1 = {}, std::uint16_t automatic1 = 0)
        : IShader(id, "fake", driver)
    {
        m_defs[0] = std::move(stage0);
        m_defs[1] = std::move(stage1);
        const std::uint16_t automatic[2] = {automatic0, automatic1};
        for (int s = 0; s < 2; ++s) {
            m_stages[s].parameters = m_defs[s].data();
            m_stages[s].count = static_cast<std::uint16_t>(m_defs[s].size());
            m_stages[s].automaticCount = automatic[s];
        }
    }
    void unload() override {}

private:
    std::vector<SShaderParameterDef> m_defs[2];
};

// n parameters of stage descriptions, all float4 constants unless given.
inline std::vector<SShaderParameterDef> floatParams(unsigned n)
{
    std::vector<SShaderParameterDef> defs;
    for (unsigned i = 0; i < n; ++i)
        defs.push_back(param("u", ESPT_CONSTANT, ESPVT_FLOAT4));
    return defs;
}

// A driver with a null shader manager (which makes batch bakers), or the one
// given, and its own global material parameters.
class MaterialDriver : public IVideoDriver
{
public:
    explicit MaterialDriver(IShaderManager* shaders = new CNullShaderManager()) : IVideoDriver(nullptr, shaders) {}
    void setViewPortImpl(const core::recti&) override {}
    void clearBuffersImpl(std::uint32_t) override {}
    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& p) override
    {
        return new CNullDriver::CBuffer(this, p);
    }

protected:
    void setTransformImpl(E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                          std::uint32_t) override
    {
    }
};

struct SPassSpec
{
    SPassSpec(boost::intrusive_ptr<IShader> shader, std::vector<std::uint16_t> map, bool hasMap = true,
              const zanith::video::detail::renderpass::SRenderState& states = zanith::video::detail::renderpass::SRenderState())
        : shader(std::move(shader)), map(std::move(map)), hasMap(hasMap), states(states)
    {
    }

    boost::intrusive_ptr<IShader> shader;
    std::vector<std::uint16_t> map;
    bool hasMap;
    zanith::video::detail::renderpass::SRenderState states;
};

struct STechniqueSpec
{
    const char* name;
    std::vector<SPassSpec> passes;
};

// Builds a renderer the way the builder does: parameter Index values one after
// the other in id order, map entries of all passes with a map in pass order.
inline boost::intrusive_ptr<CMaterialRenderer> buildRenderer(IVideoDriver* driver, const char* name,
                                                             std::vector<SShaderParameterDef> params,
                                                             const std::vector<STechniqueSpec>& techniques)
{
    std::uint32_t size = 0;
    for (SShaderParameterDef& def : params) {
        def.Index = size;
        size += def.ArraySize * zanith::video::detail::SShaderParameterTypeInspection::ValueTypeSize[def.ValueType];
    }
    static std::uint16_t mapMark;
    std::vector<std::vector<SRenderPass>> passes;
    std::vector<STechnique> list;
    std::vector<std::uint16_t> entries;
    passes.reserve(techniques.size());
    for (const STechniqueSpec& spec : techniques) {
        passes.emplace_back();
        for (const SPassSpec& pass : spec.passes) {
            SRenderPass source(pass.shader, pass.states);
            if (pass.hasMap) {
                source.Bindings = &mapMark;
                entries.insert(entries.end(), pass.map.begin(), pass.map.end());
            }
            if (pass.shader)
                source.AutomaticParameterCount = static_cast<std::uint16_t>(
                    pass.shader->getAutomaticParameterCount(0) + pass.shader->getAutomaticParameterCount(1));
            passes.back().push_back(source);
        }
    }
    for (std::size_t t = 0; t < techniques.size(); ++t)
        list.emplace_back(techniques[t].name, static_cast<std::uint8_t>(passes[t].size()), passes[t].data());
    std::vector<const SShaderParameterDef*> pointers;
    for (const SShaderParameterDef& def : params)
        pointers.push_back(&def);
    return CMaterialRenderer::allocate(driver, 0xFFFF, name, static_cast<std::uint32_t>(list.size()), list.data(),
                                       static_cast<std::uint16_t>(params.size()), pointers.data(), size,
                                       static_cast<std::uint32_t>(entries.size()), entries.data());
}

// A material over a renderer of its own with constant parameters of the given
// names and value types (one technique of one pass without a parameter map),
// for tests that write and read parameters; the shared-name pool is hooked
// while it lives (before the names are made). material is null when the
// renderer could not be built.
class ParameterMaterial
{
public:
    explicit ParameterMaterial(std::initializer_list<std::pair<const char*, std::uint8_t>> constants)
    {
        core::SSharedString::poolHook(true);
        std::vector<SShaderParameterDef> params;
        for (const auto& c : constants)
            params.push_back(param(c.first, ESPT_CONSTANT, c.second));
        driver = new MaterialDriver();
        shader = new FakeShader(1, driver.get(), {}, 0);
        renderer = buildRenderer(driver.get(), "parameters", std::move(params), {{"t", {{shader, {}, false}}}});
        if (renderer)
            material = CMaterial::allocate(renderer, "m", 0);
    }
    ~ParameterMaterial()
    {
        material.reset();
        renderer.reset();
        shader.reset();
        driver.reset();
        core::SSharedString::poolHook(false);
    }
    ParameterMaterial(const ParameterMaterial&) = delete;
    ParameterMaterial& operator=(const ParameterMaterial&) = delete;

    boost::intrusive_ptr<MaterialDriver> driver;
    boost::intrusive_ptr<IShader> shader;
    boost::intrusive_ptr<CMaterialRenderer> renderer;
    boost::intrusive_ptr<CMaterial> material;
};

} // namespace materialtest
