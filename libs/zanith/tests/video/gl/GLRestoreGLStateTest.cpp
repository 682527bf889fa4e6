// Putting back the GL state the driver believes in after code outside the
// driver has used GL directly, on Mesa's software context: what GL reports
// and what the next clear draws.

#include "GLTestDriver.h"
#include "PixelProbe.h"

#include "zanith/video/CNullDriver.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::video;

namespace {

// The started driver on the 64 x 64 test context.
class GLRestoreGLStateTest : public test::GLDriverFixture
{
protected:
    void clearTo(std::uint32_t colour)
    {
        driver->setClearColor(colour);
        driver->clearBuffers(ECF_COLOR);
        // Recorded clears run when the target is next drawn into.
        driver->applyRenderTarget(0);
    }
    static GLint integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
};

// Outside code masks colour writes, scissors to one pixel, turns blending,
// depth test and culling on and binds buffers of its own. The driver's cache
// still believes its own state, so without the restore a clear through the
// driver leaves the screen as it was; after it the whole screen takes the
// clear colour and GL answers the cached values again.
TEST_F(GLRestoreGLStateTest, ForeignStateIsPutBackSoTheNextClearCoversTheScreen)
{
    clearTo(0xFF000000u);
    ASSERT_EQ(test::probePixel(*driver, 32, 32), 0xFF000000u);
    const GLint arrayBuffer = integer(GL_ARRAY_BUFFER_BINDING);
    const GLint elementBuffer = integer(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLint depthFunc = integer(GL_DEPTH_FUNC);

    GLuint foreign[2] = {};
    glGenBuffers(2, foreign);
    const auto touchGL = [&] {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_NEVER);
        glEnable(GL_CULL_FACE);
        glBindBuffer(GL_ARRAY_BUFFER, foreign[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, foreign[1]);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    };

    // The fault the restore mends: the driver clears through the foreign state.
    touchGL();
    clearTo(0xFF0000FFu);
    EXPECT_EQ(test::probePixel(*driver, 32, 32), 0xFF000000u) << "colour writes were masked";

    touchGL();
    static_cast<IVideoDriver&>(*driver).restoreGLState();
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GLboolean(GL_FALSE));
    EXPECT_EQ(glIsEnabled(GL_BLEND), blend);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depth);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), cull);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), depthFunc);
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), arrayBuffer);
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), elementBuffer);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[1], 0.0f) << "the cached clear colour, not the foreign green";

    clearTo(0xFF0000FFu);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{32, 32}})
        EXPECT_EQ(test::probePixel(*driver, x, y), 0xFF0000FFu) << x << "," << y;
    glDeleteBuffers(2, foreign);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(NullDriverRestoreGLState, DoesNothingWithoutGL)
{
    CNullDriver driver;
    driver.setClearColor(0xFF102030u);
    driver.restoreGLState();
    EXPECT_EQ(driver.getOutputState().ClearColor, 0xFF102030u);
}

} // namespace
