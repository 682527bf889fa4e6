/*
 * Holds a sprite's drawing character and takes part in mark-based collection of references.
 */
#include "vantle/standin/ASGraphics.h"

#include "vantle/display/Character.h"
#include "vantle/script/ClassId.h"

namespace vantle {

ASGraphics::ASGraphics(Player* player, Character* sprite)
    : ASObject(player)
    , m_drawing(new Character(player, sprite, -1))
{
}

// Defined here, where Character is a complete type.
ASGraphics::~ASGraphics() = default;

bool ASGraphics::is(int classId) const
{
    return classId == CLASS_GRAPHICS || ASObject::is(classId);
}

void ASGraphics::clearRefs(std::int32_t generation)
{
    ASObject::clearRefs(generation);
    // A mark older than this generation means the drawing was not reached, so it is released.
    if (m_drawing && m_drawing->getMark() < generation)
        m_drawing = nullptr;
}

void ASGraphics::thisAlive()
{
    ASObject::thisAlive();
    markReached(m_drawing.get());
}

} // namespace vantle
