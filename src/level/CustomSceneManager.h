#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "level/CustomSceneManagerBatching.h"
#include "level/GlobalParameterHandle.h"
#include "level/RenderQueues.h"
#include "level/SPortalViewFrustumList.h"
#include "render/IrradianceSimulator.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/plane3d.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/SViewFrustum.h"
#include "zanith/video/SColor.h"
#include "zanith/video/texture/ITexture.h"

class BatchSegmentCache;
class BatchSegmentGroup;
class DataStream;
class PostEffects;
class PhysicsEnvironmentMesh;
class RecordReader;
class SceneEntity;
class SceneObject;
class ScenePortal;
class SceneRoom;
class SceneRoomMap;
class WaterManager;
class SceneWorld;

// The four depth-range pairs of the frame (the globals of the application):
// ordinary geometry, the first-person overlay, the sky and the flash menus.
enum class DepthRangePair { Normal, Overlay, Sky, Flash };
// Sets the driver's depth range from the pair's globals; the driver marks its
// state changed only when a value differs.
void SetDepthRange(zanith::video::IVideoDriver* driver, DepthRangePair pair);

namespace Structs {
class RoomDescriptor;
}
namespace zanith::video {
class CMaterial;
}

// The game's scene manager: the engine's scene graph plus the level's rooms,
// the camera of the frame with its transitions, blends and weapon anchor, the
// near and far distances, the infra view, the global shader parameters and
// their textures, a texture cache by resource id, the particle emitters and
// the debug shapes of the frame. Main thread only.
class CustomSceneManager : public zanith::scene::CSceneManager
{
public:
    using CameraPtr = boost::intrusive_ptr<zanith::scene::ICameraSceneNode>;
    using TexturePtr = boost::intrusive_ptr<zanith::video::ITexture>;
    using NodePtr = zanith::scene::ISceneNode::Ptr;

    // One entry of the debug lists: a kind, twelve floats and a colour
    // (0xAARRGGBB). 3D kinds: 0 box, 1 box through its corners (minimum,
    // maximum, then (0, 0, 0) and (1, 1, 1)), 2 line (+FLT_MAX three times,
    // -FLT_MAX three times, start, end). 2D kinds: 1 rectangle (x1, y1,
    // +FLT_MAX, x2, y2, -FLT_MAX, (0, 0, 0), (1, 1, 1)), 2 line (the FLT_MAX
    // fillers, then x1, y1, 0, x2, y2, 1).
    struct DebugShape
    {
        std::uint32_t kind;
        float values[12];
        std::uint32_t colour;
    };
    // A frame whose debug lists are never drawn must not grow them without
    // end: past this many shapes further ones are dropped (logged once).
    static constexpr std::size_t k_maxDebugShapes = 65536;
    static constexpr std::size_t k_globalParameterCount = 16;
    // The game user data flag that stops the subtree refresh below a node.
    static constexpr std::uint32_t k_noSubtreeRefresh = 0x40000;

    CustomSceneManager(const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver,
                       const boost::intrusive_ptr<zanith::io::IFileSystem>& fileSystem);
    ~CustomSceneManager() override;

    // The scene manager the level load uses; set by its owner.
    static CustomSceneManager* s_instance;

    // ---- Level life.
    void SetupScene(SceneWorld* world);
    // One-time render set-up of the application's start-up.
    void InitRendering();
    void clear() override;
    void animate(float timeMs, bool animatorsOnly) override;

    // ---- Frame: the 3D scene of one screen in the game's order of passes,
    // visibility from the root (null: the scene's root). Nothing at all
    // without a driver or an active camera; otherwise every queue and engine
    // list is empty afterwards, the technique map is "Default" and the active
    // camera is the one it was.
    virtual void RenderFrame(zanith::scene::ISceneNode* root);
    // The shadow map's projection fitted to the caster corners (at least two)
    // as the light sees them from the camera: out, its near and far depths
    // and the projection centre. Always finite, whatever the view and light.
    static void ComputeShadowProjection(zanith::scene::ICameraSceneNode* camera,
                                        const zanith::core::vector3df& lightDir,
                                        const std::vector<zanith::core::vector3df>& points, float extra,
                                        zanith::core::CMatrix4& out, float& nearOut, float& farOut,
                                        zanith::core::vector3df& eye);

