/*
 * Runs a container's children through everything a display tree needs: member access, collection
 * marks, advancing, transforms, mouse search, drawing, bounds and script edits. The display list
 * holds the children, and most operations walk it recursively, relying on the depth cap that
 * addChildObject enforces. Containers in 3D mode also build a 4x4 matrix and push it on a stack,
 * one for hit tests and one in the render handler, so that nested containers can build on it.
 * Values for 3D live in an extras record that exists only where something asked for it.
 */
#include "vantle/display/ASDisplayObjectContainer.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/display/Box3.h"
#include "vantle/display/Effect.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/display/Transform3D.h"
#include "vantle/display/display3D.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Point.h"
#include "vantle/geometry/finite.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/StandardMembers.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>

namespace vantle {

namespace {

// Where each 3D member keeps its value in the extras record.
int valueSlotOf(int member)
{
    switch (member) {
    case M_Z:
        return CharacterExtras::Z;
    case M_ZSCALE:
        return CharacterExtras::Z_SCALE;
    case M_XROTATION:
        return CharacterExtras::X_ROTATION;
    case M_YROTATION:
        return CharacterExtras::Y_ROTATION;
    case M_REFLECTION_DISTANCE:
        return CharacterExtras::REFLECTION_DISTANCE;
    case M_REFLECTION_ALPHA:
        return CharacterExtras::REFLECTION_ALPHA;
    case M_MAP_SCALE_X:
        return CharacterExtras::MAP_SCALE_X;
    case M_MAP_SCALE_Y:
        return CharacterExtras::MAP_SCALE_Y;
    default:
        return -1;
    }
}

// The members that put a display object into 3D mode when read or written.
bool switchesInto3D(int member)
{
    // The reflection and map scale members are missing here on purpose of the tests below: using
    // them stores or reads a value without changing the mode.
    return member == M_Z || member == M_ZSCALE || member == M_XROTATION || member == M_YROTATION;
}

// How deep this container sits; the instantiation cap keeps the recursive
// walks below it.
std::int32_t depthOf(Character* character)
{
    // The count stops at one past the cap, which is enough for callers that only compare it with
    // the cap.
    std::int32_t depth = 0;
    for (Character* c = character->getParent(); c && depth <= limits::kDisplayDepth; c = c->getParent())
        ++depth;
    return depth;
}

// The levels of containers below character (0 for a leaf); the walk is
// bounded by the depth cap every tree already keeps.
std::int32_t heightOf(Character* character)
{
    if (!character->is(CLASS_DISPLAY_OBJECT_CONTAINER))
        return 0;
    DisplayList& list = static_cast<ASDisplayObjectContainer*>(character)->getDisplayList();
    std::int32_t height = 0;
    // Each child adds one level to its own height: a container holding a leaf has height 1, and
    // one holding that container has height 2. An empty container counts 0, like a leaf.
    for (std::int32_t i = 0; i < list.size(); ++i) {
        std::int32_t below = 1 + heightOf(list.getCharacter(i));
        height = below > height ? below : height;
    }
    return height;
}

ASDisplayObjectContainer* receiverOf(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_DISPLAY_OBJECT_CONTAINER))
        return nullptr;
    return static_cast<ASDisplayObjectContainer*>(fn.thisPtr);
}

// Argument n when it is a display object, else null.
Character* displayObjectArg(const FunctionCall& fn, std::int32_t n)
{
    if (fn.nargs <= n)
        return nullptr;
    ASObject* object = fn.arg(n).toObject();
    if (!object || !object->is(CLASS_CHARACTER))
        return nullptr;
    return static_cast<Character*>(object);
}

bool isIn3DMode(const Character* character)
{
    // Uses findExtras so that asking does not create a record; no record means 2D.
    const CharacterExtras* extras = character->findExtras();
    return extras && extras->has3D;
}

// The 2D matrix as a 4x4 one, multiplied onto m.
void multiplyBy2D(Matrix4* m, const Matrix& matrix)
{
    Matrix4 flat;
    flat.setMatrix(matrix);
    m->multiply(flat);
}

