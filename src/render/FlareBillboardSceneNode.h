#pragma once

#include <cstdint>

#include "physics/RayCast.h"
#include "zanith/collada/CBillboardSceneNode.h"

// The billboard of a lens flare or of the sun glow. Each frame it fades its
// brightness and changes its size by the distance to the camera, by how close
// its projected position is to the screen's edge and by whether anything
// stands between the camera and the flare. Occlusion is a ray cast through the
// game's world on every fourth frame of the flare only, and the triangle that
// blocked the last cast is tried first, so a flare that stays hidden casts no
// ray at all. Main thread only.
class FlareBillboardSceneNode : public zanith::collada::CBillboardSceneNode
{
public:
    // Counted up at every construction, so that the flares' occlusion tests
    // fall on different frames.
    static inline std::uint32_t s_frameCountInit = 0;

    static constexpr std::int32_t kOcclusionFilter = 9;
    static constexpr std::uint32_t kOcclusionPeriod = 4;
    // The length of the sun glow's ray: the sun is far beyond its pivot.
    static constexpr float kSunRayLength = 100000.0f;

    FlareBillboardSceneNode(const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& record,
                            bool sun);

    // The engine's frame step hands the elapsed milliseconds on.
    void onAnimate(std::uint32_t timeMs) override { onAnimate(static_cast<float>(timeMs)); }
    // The per-frame update, dt the elapsed time in milliseconds.
    void onAnimate(float dtMs);
    // The screen-edge fade, times the occlusion result when the fade is above
    // 0 (no ray otherwise), into the visibility factor.
    void UpdateVisibility();
    // 1 in the central 90 % of the screen in each direction, falling linearly
    // to 0 at the edge; 0 beyond the far plane, without an active camera, or
    // for a position that does not project to a number.
    float ComputeEdgeFade() const;
    // 1.0 (visible) or 0.0 (hidden); see the class comment.
    float TestOcclusion();
    // a to b by t clamped to [0, 1], smoothly: a + (b - a) t² (3 - 2t).
    static float SmoothLerp(float a, float b, float t);

    float GetBrightness() const { return m_brightness; }
    float GetSize() const { return m_size; }
    float GetVisibility() const { return m_visibility; }
    bool IsSun() const { return m_sun; }

    // Brightness by distance: the far value at the far distance to the near
    // value at the near distance.
    float m_brightnessFar = 1.0f;
    float m_brightnessNear = 1.0f;
    float m_brightnessFarDistance = 2000.0f;
    float m_brightnessNearDistance = 1000.0f;
    // Size by distance: the near value at the near distance to the far value
    // at the far distance.
    float m_sizeNear = 1.0f;
    float m_sizeFar = 2.0f;
    float m_sizeNearDistance = 500.0f;
    float m_sizeFarDistance = 2000.0f;
    float m_brightness = 1.0f;
    float m_targetBrightness = 1.0f;
    float m_size = 1.0f;
    float m_targetSize = 1.0f;
    // The shares of brightness and size that remain when fully hidden.
    float m_hiddenBrightnessFactor = 0.0f;
    float m_hiddenSizeFactor = 0.5f;
    // Units per second.
    float m_sizeRate = 16.0f;
    float m_brightnessRate = 8.0f;
    float m_visibility = 1.0f;
    // In normalised device coordinates.
    float m_edgeMargin = 0.1f;
    bool m_occluded = false;
    std::uint32_t m_frameCount;
    // Three corners; all zero when there is none.
    float m_cachedTriangle[9] = {};
    bool m_sun;

private:
    // The camera position the occlusion ray starts from.
    zanith::core::vector3df CameraPosition() const;
    // Whether a ray can be cast at all (a world is played).
    static bool HasRayCaster();
    static RayCastResult CastRay(const float from[3], const float vector[3]);
};
