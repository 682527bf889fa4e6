#pragma once

#include "zanith/scene/ICameraSceneNode.h"

namespace zanith {
namespace scene {

constexpr std::uint32_t ESNT_CAMERA = makeTypeCode('c', 'a', 'm', '_');

// The engine camera: looks from its absolute position at a target point, with
// a perspective (optionally with the far plane at infinity) or orthogonal
// projection computed lazily. The view, the view-projection pair and the
// frustum are rebuilt each time the camera registers, so they describe the
// camera as it was at its last registration.
class CCameraSceneNode : public ICameraSceneNode
{
public:
    // Dirty bit of the projection matrix.
    static constexpr std::uint16_t ProjectionDirty = 0x2;

    CCameraSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& target,
                     bool infiniteFar);

    void setProjectionMatrix(const core::CMatrix4& projection, bool isOrthogonal) override;
    const core::CMatrix4& getProjectionMatrix() override;
    const core::CMatrix4& getViewMatrix() const override { return m_view; }
    void setTarget(const core::vector3df& target) override { m_target = target; }
    const core::vector3df& getTarget() const override { return m_target; }
    Ptr getTargetNode() const override { return nullptr; }
    void setUpVector(const core::vector3df& up) override { m_upVector = up; }
    const core::vector3df& getUpVector() const override { return m_upVector; }
    float getNearValue() const override { return m_near; }
    float getFarValue() const override { return m_far; }
    float getAspectRatio() const override { return m_aspect; }
    float getFOV() const override { return m_fovy; }
    bool getProjectionFlag() const override { return m_infiniteFar; }
    void setNearValue(float value) override;
    void setFarValue(float value) override;
    void setAspectRatio(float value) override;
    void setFOV(float value) override;
    void setProjectionFlag(bool infiniteFar) override;
    const SViewFrustum& getViewFrustum() const override { return m_frustum; }
    void setInputReceiverEnabled(bool enabled) override { m_inputReceiverEnabled = enabled; }
    bool isInputReceiverEnabled() const override { return m_inputReceiverEnabled; }

    // Offers the event to the animators in order while input is enabled; the
    // first that takes it ends the offer.
    virtual bool onEvent(const brum::CoreEvent& event);
    bool OnEvent(const brum::CoreEvent& event) override { return onEvent(event); }
    virtual float getMagnification() const { return m_magnification; }
    virtual void setMagnification(float value);
    virtual void recalculateProjectionMatrix();

    // Rebuilds the projection when marked, then the view, the view-projection
    // pair and the frustum from the current position, target and up vector.
    void updateViewAndFrustum();
    const core::CMatrix4& getViewProjectionMatrix() const { return m_viewProjection; }
    const core::CMatrix4& getInverseViewProjectionMatrix() const { return m_inverseViewProjection; }
    std::uint16_t getMatrixDirtyBits() const { return m_dirty; }
    bool isFrustumValid() const { return m_frustumValid != 0; }

    void render(std::uint32_t part) override;
    bool onRegisterSceneNode(std::uint32_t part) override;
    const core::aabbox3df& getBoundingBox(std::uint32_t) const override { return m_frustum.boundingBox; }
    void remove() override;
    std::uint32_t getType() const override { return ESNT_CAMERA; }
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;
    // Cameras are not copied.
    Ptr clone() override { return nullptr; }
    void onSceneManagerChanged() override;

private:
    // Width over height of the scene manager's current render target; 4/3
    // without one or when its height is not positive.
    float getScreenAspectRatio() const;

    core::vector3df m_target;
    core::vector3df m_upVector{0.0f, 1.0f, 0.0f};
    float m_magnification = 1.0f;
    float m_fovy = 1.2566371f;
    float m_aspect = 1.3333334f;
    float m_near = 1.0f;
    float m_far = 3000.0f;
    bool m_infiniteFar;
    bool m_inputReceiverEnabled = true;
    SViewFrustum m_frustum;
    core::CMatrix4 m_projection;
    core::CMatrix4 m_view;
    core::CMatrix4 m_viewProjection;
    core::CMatrix4 m_inverseViewProjection;
    std::uint16_t m_dirty = ProjectionDirty;
    std::uint8_t m_frustumValid = 0;
};

} // namespace scene
} // namespace zanith
