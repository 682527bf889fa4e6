/*
 * Keeps the one text scripts reach as the URL: newOp makes the object with that text empty, init
 * fills it from the first argument, and other members fall through to ASObject.
 */
#include "vantle/script/ASURLRequest.h"

#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

ASURLRequest::ASURLRequest(Player* player)
    : ASObject(player)
{
}

bool ASURLRequest::is(int classId) const
{
    return classId == CLASS_URL_REQUEST || ASObject::is(classId);
}

bool ASURLRequest::setStandardMember(int member, const ASValue& value)
{
    if (member != M_URL)
        return ASObject::setStandardMember(member, value);
    // A number is not converted: toString gives the empty text.
    m_url = value.toString();
    return true;
}

bool ASURLRequest::getStandardMember(int member, ASValue* out)
{
    if (member != M_URL)
        return ASObject::getStandardMember(member, out);
    out->setString(m_url);
    return true;
}

ASObject* ASURLRequest::newOp(Player* player)
{
    return new ASURLRequest(player);
}

void ASURLRequest::init(const FunctionCall& fn)
{
    // The class check is what makes the cast below valid, since a script can call this with
    // another object as this.
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_URL_REQUEST))
        return;
    // Without arguments the text is reset to empty.
    static_cast<ASURLRequest*>(fn.thisPtr)->m_url = fn.nargs > 0 ? fn.arg(0).toString() : String();
}

} // namespace vantle
