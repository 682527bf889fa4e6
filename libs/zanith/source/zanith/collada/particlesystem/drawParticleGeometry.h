#pragma once

namespace zanith {
namespace video {
class CMaterial;
class CPrimitiveStream;
class CVertexStreams;
class IVideoDriver;
} // namespace video

namespace collada {
namespace ps {

// Draws baked particle vertices (already in world space) with the material.
// A texture inside an atlas is drawn as its backing texture for this draw
// only: the bakers have moved the texture coordinates into it.
void drawParticleGeometry(video::IVideoDriver& driver, video::CMaterial& material, video::CVertexStreams& streams,
                          const video::CPrimitiveStream& primitives);

} // namespace ps
} // namespace collada
} // namespace zanith
