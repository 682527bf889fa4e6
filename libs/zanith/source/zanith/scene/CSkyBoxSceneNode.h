#pragma once

#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/texture/ITexture.h"

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace scene {

constexpr std::uint32_t ESNT_SKY_BOX = makeTypeCode('s', 'k', 'y', '_');

// A textured cube around the camera, six faces of one "Unlit Textured On Far"
// material each, kept centred on the camera so that it can never be reached.
// Face 0 lies at z = -10, 1 at x = 10, 2 at z = 10, 3 at x = -10, 4 at y = 10
// (top) and 5 at y = -10 (bottom); a face whose material has no texture is not
// drawn.
class CSkyBoxSceneNode : public ISceneNode
{
public:
    // textures: top, bottom, then the faces at x = 10, x = -10, z = -10 and
    // z = 10; any may be null.
    CSkyBoxSceneNode(video::IVideoDriver* driver, const boost::intrusive_ptr<video::ITexture> (&textures)[6],
                     std::int32_t id);

    bool onRegisterSceneNode(std::uint32_t part) override;
    // Perspective cameras see the textured faces around them; orthographic
    // ones get the face they look at drawn over the whole first render target.
    void render(std::uint32_t part) override;
    void registerNode(ICullingDataConsumer& consumer) override;
    const core::aabbox3df& getBoundingBox(std::uint32_t) const override { return m_box; }
    // Material i of face i; null from 6 on.
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override { return 6; }
    std::uint32_t getType() const override { return ESNT_SKY_BOX; }
    // A sky box sharing this one's six material objects.
    Ptr clone() override;

    const boost::intrusive_ptr<video::CVertexStreams>& getVertexStreams() const { return m_streams; }
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& getAttributeMap() const { return m_attributeMap; }
    // The renderer's parameter of the face textures; 0xFFFF when it has none.
    std::uint16_t getTextureParameter() const { return m_textureParameter; }

private:
    // The texture of face i's material; null when it has none.
    video::ITexture* getFaceTexture(std::uint32_t face) const;

    core::aabbox3df m_box{0, 0, 0, 0, 0, 0};
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
    boost::intrusive_ptr<video::CMaterial> m_materials[6];
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> m_attributeMap;
    std::uint16_t m_textureParameter = 0xFFFF;
};

} // namespace scene
} // namespace zanith
