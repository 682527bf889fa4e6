/*
 * Implements the node of the scene tree: its transformation, visibility, children, animators,
 * attributes, cloning and searches. The transformation setters store the parts and raise change
 * bits; updateAbsolutePosition later turns them into matrices, and identity bits let it skip work.
 * Linking a child first unlinks it from its old parent, then hands down the scene manager, settles
 * visibility and only then tells the cullers, so that they see a finished tree. Children sit in an
 * intrusive list that owns nothing, so the parent's reference is grabbed and dropped by hand. The
 * Async methods route tree edits to the main thread.
 */
#include "zanith/scene/ISceneNode.h"

#include "zanith/IUserData.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/scene/ITriangleSelector.h"
#include "zanith/scene/SAddChildTask.h"
#include "zanith/scene/SRemoveNodeTask.h"
#include "zanith/scene/sceneNodeWalks.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/scene/traverse.h"
#include "zanith/TaskKinds.h"

#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"

#include <cmath>
#include <cstring>
#include <cwchar>

namespace zanith {
namespace scene {

namespace {

// Names of the automatic culling modes as attribute enumeration literals.
const char* const CullingNames[] = {"false", "box", "frustum_box", "frustum_sphere", "frustum_box_3", nullptr};
constexpr std::int32_t CullingNameCount = 5;

// These three tests are exact: a scale of 1.000001 is not one, and the quaternion (0, 0, 0, -1),
// though the same rotation as the identity, merely loses the shortcuts.
bool isScaleOne(const core::vector3df& s) { return s.X == 1.0f && s.Y == 1.0f && s.Z == 1.0f; }
bool isPositionZero(const core::vector3df& p) { return p.X == 0.0f && p.Y == 0.0f && p.Z == 0.0f; }
bool isRotationIdentity(const core::quaternion& q) { return q.X == 0.0f && q.Y == 0.0f && q.Z == 0.0f && q.W == 1.0f; }

// Matrices are column-major with the translation in elements 12 to 14, so columns 0 to 2 are the
// axes and a column's length is the scale along it.
float columnLength(const core::CMatrix4& m, int column)
{
    const float* c = m.M + 4 * column;
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// Euler angles in degrees to a unit quaternion through the half angles.
core::quaternion quaternionFromDegrees(const core::vector3df& degrees)
{
    // 0.017453292 is pi / 180. 90 degrees about X gives a half angle of 0.785 and so the
    // quaternion (0.707, 0, 0, 0.707).
    const float x = degrees.X * 0.017453292f * 0.5f;
    const float y = degrees.Y * 0.017453292f * 0.5f;
    const float z = degrees.Z * 0.017453292f * 0.5f;
    const float sx = std::sin(x), cx = std::cos(x);
    const float sy = std::sin(y), cy = std::cos(y);
    const float sz = std::sin(z), cz = std::cos(z);
    core::quaternion q(sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz);
    const float length = std::sqrt(q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W);
    if (length != 0.0f)
        q *= 1.0f / length;
    return q;
}

// Sets a child's parent-visible bit from its parent and tells it when its
// truly-visible state changed; answers whether the change still holds after the
// node was told (only then does it reach the node's own children).
bool updateParentVisible(ISceneNode* node, bool parentTrulyVisible)
{
    const bool before = node->isTrulyVisible();
    if (parentTrulyVisible)
        node->setFlagBits(ESNF_PARENT_VISIBLE);
    else
        node->clearFlagBits(ESNF_PARENT_VISIBLE);
    const bool after = node->isTrulyVisible();
    if (after == before)
        return false;
    node->onTrulyVisibleChanged(after);
    // The hook may change the node's visibility again; comparing with the first state stops the
    // walk when nothing has changed in the end.
    return node->isTrulyVisible() != before;
}

// Carries a visibility change down from root. The root is already up to date and is only passed
// through; below it, a node whose state did not change cuts off its subtree, since nothing can
// differ there.
struct SVisibilityVisitor
{
    ISceneNode* root;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        if (node == root)
            return ETA_DESCEND;
        return updateParentVisible(node, node->getParent()->isTrulyVisible()) ? ETA_DESCEND : ETA_SKIP;
    }
    void leave(ISceneNode*) {}
};

struct SSceneManagerVisitor
{
    CSceneManager* sceneManager;
    E_TRAVERSE_ACTION visit(ISceneNode* node);
    void leave(ISceneNode*) {}
};

} // namespace

// Reaches the private setter of the scene-manager pointer during the walk.
struct SSceneManagerSetter
{
    static void set(ISceneNode* node, CSceneManager* sceneManager) { node->m_sceneManager = sceneManager; }
};

namespace {
E_TRAVERSE_ACTION SSceneManagerVisitor::visit(ISceneNode* node)
{
    SSceneManagerSetter::set(node, sceneManager);
    node->onSceneManagerChanged();
    return ETA_DESCEND;
}
} // namespace

// Everything starts out as changed, so the refresh at the end builds the absolute matrix from the
// given parts. The identity bits must be right before that call, because they choose the path it
// takes.
ISceneNode::ISceneNode(std::int32_t id, const core::vector3df& position, const core::quaternion& rotation,
                       const core::vector3df& scale)
    : m_position(position), m_rotation(rotation), m_scale(scale), m_id(id), m_renderable(this),
      m_flags(ESNF_VISIBLE | ESNF_PARENT_VISIBLE | ESNF_RELATIVE_CHANGED | ESNF_ABSOLUTE_DIRTY
              | ESNF_ANIMATION_ENABLED | ESNF_SKIP_WHILE_HIDDEN)
{
    if (isScaleOne(scale))
        m_flags |= ESNF_SCALE_ONE;
    if (isRotationIdentity(rotation))
        m_flags |= ESNF_ROTATION_IDENTITY;
    if (isPositionZero(position))
        m_flags |= ESNF_POSITION_ZERO;
    // All three part bits are needed. The flag may be set without writing the matrix because a
    // default-constructed matrix is the identity.
    if ((m_flags & ESNF_PARTS_IDENTITY) == ESNF_PARTS_IDENTITY)
        m_flags |= ESNF_RELATIVE_IDENTITY;
    refreshAbsolutePosition(false);
}

// Children that others still hold live on without a parent; the rest go with the reference dropped
// here. Animators are released without the onDetach that removeAnimators sends.
ISceneNode::~ISceneNode()
{
    detachAllChildren();
    if (m_userData)
        m_userData->drop();
    m_userData = nullptr;
    m_triangleSelector.reset();
    m_animators.clear();
}

void ISceneNode::onPreDelete()
{
    removeAnimators();
}

void ISceneNode::setName(const char* name)
{
    // The text may point into the current name.
    std::string copy(name ? name : "");
    m_name.swap(copy);
}

void ISceneNode::setName(const std::string& name)
{
    setName(name.c_str());
}

boost::intrusive_ptr<video::CMaterial> ISceneNode::getMaterial(std::uint32_t) const { return nullptr; }

void ISceneNode::onAnimate(std::uint32_t timeMs)
{
    if ((m_flags & ESNF_ANIMATION_ENABLED) == 0)
        return;
    for (AnimatorList::iterator it = m_animators.begin(); it != m_animators.end();) {
        // Hold the animator and step first: an animator may remove itself.
        boost::intrusive_ptr<ISceneNodeAnimator> animator = *it;
        ++it;
        animator->animateNode(this, timeMs);
    }
}

void ISceneNode::callAnimatorsSlot6(std::uint32_t timeMs)
{
    if ((m_flags & ESNF_ANIMATION_ENABLED) == 0)
        return;
    for (AnimatorList::iterator it = m_animators.begin(); it != m_animators.end();) {
        boost::intrusive_ptr<ISceneNodeAnimator> animator = *it;
        ++it;
        animator->advance(timeMs);
    }
}

// The box is cached and rebuilt from the absolute matrix as it stands, without refreshing that
// matrix first. There is one cache for the node, so part matters only on the call that rebuilds
// it.
const core::aabbox3df& ISceneNode::getTransformedBoundingBox(std::uint32_t part)
{
    if (m_flags & ESNF_BOX_DIRTY) {
        const core::aabbox3df& box = getBoundingBox(part);
        const float* m = m_absoluteTransformation.M;
        const float* bmin = &box.MinEdge.X;
        const float* bmax = &box.MaxEdge.X;
        float outMin[3];
        float outMax[3];
        for (int r = 0; r < 3; ++r) {
            float lo = m[12 + r];
            float hi = m[12 + r];
            for (int k = 0; k < 3; ++k) {
                const float a = m[4 * k + r] * bmin[k];
                const float b = m[4 * k + r] * bmax[k];
                // Sorting the products keeps mirrored axes right: factor -2, translation 5 and
                // bounds -1 to 3 give products 2 and -6, so lo ends at -1 and hi at 7.
                lo += a < b ? a : b;
                hi += a < b ? b : a;
            }
            outMin[r] = lo;
            outMax[r] = hi;
        }
        m_transformedBox = core::aabbox3df(outMin[0], outMin[1], outMin[2], outMax[0], outMax[1], outMax[2]);
        m_flags &= ~ESNF_BOX_DIRTY;
    }
    return m_transformedBox;
}

void ISceneNode::getTransformedBoundingBoxTo(std::uint32_t part, core::aabbox3df& out)
{
    out = getTransformedBoundingBox(part);
}

void ISceneNode::setVisible(bool visible)
{
    if (visible == ((m_flags & ESNF_VISIBLE) != 0))
        return;
    const bool before = isTrulyVisible();
    if (visible)
        m_flags |= ESNF_VISIBLE;
    else
        m_flags &= ~ESNF_VISIBLE;
    // Under a hidden parent the flag flips but the node stays hidden, so neither the subtree nor
    // the cullers have anything to learn.
    if (isTrulyVisible() == before || !m_sceneManager)
        return;
    propagateVisibility();
    sendVisibilityChanged(this);
}

void ISceneNode::propagateVisibility()
{
    SVisibilityVisitor visitor{this};
    traverse(visitor, this);
}

bool ISceneNode::isAncestorOf(const ISceneNode* node) const
{
    for (const ISceneNode* p = node ? node->m_parent : nullptr; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

// Links child as the last child, moving it from its old parent if it has one. Null, the node
// itself and an ancestor are refused, the last with a log line.
void ISceneNode::addChildImpl(const Ptr& child, bool flag)
{
    if (!child || child.get() == this)
        return;
    if (child->isAncestorOf(this)) {
        // Linking an ancestor under its descendant would close a cycle.
        os::Printer::logf(2, "Scene node \"%s\" not added: it is an ancestor of \"%s\"", child->getName(), getName());
        return;
    }
    Ptr held(child); // keeps the child alive while it moves
    // A node can be in one such intrusive list at a time, so it must leave the old parent before
    // push_back. That removal also drops the old parent's reference.
    child->remove();
    child->grab(); // the parent's reference
    m_children.push_back(*child);
    child->m_parent = this;
    child->m_flags |= ESNF_ABSOLUTE_DIRTY;
    // The manager comes before the visibility update, so onTrulyVisibleChanged runs with the new
    // manager in place.
    if (child->m_sceneManager != m_sceneManager)
        child->setSceneManager(m_sceneManager);

    const bool before = child->isTrulyVisible();
    // The child itself is updated here because the visitor passes over its root; its subtree is
    // walked only if the child's state changed.
    if (updateParentVisible(child.get(), isTrulyVisible())) {
        SVisibilityVisitor visitor{child.get()};
        traverse(visitor, child.get());
    }
    const bool changed = child->isTrulyVisible() != before;
    if (m_sceneManager) {
        sendNodeChanged(this, child.get());
        if (changed)
            sendVisibilityChanged(this);
    }
}

// False for null or for a child of another node, with nothing changed. The child keeps its scene
// manager and parent-visible bit, which addChildImpl brings up to date when it is linked again.
bool ISceneNode::removeChildImpl(const Ptr& child, bool flag)
{
    if (!child || child->m_parent != this)
        return false;
    // Render lists hold plain node pointers until they are drawn: removals
    // while they are drawn belong in the scene manager's deletion queue. The
    // program runs in release mode, so the report is made in every build.
    if (m_sceneManager && m_sceneManager->isDrawingLists())
        os::Printer::logf(3, "Scene node \"%s\" removed while the render lists are drawn; queue it for removal instead",
                          child->getName());
    m_children.erase(m_children.iterator_to(*child));
    child->m_parent = nullptr;
    // The caller's reference keeps the child alive past this release.
    child->drop();
    if (m_sceneManager)
        sendNodeChanged(this, child.get());
    return true;
}

void ISceneNode::removeAll()
{
    for (ChildList::iterator it = m_children.begin(); it != m_children.end();) {
        // The reference keeps the child valid through the removal, and the iterator moves on
        // before its element is unlinked.
        Ptr child(&*it);
        ++it;
        removeChildImpl(child, false);
    }
}

void ISceneNode::detachAllChildren()
{
    for (ChildList::iterator it = m_children.begin(); it != m_children.end();) {
        Ptr child(&*it);
        ++it;
        removeChildImpl(child, true);
    }
}

// Does nothing for a node without a parent. The parent's reference may be the last one, in which
// case the node dies when self goes out of scope, so callers without a reference of their own must
// not use it afterwards.
void ISceneNode::remove()
{
    if (!m_parent)
        return;
    Ptr self(this);
    m_parent->removeChild(self);
}

void ISceneNode::removeFromParentNow()
{
    if (!m_parent)
        return;
    Ptr self(this);
    m_parent->removeChildImpl(self, true);
}

// Null is ignored, but an animator already in the list is added again and then runs twice per
// onAnimate call.
void ISceneNode::addAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& animator)
{
    if (!animator)
        return;
    m_animators.push_back(animator);
    animator->onAttach(this);
    sendNodeChanged(nullptr, this);
}

void ISceneNode::removeAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& animator)
{
    for (AnimatorList::iterator it = m_animators.begin(); it != m_animators.end(); ++it) {
        if (*it != animator)
            continue;
        boost::intrusive_ptr<ISceneNodeAnimator> held(*it); // the argument may be the list's own element
        held->onDetach(this);
        m_animators.erase(it);
        sendNodeChanged(nullptr, this);
        return;
    }
}

void ISceneNode::removeAnimators()
{
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : m_animators)
        animator->onDetach(this);
    // The list is emptied before the references are released, so code run by a dying animator
    // finds no animators on the node.
    AnimatorList released;
    released.swap(m_animators);
    released.clear();
    sendNodeChanged(nullptr, this);
}

// Only stores the scale and marks the work; the matrix follows in rebuildRelativeTransformation.
// One part away from identity is enough to clear ESNF_RELATIVE_IDENTITY, but setting it again is
// left to the rebuild, which looks at all three parts.
void ISceneNode::setScale(const core::vector3df& scale)
{
    m_scale = scale;
    m_flags |= ESNF_SCALE_CHANGED | ESNF_ABSOLUTE_DIRTY;
    if (isScaleOne(scale))
        m_flags |= ESNF_SCALE_ONE;
    else
        m_flags &= ~(ESNF_SCALE_ONE | ESNF_RELATIVE_IDENTITY);
}

// The quaternion is stored as given and must have unit length, since the matrix formulas rely on
// it.
void ISceneNode::setRotation(const core::quaternion& rotation)
{
    m_rotation = rotation;
    m_flags |= ESNF_ROTATION_CHANGED | ESNF_ABSOLUTE_DIRTY;
    if (isRotationIdentity(rotation))
        m_flags |= ESNF_ROTATION_IDENTITY;
    else
        m_flags &= ~(ESNF_ROTATION_IDENTITY | ESNF_RELATIVE_IDENTITY);
}

// Raises only the position bit, so that the rebuild can keep the rotation and scale entries and
// rewrite just the translation.
void ISceneNode::setPosition(const core::vector3df& position)
{
    m_position = position;
    m_flags |= ESNF_POSITION_CHANGED | ESNF_ABSOLUTE_DIRTY;
    if (isPositionZero(position))
        m_flags |= ESNF_POSITION_ZERO;
    else
        m_flags &= ~(ESNF_POSITION_ZERO | ESNF_RELATIVE_IDENTITY);
}

void ISceneNode::setAutomaticCulling(std::uint32_t part, std::uint32_t mode)
{
    m_flags = (m_flags & ~ESNF_CULLING_MASK) | (mode & ESNF_CULLING_MASK);
}

void ISceneNode::setTriangleSelector(const boost::intrusive_ptr<ITriangleSelector>& selector)
{
    boost::intrusive_ptr<ITriangleSelector> held(selector);
    m_triangleSelector.swap(held);
}

ITriangleSelector* ISceneNode::getTriangleSelector() const
{
    return m_triangleSelector.get();
}

void ISceneNode::setUserData(IUserData* data)
{
    // Grabbing before dropping matters when data is the object already held: the other order could
    // destroy it in between.
    if (data)
        data->grab();
    if (m_userData)
        m_userData->drop();
    m_userData = data;
}

void ISceneNode::setIsDebugObject(bool debug)
{
    if (debug)
        m_flags |= ESNF_DEBUG_OBJECT;
    else
        m_flags &= ~ESNF_DEBUG_OBJECT;
}

void ISceneNode::rebuildRelativeTransformation()
{
    if ((m_flags & ESNF_RELATIVE_CHANGED) == 0)
        return;
    if ((m_flags & ESNF_PARTS_IDENTITY) == ESNF_PARTS_IDENTITY) {
        if ((m_flags & ESNF_RELATIVE_IDENTITY) == 0) {
            m_flags |= ESNF_RELATIVE_IDENTITY;
            m_relativeTransformation.makeIdentity();
        }
    } else {
        float* m = m_relativeTransformation.M;
        // Scale is multiplied into the rotation entries, so a change of either starts again from
        // the quaternion. Going from scale 2 to 3 thus gives 3, not 6.
        if (m_flags & (ESNF_SCALE_CHANGED | ESNF_ROTATION_CHANGED)) {
            const float x = m_rotation.X, y = m_rotation.Y, z = m_rotation.Z, w = m_rotation.W;
            // A quarter turn about Z has z = w = 0.707, which gives m[0] = 0 and m[1] = 1: the X
            // axis turns onto Y.
            m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
            m[1] = 2.0f * x * y + 2.0f * z * w;
            m[2] = 2.0f * x * z - 2.0f * y * w;
            m[4] = 2.0f * x * y - 2.0f * z * w;
            m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
            m[6] = 2.0f * y * z + 2.0f * x * w;
            m[8] = 2.0f * x * z + 2.0f * y * w;
            m[9] = 2.0f * y * z - 2.0f * x * w;
            m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
            m[3] = m[7] = m[11] = 0.0f;
            m[15] = 1.0f;
            if ((m_flags & ESNF_SCALE_ONE) == 0) {
                for (int r = 0; r < 3; ++r) {
                    m[r] *= m_scale.X;
                    m[4 + r] *= m_scale.Y;
                    m[8 + r] *= m_scale.Z;
                }
            }
        }
        m_flags &= ~ESNF_RELATIVE_IDENTITY;
        m[12] = m_position.X;
        m[13] = m_position.Y;
        m[14] = m_position.Z;
    }
    m_flags &= ~ESNF_RELATIVE_CHANGED;
}

const core::CMatrix4& ISceneNode::getRelativeTransformation()
{
    rebuildRelativeTransformation();
    return m_relativeTransformation;
}

// Rebuilds the absolute matrix as parent times relative and tells whether it did. The node's dirty
// bit is read but not cleared here.
bool ISceneNode::updateAbsolutePosition()
{
    const core::CMatrix4* parentMatrix = nullptr;
    bool parentIdentity = true;
    if (m_parent) {
        parentMatrix = &m_parent->getAbsoluteTransformation();
        if (((m_flags | m_parent->m_flags) & ESNF_ABSOLUTE_DIRTY) == 0)
            return false;
        parentIdentity = (m_parent->m_flags & ESNF_ABSOLUTE_IDENTITY) != 0;
    } else if ((m_flags & ESNF_ABSOLUTE_DIRTY) == 0) {
        return false;
    }

    rebuildRelativeTransformation();

    // The identity bits save the product: with an identity parent the relative matrix is the
    // result, and with an identity relative matrix the parent's is.
    if (parentIdentity) {
        if (m_flags & ESNF_RELATIVE_IDENTITY) {
            if ((m_flags & ESNF_ABSOLUTE_IDENTITY) == 0)
                m_absoluteTransformation.makeIdentity();
            m_flags |= ESNF_ABSOLUTE_IDENTITY;
        } else {
            m_absoluteTransformation = m_relativeTransformation;
            m_flags &= ~ESNF_ABSOLUTE_IDENTITY;
        }
    } else {
        if (m_flags & ESNF_RELATIVE_IDENTITY) {
            m_absoluteTransformation = *parentMatrix;
        } else {
            // The affine product: both fourth rows are taken as (0, 0, 0, 1).
            const float* p = parentMatrix->M;
            const float* r = m_relativeTransformation.M;
            float* out = m_absoluteTransformation.M;
            for (int c = 0; c < 3; ++c)
                for (int row = 0; row < 3; ++row)
                    out[4 * c + row] = p[row] * r[4 * c] + p[4 + row] * r[4 * c + 1] + p[8 + row] * r[4 * c + 2];
            // The child's offset passes through the parent's axes first: a parent at X = 10 with
            // scale 2 and a child at 3 give 10 + 2 * 3 = 16.
            for (int row = 0; row < 3; ++row)
                out[12 + row] = p[12 + row] + (p[row] * r[12] + p[4 + row] * r[13] + p[8 + row] * r[14]);
            out[3] = out[7] = out[11] = 0.0f;
            out[15] = 1.0f;
        }
        m_flags &= ~ESNF_ABSOLUTE_IDENTITY;
    }
    m_flags |= ESNF_BOX_DIRTY;
    return true;
}

// The plain form updates this node and only marks its direct children, which recompute at their
// own next update. It returns 1 if the node was rebuilt, else 0.
std::uint32_t ISceneNode::refreshAbsolutePosition(bool recursive)
{
    if (recursive)
        return refreshSubtreeAbsolutePositions(this);
    if (!updateAbsolutePosition())
        return 0;
    for (ISceneNode& child : m_children)
        child.m_flags |= ESNF_ABSOLUTE_DIRTY;
    return 1;
}

void ISceneNode::setRelativeTransformation(const core::CMatrix4& matrix)
{
    const core::CMatrix4 copy(matrix); // the argument may be our own matrix
    setPosition(copy.getTranslation());
    core::quaternion rotation;
    rotation = copy;
    setRotation(rotation);
    setScale(core::vector3df(columnLength(copy, 0), columnLength(copy, 1), columnLength(copy, 2)));
    // The setters have asked for a rebuild; storing the matrix and clearing the change bits keeps
    // it exactly as given. A mirrored matrix survives this way, though column lengths are never
    // negative, until a new scale or rotation has it rebuilt from the parts.
    m_relativeTransformation = copy;
    m_flags &= ~ESNF_RELATIVE_CHANGED;
}

// Works backwards from a world matrix: it finds the relative matrix that gives it under the
// current parent, then splits that into position, scale and rotation. The parts are written
// directly rather than through the setters, so no change bit is raised.
void ISceneNode::setAbsoluteTransformation(const core::CMatrix4& matrix)
{
    m_absoluteTransformation = matrix;

    const bool parentIdentity = !m_parent || (m_parent->m_flags & ESNF_ABSOLUTE_IDENTITY) != 0;
    if (parentIdentity) {
        m_relativeTransformation = matrix;
    } else {
        core::CMatrix4 inverse(core::CMatrix4::EM4CONST_NOTHING);
        if (m_parent->getAbsoluteTransformation().getInverse(inverse)) {
            // The inverse stands on the left to undo the parent: a parent at X = 10 and a target
            // at X = 12 leave a relative X of 2.
            m_relativeTransformation.setbyproduct(inverse, matrix);
        } else {
            // A singular parent has no inverse: keep the matrix itself as the
            // relative one rather than leave it undefined.
            os::Printer::logf(2, "Scene node \"%s\": parent transformation is singular, keeping the matrix as relative",
                              getName());
            m_relativeTransformation = matrix;
        }
    }

    const core::CMatrix4& rel = m_relativeTransformation;
    m_position = rel.getTranslation();
    const float lengths[3] = {columnLength(rel, 0), columnLength(rel, 1), columnLength(rel, 2)};
    m_scale.set(lengths[0], lengths[1], lengths[2]);
    core::CMatrix4 rotationMatrix;
    for (int c = 0; c < 3; ++c) {
        // A zero column has no direction: keep the identity column there.
        if (lengths[c] == 0.0f)
            continue;
        for (int r = 0; r < 3; ++r)
            rotationMatrix.M[4 * c + r] = rel.M[4 * c + r] / lengths[c];
    }
    m_rotation = rotationMatrix;

    const std::uint32_t identityBits = (isScaleOne(m_scale) ? ESNF_SCALE_ONE : 0u)
        | (isRotationIdentity(m_rotation) ? ESNF_ROTATION_IDENTITY : 0u)
        | (isPositionZero(m_position) ? ESNF_POSITION_ZERO : 0u);
    m_flags &= ~(ESNF_PARTS_IDENTITY | ESNF_RELATIVE_IDENTITY | ESNF_ABSOLUTE_IDENTITY);
    m_flags |= identityBits;
    if (identityBits == ESNF_PARTS_IDENTITY) {
        m_flags |= ESNF_RELATIVE_IDENTITY;
        // With identity parts the absolute matrix equals the parent's, so it is the identity only
        // if the parent's is.
        if (parentIdentity)
            m_flags |= ESNF_ABSOLUTE_IDENTITY;
    }
    m_flags |= ESNF_BOX_DIRTY;
    for (ISceneNode& child : m_children)
        child.m_flags |= ESNF_ABSOLUTE_DIRTY;
}

// Updates the whole subtree first and then tells the new manager's cullers once, with the
// subtree's top node. A null manager detaches the subtree without telling a culler.
void ISceneNode::setSceneManager(CSceneManager* sceneManager)
{
    SSceneManagerVisitor visitor{sceneManager};
    traverse(visitor, this);
    if (sceneManager) {
        // Copy: a culler may change the list while it is told.
        const std::vector<boost::intrusive_ptr<ICuller>> cullers = sceneManager->getCullers();
        for (const boost::intrusive_ptr<ICuller>& culler : cullers)
            culler->onNodeSceneManagerChanged(sceneManager, this);
    }
}

// Does nothing without a scene manager. parent is the node that gained or lost the child, or null
// when node itself changed.
void ISceneNode::sendNodeChanged(ISceneNode* parent, ISceneNode* node)
{
    if (!m_sceneManager)
        return;
    const std::vector<boost::intrusive_ptr<ICuller>> cullers = m_sceneManager->getCullers();
    for (const boost::intrusive_ptr<ICuller>& culler : cullers)
        culler->onNodeChanged(parent, node);
}

void ISceneNode::sendVisibilityChanged(ISceneNode* node)
{
    if (!m_sceneManager)
        return;
    const std::vector<boost::intrusive_ptr<ICuller>> cullers = m_sceneManager->getCullers();
    for (const boost::intrusive_ptr<ICuller>& culler : cullers)
        culler->onNodeVisibilityChanged(node);
}

void ISceneNode::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    const std::uint32_t type = getType();
    // The type number holds four characters, lowest byte first: 0x64636261 becomes "abcd".
    const char typeText[5] = {static_cast<char>(type & 0xFF), static_cast<char>((type >> 8) & 0xFF),
                              static_cast<char>((type >> 16) & 0xFF), static_cast<char>(type >> 24), '\0'};
    out->addString("Type", typeText, false);
    out->addString("Name", getName(), false);
    out->addString("UID", getUID(), false);
    out->addString("ScopeID", getScopeID(), false);
    out->addInt("Id", m_id, false);
    out->addVector3D("Position", getPosition(), false);
    out->addQuaternion("Rotation", getRotation(), false);
    out->addVector3D("Scale", getScale(), false);
    out->addBool("Visible", isTrulyVisible(), false);
    // Modes without a name are written as an empty value.
    out->addEnumByIndex("AutomaticCulling", static_cast<int>(m_flags & ESNF_CULLING_MASK), CullingNames, false);
    out->addBool("IsDebugObject", isDebugObject(), false);
    // An exact comparison, not a bit test; deserializeAttributes uses the same condition, so both
    // sides agree on these two attributes.
    if (options && options->Flags == 2) {
        out->addFloat("Camera Offset", getCameraOffset(), false);
        out->addInt("Rendering Layer", getRenderingLayer(), false);
    }
}

