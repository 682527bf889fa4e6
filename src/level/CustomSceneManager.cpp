/*
 * Runs the view of a level: it blends and places the cameras, finds the camera's room, feeds the
 * shader parameters shared by the materials and collects debug shapes until they are drawn.
 * SetupScene makes the cameras, and InitRendering makes the textures and registers the parameters
 * that UpdateGlobalShaderParameters later writes. AdvanceCameraBlends moves the blend progress on,
 * and UpdateCamera turns it into the frame's matrix, position, room and view direction. clear
 * drops the level but keeps the built-in textures, so SetupScene has to run again for the next
 * one.
 */
#include "level/CustomSceneManager.h"

#include <algorithm>
#include <cstring>
#include <cfloat>
#include <cmath>
#include <string>

#include "graphics/WaterManager.h"
#include "level/SceneRoomMap.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/RenderSettings.h"
#include "services/CampaignPlace.h"
#include "graphics/PostEffects.h"
#include "level/SPortalViewFrustumList.h"
#include "level/SceneObject.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "level/SceneWorld.h"
#include "render/SetupSceneNode.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/core/vector4d.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/CTextureManager.h"

using zanith::core::CMatrix4;
using zanith::core::vector2df;
using zanith::core::vector3df;
using zanith::scene::ICameraSceneNode;
using zanith::scene::ISceneNode;

CustomSceneManager* CustomSceneManager::s_instance = nullptr;
boost::intrusive_ptr<zanith::video::ITexture> genericAlphaTexture;

namespace {

// The parameters of the frame, in registration order.
struct GlobalParameterSpec
{
    const char* name;
    // The rows written with numbers or vectors have 0 here, and the rows written with textures
    // have 2.
    std::uint8_t kind;
    // Goes with the type passed to setParameter in UpdateGlobalShaderParameters: 5 with a float,
    // 6, 7 and 8 with vectors of two, three and four floats, 13 and 15 with textures.
    std::uint8_t valueType;
};
// The row order must match GlobalParameterIndex: ids are stored by row and looked up by
// enumerator, so a row put in the middle without its enumerator would shift the values after it to
// the wrong parameters.
constexpr GlobalParameterSpec kGlobalParameters[CustomSceneManager::k_globalParameterCount] = {
    {"gameTime", 0, 5},         {"lightmapFactor", 0, 8},    {"toneOffset", 0, 7},
    {"toneGain", 0, 7},         {"toneNearGain", 0, 7},      {"toneNearOffset", 0, 7},
    {"toneFarGain", 0, 7},      {"toneFarOffset", 0, 7},     {"screenMatrixCol0", 0, 6},
    {"screenMatrixCol1", 0, 6}, {"depthInfo", 0, 8},         {"NormalCubeSampler", 2, 15},
    {"ShadowMapSampler", 2, 13}, {"PlaneReflectionSampler", 2, 13}, {"LensDirtSampler", 2, 13},
    {"DepthSampler", 2, 13},
};
enum GlobalParameterIndex : std::size_t
{
    kGameTime,
    kLightmapFactor,
    kToneOffset,
    kToneGain,
    kToneNearGain,
    kToneNearOffset,
    kToneFarGain,
    kToneFarOffset,
    kScreenMatrixCol0,
    kScreenMatrixCol1,
    kDepthInfo,
    kNormalCubeSampler,
    kShadowMapSampler,
    kPlaneReflectionSampler,
    kLensDirtSampler,
};

// The light-map factor every material of the frame gets.
constexpr float kLightmapFactorValue[4] = {1.0f, 1.0f, 1.0f, 1.0f};

constexpr std::uint32_t kTypeModelRoot = zanith::scene::makeTypeCode('d', 'a', 'e', 'r');
constexpr std::uint32_t kTypeEmitter = zanith::collada::ESNT_DAE_PARTICLE_EMITTER;

// A texture just made or loaded counts as used now.
void StampUsedNow(zanith::video::ITexture* texture)
{
    if (!texture)
        return;
    texture->getState().ResidentTime = zanith::os::Timer::TickCount;
    texture->getState().Flags |= zanith::video::ITexture::ETF_RESIDENT;
}

vector3df Lerp(const vector3df& a, const vector3df& b, float t) { return a + (b - a) * t; }

// Where a camera looks: its target node's position when it has one.
vector3df TargetOf(const ICameraSceneNode* camera)
{
    // A target node wins over the stored target, so a camera that tracks a moving node gives that
    // node's present place.
    if (ISceneNode::Ptr node = camera->getTargetNode())
        return node->getAbsolutePosition();
    return camera->getTarget();
}

// 0xAARRGGBB as the engine's colour.
zanith::video::SColor Colour(std::uint32_t argb)
{
    // The alpha byte comes first in the number but last in the constructor: 0x80FF0000 becomes red
    // 255, green 0, blue 0, alpha 128.
    return zanith::video::SColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

// The blend progress after a start: a time of at most 0 ms completes at the
// next step instead of giving an infinite rate (0 times infinity would leave
// the progress NaN and the blend running for ever).
void StartBlend(float& progress, float& rate, std::int32_t ms)
{
    if (ms <= 0) {
        progress = 1.0f;
        rate = 0.0f;
        return;
    }
    progress = 0.0f;
    // The rate is progress per second: 500 ms give 2.
    rate = 1000.0f / static_cast<float>(ms);
}

} // namespace

CustomSceneManager::CustomSceneManager(const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver,
                                       const boost::intrusive_ptr<zanith::io::IFileSystem>& fileSystem)
    : CSceneManager(driver, fileSystem, new zanith::scene::CSceneGraphCuller())
{
    // Marks each id as not registered until RegisterGlobalShaderParameters fills the array.
    m_globalParameterRaw.fill(GlobalParameterHandle::k_none);
}

CustomSceneManager::~CustomSceneManager()
{
    // The water manager was built with a pointer to this object, so it goes first, while the scene
    // and the driver are still whole.
    DestroyWaterManager();
    clear();
    // Deleted after clear, because clear still calls Reset on it.
    delete m_irradianceSimulator;
    m_irradianceSimulator = nullptr;
    // The handles refer to the parameter manager that the driver gives out, so they let go here,
    // while the base class still holds the driver.
    for (std::size_t i = k_globalParameterCount; i-- > 0;)
        m_globalParameters[i].Reset();
    m_textureCache.clear();
    m_environmentTexture = nullptr;
    m_normalCubeTexture = nullptr;
    m_blackTexture = nullptr;
    m_lensDirtTexture = nullptr;
    std::vector<DebugShape>().swap(m_debugShapes);
    std::vector<DebugShape>().swap(m_debugShapes2D);
    std::vector<ISceneNode*>().swap(m_emitterNodes);
    m_auxCamera = nullptr;
    m_shadowCamera = nullptr;
    m_interpolatedCamera = nullptr;
    // The generic alpha texture belongs to this scene manager's driver: it
    // goes with the scene manager rather than after the driver at exit.
    if (genericAlphaTexture && genericAlphaTexture->getDriver() == m_driver.get())
        genericAlphaTexture = nullptr;
    // Compared first so that the end of one manager does not wipe the pointer to another.
    if (s_instance == this)
        s_instance = nullptr;
}

void CustomSceneManager::SetupScene(SceneWorld* world)
{
    m_world = world;
    ISceneNode* root = getRootSceneNode();
    auto makeCamera = [] { return CameraPtr(new zanith::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false)); };

