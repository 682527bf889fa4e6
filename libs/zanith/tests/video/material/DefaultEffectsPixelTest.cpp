// The eighteen built-in kinds on the OpenGL ES driver on Mesa with the default
// effects and shaders the build made: every kind finds its effect and its
// shaders compile and link.

#include "EGLTestContext.h"
#include "RecordingLogger.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/gl/COpenGLES2Driver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/CTextureManager.h"

#include <gtest/gtest.h>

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
    }
    void TearDown() override
    {
        checker.reset();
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

    test::EGLTestContext egl;
    brum::ThreadRegistry registry;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    test::RecordingLogger log;
    boost::intrusive_ptr<DataDriver> driver;
    boost::intrusive_ptr<ITexture> checker;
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