// Goes through the setters, so change bits and the visibility of the subtree follow the values
// read. Type, UID and ScopeID are not read here.
void ISceneNode::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    setName(in->getString("Name"));
    m_id = in->getInt("Id");
    setPosition(in->getVector3D("Position"));
    // Rotation comes either as a quaternion or, when the attribute's type is vector3d, as Euler
    // angles in degrees; a missing type name is taken as a quaternion.
    const wchar_t* rotationType = in->getAttributeTypeString("Rotation");
    if (rotationType && std::wcscmp(rotationType, L"vector3d") == 0)
        setRotation(quaternionFromDegrees(in->getVector3D("Rotation")));
    else
        setRotation(in->getQuaternion("Rotation"));
    setScale(in->getVector3D("Scale"));
    setVisible(in->getBool("Visible"));
    // A mode the names do not know leaves the culling as it is.
    const int culling = in->getEnumIndex("AutomaticCulling", CullingNames);
    if (culling >= 0 && culling < CullingNameCount)
        m_flags = (m_flags & ~ESNF_CULLING_MASK) | static_cast<std::uint32_t>(culling);
    setIsDebugObject(in->getBool("IsDebugObject"));
    if (options && options->Flags == 2) {
        setCameraOffset(in->getFloat("Camera Offset"));
        setRenderingLayer(in->getInt("Rendering Layer"));
    }
    refreshAbsolutePosition(false);
}