    // ---- Cameras.
    virtual void SetActiveCamera(const CameraPtr& camera);
    void StartCameraTransition(zanith::scene::ICameraSceneNode* target, std::int32_t ms);
    void StartCameraSwitch(zanith::scene::ICameraSceneNode* target, std::int32_t ms, float targetFov);
    CameraPtr GetDestinationCamera() const;
    static void CopyCameraSettings(zanith::scene::ICameraSceneNode* destination,
                                   zanith::scene::ICameraSceneNode* source);
    zanith::core::CMatrix4 UpdateCamera();
    void ApplyAnchoredCamera(const zanith::core::CMatrix4& m);
    // Refreshes the node's absolute transformation; when it changed, marks
    // its children (flag 0x100); then the same for every child whose game
    // user data does not stop the refresh.
    static void UpdateSubtreeTransforms(zanith::scene::ISceneNode* node);

    void SetCullingDistances(bool longRange);
    void SetClipDistances(std::int32_t nearDistance, std::int32_t farDistance);
    float GetNearDistance() const { return m_nearDistance; }
    float GetFarDistance() const { return m_farDistance; }
    // The camera transition's progress, 0 to 1 (1 when none runs).
    float GetTransitionProgress() const { return m_transitionProgress; }
    // The blend of a camera switch that keeps the view (0 to 1; 1 when none
    // runs).
    float GetTransitionBlend() const { return m_fovBlendProgress; }
    // The active camera's unit view direction (zero without a camera).
    zanith::core::vector3df GetCameraDirection() const;

    float GetLodDistanceSq(const zanith::core::vector3df& point) const;
    // The point in screen pixels through the active camera: false (out
    // untouched) without a camera or behind it.
    virtual bool ProjectToScreen(const zanith::core::vector3df& point, float out[2], bool applicationScreen) const;
    // The integer pixels of the same projection, for callers that work in them.
    bool ProjectToScreen(const zanith::core::vector3df& point, std::int32_t& x, std::int32_t& y) const;
    zanith::core::vector2df ProjectToScreenF(const zanith::core::vector3df& point, bool applicationScreen) const;

    // What the game reads of the active camera: its frustum (null without
    // one), absolute position, transformation and up vector; the view
    // direction of the frame.
    const zanith::scene::SViewFrustum* GetActiveCameraFrustum() const;
    zanith::core::vector3df GetActiveCameraPosition() const;
    // Squared camera distance of point, shrunk as the field of view narrows;
    // -1 without an active camera or for a point behind it.
    float GetViewDistanceSq(const zanith::core::vector3df& point) const;
    const zanith::core::CMatrix4& GetActiveCameraTransform() const;
    zanith::core::vector3df GetActiveCameraUp() const;
    zanith::core::vector3df GetViewDirection() const { return m_viewDirection; }
    void SetAmbientLight(const zanith::video::SColorf& colour) { setAmbientLight(colour); }
    zanith::scene::ISceneNode* GetRootSceneNode() const { return getRootSceneNode(); }

    // ---- Rooms.
    void SetCurrentRoom(SceneRoom* room)
    {
        m_currentRoom = room;
        if (room)
            m_lastRoom = room;
    }
    SceneRoom* GetCurrentRoom() const { return m_currentRoom; }
    const char* GetCurrentRoomName() const;
    const std::vector<SceneRoom*>& GetRooms() const { return m_rooms; }
    std::int32_t GetRoomCount() const { return static_cast<std::int32_t>(m_rooms.size()); }
    std::uint32_t NextVisitStamp() { return ++m_visitStamp; }
    void SetUseSegmentGroups(bool use) { m_useSegmentGroups = use; }
    bool GetUseSegmentGroups() const { return m_useSegmentGroups; }
    // Portal culling off: every room is registered, each through the
    // camera's whole view, wherever the camera stands. Off by default; for
    // measuring what the portal walk saves.
    void SetRegisterAllRooms(bool on) { m_registerAllRooms = on; }
    bool GetRegisterAllRooms() const { return m_registerAllRooms; }
    zanith::scene::ISceneNode* GetAlwaysRenderNode() const { return m_alwaysRenderNode.get(); }
    IrradianceSimulator* GetIrradianceSimulator() const { return m_irradianceSimulator; }

    // ---- Level view.
    void SetInfraMode(bool on);
    void EnableBatchNodeFog(bool on);
    void FlagBatchNode();
    std::uint32_t GetBatchNodeWord() const;
    std::int32_t GetNodeModelFileId(zanith::scene::ISceneNode* node) const;

