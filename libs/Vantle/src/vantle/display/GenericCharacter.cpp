/*
 * Draws and hit-tests a character through its definition and keeps a copy of the definition's
 * bounds, which goes stale until refreshDefinitionBounds runs. Without a definition it has no
 * shape to hit and draws nothing.
 */
#include "vantle/display/GenericCharacter.h"

#include "vantle/geometry/Point.h"
#include "vantle/script/ClassId.h"

namespace vantle {

GenericCharacter::GenericCharacter(Player* player, CharacterDef* definition, Character* parent, std::int32_t id)
    : Character(player, parent, id)
    , m_definition(definition)
{
    if (definition)
        definition->getBound(&m_bounds);
    setNeedsAdvance(false);
}

GenericCharacter::~GenericCharacter() = default;

void GenericCharacter::refreshDefinitionBounds()
{
    if (m_definition)
        m_definition->getBound(&m_bounds);
    invalidate();
}

bool GenericCharacter::is(int classId) const
{
    return classId == CLASS_GENERIC_CHARACTER || Character::is(classId);
}

Character* GenericCharacter::findShapeHit(float x, float y)
{
    if (!m_definition)
        return nullptr;
    Point local;
    local.x = x;
    local.y = y;
    // The point arrives in the parent's coordinates while the definition tests in its own, so it
    // is taken back through this character's matrix first.
    getMatrix().transformByInverse(&local);
    return m_definition->pointTestLocal(local.x, local.y, true) ? this : nullptr;
}

bool GenericCharacter::hitTestPoint(float x, float y, bool)
{
    return findShapeHit(x, y) != nullptr;
}

void GenericCharacter::display()
{
    if (!isVisible())
        return;
    refreshWorldTransforms();
    if (m_definition)
        m_definition->display(this);
    runRenderCallback();
}

} // namespace vantle
