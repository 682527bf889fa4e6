/*
 * Applies a level's lighting to materials and manages the debug spheres and the capture target.
 * ApplyLighting is the main path: it takes a sample from the irradiance field, adds a point light
 * and chooses lightmaps, writing just the parameters the material's user data names. Light sets
 * and their blend are kept here and passed on to the field, so both must be changed through this
 * class. BeginCapture needs a target from CreateCaptureTarget and is paired with EndCapture.
 * Without an owner or driver, the texture and capture work does nothing.
 */
#include "render/IrradianceSimulator.h"

#include <cmath>

#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "render/CustomMaterialUserData.h"
#include "render/RgbaTextureDesc.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "tymp_fixed_point.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

using zanith::core::vector3df;
using zanith::core::vector4df;
using zanith::video::CMaterial;
using zanith::video::ITexture;

namespace {

constexpr std::uint16_t kNone = CustomMaterialUserData::kNoParameter;
constexpr std::uint32_t kTextureMapWrite = 1;
constexpr const char* kDebugSphereModel = "debug_irradiance_sphere_bsdb";
// The technique-map group kind of the renderer manager's name lookup.
constexpr std::uint32_t kTechniqueMapGroups = 1;

const CustomMaterialUserData* IrradianceSimulatorUserDataOf(const CMaterial& material)
{
    return dynamic_cast<const CustomMaterialUserData*>(material.getUserData());
}

bool Valid(std::uint16_t id) { return id != kNone; }

// Null without an owner, so the methods below can test the driver alone.
zanith::video::IVideoDriver* IrradianceSimulatorDriverOf(const CustomSceneManager* owner)
{
    return owner ? owner->getVideoDriver() : nullptr;
}

// The model of the debug sphere as a scene object; null when the resource
// index does not hold it.
std::unique_ptr<SceneObject> MakeDebugSphere()
{
    const std::int32_t id = FileManager::s_mgr ? FileManager::s_mgr->FindFile(kDebugSphereModel) : -1;
    if (id < 0) {
        AKLogger::Log(AKLP_3D, 3, "ERROR: no %s in the resource index\n", kDebugSphereModel);
        return nullptr;
    }
    auto sphere = std::make_unique<SceneObject>(id, 0u);
    // A sphere without a root node is refused, so CreateDebugSphere and DropDebugSphere can use
    // the root without testing it.
    if (!sphere->GetRootNode())
        return nullptr;
    return sphere;
}

} // namespace

// Without a driver the technique keys keep their initial values and no flat lightmap is made.
IrradianceSimulator::IrradianceSimulator(CustomSceneManager* owner) : m_owner(owner)
{
    CreateFlatLightmap();
    zanith::video::IVideoDriver* driver = IrradianceSimulatorDriverOf(owner);
    const zanith::video::CMaterialRendererManager* renderers = driver ? driver->getMaterialRendererManager() : nullptr;
    if (renderers) {
        m_defaultKey = renderers->getTechniqueMapID("Default", kTechniqueMapGroups);
        m_pointLightKey = renderers->getTechniqueMapID("PointLight", kTechniqueMapGroups);
    }
}

// A capture still running is ended first, so the driver no longer has the target pushed when it is
// released. The target goes before the colour texture attached to it.
IrradianceSimulator::~IrradianceSimulator()
{
    Reset();
    if (m_capturing)
        EndCapture();
    m_captureTarget.reset();
    m_captureDepth.reset();
    zanith::video::IVideoDriver* driver = IrradianceSimulatorDriverOf(m_owner);
    zanith::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    // The texture manager is told to release a texture before our reference is dropped; without a
    // manager the reference is simply dropped.
    for (TexturePtr* texture : {&m_captureTexture, &m_flatLightmap}) {
        if (*texture && textures)
            textures->releaseTexture(*texture);
        texture->reset();
    }
}

// Replaces the volumes but leaves lights and flat lighting alone. After a false answer, samples
// come from the field's built-in default.
bool IrradianceSimulator::LoadIrradiance(std::int32_t resourceId)
{
    m_field.Clear();
    return m_field.LoadFromResource(resourceId);
}

// The selected light sets, the blend and the capture target survive a reset.
void IrradianceSimulator::Reset()
{
    m_flatLighting = false;
    ClearLights();
    m_field.Clear();
    DestroyDebugSpheres();
}