    m_interpolatedCamera = makeCamera();
    SetupSceneNode(m_interpolatedCamera.get());
    root->addChild(m_interpolatedCamera);
    m_interpolatedCamera->setName("interpolated_cam");
    m_interpolatedCamera->setNearValue(m_nearDistance);
    m_interpolatedCamera->setFarValue(m_farDistance);

    m_shadowCamera = makeCamera();
    // Unlike the other two cameras this one is not added to the root, so the member is what keeps
    // it alive.
    m_auxCamera = makeCamera();
    SetupSceneNode(m_shadowCamera.get());
    root->addChild(m_shadowCamera);
    m_shadowCamera->setName("shadow_cam");
    m_shadowCamera->setUpVector({0, 1, 0});
    m_shadowCamera->setAspectRatio(1.0f);
    m_shadowCamera->setNearValue(10.0f);
    m_shadowCamera->setFarValue(100000.0f);
    // The explicit projection is set last, so that a setter above that rebuilds the projection
    // cannot replace it.
    m_shadowCamera->setProjectionMatrix(CMatrix4(), true);

    SetActiveCamera(nullptr);
    // SetActiveCamera completes the progress values but leaves this pointer alone. If it stayed
    // set, the next AdvanceCameraBlends would make that old camera active.
    m_transitionTo = nullptr;
    m_fovBlendProgress = 1.0f;
    m_previousCameraPosition = {0, 0, 0};
    m_overlayFovFactor = 0.79999995f;

    m_alwaysRenderNode = addSceneNode("empty", root);
    if (m_alwaysRenderNode) {
        m_alwaysRenderNode->setName("AlwaysRenderNode");
        m_alwaysRenderNode->setAutomaticCulling(0, 0);
    }
    if (m_driver)
        m_driver->setFeatureEnabled(zanith::video::IVideoDriver::EVDF_BATCH_SURVIVES, true);
}

void CustomSceneManager::InitRendering()
{
    if (m_driver)
        m_driver->loadTechniqueMap("TechniqueMaps.xml");
    // Deleting the old simulator first lets this method run more than once without a leak.
    delete m_irradianceSimulator;
    m_irradianceSimulator = new IrradianceSimulator(this);
    CreateNormalCubeTexture();
    CreateBlackTexture();
    RegisterGlobalShaderParameters();
    zanith::video::CTextureManager* textures = m_driver ? m_driver->getTextureManager() : nullptr;
    if (textures) {
        genericAlphaTexture = textures->getTexture("white.tga");
        if (RenderSettings::s_lensDirt)
            m_lensDirtTexture = textures->getTexture("lensDirt_default_tga");
    }
    std::fill(m_shadowShade, m_shadowShade + 3, 0.7f);
}

// Also called by the destructor, so it has to work when SetupScene or InitRendering never ran; the
// null checks on the simulator and the driver serve that. Pointers into the level are dropped
// before the rooms and nodes they point at.
void CustomSceneManager::clear()
{
    m_textureCache.clear();
    m_environmentTexture = nullptr;

    m_world = nullptr;
    SetActiveCamera(nullptr);

    m_viewDirection = m_previousViewDirection = {0, 0, -1};

    m_interpolatedCamera = nullptr;
    m_transitionTo = nullptr;
    // Set to null before the rooms are deleted below, so that neither is left pointing at a
    // deleted room.
    m_currentRoom = m_lastRoom = nullptr;
    m_fovBlendProgress = 1.0f;

    m_shadowCamera = nullptr;
    m_alwaysRenderNode = nullptr;
    m_dynamicMapAnimation = nullptr;
    m_dynamicMapRoot = nullptr;
    m_batchNode = nullptr;

    m_anchorOffset = {0, 0, 0};
    m_levelModelFileId = -1;
    m_followAnchor = false;
    m_useSourceCamera = false;
    m_cameraAnchor = nullptr;
    m_frameCounter = 0;

    m_shadowDepthRange = 1.0f;
    // The last pass's records point into the rooms and the shared pool.
    std::vector<VisibleRoom>().swap(m_visibleRooms);
    SPortalViewFrustumList::Reset();
    ScenePortal::s_intersectedViewFrustum = SPortalViewFrustum();
    SPortalViewFrustum::s_farCulling = -1.0f;
    m_traversalBudgetLogged = false;
    // The list holds plain pointers that this class owns, so each room is deleted by hand before
    // the list goes.
    for (SceneRoom* room : m_rooms)
        delete room;
    std::vector<SceneRoom*>().swap(m_rooms);
    m_roomMap.reset();
    ScenePortal::ResetOcclusionCounter();

    // These are plain pointers to nodes of the graph, emptied before the base class takes the
    // graph down.
    m_emitterNodes.clear();

    CSceneManager::clear();
    m_cameraList.clear();

    if (m_irradianceSimulator)
        m_irradianceSimulator->Reset();
    SetCullingDistances(false);
    // Comes after the nodes have gone, so that parameters only their materials used can be
    // dropped. The ones registered here keep their reference through m_globalParameters.
    if (m_driver && m_driver->getGlobalMaterialParameterManager())
        m_driver->getGlobalMaterialParameterManager()->removeUnusedParameters();
}

// ---- Cameras.

void CustomSceneManager::SetActiveCamera(const CameraPtr& camera)
{
    // Stops both blends where they are: the FOV reached so far stays on the camera. The two Start
    // methods below call the base setActiveCamera instead, since this one would end the blend they
    // have just begun.
    if (m_fovBlendProgress < 1.0f || m_transitionProgress < 1.0f)
        m_fovBlendProgress = m_transitionProgress = 1.0f;
    setActiveCamera(camera);
}

void CustomSceneManager::StartCameraTransition(ICameraSceneNode* target, std::int32_t ms)
{
    ICameraSceneNode* active = getActiveCamera();
    // An FOV blend still under way jumps to its end value, so the camera being left does not keep
    // a half-way FOV.
    if (m_fovBlendProgress < 1.0f && active)
        active->setFOV(m_fovBlendTo);
    StartBlend(m_transitionProgress, m_transitionRate, ms);
    m_transitionTo = target;
    m_transitionFrom = active;
    // The interpolated camera starts as a copy of the active one, so the picture does not jump on
    // the first frame. Without an interpolated camera the view stays put until AdvanceCameraBlends
    // cuts to the target.
    if (m_interpolatedCamera) {
        if (active)
            CopyCameraSettings(m_interpolatedCamera.get(), active);
        setActiveCamera(m_interpolatedCamera);
    }
}

// Unlike StartCameraTransition this makes the target active at once. Only the FOV moves over time,
// and with it the anchored placement, which uses the same progress.
void CustomSceneManager::StartCameraSwitch(ICameraSceneNode* target, std::int32_t ms, float targetFov)
{
    ICameraSceneNode* active = getActiveCamera();
    if (m_fovBlendProgress < 1.0f && active)
        active->setFOV(m_fovBlendTo);
    StartBlend(m_fovBlendProgress, m_fovBlendRate, ms);
    // Makes PlaceAnchoredCamera measure the anchor's offset again for the new camera.
    m_anchorOffsetLatched = false;
    m_transitionFrom = active;
    // Read before the target becomes active, so the blend starts from the FOV now on screen; with
    // no camera yet, both ends are equal and the FOV stands still.
    m_fovBlendFrom = active ? active->getFOV() : targetFov;
    m_fovBlendTo = targetFov;
    setActiveCamera(target);
    // A switch of no time is complete at once.
    if (m_fovBlendProgress >= 1.0f && target)
        target->setFOV(targetFov);
}

