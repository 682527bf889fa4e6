#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "zanith/core/aabbox3d.h"
#include "zanith/scene/ISceneNode.h"

class SceneEntity;
namespace zanith {
class IDevice;
}
namespace zanith::video {
class CMaterial;
class CVertexStreams;
} // namespace zanith::video

// Blob shadows: up to eight textured squares a frame, flat on the floor under
// the game objects that ask for one. Objects queue their blobs during the
// update; the node registers for the transparent pass every frame (it hangs
// under the always-render node) and its draw turns the queue into one vertex
// buffer and one draw call, then empties it. Main thread only.
class ShadowManager : public zanith::scene::ISceneNode
{
public:
    static constexpr std::int32_t k_maxBlobs = 8;
    static constexpr std::uint32_t k_verticesPerBlob = 6;
    // Position (3 floats), texture coordinate (2 floats), colour (4 bytes).
    static constexpr std::uint32_t k_vertexSize = 24;
    static constexpr std::uint32_t k_bufferSize = k_maxBlobs * k_verticesPerBlob * k_vertexSize;
    static constexpr std::uint32_t k_gameDataBit = 64;
    static constexpr std::uint32_t k_renderPass = 9;
    static constexpr std::int32_t k_renderLayer = 250;

    struct Blob
    {
        float x;
        float y;
        float z;
        float size;
        float alpha;
    };

    // The device's driver makes the blob material and buffer and draws them;
    // the device is not owned.
    explicit ShadowManager(zanith::IDevice* device);
    ~ShadowManager() override;

    // Queues the blob of one object on the floor below it, faded by its
    // height above the floor and, for characters and vehicles, by dying.
    void AddObjectShadow(SceneEntity* object, float alpha);
    // Queues one blob; dropped when eight are queued or alpha is not above 0.
    void AddBlob(float x, float y, float z, float size, float alpha);

    bool onRegisterSceneNode(std::uint32_t part) override;
    // Draws this frame's blobs in one call and empties the queue.
    void render(std::uint32_t part) override;
    const zanith::core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    void registerNode(zanith::scene::ICullingDataConsumer& consumer) override;
    // The level's one shadow node is never copied.
    Ptr clone() override { return nullptr; }

    std::int32_t GetBlobCount() const { return m_blobCount; }
    const Blob& GetBlob(std::int32_t i) const { return m_blobs[i]; }
    std::int32_t GetVertexCount() const { return m_vertexCount; }
    zanith::video::CVertexStreams* GetStreams() const { return m_streams.get(); }
    zanith::video::CMaterial* GetMaterial() const { return m_material.get(); }

private:
    void CreateBlobMaterial();
    void CreateBlobStreams();
    void WriteVertices();

    Blob m_blobs[k_maxBlobs] = {};
    std::int32_t m_blobCount = 0;
    std::int32_t m_vertexCount = 0;
    zanith::IDevice* m_device;
    boost::intrusive_ptr<zanith::video::CVertexStreams> m_streams;
    boost::intrusive_ptr<zanith::video::CMaterial> m_material;
};