// The group is stored in one byte, so keys outside 0 to 255 are ignored; cast blindly, -1 would
// become 255 and 256 would become 0.
void IrradianceSimulator::SetTechniqueKey(CMaterial& material, std::int32_t key)
{
    if (key >= 0 && key <= 0xFF)
        material.setTechniqueMapGroup(static_cast<std::uint8_t>(key));
}

// Each block below stands alone and runs only if the material has its parameters. For the
// irradiance, constant wins over flat lighting, which wins over useDefault; the field is sampled
// at p only when none of them is set.
void IrradianceSimulator::ApplyLighting(CMaterial* material, const vector3df& p, bool constant, bool useDefault)
{
    const CustomMaterialUserData* data = material ? IrradianceSimulatorUserDataOf(*material) : nullptr;
    if (!data)
        return;
    using Data = CustomMaterialUserData;

    if (Valid(data->GetParameterId(Data::kIrradianceArray))) {
        IrradianceSample sample;
        if (constant)
            IrradianceSample::MakeConstant(sample, vector3df(m_constantLevel, m_constantLevel, m_constantLevel));
        else if (m_flatLighting)
            IrradianceSample::MakeConstant(sample, vector3df(m_flatLevel, m_flatLevel, m_flatLevel));
        else if (useDefault)
            sample = m_field.GetDefaultSample();
        else
            sample = m_field.Sample(p);
        // The dominant light is flattened towards the horizon.
        vector3df d = sample.GetDirection();
        if (d.X != 0.0f || d.Y != 0.0f || d.Z != 0.0f) {
            // Halving Y and renormalising turns (0.577, 0.577, 0.577) into about (0.667, 0.333,
            // 0.667). Only the local sample changes, never the field's default.
            d.Y *= 0.5f;
            const float length = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
            if (length != 0.0f)
                d = vector3df(d.X / length, d.Y / length, d.Z / length);
            sample.SetDirection(d);
        }
        IrradianceSample::ApplyToMaterial(material, sample, m_field.GetWindowWeights());
    }

    const std::uint16_t position = data->GetParameterId(Data::kPointLightPosition);
    const std::uint16_t intensity = data->GetParameterId(Data::kPointLightIntensity);
    // This block excludes the common profile and the next one requires it, so at most one of them
    // sets the technique.
    if (!data->IsCommonProfile() && Valid(position) && Valid(intensity)) {
        const PointLight light = GetStrongestLight(p);
        if (light.IsNull()) {
            // Switches back a material that an earlier call may have left on the point-light
            // technique.
            SetTechniqueKey(*material, m_defaultKey);
        } else {
            material->setParameter(position, 0u, light.GetPosition());
            material->setParameter(intensity, 0u, light.GetColour());
            SetTechniqueKey(*material, m_pointLightKey);
        }
    }

    const std::uint16_t importantPosition = data->GetParameterId(Data::kPointLightPositionImportant);
    const std::uint16_t importantIntensity = data->GetParameterId(Data::kPointLightIntensityImportant);
    if (m_importantLightsEnabled && data->IsCommonProfile() &&
        data->GetTechniqueIndex(Data::kImportantPointLightTechnique) != Data::kNoTechnique &&
        Valid(importantPosition) && Valid(importantIntensity)) {
        if (m_importantLight.IsNull()) {
            SetTechniqueKey(*material, m_defaultKey);
            // The intensity is zeroed as well, so no colour from an earlier light remains in the
            // parameter.
            material->setParameter(importantIntensity, 0u, vector3df(0.0f, 0.0f, 0.0f));
        } else {
            material->setParameter(importantPosition, 0u, m_importantLight.GetPosition());
            material->setParameter(importantIntensity, 0u, m_importantLight.GetColour() * kImportantLightScale);
            SetTechniqueKey(*material, m_pointLightKey);
        }
    }

    const std::uint16_t sampler = data->GetParameterId(Data::kLightMapSampler);
    if (Valid(sampler)) {
        const std::uint16_t sampler2 = data->GetParameterId(Data::kLightMapSampler2);
        const std::uint16_t factor = data->GetParameterId(Data::kLightMapSetFactor);
        // Two maps are bound only when the blend is truly between the sets. At 0.3 both samplers
        // and the factor are written; at exactly 0 or 1, or under flat lighting, one map is bound
        // and the factor is 0.
        if (m_blend != 0.0f && m_blend != 1.0f && Valid(sampler2) && Valid(factor) && !m_flatLighting) {
            // A missing map leaves the sampler parameter as it was.
            if (ITexture* a = GetLightmapA(*data))
                material->setParameter(sampler, 0u, TexturePtr(a));
            if (ITexture* b = GetLightmapB(*data))
                material->setParameter(sampler2, 0u, TexturePtr(b));
            material->setParameter(factor, 0u, m_blend);
        } else {
            if (ITexture* nearer = GetNearerLightmap(*data))
                material->setParameter(sampler, 0u, TexturePtr(nearer));
            if (Valid(factor))
                material->setParameter(factor, 0u, 0.0f);
        }
    }

    const std::uint16_t flat = data->GetParameterId(Data::kLightmapFactor);
    if (Valid(flat) && m_flatLighting)
        material->setParameter(flat, 0u, vector4df(m_flatLevel, m_flatLevel, m_flatLevel, 1.0f));
}

