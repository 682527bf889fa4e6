// Reads arbitrary bytes as attribute XML and hands the set to the readers of
// material attribute forms: the global material parameters (whole and values
// only), a render pass's render states, a parameter definition, and a
// material renderer and a material of it (values, render states and the base
// technique, whatever kinds the attributes at each position have).

#include "MaterialBuilders.h"

#include "zanith/core/MemoryPools.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/SAttributeReadWriteOptions.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SRenderPass.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A renderer with a parameter of each kind of value, two techniques and three passes.
struct SRendererFixture
{
    SRendererFixture()
    {
        using namespace materialtest;
        driver = new MaterialDriver();
        program = new FakeShader(1, driver.get(), {param("u", ESPT_CONSTANT, ESPVT_FLOAT4)}, 0);
        renderer = buildRenderer(driver.get(), "fx",
                                 {param("i", ESPT_CONSTANT, ESPVT_INT), param("v", ESPT_CONSTANT, ESPVT_FLOAT4),
                                  param("cf", ESPT_COLOR, ESPVT_COLORF), param("c", ESPT_COLOR, ESPVT_COLOR),
                                  param("m", ESPT_CONSTANT, ESPVT_FLOAT4X4), param("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D),
                                  param("l", ESPT_LIGHT, ESPVT_LIGHT), param("arr", ESPT_CONSTANT, ESPVT_INT3, 3),
                                  param("m3", ESPT_CONSTANT, ESPVT_FLOAT3X3)},
                                 {{"base", {{program, {1}}}}, {"alt", {{program, {1}}, {program, {1}}}}});
    }
    boost::intrusive_ptr<materialtest::MaterialDriver> driver;
    boost::intrusive_ptr<zanith::video::IShader> program;
    boost::intrusive_ptr<zanith::video::CMaterialRenderer> renderer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    static const bool started = (core::SSharedString::poolHook(true), true);
    (void)started;
    if (size > (1u << 20))
        return 0;
    boost::intrusive_ptr<io::IReadFile> file =
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz.xml", false);
    io::IAttributesPtr set = new io::CAttributes(nullptr);
    io::CXMLAttributesReader reader(io::createXMLReader(file), false, nullptr);
    reader.read(set.get());

    const std::size_t blocks = memory::getMatrix4BlocksInUse();
    {
        video::CGlobalMaterialParameterManager globals;
        globals.deserializeAttributes(set.get());
        io::SAttributeReadWriteOptions valuesOnly;
        valuesOnly.Flags = io::SAttributeReadWriteOptions::EARWF_VALUES_ONLY;
        globals.deserializeAttributes(set.get(), &valuesOnly);
        globals.releaseValueResources();
    }
    // Every matrix block taken while reading goes back with the values.
    if (memory::getMatrix4BlocksInUse() != blocks)
        std::abort();

    static SRendererFixture fixture;
    video::CMaterialRenderer& renderer = *fixture.renderer;
    {
        const boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(fixture.renderer, "mat", 1);
        material->deserializeAttributes(set.get());
        // The base technique always stays one the renderer has.
        if (material->getBaseTechnique() >= renderer.getTechniqueCount())
            std::abort();
        renderer.deserializeAttributes(set.get());
    }

    video::SRenderPass pass(nullptr);
    pass.deserializeAttributes(set.get());
    video::SShaderParameterDef def("fogColor", 0, 0, 1);
    def.deserializeAttributes(set.get());
    return 0;
}
