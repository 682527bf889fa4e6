#include "vantle/script/ASError.h"

#include "vantle/script/ClassId.h"

namespace vantle {

bool ASError::is(int classId) const
{
    return classId == CLASS_ERROR || ASObject::is(classId);
}

ASObject* ASError::newOp(Player* player)
{
    return new ASError(player);
}

void ASError::init(const FunctionCall&)
{
}

} // namespace vantle
