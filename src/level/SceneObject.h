#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "level/AnimatorTreeSelector.h"
#include "level/SceneAnimationSet.h"
#include "render/CustomUserData.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"

class BatchSegmentGroup;
class CustomSceneManager;
class LODSelector;
class ManualBatchSceneNode;

namespace zanith {
namespace collada {
class CColladaDatabase;
class CResFile;
class ISceneNodeAnimator;
} // namespace collada
namespace scene {
class CSceneManager;
class IMesh;
class ISceneNodeAnimator;
} // namespace scene
namespace video {
class CMaterial;
class IVideoDriver;
} // namespace video
} // namespace zanith

// The game's wrapper of one loaded model: a numbered scene database turned
// into a tree of engine nodes, with what the game keeps beside it (the main
// mesh node, the bounding box, the level-of-detail selector, the model's own
// animation, the batching hooks and the model-variant state), and the
// operations on the nodes of that tree.
//
// Main thread only: the collada factory's loading modes and options are
// process-wide, and one construction brackets them.
class SceneObject
{
public:
    using NodePtr = zanith::scene::ISceneNode::Ptr;
    using Visitor = bool (*)(zanith::scene::ISceneNode* node, void* user);

    // The game's data on every scene node it sets up (SetupSceneNode): the
    // game-data flag word (its low 4 bits cache the content type), the node's
    // unique id, the outline settings of the level's outline pass (colour
    // RGBA 255, 0, 255, 255 as one word, red lowest, and a fifth byte) and
    // the mark that its probe state is committed. Counted through
    // CustomUserData: the node that holds it grabs it.
    class UserData final : public CustomUserData
    {
    public:
        explicit UserData(std::uint32_t id) : m_id(id) {}
        // The user data of a node set up by the game; null otherwise. Asked
        // several times for every node registered in a frame: the class is
        // final, so comparing the dynamic type answers as a dynamic_cast
        // would, without its walk of the class hierarchy.
        static UserData* Of(const zanith::scene::ISceneNode* node)
        {
            zanith::IUserData* data = node ? node->getUserData() : nullptr;
            return data && typeid(*data) == typeid(UserData) ? static_cast<UserData*>(data) : nullptr;
        }

        static constexpr std::uint32_t kInitialOutlineColour = 0xFFFF00FFu;

        std::uint32_t m_flags = 0;
        std::uint32_t m_id;
        std::uint32_t m_outlineColour = kInitialOutlineColour;
        std::uint8_t m_outlineExtra = 0;
        bool m_probeCommitted = false;
    };

    // Construction flags.
    static constexpr std::uint32_t kNoOwnAnimation = 1;
    static constexpr std::uint32_t kNoBufferPreparation = 2;
    static constexpr std::uint32_t kDelayedNodes = 4;
    static constexpr std::uint32_t kKeepFullDetail = 8;
    static constexpr std::uint32_t kLevel2Option = 16;

    // Game-data bits of the node set-up and the node operations.
    static constexpr std::uint32_t kContentTypeMask = 0xF;
    static constexpr std::uint32_t kGameDataFirstPersonOverlay = 0x10;
    static constexpr std::uint32_t kGameDataDistortion = 0x20;
    static constexpr std::uint32_t kGameDataPostDistortion = 0x4000;
    static constexpr std::uint32_t kGameDataReflection = 0x8000;
    static constexpr std::uint32_t kGameDataHighlighted = 0x100;
    static constexpr std::uint32_t kGameDataWind = 0x200;
    static constexpr std::uint32_t kGameDataHighlightOnly = 0x1000;
    static constexpr std::uint32_t kGameDataMarked = 0x2000;
    static constexpr std::uint32_t kGameDataHiddenLevel = 0x40000;

    // Content types of GetNodeContentType.
    static constexpr std::int32_t kContentCamera = 0;
    static constexpr std::int32_t kContentDrawable = 1;
    static constexpr std::int32_t kContentLight = 2;
    static constexpr std::int32_t kContentEmpty = 4;

    // Milliseconds per exported animation frame (1000 / 30).
    static constexpr float k_animExportDT = 33.333332f;
    // The light-map factor (the world writes its first three values from the
    // level's lighting) and the sun factor of the frame, read as global
    // shader parameters.
    static inline float c_lightmapFactor[4] = {2.0f, 2.0f, 2.0f, 1.0f};
    static inline float c_sunFactor[3] = {};
    // The highlight colour (RGBA), set each frame before drawing.
    static inline std::uint8_t c_highlightColour[4] = {63, 63, 63, 63};