// Evaluated without the window weights that ApplyLighting passes, so it can differ from what a
// material shows. The normal is used at the length given.
vector3df IrradianceSimulator::GetIrradiance(const vector3df& position, const vector3df& normal)
{
    vector3df out;
    IrradianceSample::Evaluate(m_field.Sample(position), normal, out, nullptr);
    return out;
}

vector3df IrradianceSimulator::GetAmbient(const vector3df& position)
{
    const IrradianceSample sample = m_field.Sample(position);
    IrradianceConstants k;
    IrradianceSample::ToConstants(sample, k, nullptr);
    // The w of cAr, cAg and cAb: the band-0 term less the part of band 2
    // that the constant folds in.
    return vector3df(k.values[3], k.values[7], k.values[11]);
}

// Uses the direction as the field gives it, without the flattening done in ApplyLighting.
vector3df IrradianceSimulator::GetDominantIrradiance(const vector3df& position)
{
    const IrradianceSample sample = m_field.Sample(position);
    vector3df out;
    IrradianceSample::Evaluate(sample, sample.GetDirection(), out, nullptr);
    return out;
}

// Lights are appended without looking for duplicates, and stay until ClearLights.
void IrradianceSimulator::AddLight(const vector3df& position, const vector3df& colour)
{
    m_lights.emplace_back(position, colour, 1);
}

void IrradianceSimulator::AddLight(zanith::scene::ISceneNode* node, const vector3df& colour)
{
    m_lights.emplace_back(node, colour, 1);
}

// Changes each light attached to the node, so adding a node twice recolours both; a node with no
// light is ignored.
void IrradianceSimulator::SetLightColour(zanith::scene::ISceneNode* node, const vector3df& colour)
{
    for (PointLight& light : m_lights)
        if (light.GetNode() == node)
            light.SetColour(colour);
}

// Only a strictly higher priority replaces the light. With priority 2 in place, another 2 is
// ignored and 3 wins, so moving or recolouring the light at the same priority takes ClearLights
// first.
void IrradianceSimulator::SetImportantLight(const vector3df& position, const vector3df& colour,
                                            std::int32_t priority)
{
    // Compared as signed numbers: against an unsigned value, a priority of -1 would count as
    // 4294967295 and win.
    if (priority > static_cast<std::int32_t>(m_importantLight.GetPriority()))
        m_importantLight = PointLight(position, colour, static_cast<std::uint32_t>(priority));
}

void IrradianceSimulator::SetImportantLight(zanith::scene::ISceneNode* node, const vector3df& colour,
                                            std::int32_t priority)
{
    if (priority > static_cast<std::int32_t>(m_importantLight.GetPriority()))
        m_importantLight = PointLight(node, colour, static_cast<std::uint32_t>(priority));
}

void IrradianceSimulator::ClearLights()
{
    m_lights.clear();
    m_importantLight = PointLight();
}

// A light must contribute more than 0 to be chosen, and on a tie the earlier one stays. If none
// qualifies, the default PointLight is returned, which ApplyLighting tests with IsNull. The result
// is a copy, so later changes to m_lights do not affect it.
PointLight IrradianceSimulator::GetStrongestLight(const vector3df& position) const
{
    PointLight best;
    float bestWeight = 0.0f;
    for (const PointLight& light : m_lights) {
        const float weight = light.GetContribution(position);
        if (weight > bestWeight) {
            bestWeight = weight;
            best = light;
        }
    }
    return best;
}

