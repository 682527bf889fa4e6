#pragma once

// Particles drawn by the OpenGL ES driver on Mesa's 64 x 64 pbuffer: a white
// material of the colour program and a projection in which x and y from -2
// to 2 fill the target.

#include "ColorShader.h"
#include "GLTestDriver.h"
#include "MaterialBuilders.h"

#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>

namespace zanith {
namespace test {

class ParticlePixelFixture : public GLDriverFixture
{
protected:
    void SetUp() override
    {
        GLDriverFixture::SetUp();
        ASSERT_NE(driver, nullptr);
        shader = makeColorShader(driver.get());
        ASSERT_TRUE(shader->isLinked());
        renderer = materialtest::buildRenderer(driver.get(), "colour",
                                               {materialtest::param("DiffuseColor", 6, video::ESPVT_FLOAT4, 1)},
                                               {{"main", {materialtest::SPassSpec(shader, {0}, true)}}});
        ASSERT_NE(renderer, nullptr);
        white = video::CMaterial::allocate(renderer, "white", 0);
        white->setParameter(0, 0, core::vector4df(1, 1, 1, 1));
        projection[0] = 0.5f;
        projection[5] = 0.5f;
        projection[10] = -0.5f;
    }
    void TearDown() override
    {
        white.reset();
        renderer.reset();
        shader.reset();
        GLDriverFixture::TearDown();
    }

    boost::intrusive_ptr<video::CGLSLShader> shader;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    boost::intrusive_ptr<video::CMaterial> white;
    core::CMatrix4 projection;
};

} // namespace test
} // namespace zanith
