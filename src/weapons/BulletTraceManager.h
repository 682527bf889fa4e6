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

// The level's one node for bullet tracers: each live tracer is a textured
// triangle whose head runs from its source node towards the end point and
// dies when it gets there. All tracers share one pre-built 96-vertex buffer
// whose positions are rewritten in place and drawn in one call. Tracers move
// a fixed step per animation pass, not per millisecond. Main thread only.
class BulletTraceManager : public zanith::scene::ISceneNode
{
public:
    static constexpr std::int32_t kMaxTraces = 32;
    static constexpr std::uint32_t kVerticesPerTrace = 3;
    static constexpr std::uint32_t kGameDataBit = 0x40;
    static constexpr std::uint32_t kRenderPass = 9;
    // The head moves this many units per pass.
    static constexpr float kUnitsPerPass = 400.0f;

    struct Trace
    {
        zanith::core::vector3df start;
        zanith::core::vector3df end;
        // Held while the tracer lives, so that a removed node is never read.
        boost::intrusive_ptr<zanith::scene::ISceneNode> sourceNode;
        float progress = 0.0f;
        float step = 0.0f;
        float length = 0.0f;
        std::int32_t width = 0;
    };

    explicit BulletTraceManager(zanith::scene::CSceneManager* sceneManager);
    ~BulletTraceManager() override;

    // A tracer from the source node's position to endPoint, at least
    // minLength units long (0 or less: no minimum); dropped while 32 live or
    // when the shot has no length.
    void AddTrace(zanith::scene::ISceneNode* sourceNode, const zanith::core::vector3df& endPoint, std::int32_t width,
                  std::int32_t minLength);
    void Clear();

    bool onRegisterSceneNode(std::uint32_t part) override;
    void onAnimate(std::uint32_t timeMs) override;
    void render(std::uint32_t part) override;
    const zanith::core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    void registerNode(zanith::scene::ICullingDataConsumer& consumer) override;
    // A tracer node is never copied.
    Ptr clone() override { return nullptr; }

    std::int32_t GetTraceCount() const { return m_traceCount; }
    const Trace& GetTrace(std::int32_t i) const { return m_traces[i]; }
    zanith::video::CVertexStreams* GetStreams() const { return m_vertexStreams.get(); }
    zanith::video::CMaterial* GetMaterial() const { return m_material.get(); }

private:
    void CreateMaterial(zanith::video::IVideoDriver* driver);
    void CreateStreams(zanith::video::IVideoDriver* driver);
    void RemoveTrace(std::int32_t i);

    Trace m_traces[kMaxTraces];
    std::int32_t m_traceCount = 0;
    zanith::scene::CSceneManager* m_sceneManager;
    boost::intrusive_ptr<zanith::video::CVertexStreams> m_vertexStreams;
    boost::intrusive_ptr<zanith::video::CMaterial> m_material;
};