// Where the ray meets the plane of m (its z axis the normal, its
// translation a point on it), in m's local x and y. False when the ray runs
// along the plane or m cannot be inverted.
bool meetPlane(const Matrix4& m, const PointerRay& ray, Point* local)
{
    // The matrix is stored row by row, so the z axis is the third column (2, 6, 10) and the
    // translation the fourth (3, 7, 11).
    Vector3 n{m.m[2], m.m[6], m.m[10]};
    n.normalize();
    const Vector3 o{m.m[3], m.m[7], m.m[11]};
    const Vector3 d{ray.p1.x - ray.p0.x, ray.p1.y - ray.p0.y, ray.p1.z - ray.p0.z};
    float den = n.x * d.x + n.y * d.y + n.z * d.z;
    if (den == 0.0f)
        return false;
    // Solves n . (p0 + t * d) = n . o for t. A ray from z = -10 to z = 10 and the plane z = 0 give
    // den = 20 and t = 10 / 20 = 0.5, the midpoint. t is not limited to 0 to 1, so the ray acts as
    // an endless line.
    float t = ((n.x * o.x + n.y * o.y + n.z * o.z) - (n.x * ray.p0.x + n.y * ray.p0.y + n.z * ray.p0.z)) / den;
    const Vector3 h{ray.p0.x + t * d.x, ray.p0.y + t * d.y, ray.p0.z + t * d.z};
    Matrix4 inverse;
    if (!inverse.setInverse(m))
        return false;
    const float* r = inverse.m;
    // Local z is left out, since a point on the plane has none.
    local->x = r[0] * h.x + r[1] * h.y + r[2] * h.z + r[3];
    local->y = r[4] * h.x + r[5] * h.y + r[6] * h.z + r[7];
    // A nearly parallel ray can give a huge t; a result that overflowed counts as a miss.
    return std::isfinite(local->x) && std::isfinite(local->y);
}

} // namespace

ASDisplayObjectContainer::ASDisplayObjectContainer(Player* player, Character* parent, std::int32_t id)
    : Character(player, parent, id)
{
}

ASDisplayObjectContainer::~ASDisplayObjectContainer() = default;

bool ASDisplayObjectContainer::is(int classId) const
{
    return classId == CLASS_DISPLAY_OBJECT_CONTAINER || Character::is(classId);
}

bool ASDisplayObjectContainer::getStandardMember(int member, ASValue* out)
{
    if (member == M_NUM_CHILDREN) {
        out->setNumber(m_displayList.size());
        return true;
    }
    if (member == M_MOUSE_CHILDREN) {
        out->setBool(m_mouseChildren);
        return true;
    }
    if (member == M_CAMERA_DISTANCE_SORT) {
        // Reading the sort flag leaves a container without extras as it is; only writing it
        // creates the record.
        CharacterExtras* extras = findExtras();
        out->setBool(extras && extras->flags3D[0]);
        return true;
    }
    int slot = valueSlotOf(member);
    if (slot < 0)
        return Character::getStandardMember(member, out);
    // Comes before the lookup below, so that a record made by enable3D is the one that gets read.
    if (switchesInto3D(member))
        enable3D(this);
    CharacterExtras* extras = findExtras();
    // Stands in for a missing record, so reading a reflection or map scale member gives the
    // default without allocating.
    static const CharacterExtras defaults;
    out->setNumber((extras ? extras : &defaults)->values3D[slot]);
    return true;
}

bool ASDisplayObjectContainer::setStandardMember(int member, const ASValue& value)
{
    if (member == M_MOUSE_CHILDREN) {
        m_mouseChildren = value.toBool();
        return true;
    }
    if (member == M_CAMERA_DISTANCE_SORT) {
        getExtras()->flags3D[0] = value.toBool();
        return true;
    }
    int slot = valueSlotOf(member);
    if (slot < 0)
        return Character::setStandardMember(member, value);
    // The mode is switched before the value is stored, so nothing enable3D sets up can overwrite
    // the new value.
    if (switchesInto3D(member))
        enable3D(this);
    CharacterExtras* extras = getExtras();
    extras->values3D[slot] = finiteOrZero(float(value.toNumber()));
    // Only the members that place the container in 3D mark its world matrix dirty; the others just
    // store their value.
    if (switchesInto3D(member)) {
        setWorldMatrixDirty();
        invalidate();
    }
    return true;
}