    // ---- Services.
    void PreloadTexture(std::int32_t fileId);
    // The water normal maps: made on the first water material of a level
    // load, in the mode of the application's graphics level and water
    // quality; destroyed when the level goes and with the scene.
    void EnsureWaterManager();
    void DestroyWaterManager();
    WaterManager* GetWaterManager() const { return m_waterManager.get(); }
    void RegisterEmitterNode(zanith::scene::ISceneNode* node);
    void UnregisterEmitterNode(zanith::scene::ISceneNode* node);
    // Hides every node of the object whose name begins with "muzzle_".
    void HideMuzzleNodes(SceneObject* object);
    // Hides the node when its name begins with the prefix; the visit always
    // goes on.
    static bool _HideNodesByPrefix(zanith::scene::ISceneNode* node, void* prefix);

    void AddDebugBox(const zanith::core::aabbox3df& box, std::uint32_t colour);
    void AddDebugLine(const zanith::core::vector3df& from, const zanith::core::vector3df& to, std::uint32_t colour);
    void AddDebugCorners(const zanith::core::aabbox3df& box, std::uint32_t colour);
    void AddDebugCross(const zanith::core::vector3df& point, std::uint32_t colour);
    void AddDebugRect2D(float x1, float y1, float x2, float y2, std::uint32_t colour);
    void AddDebugLine2D(float x1, float y1, float x2, float y2, std::uint32_t colour);
    void DrawDebugShapes();
    void DrawDebugShapes2D();

    // ---- Global shader parameters and their textures.
    void RegisterGlobalShaderParameters();
    void UpdateGlobalShaderParameters();
    static void GetScreenMatrixColumns(zanith::core::vector2df& col0, zanith::core::vector2df& col1);
    void CreateNormalCubeTexture();
    void CreateBlackTexture();
    // The tone values of the frame from the level's tone minimum A, maximum
    // B, blend factors f and near and far blends n and r.
    void ComputeToneValues(const float a[3], const float b[3], const float f[3], float n, float r);

    // ---- Rooms of the level model and the room file.
    // The level load's room step: the room file's room map, the rooms,
    // multi-room objects and portals of the level model's top nodes, their
    // nodes under the scene root, then the room file's portal masks. The room
    // file is outside data: a section that runs short leaves the level
    // without its room map and with all-ones masks from that point on (one
    // "ERROR: " line). Without a level model the rooms stay as they are.
    void LoadRooms(SceneObject* levelModel, std::int32_t roomFileId);
    // Creates and sorts the room array from the root's direct children.
    void CollectRooms(zanith::scene::ISceneNode* root);
    // Counts the room nodes among the root's children and, with an array,
    // stores a new room or multi-room object for each; answers the count.
    std::int32_t CreateRooms(zanith::scene::ISceneNode* root, SceneRoom** rooms);
    // The portal pairs of the root's portal nodes, then the bypass portals
    // that the room names ask for. A portal node that joins fewer than two
    // rooms is skipped with a "WARNING: " line.
    void SetupRooms(zanith::scene::ISceneNode* root);
    // Moves every room node and portal node under the scene root.
    void AttachRoomNodesToRoot();
    // The room file's second section at the stream's position: the masks of
    // every room in array order. False when it runs short: one "ERROR: "
    // line naming the file, the room map dropped, and the room being read
    // keeps none of its masks from the file.
    bool ReadRoomPortalData(DataStream& stream, std::int32_t fileId);
    // The rooms' user-properties records from the numbered resource (-1:
    // none); rooms without one refer to the defaults. The file is outside
    // data: a record that runs short ends the read with one "ERROR: " line.
    void ApplyRoomUserProperties(std::int32_t fileId, Structs::RoomDescriptor* defaults);
    // The records of a user-properties file from the reader's position, each
    // handed to the room it names; a record that runs short ends the read
    // with one "ERROR: " line naming the file.
    void ReadRoomUserProperties(RecordReader& in, std::int32_t fileId, Structs::RoomDescriptor* defaults);
    // The first room whose name is the text, or the text followed by "_"
    // and further tokens; null for no or empty text.
    SceneRoom* FindRoomByName(const char* text) const;
    // The room that holds the point: through the room map when the level has
    // one (with searchNeighbours, an empty cell falls back to its edge
    // neighbours), else the first room whose box holds it.
    SceneRoom* GetRoomAt(const zanith::core::vector3df& point, bool searchNeighbours = false) const;
    SceneRoom* GetRoomAtOr(const zanith::core::vector3df& point, SceneRoom* fallback) const;
    // The room of the camera after it moved from one point to another: it
    // changes only by crossing an ordinary portal of the current room.
    SceneRoom* FindCameraRoom(const zanith::core::vector3df& from, const zanith::core::vector3df& to,
                              SceneRoom* current) const;
    // The union of the room boxes; (-1, -1, -1)-(1, 1, 1) without rooms.
    zanith::core::aabbox3df GetRoomsBoundingBox() const;
    // Moves the point onto the room map's cell edge across the direction
    // (x when it has an x part, else z); nothing without a room map.
    void SnapToRoomMapGrid(zanith::core::vector3df& point, const zanith::core::vector3df& direction) const;
    // The order of the room array: rooms before multi-room objects, then by
    // node name ("unnamed" without node), then by the node's unique id.
    static bool CompareRooms(const SceneRoom* a, const SceneRoom* b);

