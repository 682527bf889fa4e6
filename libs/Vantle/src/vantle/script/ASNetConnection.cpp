/*
 * Gives each instance a connect method that only compares its argument with null and touches no
 * network.
 */
#include "vantle/script/ASNetConnection.h"

#include "vantle/script/ClassId.h"
#include "vantle/script/geomObject.h"

namespace vantle {

ASNetConnection::ASNetConnection(Player* player)
    : ASObject(player)
{
}

ASNetConnection::~ASNetConnection() = default;

bool ASNetConnection::is(int classId) const
{
    return classId == CLASS_NET_CONNECTION || ASObject::is(classId);
}

void ASNetConnection::ctor(const FunctionCall& fn)
{
    constructGeomObject<ASNetConnection>(fn, init);
}

ASObject* ASNetConnection::newOp(Player* player)
{
    return new ASNetConnection(player);
}

void ASNetConnection::init(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_NET_CONNECTION))
        return;
    ASValue function;
    function.setCppFunction(connect);
    fn.thisPtr->builtinMember(String("connect"), function);
}

void ASNetConnection::connect(const FunctionCall& fn)
{
    // null is an object value with no object behind it: connect(null) answers true, while
    // connect("a"), connect() and connect(null, 1) answer false.
    fn.result->setBool(fn.nargs == 1 && fn.arg(0).isObject() && !fn.arg(0).toObject());
}

} // namespace vantle