void ASDisplayObjectContainer::clearRefs(std::int32_t generation)
{
    Character::clearRefs(generation);
    // Objects below may refer back to this container. The generation stamp, set before the loop,
    // makes the second visit in a pass return at once instead of recursing without end.
    if (m_childrenClearedIn == generation)
        return;
    m_childrenClearedIn = generation;
    for (std::int32_t i = 0; i < m_displayList.size(); ++i) {
        // Held during the call, so the child stays alive even if clearing references takes it off
        // the list.
        SmartPtr<Character> child(m_displayList.getCharacter(i));
        child->clearRefs(generation);
    }
}

void ASDisplayObjectContainer::thisAlive()
{
    Character::thisAlive();
    Player* player = getPlayer();
    // Children already marked in this generation are skipped. Without a player there is no
    // generation to compare with, and INT_MAX lets any smaller mark through.
    const std::int32_t generation = player ? player->getGeneration() : INT_MAX;
    for (std::int32_t i = 0; i < m_displayList.size(); ++i) {
        Character* child = m_displayList.getCharacter(i);
        if (child->getMark() < generation)
            markReached(child);
    }
}

void ASDisplayObjectContainer::advance(float deltaTime)
{
    // Raised when a child still needs advancing, never lowered here: a
    // container once flagged keeps being visited.
    if (m_displayList.advanceAll(deltaTime))
        setNeedsAdvance(true);
}

void ASDisplayObjectContainer::updateWorldMatrix()
{
    assert(depthOf(this) <= limits::kDisplayDepth);
    // The container goes first, because the children's world matrices contain its own.
    Character::updateWorldMatrix();
    for (std::int32_t i = 0; i < m_displayList.size(); ++i)
        m_displayList.getCharacter(i)->updateWorldMatrix();
}

void ASDisplayObjectContainer::updateWorldCxForm()
{
    assert(depthOf(this) <= limits::kDisplayDepth);
    Character::updateWorldCxForm();
    for (std::int32_t i = 0; i < m_displayList.size(); ++i)
        m_displayList.getCharacter(i)->updateWorldCxForm();
}

Character* ASDisplayObjectContainer::findMouseTarget(float x, float y, Point*)
{
    // For callers without a ray. A 2D container does not use the ray itself but hands it down to
    // its children.
    return findMouseTarget(x, y, PointerRay());
}

Character* ASDisplayObjectContainer::findMouseTarget(float x, float y, const PointerRay& ray)
{
    assert(depthOf(this) <= limits::kDisplayDepth);
    if (!isVisible())
        return nullptr;
    // The coordinates arrive in the parent's space and are turned into this container's space by
    // one of the two branches below.
    Point local;
    local.x = x;
    local.y = y;

    // A 3D container stands on the hit-test stack while its children are
    // tried, so that 3D children below it build on its transform.
    array<Transform3D> ownStack;
    array<Transform3D>* stack = nullptr;
    if (isIn3DMode(this)) {
        Player* player = getPlayer();
        Root* root = player ? player->getRoot() : nullptr;
        // The root's stack is shared by the whole search, which is how a nested 3D container finds
        // the entry of the one above. Without a root, a local stack serves this level alone.
        stack = root ? &root->getHitTestStack() : &ownStack;
        Transform3D entry;
        // An entry with an owner was pushed by a 3D container and is used as it stands. With any
        // other entry, or none, the parent's world matrix still has to be multiplied in.
        bool onHostEntry = stack->size() > 0 && stack->back().owner;
        if (stack->size() > 0)
            entry.matrix = stack->back().matrix;
        if (!onHostEntry) {
            if (Character* parent = getParent())
                multiplyBy2D(&entry.matrix, parent->getWorldMatrix());
        }
        Matrix4 own;
        getLocal3DMatrix(this, &own);
        entry.matrix.multiply(own);
        // Returns before the push, so a miss leaves the stack as it was.
        if (!meetPlane(entry.matrix, ray, &local))
            return nullptr;
        entry.owner = this;
        stack->push_back(entry);
    } else {
        getMatrix().transformByInverse(&local);
    }

    // The child that takes the mouse ends the search, and so does a visible
    // "hitzone" child. Of the children hit, the topmost is kept: a lower
    // child missed afterwards does not undo that hit.
    Character* active = nullptr;
    SmartPtr<Character> firstHit;
    // Runs from the last child to the first, since later children lie on top.
    for (std::int32_t i = m_displayList.size() - 1; i >= 0; --i) {
        SmartPtr<Character> child(m_displayList.getCharacter(i));
        if (!child->isVisible())
            continue;
        Character* hit = child->findMouseTarget(local.x, local.y, ray);
        if (hit && !firstHit)
            firstHit = hit;
        if (hit && hit->wantsMouseEvents()) {
            active = hit;
            break;
        }
        if (std::strcmp(child->getName().c_str(), "hitzone") == 0)
            break;
    }
    // The loop above leaves only by break, never by return, so each push is matched by this pop.
    if (stack)
        stack->resize(stack->size() - 1);

    Player* player = getPlayer();
    // In AS3, switched-off mouse children make the container itself the target of any hit, while
    // otherwise a child that wants events comes before the container. Outside AS3, or when no
    // child wants them, the container is asked first. A hit on a plain child of a listening
    // container thus gives the container in both cases.
    if (player && player->isAS3() && firstHit) {
        if (!m_mouseChildren)
            return this;
        if (active)
            return active;
    }
    if (!firstHit)
        return nullptr;
    if (wantsMouseEvents())
        return this;
    return active ? active : firstHit.get();
}

