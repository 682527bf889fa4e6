// The level scene's frame: every pass in the game's order, with the render
// target, camera, depth range and technique map of each; and the scene's
// time step that runs before the screens are drawn.

#include "level/CustomSceneManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "graphics/PostEffects.h"
#include "graphics/WaterManager.h"
#include "level/CameraRangeOverride.h"
#include "level/RenderSortContext.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/RenderSettings.h"
#include "level/SceneWorld.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CMaterialRendererManager.h"

using zanith::core::aabbox3df;
using zanith::core::CMatrix4;
using zanith::core::vector3df;
using zanith::scene::ICameraSceneNode;
using zanith::scene::ISceneNode;

namespace {

// The layers of the render queues the frame draws by name.
constexpr std::uint32_t kOverlayLayer = 0;
constexpr std::uint32_t kDistortionOverlayLayer = 2;
constexpr std::uint32_t kDistortionLayer = 3;
constexpr std::uint32_t kPostDistortionLayer = 4;
constexpr std::uint32_t kReflectionLayer = 5;
constexpr std::uint32_t kSpareLayer = 8;

// Draw mask bits.
constexpr std::int32_t kDrawSky = 0x1;
constexpr std::int32_t kDrawOpaque = 0x2;
constexpr std::int32_t kDrawTransparent = 0x4;
constexpr std::int32_t kDrawOverlayOpaque = 0x10;
constexpr std::int32_t kDrawOverlayTransparent = 0x20;

constexpr std::uint32_t kDepthBit = 2;
// The frame time that asks for the engine timer's time.
constexpr float kTimerRequest = -123456.0f;
// The aux camera of the shadow fit sees farther than the view and starts
// behind it, so that casters just behind the camera still cast.
constexpr float kAuxFar = 3150.0f;
constexpr float kAuxBehind = 400.0f;
constexpr float kFitFar = 2750.0f;

// Maps shadow-map clip space to texture space (y turned over).
constexpr float kShadowBias[16] = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};

void SetTechniqueMap(zanith::video::IVideoDriver* driver, const char* name)
{
    zanith::video::CMaterialRendererManager* renderers = driver->getMaterialRendererManager();
    const std::int32_t id = renderers ? renderers->getTechniqueMapID(name, 0) : -1;
    driver->setCurrentTechniqueMap(static_cast<std::uint32_t>(id));
}

void UpdateCameraMatrices(ICameraSceneNode* camera)
{
    if (auto* engineCamera = dynamic_cast<zanith::scene::CCameraSceneNode*>(camera))
        engineCamera->updateViewAndFrustum();
}

// The box with its corners put in min/max order on every axis.
aabbox3df Ordered(const aabbox3df& box)
{
    aabbox3df out;
    out.MinEdge = {std::min(box.MinEdge.X, box.MaxEdge.X), std::min(box.MinEdge.Y, box.MaxEdge.Y),
                   std::min(box.MinEdge.Z, box.MaxEdge.Z)};
    out.MaxEdge = {std::max(box.MinEdge.X, box.MaxEdge.X), std::max(box.MinEdge.Y, box.MaxEdge.Y),
                   std::max(box.MinEdge.Z, box.MaxEdge.Z)};
    return out;
}

// Whether the box may be seen through the frustum: it overlaps the frustum's
// box and no plane has all of it outside.
bool BoxInFrustum(const aabbox3df& b, const zanith::scene::SViewFrustum& frustum)
{
    const aabbox3df& fb = frustum.boundingBox;
    if (b.MaxEdge.X < fb.MinEdge.X || b.MinEdge.X > fb.MaxEdge.X || b.MaxEdge.Y < fb.MinEdge.Y ||
        b.MinEdge.Y > fb.MaxEdge.Y || b.MaxEdge.Z < fb.MinEdge.Z || b.MinEdge.Z > fb.MaxEdge.Z)
        return false;
    for (const zanith::core::plane3df& plane : frustum.planes) {
        const vector3df& n = plane.Normal;
        const vector3df p(n.X >= 0 ? b.MinEdge.X : b.MaxEdge.X, n.Y >= 0 ? b.MinEdge.Y : b.MaxEdge.Y,
                          n.Z >= 0 ? b.MinEdge.Z : b.MaxEdge.Z);
        if (plane.D + n.dotProduct(p) > 0.0f)
            return false;
    }
    return true;
}