    // Builds the tree of a model resource (flags above).
    SceneObject(std::int32_t modelId, std::uint32_t flags);
    // An object without a model: an empty root node, set up as a model's.
    SceneObject();
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // The model's scene-database file by path, else through the packed
    // resource; empty when neither gives one.
    static boost::intrusive_ptr<zanith::collada::CResFile> LoadModel(std::int32_t modelId);

    // Model variants of an object built with delayed nodes.
    bool ApplyModelVariant(std::int32_t modelId);
    bool RevertModelVariant();

    zanith::scene::ISceneNode* GetRootNode() const { return m_rootNode.get(); }
    zanith::scene::ISceneNode* GetMainNode() const { return m_mainNode; }
    const zanith::core::aabbox3df& GetBoundingBox() const { return m_boundingBox; }
    std::int32_t GetModelId() const { return m_modelId; }
    LODSelector* GetLodSelector() const { return m_lodSelector; }
    // The root node's game-data word (0 before the set-up gave it user data).
    std::uint32_t GetGameData() const;
    void SetGameData(std::uint32_t word);

    // Node set-up after the tree is built or re-linked: user data on every
    // node, cleared content types, the root's box, the main node, layer bits
    // from the material names, dirt-only flares removed on low-end devices,
    // and (unless kNoBufferPreparation) static buffers handed to the GPU.
    void SetupNodes(std::uint32_t flags);

    // The highlight: buffer i of the mesh gets the shared highlight material
    // (built on first use from "Highlight.bsdb"), and what it had is kept per
    // mesh buffer until the restore puts it back. A restore of a buffer that
    // is not highlighted does nothing but log.
    static void HighlightMeshBuffer(const boost::intrusive_ptr<zanith::scene::IMesh>& mesh, std::uint32_t i);
    static void RestoreHighlightedMaterial(const boost::intrusive_ptr<zanith::scene::IMesh>& mesh, std::uint32_t i);
    // The same on buffer 0 of a mesh node's mesh.
    static void HighlightNode(zanith::scene::ISceneNode* node);
    static void UnhighlightNode(zanith::scene::ISceneNode* node);
    // Visitor: every buffer of a mesh node gets a new material of the built-in
    // type *type (an i32), without attribute map. Always goes on.
    static bool _ForceMaterialType(zanith::scene::ISceneNode* node, void* type);
    // One colour (RGBA, red lowest) into the vertices: group nodes pass it to
    // the plain mesh nodes below them, mesh nodes write every buffer.
    static void SetVertexColor(zanith::scene::ISceneNode* node, std::uint32_t colour);
    // Buffer i's colour stream, given a buffer of its own when it shares the
    // first stream's; a buffer without colour stream is left alone.
    static void SetVertexColorOfBuffer(const boost::intrusive_ptr<zanith::scene::IMesh>& mesh, std::uint32_t i,
                                       std::uint32_t colour);

    // Visitors and walks. A walk visits a node, then its descendants depth
    // first in child order, and stops (false) at the first false visit.
    static bool ForEachNode(Visitor visitor, void* user, zanith::scene::ISceneNode* node);
    // The same, but the whole walk ends (false) on meeting a child of type
    // "daer" (a nested model).
    static bool ForEachNodeInModel(Visitor visitor, void* user, zanith::scene::ISceneNode* node);
    static bool _SetGameData(zanith::scene::ISceneNode* node, void* bits);
    static bool _ResetGameData(zanith::scene::ISceneNode* node, void* bits);
    static void SetGameData(zanith::scene::ISceneNode* node, std::uint32_t bits, bool on);
    static void ClearNodeContentTypes(zanith::scene::ISceneNode* node);
    static void SetNodeDynamic(zanith::scene::ISceneNode* node, bool on);
    void SetDynamic(bool on) { SetNodeDynamic(m_rootNode.get(), on); }
    void SetHighlighted(bool on, bool extra);
    void SetMarked(bool on);
    static bool _SetOutlineColor(zanith::scene::ISceneNode* node, void* colour);
    static void SetOutlineColor(zanith::scene::ISceneNode* node, std::uint32_t colour);
    // An RGBA colour as one word, red in the lowest byte.
    static std::uint32_t PackColour(const std::uint8_t colour[4]);

