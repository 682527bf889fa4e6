#pragma once

#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/vector3d.h"
#include "zanith/io/IAttributeExchangingObject.h"
#include "zanith/scene/IRenderable.h"

#include <boost/intrusive/list.hpp>
#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace zanith {

class IUserData;

namespace video {
class CMaterial;
}

namespace scene {

class CSceneManager;
class ICullingDataConsumer;
class ISceneNode;
class ISceneNodeAnimator;
class ITriangleSelector;

struct SceneNodeListTag;
using SceneNodeHook = boost::intrusive::list_base_hook<boost::intrusive::tag<SceneNodeListTag>,
                                                       boost::intrusive::link_mode<boost::intrusive::safe_link>>;

// Four-character type codes, first character in the lowest byte.
constexpr std::uint32_t makeTypeCode(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a))
        | static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}
constexpr std::uint32_t ESNT_UNKNOWN = makeTypeCode('u', 'n', 'k', 'n');
constexpr std::uint32_t ESNT_EMPTY = makeTypeCode('e', 'm', 't', 'y');
constexpr std::uint32_t ESNT_DATABASE_ROOT = makeTypeCode('d', 'a', 'e', 'r');
// No node's type: matches every node in type searches.
constexpr std::uint32_t ESNT_ANY = makeTypeCode('a', 'n', 'y', '_');

// Automatic culling modes, kept in the low three bits of the flag word.
enum E_CULLING_TYPE : std::uint32_t {
    EAC_OFF = 0,
    EAC_BOX = 1,
    EAC_FRUSTUM_BOX = 2,
    EAC_FRUSTUM_SPHERE = 3,
    EAC_FRUSTUM_BOX_3 = 4,
};

// The bits of a node's flag word.
enum E_SCENE_NODE_FLAG : std::uint32_t {
    ESNF_CULLING_MASK = 0x7,
    ESNF_VISIBLE = 0x8,
    ESNF_PARENT_VISIBLE = 0x10,
    ESNF_TRULY_VISIBLE = ESNF_VISIBLE | ESNF_PARENT_VISIBLE,
    ESNF_SCALE_CHANGED = 0x20,
    ESNF_ROTATION_CHANGED = 0x40,
    ESNF_POSITION_CHANGED = 0x80,
    ESNF_RELATIVE_CHANGED = ESNF_SCALE_CHANGED | ESNF_ROTATION_CHANGED | ESNF_POSITION_CHANGED,
    ESNF_ABSOLUTE_DIRTY = 0x100,
    ESNF_DEBUG_OBJECT = 0x200,
    ESNF_BOX_DIRTY = 0x400,
    // Mesh nodes compute their transformed box from the vertices.
    ESNF_BOX_FROM_VERTICES = 0x800,
    ESNF_ANIMATION_ENABLED = 0x1000,
    ESNF_SKIP_WHILE_HIDDEN = 0x2000,
    ESNF_MESH_NODE = 0x4000,
    ESNF_RELATIVE_IDENTITY = 0x10000,
    ESNF_POSITION_ZERO = 0x20000,
    ESNF_ROTATION_IDENTITY = 0x40000,
    ESNF_SCALE_ONE = 0x80000,
    ESNF_PARTS_IDENTITY = ESNF_POSITION_ZERO | ESNF_ROTATION_IDENTITY | ESNF_SCALE_ONE,
    ESNF_ABSOLUTE_IDENTITY = 0x100000,
};

// Base of every scene node: a place in the tree (parent, ordered children), a
// relative transformation held as position, rotation and scale with cached
// relative and absolute matrices and a cached world box, a flag word with
// visibility, dirty marks, identity shortcuts and the culling mode, animators,
// an optional collision selector and user data, and the owning scene manager.
//
// The tree has no lock: change it on the main thread, or from other threads
// through the asynchronous operations, which queue scene-node tasks for the
// main thread. A parent holds one reference on each child and none on its
// parent. Nodes start with a reference count of 0 and are held by intrusive_ptr.
class ISceneNode : public virtual io::IAttributeExchangingObject, private IRenderable, public SceneNodeHook
{
public:
    using Ptr = boost::intrusive_ptr<ISceneNode>;
    using ChildList = boost::intrusive::list<ISceneNode, boost::intrusive::base_hook<SceneNodeHook>,
                                             boost::intrusive::constant_time_size<false>>;
    using AnimatorList = std::list<boost::intrusive_ptr<ISceneNodeAnimator>>;

    ISceneNode(std::int32_t id, const core::vector3df& position, const core::quaternion& rotation,
               const core::vector3df& scale);
    ~ISceneNode() override;

