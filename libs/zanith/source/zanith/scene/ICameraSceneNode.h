#pragma once

#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/SViewFrustum.h"

#include "brum/EventReceiver.h"

namespace zanith {
namespace scene {

// What every camera offers: view and projection, the frustum the culler tests
// against, and input events offered to its animators. Cameras are never culled
// and hand their single part to the culling consumer.
class ICameraSceneNode : public ISceneNode, public brum::EventReceiver
{
public:
    // rotation holds Euler angles in radians.
    ICameraSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& rotation,
                     const core::vector3df& scale);

    void registerNode(ICullingDataConsumer& consumer) override;
    std::uint32_t getAutomaticCulling(std::uint32_t) const override { return EAC_OFF; }

    virtual void setProjectionMatrix(const core::CMatrix4& projection, bool isOrthogonal) = 0;
    virtual const core::CMatrix4& getProjectionMatrix() = 0;
    virtual const core::CMatrix4& getViewMatrix() const = 0;
    virtual void setTarget(const core::vector3df& target) = 0;
    virtual const core::vector3df& getTarget() const = 0;
    // The node the camera follows; null for cameras that follow none.
    virtual Ptr getTargetNode() const = 0;
    virtual void setUpVector(const core::vector3df& up) = 0;
    virtual const core::vector3df& getUpVector() const = 0;
    virtual float getNearValue() const = 0;
    virtual float getFarValue() const = 0;
    virtual float getAspectRatio() const = 0;
    virtual float getFOV() const = 0;
    virtual bool getProjectionFlag() const = 0;
    virtual void setNearValue(float value) = 0;
    virtual void setFarValue(float value) = 0;
    virtual void setAspectRatio(float value) = 0;
    virtual void setFOV(float value) = 0;
    virtual void setProjectionFlag(bool infiniteFar) = 0;
    virtual const SViewFrustum& getViewFrustum() const = 0;
    virtual void setInputReceiverEnabled(bool enabled) = 0;
    virtual bool isInputReceiverEnabled() const = 0;
    virtual bool isOrthogonal() const { return m_isOrthogonal; }

protected:
    bool m_isOrthogonal = false;
};

} // namespace scene
} // namespace zanith
