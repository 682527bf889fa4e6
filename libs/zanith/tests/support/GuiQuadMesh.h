#pragma once

// A mesh of two buffers for GUI tests that show meshes: the left and the
// right half of a white quad so large that, in any view the GUI draws with,
// it covers the whole viewport. Each buffer carries the material given.

#include "ColorShader.h"

#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/CPrimitiveStream.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace test {

inline boost::intrusive_ptr<scene::CMesh> makeGuiQuadMesh(video::IVideoDriver* driver,
                                                          const boost::intrusive_ptr<video::CMaterial>& material)
{
    constexpr float Far = 100000.0f;
    boost::intrusive_ptr<scene::CMesh> mesh(new scene::CMesh);
    for (const float side : {-Far, Far}) {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer);
        buffer->VertexStreams = makeColorStreams(driver, {{side, -Far, 0, {255, 255, 255, 255}},
                                                          {0, -Far, 0, {255, 255, 255, 255}},
                                                          {side, Far, 0, {255, 255, 255, 255}},
                                                          {0, Far, 0, {255, 255, 255, 255}}});
        buffer->PrimitiveStream.IndexType = video::EIT_NONE;
        buffer->PrimitiveStream.IndexCount = 4;
        buffer->PrimitiveStream.VertexEnd = 4;
        buffer->PrimitiveStream.PrimitiveType = video::EPT_TRIANGLE_STRIP;
        mesh->addMeshBuffer(buffer, material, nullptr);
    }
    return mesh;
}

} // namespace test
} // namespace zanith