    // ---- Dynamic map: each top node "dynamic_" [HD_][wind_][flare_] room
    // [_ free text] joins the room "room_" + room (the wind marker flags it
    // 0x200); the map's animation, on an absolute-time timeline, goes to every
    // room, each playing its own tracks. Other names are logged and left.
    void AddDynamicObjects(SceneObject* dynamicModel);

    // ---- Level steps of the batching and the lighting (the lighting ones
    // go to the irradiance simulator, when the level has one).
    void SetIrradianceData(std::int32_t resource);
    // Merges every room's static geometry, the rooms' batchable dynamic
    // objects and the table's flagged objects into the "RoomBatch" node, then
    // binds the rooms (room index i with roomIndices, else -1) and the flagged
    // objects to it. The table may be null.
    void CompileBatches(const BatchObjectTable* table, PhysicsEnvironmentMesh* collisionMesh, bool roomIndices);
    // The level tools' build sequences over a physics world of their own
    // around the rooms. BakeLevel batches the rooms and builds the level's
    // collision (file ids -1: nothing of it to save); LoadLevel also computes
    // what the room file holds: the room map with cells of cellSize units
    // and every room's portal masks.
    void BakeLevel(SceneObject* levelModel, std::int32_t meshFileId, std::int32_t moppFileId);
    void LoadLevel(SceneObject* levelModel, std::int32_t cellSize);
    void ReleaseRooms();
    // The World's calls at load, checkpoint reload and destruction: the
    // scene manager keeps no per-level flag or support object, so they
    // clear nothing.
    void ClearLevelFlags();
    void DeleteLevelSupport();
    NodePtr CreateEffectNode(const char* kind);
    zanith::scene::ISceneNode* getSceneNodeFromName(const char* name, zanith::scene::ISceneNode* start);
    using CSceneManager::getSceneNodeFromName;
    // The light simulation: a light at the node for this frame (kind 1
    // another character's, 2 an ally's, 3 the player's), its colour, the
    // frame start and the light-probe samples (the irradiance simulator's
    // field at the point; before the rendering is set up, a plain mid grey:
    // 0.8 along any direction, 0.5 ambient).
    void AddLight(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour, std::int32_t kind);
    void SetLightColour(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour);
    void StartIrradianceFrame();
    void SampleLightProbe(const zanith::core::vector3df& point, const zanith::core::vector3df& direction,
                          float out[3]) const;
    void SampleAmbientLightProbe(const zanith::core::vector3df& point, float out[3]) const;
    // The active camera's ray through a screen point (pixels from the top
    // left of the screen drawn to), from the camera to its far plane; false
    // without a camera or a screen.
    virtual bool GetRayFromScreen(float x, float y, zanith::core::vector3df& start, zanith::core::vector3df& end);

    // ---- Draw-time material preparation: the per-draw shader parameters of
    // a material just before it draws (light-probe lighting or the infra
    // heat, texture sequences, water normals, outline colour, the armory's
    // light, reserved textures, shadow-map parameters), for the node that
    // owns it (null for the batch node's buffers); only with a programmable
    // pipeline and the material's game user data.
    void PrepareMaterial(const boost::intrusive_ptr<zanith::video::CMaterial>& material,
                         zanith::scene::ISceneNode* owner);
    // Every material the node draws with: a mesh kind's buffer materials
    // (owner the node), an emitter's materials (no owner).
    void PrepareNodeMaterials(zanith::scene::ISceneNode* node);