// Copies the source's state, then clones its children and animators into this node. Triangle
// selector and user data are shared, not cloned. Null and the node itself are ignored.
void ISceneNode::cloneMembers(ISceneNode* source)
{
    if (!source || source == this)
        return;
    m_name = source->m_name;
    m_absoluteTransformation = source->m_absoluteTransformation;
    m_relativeTransformation = source->m_relativeTransformation;
    m_position = source->m_position;
    m_rotation = source->m_rotation;
    m_scale = source->m_scale;
    m_id = source->m_id;
    setTriangleSelector(source->m_triangleSelector);
    m_flags = (m_flags & ~ESNF_CULLING_MASK) | (source->m_flags & ESNF_CULLING_MASK);
    m_flags = source->m_flags;
    // The copy belongs to no scene yet, so the links made below send nothing to the cullers;
    // addChildImpl sets the manager when the copy is placed in a scene.
    m_sceneManager = nullptr;
    setUserData(source->m_userData);
    for (ISceneNode& child : source->m_children) {
        Ptr copy = child.clone();
        if (copy)
            addChild(copy);
    }
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : source->m_animators) {
        boost::intrusive_ptr<ISceneNodeAnimator> copy = animator->clone();
        if (copy)
            addAnimator(copy);
    }
}

ISceneNode::Ptr ISceneNode::getSceneNodeFromName(const char* name)
{
    return Ptr(findSceneNodeFromName(this, name));
}

