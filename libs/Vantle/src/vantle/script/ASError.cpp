/*
 * Gives scripts an error object with a message: init fills in an instance made by newOp, and
 * toString and the standard member read the text back.
 */
#include "vantle/script/ASError.h"

#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

#include <cstdio>

namespace vantle {

bool ASError::is(int classId) const
{
    return classId == CLASS_ERROR || ASObject::is(classId);
}

const char* ASError::toString()
{
    static char s_text[128];
    // "[Error] " takes 8 of the 128 bytes and the ending zero one, so at most 119 bytes of the
    // message fit.
    std::snprintf(s_text, sizeof s_text, "[Error] %s", m_message.c_str());
    return s_text;
}

bool ASError::getStandardMember(int member, ASValue* out)
{
    if (member != M_MESSAGE)
        return false;
    out->setString(m_message);
    return true;
}

ASObject* ASError::newOp(Player* player)
{
    return new ASError(player);
}

void ASError::init(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_ERROR))
        return;
    ASError* error = static_cast<ASError*>(fn.thisPtr);
    if (fn.nargs > 0 && fn.arg(0).isString())
        error->m_message = fn.arg(0).toString();
    else
        error->m_message = "";
}

} // namespace vantle
