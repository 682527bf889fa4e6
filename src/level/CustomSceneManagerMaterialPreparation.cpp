// The per-draw shader parameters a material needs just before it draws.
#include "level/CustomSceneManager.h"

#include <cmath>

#include "graphics/WaterManager.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "render/CustomMaterialUserData.h"
#include "graphics/RenderSettings.h"
#include "graphics/PostEffects.h"
#include "level/SceneWorld.h"
#include "services/ArmoryLight.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/core/vector4d.h"
#include "zanith/scene/IMesh.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"

namespace {

using zanith::core::vector3df;
using zanith::scene::ISceneNode;
using Ids = CustomMaterialUserData;

// Writes into a material the shader values that depend on the scene at the moment of a draw.
// PrepareNodeMaterials picks the materials of a node and hands each to PrepareMaterial, which goes
// through lighting, texture sequences, water maps, outline colour, armory light and shadow map in
// turn. A group is skipped when its source object or its parameter is absent. The values are
// stored in the material, which several nodes can share, so preparation has to come directly
// before the draw that reads them. A null owner is legal and selects the default lighting sample.
constexpr std::uint32_t kFlagFirstPerson = SceneObject::kGameDataFirstPersonOverlay;
constexpr std::uint32_t kFlagMarked = SceneObject::kGameDataMarked;

} // namespace

