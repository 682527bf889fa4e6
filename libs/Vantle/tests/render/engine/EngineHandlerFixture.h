#pragma once

// The engine render handler on the OpenGL ES 2.0 driver over a headless EGL
// pbuffer (8-bit stencil), with the movie effects made by the data
// generator from the repository's description into a folder of the test.

#include "support/CapturingHost.h"

#include "vantle/core/ImageRGBA.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/render/BitmapInfoImpl.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/render_handler_zanith.h"

#include "DataGenerator.h"
#include "DescriptionReader.h"
#include "EGLTestContext.h"
#include "GLTestDriver.h"
#include "PixelProbe.h"
#include "RecordingLogger.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/gl/COpenGLES2Driver.h"
#include "zanith/video/gl/SGLSLFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace vantle_test {

// The OpenGL ES driver reading its files from the test's data folder.
class EngineDataDriver : public zanith::video::COpenGLES2Driver
{
public:
    explicit EngineDataDriver(zanith::io::IFileSystem* files)
        : COpenGLES2Driver(nullptr)
        , m_files(files)
    {
    }
    zanith::io::IFileSystem* getFileSystem() const override { return m_files; }

private:
    zanith::io::IFileSystem* m_files;
};

// A solid rectangle of handler's current fill style as two triangles.
inline void drawFilledRect(vantle::RenderHandler& handler, float x0, float y0, float x1, float y1)
{
    const float points[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    static const std::uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    vantle::DrawRecord record;
    record.vertices = points;
    record.vertexCount = 4;
    record.indices = indices;
    record.indexCount = 6;
    handler.drawMesh(record);
}

// Colours as the read-back holds them.
struct Pixel
{
    int r, g, b, a;
};

class EngineHandlerTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override
    {
        zanith::core::SSharedString::poolHook(true);
        brum::CrcChecker::Clear();
        zanith::makedata::DataGenerator generator;
        ASSERT_TRUE(generator.run(assetsFolder(), data.path(""), {"DefaultEffects.json", "vantle_effects.json"})) << generator.error();
        frameworkFs.SetDataPath(data.path("").c_str());
        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why, kWidth, kHeight, true)) << why;
        registry.StartThread();
        driver = new EngineDataDriver(fileSystem.get());
        brum::App::GraphicsContextInfo record;
        record.display = egl.getDisplay();
        record.surface = egl.getSurface();
        record.context = egl.getContext();
        ASSERT_TRUE(driver->setContext(record) && driver->initialize(zanith::core::dimension2di(kWidth, kHeight)));
        // Every draw goes through the dispatch table's glDrawElements.
        savedDrawElements = zanith::video::glsl().drawElements;
        zanith::video::glsl().drawElements = [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
            ++drawCount();
            glDrawElements(mode, count, type, indices);
        };
    }

    void TearDown() override
    {
        if (savedDrawElements)
            zanith::video::glsl().drawElements = savedDrawElements;
        handler.reset();
        zanith::test::drainGraphicsQueue();
        driver.reset();
        manager.reset();
        brum::CrcChecker::Clear();
    }

    // The repository's readable sources of the data.
    static std::string assetsFolder() { return ARKWARDEN_ASSETS_DIR; }

    // Replaces the generated effects file by the description with every
    // technique of that name taken out.
    void writeEffectsWithout(const char* technique)
    {
        std::string text;
        {
            std::FILE* f = std::fopen((assetsFolder() + "/vantle_effects.json").c_str(), "rb");
            ASSERT_NE(f, nullptr);
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        zanith::makedata::SDatabaseDescription description;
        zanith::makedata::DescriptionReader reader;
        ASSERT_TRUE(reader.read("vantle_effects.json", text, description)) << reader.error();
        for (auto& effect : description.effects.effects)
            for (auto t = effect.techniques.begin(); t != effect.techniques.end();)
                t = t->name == technique ? effect.techniques.erase(t) : t + 1;
        zanith::bsdb::SceneDatabaseBuilder database;
        description.effects.write(database);
        data.write("vantle_effects.bsdb", database.buildText());
    }

    void makeHandler(const vantle::PlayerInitParams* given = nullptr)
    {
        vantle::PlayerInitParams params = given ? *given : vantle::PlayerInitParams();
        params.videoDriver = driver.get();
        handler.reset(new vantle::render_handler_zanith(params));
    }

    // The record of an RGBA bitmap over image, of the image's size.
    static vantle::BitmapInfo::Params rgbaParams(vantle::ImageRGBA& image)
    {
        vantle::BitmapInfo::Params params;
        params.format = vantle::BitmapInfo::Params::RGBA;
        params.width = image.width();
        params.height = image.height();
        params.rgba = &image;
        return params;
    }

    void clear(std::uint32_t abgr)
    {
        driver->setClearColor(abgr);
        driver->clearBuffers(zanith::video::ECF_COLOR | zanith::video::ECF_DEPTH);
    }

    // A movie frame of the whole pbuffer, one movie pixel a screen pixel.
    void begin() { handler->beginDisplay(vantle::RGBA(), 0, 0, kWidth, kHeight, 0, kWidth, 0, kHeight); }

    Pixel probe(int x, int y)
    {
        const std::uint32_t v = zanith::test::probePixel(*driver, x, y);
        return {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)};
    }

    static bool near(const Pixel& p, int r, int g, int b, int tolerance = 3)
    {
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
    }

    // Draw calls that reached GL so far.
    static std::uint32_t& drawCount()
    {
        static std::uint32_t count = 0;
        return count;
    }
    std::uint32_t draws() const { return drawCount(); }

    // A solid rectangle of the current fill style as two triangles.
    void fillRect(float x0, float y0, float x1, float y1) { drawFilledRect(*handler, x0, y0, x1, y1); }

    // A regular 32-gon around (cx, cy) as a triangle list.
    void fillCircle(float cx, float cy, float radius)
    {
        constexpr int kSides = 32;
        float points[2 * (kSides + 1)];
        std::uint16_t indices[3 * kSides];
        points[0] = cx;
        points[1] = cy;
        for (int i = 0; i < kSides; ++i) {
            const float a = float(i) * 6.2831853f / kSides;
            points[2 * (i + 1)] = cx + radius * std::cos(a);
            points[2 * (i + 1) + 1] = cy + radius * std::sin(a);
            indices[3 * i] = 0;
            indices[3 * i + 1] = std::uint16_t(1 + i);
            indices[3 * i + 2] = std::uint16_t(1 + (i + 1) % kSides);
        }
        vantle::DrawRecord record;
        record.vertices = points;
        record.vertexCount = kSides + 1;
        record.indices = indices;
        record.indexCount = 3 * kSides;
        handler->drawMesh(record);
    }

    PlayerSession session;
    zanith::test::TempFolder data;
    platform::test::EGLTestContext egl;
    brum::ThreadRegistry registry;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<zanith::io::CBrumFileSystem> fileSystem{new zanith::io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<zanith::collada::CResFileManager> manager{
        new zanith::collada::CResFileManager(fileSystem.get())};
    zanith::test::RecordingLogger log;
    boost::intrusive_ptr<EngineDataDriver> driver;
    std::unique_ptr<vantle::render_handler_zanith> handler;
    void (*savedDrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;
};

// The handler made for every test of the class.
class MadeHandlerTest : public EngineHandlerTest
{
protected:
    void SetUp() override
    {
        EngineHandlerTest::SetUp();
        if (HasFatalFailure())
            return;
        makeHandler();
    }
};

// The handler made and installed as the player's renderer for the test, so
// that what the player makes and draws on its own reaches it.
class InstalledHandlerTest : public MadeHandlerTest
{
protected:
    void SetUp() override
    {
        MadeHandlerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_previous = vantle::s_render_handler;
        vantle::s_render_handler = handler.get();
    }
    void TearDown() override
    {
        vantle::s_render_handler = m_previous;
        EngineHandlerTest::TearDown();
    }

private:
    vantle::RenderHandler* m_previous = nullptr;
};

} // namespace vantle_test