    // Material switches of the materials whose switchable-technique flag is set.
    static bool _CallEnableLighting(zanith::scene::ISceneNode* node, void* on);
    static void EnableLighting(zanith::scene::ISceneNode* node);
    static void DisableLighting(zanith::scene::ISceneNode* node);
    static bool _CallEnableMaterialFog(zanith::scene::ISceneNode* node, void*);
    static bool _CallDisableMaterialFog(zanith::scene::ISceneNode* node, void*);
    static void EnableFog(zanith::scene::ISceneNode* node, bool on);
    // Fog of the whole model.
    void EnableFog(bool on) { EnableFog(m_rootNode.get(), on); }
    static bool _CallEnableDepthTest(zanith::scene::ISceneNode* node, void* on);
    static void SetDepthTest(zanith::scene::ISceneNode* node, bool on);

    // Finding, hiding and removing nodes.
    static bool _CallHideNodesWithSubStr(zanith::scene::ISceneNode* node, void* text);
    static void HideNodesWithSubstring(zanith::scene::ISceneNode* node, const char* text);
    static bool _CallFindNodeByPrefix(zanith::scene::ISceneNode* node, void* query);
    zanith::scene::ISceneNode* FindNodeByPrefix(const char* prefix) const;
    void RemoveNodeByPrefix(const char* prefix);
    static zanith::scene::ISceneNode* FindChildByName(zanith::scene::ISceneNode* node, const char* name);
    zanith::scene::ISceneNode* FindNode(const char* name) const { return FindChildByName(m_rootNode.get(), name); }
    static zanith::scene::ISceneNode* GetNamedAncestor(zanith::scene::ISceneNode* node);
    // The absolute transforms of node's ancestors and then of node itself
    // made current, top first (at most kMaxNodeChain nodes).
    static constexpr std::int32_t kMaxNodeChain = 256;
    static void RefreshNodeChain(zanith::scene::ISceneNode* node);
    static bool _CallSetupSceneNode(zanith::scene::ISceneNode* node, void*);
    static bool _CollectMeshNodes(zanith::scene::ISceneNode* node, void* nodes);
    static void CollectNodesNamedOld(std::vector<NodePtr>& out, zanith::scene::ISceneNode* node);

    // Content type: 1 draws, 2 a light, 4 an empty container, 0 a camera.
    static std::int32_t GetNodeContentType(zanith::scene::ISceneNode* node);
    static void AttachNodeTo(zanith::scene::ISceneNode* node, zanith::scene::ISceneNode* newParent);
    static void DetachNode(zanith::scene::ISceneNode* node, zanith::scene::ISceneNode* expectedParent);
    // Removes unnamed and pivot nodes after loading; answers how many went.
    static std::int32_t CollapsePivots(zanith::scene::ISceneNode* node);
    static void CopyNodeTransforms(zanith::scene::ISceneNode* destination, zanith::scene::ISceneNode* source,
                                   const zanith::scene::ISceneNode* skipped);
    static void RefreshAbsolutePositions(zanith::scene::ISceneNode* node);

    // Boxes.
    zanith::core::aabbox3df GetTransformedBoundingBox() const;
    static std::int32_t RecomputeBoundingBoxes(zanith::scene::ISceneNode* node);
    void RecomputeBoundingBox();

    // The node that carries the animated motion, once per object.
    void SetPivotNode(const char* name, std::uint8_t flag, float value);

    // ---- Animation (SceneObjectAnimation.cpp, SceneObjectCutscene.cpp,
    // SceneObjectPivot.cpp). Indices: -1 none, 0 the model's own animation,
    // 1 "&" (the tree keeps running), 2 the cut-scene, 3 and up the set's
    // entries. Times in milliseconds. ----
    static constexpr float k_frameRate = 0.030000001f;
    static constexpr std::int32_t k_referenceBlend = 1000;