void ASDisplayObjectContainer::display()
{
    assert(depthOf(this) <= limits::kDisplayDepth);
    // Both flags are read before the refresh, which may reset them; the display list needs to know
    // what changed.
    bool matrixChanged = isWorldMatrixDirty();
    bool cxFormChanged = isWorldCxFormDirty();
    refreshWorldTransforms();
    if (m_displayList.size() > 0) {
        RenderHandler* handler = s_render_handler;
        Player* player = getPlayer();
        const Effect& effect = getEffect();
        // The filter pass is tested before the mask below, so a container drawn into a layer does
        // not push its mask.
        bool filterPass = handler && effect.needsFilterPass();
        // Inside a masked container the outer mask is in force: a nested
        // one is not combined with it.
        Character* mask = getMask();
        // With the stack in use by an outer container, this one draws its children without pushing
        // a mask.
        bool useMask = mask && player && player->getMaskStack().size() == 0;

        bool pushed = false;
        if (isIn3DMode(this)) {
            // The transform above: the drawing 3D container's, seen from its
            // own world, else the parent's world.
            Matrix4 m;
            bool onContainer = false;
            if (handler && handler->get3DStack().size() > 0) {
                const Transform3D& top = handler->get3DStack().back();
                m = top.matrix;
                if (top.owner) {
                    multiplyBy2D(&m, top.owner->getWorldMatrix());
                    onContainer = true;
                }
            }
            if (!onContainer) {
                if (Character* parent = getParent())
                    multiplyBy2D(&m, parent->getWorldMatrix());
            }
            Matrix4 own;
            getLocal3DMatrix(this, &own);
            m.multiply(own);
            const CharacterExtras* extras = findExtras();
            // The extras cannot be null here, because 3D mode requires them. Sorting uses m before
            // the correction below, while it still maps from this container's space.
            if (extras->flags3D[0] && m_displayList.size() >= 2)
                sortChildrenByDepth(m);
            if (handler) {
                // The children draw with their world matrices, which already
                // hold this container's: the pushed transform takes that out.
                Matrix4 world;
                Matrix4 unworld;
                world.setMatrix(getWorldMatrix());
                unworld.setInverse(world);
                // With W this container's world matrix and L a child's own, the child draws with W
                // * L. Pushing m * inverse(W) gives m * inverse(W) * W * L = m * L, so W is not
                // applied twice.
                m.multiply(unworld);
                handler->pushMatrix3D(m, this);
                pushed = true;
            }
        }

        if (filterPass) {
            handler->beginLayer();
            m_displayList.display(matrixChanged, cxFormChanged);
            Rect bounds = Rect::empty();
            // Measured after the children have drawn and while the 3D matrix is still pushed; the
            // layer closes before that matrix is popped.
            getProjectedBounds(this, &bounds);
            handler->endLayer(effect, bounds);
        } else if (useMask) {
            // The mask stack and the handler keep bare pointers, so this reference keeps the mask
            // alive until both have let go of it.
            SmartPtr<Character> held(mask);
            array<Character*>& masks = player->getMaskStack();
            masks.push_back(mask);
            if (handler)
                handler->currentMask = mask;
            m_displayList.display(matrixChanged, cxFormChanged);
            masks.resize(masks.size() - 1);
            if (handler)
                handler->currentMask = nullptr;
        } else {
            m_displayList.display(matrixChanged, cxFormChanged);
        }
        // pushed is set only with a handler present, so no further null check is needed.
        if (pushed)
            handler->popMatrix3D();
    }
    runRenderCallback();
}

