#include <gtest/gtest.h>

#include "GLTestDriver.h"
#include "graphics/GraphicsSettings.h"

namespace {

// Without the GL's driver the settings are a desktop's; on Mesa's OpenGL ES
// 2.0 they take what it offers (8-bit channels and depth textures), and a
// driver without depth textures makes the targets' depth a render buffer.
TEST(GraphicsSettings, TheDriverOffersTheColourDepthAndTheDepthTexture)
{
    const GraphicsSettings desktop = GraphicsSettings::ForDriver(nullptr);
    EXPECT_EQ(desktop.colourDepth, 32);
    for (bool on : {desktop.depthTexture, desktop.distortionMap, desktop.planeReflection,
                    desktop.highDetailMaterials, desktop.shadowFitting, desktop.outline})
        EXPECT_TRUE(on);

    platform::test::EGLTestContext egl;
    const char* why = "";
    ASSERT_TRUE(egl.make(why)) << why;
    const boost::intrusive_ptr<zanith::video::COpenGLES2Driver> driver = zanith::test::startGLDriver(egl);
    ASSERT_TRUE(driver);
    const GraphicsSettings mesa = GraphicsSettings::ForDriver(driver.get());
    EXPECT_EQ(mesa.colourDepth, 32);
    EXPECT_TRUE(mesa.depthTexture);
    EXPECT_TRUE(mesa.distortionMap);

    driver->disableCapability(GraphicsSettings::kDepthTextureCapability);
    EXPECT_FALSE(GraphicsSettings::ForDriver(driver.get()).depthTexture);
}

} // namespace
