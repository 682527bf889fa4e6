#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/IMeshSceneNode.h"

// The engine node kinds that the scene object's operations tell apart, by
// type code, and the mesh a mesh node shows.
namespace scenenodekinds {

inline constexpr std::uint32_t kTypeRoot = zanith::scene::ESNT_DATABASE_ROOT;
inline constexpr std::uint32_t kTypeNode = zanith::collada::ESNT_DAE_NODE;
inline constexpr std::uint32_t kTypeMesh = zanith::collada::ESNT_DAE_MESH;
inline constexpr std::uint32_t kTypeSkinned = zanith::collada::ESNT_DAE_SKINNED_MESH;
inline constexpr std::uint32_t kTypeModular = zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH;
inline constexpr std::uint32_t kTypeBillboard = zanith::collada::ESNT_DAE_BILLBOARD;

// The mesh of a node that shows one; null for any other node.
inline boost::intrusive_ptr<zanith::scene::IMesh> MeshOf(zanith::scene::ISceneNode* node)
{
    auto* meshNode = dynamic_cast<zanith::scene::IMeshSceneNode*>(node);
    return meshNode ? meshNode->getMesh() : nullptr;
}

} // namespace scenenodekinds