CustomSceneManager::CameraPtr CustomSceneManager::GetDestinationCamera() const
{
    // During a transition the active camera is the interpolated one, so the camera being
    // approached is returned instead.
    return CameraPtr(m_transitionTo ? m_transitionTo : getActiveCamera());
}

void CustomSceneManager::CopyCameraSettings(ICameraSceneNode* destination, ICameraSceneNode* source)
{
    if (!destination || !source)
        return;
    destination->setTarget(source->getTarget());
    // An absolute position is stored as a local one, which agrees as long as the destination's
    // parent adds no transformation of its own.
    destination->setPosition(source->getAbsolutePosition());
    if (destination->getFOV() != source->getFOV())
        destination->setFOV(source->getFOV());
}

void CustomSceneManager::AdvanceCameraBlends(float dt)
{
    ICameraSceneNode* active = getActiveCamera();
    if (m_fovBlendProgress < 1.0f) {
        // dt is in milliseconds: a rate of 2 and a step of 16 ms add 0.032.
        m_fovBlendProgress += m_fovBlendRate * 0.001f * dt;
        // Written as a negation so that a NaN progress also counts as finished and cannot keep the
        // blend running.
        if (!(m_fovBlendProgress <= 1.0f)) {
            m_fovBlendProgress = 1.0f;
            if (active)
                active->setFOV(m_fovBlendTo);
        } else if (active) {
            active->setFOV((1.0f - m_fovBlendProgress) * m_fovBlendFrom + m_fovBlendProgress * m_fovBlendTo);
        }
    }
    if (!m_transitionTo)
        return;
    m_transitionProgress += dt * m_transitionRate * 0.001f;
    // Both ends are read again each step, so the path follows cameras that move during the
    // transition.
    if (m_transitionProgress < 1.0f && m_transitionFrom && m_interpolatedCamera) {
        const float t = m_transitionProgress;
        ICameraSceneNode* camera = m_interpolatedCamera.get();
        camera->setPosition(Lerp(m_transitionFrom->getAbsolutePosition(), m_transitionTo->getAbsolutePosition(), t));
        // The look-at point is mixed apart from the position, and the view direction follows from
        // the two.
        camera->setTarget(Lerp(TargetOf(m_transitionFrom), TargetOf(m_transitionTo), t));
        const float from = m_transitionFrom->getFOV();
        const float to = m_transitionTo->getFOV();
        if (from != to)
            camera->setFOV(from + (to - from) * t);
        // The setters above change the camera's own values; this brings its absolute
        // transformation up to date before UpdateCamera reads it.
        UpdateSubtreeTransforms(camera);
        return;
    }
    // Also taken when there is no camera to start from or none to interpolate with: the transition
    // then becomes a cut at the first step, whatever time was asked for.
    if (m_transitionProgress >= 1.0f || !m_transitionFrom || !m_interpolatedCamera) {
        m_transitionProgress = 1.0f;
        // Ends an FOV blend that is still running as well. Clearing the target afterwards makes
        // this branch run once for each transition.
        SetActiveCamera(CameraPtr(m_transitionTo));
        m_transitionTo = nullptr;
    }
}

void CustomSceneManager::UpdateSubtreeTransforms(ISceneNode* node)
{
    if (!node)
        return;
    // If this node changed, its children are marked before the walk goes down, since their
    // absolute transformations depend on it and must be computed again.
    const bool changed = node->updateAbsolutePosition();
    for (ISceneNode& child : node->getChildren()) {
        if (changed)
            child.setFlagBits(zanith::scene::ESNF_ABSOLUTE_DIRTY);
    }
    for (ISceneNode& child : node->getChildren()) {
        // A flagged child keeps the dirty mark from the loop above but is not recomputed here, nor
        // is anything below it. A child without user data is visited.
        const SceneObject::UserData* data = SceneObject::UserData::Of(&child);
        if (!data || !(data->m_flags & k_noSubtreeRefresh))
            UpdateSubtreeTransforms(&child);
    }
}

// Returns the frame's camera matrix in the form ApplyAnchoredCamera takes. The steps build on each
// other: transformations first, then placement, then registration, and only then the position,
// planes and view matrix that the room search and the view direction use.
CMatrix4 CustomSceneManager::UpdateCamera()
{
    ICameraSceneNode* active = getActiveCamera();
    // The gameplay makes a camera active before its first frame; before that
    // the frame has nothing to place or look from.
    if (!active)
        return CMatrix4();

    // 1. The subtree of the destination camera's top-level ancestor.
    ISceneNode* root = getRootSceneNode();
    CameraPtr destination = GetDestinationCamera();
    m_cameraRootNode = destination ? destination->getParent() : nullptr;
    if (m_cameraRootNode && m_cameraRootNode != root) {
        // Climbs to the ancestor that hangs directly under the root. A chain that never meets the
        // root ends in null, which UpdateSubtreeTransforms accepts.
        while (m_cameraRootNode && m_cameraRootNode->getParent() != root)
            m_cameraRootNode = m_cameraRootNode->getParent();
        UpdateSubtreeTransforms(m_cameraRootNode);
    }

    // 2. The camera matrix of the frame.
    CMatrix4 m = active->getAbsoluteTransformation();
    // This changes only the matrix worked on; the active camera gets it only if one of the
    // placements below writes it back.
    if (m_useSourceCamera && m_transitionFrom)
        m = m_transitionFrom->getAbsoluteTransformation();

    // 3. Placement.
    if (m_cameraPositionOverride.getLengthSQ() > 0.0f) {
        m.setTranslation(m_cameraPositionOverride);
        active->setAbsoluteTransformation(m);
    } else if (m_cameraAnchor && (m_followAnchor || m_fovBlendProgress < 1.0f)) {
        PlaceAnchoredCamera(m);
        active->setAbsoluteTransformation(m);
    }

    // 4.-6. Registration, position cache and the portal planes.
    active->onRegisterSceneNode(0);
    m_cameraPosition = active->getAbsolutePosition();
    const zanith::scene::SViewFrustum& frustum = active->getViewFrustum();
    m_cameraPortalFrustum.planes[SPortalViewFrustum::k_near] = frustum.planes[zanith::scene::SViewFrustum::VF_NEAR_PLANE];
    m_cameraPortalFrustum.planes[SPortalViewFrustum::k_left] = frustum.planes[zanith::scene::SViewFrustum::VF_LEFT_PLANE];
    m_cameraPortalFrustum.planes[SPortalViewFrustum::k_right] =
        frustum.planes[zanith::scene::SViewFrustum::VF_RIGHT_PLANE];

    // 7. The room of the camera; outside every room the last one stays.
    SceneRoom* found = FindCameraRoom(m_previousCameraPosition, m_cameraPosition, m_currentRoom);
    m_previousCameraPosition = m_cameraPosition;
    m_previousViewDirection = m_viewDirection;
    if (found)
        m_currentRoom = m_lastRoom = found;
    else
        m_currentRoom = m_lastRoom;

    // 8. The view direction.
    CMatrix4 inverse;
    const CMatrix4& view = active->getViewMatrix();
    // A view matrix that cannot be inverted is used as it is.
    const CMatrix4& source = view.getInverse(inverse) ? inverse : view;
    // The negated third axis of the inverse view matrix; an identity view gives (0, 0, -1), the
    // value that clear starts with.
    m_viewDirection = vector3df(-source[8], -source[9], -source[10]);

    // 9.-10.
    if (m_world)
        m_world->Render();
    // Placed after Render so that this grey replaces any ambient light set there.
    if (m_infraMode && m_irradianceSimulator) {
        const float v = m_irradianceSimulator->m_infraAmbient;
        setAmbientLight(zanith::video::SColorf(v, v, v, 1.0f));
    }
    return m;
}

