#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "zanith/core/vector3d.h"

#include "standin/CallLog.h"
#include "standin/SceneAnimationSet.h"
#include "zanith/IUserData.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/sceneNodeWalks.h"

class LODSelector;

// The animation channel that mixes the model's animations.
inline constexpr std::int32_t g_slotMixed = 1;

// Stand-in for a game object's model instance: its bounding box (game units)
// and its node tree under a root node, both set by tests; a model made from
// a resource has an empty root node. The pooled copies' room batching, fog,
// lighting, light data and animation set-up (animation set, motion node, mix
// and transition blending) are fields, as are a seat animator's pitch, the
// inner root offset and the vertical offset; sharing the set-up, taking the
// root off its parent, switching lighting off below a node, resetting the
// transforms and the deletion are recorded (the World's destruction
// order).
class SceneObject
{
public:
    // The animation export frame step in ms.
    static constexpr float k_animExportDT = 33.333332f;
    // The game's data on every scene node it sets up: the game-data flag
    // word, the node's unique id, the outline colour (RGBA) and the mark that
    // its probe state is committed. Counted: made with one reference.
    class UserData : public zanith::IUserData
    {
    public:
        explicit UserData(std::uint32_t id) : m_id(id) {}
        void grab() override { ++m_references; }
        void drop() override
        {
            if (--m_references == 0)
                delete this;
        }
        // The user data of a node set up by the game; null otherwise.
        static UserData* Of(const zanith::scene::ISceneNode* node)
        {
            return node ? dynamic_cast<UserData*>(node->getUserData()) : nullptr;
        }

        std::uint32_t m_flags = 0;
        std::uint32_t m_id;
        std::uint32_t m_outlineColour = 0;
        bool m_probeCommitted = false;

    private:
        std::int32_t m_references = 1;
    };

    SceneObject() = default;
    SceneObject(std::int32_t resourceId, std::int32_t flags);
    virtual ~SceneObject() { CallLog::Record("SceneObject::~SceneObject"); }
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    zanith::core::aabbox3df GetBoundingBox() const { return box; }
    zanith::scene::ISceneNode* GetRootNode() const { return root.get(); }
    // The node of that name in the tree (the root included); null when none.
    zanith::scene::ISceneNode* FindNode(const char* name) const
    {
        return root ? zanith::scene::findSceneNodeFromName(root.get(), name) : nullptr;
    }

    // The first node of the tree (the root included) whose name begins with
    // the prefix; null when none.
    zanith::scene::ISceneNode* FindNodeByPrefix(const char* prefix) const;
    // Hangs the root under node; takes it off its parent again.
    void AttachNodeTo(zanith::scene::ISceneNode* node);
    void DetachNode();
    // Lighting off on the node and below it (recorded).
    void DisableLighting(zanith::scene::ISceneNode* node);
    // Lighting back on at the node and below it (recorded).
    void EnableLighting(zanith::scene::ISceneNode* node);
    // Fog on or off in the materials of a node's tree (recorded).
    static void EnableFog(zanith::scene::ISceneNode* node, bool on);
    // Back to the default transforms of the whole tree (recorded).
    void ResetToDefaultTransforms();
    // The seat animator's pitch in degrees, when the model has one.
    bool HasSeatAnimator() const { return seatAnimator; }
    float GetSeatPitch() const { return seatPitch; }
    void SetInnerRootOffset(const zanith::core::vector3df& offset) { innerRootOffset = offset; }
    // The model's stored vertical offset above the floor.
    float GetVerticalOffset() const { return verticalOffset; }

    bool IsBatched() const { return batched; }
    void SetFog(bool on) { fog = on; }
    void SetLighting(bool on) { lighting = on; }
    bool HasLightData() const { return lightData; }
    // Takes other's animation set; sets its blending up like other's.
    void ShareAnimationSet(const SceneObject& other);
    void ShareBlending(const SceneObject& other);
    // Whether this copy can share other's animation set-up.
    bool CanShareWith(const SceneObject& other) const;

    zanith::core::aabbox3df box;
    zanith::scene::ISceneNode::Ptr root;
    std::int32_t resourceId = -1;
    std::int32_t creationFlags = 0;
    bool batched = false;
    bool fog = false;
    bool lighting = true;
    bool lightData = false;
    bool animationSet = false;
    bool motionNode = false;
    bool transitionBlending = false;
    bool mixBlending = false;
    // The root's attached mark (set by the object that hangs it).
    bool rootAttached = false;
    bool seatAnimator = false;
    float seatPitch = 0.0f;
    float verticalOffset = 0.0f;
    zanith::core::vector3df innerRootOffset;

