#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CLight.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace scene {

constexpr std::uint32_t ESNT_LIGHT = makeTypeCode('l', 'g', 'h', 't');

// A dynamic light placed in the scene graph. Its light follows the node's
// absolute transformation without copying; its box, made from the light's
// type and radius, lets the culler drop lights whose range is out of view;
// it registers in the light list and, drawn, hands its light to the driver.
class CLightSceneNode : public ISceneNode
{
public:
    // A default light at the origin.
    CLightSceneNode();
    // A light of that diffuse colour and radius; its specular colour is the
    // colour blended 70 % with opaque white.
    CLightSceneNode(std::int32_t id, const core::vector3df& position, const video::SColorf& color, float radius);
    // A light held elsewhere leaves with its own copy of the node's last
    // absolute transformation.
    ~CLightSceneNode() override;

    void render(std::uint32_t part) override;
    bool onRegisterSceneNode(std::uint32_t part) override;
    // Recomputed first when the light's type changed since the last time.
    const core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    void registerNode(ICullingDataConsumer& consumer) override;
    // The node keeps its culling mode in a field of its own, so the culler's
    // walk finds no culling bits and leaves the test to its consumer.
    void setAutomaticCulling(std::uint32_t part, std::uint32_t mode) override;
    std::uint32_t getAutomaticCulling(std::uint32_t part) const override { return m_cullingMode; }
    std::uint32_t getType() const override { return ESNT_LIGHT; }
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;
    Ptr clone() override;

    const boost::intrusive_ptr<video::CLight>& getLight() const { return m_light; }
    // Brings the box, the culling mode and the cached type up to date after the
    // light's type or radius was changed directly.
    void updateLight() { recomputeBox(); }

private:
    // The copy that clone makes.
    explicit CLightSceneNode(CLightSceneNode& source);

    void attachLight();
    void recomputeBox() const;

    video::CLight::STransformationSlot* m_lightSource = nullptr;
    boost::intrusive_ptr<video::CLight> m_light;
    mutable std::uint32_t m_cachedType = 0;
    mutable core::aabbox3df m_box;
    std::uint32_t m_cullingMode = 0;
};

} // namespace scene
} // namespace zanith