    // Drawing. Parts are the drawable segments of a node; simple nodes have part 0.
    void render(std::uint32_t part) override {}
    void callRenderableSlot2(std::uint32_t part) override { m_renderable->render(part); }
    bool onRegisterSceneNode(std::uint32_t part) override { return true; }
    bool callRenderableSlot4(std::uint32_t part) override { return m_renderable->onRegisterSceneNode(part); }
    void setRenderable(IRenderable* renderable) { m_renderable = renderable ? renderable : this; }
    // What draws the node: the node itself unless another renderable was set.
    IRenderable* getRenderable() const { return m_renderable; }

    // Runs the animators while animation is enabled.
    virtual void onAnimate(std::uint32_t timeMs);
    virtual void* spareQuery7() { return nullptr; }
    virtual void callAnimatorsSlot6(std::uint32_t timeMs);
    virtual std::uint32_t spareQuery9() { return 0; }
    virtual void spareHook10(void*) {}
    virtual std::int32_t queryPartValue(std::uint32_t) { return -1; }

    virtual const char* getName() const { return m_name.c_str(); }
    virtual void setName(const char* name);
    virtual void setName(const std::string& name);

    // The box in the node's own coordinates.
    virtual const core::aabbox3df& getBoundingBox(std::uint32_t part) const = 0;
    // The box in world coordinates: the tightest axis-aligned box of the own box
    // under the absolute matrix, cached until the absolute matrix changes. The
    // cache is shared by all parts.
    virtual const core::aabbox3df& getTransformedBoundingBox(std::uint32_t part);
    virtual void getTransformedBoundingBoxTo(std::uint32_t part, core::aabbox3df& out);
    virtual const core::CMatrix4& getAbsoluteTransformation() const { return m_absoluteTransformation; }

    virtual void setVisible(bool visible);
    virtual bool isTrulyVisible(std::uint32_t part = 0) const
    {
        return (m_flags & ESNF_TRULY_VISIBLE) == ESNF_TRULY_VISIBLE;
    }
    // Hands the node's drawable parts to the consumer; nodes that draw override it.
    virtual void registerNode(ICullingDataConsumer& consumer) {}

    virtual std::int32_t getID() const { return m_id; }
    virtual void setID(std::int32_t id) { m_id = id; }
    virtual const char* getUID() const { return ""; }
    virtual const char* getScopeID() const { return ""; }

    // Tree edits. Adding the node itself or one of its ancestors is refused.
    virtual void addChild(const Ptr& child) { addChildImpl(child, false); }
    virtual void addChildAsync(const Ptr& child);
    virtual void addChildFront(const Ptr& child) { addChildImpl(child, true); }
    virtual bool removeChild(const Ptr& child) { return removeChildImpl(child, false); }
    virtual void removeAll();
    virtual void removeAllAsync();
    virtual void detachAllChildren();
    virtual void remove();
    virtual void removeAsync();
    virtual void removeFromParentNow();