    // The model update's root motion: the root's displacement and turn
    // about y (radians), whether turns of the motion are taken along, and
    // whether the animation in play has ended (set by tests).
    zanith::core::vector3df GetRootDisplacement() const { return rootDisplacement; }
    float GetRootRotation() const { return rootRotation; }
    bool IncludesMotionRotation() const { return includeMotionRotation; }
    bool IsAnimationEnded() const { return animationEnded; }
    // Whether the animation in play moves the root (set by tests).
    bool ProducesRootMotion() const { return rootMotion; }
    bool rootMotion = false;
    zanith::core::vector3df rootDisplacement;
    float rootRotation = 0.0f;
    bool includeMotionRotation = false;
    bool animationEnded = true;

    // Animation control as object states use it. The model takes the shared
    // set of a name (recorded); an animation of the set (or, without a set,
    // a resource) prepared by id gets index id + 3 (0 is the model's own
    // animation, 1 and 2 are reserved), -1 for the ids in missingAnimations.
    // Blends get indices from kFirstBlend up in order of creation, one per
    // ordered pair. Lengths are what tests set (0 otherwise); updates are
    // recorded, the current animation and the active channel are set.
    static constexpr std::int32_t kFirstBlend = 1000;
    void SetAnimationSet(const char* name)
    {
        CallLog::Record(std::string("SceneObject::SetAnimationSet ") + name);
        animations = SceneAnimationSet::GetShared(name);
    }
    SceneAnimationSet* GetAnimationSet() const { return animations; }
    std::int32_t PrepareAnimation(std::int32_t id, std::int32_t variant) { return GetAnimationIndex(id, variant); }
    std::int32_t AddBlend(std::int32_t first, std::int32_t second)
    {
        auto found = blends.find({first, second});
        if (found != blends.end())
            return found->second;
        const auto index = kFirstBlend + static_cast<std::int32_t>(blends.size());
        blends[{first, second}] = index;
        return index;
    }
    float GetAnimationLength(std::int32_t index) const
    {
        auto found = animationLengths.find(index);
        return found == animationLengths.end() ? 0.0f : found->second;
    }
    std::int32_t GetCurrentAnimation() const { return currentAnimation; }
    bool IsChannelActive() const { return channelActive; }
    // The update runs onUpdate when set (an animation event of the update);
    // true when a channel wrapped (wrapped, set by tests).
    bool Update(std::int32_t dt)
    {
        CallLog::Record("SceneObject::Update " + std::to_string(dt));
        if (onUpdate)
            onUpdate();
        return wrapped;
    }
    bool wrapped = false;
    std::function<void()> onUpdate;
    void SetLoop(bool loop) { CallLog::Record(std::string("SceneObject::SetLoop ") + (loop ? "on" : "off")); }
    // Whether the animation of the channel (g_slotMixed for the mixed one) has ended.
    bool IsAnimationAtEnd(std::int32_t slot) const { return animationAtEnd; }
    bool animationAtEnd = false;
    // The animation controller's kind (-1: none) and the model's event time
    // (ms, negative for none), set by tests; the mixed channel's time is
    // channelTime.
    bool HasAnimationController() const { return controllerKind >= 0; }
    std::int32_t GetControllerKind() const { return controllerKind; }
    std::int32_t controllerKind = -1;
    std::int32_t eventTime = -1;
    // The model's two update bytes; its update for a first-person model
    // without animation (recorded).
    std::uint8_t updateBytes[2] = {};
    void UpdateWithoutAnimation() { CallLog::Record("SceneObject::UpdateWithoutAnimation"); }

    SceneAnimationSet* animations = nullptr;
    std::set<std::int32_t> missingAnimations;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> blends;
    std::map<std::int32_t, float> animationLengths;
    std::int32_t currentAnimation = -1;
    bool channelActive = false;

    // Playback as the object's animation control drives it: a locked model
    // refuses to stop; starting (index, blend ms, start mode, channel) sets
    // the current animation (-1 stops); the pose evaluation and starts are
    // recorded. The include-motion-rotation mark is includeMotionRotation.
    bool IsLocked() const { return locked; }
    void PlayAnimation(std::int32_t index, std::int32_t blend, std::int32_t startMode, std::int32_t channel)
    {
        CallLog::Record("SceneObject::PlayAnimation " + std::to_string(index) + " " + std::to_string(blend) + " " +
                        std::to_string(startMode) + " " + std::to_string(channel));
        currentAnimation = index;
    }
    void EvaluatePose() { CallLog::Record("SceneObject::EvaluatePose"); }
    void SetIncludeMotionRotation(bool on) { includeMotionRotation = on; }
    bool locked = false;
    // The pose set directly and the blender's weights (recorded); indices
    // from kFirstBlend up are blends.
    void SetPose(std::int32_t index, float weightA, float weightB)
    {
        CallLog::Record("SceneObject::SetPose " + std::to_string(index) + " " + std::to_string(weightA) + " " +
                        std::to_string(weightB));
        currentAnimation = index;
    }
    bool HasBlender() const { return blender; }
    void SetBlendWeights(std::int32_t index, float weightA, float weightB)
    {
        CallLog::Record("SceneObject::SetBlendWeights " + std::to_string(index) + " " + std::to_string(weightA) + " " +
                        std::to_string(weightB));
        blendWeights[index] = {weightA, weightB};
    }
    bool blender = false;
    std::map<std::int32_t, std::pair<float, float>> blendWeights;
    // The two halves of a blend (AddBlend) and its weights ((1, 0) until
    // set); false for an index that is no blend.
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
    std::pair<float, float> GetBlendWeights(std::int32_t index) const
    {
        auto found = blendWeights.find(index);
        return found == blendWeights.end() ? std::pair<float, float>{1.0f, 0.0f} : found->second;
    }