// The pair is stored twice, here and in the field; setting it on the field alone would let the two
// drift apart.
void IrradianceSimulator::SetLightSets(std::int32_t setA, std::int32_t setB)
{
    m_setA = setA;
    m_setB = setB;
    m_field.SetLightSets(setA, setB);
}

void IrradianceSimulator::SetLightSetBlend(float t)
{
    // A blend from an animated node never carries NaN or infinity into the
    // shaders.
    if (!std::isfinite(t))
        t = 0.0f;
    // Not clamped to 0..1. ApplyLighting compares it with exactly 0 and 1 to decide whether two
    // lightmaps are needed.
    m_blend = t;
    m_field.SetLightSetBlend(t);
}

// A set the material has no map for falls back to the first: with two maps, set 3 gives map 0.
// Null only when the list is empty or the chosen entry is. The texture stays owned by the user
// data.
ITexture* IrradianceSimulator::GetLightmapOfSet(const CustomMaterialUserData& data, std::int32_t set)
{
    const std::vector<CustomMaterialUserData::TexturePtr>& maps = data.GetLightMapTextures();
    if (maps.empty())
        return nullptr;
    if (set < 0 || static_cast<std::size_t>(set) >= maps.size())
        set = 0;
    return maps[static_cast<std::size_t>(set)].get();
}

// Makes a one-texel grey texture from m_flatLevel; calling it again releases the previous one and
// uses the current level.
void IrradianceSimulator::CreateFlatLightmap()
{
    zanith::video::IVideoDriver* driver = IrradianceSimulatorDriverOf(m_owner);
    zanith::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    if (!textures)
        return;
    if (m_flatLightmap)
        textures->releaseTexture(m_flatLightmap);
    m_flatLightmap = textures->addTexture("flatlightmap", RgbaTextureDesc(1, 1, false), false).first;
    if (!m_flatLightmap) {
        AKLogger::Log(AKLP_3D, 3, "ERROR: cannot create the texture flatlightmap\n");
        return;
    }
    // Four bytes are written below, so the description must stay a four-byte RGBA format. If
    // mapping fails there is nothing to unmap.
    auto* texel = static_cast<std::uint8_t*>(m_flatLightmap->map(kTextureMapWrite, 0, 0));
    if (!texel)
        return;
    const auto grey = static_cast<std::uint8_t>(tymp::fixed::ToUInt(255.0 * static_cast<double>(m_flatLevel)));
    texel[0] = texel[1] = texel[2] = grey;
    texel[3] = 255;
    m_flatLightmap->unmap();
}

// The new sphere is built before the old one is touched, so a failure keeps the old one. With no
// parent the sphere is held but attached to no node.
void IrradianceSimulator::CreateDebugSphere(zanith::scene::ISceneNode* parent, const vector3df& position)
{
    std::unique_ptr<SceneObject> sphere = MakeDebugSphere();
    if (!sphere)
        return;
    zanith::scene::ISceneNode* root = sphere->GetRootNode();
    if (parent)
        SceneObject::AttachNodeTo(root, parent);
    root->setPosition(position);
    root->setVisible(true);
    // The old root leaves the scene before the assignment below destroys its object.
    if (m_debugSphere && m_debugSphere->GetRootNode())
        m_debugSphere->GetRootNode()->remove();
    m_debugSphere = std::move(sphere);
}

// Leaves a copy at the held sphere's present place, under the always-rendered node, while the held
// one goes on following its parent.
void IrradianceSimulator::DropDebugSphere()
{
    zanith::scene::ISceneNode* always = m_owner ? m_owner->GetAlwaysRenderNode() : nullptr;
    if (!m_debugSphere || !always)
        return;
    std::unique_ptr<SceneObject> copy = MakeDebugSphere();
    if (!copy)
        return;
    zanith::scene::ISceneNode* from = m_debugSphere->GetRootNode();
    // The sphere may have moved with its parent since the last frame.
    std::vector<zanith::scene::ISceneNode*> chain;
    // Collected from the sphere up to the scene root and refreshed in reverse, because a node's
    // absolute position depends on its parent's. For sphere, A, B the order is B, A, sphere.
    for (zanith::scene::ISceneNode* n = from; n; n = n->getParent())
        chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->refreshAbsolutePosition(false);
    zanith::scene::ISceneNode* root = copy->GetRootNode();
    root->setPosition(from->getAbsolutePosition());
    root->setVisible(true);
    always->addChild(SceneObject::NodePtr(root));
    m_droppedSpheres.push_back(std::move(copy));
}