    const char* GetAnimationName(std::int32_t index) const;
    std::int32_t GetAnimationIndex(std::int32_t resourceId, std::int32_t variant);
    std::int32_t PrepareAnimation(std::int32_t resourceId, std::int32_t variant);
    std::int32_t FindAnimationIndexByName(const char* name, bool exact) const;
    std::int32_t PrepareAnimationByName(const char* name, bool exact);
    void UseAnimationSetByPrefix(const char* prefix);
    std::int32_t GetMixedAnimation(std::int32_t first, std::int32_t second);
    std::int32_t GetAnimationCount() const;
    float GetAnimationLength(std::int32_t index) const;
    bool IsAnimationSetPacked() const;
    SceneAnimationSet* GetAnimationSet() const { return m_animationSet; }

    void PlayAnimation(std::int32_t index, std::int32_t transition, std::int32_t mode, bool captureRotation);
    void StartTransition(std::int32_t transition);
    void SetLoop(bool on);
    void SetBlendWeights(std::int32_t ignored, float w0, float w1, bool synchronise = false);
    void GetMixedWeights(float& w0, float& w1) const;
    void SetMixedSpeeds(float a, float b);
    void PlayAdditive(std::int32_t index, std::int32_t fade, bool loop);
    void SetAdditiveBlendWeights(float w0, float w1);
    void SetAdditiveSpeed(float speed);
    bool IsAnimationAtEnd(std::int32_t slot) const;
    float GetSlotCurrentTime(std::int32_t slot);
    float GetSlotElapsed(std::int32_t slot);
    float GetSlotLength(std::int32_t slot);
    bool IsOwnAnimationAtEnd() const;
    // The direct animator's timeline time (0 without one).
    float GetOwnAnimationTime() const;
    zanith::collada::ISceneNodeAnimator* GetCurrentAnimator() const;
    float GetCurrentAnimatorDuration() const;
    std::int32_t GetCurrentAnimation() const { return m_currentAnimation; }
    std::int32_t GetCurrentBaseAnimation() const;
    std::int32_t GetTreeBaseAnimation() const;
    bool HasBlender() const;
    std::uint32_t GetAnimationFeatures() const;
    bool CheckSharedSetup(const SceneObject& other) const;

    void BuildAnimatorTree(bool mix, bool transition, bool additive, bool events);
    void CopyAnimatorTreeSetup(const SceneObject& other);
    void CreateAnimationTree(bool mix, bool transition, bool additive);
    void PlayTreeAnimation(std::int32_t index, std::int32_t transition);
    void SetTreeBlendWeights(float w0, float w1);
    bool HasTreeBlender() const;
    float GetTreeFrame() const;
    std::int32_t GetTreeFrameOf(zanith::scene::ISceneNodeAnimator* child) const;
    bool UpdateTree(std::int32_t t);

    void SetTransitionDistance(float d) { m_animationDistanceSq = d * d; }
    void SetForceFullUpdate(bool on);
    void SetHoldSelector(bool on) { m_holdSelector = on; }
    void SetAnimationEnabled(bool on) { m_animationEnabled = on; }
    void SetSelectorNodeNames(const char* const* names, std::int32_t count);
    void SetGraphParameter(std::int32_t slot, const zanith::core::vector3df& value);
    bool HasAnimationGraph() const;
    boost::intrusive_ptr<zanith::collada::CAnimationGraph> GetAnimationGraph() const;
    void EnableOverlayBlend();
    void DisableOverlayBlend();
    void ResetBlends();
    void SelectSlotChild(std::int32_t slot);
    void MarkAnimationDirty() { m_animationDirty = true; }

    bool Update(std::int32_t t);
    void AdvanceUnlooped(std::int32_t t);
    bool ApplyAnimation(std::int32_t t);
    void Rewind();
    void Reset();
    void SyncAnimationWith(const SceneObject& other);

    void PrepareCutscene(zanith::scene::ISceneNode* cutsceneNode, bool takeReference, SceneObject* partner);
    bool IsReferenceBlending() const;

    // The pivot's tracking step: its motion since the last step into
    // m_pivotDelta and m_pivotYawDelta (with apply), the node back to the
    // origin.
    void TrackPivot(bool apply);
    void ResetPivotOnChange();
    void CapturePose(bool withRotation);
    const zanith::core::vector3df& GetPivotPosition() const { return m_pivotLastPosition; }
    void GetPivotOrientation(float& yaw, zanith::core::quaternion& rotation) const;
    void SetPivotPosition(const zanith::core::vector3df& position);
    void SetPivotYaw(float yaw);
    // The game objects' names for the pivot's tracking: the travel and the
    // turn of the last update (what the owner moves and turns by), whether
    // the turn is taken out of the pose, and whether there is a pivot at all.
    const zanith::core::vector3df& GetRootDisplacement() const { return m_pivotDelta; }
    float GetRootRotation() const { return m_pivotYawDelta; }
    bool IncludesMotionRotation() const { return m_pivotFlag != 0; }
    void SetIncludeMotionRotation(bool on) { m_pivotFlag = on ? 1 : 0; }
    bool ProducesRootMotion() const { return m_pivotNode != nullptr; }

