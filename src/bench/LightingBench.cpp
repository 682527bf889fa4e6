// One frame of material lighting: 30 dynamic lights reported, then
// IrradianceSimulator::ApplyLighting on 1,000 prepared materials (irradiance
// constants from the field, the strongest point light, two light maps and
// their blend), beside writing the same parameter values straight with
// setParameter. The peer writes what the simulator writes, so the difference is
// what choosing the values costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "MaterialBuilders.h"
#include "RegisterCase.h"
#include "level/LevelSceneDriver.h"
#include "records/RecordReader.h"
#include "render/CustomMaterialUserData.h"
#include "render/IrradianceSimulator.h"
#include "support/IrradianceFileWriter.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::core::vector3df;
using zanith::video::CMaterial;

// Prepares 1,000 materials on a fake shader, lights each of them once and keeps the values that
// were written, so that the peer case can write the same values without working them out. Both
// cases share one Scene, built on the first call of TheScene, which lies outside the timed loops.
// The constructor depends on its order: renderer and materials first, then the irradiance field
// and the lights, and only then the pass that reads the results back.
constexpr int kMaterials = 1000;
// Both counts are also spelled out in the case names, which have to follow a change.
constexpr int kLights = 30;

// The values one material receives, as ApplyLighting writes them.
struct Written
{
    // The same 33 appears in the shader's parameter definition, in the loop that reads the values
    // back and in the array write of DirectWrites; all four have to agree.
    float constants[33];
    vector3df direction, colour, lightPosition, lightColour;
    // Plain pointers that hold no reference. The textures have to be kept alive elsewhere for as
    // long as these values are used, which the scene does through lightMaps.
    zanith::video::ITexture* first;
    zanith::video::ITexture* second;
    float factor;
};

struct Scene
{
    Scene()
    {
        using namespace zanith::video;
        shader = new materialtest::FakeShader(1, level.driver.get(), {}, 0);
        for (const char* name : {"lm_set1", "lm_set2"}) {
            STextureDesc desc;
            desc.PixelFormat = EPF_R8G8B8A8;
            desc.Width = desc.Height = 4;
            lightMaps.push_back(level.driver->getTextureManager()->addTexture(name, desc, false).first);
        }
        // Ids are looked up by these names, here and in DirectWrites, so a renamed parameter has
        // to be renamed at each lookup as well.
        std::vector<SShaderParameterDef> defs = {
            materialtest::param("irradianceArray", ESPT_CONSTANT, ESPVT_FLOAT, 33),
            materialtest::param("specDirection", ESPT_CONSTANT, ESPVT_FLOAT3),
            materialtest::param("specIntensity", ESPT_CONSTANT, ESPVT_FLOAT3),
            materialtest::param("pointLightPosition", ESPT_CONSTANT, ESPVT_FLOAT3),
            materialtest::param("pointLightIntensity", ESPT_CONSTANT, ESPVT_FLOAT3),
            materialtest::param("LightMapSampler", ESPT_TEXTURE, ESPVT_SAMPLER2D),
            materialtest::param("LightMapSampler2", ESPT_TEXTURE, ESPVT_SAMPLER2D),
            materialtest::param("lightMapSetFactor", ESPT_CONSTANT, ESPVT_FLOAT)};
        renderer = materialtest::buildRenderer(level.driver.get(), "lit_ProfileHIGH", defs,
                                               {{"default", {{shader, {}, false}}}});
        // One generator feeds materials, lights and volumes in turn, so an extra draw anywhere
        // shifts all that follows it and changes the measured scene.
        std::mt19937 random(5);
        std::uniform_real_distribution<float> where(-2000.0f, 2000.0f);
        for (int i = 0; i < kMaterials; ++i) {
            materials.push_back(CMaterial::allocate(renderer, "m", 0));
            // Only the first light map is set by hand. What is read back for LightMapSampler2
            // further down is whatever ApplyLighting left there.
            materials.back()->setParameter(renderer->getParameterID("LightMapSampler"), 0u, lightMaps[0].get());
            AttachCustomMaterialUserData(*materials.back());
            positions.emplace_back(where(random), 50.0f, where(random));
        }
        for (int i = 0; i < kLights; ++i)
            lights.emplace_back(where(random), 60.0f, where(random));

        simulator = std::make_unique<IrradianceSimulator>(level.scene.get());
        std::vector<gametest::IrradianceVolumeRecord> volumes;
        for (int i = 0; i < 40; ++i) {
            // The boxes reach from 0 to 100 in height, so the materials at 50 are always within
            // their vertical range, and only x and z decide whether a material is inside one.
            const float x = where(random), z = where(random);
            const float box[6] = {x, 0, z, x + 400, 100, z + 400};
            // 400 / 100 + 1 = 5 samples along x and z and 100 / 100 + 1 = 2 in height, so 50 in
            // all. The first value of the pair rises from 0.2 to 0.59 over the 40 volumes.
            volumes.push_back(gametest::UniformVolume(i, box, 100.0f, {0.2f + 0.01f * float(i), 0.5f}, 5 * 2 * 5));
        }
        const auto bytes = gametest::IrradianceFileBytes(5, gametest::FlatSample(0.5f), volumes);
        RecordReader in(bytes.data(), std::int32_t(bytes.size()));
        simulator->GetField().Read(in, "bench");
        simulator->SetLightSetBlend(0.4f);
        // The lights have to be reported before the pass below, or the point light values read
        // back would not be those of a frame with lights.
        ReportLights();

        // The values of one frame, read back from the materials.
        for (int i = 0; i < kMaterials; ++i) {
            CMaterial& m = *materials[std::size_t(i)];
            simulator->ApplyLighting(&m, positions[std::size_t(i)], false, false);
            // The braces start all numbers at zero and both texture pointers at null.
            Written w{};
            for (std::uint32_t k = 0; k < 33; ++k)
                m.getParameter(Id("irradianceArray"), k, w.constants[k]);
            m.getParameter(Id("specDirection"), 0u, w.direction);
            m.getParameter(Id("specIntensity"), 0u, w.colour);
            m.getParameter(Id("pointLightPosition"), 0u, w.lightPosition);
            m.getParameter(Id("pointLightIntensity"), 0u, w.lightColour);
            m.getParameter(Id("LightMapSampler"), 0u, w.first);
            m.getParameter(Id("LightMapSampler2"), 0u, w.second);
            m.getParameter(Id("lightMapSetFactor"), 0u, w.factor);
            written.push_back(w);
        }
    }
    // Lets go of the users before what they use: the simulator made on the level's scene, then the
    // materials, then the light maps. Renderer, shader and level follow as members, in reverse
    // order of declaration.
    ~Scene()
    {
        simulator.reset();
        materials.clear();
        lightMaps.clear();
    }
    std::uint16_t Id(const char* name) const { return renderer->getParameterID(name); }
    void ReportLights()
    {
        // Without the clearing, each frame would add its 30 lights on top of those of the frame
        // before.
        simulator->ClearLights();
        for (const vector3df& p : lights)
            simulator->AddLight(p, vector3df(1.0f, 0.8f, 0.6f));
    }

