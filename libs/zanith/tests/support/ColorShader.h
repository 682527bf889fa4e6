#pragma once

// The GLSL program of the GL pixel tests that draw coloured geometry: vertex
// colours times the "DiffuseColor" value of the material; and the vertex
// streams of such geometry.

#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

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

// A position and an RGBA colour, as the colour program reads them.
struct SColorVertex
{
    float X, Y, Z;
    std::uint8_t Color[4];
};

// Position and colour streams over a copy of the vertices in a vertex buffer
// of that usage; the buffer also goes to *buffer when given.
inline boost::intrusive_ptr<video::CVertexStreams> makeColorStreams(video::IVideoDriver* driver,
                                                                    const std::vector<SColorVertex>& vertices,
                                                                    std::uint32_t usage = video::EBU_NONE,
                                                                    boost::intrusive_ptr<video::IBuffer>* buffer = nullptr)
{
    video::IBuffer::SCreationParameters p;
    p.Usage = usage;
    p.Type = video::EBT_VERTEX;
    boost::intrusive_ptr<video::IBuffer> made = driver->createBuffer(p);
    auto* copy = new std::uint8_t[vertices.size() * sizeof(SColorVertex)];
    std::memcpy(copy, vertices.data(), vertices.size() * sizeof(SColorVertex));
    made->reset(static_cast<std::uint32_t>(vertices.size() * sizeof(SColorVertex)), copy, true);
    boost::intrusive_ptr<video::CVertexStreams> streams =
        video::CVertexStreams::allocate((1u << video::EVA_POSITION) | (1u << video::EVA_COLOR0));
    video::SVertexStreamDesc d[2];
    d[0].buffer = made;
    d[0].offset = 0;
    d[0].valueType = video::EVAVT_FLOAT;
    d[0].componentCount = 3;
    d[0].stride = sizeof(SColorVertex);
    d[1] = d[0];
    d[1].offset = 12;
    d[1].valueType = video::EVAVT_UBYTE;
    d[1].componentCount = 4;
    streams->setStreams(d, streams->attributeMask, false);
    streams->vertexCount = static_cast<std::uint32_t>(vertices.size());
    if (buffer)
        *buffer = made;
    return streams;
}

} // namespace test
} // namespace zanith
