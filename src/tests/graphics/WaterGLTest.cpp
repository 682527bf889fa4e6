// The water normal map on the OpenGL ES 2.0 driver over Mesa: one refresh
// uploads level 0 and the driver generates the lower levels, read back
// through a frame buffer object.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>

#include "GLTestDriver.h"
#include "graphics/WaterGenerator.h"
#include "graphics/WaterGeneratorParameters.h"
#include "graphics/WaterNormalMap.h"
#include "level/CustomSceneManager.h"
#include "support/LogFilterScope.h"
#include "zanith/video/gl/CCommonGLDriver.h"

namespace {

// One texel (0xAABBGGRR) of a level of the texture.
std::uint32_t ReadTexel(const zanith::video::CCommonGLDriver::CTexture& texture, std::int32_t x, std::int32_t y,
                        std::uint32_t level)
{
    return zanith::test::readTextureTexel(texture.getGLName(), GL_TEXTURE_2D, x, y, level);
}

class WaterGL : public zanith::test::GLDriverFixture
{
protected:
    gametest::LogFilterScope quiet{false};
};

TEST_F(WaterGL, ARefreshUploadsLevelZeroAndGeneratesTheOthers)
{
    boost::intrusive_ptr<CustomSceneManager> scene(new CustomSceneManager(driver, nullptr));
    {
        // A still sea: every level shows the straight-up normal.
        WaterNormalMap flat(scene.get(), 64, false);
        flat.GetGenerator().Init(WaterGeneratorParameters::k_DefaultWindDirection, 16.0f, 0.0f, 2.0f, 0.015f,
                                 0.00005f);
        flat.Step(16);
        const auto& texture = static_cast<const zanith::video::CCommonGLDriver::CTexture&>(*flat.GetTexture());
        ASSERT_EQ(texture.getLevelCount(), 7u);
        EXPECT_NE(texture.getGLName(), 0u);
        EXPECT_EQ(ReadTexel(texture, 10, 20, 0), 0xFFFE7F7Fu);
        EXPECT_EQ(ReadTexel(texture, 0, 0, 6), 0xFFFE7F7Fu);
    }
    {
        // Waves: level 0 holds the texels written; the 1 x 1 level their
        // average, a normal still leaning up.
        WaterNormalMap waves(scene.get(), 64, false);
        waves.Step(16);
        const auto& texture = static_cast<const zanith::video::CCommonGLDriver::CTexture&>(*waves.GetTexture());
        const auto* texels = static_cast<const std::uint8_t*>(texture.getLevelData(0));
        ASSERT_NE(texels, nullptr);
        const std::uint32_t pitch = texture.getPitch();
        const std::uint8_t* texel = texels + 20 * pitch + 10 * 4;
        EXPECT_EQ(ReadTexel(texture, 10, 20, 0),
                  texel[0] | texel[1] << 8 | texel[2] << 16 | std::uint32_t(texel[3]) << 24);
        const std::uint32_t smallest = ReadTexel(texture, 0, 0, 6);
        EXPECT_EQ(smallest >> 24, 0xFFu);
        EXPECT_GT((smallest >> 16) & 0xFF, 200u);
    }
}

} // namespace