    // The content type of a node of the tree (tests set them; 0 otherwise)
    // and the model's game-data word.
    std::int32_t GetNodeContentType(const zanith::scene::ISceneNode* node) const
    {
        auto found = nodeContentTypes.find(node);
        return found == nodeContentTypes.end() ? 0 : found->second;
    }
    std::uint32_t GetGameData() const { return gameData; }
    // A transformation that overrides the model's own, with its value.
    void SetTransformOverride(const zanith::core::CMatrix4& matrix, std::int32_t value)
    {
        overrideTransform = matrix;
        overrideValue = value;
    }
    zanith::core::CMatrix4 overrideTransform;
    std::int32_t overrideValue = 0;
    void SetGameData(std::uint32_t value) { gameData = value; }
    std::map<const zanith::scene::ISceneNode*, std::int32_t> nodeContentTypes;
    std::uint32_t gameData = 0;

    // The model's index of an animation of its set (as PrepareAnimation
    // numbers them), without preparing it.
    std::int32_t GetAnimationIndex(std::int32_t id, std::int32_t variant) const
    {
        return id < 0 || missingAnimations.count(id) ? -1 : id + 3;
    }
    // Loading, initialisation, the per-frame update and drawing of game
    // objects: the set-up calls are recorded (with their arguments), the
    // rest are fields that tests set or read.
    void SelectVariant(std::int32_t resource)
    {
        CallLog::Record("SceneObject::SelectVariant " + std::to_string(resource));
    }
    void SetupLevelsOfDetail(const std::vector<float>& distances)
    {
        std::string call = "SceneObject::SetupLevelsOfDetail";
        for (float d : distances)
            call += " " + std::to_string(d);
        CallLog::Record(call);
    }
    bool IsRoomBatched() const { return batched; }
    void EnableFog(bool on)
    {
        CallLog::Record(std::string("SceneObject::EnableFog ") + (on ? "on" : "off"));
        fog = on;
    }
    void SetGameDataAll(bool on, bool extra)
    {
        CallLog::Record(std::string("SceneObject::SetGameDataAll ") + (on ? "on" : "off") + (extra ? " extra" : ""));
    }
    void SetupAnimator(bool events, bool option1, bool option2, bool special)
    {
        CallLog::Record(std::string("SceneObject::SetupAnimator ") + (events ? "1" : "0") + (option1 ? "1" : "0") +
                        (option2 ? "1" : "0") + (special ? "1" : "0"));
    }
    void SetEventDistance(float distance)
    {
        CallLog::Record("SceneObject::SetEventDistance " + std::to_string(distance));
    }
    void SetAnimatorOption(bool on)
    {
        CallLog::Record(std::string("SceneObject::SetAnimatorOption ") + (on ? "on" : "off"));
    }
    void SetReferenceNode(const char* name, bool option, float angle)
    {
        CallLog::Record(std::string("SceneObject::SetReferenceNode ") + name + (option ? " 1 " : " 0 ") +
                        std::to_string(angle));
    }
    void SetUpperBodyBones(const char* const* names, std::int32_t count)
    {
        upperBodyBones.assign(names, names + count);
    }
    void CreateUpperBodyLayer(bool a, bool b, bool c)
    {
        CallLog::Record(std::string("SceneObject::CreateUpperBodyLayer ") + (a ? "1" : "0") + (b ? "1" : "0") +
                        (c ? "1" : "0"));
    }
    void PrepareLevels() { CallLog::Record("SceneObject::PrepareLevels"); }
    void PrepareLevelsSecondPass() { CallLog::Record("SceneObject::PrepareLevelsSecondPass"); }
    void PrepareFirstPerson() { CallLog::Record("SceneObject::PrepareFirstPerson"); }
    void SetLodCentre(zanith::scene::ISceneNode* node) { lodCentre = node; }
    // The model's level-of-detail selector (null without one; set by tests).
    LODSelector* GetLodSelector() const { return lodSelector; }
    LODSelector* lodSelector = nullptr;
    // Depth-first over the root and its descendants while the visitor
    // answers true.
    void ForEachNode(bool (*visitor)(zanith::scene::ISceneNode*, void*), void* data)
    {
        if (root)
            VisitNodes(root.get(), visitor, data);
    }
    static bool VisitNodes(zanith::scene::ISceneNode* node, bool (*visitor)(zanith::scene::ISceneNode*, void*),
                           void* data)
    {
        if (!visitor(node, data))
            return false;
        for (zanith::scene::ISceneNode& child : node->getChildren())
            if (!VisitNodes(&child, visitor, data))
                return false;
        return true;
    }
    void FinishRootAnimations() { CallLog::Record("SceneObject::FinishRootAnimations"); }
    void ResetAnimator() { CallLog::Record("SceneObject::ResetAnimator"); }
    void UpdateEachFrame() { CallLog::Record("SceneObject::UpdateEachFrame"); }
    void PlayLayerAnimation(std::int32_t index, std::int32_t blend)
    {
        CallLog::Record("SceneObject::PlayLayerAnimation " + std::to_string(index) + " " + std::to_string(blend));
    }
    bool IsInAttachAnimation() const { return inAttachAnimation; }
    // The outline colour given to every node.
    void SetOutlineColor(const std::uint8_t colour[4])
    {
        for (int i = 0; i < 4; ++i)
            outlineColour[i] = colour[i];
        ++outlineColourCalls;
    }
    // Mesh variants: the present code (-1 none), the code a draw answers.
    std::int32_t GetVariant() const { return variant; }
    std::int32_t DrawVariant(std::int32_t mask)
    {
        CallLog::Record("SceneObject::DrawVariant " + std::to_string(mask));
        return drawnVariant;
    }
    void SetVariant(std::int32_t code) { variant = code; }
    // The render-option object (when hasRenderOptions) and its option bits.
    bool hasRenderOptions = false;
    std::uint32_t renderOptions = 0;

