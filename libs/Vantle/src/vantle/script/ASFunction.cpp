/*
 * Gives script functions their text, type name and "prototype" member. The prototype is held in a
 * field of this class, so both collector hooks must handle it besides calling the base: thisAlive
 * marks it and clearRefs releases it when its mark is too old.
 */
#include "vantle/script/ASFunction.h"

#include "vantle/player/Player.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

#include <cstdio>

namespace vantle {

ASFunction::ASFunction(Player* player)
    : ASObject(player)
{
}

ASFunction::~ASFunction()
{
    m_prototype = nullptr;
}

bool ASFunction::is(int classId) const
{
    return classId == CLASS_FUNCTION || ASObject::is(classId);
}

const char* ASFunction::toString()
{
    static char s_text[50];
    // The buffer is shared by all functions, so the next call overwrites the text.
    std::snprintf(s_text, sizeof s_text, "<function 0x%p>", static_cast<void*>(this));
    return s_text;
}

const char* ASFunction::typeOf()
{
    return "function";
}

bool ASFunction::setStandardMember(int member, const ASValue& value)
{
    if (member != M_PROTOTYPE)
        return false;
    m_prototype = value.toObject();
    return true;
}

bool ASFunction::getStandardMember(int member, ASValue* out)
{
    if (member != M_PROTOTYPE)
        return false;
    out->setObject(m_prototype.get());
    return true;
}

void ASFunction::clearRefs(std::int32_t generation)
{
    ASObject::clearRefs(generation);
    if (m_prototype && m_prototype->getMark() < generation)
        m_prototype = nullptr;
}

void ASFunction::thisAlive()
{
    Player* player = getPlayer();
    // Already marked in this generation: stopping here ends cycles, such as a prototype that
    // refers back to its function.
    if (player && getMark() == player->getGeneration())
        return;
    ASObject::thisAlive();
    markReached(m_prototype.get());
}

} // namespace vantle