    virtual void addAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& animator);
    virtual void removeAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& animator);
    virtual void removeAnimators();

    // Material i of the node; null for nodes without materials.
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const;
    virtual std::uint32_t getMaterialCount() const { return 0; }

    virtual const core::vector3df& getScale() const { return m_scale; }
    virtual void setScale(const core::vector3df& scale);
    virtual const core::quaternion& getRotation() const { return m_rotation; }
    virtual void setRotation(const core::quaternion& rotation);
    virtual const core::vector3df& getPosition() const { return m_position; }
    virtual void setPosition(const core::vector3df& position);
    virtual void setAutomaticCulling(std::uint32_t part, std::uint32_t mode);
    virtual std::uint32_t getAutomaticCulling(std::uint32_t part) const { return m_flags & ESNF_CULLING_MASK; }
    virtual const void* getSourceData() const { return nullptr; }
    virtual std::int32_t getSourceDataCount() const { return 0; }
    virtual void setTriangleSelector(const boost::intrusive_ptr<ITriangleSelector>& selector);
    ITriangleSelector* getTriangleSelector() const;

    // Recomputes the absolute matrix when this node or its parent is marked
    // changed; true when it did.
    virtual bool updateAbsolutePosition();
    virtual std::uint32_t getType() const { return ESNT_UNKNOWN; }

    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    // A copy of the node and its subtree, not attached; null for kinds that
    // cannot be copied.
    virtual Ptr clone() = 0;

    virtual void setCameraOffset(float offset) { m_cameraOffset = offset; }
    virtual float getCameraOffset() const { return m_cameraOffset; }
    virtual void setRenderingLayer(std::int32_t layer) { m_renderingLayer = layer; }
    virtual std::int32_t getRenderingLayer() const { return m_renderingLayer; }
    virtual void resetTransformation(bool recursive) {}
    virtual void setMeshNodeFlag(bool) {}
    virtual bool getMeshNodeFlag() const { return false; }
    virtual void spareHook64(std::uint32_t, std::uint32_t) {}

    // The flag is not read by the base.
    virtual void addChildImpl(const Ptr& child, bool flag);
    virtual bool removeChildImpl(const Ptr& child, bool flag);

    virtual void setSceneManager(CSceneManager* sceneManager);
    // Called on a node whose truly-visible state changed because an ancestor's did.
    virtual void onTrulyVisibleChanged(bool visible) {}
    // Called on every node of a subtree right after its scene manager was set.
    virtual void onSceneManagerChanged() {}

    // Non-virtual helpers.
    core::vector3df getAbsolutePosition() const { return m_absoluteTransformation.getTranslation(); }
    const core::CMatrix4& getRelativeTransformation();
    void setRelativeTransformation(const core::CMatrix4& matrix);
    void setAbsoluteTransformation(const core::CMatrix4& matrix);
    // Non-recursive: recomputes this node and marks its direct children; answers
    // whether the matrix changed. Recursive: refreshes the subtree and answers
    // the number of nodes stepped on.
    std::uint32_t refreshAbsolutePosition(bool recursive);
    void setPosition(float x, float y, float z) { setPosition(core::vector3df(x, y, z)); }
    void setIsDebugObject(bool debug);
    bool isDebugObject() const { return (m_flags & ESNF_DEBUG_OBJECT) != 0; }
    bool isAbsoluteNotIdentity() const { return (m_flags & ESNF_ABSOLUTE_IDENTITY) == 0; }
    bool isRelativeNotIdentity() const { return (m_flags & ESNF_PARTS_IDENTITY) != ESNF_PARTS_IDENTITY; }

    ISceneNode* getParent() const { return m_parent; }
    CSceneManager* getSceneManager() const { return m_sceneManager; }
    ChildList& getChildren() { return m_children; }
    const ChildList& getChildren() const { return m_children; }
    const AnimatorList& getAnimators() const { return m_animators; }
    IUserData* getUserData() const { return m_userData; }
    // The node grabs the new data and drops the old.
    void setUserData(IUserData* data);

    // The flag word, for the walkers, the culler and the time step.
    std::uint32_t getFlags() const { return m_flags; }
    void setFlagBits(std::uint32_t bits) { m_flags |= bits; }
    void clearFlagBits(std::uint32_t bits) { m_flags &= ~bits; }

    // Copies the base members of source into this node: name, matrices,
    // transform, id, selector, flags, shared user data, then clones of its
    // children and animators (those whose clone is null are left out).
    void cloneMembers(ISceneNode* source);

    // Depth-first searches of the subtree, this node first; null when none.
    Ptr getSceneNodeFromName(const char* name);
    Ptr getSceneNodeFromUID(const char* uid);
    Ptr getSceneNodeFromType(std::uint32_t type);
    void getSceneNodesFromType(std::uint32_t type, std::vector<Ptr>& out);
    static Ptr getSceneNodeFromId(ISceneNode* start, std::int32_t id);
    // Looks at the children only (never the node itself), case-sensitively, and
    // never below a scene-database root, which opens a scope of its own.
    Ptr getSceneNodeFromScopeID(const char* scopeId);

    // The reference count's pre-delete hook: detaches every animator while the
    // node is still whole.
    void onPreDelete() override;

protected:
    // For nodes that compute their absolute matrix or world box in their own
    // way: stores it as is (the relative transformation is left alone).
    void storeAbsoluteTransformation(const core::CMatrix4& matrix) { m_absoluteTransformation = matrix; }
    void storeTransformedBoundingBox(const core::aabbox3df& box) { m_transformedBox = box; }

private:
    friend struct SSceneManagerSetter;

    void rebuildRelativeTransformation();
    void sendNodeChanged(ISceneNode* parent, ISceneNode* node);
    void sendVisibilityChanged(ISceneNode* node);
    // Sets the parent-visible bit of every child from this node's state and
    // carries the change down the subtrees it reaches.
    void propagateVisibility();
    bool isAncestorOf(const ISceneNode* node) const;

    std::string m_name;
    core::CMatrix4 m_absoluteTransformation;
    core::CMatrix4 m_relativeTransformation;
    core::vector3df m_position;
    core::quaternion m_rotation;
    core::vector3df m_scale;
    core::aabbox3df m_transformedBox;
    ISceneNode* m_parent = nullptr;
    ChildList m_children;
    AnimatorList m_animators;
    std::int32_t m_id;
    CSceneManager* m_sceneManager = nullptr;
    IRenderable* m_renderable;
    boost::intrusive_ptr<ITriangleSelector> m_triangleSelector;
    std::uint32_t m_flags;
    IUserData* m_userData = nullptr;
    float m_cameraOffset = 0.0f;
    std::int32_t m_renderingLayer = 0;
};

// The time-step walks of a subtree: animate runs onAnimate and the absolute
// update on every node that is processed; advance runs the animators' advance on
// every truly visible node. Both answer the number of nodes stepped onto.
std::uint32_t animateSubtree(std::uint32_t timeMs, ISceneNode* root);
std::uint32_t advanceSubtreeAnimators(std::uint32_t timeMs, ISceneNode* root);

} // namespace scene
} // namespace zanith