    std::vector<std::string> upperBodyBones;
    zanith::scene::ISceneNode::Ptr lodCentre;
    bool inAttachAnimation = false;
    std::uint8_t outlineColour[4] = {};
    std::int32_t outlineColourCalls = 0;
    std::int32_t variant = -1;
    std::int32_t drawnVariant = -1;
    // The model's yaw offset (radians); whether it drives its own root node;
    // its inner animated root (null when none); whether it asks for the
    // attached mode when its parent hangs an object on it, and the mode.
    float yawOffset = 0.0f;
    bool drivesOwnRoot = false;
    zanith::scene::ISceneNode::Ptr innerRoot;
    bool wantsAttachedMode = false;
    bool attachedMode = false;
    // Its own timeline animation; the mixed channel's time (ms) and weight
    // (whether an animation controller runs is controllerKind).
    bool timelineAnimation = false;
    float channelTime = 0.0f;
    float channelWeight = 1.0f;
    // Whether its animations come from an animation package.
    bool usesAnimationPackage = false;

    // Values every scene object's materials share: the light-map factor (its
    // first three floats are the level's), the sun light colour of the
    // frame and the highlight colour (red, green, blue, alpha).
    static inline float c_lightmapFactor[4] = {1, 1, 1, 1};
    static inline float c_sunFactor[3] = {};
    static inline std::uint8_t c_highlightColour[4] = {};
    // A game-data mark on a node (recorded) and the vertex colour of a node
    // (kept by node).
    void SetGameData(zanith::scene::ISceneNode* node, std::uint32_t mark, std::int32_t value)
    {
        CallLog::Record("SceneObject::SetGameData " + std::string(node ? node->getName() : "") + " " +
                        std::to_string(mark) + " " + std::to_string(value));
    }
    void SetVertexColor(zanith::scene::ISceneNode* node, std::uint32_t colour) { vertexColours[node] = colour; }
    std::map<const zanith::scene::ISceneNode*, std::uint32_t> vertexColours;
    // When set, fills in each model made from a resource (its node tree,
    // light data), as the model file would.
    static inline std::function<void(SceneObject&)> s_onCreate;
    // Hangs the whole model on a node of another model with the option and
    // a second model whose root goes along (null for none); recorded.
    void AttachToNode(zanith::scene::ISceneNode* node, bool option, SceneObject* second)
    {
        CallLog::Record(std::string("SceneObject::AttachToNode ") + (node && node->getName() ? node->getName() : "") +
                        (option ? " option" : "") + (second ? " second " + std::to_string(second->resourceId) : ""));
        if (root && node) {
            root->setPosition(zanith::core::vector3df(0.0f, 0.0f, 0.0f));
            root->setRotation(zanith::core::quaternion());
            AttachNodeTo(node);
        }
    }
};
