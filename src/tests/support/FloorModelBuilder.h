#pragma once

// Floor models as the navigation build reads them: while a scope lives,
// every scene object made from a resource gets the scope's mesh nodes under
// its root (an inner scope stands in for an outer one until it ends), each
// node a mesh of float3 positions and 16-bit indices held in CPU buffers.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "CpuBuffer.h"
#include "level/SceneObject.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CMeshSceneNode.h"

namespace gametest {

// A triangle-list buffer of the positions and indices.
inline boost::intrusive_ptr<zanith::scene::CMeshBuffer>
FloorBuffer(const std::vector<zanith::core::vector3df>& positions, const std::vector<std::uint16_t>& indices)
{
    using namespace zanith;
    boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer());
    std::vector<float> floats;
    for (const core::vector3df& p : positions)
        floats.insert(floats.end(), {p.X, p.Y, p.Z});
    buffer->VertexStreams = new video::CVertexStreams(static_cast<std::uint32_t>(positions.size()), 1);
    video::SVertexStream& stream = buffer->VertexStreams->streams[0];
    stream.buffer = new buffertest::CpuBuffer(video::EBT_VERTEX, buffertest::bytesOf(floats));
    stream.valueType = video::EVAVT_FLOAT;
    stream.componentCount = 3;
    stream.stride = 12;
    video::CPrimitiveStream& primitives = buffer->PrimitiveStream;
    primitives.PrimitiveType = video::EPT_TRIANGLES;
    primitives.IndexCount = static_cast<std::uint32_t>(indices.size());
    primitives.IndexBuffer = new buffertest::CpuBuffer(video::EBT_INDEX, buffertest::bytesOf(indices));
    primitives.IndexType = video::EIT_16BIT;
    primitives.VertexEnd = static_cast<std::uint32_t>(positions.size());
    return buffer;
}

class FloorModelScope
{
public:
    FloorModelScope() : m_previous(SceneObject::s_onCreate)
    {
        SceneObject::s_onCreate = [this](SceneObject& object) {
            made.emplace_back(object.m_modelId, static_cast<std::int32_t>(object.m_creationFlags));
            for (const Node& node : m_nodes) {
                boost::intrusive_ptr<zanith::scene::CMesh> mesh(new zanith::scene::CMesh());
                for (const auto& buffer : node.buffers)
                    mesh->addMeshBuffer(buffer, nullptr, nullptr);
                zanith::scene::ISceneNode::Ptr meshNode(new zanith::scene::CMeshSceneNode(
                    mesh, -1, node.position, zanith::core::quaternion(), zanith::core::vector3df(1, 1, 1)));
                meshNode->setName(node.name);
                object.m_rootNode->addChild(meshNode);
                meshNode->updateAbsolutePosition();
            }
        };
    }
    ~FloorModelScope() { SceneObject::s_onCreate = m_previous; }
    FloorModelScope(const FloorModelScope&) = delete;
    FloorModelScope& operator=(const FloorModelScope&) = delete;

    // A mesh node of that name at the position with the buffers.
    void AddNode(std::string name, const zanith::core::vector3df& position,
                 std::vector<boost::intrusive_ptr<zanith::scene::CMeshBuffer>> buffers)
    {
        m_nodes.push_back({std::move(name), position, std::move(buffers)});
    }
    // The model id and creation flags of each model built in the scope.
    std::vector<std::pair<std::int32_t, std::int32_t>> made;

private:
    struct Node
    {
        std::string name;
        zanith::core::vector3df position;
        std::vector<boost::intrusive_ptr<zanith::scene::CMeshBuffer>> buffers;
    };
    std::function<void(SceneObject&)> m_previous;
    std::vector<Node> m_nodes;
};

} // namespace gametest
