#pragma once

#include "vantle/display/Character.h"
#include "vantle/display/DisplayList.h"
#include "vantle/geometry/Rect.h"

namespace vantle {

struct FunctionCall;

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
    void advance(float deltaTime) override;
    void updateWorldMatrix() override;
    void updateWorldCxForm() override;
    void display() override;
    void getLocalBounds(Rect* bounds) override;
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
    DisplayList m_displayList;
    // Under version 3, false reports a pointer hit on a child as one on this
    // container.
    bool m_mouseChildren = true;
    // Something below was switched into 3D mode.
    bool m_has3DDescendant = false;
    // The children's box in this container's coordinates, valid while
    // boundsDirty is clear; empty when nothing inside has bounds.
    Rect m_cachedBounds;
    bool m_hasCachedBounds = false;
};

} // namespace vantle
