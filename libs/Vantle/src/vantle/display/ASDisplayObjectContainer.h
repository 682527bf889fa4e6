#pragma once

#include "vantle/display/Character.h"
#include "vantle/display/DisplayList.h"
#include "vantle/geometry/Rect.h"

#include <cstdint>

namespace vantle {

struct FunctionCall;
struct Matrix4;

// A display object with children: its world-transform updates reach the whole
// subtree, it is advanced while a child needs it, it draws its children with
// its own change flags, caches its bounds until something inside changes, and
// answers the 3D members kept in the extras record.
class ASDisplayObjectContainer : public Character
{
public:
    ASDisplayObjectContainer(Player* player, Character* parent, std::int32_t id);
    ~ASDisplayObjectContainer() override;

    bool is(int classId) const override;
    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;
    // The children are passed on: their references to unreached objects go,
    // and a reached container reaches every child.
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;
    void advance(float deltaTime) override;
    // The pointer hit test: the children from the top down, a visible child
    // named "hitzone" ending the search. A hit on a child is reported as
    // this container when it takes the mouse itself (or, under version 3,
    // when mouseChildren is off); else as the child that takes the mouse,
    // else as the first child hit. A 3D container meets the pointer's ray
    // with its plane; a ray along the plane hits nothing. The form without
    // a ray has none to meet.
    Character* findMouseTarget(float x, float y, Point* local) override;
    Character* findMouseTarget(float x, float y, const PointerRay& ray) override;
    void updateWorldMatrix() override;
    void updateWorldCxForm() override;
    // Draws the children: through a filter pass when the effect needs one,
    // else under this container's mask unless an outer one is already in
    // force; a 3D container pushes its transform around them and, when it
    // sorts by depth, reorders its list first. The host's render hook runs
    // last.
    void display() override;
    void getLocalBounds(Rect* bounds) override;
    // The visible children's boxes under matrix times this container's own
    // 3D transform; the container adds nothing of its own.
    void getBounds3D(const Matrix4& matrix, Box3* box) override;
    // Without the shape test: the box on the stage, shown or not. With it:
    // a visible child under the point, this container shown.
    bool hitTestPoint(float x, float y, bool testShape) override;
    void clearDisplayList() override;

    DisplayList& getDisplayList() { return m_displayList; }

    // Puts child on top of this container's list, out of its old parent's,
    // keeping its matrix, colour transform and effects. Refused with a log
    // line when the child is this container or holds it (a cycle), or when
    // the tree would grow past the display-depth cap.
    void addChildObject(Character* child);
    // Nothing when child is not one of this container's children.
    void removeChildObject(Character* child);
    bool getMouseChildren() const { return m_mouseChildren; }
    bool hasDescendantIn3D() const { return m_has3DDescendant; }
    void setDescendantIn3D(bool has3DDescendant) { m_has3DDescendant = has3DDescendant; }

    // The script class's natives; a receiver that is not a container does
    // nothing.
    static void addChild(const FunctionCall& fn);
    static void addChildAt(const FunctionCall& fn);
    static void removeChild(const FunctionCall& fn);
    static void removeChildAt(const FunctionCall& fn);
    static void getChildAt(const FunctionCall& fn);
    static void getChildByName(const FunctionCall& fn);
    static void getChildIndex(const FunctionCall& fn);
    static void contains(const FunctionCall& fn);
    static void swapChildren(const FunctionCall& fn);
    static void swapChildrenAt(const FunctionCall& fn);

private:
    // Sets the depth key of each movie-clip child under the transform m and
    // sorts the list by it, deepest first.
    void sortChildrenByDepth(const Matrix4& m);

    DisplayList m_displayList;
    // The collector generation whose pass already reached the children: the
    // collector visits every object of its list and each container passes the
    // generation down, so without it a deep tree's children were passed it once
    // per ancestor.
    std::int64_t m_childrenClearedIn = INT64_MIN;
    // Under version 3, false reports a pointer hit on a child as one on this
    // container.
    bool m_mouseChildren = true;
    // Something below was switched into 3D mode.
    bool m_has3DDescendant = false;
    // The union of the children's boxes, each mapped by this container's own
    // matrix (so in the parent's coordinates), valid while boundsDirty is
    // clear (a change of that matrix sets it too); none when nothing inside
    // has bounds.
    Rect m_cachedBounds;
    bool m_hasCachedBounds = false;
};

} // namespace vantle