    // ---- Portal visibility: once per rendered frame, the rooms the camera
    // sees through portals from its own room, each with the frustums it was
    // seen through, then their contents registered for rendering. The start
    // node is the frame's and plays no part.
    virtual void UpdatePortalVisibility(zanith::scene::ISceneNode* start);
    // Records the room (one record per room per pass), adds the frustum and
    // follows its portals when asked: bypass portals only from the camera's
    // room, ordinary portal i when bit i of the mask is set (bit 31 for the
    // portals past 31).
    void VisitRoom(SceneRoom* room, const SPortalViewFrustum* frustum, std::uint32_t mask, bool followPortals);
    // Passes through one open portal that is not on the current path,
    // narrowing the frustum to what it leaves open.
    void TraversePortal(ScenePortal* portal, const SPortalViewFrustum* frustum, bool followPortals);
    // A level whose masks do not limit the walk (a missing room file leaves
    // them all ones) would make the walk grow exponentially with the number
    // of paths: per pass it follows at most this many portals per portal of
    // the level, then stops following (logged once per level).
    static constexpr std::uint32_t k_traversalsPerPortal = 16;

    // ---- Visible-set registration (the second half of the pass).
    bool RegisterNodeInFrustum(zanith::scene::ISceneNode* node, const SPortalViewFrustum* frustum, std::int32_t mode);
    bool RegisterNodeInFrustums(zanith::scene::ISceneNode* node, const FrustumList& list);
    bool RegisterIfNear(zanith::scene::ISceneNode* node, const SPortalViewFrustum* frustum);
    bool RegisterIfNearInFrustums(zanith::scene::ISceneNode* node, const FrustumList& list);
    bool RegisterNodeAlways(zanith::scene::ISceneNode* node);
    bool RegisterGroupChildren(zanith::scene::ISceneNode* node, const SPortalViewFrustum* frustum);
    bool RegisterGroupChildrenInFrustums(zanith::scene::ISceneNode* node, const FrustumList& list);
    bool RegisterGroupChildrenAlways(zanith::scene::ISceneNode* node);
    void RegisterEmitterNodes(const SPortalViewFrustum* cameraFrustum);
    // A level object's model (what it offers to draw) registered as a room's
    // content; the object is marked drawn when anything registered.
    void RegisterObjectInFrustum(SceneEntity* object, const SPortalViewFrustum* frustum);
    void RegisterObjectInFrustums(SceneEntity* object, const FrustumList& list);
    // The game-object manager's objects kept outside the room lists.
    void RegisterFreeObjects(const SPortalViewFrustum* cameraFrustum);
    // A room's batch group registered segment by segment, or collected into
    // its segment cache, with the far tests, fade and level of detail of
    // each group.
    void RegisterGroupSegments(BatchSegmentGroup* group, const SPortalViewFrustum* frustum,
                               zanith::scene::ISceneNode* batchNode);
    void RegisterGroupSegmentsInFrustums(BatchSegmentGroup* group, const FrustumList& list,
                                         zanith::scene::ISceneNode* batchNode);
    void CollectVisibleSegments(BatchSegmentGroup* group, const SPortalViewFrustum* frustum, BatchSegmentCache* cache);
    void CollectVisibleSegmentsInFrustums(BatchSegmentGroup* group, const FrustumList& list, BatchSegmentCache* cache);
    // Queues the glow curtains of an ordinary portal between rooms of
    // different light levels with the world's curtain manager.
    void AddPortalCurtains(ScenePortal* portal);
    // The contents of one visible room: dynamic nodes, then its geometry.
    void RegisterVisibleRoom(const VisibleRoom& record);

    // The rooms of the last pass in order of first visit.
    std::vector<VisibleRoom> m_visibleRooms;
    // The world's free objects of the last pass, kept to keep the storage.
    std::vector<SceneEntity*> m_freeEntities;
    SPortalViewFrustum m_cameraPortalFrustum;