    // Modules of the modular mesh: one nibble per category.
    std::int32_t ChooseModules(std::uint32_t mask);
    bool ModulesMatch(std::uint32_t mask) const;
    void SetModules(std::int32_t code);
    std::int32_t GetModuleCode() const { return m_moduleCode; }
    std::int32_t GetModuleCount(std::int32_t category) const;

    // Levels of detail. The selector exists only for trees with level nodes;
    // the distance table (count entries, null for the default) goes to it
    // unchanged. A batched object also binds its levels to its batch segment.
    void SetupLevelsOfDetail(const float* distances, std::int32_t count);
    // Per modular level, the animation filter of the bones it uses.
    void BuildLevelAnimationFilters();
    // The nodes that stay animated, and per level how many of them it needs.
    void BuildLevelNodeLists();
    // The first-person arms' filter, once the animator is set up.
    void SetupFirstPersonBoneFilter();
    // The per-frame switch by the camera's squared distance (nothing for a
    // hidden root); the second form takes a known squared distance, where a
    // negative one means level 0.
    void UpdateLevelOfDetail();
    void UpdateLevelOfDetail(float distanceSq);
    // The squared distance from the active camera to the centre node (else
    // the centre of the transformed box); -1 when the root is hidden or no
    // camera is active.
    float GetCameraDistanceSq() const;
    // Shows the level with the most vertices (the earlier one on a tie; none
    // when every level is empty).
    void SelectMostDetailedLevel();

    // Level-of-detail helpers.
    zanith::scene::ISceneNode* GetLevelNode(std::int32_t level) const;
    // Marks every node of the model hidden (0x40000) but the nodes the
    // current level needs.
    void HideOtherLevels();
    std::int32_t GetCurrentLevelOfDetail() const;
    void ResetLevelOfDetail();
    void RebuildLevelOfDetail();
    bool GetSkinUpdate() const;
    void SetSkinUpdate(bool on);

    // The root's self-animating nodes (particle emitters).
    bool IsNodeAnimated() const;
    void FinishRootAnimations();
    void RegisterEmitters(CustomSceneManager* sceneManager);
    void UnregisterEmitters(CustomSceneManager* sceneManager);
    void RestartEmitters();

    static bool DatabaseHasNodePrefix(const char* prefix, const zanith::collada::CColladaDatabase& database);
    static void SetHighlightColor(const std::uint8_t colour[4]);
    static void PushColladaMode(std::int32_t mode);

    // Batching hooks.
    void SetBatchNode(ManualBatchSceneNode* batchNode, zanith::scene::CSceneManager* sceneManager);
    void SetBatchSegment();
    bool IsBatched() const { return m_batchNode != nullptr; }
    bool IsRoomBatched() const { return IsBatched(); }

    // The shared highlight material is rebuilt on demand after this.
    static void ReleaseHighlightMaterial();
    static bool HasHighlightMaterial();
    // The shared highlight material; null until a highlight builds it.
    static boost::intrusive_ptr<zanith::video::CMaterial> GetHighlightMaterial();

