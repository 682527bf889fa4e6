/*
 * Copies a display object's matrix and colour transform into script members on request. The
 * members are a snapshot: setTarget does not update them, so refresh has to run after a new target
 * is set or the target has changed.
 */
#include "vantle/standin/ASTransform.h"

#include "vantle/core/String.h"
#include "vantle/display/Character.h"
#include "vantle/script/ClassId.h"
#include "vantle/standin/ASColorTransform.h"
#include "vantle/standin/ASMatrix.h"

namespace vantle {

ASTransform::ASTransform(Player* player, Character* target)
    : ASObject(player)
    , m_target(target)
{
}

bool ASTransform::is(int classId) const
{
    return classId == CLASS_TRANSFORM || ASObject::is(classId);
}

void ASTransform::setTarget(Character* target)
{
    m_target = target;
}

void ASTransform::refresh()
{
    Character* target = m_target.get();
    // With the target gone, the members keep the values of the last refresh.
    if (!target)
        return;
    ASValue value;
    // Each refresh makes new objects, so a matrix that a script kept from an earlier one is not
    // rewritten.
    value.setObject(new ASMatrix(getPlayer(), target->getMatrix()));
    setMember(String("matrix"), value);
    value.setObject(new ASColorTransform(getPlayer(), target->getCxForm()));
    setMember(String("colorTransform"), value);
}

} // namespace vantle