void AddCorners(std::vector<vector3df>& points, const aabbox3df& b)
{
    for (int i = 0; i < 8; ++i)
        points.push_back({(i & 1) ? b.MaxEdge.X : b.MinEdge.X, (i & 2) ? b.MaxEdge.Y : b.MinEdge.Y,
                          (i & 4) ? b.MaxEdge.Z : b.MinEdge.Z});
}

} // namespace

void SetDepthRange(zanith::video::IVideoDriver* driver, DepthRangePair pair)
{
    switch (pair) {
    case DepthRangePair::Normal:
        driver->setDepthRange(RANGE_NORMAL_NEAR, RANGE_NORMAL_FAR);
        break;
    case DepthRangePair::Overlay:
        driver->setDepthRange(RANGE_OVERLAY_NEAR, RANGE_OVERLAY_FAR);
        break;
    case DepthRangePair::Sky:
        driver->setDepthRange(RANGE_SKYBOX_NEAR, RANGE_SKYBOX_FAR);
        break;
    case DepthRangePair::Flash:
        driver->setDepthRange(RANGE_FLASH_NEAR, RANGE_FLASH_FAR);
        break;
    }
}

void CustomSceneManager::RenderShadowMap(zanith::video::IVideoDriver* driver, PostEffects* effects)
{
    ICameraSceneNode* camera = getActiveCamera();
    ICameraSceneNode* shadowCamera = m_shadowCamera.get();
    effects->BeginShadowMap();

    PassQueue<SolidRenderEntry>& casters = m_pass4Queues[k_shadowLayer];
    aabbox3df bounds;
    if (casters.empty()) {
        const vector3df c = camera->getAbsolutePosition();
        bounds = aabbox3df(c - vector3df(1, 1, 1), c + vector3df(1, 1, 1));
    } else {
        bool first = true;
        for (const SolidRenderEntry& entry : casters) {
            if (!entry.node)
                continue;
            const aabbox3df box = Ordered(entry.node->getBoundingBox(entry.renderData));
            if (first)
                bounds = box;
            else
                bounds.addInternalBox(box);
            first = false;
        }
    }

    const float r = 0.5f * bounds.getExtent().getLength();
    shadowCamera->setMagnification(r);
    const vector3df d = m_world->GetShadowDirection();
    const vector3df c = bounds.getCenter();
    shadowCamera->setPosition(c - d * r);
    shadowCamera->setTarget(c);
    shadowCamera->refreshAbsolutePosition(false);
    UpdateCameraMatrices(shadowCamera);

    if (RenderSettings::s_shadowFitting && !casters.empty() && m_auxCamera) {
        ICameraSceneNode* aux = m_auxCamera.get();
        aux->setUpVector(camera->getUpVector());
        aux->setAspectRatio(camera->getAspectRatio());
        aux->setNearValue(camera->getNearValue());
        aux->setFarValue(kAuxFar);
        const vector3df position = camera->getAbsolutePosition();
        vector3df v = camera->getTarget() - position;
        if (v.getLengthSQ() != 0.0f)
            v.normalize();
        aux->setPosition(position - v * kAuxBehind);
        aux->setTarget(camera->getTarget());
        aux->setFOV(camera->getFOV());
        aux->refreshAbsolutePosition(false);
        UpdateCameraMatrices(aux);
        const zanith::scene::SViewFrustum frustum = aux->getViewFrustum();

        std::vector<vector3df> points;
        for (const SolidRenderEntry& entry : casters) {
            if (!entry.node)
                continue;
            const aabbox3df box = entry.node->getTransformedBoundingBox(entry.renderData);
            if (BoxInFrustum(box, frustum))
                AddCorners(points, box);
        }
        if (points.size() > 1) {
            CMatrix4 fitted;
            float nearDepth = 0.0f, farDepth = 0.0f;
            const float savedFar = camera->getFarValue();
            camera->setFarValue(kFitFar);
            ComputeShadowProjection(camera, d, points, 0.0f, fitted, nearDepth, farDepth, m_shadowEyePosition);
            m_shadowDepthRange = farDepth - nearDepth;
            camera->setFarValue(savedFar);
            shadowCamera->setPosition({0, 0, 0});
            shadowCamera->setUpVector({0, 1, 0});
            shadowCamera->setTarget({0, 0, -1});
            shadowCamera->refreshAbsolutePosition(false);
            shadowCamera->setProjectionMatrix(fitted, false);
            UpdateCameraMatrices(shadowCamera);
        }
    }

    ApplyCamera(shadowCamera);
    CMatrix4 viewProjection;
    viewProjection.setbyproduct(shadowCamera->getProjectionMatrix(), shadowCamera->getViewMatrix());
    CMatrix4 bias(CMatrix4::EM4CONST_NOTHING);
    std::copy(std::begin(kShadowBias), std::end(kShadowBias), bias.M);
    m_shadowTextureMatrix.setbyproduct(bias, viewProjection);

    if (HasPass4Entries(k_shadowLayer)) {
        const CameraPtr kept = m_activeCamera;
        SetTechniqueMap(driver, "ShadowMap");
        setActiveCamera(m_shadowCamera);
        driver->setDepthRange(0.0f, 1.0f);
        DrawPass4Queue(k_shadowLayer);
        SetTechniqueMap(driver, "Default");
        setActiveCamera(kept);
    }
    ApplyCamera(getActiveCamera());
    effects->EndShadowMap();
}

