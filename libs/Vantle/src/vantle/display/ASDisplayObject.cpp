/*
 * Implements the geometry calls scripts make on display objects: bounds, point conversion and hit
 * tests. Each call checks its receiver and arguments first, then works in the character's own, its
 * parent's or the world space. A character's bounds arrive in its parent's space, so getBounds
 * picks its further transform by how the target relates to the receiver. Results go out through
 * the call's result slot as new objects or booleans.
 */
#include "vantle/display/ASDisplayObject.h"

#include "vantle/core/limits.h"
#include "vantle/display/Character.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Point.h"
#include "vantle/geometry/Rect.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/ASPoint.h"
#include "vantle/script/ASRectangle.h"

namespace vantle {

namespace {

// Both receivers and arguments pass through here, so the cast happens only after the class check.
Character* displayObjectOf(ASObject* object)
{
    return object && object->is(CLASS_CHARACTER) ? static_cast<Character*>(object) : nullptr;
}

// The Point of a call with exactly one argument that is a Point.
ASPoint* onlyPointArg(const FunctionCall& fn)
{
    if (fn.nargs != 1)
        return nullptr;
    ASObject* object = fn.arg(0).toObject();
    return object && object->is(CLASS_POINT) ? static_cast<ASPoint*>(object) : nullptr;
}

// Whether ancestor lies above character.
bool isAncestor(Character* ancestor, Character* character)
{
    // The search begins at the parent, so a character is not its own ancestor. The link count ends
    // the walk even if the parent chain were to loop.
    std::int32_t links = 0;
    for (Character* c = character->getParent(); c && links <= limits::kDisplayDepth; c = c->getParent(), ++links) {
        if (c == ancestor)
            return true;
    }
    return false;
}

} // namespace

void transformPoint(ASPoint* point, const Matrix& matrix)
{
    Point p;
    p.x = point->m_x;
    p.y = point->m_y;
    matrix.transform(&p);
    point->m_x = p.x;
    point->m_y = p.y;
}

ASObject* ASDisplayObject::newOp(Player*)
{
    return nullptr;
}

void ASDisplayObject::init(const FunctionCall&)
{
}

void ASDisplayObject::getBounds(const FunctionCall& fn)
{
    Character* self = displayObjectOf(fn.thisPtr);
    if (!self)
        return;
    // Without exactly one argument the receiver itself is the target; a single argument that is no
    // display object ends the call with no result set.
    Character* target = self;
    if (fn.nargs == 1) {
        target = displayObjectOf(fn.arg(0).toObject());
        if (!target)
            return;
    }
    Rect r = Rect::empty();
    self->getBounds(&r);
    // An empty box (or one turned inside out) takes in the origin; the empty
    // sentinel becomes the point (0, 0).
    if (r.xMax < r.xMin || r.yMax < r.yMin) {
        r.xMin = r.xMin < 0.0f ? r.xMin : 0.0f;
        r.yMin = r.yMin < 0.0f ? r.yMin : 0.0f;
        r.xMax = r.xMax > 0.0f ? r.xMax : 0.0f;
        r.yMax = r.yMax > 0.0f ? r.yMax : 0.0f;
    }
    Character* parent = self->getParent();
    // The box already includes the receiver's own matrix, so its own space is reached by undoing
    // that matrix. For the parent, the next branch, nothing is left to do.
    if (target == self) {
        Matrix inverse;
        inverse.setInverse(self->getMatrix());
        inverse.transform(&r);
    } else if (target == parent) {
    } else if (isAncestor(target, self)) {
        // The matrices from just below the target down to the parent.
        Character* chain[limits::kDisplayDepth + 1];
        std::int32_t count = 0;
        for (Character* c = parent; c && c != target && count <= limits::kDisplayDepth; c = c->getParent())
            chain[count++] = c;
        Matrix m;
        // The chain was gathered from the inside out and is multiplied from the outside in. With
        // the receiver in B, B in A and A in the target, chain holds B, A and the product is A
        // then B.
        for (std::int32_t i = count - 1; i >= 0; --i)
            m.concatenate(chain[i]->getMatrix());
        m.transform(&r);
    } else {
        // For unrelated objects the box goes up to world space and down again through the target's
        // inverse. Without a parent it is in world space already.
        if (parent)
            parent->getWorldMatrix().transform(&r);
        Matrix inverse;
        inverse.setInverse(target->getWorldMatrix());
        inverse.transform(&r);
    }
    ASRectangle* box = ASRectangle::create(self->getPlayer());
    if (box) {
        box->m_xMin = r.xMin;
        box->m_xMax = r.xMax;
        box->m_yMin = r.yMin;
        box->m_yMax = r.yMax;
    }
    fn.result->setObject(box);
}

void ASDisplayObject::localToGlobal(const FunctionCall& fn)
{
    Character* self = displayObjectOf(fn.thisPtr);
    ASPoint* from = onlyPointArg(fn);
    if (!self || !from)
        return;
    // Works on a new point, so the argument keeps its coordinates.
    ASPoint* point = new ASPoint(self->getPlayer(), from->m_x, from->m_y);
    fn.result->setObject(point);
    transformPoint(point, self->getWorldMatrix());
}

void ASDisplayObject::globalToLocal(const FunctionCall& fn)
{
    Character* self = displayObjectOf(fn.thisPtr);
    ASPoint* from = onlyPointArg(fn);
    if (!self || !from)
        return;
    Point p;
    p.x = from->m_x;
    p.y = from->m_y;
    // Containers in 3D mode unproject the point onto their plane; a ray
    // along the plane leaves it as it is.
    if (self->is(CLASS_DISPLAY_OBJECT_CONTAINER)) {
        self->globalToLocal(&p);
    } else {
        Matrix inverse;
        inverse.setInverse(self->getWorldMatrix());
        inverse.transform(&p);
    }
    fn.result->setObject(new ASPoint(self->getPlayer(), p.x, p.y));
}

void ASDisplayObject::hitTestObject(const FunctionCall& fn)
{
    Character* self = displayObjectOf(fn.thisPtr);
    Character* other = fn.nargs > 0 ? displayObjectOf(fn.arg(0).toObject()) : nullptr;
    // Sets a boolean on every path: a missing or unsuitable argument counts as no hit.
    fn.result->setBool(self && other && self->hitTestCharacter(other));
}

void ASDisplayObject::hitTestPoint(const FunctionCall& fn)
{
    Character* self = displayObjectOf(fn.thisPtr);
    if (!self || fn.nargs < 2) {
        fn.result->setBool(false);
        return;
    }
    float x = float(fn.arg(0).toNumber());
    float y = float(fn.arg(1).toNumber());
    // The shape test is opt-in; with two arguments the character is told to test without it.
    bool testShape = fn.nargs > 2 && fn.arg(2).toBool();
    fn.result->setBool(self->hitTestPoint(x, y, testShape));
}

} // namespace vantle
