#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"
#include "zanith/scene/IMesh.h"
#include "zanith/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace collada {
namespace ps {

// Newborns on the triangles of a mesh's first mesh buffer (16-bit triangle
// list indices over float positions): a triangle picked with equal chance
// whatever its area, a point inside it from three weights, so points gather
// towards its centre. A batch is spread from the previous placement to the
// current one. Without usable geometry every newborn is at (0, 0, 0).
class CGeometryDomain final : public IEmissionDomain
{
public:
    explicit CGeometryDomain(const boost::intrusive_ptr<scene::IMesh>& mesh);
    ~CGeometryDomain() override;

    // Drops a mesh whose positions live in a shared process buffer, with a log line.
    void setMesh(const boost::intrusive_ptr<scene::IMesh>& mesh);

    void beginGeneration() override;
    void endGeneration() override;
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    void setTransform(const core::CMatrix4& matrix) override;
    std::uint32_t getType() const override { return 7; }

private:
    core::CMatrix4 m_Transform;
    core::CMatrix4 m_PreviousTransform;
    boost::intrusive_ptr<scene::IMesh> m_Mesh;
    // Mapped for the length of one batch.
    boost::intrusive_ptr<video::IBuffer> m_VertexBuffer;
    const std::uint8_t* m_Positions = nullptr;
    std::uint16_t m_Stride = 0;
    std::uint32_t m_VertexCount = 0;
    boost::intrusive_ptr<video::IBuffer> m_IndexBuffer;
    const std::uint16_t* m_Indices = nullptr;
    // Whole triangles only.
    std::uint32_t m_IndexCount = 0;
};

} // namespace ps
} // namespace collada
} // namespace zanith