ISceneNode::Ptr ISceneNode::getSceneNodeFromUID(const char* uid)
{
    return Ptr(findSceneNodeFromUID(this, uid));
}

ISceneNode::Ptr ISceneNode::getSceneNodeFromType(std::uint32_t type)
{
    return Ptr(findSceneNodeFromType(this, type));
}

void ISceneNode::getSceneNodesFromType(std::uint32_t type, std::vector<Ptr>& out)
{
    collectSceneNodesFromType(this, type, out);
}

ISceneNode::Ptr ISceneNode::getSceneNodeFromId(ISceneNode* start, std::int32_t id)
{
    return Ptr(findSceneNodeFromId(start, id));
}

namespace {
// Children only, case-sensitive, scene-database roots skipped with their subtrees.
struct SScopeVisitor
{
    // The start node is never a match itself, and since it is tested first, a search may begin at
    // a database root.
    ISceneNode* root;
    const char* key;
    ISceneNode* found = nullptr;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        if (node == root)
            return ETA_DESCEND;
        if (node->getType() == ESNT_DATABASE_ROOT)
            return ETA_SKIP;
        if (std::strcmp(node->getScopeID(), key) == 0) {
            found = node;
            return ETA_STOP;
        }
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) {}
};
} // namespace

ISceneNode::Ptr ISceneNode::getSceneNodeFromScopeID(const char* scopeId)
{
    SScopeVisitor visitor{this, scopeId ? scopeId : ""};
    traverse(visitor, this);
    return Ptr(visitor.found);
}

