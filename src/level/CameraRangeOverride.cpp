/*
 * Swaps a camera's range and FOV for the life of an object and draws the camera's renderable after
 * each change, so that the driver gets the new matrices.
 */
#include "level/CameraRangeOverride.h"

#include "zanith/scene/IRenderable.h"

void ApplyCamera(zanith::scene::ICameraSceneNode* camera)
{
    if (camera == nullptr)
        return;
    if (zanith::scene::IRenderable* renderable = camera->getRenderable())
        renderable->render(0);
}

CameraRangeOverride::CameraRangeOverride(zanith::scene::ICameraSceneNode* camera, float fovFactor) : m_camera(camera)
{
    if (m_camera == nullptr)
        return;
    // Read before the setters below overwrite them; the destructor restores from these copies.
    m_fov = m_camera->getFOV();
    m_near = m_camera->getNearValue();
    m_far = m_camera->getFarValue();
    m_camera->setNearValue(k_near);
    m_camera->setFarValue(k_far);
    m_camera->setFOV(fovFactor * m_fov);
    ApplyCamera(m_camera);
}

CameraRangeOverride::~CameraRangeOverride()
{
    if (m_camera == nullptr)
        return;
    m_camera->setFOV(m_fov);
    m_camera->setNearValue(m_near);
    m_camera->setFarValue(m_far);
    ApplyCamera(m_camera);
}