// Takes the camera's matrix and replaces its rotation and translation from the anchor's. There are
// three cases: blending from the anchor to the camera, blending from the camera to the anchor, and
// following the anchor at a fixed offset once that second blend is complete.
void CustomSceneManager::PlaceAnchoredCamera(CMatrix4& a)
{
    const CMatrix4& b = m_cameraAnchor->getAbsoluteTransformation();
    const float t = m_fovBlendProgress;
    const vector3df rotA = a.getRotationDegrees();
    const vector3df rotB = b.getRotationDegrees();
    vector3df position;
    vector3df angles;
    if (!m_followAnchor) {
        // Leaving the anchor: at t = 0.25 the result is three quarters anchor and one quarter
        // camera.
        position = a.getTranslation() * t + b.getTranslation() * (1.0f - t);
        angles = rotB + (rotA - rotB) * t;
        m_anchorOffsetLatched = false;
    } else if (t < 1.0f) {
        // Going to the anchor, with the weights turned round: at t = 0.25 the result is one
        // quarter anchor and three quarters camera, for the position and the angles alike.
        position = b.getTranslation() * t + a.getTranslation() * (1.0f - t);
        angles = rotB + (rotA - rotB) * (1.0f - t);
    } else {
        // The offset is measured once and then kept, so later motion of the anchor against the
        // camera does not reach the view. While the arms count is pending nothing is measured;
        // during a weapon switch it is measured each frame and not yet kept.
        if (!m_anchorOffsetLatched && !(m_world && m_world->IsArmsCountPending())) {
            const vector3df d = b.getTranslation() - a.getTranslation();
            // The dot products express the distance to the anchor along the camera's own axes.
            // With unrotated axes, a camera at (10, 0, 0) and an anchor at (12, 1, 0) give (2, 1,
            // 0); when the camera later stands at (20, 0, 0), the position below becomes (22, 1,
            // 0).
            m_anchorOffset = vector3df(d.dotProduct({a[0], a[1], a[2]}), d.dotProduct({a[4], a[5], a[6]}),
                                       d.dotProduct({a[8], a[9], a[10]}));
            CMatrix4 fromB;
            fromB.setRotationDegrees(rotB);
            CMatrix4 fromA;
            fromA.setRotationDegrees(rotA);
            CMatrix4 inverseA;
            if (!fromA.getInverse(inverseA))
                inverseA = CMatrix4();
            // The anchor's rotation relative to the camera's. Multiplied by the same camera
            // rotation below, it gives the anchor's rotation back.
            m_anchorRotation = fromB * inverseA;
            if (!(m_world && m_world->IsPlayerSwitchingWeapon()))
                m_anchorOffsetLatched = true;
        }
        position = a.getTranslation() + vector3df(a[0], a[1], a[2]) * m_anchorOffset.X +
                   vector3df(a[4], a[5], a[6]) * m_anchorOffset.Y + vector3df(a[8], a[9], a[10]) * m_anchorOffset.Z;
        CMatrix4 fromA;
        fromA.setRotationDegrees(rotA);
        angles = (m_anchorRotation * fromA).getRotationDegrees();
    }
    // The factor is pi / 180, as the angles above are in degrees: 90 becomes about 1.5708.
    a.setRotationRadians(angles * 0.017453292f);
    a.setTranslation(position);
}

// Puts a matrix from UpdateCamera back on the camera, under the same anchor conditions as there,
// but not while the source camera's matrix is in use.
void CustomSceneManager::ApplyAnchoredCamera(const CMatrix4& m)
{
    ICameraSceneNode* active = getActiveCamera();
    if (active && !m_useSourceCamera && m_cameraAnchor && (m_followAnchor || m_fovBlendProgress < 1.0f))
        active->setAbsoluteTransformation(m);
}

// Only stores the distances: cameras that already exist keep theirs. SetupScene hands the values
// to the interpolated camera, and SetClipDistances is the method that updates live cameras.
void CustomSceneManager::SetCullingDistances(bool longRange)
{
    SPortalViewFrustum::s_farCulling = -1.0f;
    // The long range ignores the view distance setting and leaves the far culling of the portals
    // at -1.
    if (longRange) {
        m_nearDistance = 2100.0f;
        m_farDistance = 28000.0f;
        return;
    }
    m_nearDistance = 10.0f;
    if (const CampaignPlace* place = CampaignPlace::Get()) {
        std::int32_t chapter = -1;
        std::int32_t map = -1;
        if (place->FindCurrentPlace(chapter, map) && chapter == 2)
            m_nearDistance = 15.0f;
    }
    // A set view distance drives both the far plane and the portals' far culling; without it the
    // far plane lies at 100000 and the culling stays at -1.
    if (RenderSettings::s_viewDistance > 0) {
        m_farDistance = static_cast<float>(RenderSettings::s_viewDistance);
        SPortalViewFrustum::s_farCulling = m_farDistance;
    } else {
        m_farDistance = 100000.0f;
    }
}

void CustomSceneManager::SetClipDistances(std::int32_t nearDistance, std::int32_t farDistance)
{
    SPortalViewFrustum::s_farCulling = -1.0f;
    m_nearDistance = static_cast<float>(nearDistance);
    // A set view distance replaces the argument even when it is larger: with a setting of 5000, a
    // far distance of 3000 still becomes 5000.
    if (RenderSettings::s_viewDistance > 0) {
        m_farDistance = static_cast<float>(RenderSettings::s_viewDistance);
        SPortalViewFrustum::s_farCulling = m_farDistance;
    } else {
        m_farDistance = static_cast<float>(farDistance);
    }
    auto apply = [this](ICameraSceneNode* camera) {
        if (!camera)
            return;
        camera->setNearValue(m_nearDistance);
        camera->setFarValue(m_farDistance);
    };
    apply(m_interpolatedCamera.get());
    // During a transition this is the interpolated camera again, and setting the same values twice
    // does no harm.
    apply(getActiveCamera());
    if (m_world)
        apply(m_world->GetArmsCamera());
}