namespace {

// Runs a tree edit at once on the main thread; from any other thread queues it
// as a scene-node task for the main thread, which holds the nodes' references
// until it has run (or runs it at once when the manager asks producers to).
template <class Edit>
void runOnMainThread(const Edit& edit)
{
    if (brum::IsMainThread()) {
        edit();
        return;
    }
    brum::Task* task = new brum::Task(new brum::task_detail::TRunnable<Edit>(edit), true);
    brum::TaskManager& manager = brum::TaskManager::Holder<SCENE_NODE_TASK>::s_TaskManagerInstance;
    if (manager.m_RunInPlace) {
        // Here the task runs on the calling thread and never enters the queue, so this path must
        // also delete it if the task asks for that.
        task->Run();
        if (task->GetDeleteAfterRun())
            delete task;
        return;
    }
    // Once pushed, the task may run on another thread at any moment, so it is not touched again
    // here.
    manager.PushTask(task);
}

} // namespace

// On the main thread the edit is done on return; from another thread it comes later, and the
// references in the task keep both nodes alive until then.
void ISceneNode::addChildAsync(const Ptr& child)
{
    runOnMainThread(SAddChildTask(Ptr(this), child));
}

void ISceneNode::removeAsync()
{
    runOnMainThread(SRemoveNodeTask{Ptr(this)});
}

// Removes the children one by one, each with its own task when called off the main thread. On the
// main thread each removal is immediate, which is why the iterator steps ahead first.
void ISceneNode::removeAllAsync()
{
    for (ChildList::iterator it = m_children.begin(); it != m_children.end();) {
        Ptr child(&*it);
        ++it;
        child->removeAsync();
    }
}

} // namespace scene
} // namespace zanith
