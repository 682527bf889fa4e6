#include "vantle/script/AS3Function.h"

#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

AS3Function::AS3Function(abc_def* abc, std::int32_t index, Player* player)
    : ASFunction(player)
    , m_abc(abc)
    , m_index(index)
{
}

AS3Function::~AS3Function()
{
    m_native = nullptr;
}

bool AS3Function::is(int classId) const
{
    return classId == CLASS_AS3_FUNCTION || ASFunction::is(classId);
}

void AS3Function::call(const FunctionCall& fn)
{
    if (m_native) {
        SmartPtr<ASCppFunction> native(m_native);
        native->call(fn);
    }
}

void AS3Function::setNative(ASCppFunction* native)
{
    m_native = native;
}

} // namespace vantle