float CustomSceneManager::GetLodDistanceSq(const vector3df& point) const
{
    const ICameraSceneNode* camera = getActiveCamera();
    if (!camera)
        return -1.0f;
    const vector3df c = camera->getAbsolutePosition();
    const vector3df d = point - c;
    // A negative dot product means the point lies behind the plane through the camera, across its
    // view direction. -1 cannot be a squared distance, so callers can tell it apart.
    if ((camera->getTarget() - c).dotProduct(d) < 0.0f)
        return -1.0f;
    // A narrow FOV makes things count as nearer, so that a zoomed view keeps its detail. An FOV of
    // 0.5 gives 1 - 0.5 * 1.2 = 0.4, so a point 100 away yields 4000 instead of 10000. An FOV of 1
    // or more changes nothing, and one below about 0.167 gives 0.
    const float zoom = std::clamp(1.0f - (1.0f - camera->getFOV()) * 1.2f, 0.0f, 1.0f);
    return zoom * d.getLengthSQ();
}

namespace {

// A point through the active camera: clip x, y and w (w = 0 counted as 1)
// and half the screen's size.
struct ScreenPoint
{
    float x, y, w;
    float halfWidth, halfHeight;
};

// False behind the camera (w < 0) or without one.
bool ProjectThrough(const ICameraSceneNode* camera, const zanith::video::IVideoDriver* driver,
                    const vector3df& p, bool applicationScreen, ScreenPoint& out)
{
    if (!camera)
        return false;
    float width = 0.0f;
    float height = 0.0f;
    // The override counts only for callers that ask for the application's screen. With neither an
    // override nor a render target the size stays 0, and the projection still succeeds with each
    // point at (0, 0).
    if (applicationScreen && RenderSettings::s_screenOverride) {
        width = static_cast<float>(RenderSettings::s_screenOverrideSize[0]);
        height = static_cast<float>(RenderSettings::s_screenOverrideSize[1]);
    } else if (driver && driver->getCurrentRenderTarget()) {
        width = static_cast<float>(driver->getCurrentRenderTarget()->getWidth());
        height = static_cast<float>(driver->getCurrentRenderTarget()->getHeight());
    }
    auto* mutableCamera = const_cast<ICameraSceneNode*>(camera);
    // The view matrix is applied to the point first, then the projection. Depth is left out, since
    // ScreenPoint has no place for it.
    const CMatrix4 m = mutableCamera->getProjectionMatrix() * camera->getViewMatrix();
    out.x = p.X * m[0] + p.Y * m[4] + p.Z * m[8] + m[12];
    out.y = p.X * m[1] + p.Y * m[5] + p.Z * m[9] + m[13];
    out.w = p.X * m[3] + p.Y * m[7] + p.Z * m[11] + m[15];
    if (out.w < 0.0f)
        return false;
    // Callers divide by w, so a point level with the camera must not leave a zero here.
    if (out.w == 0.0f)
        out.w = 1.0f;
    out.halfWidth = width * 0.5f;
    out.halfHeight = height * 0.5f;
    return true;
}

} // namespace

// Leaves out untouched when it returns false. A point beside the screen still returns true, with
// coordinates outside the screen's size.
bool CustomSceneManager::ProjectToScreen(const vector3df& point, float out[2], bool applicationScreen) const
{
    ScreenPoint s{};
    if (!ProjectThrough(getActiveCamera(), m_driver.get(), point, applicationScreen, s))
        return false;
    // With a half width of 640 and x / w = 0.25, 160.5 is cut to 160 and the result is 800.
    out[0] = static_cast<float>(static_cast<std::int32_t>(s.halfWidth * s.x / s.w + 0.5f)) + s.halfWidth;
    // Clip y points up and screen y down, hence the subtraction: a half height of 360 and y / w =
    // 0.5 give 180.
    out[1] = s.halfHeight - static_cast<float>(static_cast<std::int32_t>(s.halfHeight * s.y / s.w + 0.5f));
    return true;
}

bool CustomSceneManager::ProjectToScreen(const vector3df& point, std::int32_t& x, std::int32_t& y) const
{
    float out[2];
    if (!ProjectToScreen(point, out, false))
        return false;
    x = static_cast<std::int32_t>(out[0]);
    y = static_cast<std::int32_t>(out[1]);
    return true;
}

// Works like ProjectToScreen but without rounding to whole pixels, and reports failure as (-1,
// -1).
vector2df CustomSceneManager::ProjectToScreenF(const vector3df& point, bool applicationScreen) const
{
    ScreenPoint s{};
    if (!ProjectThrough(getActiveCamera(), m_driver.get(), point, applicationScreen, s))
        return vector2df(-1.0f, -1.0f);
    return vector2df(s.halfWidth + s.halfWidth * (s.x / s.w), (1.0f - s.y / s.w) * s.halfHeight);
}

// The pointer leads into the camera itself, so it must not be kept beyond the camera's life.
const zanith::scene::SViewFrustum* CustomSceneManager::GetActiveCameraFrustum() const
{
    const ICameraSceneNode* camera = getActiveCamera();
    return camera ? &camera->getViewFrustum() : nullptr;
}

vector3df CustomSceneManager::GetActiveCameraPosition() const
{
    const ICameraSceneNode* camera = getActiveCamera();
    return camera ? camera->getAbsolutePosition() : vector3df(0, 0, 0);
}

// Computes the same value as GetLodDistanceSq, so a change to the FOV scale has to be made in both
// to keep them equal.
float CustomSceneManager::GetViewDistanceSq(const vector3df& point) const
{
    const ICameraSceneNode* camera = getActiveCamera();
    if (!camera)
        return -1.0f;
    const vector3df eye = camera->getAbsolutePosition();
    const vector3df toPoint = point - eye;
    if ((camera->getTarget() - eye).dotProduct(toPoint) < 0.0f)
        return -1.0f;
    const float scale = std::clamp(1.0f - (1.0f - camera->getFOV()) * 1.2f, 0.0f, 1.0f);
    return toPoint.getLengthSQ() * scale;
}

vector3df CustomSceneManager::GetCameraDirection() const
{
    const ICameraSceneNode* camera = getActiveCamera();
    if (!camera)
        return vector3df(0.0f, 0.0f, 0.0f);
    vector3df direction = camera->getTarget() - camera->getAbsolutePosition();
    return direction.normalize();
}

const CMatrix4& CustomSceneManager::GetActiveCameraTransform() const
{
    const ICameraSceneNode* camera = getActiveCamera();
    // A reference is returned, so the fallback has to be a lasting object; a matrix made on the
    // spot would be gone before the caller reads it.
    return camera ? camera->getAbsoluteTransformation() : zanith::core::IdentityMatrix;
}

vector3df CustomSceneManager::GetActiveCameraUp() const
{
    const ICameraSceneNode* camera = getActiveCamera();
    return camera ? camera->getUpVector() : vector3df(0, 1, 0);
}

// ---- Rooms and the level view.

const char* CustomSceneManager::GetCurrentRoomName() const
{
    return m_currentRoom ? m_currentRoom->GetName() : "";
}

void CustomSceneManager::SetInfraMode(bool on)
{
    // UpdateCamera reads this flag each frame to set the ambient light. The other receivers are
    // told once, here, and each of them may be absent.
    m_infraMode = on;
    if (m_irradianceSimulator)
        m_irradianceSimulator->SetFlatLighting(on);
    if (PostEffects::s_instance)
        PostEffects::s_instance->SetInfraEnabled(on);
    if (!m_world)
        return;
    m_world->SetSunGlowEnabled(!on);
    SceneObject* model = m_world->GetLevelDecoration();
    // The level model is lit only while the mode is on, and only if it takes lighting at all;
    // turning the mode off switches its lighting off again.
    if (model && model->TakesLighting()) {
        if (on)
            model->EnableLighting(model->GetRootNode());
        else
            model->DisableLighting(model->GetRootNode());
    }
}

