#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "graphics/PointLight.h"
#include "render/IrradianceBaker.h"
#include "render/IrradianceField.h"
#include "render/IrradianceSample.h"
#include "zanith/core/vector3d.h"

class CustomMaterialUserData;
class CustomSceneManager;
class SceneObject;

namespace zanith {
namespace scene {
class ICameraSceneNode;
class ISceneNode;
} // namespace scene
namespace video {
class CMaterial;
class IRenderBuffer;
class IRenderTarget;
class ITexture;
} // namespace video
} // namespace zanith

// The level's lighting service, owned by the level scene manager for the
// whole run: the irradiance field and its baker, the point lights game
// objects report each frame and the one important light, the pair of light
// sets with the blend the light switch drives, and the flat lighting of the
// infrared view. ApplyLighting writes every lighting parameter of a material
// before it is drawn. Main thread only.
class IrradianceSimulator
{
public:
    using TexturePtr = boost::intrusive_ptr<zanith::video::ITexture>;

    static constexpr float kImportantLightScale = 7.0f;
    static constexpr std::int32_t kCaptureSize = 512;

    explicit IrradianceSimulator(CustomSceneManager* owner);
    ~IrradianceSimulator();
    IrradianceSimulator(const IrradianceSimulator&) = delete;
    IrradianceSimulator& operator=(const IrradianceSimulator&) = delete;

    // Clears the field, then reads the numbered resource into it.
    bool LoadIrradiance(std::int32_t resourceId);
    // Level unload: lights, field and debug spheres go; light sets and blend stay.
    void Reset();
    bool IsEnabled() const { return true; }

    // Writes the material's irradiance, point-light, light-map and flat
    // parameters for world position p (the ones its user data names).
    void ApplyLighting(zanith::video::CMaterial* material, const zanith::core::vector3df& p, bool constant,
                       bool useDefault);
    void BakeNode(zanith::scene::ISceneNode* node) { m_baker.Bake(node); }

    zanith::core::vector3df GetIrradiance(const zanith::core::vector3df& position,
                                          const zanith::core::vector3df& normal);
    zanith::core::vector3df GetAmbient(const zanith::core::vector3df& position);
    zanith::core::vector3df GetDominantIrradiance(const zanith::core::vector3df& position);

    void AddLight(const zanith::core::vector3df& position, const zanith::core::vector3df& colour);
    void AddLight(zanith::scene::ISceneNode* node, const zanith::core::vector3df& colour);
    // Gives every light of this frame that rides on the node the colour.
    void SetLightColour(zanith::scene::ISceneNode* node, const zanith::core::vector3df& colour);
    // Taken only when priority is strictly greater than the current one's.
    void SetImportantLight(const zanith::core::vector3df& position, const zanith::core::vector3df& colour,
                           std::int32_t priority);
    void SetImportantLight(zanith::scene::ISceneNode* node, const zanith::core::vector3df& colour,
                           std::int32_t priority);
    void ClearLights();
    // The light of greatest positive weight at position (the earlier of
    // equals), or an empty record.
    PointLight GetStrongestLight(const zanith::core::vector3df& position) const;
    PointLight GetImportantLight() const { return m_importantLight; }
    std::size_t GetLightCount() const { return m_lights.size(); }

    void SetLightSets(std::int32_t setA, std::int32_t setB);
    void SetLightSetBlend(float t);
    std::int32_t GetLightSetA() const { return m_setA; }
    std::int32_t GetLightSetB() const { return m_setB; }
    float GetLightSetBlend() const { return m_blend; }

    // The material's light map of a set; a set beyond the material's list
    // gives the first set's map (null when it has none).
    static zanith::video::ITexture* GetLightmapOfSet(const CustomMaterialUserData& data, std::int32_t set);
    zanith::video::ITexture* GetLightmapA(const CustomMaterialUserData& data) const
    {
        return GetLightmapOfSet(data, m_setA);
    }
    zanith::video::ITexture* GetLightmapB(const CustomMaterialUserData& data) const
    {
        return GetLightmapOfSet(data, m_setB);
    }
    // Set A's below a blend of 0.5, else set B's.
    zanith::video::ITexture* GetNearerLightmap(const CustomMaterialUserData& data) const
    {
        return m_blend < 0.5f ? GetLightmapA(data) : GetLightmapB(data);
    }

    void SetFlatLighting(bool on) { m_flatLighting = on; }
    bool IsFlatLighting() const { return m_flatLighting; }
    float GetFlatLevel() const { return m_flatLevel; }
    float GetConstantLevel() const { return m_constantLevel; }
    // The application's important-point-lights switch.
    void SetImportantLightsEnabled(bool on) { m_importantLightsEnabled = on; }

    std::int32_t GetDefaultTechniqueKey() const { return m_defaultKey; }
    std::int32_t GetPointLightTechniqueKey() const { return m_pointLightKey; }
    const TexturePtr& GetFlatLightmap() const { return m_flatLightmap; }
    // (Re)creates the 1 × 1 "flatlightmap" texture from the flat level.
    void CreateFlatLightmap();

    void CreateDebugSphere(zanith::scene::ISceneNode* parent, const zanith::core::vector3df& position);
    void DropDebugSphere();
    // The oldest dropped copy, else the debug sphere itself.
    void RemoveDebugSphere();
    bool HasDebugSphere() const { return m_debugSphere != nullptr; }
    SceneObject* GetDebugSphere() const { return m_debugSphere.get(); }
    const std::deque<std::unique_ptr<SceneObject>>& GetDroppedDebugSpheres() const { return m_droppedSpheres; }

    bool CreateCaptureTarget();
    void BeginCapture();
    void EndCapture();
    zanith::video::IRenderTarget* GetCaptureTarget() const { return m_captureTarget.get(); }
    const TexturePtr& GetCaptureTexture() const { return m_captureTexture; }

    IrradianceField& GetField() { return m_field; }
    IrradianceBaker& GetBaker() { return m_baker; }

    // The ambient grey the level scene uses while its infrared view is on;
    // nothing here changes it.
    float m_infraAmbient = 0.0f;

private:
    // The material's technique-map key, when the key is one a byte holds.
    static void SetTechniqueKey(zanith::video::CMaterial& material, std::int32_t key);
    void DestroyDebugSpheres();

    CustomSceneManager* m_owner;
    std::int32_t m_setA = 0;
    std::int32_t m_setB = 1;
    float m_blend = 0.0f;
    std::vector<PointLight> m_lights;
    PointLight m_importantLight;
    IrradianceField m_field{true};
    IrradianceBaker m_baker{m_field};
    std::unique_ptr<SceneObject> m_debugSphere;
    std::deque<std::unique_ptr<SceneObject>> m_droppedSpheres;
    boost::intrusive_ptr<zanith::video::IRenderTarget> m_captureTarget;
    TexturePtr m_captureTexture;
    boost::intrusive_ptr<zanith::video::IRenderBuffer> m_captureDepth;
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> m_savedCamera;
    bool m_capturing = false;
    TexturePtr m_flatLightmap;
    bool m_flatLighting = false;
    bool m_importantLightsEnabled = false;
    std::int32_t m_pointLightKey = -1;
    std::int32_t m_defaultKey = -1;
    float m_flatLevel = 0.3f;
    float m_constantLevel = 5.0f;
};
