#pragma once

// The OpenGL ES 2.0 driver on Mesa's 64 × 64 pbuffer, reading its files from
// a folder of the test: the engine's built-in effects made by the data
// generator from the repository's description, and a test "PostEffect.bsdb"
// whose stages copy "texture0" or "texture1" through a pass-through shader.
// The game application in use holds the performance profile the effects read.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "DataGenerator.h"
#include "EGLTestContext.h"
#include "GLTestDriver.h"
#include "PixelProbe.h"
#include "RecordingLogger.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "render/DecimatedEffect.h"
#include "graphics/PostEffects.h"
#include "support/ApplicationFixture.h"
#include "support/LogFilterScope.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/gl/COpenGLES2Driver.h"

namespace rendertest {

// The driver reading its files from the test's data folder.
class EffectDataDriver : public zanith::video::COpenGLES2Driver
{
public:
    explicit EffectDataDriver(zanith::io::IFileSystem* files) : COpenGLES2Driver(nullptr), m_files(files) {}
    zanith::io::IFileSystem* getFileSystem() const override { return m_files; }

private:
    zanith::io::IFileSystem* m_files;
};

// Every parameter the effects write is bound and read by the shader, so
// that the renderers keep it.
constexpr const char* kBinds = R"("texture0": "texture0", "texture1": "texture1", "depth0": "depth0",
    "depth1": "depth1", "LensDirtSampler": "LensDirtSampler", "bloomFactor": "bloomFactor",
    "texelSize": "texelSize", "decimatedTexelSize": "decimatedTexelSize", "effectFactor": "effectFactor",
    "random": "random", "infraLinesFactor": "infraLinesFactor", "depthInfo": "depthInfo")";

// The test effects: every stage name of the family, each drawing its quad's
// first or second texture coordinates from "texture0" or "texture1"; the
// third stages carry the techniques the quality and the inverted view look
// for.
inline std::string PostEffectDescription()
{
    // "first" copies "texture0" along the first coordinates, else "texture1"
    // along the second.
    const auto pass = [](bool first) {
        return std::string(R"({"vertexShader": "post/Stage.vsh", "fragmentShader": "post/Stage.fsh", )") +
               (first ? R"("fragmentDefines": "#define COPY_FIRST", )" : "") +
               R"("renderStates": {"CullFaceEnable": false, "DepthTestEnable": false, "DepthMask": false,
                   "BlendEnable": false}, "binds": {)" + kBinds + "}}";
    };
    const auto technique = [&](const char* name, bool first) {
        return std::string(R"({"name": ")") + name + R"(", "passes": [)" + pass(first) + "]}";
    };
    const std::string parameters = R"("parameters": [
        {"name": "texture0", "type": "sampler2D"}, {"name": "texture1", "type": "sampler2D"},
        {"name": "depth0", "type": "sampler2D"}, {"name": "depth1", "type": "sampler2D"},
        {"name": "LensDirtSampler", "type": "sampler2D"},
        {"name": "bloomFactor", "type": "float", "value": [0]},
        {"name": "texelSize", "type": "float2", "value": [0, 0]},
        {"name": "decimatedTexelSize", "type": "float2", "value": [0, 0]},
        {"name": "effectFactor", "type": "float", "value": [0]},
        {"name": "random", "type": "float", "value": [0]},
        {"name": "infraLinesFactor", "type": "float", "value": [-1]},
        {"name": "depthInfo", "type": "float3", "value": [0, 0, 0]}])";
    const auto effect = [&](const char* id, const std::string& techniques) {
        return std::string(R"({"id": ")") + id + R"(", "techniques": [)" + techniques + "], " + parameters + "}";
    };
    const std::string first = technique("default", true);
    const std::string later = technique("default", false);
    // The composition: a default technique, the low ones, and the inverted
    // fallback without "Inverted" itself.
    const std::string third = later + "," + technique("Low", false) + "," + technique("VeryLow", false) + "," +
                              technique("Low_Inverted", false) + "," + technique("Default_Inverted", false);
    std::string effects;
    for (const char* id : {"DecimatedStage1", "BloomStage1", "DepthStage1", "DepthStageDepth1"})
        effects += effect(id, first) + ",";
    for (const char* id : {"DecimatedStage2", "BloomStage2", "DepthStage2", "DepthStageDepth2"})
        effects += effect(id, later) + ",";
    for (const char* id : {"SelectiveBlurStage3", "NukeStage3", "InfraStage3", "BloomStage3"})
        effects += effect(id, third) + ",";
    effects += effect("DepthStage3", later);
    return R"({"effects": [)" + effects + "]}";
}

