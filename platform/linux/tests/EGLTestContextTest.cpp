#include "EGLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace {

// Two contexts alive at once share the process's one default display: the
// one that ends first leaves the other drawing.
TEST(EGLTestContext, AContextStillDrawsAfterAnotherEnds)
{
    platform::test::EGLTestContext first;
    const char* why = nullptr;
    ASSERT_TRUE(first.make(why)) << why;
    {
        platform::test::EGLTestContext second;
        ASSERT_TRUE(second.make(why)) << why;
    }
    ASSERT_EQ(eglMakeCurrent(first.getDisplay(), first.getSurface(), first.getSurface(), first.getContext()),
              EGL_TRUE);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
}

} // namespace