void CustomSceneManager::EnableBatchNodeFog(bool on)
{
    if (m_batchNode)
        SceneObject::EnableFog(m_batchNode.get(), on);
}

void CustomSceneManager::FlagBatchNode()
{
    if (SceneObject::UserData* data = SceneObject::UserData::Of(m_batchNode.get()))
        data->m_flags |= 8;
}

std::uint32_t CustomSceneManager::GetBatchNodeWord() const
{
    const SceneObject::UserData* data = SceneObject::UserData::Of(m_batchNode.get());
    return data ? data->m_flags : 0;
}

std::int32_t CustomSceneManager::GetNodeModelFileId(ISceneNode* node) const
{
    // The batch node stands for the level's merged geometry, so it is answered before the climb to
    // a model root.
    if (node && node == m_batchNode.get())
        return m_levelModelFileId;
    while (node && node->getType() != kTypeModelRoot)
        node = node->getParent();
    if (!node || !node->getName() || !FileManager::s_mgr)
        return -1;
    // Content names the model: an owned copy is edited, never a fixed buffer.
    std::string name = node->getName();
    // "_max" is looked for first and "_bsdb" only when that fails. The name is cut at the mark:
    // "tower_max_01" becomes "tower_bsdb".
    std::size_t at = name.find("_max");
    if (at == std::string::npos)
        at = name.find("_bsdb");
    if (at == std::string::npos)
        return -1;
    name.replace(at, std::string::npos, "_bsdb");
    FileManager::NormalizeName(name.data());
    const std::int32_t id = FileManager::s_mgr->FindFile(name.c_str());
    // A node other than the batch node whose name leads to the level's own file counts as part of
    // the dynamic model, so the world's id for that is returned.
    if (id != -1 && id == m_levelModelFileId && m_world)
        return m_world->GetDynamicModelId();
    return id;
}

// ---- Services.

void CustomSceneManager::EnsureWaterManager()
{
    if (m_waterManager)
        return;
    // Graphics level 2 splits each refresh over two updates; below 1 the
    // maps are precomputed images.
    const std::int32_t level = RenderSettings::s_graphicsLevel;
    // Level 0 passes false and true, level 1 false and false, level 2 true and false. The settings
    // are read only at this point, so a change takes effect after DestroyWaterManager and another
    // call.
    m_waterManager = std::make_unique<WaterManager>(this, RenderSettings::s_highQualityWater, level == 2,
                                                    level < 2 && 1 - level != 0);
}

void CustomSceneManager::DestroyWaterManager() { m_waterManager.reset(); }

void CustomSceneManager::PreloadTexture(std::int32_t fileId)
{
    if (fileId == -1)
        return;
    auto found = m_textureCache.find(fileId);
    if (found == m_textureCache.end()) {
        // The entry is added before the load and stays null if that fails, so a missing texture is
        // not tried again until clear empties the cache.
        found = m_textureCache.emplace(fileId, nullptr).first;
        zanith::video::CTextureManager* textures = m_driver ? m_driver->getTextureManager() : nullptr;
        const char* name = FileManager::s_mgr ? FileManager::s_mgr->GetName(fileId) : nullptr;
        if (textures && name)
            found->second = textures->getTexture(name);
    }
    // Reached for cached textures too, so another preload renews the time of last use.
    StampUsedNow(found->second.get());
}

void CustomSceneManager::RegisterEmitterNode(ISceneNode* node)
{
    if (!node || node->getType() != kTypeEmitter)
        return;
    // The type code alone is not enough: an emitter without a particle system is turned away.
    const auto* emitter = dynamic_cast<const zanith::collada::CParticleSystemEmitterSceneNode*>(node);
    if (!emitter || !emitter->getParticleSystem())
        return;
    // The list holds each node once and does not own it, so a node has to be unregistered before
    // it is destroyed.
    if (std::find(m_emitterNodes.begin(), m_emitterNodes.end(), node) == m_emitterNodes.end())
        m_emitterNodes.push_back(node);
}

void CustomSceneManager::UnregisterEmitterNode(ISceneNode* node)
{
    // Checks the type alone, so an emitter that has lost its particle system since it was
    // registered can still be removed.
    if (!node || node->getType() != kTypeEmitter)
        return;
    auto found = std::find(m_emitterNodes.begin(), m_emitterNodes.end(), node);
    if (found != m_emitterNodes.end())
        m_emitterNodes.erase(found);
}

void CustomSceneManager::HideMuzzleNodes(SceneObject* object)
{
    // The cast only fits the callback's void pointer; _HideNodesByPrefix reads the text and never
    // writes to it.
    if (object)
        SceneObject::ForEachNode(&_HideNodesByPrefix, const_cast<char*>("muzzle_"), object->GetRootNode());
}

bool CustomSceneManager::_HideNodesByPrefix(ISceneNode* node, void* prefix)
{
    const char* text = static_cast<const char*>(prefix);
    const char* name = node->getName();
    // Only the start of the name counts: "muzzle_flash" is hidden, "gun_muzzle_" is not.
    if (name && std::strncmp(name, text, std::strlen(text)) == 0)
        node->setVisible(false);
    return true;
}

// ---- Debug shapes.

void CustomSceneManager::AddDebugShape(std::vector<DebugShape>& list, const DebugShape& shape)
{
    // The limit holds for each list by itself, while the warning flag is shared, so an overflow in
    // one list silences the message for the other.
    if (list.size() >= k_maxDebugShapes) {
        if (!m_debugOverflowLogged)
            AKLogger::LogGeneral("WARNING: debug shapes beyond %d in a frame are dropped\n",
                                 static_cast<int>(k_maxDebugShapes));
        m_debugOverflowLogged = true;
        return;
    }
    list.push_back(shape);
}

void CustomSceneManager::AddDebugBox(const zanith::core::aabbox3df& box, std::uint32_t colour)
{
    const vector3df& a = box.MinEdge;
    const vector3df& b = box.MaxEdge;
    // Values 0 to 5 hold a box and 6 to 11 a line. The kind tells the drawing code what to read: 0
    // a whole box, 1 its corner edges, 2 the line. The other half is filler.
    AddDebugShape(m_debugShapes, {0, {a.X, a.Y, a.Z, b.X, b.Y, b.Z, 0, 0, 0, 1, 1, 1}, colour});
}

void CustomSceneManager::AddDebugCorners(const zanith::core::aabbox3df& box, std::uint32_t colour)
{
    const vector3df& a = box.MinEdge;
    const vector3df& b = box.MaxEdge;
    AddDebugShape(m_debugShapes, {1, {a.X, a.Y, a.Z, b.X, b.Y, b.Z, 0, 0, 0, 1, 1, 1}, colour});
}

void CustomSceneManager::AddDebugLine(const vector3df& from, const vector3df& to, std::uint32_t colour)
{
    // The unused box half is turned inside out, with its minimum above its maximum.
    AddDebugShape(m_debugShapes, {2, {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, from.X, from.Y,
                                      from.Z, to.X, to.Y, to.Z},
                                  colour});
}

