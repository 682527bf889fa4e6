#pragma once

// Floor models as the navigation build reads them: a model file of mesh
// nodes, each a mesh of float3 positions and 16-bit indices held in CPU
// buffers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "CpuBuffer.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CRootSceneNode.h"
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

// Resource kFloorModel, while the scope lives, is a floor model of the
// nodes: each a mesh node of that name at the position with the buffers,
// which the scope's factory makes. One scope at a time.
class FloorModelScope
{
public:
    struct Node
    {
        std::string name;
        zanith::core::vector3df position;
        std::vector<boost::intrusive_ptr<zanith::scene::CMeshBuffer>> buffers;
    };
    static constexpr std::int32_t kFloorModel = 7;

    explicit FloorModelScope(std::vector<Node> nodes)
    {
        std::vector<ModelNode> records;
        for (Node& node : nodes) {
            records.emplace_back(node.name);
            records.back().geometry = node.name;
            records.back().position[0] = node.position.X;
            records.back().position[1] = node.position.Y;
            records.back().position[2] = node.position.Z;
            m_factory.meshes[node.name] = [node]() {
                boost::intrusive_ptr<zanith::scene::CMesh> mesh(new zanith::scene::CMesh());
                for (const auto& buffer : node.buffers)
                    mesh->addMeshBuffer(buffer, nullptr, nullptr);
                return zanith::scene::ISceneNode::Ptr(new zanith::scene::CMeshSceneNode(
                    mesh, -1, node.position, zanith::core::quaternion(), zanith::core::vector3df(1, 1, 1)));
            };
        }
        m_resources.SetNamed(kFloorModel, "floor_bsdb", ModelFile(records));
        m_resources.SetPath(kFloorModel, "data/3d/floor.bsdb");
        m_resources.Mount();
    }
    FloorModelScope(const FloorModelScope&) = delete;
    FloorModelScope& operator=(const FloorModelScope&) = delete;

    // How many models were built from the floor model's file.
    std::int32_t Built() const { return m_factory.built; }

private:
    class FloorFactory : public TreeFactory
    {
    public:
        boost::intrusive_ptr<zanith::collada::CRootSceneNode>
        createRootSceneNode(const zanith::collada::CColladaDatabase& database) override
        {
            ++built;
            return TreeFactory::createRootSceneNode(database);
        }
        std::int32_t built = 0;
    };

    FloorFactory m_factory;
    LevelResources m_resources;
    ModelFileScope m_files{m_resources, &m_factory};
};

} // namespace gametest