// Takes away one sphere per call: the oldest dropped one while there are any, then the held one.
void IrradianceSimulator::RemoveDebugSphere()
{
    if (!m_droppedSpheres.empty()) {
        if (zanith::scene::ISceneNode* root = m_droppedSpheres.front()->GetRootNode())
            root->remove();
        m_droppedSpheres.pop_front();
        return;
    }
    if (!m_debugSphere)
        return;
    zanith::scene::ISceneNode* root = m_debugSphere->GetRootNode();
    if (root && root->getParent())
        SceneObject::DetachNode(root, root->getParent());
    m_debugSphere.reset();
}

// Each call removes one sphere, so the loop ends once both the list and the held sphere are gone.
void IrradianceSimulator::DestroyDebugSpheres()
{
    while (!m_droppedSpheres.empty() || m_debugSphere)
        RemoveDebugSphere();
}

// Can be called again: the old colour texture is released first and the depth buffer and target
// are replaced. True means the target is ready for BeginCapture.
bool IrradianceSimulator::CreateCaptureTarget()
{
    zanith::video::IVideoDriver* driver = IrradianceSimulatorDriverOf(m_owner);
    zanith::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    if (!textures)
        return false;
    driver->setFeatureEnabled(1u, false);
    if (m_captureTexture)
        textures->releaseTexture(m_captureTexture);
    const zanith::video::STextureDesc desc = RgbaTextureDesc(kCaptureSize, kCaptureSize, true);
    m_captureTexture = textures->addTexture("IrradianceSimulatorRenderTarget", desc, false).first;
    m_captureDepth = driver->createRenderBuffer(zanith::core::dimension2di(kCaptureSize, kCaptureSize),
                                                zanith::video::EPF_DEPTH16);
    m_captureTarget = driver->createRenderTarget(zanith::video::EAAS_INHERITED);
    auto* attachable = dynamic_cast<zanith::video::IMultipleRenderTarget*>(m_captureTarget.get());
    // The order matters: the tests for null run before setTarget is called on the cast target, and
    // the first failure stops the chain.
    if (!m_captureTexture || !m_captureDepth || !attachable ||
        !attachable->setTarget(zanith::video::EAT_COLOR, m_captureTexture, 0, 0) ||
        !attachable->setTarget(zanith::video::EAT_DEPTH, m_captureDepth)) {
        AKLogger::Log(AKLP_3D, 3, "ERROR: cannot create the irradiance capture target\n");
        // BeginCapture tests only the target, so dropping it turns capturing off. The texture and
        // depth buffer stay until the next attempt or the destructor.
        m_captureTarget.reset();
        return false;
    }
    return true;
}

// Does nothing without a target or while a capture is running, so calls do not nest and one
// EndCapture is enough.
void IrradianceSimulator::BeginCapture()
{
    zanith::video::IVideoDriver* driver = IrradianceSimulatorDriverOf(m_owner);
    if (!driver || !m_captureTarget || m_capturing)
        return;
    // If the push fails, m_capturing stays false and EndCapture will not pop a target that was
    // never pushed.
    if (!driver->pushRenderTarget(m_captureTarget))
        return;
    m_capturing = true;
    // Remembered so that the caller can switch to a capture camera; EndCapture puts this one back.
    m_savedCamera = m_owner->getActiveCamera();
    m_captureTarget->setViewPort(zanith::core::recti(0, 0, kCaptureSize, kCaptureSize));
    driver->setDepthRange(0.0f, 1.0f);
}

// Without a successful BeginCapture it does nothing, so an extra call cannot pop someone else's
// target or change the camera.
void IrradianceSimulator::EndCapture()
{
    zanith::video::IVideoDriver* driver = IrradianceSimulatorDriverOf(m_owner);
    if (!m_capturing || !driver)
        return;
    driver->popRenderTarget();
    m_capturing = false;
    m_owner->SetActiveCamera(m_savedCamera);
    // Drops the reference, so the simulator does not keep the camera alive between captures.
    m_savedCamera.reset();
}
