#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"

namespace zanith::scene {
class CSceneManager;
}
namespace zanith::video {
class CMaterial;
class CVertexStreams;
class IVideoDriver;
} // namespace zanith::video

// The level's one node for curtains: flat quads in world space, coloured and
// blended (kinds 0 and 1, kind 1 additive) or glowing with the curtain glow
// texture (kind 2). The level scene adds this frame's quads before the scene
// registers; each quad is queued on its own for the transparent pass, so that
// the pass sorts them by their centres, and the first draw of the frame
// writes every quad into one small vertex buffer that the other draws reuse.
// Quads last one frame. Main thread only.
class CurtainManager : public zanith::scene::ISceneNode
{
public:
    static constexpr std::uint32_t kMaxCurtains = 8;
    static constexpr std::uint32_t kVerticesPerCurtain = 6;
    // Position (3 floats), texture coordinates (2 floats), colour (4 bytes).
    static constexpr std::uint32_t kVertexSize = 24;
    static constexpr std::uint32_t kGameDataBit = 0x40;
    // The transparent pass; glowing quads sort behind the blended ones.
    static constexpr std::uint32_t kRenderPass = 9;
    static constexpr std::int32_t kGlowPriority = static_cast<std::int32_t>(0xFFFFFF00u);
    static constexpr std::int32_t kBlendPriority = 0x7FFFFFFF;

    struct Curtain
    {
        std::int32_t kind = 0;
        zanith::core::vector3df centre;
        zanith::core::vector3df corners[4];
        std::uint32_t colour = 0;
    };

    explicit CurtainManager(zanith::scene::CSceneManager* sceneManager);
    ~CurtainManager() override;

    // Adds a quad for this frame; with eight pending the quad is dropped.
    void AddCurtain(std::int32_t kind, const zanith::core::vector3df corners[4], std::uint32_t colour);

    // Queues every pending quad for the transparent pass.
    bool onRegisterSceneNode(std::uint32_t part) override;
    // Draws quad `part` of this frame; see the class comment.
    void render(std::uint32_t part) override;
    const zanith::core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    void registerNode(zanith::scene::ICullingDataConsumer& consumer) override;
    // A curtain node is never copied.
    Ptr clone() override { return nullptr; }

    std::uint32_t GetPendingCount() const { return m_pendingCount; }
    std::uint32_t GetVertexCount() const { return m_vertexCount; }
    const Curtain& GetCurtain(std::uint32_t i) const { return m_curtains[i]; }
    zanith::video::CVertexStreams* GetStreams() const { return m_streams.get(); }
    zanith::video::CMaterial* GetMaterial(std::uint32_t kind) const { return m_materials[kind].get(); }

private:
    void CreateMaterials(zanith::video::IVideoDriver* driver);
    void CreateStreams(zanith::video::IVideoDriver* driver);
    void WriteVertices();

    Curtain m_curtains[kMaxCurtains];
    std::uint32_t m_pendingCount = 0;
    std::uint32_t m_vertexCount = 0;
    zanith::scene::CSceneManager* m_sceneManager;
    boost::intrusive_ptr<zanith::video::CVertexStreams> m_streams;
    boost::intrusive_ptr<zanith::video::CMaterial> m_materials[3];
};
