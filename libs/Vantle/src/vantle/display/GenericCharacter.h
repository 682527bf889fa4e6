#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/geometry/Rect.h"

namespace vantle {

// The display instance of a definition without an instance class of its own
// (shapes, morphs, static texts): it draws and hit-tests through its
// definition and is never advanced.
class GenericCharacter : public Character
{
public:
    GenericCharacter(Player* player, CharacterDef* definition, Character* parent, std::int32_t id);
    ~GenericCharacter() override;

    bool is(int classId) const override;
    Character* findShapeHit(float x, float y) override;
    bool hitTestPoint(float x, float y, bool testShape) override;
    void display() override;
    CharacterDef* getCharacterDef() override { return m_definition.get(); }

    // The definition's bounds as they were when the instance was made, or
    // when refreshDefinitionBounds last ran.
    const Rect& getDefinitionBounds() const { return m_bounds; }
    // Takes the bounds of a definition that changed (a drawing) and marks
    // this character and its ancestors changed.
    void refreshDefinitionBounds();

private:
    SmartPtr<CharacterDef> m_definition;
    Rect m_bounds;
};

} // namespace vantle