    // Fields.
    std::int32_t m_moduleCode = -1;
    std::int32_t m_modelId = -1;
    ManualBatchSceneNode* m_batchNode = nullptr;
    zanith::video::IVideoDriver* m_videoDriver = nullptr;
    NodePtr m_rootNode;
    zanith::scene::ISceneNode* m_mainNode = nullptr;
    zanith::scene::ISceneNode* m_animationRootNode = nullptr;
    zanith::core::aabbox3df m_boundingBox;
    BatchSegmentGroup* m_batchSegment = nullptr;
    std::int32_t m_restartAnimation = -1;
    zanith::scene::ISceneNode* m_animationRootKey = nullptr;
    zanith::core::vector3df m_animationRootPosition;
    zanith::core::quaternion m_animationRootRotation;
    zanith::core::CMatrix4 m_referenceTransform;
    std::int32_t m_referenceBlendTime = 0;
    SceneObject* m_referencePartner = nullptr;
    bool m_isReferencePartner = false;
    std::int32_t m_currentAnimation = -1;
    std::int32_t m_treeAnimation = -1;
    std::int32_t m_additiveAnimation = -1;
    float m_animationTime = 0.0f;
    float m_treeAnimationTime = 0.0f;
    float m_treeStep = 0.0f;
    bool m_loop = true;
    NodePtr m_pivotNode;
    bool m_animationDirty = false;
    std::uint8_t m_pivotFlag = 0;
    float m_pivotValue = 0.0f;
    zanith::core::vector3df m_pivotPosition;
    zanith::core::quaternion m_pivotRotation;
    zanith::core::vector3df m_pivotLastPosition;
    zanith::core::vector3df m_pivotAbsolutePosition;
    float m_pivotYaw = 0.0f;
    zanith::core::quaternion m_pivotLastRotation;
    zanith::core::vector3df m_pivotDelta;
    float m_pivotYawDelta = 0.0f;
    SceneAnimationSet* m_animationSet = nullptr;
    boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator> m_directAnimator;
    AnimatorTreeSelector m_animatorTreeSelector;
    AnimatorTreeSelector* m_animationTree = nullptr;
    bool m_isCinematic = false;
    std::int32_t m_transitionTime = -1;
    std::int32_t m_transitionDuration = -1;
    std::int32_t m_treeTransitionTime = -1;
    std::int32_t m_treeTransitionDuration = -1;
    bool m_holdSelector = false;
    bool m_holdApplied = false;
    bool m_animationEnabled = true;
    bool m_forceFullUpdate = false;
    float m_animationDistanceSq = -1.0f;
    LODSelector* m_lodSelector = nullptr;
    // The nodes that stay animated and, per detail level, how many leading
    // entries of them that level needs.
    struct LevelNodeLists
    {
        std::vector<zanith::scene::ISceneNode*> nodes;
        std::vector<std::int32_t> countPerLevel;
    };
    LevelNodeLists* m_levelNodeLists = nullptr;
    NodePtr m_lodCenterNode;
    std::int32_t m_variantState = 0;
    bool m_keepFullDetail = false;
    std::int32_t m_variantModelId = -1;
    std::int32_t m_additiveFadeTime = 0;
    std::int32_t m_additiveFadeDuration = 0;
    bool m_hasLevelPrefixes = false;
    // The constructor's flags, as the creator gave them.
    std::uint32_t m_creationFlags = 0;

private:
    // Pushes the loading mode of the two construction decisions (4, 2, 3 or
    // none) and pops it when it leaves scope, whatever path it leaves by.
    class ColladaModeScope
    {
    public:
        ColladaModeScope(bool keepFullDetail, bool hasLevelPrefixes);
        ~ColladaModeScope();
        ColladaModeScope(const ColladaModeScope&) = delete;
        ColladaModeScope& operator=(const ColladaModeScope&) = delete;

    private:
        bool m_pushed = false;
    };

    // The tree of the database, under the loading mode and the options of
    // the construction flags.
    void BuildTree(const zanith::collada::CColladaDatabase& database, std::uint32_t flags);
    // The model's own animation, when the database has one longer than 0.
    void SetupOwnAnimation(const zanith::collada::CColladaDatabase& database, std::int32_t loadId);
    // The resource to load in place of the model on low-resource devices.
    static std::int32_t ChooseModelToLoad(std::int32_t modelId);
    // The mesh node the module operations examine.
    zanith::scene::ISceneNode* ModularNode() const;
    // The batch set-up of the levels: module materials or segment bindings.
    void BindLevelsToBatch();
    // The current level's geometry into the batch segment.
    void FeedLevelToBatch();
    // The nodes of the bones a modular level uses; ids without a node are
    // logged and left out.
    std::vector<zanith::scene::ISceneNode*> BoneNodes(zanith::scene::ISceneNode* level) const;

    // Cut-scene steps: the child of the root that cut-scenes move (null when
    // none qualifies), leaving the cut-scene model, and one application of
    // its pose.
    zanith::scene::ISceneNode* ChooseAnimationRoot() const;
    void LeaveCutscene();
    bool ApplyCutscene(std::int32_t t);

