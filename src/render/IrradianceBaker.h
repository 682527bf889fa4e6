#pragma once

#include <cstdint>
#include <vector>

#include "zanith/core/vector3d.h"

class IrradianceField;

namespace zanith {
namespace core {
class CMatrix4;
}
namespace scene {
class IMesh;
class ISceneNode;
} // namespace scene
} // namespace zanith

// Lights meshes from per-vertex irradiance: one sample of the field at the
// centre of a node's world box, evaluated for every vertex normal (turned by
// the node's rotation) and written into the colour stream that the
// "_BakedIrradiance" technique reads. The level scene decides when to bake.
class IrradianceBaker
{
public:
    explicit IrradianceBaker(IrradianceField& field) : m_field(field) {}

    // Bakes every mesh buffer of every mesh node at or under node.
    void Bake(zanith::scene::ISceneNode* node);
    static std::vector<zanith::scene::ISceneNode*> GetMeshNodes(zanith::scene::ISceneNode* node);
    // Visitor of the node walk: keeps nodes of the four mesh node types.
    static bool FindMeshes(zanith::scene::ISceneNode* node, void* list);
    void BakeMesh(zanith::scene::IMesh& mesh, const zanith::core::vector3df& point,
                  const zanith::core::CMatrix4& transformation);
    // False when the buffer was left alone: no normal or colour stream,
    // normals that are not three floats, or streams whose buffers cannot
    // hold every vertex.
    bool BakeMeshBuffer(zanith::scene::IMesh& mesh, std::uint32_t index, const zanith::core::vector3df& point,
                        const zanith::core::CMatrix4& transformation);
    // Writes count colour words (alpha bytes kept) from count normals of
    // three floats.
    void BakeVertices(std::uint8_t* colours, std::uint32_t colourStride, const std::uint8_t* normals,
                      std::uint32_t normalStride, const zanith::core::vector3df& point,
                      const zanith::core::CMatrix4& transformation, std::uint32_t count);

private:
    IrradianceField& m_field;
    // A short buffer is reported once per bake, not once per mesh buffer.
    bool m_reportedShortBuffer = false;
};
