#pragma once

// The GLSL program of the GL pixel tests that draw coloured geometry: vertex
// colours times the "DiffuseColor" value of the material.

#include "zanith/video/IVideoDriver.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace test {

inline boost::intrusive_ptr<video::CGLSLShader> makeColorShader(video::IVideoDriver* driver)
{
    static const char* const vertex[] = {"attribute vec4 Position;\n"
                                         "attribute vec4 Color;\n"
                                         "uniform mat4 matWorldViewProjection;\n"
                                         "varying vec4 vColor;\n"
                                         "void main() {\n"
                                         "  gl_Position = matWorldViewProjection * Position;\n"
                                         "  vColor = Color;\n"
                                         "}\n",
                                         nullptr};
    static const char* const fragment[] = {"precision mediump float;\n"
                                           "uniform vec4 DiffuseColor;\n"
                                           "varying vec4 vColor;\n"
                                           "void main() { gl_FragColor = vColor * DiffuseColor; }\n",
                                           nullptr};
    return new video::CGLSLShader(1, "colour", new video::CGLSLShaderCode("v", vertex, 6, driver, false),
                                  new video::CGLSLShaderCode("f", fragment, 19, driver, false), driver);
}

} // namespace test
} // namespace zanith