    // A level that did not fit the batch segment has been logged.
    bool m_segmentRefusalLogged = false;

public:
    // ---- What other pieces ask of the scene object under names of their
    // own (seats, poses, the clocks, the material switches): values kept as
    // they are set, with their plain start value where nothing sets them. ----

    // No model carries a seat animator: a seat does not pitch its rider.
    bool HasSeatAnimator() const { return false; }
    float GetSeatPitch() const { return 0.0f; }
    void SetInnerRootOffset(const zanith::core::vector3df& offset) { innerRootOffset = offset; }
    // No model stores a vertical offset: every model stands on its origin.
    float GetVerticalOffset() const { return 0.0f; }
    // Every node of the model back in the transformation its scene record
    // gives it (a dismounted model drops the mount's pose).
    void ResetToDefaultTransforms()
    {
        if (m_rootNode)
            m_rootNode->resetTransformation(true);
    }
    void SetFog(bool on) { fog = on; }
    void SetLighting(bool on) { lighting = on; }
    // Whether the model takes dynamic lighting (false: marked as unlit).
    bool TakesLighting() const { return lighting; }
    // No model file carries light data of its own: scenery made from one is
    // drawn unlit.
    bool HasLightData() const { return false; }

    bool fog = false;
    bool lighting = true;
    bool rootAttached = false;
    zanith::core::vector3df innerRootOffset;

    // The model's single animation (its own, index 0) has reached its last
    // frame; a model that plays no animation of its own has none running.
    bool IsAnimationEnded() const { return m_currentAnimation != 0 || !m_directAnimator || IsOwnAnimationAtEnd(); }
    // The model plays its single animation (its own, index 0).
    bool PlaysOwnAnimation() const { return m_currentAnimation == 0 && m_directAnimator; }

    // Marks a model that a cut-scene holds in its pose (the first-person
    // arms while the player is in a cut-scene).
    void SetCutsceneFlag(bool on) { cutsceneFlag = on; }
    bool HasCutsceneFlag() const { return cutsceneFlag; }
    bool cutsceneFlag = false;

    static constexpr std::int32_t kFirstBlend = 1000;
    void SetAnimationSet(const char* name)
    {
        if (!m_animationSet)
            m_animationSet = SceneAnimationSet::GetOrCreateByPrefix(name);
    }
    std::int32_t AddBlend(std::int32_t first, std::int32_t second)
    {
        auto found = blends.find({first, second});
        if (found != blends.end())
            return found->second;
        const auto index = kFirstBlend + static_cast<std::int32_t>(blends.size());
        blends[{first, second}] = index;
        return index;
    }
    // The mixed channel still holds an animation (the selector is built and
    // its mixed slot plays something).
    bool IsChannelActive() const;
    // The model runs its animator-tree selector: it plays an animation that
    // the selector holds (not none, its own or the cut-scene's).
    bool HasAnimationController() const;
    std::uint8_t updateBytes[2] = {};
    // The first-person model's update while its state plays nothing of its
    // own: the current pose evaluated again without moving time.
    void UpdateWithoutAnimation() { Update(0); }

    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> blends;