void CustomSceneManager::AddDebugCross(const vector3df& p, std::uint32_t colour)
{
    // The cross is two lines of length 10 along X and Y, so it takes two places of the limit.
    AddDebugLine({p.X - 5, p.Y, p.Z}, {p.X + 5, p.Y, p.Z}, colour);
    AddDebugLine({p.X, p.Y - 5, p.Z}, {p.X, p.Y + 5, p.Z}, colour);
}

void CustomSceneManager::AddDebugRect2D(float x1, float y1, float x2, float y2, std::uint32_t colour)
{
    // In the 2D list kind 1 means the whole outline of the rectangle, not the three edges it means
    // in 3D.
    AddDebugShape(m_debugShapes2D, {1, {x1, y1, FLT_MAX, x2, y2, -FLT_MAX, 0, 0, 0, 1, 1, 1}, colour});
}

void CustomSceneManager::AddDebugLine2D(float x1, float y1, float x2, float y2, std::uint32_t colour)
{
    AddDebugShape(m_debugShapes2D,
                  {2, {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, x1, y1, 0, x2, y2, 1}, colour});
}

void CustomSceneManager::DrawDebugShapes()
{
    if (m_debugShapes.empty())
        return;
    zanith::video::IVideoDriver* driver = m_driver.get();
    if (driver) {
        driver->setDepthRange(RANGE_NORMAL_NEAR, RANGE_NORMAL_FAR);
        if (zanith::video::CMaterialRendererManager* renderers = driver->getMaterialRendererManager())
            if (boost::intrusive_ptr<zanith::video::CMaterial> material = renderers->createMaterial(driver, 0))
                driver->setMaterial(material, nullptr);
        // The shapes are stored in world coordinates, so a world matrix left by an earlier draw
        // must not move them.
        driver->setTransform(zanith::video::ETS_WORLD, CMatrix4());
        for (const DebugShape& shape : m_debugShapes) {
            const float* v = shape.values;
            const zanith::video::SColor colour = Colour(shape.colour);
            if (shape.kind == 0) {
                driver->drawBox(zanith::core::aabbox3df(v[0], v[1], v[2], v[3], v[4], v[5]), colour);
            } else if (shape.kind == 2) {
                driver->draw3DLine({v[6], v[7], v[8]}, {v[9], v[10], v[11]}, colour, colour);
            } else if (shape.kind == 1) {
                // The three edges that meet at the minimum corner.
                const vector3df corners[6] = {{v[0], v[1], v[2]}, {v[3], v[1], v[2]}, {v[0], v[1], v[2]},
                                              {v[0], v[4], v[2]}, {v[0], v[1], v[2]}, {v[0], v[1], v[5]}};
                // Each pair of indices is one edge, so the minimum corner appears three times
                // among the six points.
                const std::uint16_t pairs[6] = {0, 1, 2, 3, 4, 5};
                const zanith::video::SColor colours[6] = {colour, colour, colour, colour, colour, colour};
                driver->draw3DLines(corners, pairs, colours, 6, 3);
            }
        }
    }
    // Emptied even without a driver, so shapes last for one draw and cannot pile up; the swap also
    // gives the memory back.
    std::vector<DebugShape>().swap(m_debugShapes);
}