void ASDisplayObjectContainer::sortChildrenByDepth(const Matrix4& m)
{
    for (std::int32_t i = 0; i < m_displayList.size(); ++i) {
        Character* child = m_displayList.getCharacter(i);
        // Only clips get a key: the others keep theirs (0 without an extras
        // record, which is not made for them).
        if (!child->is(CLASS_SPRITE_INSTANCE))
            continue;
        // Creates the record if needed, as the key has to be stored somewhere.
        CharacterExtras* extras = child->getExtras();
        Matrix4 c = m;
        Matrix4 own;
        getLocal3DMatrix(child, &own);
        c.multiply(own);
        // The child's box in its own coordinates; a child without one
        // counts as a point at its origin.
        Rect r = Rect::empty();
        child->getBounds(&r);
        if (r.xMax < r.xMin || r.yMax < r.yMin) {
            r = Rect();
        } else {
            // getBounds includes the child's 2D matrix; undoing it keeps the placement from
            // counting twice, since c places the child already.
            Matrix inverse;
            inverse.setInverse(child->getMatrix());
            inverse.transform(&r);
        }
        // The depth of the box's centre, from the third row of c. With m[8] = 0.5, m[9] = 0, m[11]
        // = 50 and x from 0 to 100, it is (100 + 50) * 0.5 = 75, the same as 50 + 0.5 * 50.
        extras->depthKey = (2.0f * c.m[11] + (r.xMin + r.xMax) * c.m[8] + (r.yMin + r.yMax) * c.m[9]) * 0.5f;
    }
    // Reorders the list itself, so the new order also holds for later index lookups and mouse
    // searches.
    m_displayList.sortByDepthKey();
}

// Despite the name, the box comes out in the parent's space. When there is none, *bounds is left
// untouched, so callers preset it with the empty box.
void ASDisplayObjectContainer::getLocalBounds(Rect* bounds)
{
    // An empty container has no box and keeps its flag.
    if (m_displayList.size() == 0)
        return;
    if (isBoundsDirty()) {
        // Dropped before the loop, so that a container whose children all lack area does not keep
        // reporting its old box.
        m_hasCachedBounds = false;
        const Matrix& own = getMatrix();
        for (std::int32_t i = 0; i < m_displayList.size(); ++i) {
            Character* child = m_displayList.getCharacter(i);
            Rect box = Rect::empty();
            child->getBounds(&box);
            // Children without area (a vertical line, say) add nothing.
            if (box.xMax <= box.xMin || box.yMax <= box.yMin)
                continue;
            // Each child's box goes to the parent's space on its own: under
            // a turn, the box around the turned union would be wider.
            own.transform(&box);
            // The first box replaces the cached one instead of extending it, as the cache still
            // holds the previous result.
            if (!m_hasCachedBounds) {
                m_cachedBounds = box;
                m_hasCachedBounds = true;
                continue;
            }
            m_cachedBounds.xMin = box.xMin < m_cachedBounds.xMin ? box.xMin : m_cachedBounds.xMin;
            m_cachedBounds.yMin = box.yMin < m_cachedBounds.yMin ? box.yMin : m_cachedBounds.yMin;
            m_cachedBounds.xMax = box.xMax > m_cachedBounds.xMax ? box.xMax : m_cachedBounds.xMax;
            m_cachedBounds.yMax = box.yMax > m_cachedBounds.yMax ? box.yMax : m_cachedBounds.yMax;
        }
        // Cleared even if no child had a box: that outcome is cached too, through
        // m_hasCachedBounds.
        clearBoundsDirty();
    }
    if (!m_hasCachedBounds)
        return;
    *bounds = m_cachedBounds;
}