    bool IsLocked() const { return locked; }
    // Evaluates the current pose now, without moving time, so that the root
    // rotation read next is that of the pose.
    void EvaluatePose() { ApplyAnimation(0); }
    bool locked = false;
    void SetPose(std::int32_t index, float weightA, float weightB)
    {
        m_currentAnimation = index;
    }
    // The sound scripts' name for the additive slot, where they play the
    // lip-sync animation: ids 2 and below clear it (-1). It plays through
    // PlayAdditive.
    void SetAdditiveAnimation(std::int32_t id, std::int32_t transition, bool loop)
    {
        additiveAnimation = id > 2 ? id : -1;
        additiveLoop = id > 2 && loop;
        PlayAdditive(additiveAnimation, transition, loop);
    }
    std::int32_t additiveAnimation = -1;
    bool additiveLoop = false;
    // The first weights of the animation blender, with the count of those
    // that are not zero kept in step; setting them marks the object changed.
    static constexpr std::int32_t kBlenderWeights = 3;
    void SetBlenderWeights(const float* weights, std::int32_t count)
    {
        for (std::int32_t i = 0; i < count && i < kBlenderWeights; ++i)
            blenderWeights[i] = weights[i];
        blenderNonZero = 0;
        for (float weight : blenderWeights)
            blenderNonZero += weight != 0.0f ? 1 : 0;
        blenderChanged = true;
    }
    float blenderWeights[kBlenderWeights] = {};
    std::int32_t blenderNonZero = 0;
    bool blenderChanged = false;
    bool GetBlendHalves(std::int32_t index, std::int32_t& first, std::int32_t& second) const
    {
        for (const auto& [halves, blend] : blends)
            if (blend == index) {
                first = halves.first;
                second = halves.second;
                return true;
            }
        return false;
    }
    // The two-way weights last given to the current animation
    // (SetBlendWeights); any other animation plays its first half alone.
    std::pair<float, float> GetBlendWeights(std::int32_t index) const
    {
        return index == m_currentAnimation ? m_currentBlendWeights : std::pair<float, float>{1.0f, 0.0f};
    }
    std::pair<float, float> m_currentBlendWeights{1.0f, 0.0f};
    void SetTransformOverride(const zanith::core::CMatrix4& matrix, std::int32_t value)
    {
        overrideTransform = matrix;
        overrideValue = value;
    }
    zanith::core::CMatrix4 overrideTransform;
    std::int32_t overrideValue = 0;

    void SetupAnimator(bool events, bool option1, bool option2, bool special)
    {
        // The game object's name for the tree's set-up: its events flag and
        // two options are the mixed, transition and additive layers, its
        // special mode the clips' events (the one metatype that takes them).
        BuildAnimatorTree(events, option1, option2, special);
    }
    // Kept for the animator: the distance within which its events fire, and
    // the option that flag 17 of the object switches on.
    void SetEventDistance(float distance) { eventDistance = distance; }
    void SetAnimatorOption(bool on) { animatorOption = on; }
    float eventDistance = -1.0f;
    bool animatorOption = false;
    void SetUpperBodyBones(const char* const* names, std::int32_t count)
    {
        upperBodyBones.assign(names, names + count);
    }
    // The second tree as a humanoid player's upper-body layer: built with
    // the three layers given and filtered to the upper-body bones.
    void CreateUpperBodyLayer(bool mix, bool transition, bool additive);
    // The model's animator back to its start (Reset): a model taken again
    // replays its first animation from the beginning, then plays nothing.
    void ResetAnimator() { Reset(); }
    bool IsInAttachAnimation() const { return inAttachAnimation; }
    // No model stores a yaw offset: an attached model faces along its node.
    float GetYawOffset() const { return 0.0f; }
    bool hasRenderOptions = false;
    std::uint32_t renderOptions = 0;
    std::vector<std::string> upperBodyBones;
    bool inAttachAnimation = false;
    bool drivesOwnRoot = false;
    NodePtr innerRoot;
    // No model asks the objects attached to it for an attached mode.
    // Whether the model's animators run.
    void SetAnimated(bool on) { animated = on; }
    bool animated = true;
    // The clock the character asks for: on, the blended clip advances only
    // through UpdateTree, which is how that tree always runs; the mark
    // changes nothing else.
    void SetManualClock(bool on) { manualClock = on; }
    bool manualClock = false;
    // The model's movement of the last frame, as the ragdoll reads it.
    zanith::core::vector3df motionDelta;
    // The animator's head look-at: its input weight (1 on, 0 off) and the
    // values its parameter slots point at (null for a slot never set).
    void EnableLookAt() { lookAtWeight = 1.0f; }
    void DisableLookAt() { lookAtWeight = 0.0f; }
    float GetLookAtWeight() const { return lookAtWeight; }
    void SetAnimatorParameter(std::int32_t slot, const void* value) { animatorParameters[slot] = value; }
    const void* GetAnimatorParameter(std::int32_t slot) const
    {
        auto found = animatorParameters.find(slot);
        return found == animatorParameters.end() ? nullptr : found->second;
    }
    float lookAtWeight = 0.0f;
    std::map<std::int32_t, const void*> animatorParameters;
    // Hangs the whole model on a node of another model, at the node's origin;
    // the option and the second model (null for none) change nothing more.
    void AttachToNode(zanith::scene::ISceneNode* node, bool option, SceneObject* second);
};