void CustomSceneManager::RenderFrame(ISceneNode* root)
{
    zanith::video::IVideoDriver* driver = m_driver.get();
    ICameraSceneNode* camera = getActiveCamera();
    if (driver == nullptr || camera == nullptr)
        return;
    PostEffects* effects = PostEffects::s_instance;
    const std::int32_t mask = RenderSettings::s_drawMask;
    const bool noSecondaryScreen = driver->getSecondaryScreenWidth() == 0 && driver->getSecondaryScreenHeight() == 0;

    // Set-up and visibility.
    UpdateGlobalShaderParameters();
    SetTechniqueMap(driver, "Default");
    if (zanith::video::IRenderTarget* target = driver->getCurrentRenderTarget()) {
        const zanith::core::recti& viewport = target->getViewPort();
        // A viewport without height keeps the aspect of the last frame.
        if (viewport.getHeight() != 0)
            camera->setAspectRatio(static_cast<float>(viewport.getWidth()) /
                                   static_cast<float>(viewport.getHeight()));
    }
    UpdatePortalVisibility(root ? root : getRootSceneNode());

    // Cameras: the active camera's draw applies its view and projection.
    DrawRenderList(zanith::scene::ERP_CAMERA, m_cameraList);
    driver->updateGlobalMaterialParameters();
    if (zanith::video::CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager())
        if (driver->getSceneAmbientLightId() != 0xFFFF)
            globals->setParameter(driver->getSceneAmbientLightId(), 0u, m_ambientLight);

    // Lights: none in the infra view; else the first ones in the light order.
    if (m_infraMode) {
        std::vector<LightRenderEntry>().swap(m_lightList);
    } else {
        // Only the first lights in the order are drawn: a level's lights
        // (one a room) are ordered only as far as the driver takes them.
        const std::size_t maxLights = driver->getLimits().MaxDynamicLights;
        if (m_lightList.size() > maxLights) {
            std::partial_sort(m_lightList.begin(), m_lightList.begin() + static_cast<std::ptrdiff_t>(maxLights),
                              m_lightList.end(), zanith::scene::lightEntryBefore);
            m_lightList.resize(maxLights);
        } else {
            std::sort(m_lightList.begin(), m_lightList.end(), zanith::scene::lightEntryBefore);
        }
        DrawRenderList(zanith::scene::ERP_LIGHT, m_lightList);
        driver->flushBatch();
    }

    // Shadow map.
    if (RenderSettings::s_shadowMaps && effects && m_shadowCamera && m_world && (mask & kDrawOpaque))
        RenderShadowMap(driver, effects);
    ClearPass4Queue(k_shadowLayer);
    ClearPass9Queue(k_shadowLayer);

    // Plane reflection.
    if (RenderSettings::s_planeReflection && effects && noSecondaryScreen &&
        (HasPass4Entries(kReflectionLayer) || HasPass9Entries(kReflectionLayer))) {
        effects->BeginPlaneReflection();
        SetDepthRange(driver, DepthRangePair::Normal);
        if ((mask & kDrawOpaque) && HasPass4Entries(kReflectionLayer))
            DrawPass4Queue(kReflectionLayer);
        if ((mask & kDrawTransparent) && HasPass9Entries(kReflectionLayer))
            DrawPass9Queue(kReflectionLayer);
        effects->EndPlaneReflection();
    }
    ClearPass4Queue(kReflectionLayer);
    ClearPass9Queue(kReflectionLayer);

    // Post-effect capture, and the opaque overlay drawn first in the front
    // of the depth range when nothing captures the scene.
    const bool capture = effects && effects->HasScenePhaseEffect();
    if (capture) {
        effects->PreRender(true);
    } else if (RANGE_OVERLAY_ENABLED) {
        if ((mask & kDrawOverlayOpaque) && HasPass4Entries(kOverlayLayer)) {
            CameraRangeOverride scope(camera, m_overlayFovFactor);
            SetDepthRange(driver, DepthRangePair::Overlay);
            DrawPass4Queue(kOverlayLayer);
        }
        ClearPass4Queue(kOverlayLayer);
    }

    // World.
    if (mask & kDrawOpaque) {
        SetDepthRange(driver, DepthRangePair::Normal);
        SortSolidEntries(m_solidList);
        DrawRenderList(zanith::scene::ERP_SOLID, m_solidList);
    }
    m_solidList.clear();
    if (mask & kDrawSky) {
        SetDepthRange(driver, DepthRangePair::Sky);
        DrawRenderList(zanith::scene::ERP_SKY_BOX, m_skyBoxList);
    }
    m_skyBoxList.clear();

    // Distortion map.
    if (RenderSettings::s_distortionMap && effects && noSecondaryScreen &&
        (HasPass4Entries(kDistortionLayer) || HasPass9Entries(kDistortionLayer) ||
         HasPass4Entries(kDistortionOverlayLayer) || HasPass9Entries(kDistortionOverlayLayer))) {
        effects->BeginDistortionMap();
        SetDepthRange(driver, DepthRangePair::Normal);
        if ((mask & kDrawOpaque) && HasPass4Entries(kDistortionLayer))
            DrawPass4Queue(kDistortionLayer);
        if ((mask & kDrawTransparent) && HasPass9Entries(kDistortionLayer))
            DrawPass9Queue(kDistortionLayer);
        const bool overlay4 = (mask & kDrawOverlayOpaque) && HasPass4Entries(kDistortionOverlayLayer);
        const bool overlay9 = (mask & kDrawOverlayTransparent) && HasPass9Entries(kDistortionOverlayLayer);
        if (overlay4 || overlay9) {
            CameraRangeOverride scope(camera, m_overlayFovFactor);
            SetDepthRange(driver, DepthRangePair::Overlay);
            if (overlay4)
                DrawPass4Queue(kDistortionOverlayLayer);
            if (overlay9)
                DrawPass9Queue(kDistortionOverlayLayer);
        }
        effects->EndDistortionMap();
    }
    for (std::uint32_t layer : {kDistortionLayer, kDistortionOverlayLayer}) {
        ClearPass4Queue(layer);
        ClearPass9Queue(layer);
    }

    // Transparent world, regrouped by material where entries do not overlap.
    if (mask & kDrawTransparent) {
        SetDepthRange(driver, DepthRangePair::Normal);
        std::sort(m_transparentList.begin(), m_transparentList.end(), LessTransparentRenderEntry);
        // The regrouping's context fills tables of its full capacity: a frame
        // with nothing transparent (most frames of a level of rooms) skips it.
        if (m_transparentRemap && !m_transparentList.empty()) {
            std::vector<TransparentRenderEntry> sorted;
            sorted.reserve(m_transparentList.size());
            for (const zanith::scene::SMaterialEntry& entry : m_transparentList)
                sorted.push_back(TransparentRenderEntry{entry});
            RenderSortContext context(this);
            DrawRenderList(zanith::scene::ERP_TRANSPARENT, context.Build(sorted));
        } else {
            DrawRenderList(zanith::scene::ERP_TRANSPARENT, m_transparentList);
        }
    }
    m_transparentList.clear();
    if (capture)
        effects->PostRender(true);

    // Post-distortion objects.
    if ((mask & kDrawTransparent) && HasPass9Entries(kPostDistortionLayer)) {
        SetDepthRange(driver, DepthRangePair::Normal);
        DrawPass9Queue(kPostDistortionLayer);
    }
    ClearPass4Queue(kPostDistortionLayer);
    ClearPass9Queue(kPostDistortionLayer);

    // Outline, in the depth range of the stage before.
    if (RenderSettings::s_outline && (mask & kDrawOpaque) && HasPass4Entries(k_outlineLayer)) {
        SetTechniqueMap(driver, "Outline");
        DrawPass4Queue(k_outlineLayer);
        SetTechniqueMap(driver, "Default");
    }
    ClearPass4Queue(kSpareLayer);
    ClearPass4Queue(k_outlineLayer);

    // Without the overlay range the first-person overlay shares the depth
    // range of the world and needs a fresh depth buffer.
    if (!RANGE_OVERLAY_ENABLED) {
        driver->setClearDepth(1.0f);
        driver->clearBuffers(kDepthBit);
    }

    // First-person overlay.
    const bool overlayLate = !RANGE_OVERLAY_ENABLED || capture;
    const bool overlay4 = overlayLate && (mask & kDrawOverlayOpaque) && HasPass4Entries(kOverlayLayer);
    const bool overlay9 = (mask & kDrawOverlayTransparent) && HasPass9Entries(kOverlayLayer);
    if (overlay4 || overlay9) {
        CameraRangeOverride scope(camera, m_overlayFovFactor);
        SetDepthRange(driver, DepthRangePair::Overlay);
        if (overlay4)
            DrawPass4Queue(kOverlayLayer);
        if (overlay9)
            DrawPass9Queue(kOverlayLayer);
    }
    ClearPass4Queue(kOverlayLayer);
    ClearPass9Queue(kOverlayLayer);

    // End. Layers that no registration fills are emptied too, so that nothing
    // queued in one frame is left for the next.
    for (std::uint32_t layer = 0; layer < k_gameLayerCount; ++layer) {
        ClearPass4Queue(layer);
        ClearPass9Queue(layer);
    }
    ClearUndrawnEngineLists();
    removeQueuedNodes();
    setCurrentRenderPass(zanith::scene::ERP_NONE);
    SetDepthRange(driver, DepthRangePair::Flash);
    ++m_frameCounter;
}