    // Declared first so that it is destroyed last: the shader, the textures, the renderer and the
    // simulator are all made from its driver or scene.
    gametest::LevelScene level;
    boost::intrusive_ptr<zanith::video::IShader> shader;
    boost::intrusive_ptr<zanith::video::CMaterialRenderer> renderer;
    std::vector<boost::intrusive_ptr<zanith::video::ITexture>> lightMaps;
    std::vector<boost::intrusive_ptr<CMaterial>> materials;
    std::vector<vector3df> positions;
    std::vector<vector3df> lights;
    std::vector<Written> written;
    std::unique_ptr<IrradianceSimulator> simulator;
};

Scene& TheScene()
{
    // Both cases use the same materials. Since DirectWrites puts back the values that were read
    // after lighting, either case can run first.
    static Scene scene;
    return scene;
}

void ApplyLighting(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state) {
        // Reporting the lights is part of the timed frame, though the item count below covers
        // materials only. The time per item therefore includes a thousandth of that work.
        scene.ReportLights();
        for (int i = 0; i < kMaterials; ++i)
            scene.simulator->ApplyLighting(scene.materials[std::size_t(i)].get(), scene.positions[std::size_t(i)],
                                           false, false);
    }
    state.SetItemsProcessed(state.iterations() * kMaterials);
}

void DirectWrites(benchmark::State& state)
{
    Scene& scene = TheScene();
    // The ids are fetched once, before the loop, so that the lookups by name are not counted as
    // part of the writes.
    const std::uint16_t constants = scene.Id("irradianceArray"), direction = scene.Id("specDirection"),
                        colour = scene.Id("specIntensity"), position = scene.Id("pointLightPosition"),
                        intensity = scene.Id("pointLightIntensity"), first = scene.Id("LightMapSampler"),
                        second = scene.Id("LightMapSampler2"), factor = scene.Id("lightMapSetFactor");
    for (auto _ : state) {
        for (int i = 0; i < kMaterials; ++i) {
            CMaterial& m = *scene.materials[std::size_t(i)];
            const Written& w = scene.written[std::size_t(i)];
            // One array write and seven single ones per material: 33 + 4 * 3 + 1 = 46 floats and
            // two textures.
            m.setParameterArray(constants, w.constants, 0u, 33u);
            m.setParameter(direction, 0u, w.direction);
            m.setParameter(colour, 0u, w.colour);
            m.setParameter(position, 0u, w.lightPosition);
            m.setParameter(intensity, 0u, w.lightColour);
            // The temporary pointer takes a reference for the call and drops it afterwards. The
            // texture survives that only because others still hold it.
            m.setParameter(first, 0u, boost::intrusive_ptr<zanith::video::ITexture>(w.first));
            m.setParameter(second, 0u, boost::intrusive_ptr<zanith::video::ITexture>(w.second));
            m.setParameter(factor, 0u, w.factor);
        }
        // Makes the compiler treat the written memory as read, so that it cannot drop writes that
        // repeat the same values in each iteration.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMaterials);
}

// The peer is given by name, so the text in the first call and the name registered in the second
// have to stay identical.
const bool kRegistered = [] {
    // The direct writes leave out choosing the values: less work, a self-check.
    benchsupport::RegisterCheck("Lighting/ApplyLighting_1000_materials_30_lights", ApplyLighting,
                                "Lighting/setParameter_1000_materials", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Lighting/setParameter_1000_materials", DirectWrites, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