void ASDisplayObjectContainer::getBounds3D(const Matrix4& matrix, Box3* box)
{
    assert(depthOf(this) <= limits::kDisplayDepth);
    Matrix4 c = matrix;
    Matrix4 own;
    getLocal3DMatrix(this, &own);
    // The product covers everything down to this container and is passed on as the children's
    // starting matrix. The container adds no box of its own; visible children extend the shared
    // one.
    c.multiply(own);
    for (std::int32_t i = 0; i < m_displayList.size(); ++i) {
        Character* child = m_displayList.getCharacter(i);
        if (child->isVisible())
            child->getBounds3D(c, box);
    }
}

bool ASDisplayObjectContainer::hitTestPoint(float x, float y, bool testShape)
{
    if (!testShape) {
        // The box on the stage, whether shown or not; edges count.
        Rect r = Rect::empty();
        getBounds(&r);
        if (Character* parent = getParent())
            parent->getWorldMatrix().transform(&r);
        return r.xMin <= x && x <= r.xMax && r.yMin <= y && y <= r.yMax;
    }
    if (!isVisible())
        return false;
    Point local;
    local.x = x;
    local.y = y;
    getMatrix().transformByInverse(&local);
    for (std::int32_t i = 0; i < m_displayList.size(); ++i) {
        Character* child = m_displayList.getCharacter(i);
        // One visible child that is hit settles the answer, so the order of the walk does not
        // matter.
        if (child->isVisible() && child->hitTestPoint(local.x, local.y, true))
            return true;
    }
    return false;
}

void ASDisplayObjectContainer::clearDisplayList()
{
    m_displayList.clear();
}

void ASDisplayObjectContainer::addChildObject(Character* child)
{
    // A child already in this list stays at its position and is not moved to the top.
    if (!child || m_displayList.getIndexOf(child) >= 0)
        return;
    // The walk starts at this container, so adding a container to itself is refused as well. A
    // cycle would leave the recursive walks without an end.
    std::int32_t links = 0;
    for (Character* c = this; c && links <= limits::kDisplayDepth; c = c->getParent(), ++links) {
        if (c == child) {
            logError("error: addChild refused: the child contains its new parent\n");
            return;
        }
    }
    // The deepest level after the add: a container at depth 2 taking a child of height 1 reaches 2
    // + 1 + 1 = 4.
    if (depthOf(this) + 1 + heightOf(child) > limits::kDisplayDepth) {
        logError("error: addChild refused: display tree deeper than %d\n", int(limits::kDisplayDepth));
        return;
    }
    // Leaving the old parent may release the list's reference, so the child is held until it is in
    // the new list.
    SmartPtr<Character> held(child);
    if (Character* oldParent = child->getParent()) {
        if (oldParent->is(CLASS_DISPLAY_OBJECT_CONTAINER))
            static_cast<ASDisplayObjectContainer*>(oldParent)->m_displayList.removeCharacter(child);
        // The "removed" handlers may have placed the child somewhere else.
        Character* now = child->getParent();
        if ((now && now != oldParent) || m_displayList.getIndexOf(child) >= 0)
            return;
    }

    // Copied before the list places the child and written back afterwards, so that it keeps its
    // position, colours and filters whatever the placing sets.
    Matrix matrix = child->getMatrix();
    CxForm cxForm = child->getCxForm();
    Effect effect(child->getEffect());
    child->setParent(this);
    m_displayList.addDisplayObject(
        child, m_displayList.getNextHighestDepth(), true, nullptr, nullptr, nullptr, 1.0f, 0);
    // Placing the child can lead to its being moved elsewhere; its new parent's settings are then
    // left alone.
    if (child->getParent() != this)
        return;
    child->setMatrix(matrix);
    child->setCxForm(cxForm);
    child->setEffect(effect);
    child->invalidate();

    // Flags the child and everything above it, so that advancing reaches the child from the top of
    // the tree.
    links = 0;
    for (Character* c = child; c && links <= limits::kDisplayDepth; c = c->getParent(), ++links)
        c->setNeedsAdvance(true);
}

void ASDisplayObjectContainer::removeChildObject(Character* child)
{
    m_displayList.removeCharacter(child);
}

