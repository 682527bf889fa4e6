#pragma once

#include "zanith/scene/ICameraSceneNode.h"

// The first-person overlay's camera range for one scope: near 1, far 2000
// and the FOV scaled by a factor, applied to the driver at once; the end of
// the scope puts the camera's own FOV, near and far back and applies the
// camera again. A null camera makes an empty scope.
class CameraRangeOverride
{
public:
    CameraRangeOverride(zanith::scene::ICameraSceneNode* camera, float fovFactor);
    ~CameraRangeOverride();
    CameraRangeOverride(const CameraRangeOverride&) = delete;
    CameraRangeOverride& operator=(const CameraRangeOverride&) = delete;

    static constexpr float k_near = 1.0f;
    static constexpr float k_far = 2000.0f;

private:
    zanith::scene::ICameraSceneNode* m_camera;
    float m_fov = 0.0f;
    float m_near = 0.0f;
    float m_far = 0.0f;
};

// Applies the camera's view and projection to the driver (its draw of part 0).
void ApplyCamera(zanith::scene::ICameraSceneNode* camera);