void CustomSceneManager::animate(float timeMs, bool animatorsOnly)
{
    // The timer request is a step of 0 for the nodes that animate as they
    // register this frame, never the request value itself.
    const float dt = timeMs == kTimerRequest ? 0.0f : timeMs;
    m_frameDeltaMs = dt;
    if (m_world == nullptr) {
        // Without a level the engine's own frame draws the scene (the demo
        // scene), and its node step is what moves the nodes.
        CSceneManager::animate(timeMs, animatorsOnly);
    } else {
        // A level's nodes are animated where the frame registers them (only
        // the ones in rooms that are seen): the engine's node step would
        // animate those a second time.
        ++m_frameCount;
        if (timeMs == kTimerRequest) {
            m_totalTime = static_cast<float>(zanith::os::Timer::getTime());
        } else {
            m_totalTime += timeMs;
            m_frameDelta = timeMs;
        }
        // The inverse-kinematics steps that the registration queued.
        runDeferredAnimators(dt);
    }
    AdvanceCameraBlends(dt);
    if (m_waterManager)
        m_waterManager->Update(static_cast<std::int32_t>(dt));
    if (m_world) {
        // The world's tone of this frame: its offset is the tone minimum,
        // its gain the maximum, the applied fog colour the blend factors and
        // the two applied levels the near and far blends.
        const SceneWorld::Tone tone = m_world->GetSceneTone();
        ComputeToneValues(tone.offset, tone.gain, tone.fogColour, tone.levelA, tone.levelB);
        m_environmentTexture = nullptr;
        if (tone.roomTexture != -1)
            m_environmentTexture = m_textureCache[tone.roomTexture];
    }
}