    // ---- Render queues: nine game layers of pass 4 (opaque) and nine of
    // pass 9 (transparent), filled by the registration override from the
    // node's game-data flags; everything else goes to the engine's lists.
    static constexpr std::uint32_t k_gameLayerCount = 9;
    static constexpr std::uint32_t k_shadowLayer = 6;
    static constexpr std::uint32_t k_outlineLayer = 7;
    bool registerNodeForRendering(zanith::scene::ISceneNode* node, std::uint32_t context,
                                  zanith::video::CMaterial* material, std::uint32_t renderData, std::uint32_t pass,
                                  const zanith::core::vector3df* position, std::int32_t layer) override;
    // Layers at or past k_gameLayerCount have no queue: no entries, nothing
    // drawn (the driver batch is still flushed).
    bool HasPass4Entries(std::uint32_t layer) const;
    bool HasPass9Entries(std::uint32_t layer) const;
    void ClearPass4Queue(std::uint32_t layer);
    void ClearPass9Queue(std::uint32_t layer);
    void DrawPass4Queue(std::uint32_t layer);
    void DrawPass9Queue(std::uint32_t layer);
    // Draws the list in its order for the pass (node, solid or transparent
    // entries; engine lists and game queues alike): the drawing cursor, the
    // driver's batching switched on for runs of entries of one render state,
    // each node's materials prepared before it draws, the highlight re-draws;
    // the list is left empty (capacity kept) and the batch flushed once.
    template <class Entry>
    void DrawRenderList(std::uint32_t pass, std::vector<Entry>& list);
    // The engine's frame, for a caller that draws through the engine's
    // renderFrame rather than RenderFrame: after the engine's lists, the
    // opaque then the transparent queues of the layers registration fills
    // are drawn, and the shadow, outline and spare queues emptied, so that no
    // queue outlives its frame.
    void drawRegisteredListsA(zanith::video::IVideoDriver* driver, bool clear) override;
    // Empties the engine lists of passes 5 to 8, which the game's own order
    // of passes never draws (the engine's automatic registration sends some
    // opaque materials to pass 5): that frame calls it at its end so that
    // they cannot grow. The engine's frame draws and empties them itself.
    void ClearUndrawnEngineLists();
    // The game-data flag word of a node; 0 for a node the game did not set up.
    static std::uint32_t GameDataFlags(const zanith::scene::ISceneNode* node);

    std::array<PassQueue<SolidRenderEntry>, k_gameLayerCount> m_pass4Queues;
    std::array<PassQueue<TransparentRenderEntry>, k_gameLayerCount> m_pass9Queues;

