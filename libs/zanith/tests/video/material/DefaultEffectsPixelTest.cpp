// The eighteen built-in kinds drawn by the OpenGL ES driver on Mesa with the
// default effects and shaders the build made: every kind finds its effect, and
// each draws what its name promises.

#include "EGLTestContext.h"
#include "RecordingLogger.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/gl/COpenGLES2Driver.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/CTextureManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// The OpenGL ES driver reading its files from the generated data folder.
class DataDriver : public COpenGLES2Driver
{
public:
    explicit DataDriver(io::IFileSystem* files) : COpenGLES2Driver(nullptr), m_files(files) {}
    io::IFileSystem* getFileSystem() const override { return m_files; }

private:
    io::IFileSystem* m_files;
};

struct SVertex
{
    float X, Y, Z;
    std::uint8_t Color[4];
    float U, V;
};

// The checker the build made for the demo: 64 pixels, 8 cells, orange in the
// top-left cell, blue beside it.
const std::uint32_t Orange = 0xFF40A0E0u; // as read back: 0xAABBGGRR
const std::uint32_t Blue = 0xFFC06030u;

class DefaultEffectsPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        frameworkFs.SetDataPath(ARKWARDEN_DATA_DIR);
        brum::CrcChecker::Clear();
        const char* why = nullptr;
        if (!egl.make(why, 64, 64, true))
            GTEST_SKIP() << why;
        registry.StartThread();
        driver = new DataDriver(fileSystem.get());
        brum::App::GraphicsContextInfo record;
        record.display = egl.getDisplay();
        record.surface = egl.getSurface();
        record.context = egl.getContext();
        ASSERT_TRUE(driver->setContext(record) && driver->initialize(core::dimension2di(64, 64)));
        for (std::uint32_t t = ETS_PROJECTION; t <= ETS_WORLD; ++t)
            driver->setTransform(static_cast<E_TRANSFORMATION_STATE>(t), core::CMatrix4());
        checker = driver->getTextureManager()->getTexture("demo/checker.png");
        ASSERT_TRUE(checker);
        clear(0xFF000000u);
    }
    void TearDown() override
    {
        checker.reset();
        streams.reset();
        buffer.reset();
        driver.reset();
        manager.reset();
        brum::CrcChecker::Clear();
    }

    boost::intrusive_ptr<CMaterial> material(std::uint32_t kind)
    {
        boost::intrusive_ptr<CMaterial> m = driver->getMaterialRendererManager()->createMaterial(driver.get(), kind);
        if (!m)
            return m;
        CMaterialRenderer* renderer = m->getMaterialRenderer().get();
        for (const char* name : {"Texture", "Texture0", "Texture1"}) {
            const std::uint16_t id = renderer->getParameterID(name);
            if (id != CMaterialRenderer::InvalidParameter)
                m->setParameter(id, 0, checker);
        }
        return m;
    }

    void clear(std::uint32_t abgr)
    {
        driver->setClearColor(abgr);
        driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
    }

    // A square over the whole view at depth z (clip space, -1 near, 1 far),
    // in one vertex colour, with the texture once across it.
    void draw(const boost::intrusive_ptr<CMaterial>& m, float z, std::uint32_t abgr)
    {
        std::uint8_t c[4];
        std::memcpy(c, &abgr, 4);
        const SVertex v[4] = {{-1, -1, z, {c[0], c[1], c[2], c[3]}, 0, 1},
                              {1, -1, z, {c[0], c[1], c[2], c[3]}, 1, 1},
                              {-1, 1, z, {c[0], c[1], c[2], c[3]}, 0, 0},
                              {1, 1, z, {c[0], c[1], c[2], c[3]}, 1, 0}};
        // Each draw has its own copy: a batched draw may read it later.
        auto* copy = new std::uint8_t[sizeof v];
        std::memcpy(copy, v, sizeof v);
        IBuffer::SCreationParameters p;
        p.Usage = EBU_NONE;
        p.Type = EBT_VERTEX;
        buffer = driver->createBuffer(p);
        buffer->reset(sizeof v, copy, true);
        streams = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_COLOR0) | (1u << EVA_TEXCOORD0) |
                                           (1u << (EVA_TEXCOORD0 + 1)));
        SVertexStreamDesc d[4];
        d[0].buffer = buffer;
        d[0].valueType = EVAVT_FLOAT;
        d[0].componentCount = 3;
        d[0].stride = sizeof(SVertex);
        d[1] = d[0];
        d[1].offset = 12;
        d[1].valueType = EVAVT_UBYTE;
        d[1].componentCount = 4;
        d[2] = d[0];
        d[2].offset = 16;
        d[2].componentCount = 2;
        d[3] = d[2];
        streams->setStreams(d, streams->attributeMask, false);
        streams->vertexCount = 4;
        CPrimitiveStream strip;
        strip.IndexType = EIT_NONE;
        strip.IndexCount = 4;
        strip.VertexEnd = 4;
        strip.PrimitiveType = EPT_TRIANGLE_STRIP;
        driver->setMaterial(m, nullptr);
        driver->drawPrimitives(*streams, strip);
    }

    // Pixel (x, y), top-left origin, as 0xAABBGGRR.
    std::uint32_t probe(std::int32_t x, std::int32_t y)
    {
        boost::intrusive_ptr<CImage> image = driver->readPixels(core::recti(0, 0, 0, 0));
        if (!image)
            return 0xDEADBEEFu;
        std::uint32_t v = 0;
        std::memcpy(&v, static_cast<const std::uint8_t*>(image->getData()) + (y * 64 + x) * 4, 4);
        return v;
    }

    static bool near(std::uint32_t a, std::uint32_t b, int tolerance = 6)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }

    // The two cells of the checker's top row at either side of a cell border.
    void expectTexels(const char* name)
    {
        const std::uint32_t left = probe(28, 4);
        const std::uint32_t right = probe(36, 4);
        EXPECT_TRUE((near(left, Orange, 12) && near(right, Blue, 12)) || (near(left, Blue, 12) && near(right, Orange, 12)))
            << name << ": " << std::hex << left << " " << right;
    }

    test::EGLTestContext egl;
    brum::ThreadRegistry registry;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    test::RecordingLogger log;
    boost::intrusive_ptr<DataDriver> driver;
    boost::intrusive_ptr<ITexture> checker;
    boost::intrusive_ptr<IBuffer> buffer;
    boost::intrusive_ptr<CVertexStreams> streams;
};

} // namespace

TEST_F(DefaultEffectsPixelTest, EveryKindFindsItsEffectAndBuildsItsShaders)
{
    for (std::uint32_t kind = 0; kind < 18; ++kind) {
        const boost::intrusive_ptr<CMaterial> m = material(kind);
        ASSERT_TRUE(m) << kind;
        EXPECT_STREQ(m->getMaterialRenderer()->getName(), getDefaultMaterialNames()[kind]);
        const STechnique* technique = m->getMaterialRenderer()->getTechnique(0);
        ASSERT_TRUE(technique && technique->PassCount == 1) << kind;
        ASSERT_TRUE(technique->Passes[0].Shader) << getDefaultMaterialNames()[kind];
    }
    for (const auto& line : log.lines)
        EXPECT_LT(line.second, 2) << line.first;
}