constexpr const char* kStageVertexShader = R"(// Pixel positions through the 2D projection, both texture coordinate sets.
attribute highp vec4 Vertex;
attribute mediump vec2 TexCoord0;
attribute mediump vec2 TexCoord1;
uniform mediump mat4 WorldViewProjectionMatrix;
varying mediump vec2 vTexCoord0;
varying mediump vec2 vTexCoord1;

void main(void)
{
    vTexCoord0 = TexCoord0;
    vTexCoord1 = TexCoord1;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
)";

// The copy; every other parameter only guards a branch that real values
// never take, which keeps it in the program.
constexpr const char* kStageFragmentShader = R"(precision mediump float;
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D depth0;
uniform sampler2D depth1;
uniform sampler2D LensDirtSampler;
uniform float bloomFactor;
uniform vec2 texelSize;
uniform vec2 decimatedTexelSize;
uniform float effectFactor;
uniform float random;
uniform float infraLinesFactor;
uniform vec3 depthInfo;
varying mediump vec2 vTexCoord0;
varying mediump vec2 vTexCoord1;

void main(void)
{
    float guard = bloomFactor + texelSize.x + decimatedTexelSize.y + effectFactor + random + infraLinesFactor +
                  depthInfo.z + texture2D(depth0, vTexCoord0).r + texture2D(depth1, vTexCoord0).r +
                  texture2D(LensDirtSampler, vTexCoord0).r + texture2D(texture0, vTexCoord1).r +
                  texture2D(texture1, vTexCoord0).r;
#ifdef COPY_FIRST
    vec4 copy = texture2D(texture0, vTexCoord0);
#else
    vec4 copy = texture2D(texture1, vTexCoord1);
#endif
    gl_FragColor = guard < -1.0e30 ? vec4(guard) : copy;
}
)";

class EffectPixelTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        zanith::core::SSharedString::poolHook(true);
        brum::CrcChecker::Clear();
        sources.write("PostEffect.json", PostEffectDescription());
        std::error_code made;
        ASSERT_TRUE(std::filesystem::create_directories(sources.path("post"), made)) << made.message();
        sources.write("post/Stage.vsh", kStageVertexShader);
        sources.write("post/Stage.fsh", kStageFragmentShader);
        zanith::makedata::DataGenerator engine;
        ASSERT_TRUE(engine.run(ARKWARDEN_ASSETS_DIR, data.path(""), {"DefaultEffects.json"})) << engine.error();
        zanith::makedata::DataGenerator effects;
        ASSERT_TRUE(effects.run(sources.path(""), data.path(""), {"PostEffect.json"})) << effects.error();
        frameworkFs.SetDataPath(data.path("").c_str());

        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why, kSize, kSize, true)) << why;
        registry.StartThread();
        driver = new EffectDataDriver(fileSystem.get());
        brum::App::GraphicsContextInfo record;
        record.display = egl.getDisplay();
        record.surface = egl.getSurface();
        record.context = egl.getContext();
        // The application in use owns the context, as in the program.
        app.GetGraphicsContextInfo() = record;
        ASSERT_TRUE(driver->setContext(record) && driver->initialize(zanith::core::dimension2di(kSize, kSize)));
        manager.m_driver = driver.get();
        SetSharedTargets(true);
    }

    void TearDown() override
    {
        manager.m_driver = nullptr;
        driver.reset();
        resources.reset();
        brum::CrcChecker::Clear();
    }

    void SetSharedTargets(bool on) { app.m_activeProfile.SetFlag(DecimatedEffect::kSharedTargetsFlag, on); }
    void SetQuality(std::int32_t quality)
    {
        app.m_activeProfile.SetInteger(DecimatedEffect::kPostEffectQualityInteger, quality);
    }

    // Pixel (x, y) of the current target, top-left origin, as 0xAABBGGRR.
    std::uint32_t Probe(int x, int y) { return zanith::test::probePixel(*driver, x, y); }

    // Made before the application, so that it is the registry in use and
    // the test's thread the graphics thread.
    brum::ThreadRegistry registry;
    gametest::StandinScope standins;
    gametest::LogFilterScope filters{false};
    gametest::TestApplication app;
    zanith::test::TempFolder sources;
    zanith::test::TempFolder data;
    platform::test::EGLTestContext egl;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<zanith::io::CBrumFileSystem> fileSystem{new zanith::io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<zanith::collada::CResFileManager> resources{
        new zanith::collada::CResFileManager(fileSystem.get())};
    zanith::test::RecordingLogger log;
    boost::intrusive_ptr<EffectDataDriver> driver;
    // Only what the decimated effects read of their manager: its driver, set
    // in SetUp.
    PostEffects manager{nullptr};
};

} // namespace rendertest
