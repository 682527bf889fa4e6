#include "vantle/script/AS3Function.h"

#include "vantle/core/BlockAllocator.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/abc_def.h"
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
        // A bound host function runs instead of the code, seeing the call as
        // the caller made it.
        SmartPtr<ASCppFunction> native(m_native);
        native->call(fn);
        return;
    }
    array<ASValue> registers;
    bindRegisters(fn, registers);
    // The code itself is not run yet: the result stays undefined.
}

void AS3Function::bindRegisters(const FunctionCall& fn, array<ASValue>& registers) const
{
    std::int32_t count = std::int32_t(m_localCount) + 1;
    registers.resize(count);
    registers[0].setObject(fn.thisPtr);
    std::int32_t n = fn.nargs < 0 ? 0 : fn.nargs;
    std::int32_t params = m_paramCount;
    for (std::int32_t i = 0; i < params && i < n; ++i)
        if (i + 1 < count)
            registers[i + 1] = fn.arg(i);
    if (!(m_methodFlags & 0x08) || params <= n || !m_abc)
        return;
    std::int32_t first = m_defaults.size() - (params - n);
    for (std::int32_t p = n + 1; p <= params && p < count; ++p) {
        std::int32_t d = first + (p - n - 1);
        // Parameters before the first default stay undefined.
        if (d >= 0 && d < m_defaults.size())
            m_abc->getConstant(m_defaults[d].kind, m_defaults[d].index, &registers[p]);
    }
}

bool AS3Function::getMember(const String& name, ASValue* out)
{
    ASValue scratch;
    if (getBuiltinMember(BUILTIN_AS3_FUNCTION, name, out ? out : &scratch))
        return true;
    return ASFunction::getMember(name, out);
}

void AS3Function::placeBody(BlockAllocator& blocks)
{
    blocks.adopt(m_code);
    blocks.adopt(m_exceptions);
}

void AS3Function::setNative(ASCppFunction* native)
{
    m_native = native;
}

} // namespace vantle