void ASDisplayObjectContainer::addChild(const FunctionCall& fn)
{
    if (ASDisplayObjectContainer* self = receiverOf(fn))
        self->addChildObject(displayObjectArg(fn, 0));
}

void ASDisplayObjectContainer::addChildAt(const FunctionCall& fn)
{
    ASDisplayObjectContainer* self = receiverOf(fn);
    Character* child = displayObjectArg(fn, 0);
    if (!self || !child || fn.nargs < 2)
        return;
    // An index outside the list as it was before the call adds nothing.
    std::int32_t index = fn.arg(1).toInt();
    // The limit counts the other children. In a list of three, a new child may go to 0 to 3, but
    // one already inside only to 0 to 2, as taking it out leaves two others.
    std::int32_t count = self->m_displayList.size();
    if (self->m_displayList.getIndexOf(child) >= 0)
        --count;
    if (index < 0 || index > count)
        return;
    self->addChildObject(child);
    // Does the real positioning: addChildObject appends a new child and leaves an existing one
    // where it is.
    self->m_displayList.moveToIndex(child, index);
}

void ASDisplayObjectContainer::removeChild(const FunctionCall& fn)
{
    if (ASDisplayObjectContainer* self = receiverOf(fn))
        self->removeChildObject(displayObjectArg(fn, 0));
}

void ASDisplayObjectContainer::removeChildAt(const FunctionCall& fn)
{
    ASDisplayObjectContainer* self = receiverOf(fn);
    if (self && fn.nargs > 0)
        self->m_displayList.removeAt(fn.arg(0).toInt());
}

void ASDisplayObjectContainer::getChildAt(const FunctionCall& fn)
{
    ASDisplayObjectContainer* self = receiverOf(fn);
    Character* child = nullptr;
    if (self && fn.nargs > 0) {
        std::int32_t index = fn.arg(0).toInt();
        // The index is checked here, and one outside the list gives a null result.
        if (index >= 0 && index < self->m_displayList.size())
            child = self->m_displayList.getCharacter(index);
    }
    fn.result->setObject(child);
}

void ASDisplayObjectContainer::getChildByName(const FunctionCall& fn)
{
    ASDisplayObjectContainer* self = receiverOf(fn);
    Character* child = nullptr;
    // Only a string names a child; any other value searches the empty name.
    if (self && fn.nargs > 0)
        child = self->m_displayList.getCharacterByExactName(fn.arg(0).toString());
    fn.result->setObject(child);
}

void ASDisplayObjectContainer::getChildIndex(const FunctionCall& fn)
{
    ASDisplayObjectContainer* self = receiverOf(fn);
    Character* child = displayObjectArg(fn, 0);
    // -1 covers an unsuitable receiver or argument as well as a child that is not in the list.
    fn.result->setNumber(self && child ? self->m_displayList.getIndexOf(child) : -1);
}

void ASDisplayObjectContainer::contains(const FunctionCall& fn)
{
    ASDisplayObjectContainer* self = receiverOf(fn);
    Character* child = displayObjectArg(fn, 0);
    // Looks at direct children only; deeper descendants and the container itself give false.
    fn.result->setBool(self && child && self->m_displayList.getIndexOf(child) >= 0);
}

void ASDisplayObjectContainer::swapChildren(const FunctionCall& fn)
{
    ASDisplayObjectContainer* self = receiverOf(fn);
    if (self && fn.nargs > 1)
        self->m_displayList.swapPositions(displayObjectArg(fn, 0), displayObjectArg(fn, 1));
}

void ASDisplayObjectContainer::swapChildrenAt(const FunctionCall& fn)
{
    ASDisplayObjectContainer* self = receiverOf(fn);
    if (!self || fn.nargs < 2)
        return;
    std::int32_t count = self->m_displayList.size();
    std::int32_t a = fn.arg(0).toInt();
    std::int32_t b = fn.arg(1).toInt();
    // Both indices are checked before either child is fetched, so a bad one leaves the order
    // untouched.
    if (a < 0 || a >= count || b < 0 || b >= count)
        return;
    self->m_displayList.swapPositions(self->m_displayList.getCharacter(a), self->m_displayList.getCharacter(b));
}

} // namespace vantle