void CustomSceneManager::DrawDebugShapes2D()
{
    if (m_debugShapes2D.empty())
        return;
    zanith::video::IVideoDriver* driver = m_driver.get();
    if (driver) {
        driver->begin2D();
        driver->setFeatureEnabled(zanith::video::IVideoDriver::EVDF_BATCHING, false);
        driver->setTransform(zanith::video::ETS_WORLD, CMatrix4());
        // Pixel positions are cut toward zero, not rounded: 10.9 becomes 10.
        auto point = [](float x, float y) {
            return zanith::core::vector2di(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        };
        for (const DebugShape& shape : m_debugShapes2D) {
            const float* v = shape.values;
            const zanith::video::SColor colour = Colour(shape.colour);
            if (shape.kind == 1) {
                const zanith::core::vector2di a = point(v[0], v[1]);
                const zanith::core::vector2di b = point(v[3], v[4]);
                // Four lines run round the rectangle from the first corner back to it.
                driver->draw2DLine(a, {b.X, a.Y}, colour);
                driver->draw2DLine({b.X, a.Y}, b, colour);
                driver->draw2DLine(b, {a.X, b.Y}, colour);
                driver->draw2DLine({a.X, b.Y}, a, colour);
            } else if (shape.kind == 2) {
                driver->draw2DLine(point(v[6], v[7]), point(v[9], v[10]), colour);
            }
        }
    }
    std::vector<DebugShape>().swap(m_debugShapes2D);
    // Closes begin2D; the early return for an empty list comes before either call, so the two stay
    // paired.
    if (driver)
        driver->end2D();
}

// ---- Global shader parameters.

void CustomSceneManager::RegisterGlobalShaderParameters()
{
    zanith::video::CGlobalMaterialParameterManager* parameters =
        m_driver ? m_driver->getGlobalMaterialParameterManager() : nullptr;
    if (!parameters)
        return;
    for (std::size_t i = 0; i < k_globalParameterCount; ++i) {
        const GlobalParameterSpec& spec = kGlobalParameters[i];
        const std::uint16_t id = parameters->addParameter(spec.name, spec.kind, spec.valueType, 1, 0xFF).first;
        // The new handle takes its reference before the old one lets go.
        m_globalParameters[i] = GlobalParameterHandle(parameters, id);
        // The plain id is kept beside the handle because UpdateGlobalShaderParameters looks ids up
        // here.
        m_globalParameterRaw[i] = id;
    }
}

// Must follow RegisterGlobalShaderParameters, which supplies the ids. Values whose source is
// absent are skipped and keep what they had.
void CustomSceneManager::UpdateGlobalShaderParameters()
{
    zanith::video::CGlobalMaterialParameterManager* parameters =
        m_driver ? m_driver->getGlobalMaterialParameterManager() : nullptr;
    if (!parameters)
        return;
    auto id = [this](std::size_t index) { return static_cast<std::uint16_t>(m_globalParameterRaw[index] & 0xFFFF); };
    auto setFloat3 = [&](std::size_t index, const float v[3]) {
        parameters->setParameter(id(index), 0, zanith::core::vector3df(v[0], v[1], v[2]));
    };
    setFloat3(kToneNearOffset, m_toneNearOffset);
    setFloat3(kToneNearGain, m_toneNearGain);
    setFloat3(kToneFarOffset, m_toneFarOffset);
    setFloat3(kToneFarGain, m_toneFarGain);
    setFloat3(kToneOffset, m_toneMin);
    // The gain is the width of the range: a minimum of 0.1 and a maximum of 0.9 give 0.8.
    const float gain[3] = {m_toneMax[0] - m_toneMin[0], m_toneMax[1] - m_toneMin[1], m_toneMax[2] - m_toneMin[2]};
    setFloat3(kToneGain, gain);
    // Scene time is in milliseconds and the shaders get seconds; without a world the time is 0.
    const float time = m_world ? static_cast<float>(m_world->GetSceneTime()) * 0.001f : 0.0f;
    parameters->setParameter(id(kGameTime), 0, time);
    parameters->setParameter(id(kLightmapFactor), 0,
                             zanith::core::vector4df(kLightmapFactorValue[0], kLightmapFactorValue[1],
                                                     kLightmapFactorValue[2], kLightmapFactorValue[3]));
    parameters->setParameter(id(kNormalCubeSampler), 0, m_normalCubeTexture.get());
    // Without post effects (no render targets) there is no plane reflection to bind.
    if (PostEffects* effects = PostEffects::s_instance) {
        parameters->setParameter(id(kPlaneReflectionSampler), 0, effects->GetPlaneReflectionTexture());
        // The shadow map is set only when there is one, so the last one stays bound otherwise; the
        // reflection above is written even when null.
        if (zanith::video::ITexture* shadow = effects->GetShadowTexture())
            parameters->setParameter(id(kShadowMapSampler), 0, shadow);
    }
    if (ICameraSceneNode* camera = getActiveCamera()) {
        // Read from the driver at this moment, so the depth range has to be set before this method
        // runs for the shaders to see it.
        const zanith::video::detail::driver::SRenderState& state = m_driver->getOutputState();
        parameters->setParameter(id(kDepthInfo), 0,
                                 zanith::core::vector4df(camera->getNearValue(), camera->getFarValue(),
                                                         state.DepthRangeNear, state.DepthRangeFar));
    }
    // With the sun off, these three parameters keep their last values.
    if (!RenderSettings::s_sunOff) {
        parameters->setParameter(id(kLensDirtSampler), 0, m_lensDirtTexture.get());
        vector2df col0;
        vector2df col1;
        GetScreenMatrixColumns(col0, col1);
        parameters->setParameter(id(kScreenMatrixCol0), 0, col0);
        parameters->setParameter(id(kScreenMatrixCol1), 0, col1);
    }
}

void CustomSceneManager::GetScreenMatrixColumns(vector2df& col0, vector2df& col1)
{
    col0 = vector2df(1.0f, 0.0f);
    const bool active = PostEffects::s_instance && PostEffects::s_instance->HasEffects();
    // The sign turns the screen's y axis over, depending on whether post effects are active.
    col1 = active ? vector2df(0.0f, 1.0f) : vector2df(0.0f, -1.0f);
}

void CustomSceneManager::ComputeToneValues(const float a[3], const float b[3], const float f[3], float n, float r)
{
    for (int c = 0; c < 3; ++c) {
        // m is the point the range shrinks toward, the share f of the way from a to b.
        const float m = a[c] + (b[c] - a[c]) * f[c];
        m_toneNearOffset[c] = a[c] + (m - a[c]) * n;
        // The upper end moves toward m by the same share as the lower, and the gain is what lies
        // between. With a = 0, b = 1, f = 0.5 and n = 0.5, m is 0.5, the offset 0.25, the upper
        // end 0.75 and the gain 0.5. At n = 0 the full range stays, at n = 1 the gain is 0.
        m_toneNearGain[c] = (b[c] + (m - b[c]) * n) - m_toneNearOffset[c];
        m_toneFarOffset[c] = a[c] + (m - a[c]) * r;
        m_toneFarGain[c] = (b[c] + (m - b[c]) * r) - m_toneFarOffset[c];
        // The ends are kept as they came; UpdateGlobalShaderParameters forms the plain offset and
        // gain from them.
        m_toneMin[c] = a[c];
        m_toneMax[c] = b[c];
    }
}

CustomSceneManager::TexturePtr CustomSceneManager::AddBuiltInTexture(const char* name, std::uint32_t type,
                                                                    std::uint32_t pixelFormat, std::uint32_t side)
{
    zanith::video::CTextureManager* textures = m_driver ? m_driver->getTextureManager() : nullptr;
    // Without a driver or texture manager the result is null, which both callers check before they
    // write texels.
    if (!textures)
        return nullptr;
    zanith::video::STextureDesc desc;
    desc.Type = type;
    desc.PixelFormat = pixelFormat;
    desc.Width = desc.Height = side;
    TexturePtr texture = textures->addTexture(name, desc, true).first;
    StampUsedNow(texture.get());
    return texture;
}

void CustomSceneManager::CreateNormalCubeTexture()
{
    m_normalCubeTexture = AddBuiltInTexture("normal_cube", zanith::video::ETT_CUBE_MAP, 15, 64);
    zanith::video::ITexture* texture = m_normalCubeTexture.get();
    if (!texture)
        return;
    struct Face
    {
        vector3df right, up, forward;
    };
    // The rows follow the cube's face order: +X, -X, +Y, -Y, +Z, -Z, as the forward vectors show.
    static const Face kFaces[6] = {
        {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    };
    const std::uint32_t faces = texture->getFaceCount();
    for (std::uint32_t face = 0; face < faces; ++face) {
        auto* pixels = static_cast<std::uint32_t*>(texture->map(1, face, 0));
        // A face that cannot be mapped keeps the texture as created.
        if (!pixels)
            continue;
        // The pitch is in bytes and a texel has four, so the division gives the stride in texels,
        // which can be more than 64.
        FillNormalCubeFace(pixels, static_cast<std::int32_t>(texture->getPitch() / 4), kFaces[face].right,
                           kFaces[face].up, kFaces[face].forward);
        texture->unmap();
    }
    texture->setMagFilter(1);
    for (std::uint32_t axis = 0; axis < 3; ++axis)
        texture->setWrap(axis, 2);
}

void CustomSceneManager::CreateBlackTexture()
{
    // R8G8B8A8, as the normal cube: OpenGL ES takes it as it is, where
    // A8R8G8B8 would be swapped for it with a warning.
    m_blackTexture = AddBuiltInTexture("black_texture", zanith::video::ETT_2D, 15, 1);
    zanith::video::ITexture* texture = m_blackTexture.get();
    if (!texture)
        return;
    // Zero clears the alpha as well, so the texel is black and fully transparent.
    if (auto* texel = static_cast<std::uint32_t*>(texture->map(1, 0, 0))) {
        *texel = 0;
        texture->unmap();
    }
    texture->setMagFilter(1);
}

// Writes 64 rows of 64 texels, so the stride must be at least 64 and the buffer must reach the end
// of the last row.
void FillNormalCubeFace(std::uint32_t* pixels, std::int32_t stride, const vector3df& right, const vector3df& up,
                        const vector3df& forward)
{
    // Maps -1 to 0, 0 to 127 and 1 to 255, the fraction being cut off.
    auto channel = [](float c) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(127.5f + c * 127.5f)); };
    for (std::int32_t i = 0; i < 64; ++i) {
        for (std::int32_t j = 0; j < 64; ++j) {
            // The factor is 1 / 63, so row 0 gives -1 and row 63 gives 1. The outer texels thus
            // lie right on the cube's edges, where neighbouring faces meet in the same directions.
            const float s = 2.0f * (-0.5f + static_cast<float>(i) * 0.015873017f);
            const float u = 2.0f * (-0.5f + static_cast<float>(j) * 0.015873017f);
            vector3df d = forward + up * s + right * u;
            const float length = d.getLength();
            // The division brings the direction to unit length, which keeps each channel within 0
            // to 255.
            if (length != 0.0f)
                d = d / length;
            // X goes into the lowest byte and alpha is full: the direction (1, 0, 0) packs to
            // 0xFF7F7FFF.
            pixels[i * stride + j] = 0xFF000000u | channel(d.Z) << 16 | channel(d.Y) << 8 | channel(d.X);
        }
    }
}
