#pragma once

#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/ITriangleSelector.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace scene {

class ISceneNode;

// A flat copy of the triangles of a mesh or of one mesh buffer. Without world
// space the triangles stay in the mesh's space and every query applies the
// node's current absolute transformation; with it they are moved once, at
// construction. The node is not held (the node holds its selector).
class CTriangleSelector : public ITriangleSelector
{
public:
    CTriangleSelector(ISceneNode* node, bool worldSpace);
    // The buffer's triangles of the index range [first, last).
    CTriangleSelector(const boost::intrusive_ptr<CMeshBuffer>& buffer, ISceneNode* node, bool worldSpace,
                      std::uint32_t first, std::uint32_t last);
    // Every triangle of every mesh buffer.
    CTriangleSelector(const boost::intrusive_ptr<IMesh>& mesh, ISceneNode* node, bool worldSpace);

    std::int32_t getTriangleCount() const override { return static_cast<std::int32_t>(m_triangles.size()); }
    void getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count,
                      const core::CMatrix4* transform) override;
    void getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count, const core::aabbox3df& box,
                      const core::CMatrix4* transform) override;
    void getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count, const core::line3df& line,
                      const core::CMatrix4* transform) override;

    const core::triangle3df* begin() const { return m_triangles.empty() ? nullptr : m_triangles.data(); }
    const core::triangle3df* end() const { return m_triangles.empty() ? nullptr : m_triangles.data() + m_triangles.size(); }

    // Appends the triangles of a triangle-list buffer's index range [first, last).
    void addMeshBufferTriangles(const CMeshBuffer& buffer, std::uint32_t first, std::uint32_t last);

    // More triangles than this are refused rather than reserved.
    static constexpr std::uint64_t MaxTriangles = 119304647u;

private:
    void moveToWorldSpace();
    core::CMatrix4 outputMatrix(const core::CMatrix4* transform) const;
    // The matrix that brings a query shape into the triangles' space; false when
    // the shape stays in world space and the triangles must be brought there.
    bool shapeMatrix(core::CMatrix4& out, core::CMatrix4& toWorld) const;

    ISceneNode* m_node;
    std::vector<core::triangle3df> m_triangles;
    bool m_worldSpace;
};

} // namespace scene
} // namespace zanith