// Returns without writing when there is no driver, no programmable pipeline or no
// CustomMaterialUserData on the material. Past those checks the groups are independent: a missing
// one does not stop the ones after it.
void CustomSceneManager::PrepareMaterial(const boost::intrusive_ptr<zanith::video::CMaterial>& material,
                                         ISceneNode* owner)
{
    zanith::video::IVideoDriver* driver = getVideoDriver();
    if (!material || !driver || !driver->hasProgrammablePipeline())
        return;
    auto* data = dynamic_cast<CustomMaterialUserData*>(material->getUserData());
    if (!data)
        return;
    const auto present = [data](Ids::ParameterId which) { return data->GetParameterId(which) != Ids::kNoParameter; };
    const auto id = [data](Ids::ParameterId which) { return data->GetParameterId(which); };
    SceneObject::UserData* ownerData = SceneObject::UserData::Of(owner);
    const std::uint32_t ownerFlags = GameDataFlags(owner);

    if (m_irradianceSimulator && m_irradianceSimulator->IsEnabled()) {
        // A hot owner (marked, in the infra view) is lit at the simulator's
        // constant level; no owner takes the field's default sample.
        vector3df position(0.0f, 0.0f, 0.0f);
        bool hot = false;
        if (owner) {
            ISceneNode* armsRoot = m_world ? m_world->GetArmsRootNode() : nullptr;
            // The sample point is chosen by priority: the material's own anchor, then the owner's
            // box centre, and for the first-person overlay or the arms root the weapon root, the
            // arms root or the camera, whichever exists first. If none does, the position stays at
            // the origin.
            if (ISceneNode* anchor = data->GetIrradianceCentre()) {
                position = anchor->getAbsolutePosition();
            } else if (!(ownerFlags & kFlagFirstPerson) && owner != armsRoot) {
                position = owner->getTransformedBoundingBox(0).getCenter();
            } else if (ISceneNode* weaponRoot = m_world ? m_world->GetWeaponRootNode() : nullptr) {
                position = weaponRoot->getAbsolutePosition();
            } else if (armsRoot) {
                position = armsRoot->getAbsolutePosition();
            } else if (zanith::scene::ICameraSceneNode* camera = getActiveCamera()) {
                position = camera->getAbsolutePosition();
            }
            hot = m_infraMode && (ownerFlags & kFlagMarked);
        }

        const std::uint8_t probe = data->GetProbeIndex();
        const bool batching = driver->isFeatureEnabled(zanith::video::IVideoDriver::EVDF_BATCHING);
        if (owner && owner->getType() == scenenodekinds::kTypeMesh && batching && probe != Ids::kNoProbe) {
            // A static batched mesh keeps its probe lighting: written again
            // only when the material last took another probe's. The mark is
            // the material's, shared by every node drawing it, so what is
            // written is the field's default sample rather than one node's.
            if (data->GetWrittenProbeIndex() != probe) {
                data->SetWrittenProbeIndex(probe);
                m_irradianceSimulator->ApplyLighting(material.get(), position, hot, true);
            }
            // The simulator keeps no per-node probe state, so committing is
            // the node's mark alone.
            if (ownerData)
                ownerData->m_probeCommitted = true;
        } else {
            if (data->GetWrittenProbeIndex() == probe)
                data->SetWrittenProbeIndex(data->GetSecondProbeByte() == probe ? 1 : 0);
            if (ownerData)
                ownerData->m_probeCommitted = false;
            // On this path the lighting is written on each call, as the material may have been lit
            // for another node since.
            m_irradianceSimulator->ApplyLighting(material.get(), position, hot, owner == nullptr);
        }
    }

    if (m_world)
        for (const TextureSequence& sequence : data->GetSequences())
            sequence.Apply(material.get(), m_world->GetSceneTime());

    if (m_waterManager) {
        if (present(Ids::kGeneratedWaterNormals))
            material->setParameter(id(Ids::kGeneratedWaterNormals), 0, m_waterManager->GetHighNormalMap().get());
        if (present(Ids::kGeneratedWaterNormalsLow))
            material->setParameter(id(Ids::kGeneratedWaterNormalsLow), 0, m_waterManager->GetNormalMap().get());
    }

    // The outline colour is read from the parent's user data, not from the owner's, so a node at
    // the top of the tree gets none.
    if (owner && present(Ids::kOutlineColor) && owner->getParent()) {
        if (const SceneObject::UserData* parent = SceneObject::UserData::Of(owner->getParent())) {
            const std::uint32_t c = parent->m_outlineColour;
            // The colour is unpacked lowest byte first and scaled to 0..1: 0xFF000080 gives 128 /
            // 255, about 0.5, then 0, 0 and 1.
            const auto byte = [c](int shift) { return static_cast<float>((c >> shift) & 0xFFu) / 255.0f; };
            material->setParameter(id(Ids::kOutlineColor), 0,
                                   zanith::core::vector4df(byte(0), byte(8), byte(16), byte(24)));
        }
    }

    if (present(Ids::kArmoryLightMatrix)) {
        const ArmoryLight* light = ArmoryLight::Get();
        float angle = 0.0f;
        // With no light or no angle found, the parameter is not written and the material keeps its
        // earlier matrix.
        if (light && light->FindLightAngle(angle)) {
            zanith::core::CMatrix4 rotation;
            rotation.setRotationRadians(vector3df(0.0f, -angle, 0.0f));
            material->setParameter(id(Ids::kArmoryLightMatrix), rotation);
        }
    }

    if (data->HasReservedTextures()) {
        if (m_waterManager)
            for (const std::uint16_t sampler : data->GetWaterNormalParameters())
                material->setParameter(sampler, 0, m_waterManager->GetHighNormalMap().get());
        for (const std::uint16_t sampler : data->GetLevelCubeParameters())
            material->setParameter(sampler, 0, m_environmentTexture.get());
    }

    // The shadow pass itself draws without the shadow map it fills.
    if (present(Ids::kShadowMapViewProj) && RenderSettings::s_shadowMaps && m_shadowCamera && PostEffects::s_instance &&
        PostEffects::s_instance->GetShadowTexture() && getActiveCamera() != m_shadowCamera.get() && m_world) {
        // The view-projection parameter decides for the whole group: a material without it gets
        // none of the other shadow values either, even if it has their ids.
        material->setParameter(id(Ids::kShadowMapViewProj), m_shadowTextureMatrix);
        vector3df direction = -m_world->GetSunLightDirection();
        // A zero vector has no length to divide by, so it is passed on as zero.
        if (direction.getLengthSQ() != 0.0f)
            direction.normalize();
        if (present(Ids::kShadowMapDir))
            material->setParameter(id(Ids::kShadowMapDir), 0, direction);
        if (present(Ids::kShadowColor))
            material->setParameter(id(Ids::kShadowColor), 0,
                                   vector3df(m_shadowShade[0], m_shadowShade[1], m_shadowShade[2]));
        if (present(Ids::kShadowDepthFactor))
            material->setParameter(id(Ids::kShadowDepthFactor), 0, m_shadowDepthRange);
        if (present(Ids::kShadowPosition))
            material->setParameter(id(Ids::kShadowPosition), 0, m_shadowEyePosition);
    }
}

// Kinds of node other than the three mesh kinds and the particle emitter are left alone, so their
// materials keep the values they already hold.
void CustomSceneManager::PrepareNodeMaterials(ISceneNode* node)
{
    if (!node)
        return;
    const std::uint32_t type = node->getType();
    if (type == scenenodekinds::kTypeMesh || type == scenenodekinds::kTypeSkinned ||
        type == scenenodekinds::kTypeModular) {
        const boost::intrusive_ptr<zanith::scene::IMesh> mesh = scenenodekinds::MeshOf(node);
        const std::uint32_t buffers = mesh ? mesh->getMeshBufferCount() : 0;
        // Every buffer of the mesh is prepared with the node as owner, whichever part is about to
        // be drawn.
        for (std::uint32_t i = 0; i < buffers; ++i)
            PrepareMaterial(mesh->getMaterial(i), node);
    } else if (type == zanith::collada::ESNT_DAE_PARTICLE_EMITTER) {
        // Emitters pass no owner, so their materials take the default lighting sample and get no
        // outline colour.
        for (std::uint32_t i = 0; i < node->getMaterialCount(); ++i)
            PrepareMaterial(node->getMaterial(i), nullptr);
    }
}
