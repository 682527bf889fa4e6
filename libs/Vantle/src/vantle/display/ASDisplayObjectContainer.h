#pragma once

#include "vantle/display/Character.h"
#include "vantle/display/DisplayList.h"
#include "vantle/geometry/Rect.h"

namespace vantle {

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
    void clearDisplayList() override;

    DisplayList& getDisplayList() { return m_displayList; }

private:
    DisplayList m_displayList;
    // The children's box in this container's coordinates, valid while
    // boundsDirty is clear; empty when nothing inside has bounds.
    Rect m_cachedBounds;
    bool m_hasCachedBounds = false;
};

} // namespace vantle