    // ---- Fields (the character writes the camera anchor ones directly).
    // The world drawn; null without a level.
    SceneWorld* m_world = nullptr;
    // Owned, deleted by clear in array order.
    std::vector<SceneRoom*> m_rooms;
    SceneRoom* m_currentRoom = nullptr;
    SceneRoom* m_lastRoom = nullptr;
    // The level's room map (null without one), deleted by clear.
    std::unique_ptr<SceneRoomMap> m_roomMap;
    NodePtr m_alwaysRenderNode;
    NodePtr m_dynamicMapRoot;
    boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator> m_dynamicMapAnimation;
    // Only set while CompileBatches runs.
    const BatchObjectTable* m_batchObjectTable = nullptr;
    NodePtr m_batchNode;
    std::int32_t m_levelModelFileId = -1;
    bool m_transparentRemap = true;
    std::uint32_t m_visitStamp = 0;
    std::uint32_t m_frameCounter = 0;
    CameraPtr m_interpolatedCamera;
    zanith::scene::ICameraSceneNode* m_transitionFrom = nullptr;
    zanith::scene::ICameraSceneNode* m_transitionTo = nullptr;
    CameraPtr m_shadowCamera;
    CameraPtr m_auxCamera;
    zanith::core::CMatrix4 m_shadowTextureMatrix;
    float m_shadowShade[3] = {0, 0, 0};
    float m_shadowDepthRange = 1.0f;
    zanith::core::vector3df m_shadowEyePosition{0, 0, 0};
    zanith::core::vector3df m_viewDirection{0, 0, -1};
    zanith::core::vector3df m_previousViewDirection{0, 0, -1};
    float m_transitionProgress = 1.0f;
    float m_transitionRate = 0.0f;
    float m_fovBlendProgress = 1.0f;
    float m_fovBlendRate = 0.0f;
    float m_fovBlendFrom = 0.0f;
    float m_fovBlendTo = 0.0f;
    float m_frameDeltaMs = 0.0f;
    zanith::scene::ISceneNode* m_cameraRootNode = nullptr;
    bool m_useSegmentGroups = true;
    bool m_registerAllRooms = false;
    zanith::core::vector3df m_previousCameraPosition{0, 0, 0};
    IrradianceSimulator* m_irradianceSimulator = nullptr;
    std::unique_ptr<WaterManager> m_waterManager;
    bool m_infraMode = false;
    zanith::scene::ISceneNode* m_cameraAnchor = nullptr;
    bool m_followAnchor = false;
    bool m_anchorOffsetLatched = false;
    zanith::core::vector3df m_anchorOffset{0, 0, 0};
    zanith::core::CMatrix4 m_anchorRotation;
    float m_overlayFovFactor = 1.0f;
    float m_nearDistance = 10.0f;
    float m_farDistance = 100000.0f;
    zanith::core::vector3df m_cameraPositionOverride{0, 0, 0};
    std::vector<zanith::scene::ISceneNode*> m_emitterNodes;
    std::vector<DebugShape> m_debugShapes;
    std::vector<DebugShape> m_debugShapes2D;
    TexturePtr m_lensDirtTexture;
    TexturePtr m_blackTexture;
    TexturePtr m_normalCubeTexture;
    bool m_useSourceCamera = false;
    float m_toneNearOffset[3] = {0, 0, 0};
    float m_toneNearGain[3] = {1, 1, 1};
    float m_toneFarOffset[3] = {0, 0, 0};
    float m_toneFarGain[3] = {1, 1, 1};
    float m_toneMin[3] = {0, 0, 0};
    float m_toneMax[3] = {1, 1, 1};
    TexturePtr m_environmentTexture;
    std::map<std::int32_t, TexturePtr> m_textureCache;
    bool m_shadowRegistration = false;
    // The handles, and the value registration answered for each (the id in
    // the low 16 bits), in the order of registration.
    std::array<GlobalParameterHandle, k_globalParameterCount> m_globalParameters;
    std::array<std::uint32_t, k_globalParameterCount> m_globalParameterRaw{};

    // The level's global shader colour.
    float m_shaderColour[3] = {};

private:
    // The shadow stage of the frame: caster bounds, shadow camera (fitted
    // when the setting asks), texture matrix and the casters' draw.
    void RenderShadowMap(zanith::video::IVideoDriver* driver, PostEffects* effects);
    void AddDebugShape(std::vector<DebugShape>& list, const DebugShape& shape);
    // A square texture of one level made through the driver's texture
    // manager and stamped as used now; null when it cannot be made.
    TexturePtr AddBuiltInTexture(const char* name, std::uint32_t type, std::uint32_t pixelFormat, std::uint32_t side);
    void AdvanceCameraBlends(float dt);
    void PlaceAnchoredCamera(zanith::core::CMatrix4& m);
    // Set once a full debug list has dropped a shape.
    bool m_debugOverflowLogged = false;
    // The portal walk's count of this pass and its limit; set once the limit
    // was logged for the level.
    std::uint32_t m_portalTraversals = 0;
    std::uint32_t m_traversalBudget = 0;
    bool m_traversalBudgetLogged = false;
};

// Level model naming: a room node's name begins with "room_" or "multi_", a
// multi-room node's with "multi_", a portal node's with "portal_".
bool IsRoomNode(const zanith::scene::ISceneNode* node);
bool IsMultiRoomNode(const zanith::scene::ISceneNode* node);
bool IsPortalNode(const zanith::scene::ISceneNode* node);

// The program's generic alpha texture ("white.tga"), released at exit.
extern boost::intrusive_ptr<zanith::video::ITexture> genericAlphaTexture;

// Writes the 64 x 64 texels of one face of the normal cube: for row i and
// column j the direction forward + s up + u right, s and u running from -1
// to 1, normalised and encoded as bytes x, y, z, 255.
void FillNormalCubeFace(std::uint32_t* pixels, std::int32_t stride, const zanith::core::vector3df& right,
                        const zanith::core::vector3df& up, const zanith::core::vector3df& forward);

// Whether the node's subtree holds skinned meshes ("daes") and no plain mesh
// ("daem"): the static batching takes such dynamic pieces into the room batch.
bool HasOnlySkinnedMeshes(zanith::scene::ISceneNode* node);
